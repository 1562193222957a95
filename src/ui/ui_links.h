#pragma once
// What the HUD and the menus ask of the rest of the game, in one place: the
// interaction manager's HUD data and its end of a menu, and the interface
// event system the menus look up. Each does nothing (or answers none) when
// the owner is not in the scene. The HUD's data types come from the
// interaction folder's headers; those are types, not calls.

namespace corvalt {
struct KelHUDData;
class KelEventSystem;
}  // namespace corvalt

namespace corvalt::uilinks {

// Copies the interaction manager's HUD data into `out`; false (and `out`
// untouched) without a manager.
bool hudData(KelHUDData& out);
// The menu was closed: the interaction manager hands the game back.
void menuClosed();
// The scene's interface event system, or null.
KelEventSystem* eventSystem();

}  // namespace corvalt::uilinks
