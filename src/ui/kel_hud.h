#pragma once
// KelHud: the in-game overlay canvas. It holds no game logic: each frame it
// takes the interaction manager's KelHUDData and redraws from it. Other
// components find its named children through the single instance (the
// player hooks its "Crouch" button, the director its "Menu", "Videos", ...).
//
// DefaultHUD: the reticle, the label under it and three captioned action
// buttons (UIHint) whose captions follow what is held and looked at.
// MinimalHUD: the reticle and one icon for the kind of interaction.

#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"
#include "interaction/interaction_types.h"
#include "ui/kel_hud_data.h"

namespace eng {
class Graphic;
class Image;
class Text;
}  // namespace eng

namespace corvalt {

// One on-screen action button with a caption in its "HintText" child.
class UIHint : public eng::Component {
public:
    static void describe(eng::TypeBuilder<UIHint>& t);
    void awake() override;
    // "" hides icon and caption; otherwise the caption changes and, unless
    // the hint is hidden on purpose, both show.
    void setHint(const std::string& hintMessage);
    void setHintVisibility(bool visible);
    std::string caption() const;
    bool shown() const;

    eng::Ref<eng::Text> hintText;
    // The icon: the child "Icon"'s graphic (an icon-font glyph), else the
    // button's own image.
    eng::Ref<eng::Graphic> myIcons;
    bool hidingHint = false;
};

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

    // Whether the HUD has stepped aside for a kill or a cinematic.
    bool steppedAside() const { return steppedAside_; }

protected:
    // A child of the HUD's object, found at any depth.
    eng::GameObject* findChild(const std::string& name) const;

private:
    bool steppedAside_ = false;
};

class DefaultHUD : public KelHud {
public:
    static void describe(eng::TypeBuilder<DefaultHUD>& t);
    void initialize() override;
    void QuitaCosas() override;
    void update() override;
    void updateHUD() override;
    void InteractionStateChangeTo(eInteractionState updatedState) override;

    bool HUDEnabled = true;
    bool reticleEnabled = true;
    bool interactionTextEnabled = true;
    bool controlHintUIEnabled = true;
    bool notificationUIEnabled = true;

    std::string inactiveReticle;
    std::string activeReticle;
    std::string unavailableReticle;

    eng::Ref<eng::Image> reticle;
    eng::Ref<eng::Text> interactionLabel;
    eng::Ref<eng::Text> notificationLabel;

    eng::Vec3 interactionLabelTargetScale{0, 0, 0};
    eng::Vec3 interactionLabelLargestScale{1.2f, 1.2f, 1.2f};
    eng::Vec3 interactionLabelSmallestScale{0, 0, 0};
    float interactionLabelScaleChangeFactor = 24.0f;

    eng::Vec3 notificationLabelTargetScale{1, 1, 1};
    eng::Vec3 notificationLabelLargestScale{1.3f, 1.3f, 1.3f};
    eng::Vec3 notificationLabelSmallestScale{0.9f, 0.9f, 0.9f};
    bool fadingNotificationText = true;
    eng::Vec4 defaultNotificationColor{1, 1, 1, 1};
    eng::Vec4 notificationFadeColor{1, 1, 1, 0};
    float notificationCounter = 0;
    float notificationDuration = 2.5f;

    // Localization keys, replaced by their translations at initialization.
    std::string TipCogerText = "TipCoger";
    std::string TipDosManosYaText = "TipDosManosYa";
    std::string TipDevolverText = "TipDevolver";
    std::string TipTirarText = "TipTirar";
    std::string TipActivarText = "TipActivar";
    std::string activateTwoHandsHint = "TipActivarDosManos";
    std::string TipInventarioText = "TipInventario";
    std::string TipAlmacenarText = "TipAlmacenar";
    std::string inventoryHintFromHandPostText = "TipInventarioMano";
    std::string TipExaminarText = "TipExaminar";
    std::string TipAcercarText = "TipAcercar";
    std::string TipLeerText = "TipLeer";
    std::string TipDosManosText = "TipDosManos";

    // When not set, the children "InteractHint", "DropHint" and "Exit".
    eng::Ref<UIHint> interactHint;
    eng::Ref<UIHint> dropitemHint;
    eng::Ref<UIHint> unDockHint;

    int interaccionNumero = 0;
    bool manuallyHidingInterface = false;

private:
    void hideAll();
    void unhideByLayout();
    void activateReticle(const std::string& text, const std::string& extraLine);
    void deactivateReticle();
    void setMouseHints(const std::string& caption);
    void setDockHint();
    std::string translate(const std::string& key) const;
};

class MinimalHUD : public KelHud {
public:
    static void describe(eng::TypeBuilder<MinimalHUD>& t);
    void initialize() override;
    void QuitaCosas() override;
    void update() override;
    void updateHUD() override;
    void Desconder();

    bool HUDEnabled = true;
    std::string inactiveReticle;
    std::string activeReticle;
    std::string unavailableReticle;
    std::string interactionIconActivate;
    std::string interactionIconActivateTwoHands;
    std::string interactionIconPickup;
    std::string interactionIconHandsFull;
    std::string interactionIconJournal;
    std::string interactionIconJournalTwoHands;
    std::string interactionIconPutBack;
    std::string interactionIconInventory;
    std::string interactionIconStatic;
    std::string interactionIconDock;

    eng::Ref<eng::Image> reticle;
    eng::Ref<eng::Image> interactionIcon;
    eng::Ref<eng::GameObject> notificationIcon;
    eng::Vec3 iconLargestScale{1.1f, 1.1f, 1.1f};
    eng::Vec3 iconSmallestScale{0.9f, 0.9f, 0.9f};
    bool fadingNotificationText = true;
    eng::Ref<eng::GameObject> unDockbtn;

private:
    void activate(const std::string& icon);
    void deactivate();
};

}  // namespace corvalt
