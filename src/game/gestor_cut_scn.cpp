/*
 * Makes the player look at an object for a short cutscene, at one of two paces, with the entry
 * points sharing one flag and one private play.
 */
#include "game/gestor_cut_scn.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "game/game_gestor.h"
#include "game/game_links.h"

void GestorCutScn::describe(eng::TypeBuilder<GestorCutScn>& t) {
    t.field("cutsceneHasPlayed", &GestorCutScn::cutsceneHasPlayed)
        .op("startMyCutscene", &GestorCutScn::startMyCutscene)
        .op("CutSceneBreve", &GestorCutScn::CutSceneBreve)
        .op("CutSceneFast", &GestorCutScn::CutSceneFast);
}

using corvalt::gamelinks::mayHide;

void GestorCutScn::startMyCutscene(eng::GameObject* look) {
    if (cutsceneHasPlayed) return;
    cutsceneHasPlayed = true;
    play(look, 2.0f, 5.0f, 0.25f);
}

// Checks mayHide before the flag is touched, so a refused call does not use up the one showing.
void GestorCutScn::CutSceneBreve(eng::GameObject* look) {
    if (!mayHide()) return;
    startMyCutscene(look);
}

// Ignores the flag and can repeat, but sets it, so startMyCutscene does nothing afterwards.
void GestorCutScn::CutSceneFast(eng::GameObject* look) {
    if (!mayHide()) return;
    cutsceneHasPlayed = true;
    play(look, 1.0f, 10.0f, 0.05f);
}

void GestorCutScn::play(eng::GameObject* look, float gaze, float factor, float delay) {
    GameGestor* director = GameGestor::Instance;
    if (director) director->LimpiaPistas();
    // The null test comes first because forceLook takes a reference; both failures share the exit
    // below.
    if (look == nullptr || !corvalt::gamelinks::forceLook(*look, gaze, factor, delay)) {
        log().error(look ? "GestorCutScn: " + look->name() + " no tiene ForceLookMe"
                         : std::string("GestorCutScn: sin objeto que mirar"));
        // Nothing will end this cutscene: let the player go at once.
        if (director) director->FinCutScene();
    }
}
