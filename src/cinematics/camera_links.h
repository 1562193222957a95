#pragma once
// What the camera director and its shakes ask of the rest of the game, in
// one place: the player's control (enabled, frozen, crouching), the
// director's black fader and radar, and the level switcher's masks. Each is
// an operation of its owner; none writes another folder's fields.

#include "engine/core/ref.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace corvalt {
class ControlPlayer;
}  // namespace corvalt

namespace corvalt::camlinks {

// The player's control on `player` (none when it has none).
eng::Ref<ControlPlayer> controlOf(eng::GameObject& player);
void enableControl(const eng::Ref<ControlPlayer>& player);
void freeze(const eng::Ref<ControlPlayer>& player, bool frozen);
bool crouching(const eng::Ref<ControlPlayer>& player);
// The director's full-screen black fades in.
void blackFadeIn(eng::World& world);
// The director's radar shows the distance to the tracked item.
void radar(eng::World& world, float distance);
// The plague mask is given (the hunter mask goes).
void plagueMaskGiven(eng::World& world);

}  // namespace corvalt::camlinks
