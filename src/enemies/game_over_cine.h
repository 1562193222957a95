#pragma once
// GameOverCine: the game-over cinematic's material animator. Its three
// materials (the waterfall, the river, the sphere) take their blend shaders
// at start with "_ColorChange" at 0; timeline signals set it to 1
// (CambiaEsfera) or blend the sphere's towards 1 over 10 s (CambiaRio).
//
// The renderer has no shader properties yet: the component keeps each
// material's shader name and "_ColorChange" for the renderer to read.

#include <array>
#include <string>

#include "engine/level/codecs.h"
#include "engine/level/registry.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace corvalt {

class GameOverCine : public eng::Component {
  public:
    static constexpr float kRioSeconds = 10.0f;
    static void describe(eng::TypeBuilder<GameOverCine>& t);

    void start() override;
    void update() override;

    void CambiaCascada();
    void CambiaEsfera();
    void CambiaRio();

    enum Slot { Cascada = 0, Rio = 1, Esfera = 2 };
    float colorChange(Slot s) const { return change_[s]; }
    const std::string& shader(Slot s) const { return shaders_[s]; }

    eng::Asset<eng::Material> matCascada;
    eng::Asset<eng::Material> matRio;
    eng::Asset<eng::Material> matEsfera;
    float increased = 0;

  private:
    std::array<float, 3> change_{0, 0, 0};
    std::array<std::string, 3> shaders_;
    bool blending_ = false;
    double blendStart_ = 0;
};

}  // namespace corvalt
