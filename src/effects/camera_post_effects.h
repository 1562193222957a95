#pragma once
// The camera's post-effects a level switches on (the chain itself is the
// front end's, see render_system.h):
//   QuickGlow   while enabled, the bright parts of the frame, reduced by
//               2^DownRes and blurred Iterations times, are added back with
//               Intensity; Size widens the blur
//   SimpleBlur  while enabled, the frame is drawn softened
//   ReplacementShaderEffect  while enabled, every surface is drawn in
//               OverDrawColor, added up, so overdraw shows as brightness
// The materials they name stand for the look of each pass.

#include "engine/core/math.h"
#include "engine/level/codecs.h"
#include "engine/level/registry.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

class QuickGlow : public eng::Component {
public:
    static void describe(eng::TypeBuilder<QuickGlow>& t);
    void onEnable() override;
    void onDisable() override;

    eng::Asset<eng::Material> BlurMaterial;
    eng::Asset<eng::Material> AddMaterial;
    int Iterations = 2;
    int DownRes = 2;
    float Size = 1.0f;
    float Intensity = 0.8f;
};

class SimpleBlur : public eng::Component {
public:
    static void describe(eng::TypeBuilder<SimpleBlur>& t);
    void onEnable() override;
    void onDisable() override;

    eng::Asset<eng::Material> background;
};

class ReplacementShaderEffect : public eng::Component {
public:
    static void describe(eng::TypeBuilder<ReplacementShaderEffect>& t);
    void onEnable() override;
    void onDisable() override;

    std::string ReplacementShader;
    eng::Vec4 OverDrawColor{0.1f, 0.04f, 0.02f, 1};
};
