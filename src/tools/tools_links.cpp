/*
 * Passes the tools' requests on to the objects that own the state, so that tool code need not
 * include their headers. The level switcher, director, interaction manager and HUD are reached
 * through their Instance pointers, read afresh at each call. When one is absent, commands do
 * nothing and queries answer false, 0 or null, so callers must check returned pointers.
 */
#include "tools/tools_links.h"

#include "enemies/state_controller.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/saved_keys.h"
#include "interaction/interaction_manager.h"
#include "interaction/inventory.h"
#include "ui/kel_hud.h"

namespace corvalt::toolslinks {

namespace {

// Handing back a pointer lets runFlag and setRunFlag share one mapping. A new RunFlag needs a case
// here, or it reads as false and writes to it are dropped.
bool* flagOf(GesSwitchLV& sw, RunFlag flag) {
    switch (flag) {
        case RunFlag::lureInPose: return &sw.lureInPose;
        case RunFlag::lureDoll: return &sw.lureDoll;
        case RunFlag::MaskTirada: return &sw.MaskTirada;
        case RunFlag::MaskHunter: return &sw.MaskHunter;
        case RunFlag::PistoTirada: return &sw.PistoTirada;
        case RunFlag::pistoTengo: return &sw.pistoTengo;
    }
    return nullptr;
}

}  // namespace

bool runFlag(RunFlag flag) {
    GesSwitchLV* sw = GesSwitchLV::Instance;
    const bool* f = sw ? flagOf(*sw, flag) : nullptr;
    return f && *f;
}

void setRunFlag(RunFlag flag, bool on) {
    if (GesSwitchLV* sw = GesSwitchLV::Instance)
        if (bool* f = flagOf(*sw, flag)) *f = on;
}

void saveSpot(eng::GameObject& tool, Spot slot) {
    // The enum's number is passed on as the slot, so the values in Spot must not be renumbered.
    if (GesSwitchLV* sw = GesSwitchLV::Instance) sw->SaveLure(&tool, static_cast<int>(slot));
}

void giveLure() {
    if (GesSwitchLV* sw = GesSwitchLV::Instance) sw->DameLure();
}

void lureToEnemy(eng::Vec3 position) {
    if (GameGestor* g = GameGestor::Instance) g->LureToEnemy(position);
}

void ratButton(bool shown) {
    if (GameGestor* g = GameGestor::Instance) g->ActivaCtrlBoton(shown);
}

void ratVideo() {
    if (GameGestor* g = GameGestor::Instance) g->videoRata();
}

int mapNow() {
    const GameGestor* g = GameGestor::Instance;
    // Since 0 also stands for no director, a caller comparing with a real map number simply finds
    // no match.
    return g ? g->mapaNow : 0;
}

bool lureInstant(eng::World& world) { return SavedKeys(world).flag(keys::lureInstant); }

bool bigBlasts(eng::World& world) { return SavedKeys(world).flag(keys::exploBigger); }

void beginCutscene() {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->BeginCutscene(false);
}

void endCutscene() {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->EndCutscene(false);
}

eng::GameObject* lureDoll() {
    const InteractionManagerScript* im = InteractionManagerScript::Instance;
    return im ? im->lureDoll.get() : nullptr;
}

void dropHeldAway() {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->DropSecure();
}

void allowPickup(eng::GameObject& object) {
    // An object without the inventory component is left as it is.
    if (auto* item = object.getComponent<InteractableInventoryItemScript>()) item->CambiaPickup();
}

eng::Image* lureImage() {
    const KelHud* hud = KelHud::Instance;
    return hud ? hud->lureImg.get() : nullptr;
}

eng::GameObject* knockOutBoss(eng::GameObject& part) {
    // The search goes upwards, so a hit on a limb's collider can find the controller above it.
    StateController* boss = part.getComponentInParent<StateController>();
    if (!boss) return nullptr;
    boss->KoDinamita();
    return &boss->gameObject();
}

}  // namespace corvalt::toolslinks
