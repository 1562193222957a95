#pragma once
// GestorCutScn: one short look-at cutscene. The level's trigger or puzzle
// calls one of its entry points with the object to look at; that object
// carries a ForceLookMe, which turns the camera to it for a moment and ends
// the cutscene through the director (GameGestor::FinCutScene). Freezing the
// player for it is the caller's (GameGestor::IniciCutScn).
//
//   { "type": "GestorCutScn" }   and, on the point of interest,
//   { "type": "ForceLookMe", "enabled": false }

#include "engine/level/registry.h"
#include "engine/scene/component.h"

class GestorCutScn : public eng::Component {
public:
    static void describe(eng::TypeBuilder<GestorCutScn>& t);

    // Once per cutscene object: 2 s of looking, lerp factor 5, after 0.25 s.
    void startMyCutscene(eng::GameObject* look);
    // The same, and only while the AI manager lets the player hide.
    void CutSceneBreve(eng::GameObject* look);
    // While the AI manager lets the player hide, every time: 1 s, factor 10,
    // after 0.05 s.
    void CutSceneFast(eng::GameObject* look);

    bool cutsceneHasPlayed = false;

private:
    void play(eng::GameObject* look, float gaze, float factor, float delay);
};
