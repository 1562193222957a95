#include "game/gestor_cut_scn.h"

#include "effects/force_look_me.h"
#include "enemies/gestor_ia.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "game/game_gestor.h"

void GestorCutScn::describe(eng::TypeBuilder<GestorCutScn>& t) {
    t.field("cutsceneHasPlayed", &GestorCutScn::cutsceneHasPlayed)
        .op("startMyCutscene", &GestorCutScn::startMyCutscene)
        .op("CutSceneBreve", &GestorCutScn::CutSceneBreve)
        .op("CutSceneFast", &GestorCutScn::CutSceneFast);
}

namespace {
bool mayHide() { return GestorIA::Instance == nullptr || GestorIA::Instance->mePuedoEsconde; }
}  // namespace

void GestorCutScn::startMyCutscene(eng::GameObject* look) {
    if (cutsceneHasPlayed) return;
    cutsceneHasPlayed = true;
    play(look, 2.0f, 5.0f, 0.25f);
}

void GestorCutScn::CutSceneBreve(eng::GameObject* look) {
    if (!mayHide()) return;
    startMyCutscene(look);
}

void GestorCutScn::CutSceneFast(eng::GameObject* look) {
    if (!mayHide()) return;
    cutsceneHasPlayed = true;
    play(look, 1.0f, 10.0f, 0.05f);
}

void GestorCutScn::play(eng::GameObject* look, float gaze, float factor, float delay) {
    if (GameGestor* director = GameGestor::Instance) director->LimpiaPistas();
    if (look == nullptr) {
        log().info("GestorCutScn: sin objeto que mirar");
        return;
    }
    look->setActive(true);
    ForceLookMe* target = look->getComponent<ForceLookMe>();
    if (target == nullptr) {
        log().info("GestorCutScn: " + look->name() + " no tiene ForceLookMe");
        return;
    }
    target->forceLookAt(gaze, factor, delay);
}
