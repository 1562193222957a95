#include "enemies/game_over_cine.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace corvalt {

void GameOverCine::describe(eng::TypeBuilder<GameOverCine>& t) {
    t.field("matCascada", &GameOverCine::matCascada)
        .field("matRio", &GameOverCine::matRio)
        .field("matEsfera", &GameOverCine::matEsfera)
        .op("CambiaCascada", &GameOverCine::CambiaCascada)
        .op("CambiaEsfera", &GameOverCine::CambiaEsfera)
        .op("CambiaRio", &GameOverCine::CambiaRio);
}

void GameOverCine::start() {
    shaders_ = {"AFS_CascadaMix", "AFS_CascadaDisplacedMix", "AFS_EsferaMix"};
    CambiaCascada();
}

void GameOverCine::CambiaCascada() {
    change_.fill(0.0f);
}

void GameOverCine::CambiaEsfera() {
    change_.fill(1.0f);
}

void GameOverCine::CambiaRio() {
    blending_ = true;
    blendStart_ = world().time().time;
}

// As designed, the blend eases by the frame: each frame closes a share
// t / 10 of what is left, so it runs faster at a higher frame rate.
void GameOverCine::update() {
    if (!blending_) return;
    const float t = static_cast<float>(world().time().time - blendStart_);
    if (t >= kRioSeconds) {
        change_[Esfera] = 1.0f;
        blending_ = false;
        return;
    }
    increased += std::clamp(t / kRioSeconds, 0.0f, 1.0f) * (1.0f - increased);
    change_[Esfera] = increased;
    char line[48];
    std::snprintf(line, sizeof line, "Valor %.3f", static_cast<double>(increased));
    log().info(line);
}

}  // namespace corvalt
