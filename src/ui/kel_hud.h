#pragma once
// KelHud: the in-game overlay canvas. It holds no game logic: each frame it
// takes the interaction manager's KelHUDData and redraws from it. Other
// components find its named children through the single instance (the
// player hooks its "Crouch" button).
//
// DefaultHUD is the variant with the texts and the captioned action buttons.
// So far it takes the record and follows the interaction state (hiding while
// suspended); the reticle, label and caption tables come with the HUD itself.

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"
#include "interaction/interaction_types.h"
#include "ui/kel_hud_data.h"

namespace eng {
class Image;
}

namespace corvalt {

class KelHud : public eng::Component, public eng::SingleInstance<KelHud> {
public:
    void awake() override;
    void start() override { initialize(); }
    // Prepares the HUD once; later calls do nothing.
    virtual void initialize();
    // Hides the whole HUD and keeps it hidden.
    virtual void QuitaCosas() {}
    void update() override;
    virtual void updateHUD() {}
    // The interaction manager's state changed.
    virtual void InteractionStateChangeTo(eInteractionState /*updatedState*/) {}

    bool initialized = false;
    // A copy of the manager's record, taken each frame.
    KelHUDData myHUDData;
    eng::Ref<eng::Image> lureImg;
};

class DefaultHUD : public KelHud {
public:
    static void describe(eng::TypeBuilder<DefaultHUD>& t);
    void initialize() override;
    void QuitaCosas() override;
    void InteractionStateChangeTo(eInteractionState updatedState) override;

    bool HUDEnabled = true;
    bool reticleEnabled = true;
    bool interactionTextEnabled = true;
    bool controlHintUIEnabled = true;
    bool notificationUIEnabled = true;
    int interaccionNumero = 0;
    bool manuallyHidingInterface = false;
};

}  // namespace corvalt
