#include "ui/kel_hud.h"

#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "interaction/interaction_manager.h"

namespace corvalt {

void KelHud::awake() { claimInstance(); }

void KelHud::initialize() {
    if (initialized) return;
    initialized = true;
    myHUDData = KelHUDData{};
}

void KelHud::update() {
    if (const InteractionManagerScript* manager = InteractionManagerScript::Instance) myHUDData = manager->GetHUDData();
    updateHUD();
}

// ---- DefaultHUD -------------------------------------------------------------------------------

void DefaultHUD::describe(eng::TypeBuilder<DefaultHUD>& t) {
    t.field("HUDEnabled", &DefaultHUD::HUDEnabled)
        .field("reticleEnabled", &DefaultHUD::reticleEnabled)
        .field("interactionTextEnabled", &DefaultHUD::interactionTextEnabled)
        .field("controlHintUIEnabled", &DefaultHUD::controlHintUIEnabled)
        .field("notificationUIEnabled", &DefaultHUD::notificationUIEnabled)
        .field("lureImg", &DefaultHUD::lureImg)
        .op("initialize", &DefaultHUD::initialize)
        .op("QuitaCosas", &DefaultHUD::QuitaCosas);
}

void DefaultHUD::initialize() {
    if (initialized) return;
    KelHud::initialize();
    if (!HUDEnabled && (reticleEnabled || interactionTextEnabled || controlHintUIEnabled || notificationUIEnabled))
        log().warning(
            "VekDefaultHUD:: HUD is disabled, but one or more other UI sections is enabled. HUD setting will "
            "disable all HUD elements regardless of individual setting.");
}

void DefaultHUD::QuitaCosas() {
    manuallyHidingInterface = true;
    if (auto* canvas = getComponent<eng::Canvas>()) canvas->setEnabled(false);
}

void DefaultHUD::InteractionStateChangeTo(eInteractionState updatedState) {
    manuallyHidingInterface = updatedState == eInteractionState::SUSPENDED;
}

}  // namespace corvalt
