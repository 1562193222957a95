#pragma once
// Every call the doors make into other folders of the game, in one place:
// the director's message line, the run's flags on the level switcher and
// the saved difficulty. Each does nothing (or answers the default) when the
// owner is not in the scene, so a door works in any small scene.

#include <string>

namespace eng {
class Component;
}

namespace corvalt::doors {

// An on-screen message by localization key (the director's line), or a log line.
void message(const eng::Component& from, const std::string& key);
// The saved difficulty "Dificil" (0 without a store).
int difficulty(const eng::Component& from);
// The warehouse gate stays open for the rest of the run.
void markGateOpen(const eng::Component& from);

}  // namespace corvalt::doors
