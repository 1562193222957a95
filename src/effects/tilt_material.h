#pragma once
// TiltMaterial: a flat battery's warning. While `sinBateria` is set, its
// renderer blinks: `normal` for half a second, then `dark` for half a
// second, over and over. It starts before the first frame and again on
// NoBateria; a cycle that begins with `sinBateria` clear ends the blinking
// after one frame, leaving the material as it was. Cambiando clears the
// flag; StopBatera ends the blinking at once on `dark`.

#include "engine/core/ref.h"
#include "engine/level/codecs.h"
#include "engine/level/registry.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace eng {
class MeshRenderer;
}

class TiltMaterial : public eng::Component {
public:
    static void describe(eng::TypeBuilder<TiltMaterial>& t);
    void start() override { NoBateria(); }
    void update() override;

    void NoBateria();
    void Cambiando() { sinBateria = false; }
    void StopBatera();

    eng::Asset<eng::Material> normal;
    eng::Asset<eng::Material> dark;
    bool sinBateria = false;
    eng::Ref<eng::MeshRenderer> miMesh;

    bool running() const { return running_; }

private:
    void show(const eng::Asset<eng::Material>& m);
    bool running_ = false;
    float clock_ = 0;  // seconds into the current cycle
};
