/*
 * Draws the play HUD from one snapshot of the interaction state. KelHud::update() has
 * uilinks::hudData() fill myHUDData and then calls updateHUD(), which DefaultHUD answers with
 * captions, a label and a reticle, and MinimalHUD with a reticle and an icon. initialize() finds
 * the named children and has to run before they can be drawn; until then empty references are
 * skipped. DefaultHUD keeps a layout number, interaccionNumero, from frame to frame: it picks
 * which UIHints are visible at the start of a frame and which of them receive the caption later in
 * it.
 */
#include "ui/kel_hud.h"

#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/services.h"
#include "engine/loc/localisation.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/render/components.h"
#include "ui/ui_links.h"

namespace corvalt {

using T = eInteractionType;

// ---- UIHint -----------------------------------------------------------------------------------

void UIHint::describe(eng::TypeBuilder<UIHint>& t) {
    t.field("hintText", &UIHint::hintText)
        .field("myIcons", &UIHint::myIcons)
        .field("hidingHint", &UIHint::hidingHint)
        .op("setHint", &UIHint::setHint)
        .op("setHintVisibility", &UIHint::setHintVisibility);
}

void UIHint::awake() {
    // A hintText or myIcons set by the layout is kept; the lookups only fill what was left empty.
    if (!hintText) {
        eng::GameObject* child = gameObject().child("HintText");
        if (eng::Text* text = child ? child->getComponent<eng::Text>() : nullptr)
            hintText = text;
        else
            log().error(gameObject().name() +
                        ":: Cannot find child object 'HintText'(Text). Did you remove or rename it?");
    }
    // The icon is a child so the button itself stays tappable while hidden.
    if (!myIcons) {
        eng::GameObject* icon = gameObject().child("Icon");
        eng::Graphic* g = icon ? icon->getComponent<eng::Graphic>() : nullptr;
        if (!g) g = getComponent<eng::Image>();
        myIcons = g;
    }
}

// An empty message hides the hint without touching hidingHint, so the next real message brings it
// back by itself. While hidingHint is set, a message is stored but nothing is turned on;
// DefaultHUD::updateHUD() relies on this to write captions into hints that must stay hidden.
void UIHint::setHint(const std::string& hintMessage) {
    if (hintMessage.empty()) {
        // The caption goes too, so a hint reads what it was last given.
        if (myIcons) myIcons->setEnabled(false);
        if (hintText) {
            hintText->setEnabled(false);
            hintText->setText("");
        }
        return;
    }
    if (hintText) hintText->setText(hintMessage);
    if (hidingHint) return;
    if (myIcons) myIcons->setEnabled(true);
    if (hintText) hintText->setEnabled(true);
}

// Making a hint visible enables its graphics whatever the caption is, even an empty one, so a
// caller that may have no caption follows with setHint(), which hides it again.
void UIHint::setHintVisibility(bool visible) {
    if (myIcons) myIcons->setEnabled(visible);
    if (hintText) hintText->setEnabled(visible);
    hidingHint = !visible;
}

std::string UIHint::caption() const { return hintText ? hintText->text : std::string{}; }

bool UIHint::shown() const {
    if (myIcons) return myIcons->enabled();
    return hintText && hintText->enabled();
}

// ---- KelHud -----------------------------------------------------------------------------------

void KelHud::awake() {
    if (!claimInstance(" deleting second one (called '" + gameObject().name() + "').")) return;
    // The on-screen controls are for fingers: a tap does not make one the
    // interface's selection, so Enter or the pad's A (the interact button
    // too) never presses it again, and the arrow keys that walk do not
    // wander over them.
    for (eng::Selectable* control : gameObject().getComponentsInChildren<eng::Selectable>(true))
        control->selectOnPress = false;
}

void KelHud::initialize() {
    // The derived classes test the same flag before calling this method, because it is set here:
    // after the call it could no longer tell them whether their own lookups are still to be done.
    if (initialized) return;
    initialized = true;
    myHUDData = KelHUDData{};
}

void KelHud::update() {
    uilinks::hudData(myHUDData);
    updateHUD();
    // Kills and cinematics show the scene alone: the HUD and its on-screen
    // buttons step aside while the director plays a cinematic or the camera
    // rides an enemy's mount, and come back after.
    const eng::Camera* camera = eng::Camera::main(world());
    const bool aside = uilinks::cinematicPlaying() || (camera && camera->transform().parent() != nullptr);
    // Written only when the answer changes, so a canvas switched off elsewhere, as by
    // QuitaCosas(), is not switched on again every frame. updateHUD() goes on running behind the
    // hidden canvas.
    if (aside != steppedAside_) {
        steppedAside_ = aside;
        if (auto* canvas = gameObject().getComponent<eng::Canvas>()) canvas->setEnabled(!aside);
    }
}

eng::GameObject* KelHud::findChild(const std::string& name) const {
    eng::Transform* t = transform().findDeep(name);
    return t ? &t->gameObject() : nullptr;
}

// ---- DefaultHUD -------------------------------------------------------------------------------

void DefaultHUD::describe(eng::TypeBuilder<DefaultHUD>& t) {
    t.field("HUDEnabled", &DefaultHUD::HUDEnabled)
        .field("reticleEnabled", &DefaultHUD::reticleEnabled)
        .field("interactionTextEnabled", &DefaultHUD::interactionTextEnabled)
        .field("controlHintUIEnabled", &DefaultHUD::controlHintUIEnabled)
        .field("notificationUIEnabled", &DefaultHUD::notificationUIEnabled)
        .field("inactiveReticle", &DefaultHUD::inactiveReticle)
        .field("activeReticle", &DefaultHUD::activeReticle)
        .field("unavailableReticle", &DefaultHUD::unavailableReticle)
        .field("TipCogerText", &DefaultHUD::TipCogerText)
        .field("TipDosManosYaText", &DefaultHUD::TipDosManosYaText)
        .field("TipDevolverText", &DefaultHUD::TipDevolverText)
        .field("TipTirarText", &DefaultHUD::TipTirarText)
        .field("TipActivarText", &DefaultHUD::TipActivarText)
        .field("activateTwoHandsHint", &DefaultHUD::activateTwoHandsHint)
        .field("TipInventarioText", &DefaultHUD::TipInventarioText)
        .field("TipAlmacenarText", &DefaultHUD::TipAlmacenarText)
        .field("inventoryHintFromHandPostText", &DefaultHUD::inventoryHintFromHandPostText)
        .field("TipExaminarText", &DefaultHUD::TipExaminarText)
        .field("TipAcercarText", &DefaultHUD::TipAcercarText)
        .field("TipLeerText", &DefaultHUD::TipLeerText)
        .field("TipDosManosText", &DefaultHUD::TipDosManosText)
        .field("interactHint", &DefaultHUD::interactHint)
        .field("dropitemHint", &DefaultHUD::dropitemHint)
        .field("unDockHint", &DefaultHUD::unDockHint)
        .field("notificationDuration", &DefaultHUD::notificationDuration)
        .field("lureImg", &DefaultHUD::lureImg)
        .op("initialize", &DefaultHUD::initialize)
        .op("QuitaCosas", &DefaultHUD::QuitaCosas);
}

std::string DefaultHUD::translate(const std::string& key) const {
    if (const eng::Localisation* loc = world().services().localisation) return loc->text(key);
    return key;
}

void DefaultHUD::initialize() {
    if (initialized) return;
    KelHud::initialize();
    auto findHint = [this](eng::Ref<UIHint>& hint, const char* name) {
        if (hint) return;
        if (eng::GameObject* o = findChild(name)) hint = o->getComponent<UIHint>();
    };
    findHint(interactHint, "InteractHint");
    findHint(dropitemHint, "DropHint");
    findHint(unDockHint, "Exit");
    if (eng::GameObject* o = findChild("Reticle")) reticle = o->getComponent<eng::Image>();
    if (eng::GameObject* o = findChild("InteractionTextLabel")) interactionLabel = o->getComponent<eng::Text>();
    if (!HUDEnabled && (reticleEnabled || interactionTextEnabled || controlHintUIEnabled || notificationUIEnabled))
        log().warning(
            "VekDefaultHUD:: HUD is disabled, but one or more other UI sections is enabled. HUD setting will "
            "disable all HUD elements regardless of individual setting.");
    if (eng::GameObject* o = findChild("NotificationLabel")) notificationLabel = o->getComponent<eng::Text>();
    if (!interactHint || !unDockHint)
        log().error("VekDefaultHUD:: UI hints are missing (\"InteractHint\" or \"Exit\"). Did you remove or rename them?");
    // From here on the hints are shown and hidden through the enabled flags of their icon and
    // text, which needs the objects themselves to be active.
    for (eng::Ref<UIHint>* hint : {&interactHint, &dropitemHint, &unDockHint})
        if (*hint) (*hint)->gameObject().setActive(true);
    if (!reticle || !interactionLabel || !notificationLabel)
        log().error(
            "VekDefaultHUD:: UI components are missing (\"Reticle\", \"InteractionTextLabel\" or "
            "\"NotificationLabel\"). Did you remove or rename them?");
    // updateHUD() and hideAll() leave the reticle or label alone when its flag is off, so it has
    // to be switched off once here.
    if (!reticleEnabled && reticle) reticle->setEnabled(false);
    if (!interactionTextEnabled && interactionLabel) interactionLabel->setEnabled(false);
    interactionLabelLargestScale = {1.2f, 1.2f, 1.2f};
    interactionLabelSmallestScale = {0, 0, 0};
    notificationLabelLargestScale = {1.3f, 1.3f, 1.3f};
    notificationLabelSmallestScale = {0.9f, 0.9f, 0.9f};
    if (notificationLabel) {
        // The fade keeps red, green and blue and takes only alpha to 0, so a notification thins
        // out without changing hue.
        defaultNotificationColor = notificationLabel->color;
        notificationFadeColor = {defaultNotificationColor.x, defaultNotificationColor.y, defaultNotificationColor.z, 0};
    }
    // Each key is replaced by its translation in the same string. The initialized guard keeps this
    // to one pass; a second one would look up translated text as if it were a key.
    for (std::string* key : {&TipCogerText, &TipDosManosYaText, &TipDevolverText, &TipTirarText, &TipActivarText,
                             &activateTwoHandsHint, &TipInventarioText, &TipAlmacenarText,
                             &inventoryHintFromHandPostText, &TipExaminarText, &TipAcercarText, &TipLeerText,
                             &TipDosManosText})
        *key = translate(*key);
}

void DefaultHUD::update() {
    KelHud::update();
    const float dt = world().time().deltaTime;
    if (interactionLabel) {
        // Closes a share of the remaining distance that grows with dt, so the label moves fast at
        // first and slows near its target. The clamp makes a very long frame land on the target
        // instead of passing it. KelHud::update() has already run, so a target chosen this frame
        // takes effect at once.
        const float f = std::clamp(interactionLabelScaleChangeFactor * dt, 0.0f, 1.0f);
        eng::Transform& t = interactionLabel->transform();
        t.setLocalScale(t.localScale() + (interactionLabelTargetScale - t.localScale()) * f);
    }
    if (fadingNotificationText && notificationLabel) {
        // Easing towards alpha 0 never quite arrives, so alpha 0.1 counts as gone. From alpha 1 at
        // 50 frames a second, each frame removes 0.8 * 0.02 = 1.6% of what is left, which gets
        // below 0.1 after 143 frames, a little under 3 seconds. Then the text is dropped and the
        // full colour restored for the next notification.
        const float f = std::clamp(0.8f * dt, 0.0f, 1.0f);
        notificationLabel->color += (notificationFadeColor - notificationLabel->color) * f;
        if (notificationLabel->color.w <= 0.1f) {
            notificationLabel->setText("");
            notificationLabel->color = defaultNotificationColor;
            fadingNotificationText = false;
        }
    }
}

void DefaultHUD::QuitaCosas() {
    for (eng::Ref<UIHint>* hint : {&interactHint, &dropitemHint, &unDockHint})
        if (*hint) (*hint)->setHintVisibility(false);
    if (reticle) reticle->setEnabled(false);
    if (interactionLabel) interactionLabel->setEnabled(false);
    // The flag sends each later updateHUD() to hideAll(); without it the next frame would enable
    // the hints, reticle and label again.
    manuallyHidingInterface = true;
    if (auto* canvas = getComponent<eng::Canvas>()) canvas->setEnabled(false);
}

// Any state other than SUSPENDED clears the flag, even when QuitaCosas() was the one to set it.
// The hints, reticle and label are not enabled here; the next updateHUD() does that.
void DefaultHUD::InteractionStateChangeTo(eInteractionState updatedState) {
    if (updatedState == eInteractionState::SUSPENDED) {
        hideAll();
        manuallyHidingInterface = true;
    } else {
        manuallyHidingInterface = false;
    }
}

// Hidden hints keep their captions, while the label's text is emptied. updateHUD() still goes on
// to choose captions afterwards, and since setHintVisibility(false) has set hidingHint, those are
// stored without showing.
void DefaultHUD::hideAll() {
    for (eng::Ref<UIHint>* hint : {&interactHint, &dropitemHint, &unDockHint})
        if (*hint) (*hint)->setHintVisibility(false);
    if (reticleEnabled && reticle) reticle->setEnabled(false);
    if (interactionTextEnabled && interactionLabel) {
        interactionLabel->setEnabled(false);
        interactionLabel->setText("");
    }
}

// Reads the layout number the previous frame left behind, since updateHUD() chooses the new one
// only afterwards; a changed layout is therefore seen one frame later. Layout 2 shows no hint, 0
// the interact hint alone, 1 the drop hint alone, 4 interact and exit, 5 all three. Layout 3 shows
// interact, hides exit and leaves the drop hint as it was. Another number changes nothing.
void DefaultHUD::unhideByLayout() {
    auto vis = [](eng::Ref<UIHint>& hint, bool v) {
        if (hint) hint->setHintVisibility(v);
    };
    switch (interaccionNumero) {
        case 0: vis(interactHint, true), vis(dropitemHint, false), vis(unDockHint, false); break;
        case 1: vis(interactHint, false), vis(dropitemHint, true), vis(unDockHint, false); break;
        case 2: vis(interactHint, false), vis(dropitemHint, false), vis(unDockHint, false); break;
        case 3: vis(interactHint, true), vis(unDockHint, false); break;
        case 4: vis(interactHint, true), vis(dropitemHint, false), vis(unDockHint, true); break;
        case 5: vis(interactHint, true), vis(dropitemHint, true), vis(unDockHint, true); break;
        default: break;
    }
}

// The extra line is passed when the action is refused, so its presence alone switches the reticle
// to the unavailable sprite. Text "Box" with extra line "Hands full" gives a label of two lines;
// an empty extra line gives "Box" alone and the active reticle.
void DefaultHUD::activateReticle(const std::string& text, const std::string& extraLine) {
    if (reticleEnabled && reticle) reticle->sprite = extraLine.empty() ? activeReticle : unavailableReticle;
    if (interactionTextEnabled && interactionLabel) {
        interactionLabel->setText(extraLine.empty() ? text : text + "\n" + extraLine);
        interactionLabelTargetScale = interactionLabelLargestScale;
    }
}

void DefaultHUD::deactivateReticle() {
    if (reticleEnabled && reticle) reticle->sprite = inactiveReticle;
    if (interactionLabel) interactionLabel->setText("");
    interactionLabelTargetScale = interactionLabelSmallestScale;
}

void DefaultHUD::setMouseHints(const std::string& caption) {
    const std::string c = controlHintUIEnabled ? caption : std::string{};
    auto give = [&c](eng::Ref<UIHint>& hint) {
        if (hint) hint->setHint(c);
    };
    if (!controlHintUIEnabled) {
        give(interactHint), give(dropitemHint), give(unDockHint);
        return;
    }
    // The layout number picks who is given the caption, and a hint not named in a case keeps its
    // old one. Where the exit hint is included, in 1 to 4, setDockHint() overwrites it later in
    // the same updateHUD(). With control hints disabled, all three were emptied above whatever the
    // layout.
    switch (interaccionNumero) {
        case 0: give(interactHint); break;
        case 1: give(unDockHint), give(dropitemHint); break;
        case 2: give(interactHint), give(unDockHint); break;
        case 3:
        case 4: give(unDockHint), give(interactHint); break;
        case 5: give(interactHint); break;
        default: break;
    }
}

void DefaultHUD::setDockHint() {
    if (!unDockHint) return;
    // Replaces whatever setMouseHints() gave the exit hint: the undock text while docked,
    // otherwise an empty caption, which also hides it.
    unDockHint->setHint(controlHintUIEnabled && myHUDData.dockedRightNow ? myHUDData.currentUndockHint
                                                                          : std::string{});
}

// The steps depend on their order. Visibility comes first because it enables hints regardless of
// caption, and the captions given afterwards hide the empty ones. The undock text follows the
// general captions, and examining or zooming comes last so that it can blank what the earlier
// steps wrote.
void DefaultHUD::updateHUD() {
    const KelHUDData& d = myHUDData;
    // 1. visibility
    if (d.dockTransitionHappeningRightNow || manuallyHidingInterface || !HUDEnabled) {
        hideAll();
    } else {
        unhideByLayout();
        if (reticleEnabled && reticle) reticle->setEnabled(true);
        if (interactionTextEnabled && interactionLabel) {
            interactionLabel->setEnabled(true);
            // Emptied every frame, so a case below that sets no text, such as SPIRAL with
            // something held, does not leave the last label standing.
            interactionLabel->setText("");
        }
    }

    // 2. what is held and looked at
    const std::string& text = d.lookedAtInteractionString;
    // The two helpers differ in which layout receives the caption: before() switches first and
    // writes to the new layout's hints, after() writes to the old layout's hints and then
    // switches. Coming from layout 2 to a PICKUP with empty hands, after(0, ...) stores the
    // caption in the still hidden interact hint; in the next frame layout 0 shows that hint and
    // gives it the caption again. With either helper the new layout's visibility starts in the
    // next frame.
    auto before = [this](int n, const std::string& caption) {
        interaccionNumero = n;
        setMouseHints(caption);
    };
    auto after = [this](int n, const std::string& caption) {
        setMouseHints(caption);
        interaccionNumero = n;
    };
    bool known = true;
    switch (d.heldType) {
        case T::NULL_TYPE:
            switch (d.lookedAtType) {
                case T::NULL_TYPE:
                case T::PUT_BACK: deactivateReticle(), after(2, ""); break;
                case T::STATIC: activateReticle(text, ""), setMouseHints(""); break;
                case T::PICKUP: activateReticle(text, ""), after(0, TipCogerText); break;
                case T::ACTIVATE: activateReticle(text, ""), after(3, TipActivarText); break;
                case T::INVENTORY:
                    activateReticle(d.lookedAtInventoryItemName, "");
                    // When the item may not be picked up the caption is empty, which hides the
                    // interact hint while the item's name stays on the label.
                    before(0, d.lookedAtInventoryPickupPermitted ? TipCogerText : std::string{});
                    break;
                case T::DOCK: activateReticle(text, ""), before(4, d.lookedAtDockHint); break;
                case T::DROP: activateReticle(text, ""), after(1, TipActivarText); break;
                case T::SPIRAL: activateReticle(text, ""); break;
                default: deactivateReticle(), setMouseHints(""); break;
            }
            break;
        case T::PICKUP:
            switch (d.lookedAtType) {
                case T::NULL_TYPE: deactivateReticle(), before(1, TipTirarText); break;
                case T::PUT_BACK: activateReticle(d.lookedAtPickupPutbackString, ""), before(5, TipDevolverText); break;
                case T::STATIC: activateReticle(text, ""), setMouseHints(TipTirarText); break;
                case T::PICKUP: activateReticle(text, TipDosManosYaText), after(0, TipTirarText); break;
                case T::ACTIVATE:
                    // An object that does not allow this with something held is refused through
                    // the second line, and the empty caption takes the hint away.
                    if (d.lookedAtActivateAllowedWhenHoldingObject)
                        activateReticle(text, ""), before(3, TipActivarText);
                    else
                        activateReticle(text, activateTwoHandsHint), setMouseHints("");
                    break;
                case T::INVENTORY: activateReticle(text, TipDosManosYaText), after(1, TipTirarText); break;
                case T::DOCK: activateReticle(text, ""), before(4, d.lookedAtDockHint); break;
                case T::SPIRAL: break;
                default: deactivateReticle(), setMouseHints(TipTirarText); break;
            }
            break;
        case T::INVENTORY:
            switch (d.lookedAtType) {
                case T::NULL_TYPE: deactivateReticle(), before(1, TipTirarText); break;
                case T::PUT_BACK:
                    // The put-back text goes into the label here, because the hint carries the
                    // drop caption; with a PICKUP held it is the hint that carries it.
                    activateReticle(TipDevolverText + " " + d.lookedAtPickupPutbackString, "");
                    setMouseHints(TipTirarText);
                    break;
                case T::STATIC: activateReticle(text, ""), before(1, TipTirarText); break;
                case T::PICKUP: activateReticle(text, TipDosManosYaText), before(1, TipTirarText); break;
                case T::ACTIVATE:
                    if (d.lookedAtActivateAllowedWhenHoldingObject)
                        activateReticle(text, ""), before(3, TipActivarText);
                    else
                        activateReticle(text, TipDosManosYaText), setMouseHints("");
                    break;
                case T::INVENTORY: activateReticle(d.lookedAtInventoryItemName, ""), after(1, TipTirarText); break;
                case T::DOCK: activateReticle(text, ""), before(4, d.lookedAtDockHint); break;
                case T::SPIRAL: break;
                default: deactivateReticle(), setMouseHints(TipTirarText); break;
            }
            break;
        default:
            known = false;
            log().error("Player is holding object of type '" + eInteractionTypeName(d.heldType) +
                        "' which is not implemented.");
            break;
    }
    (void)known;

    // 3. undock caption
    setDockHint();

    // 4. examining and zooming hide the captions
    if (d.examiningObject) {
        // setMouseHints("") reaches only the hints of the current layout, so the exit hint is
        // emptied separately. Examining also turns the reticle off, which zooming does not; step 1
        // of a later frame enables it again once examining ends.
        setMouseHints("");
        if (unDockHint) unDockHint->setHint("");
        if (reticle) reticle->setEnabled(false);
    } else if (d.zoomedIn) {
        setMouseHints("");
        if (unDockHint) unDockHint->setHint("");
    }
}

// ---- MinimalHUD -------------------------------------------------------------------------------

void MinimalHUD::describe(eng::TypeBuilder<MinimalHUD>& t) {
    t.field("HUDEnabled", &MinimalHUD::HUDEnabled)
        .field("inactiveReticle", &MinimalHUD::inactiveReticle)
        .field("activeReticle", &MinimalHUD::activeReticle)
        .field("unavailableReticle", &MinimalHUD::unavailableReticle)
        .field("interactionIconActivate", &MinimalHUD::interactionIconActivate)
        .field("interactionIconActivateTwoHands", &MinimalHUD::interactionIconActivateTwoHands)
        .field("interactionIconPickup", &MinimalHUD::interactionIconPickup)
        .field("interactionIconHandsFull", &MinimalHUD::interactionIconHandsFull)
        .field("interactionIconJournal", &MinimalHUD::interactionIconJournal)
        .field("interactionIconJournalTwoHands", &MinimalHUD::interactionIconJournalTwoHands)
        .field("interactionIconPutBack", &MinimalHUD::interactionIconPutBack)
        .field("interactionIconInventory", &MinimalHUD::interactionIconInventory)
        .field("interactionIconStatic", &MinimalHUD::interactionIconStatic)
        .field("interactionIconDock", &MinimalHUD::interactionIconDock)
        .field("unDockbtn", &MinimalHUD::unDockbtn)
        .field("lureImg", &MinimalHUD::lureImg)
        .op("initialize", &MinimalHUD::initialize)
        .op("QuitaCosas", &MinimalHUD::QuitaCosas)
        .op("Desconder", &MinimalHUD::Desconder);
}

void MinimalHUD::initialize() {
    if (initialized) return;
    KelHud::initialize();
    if (eng::GameObject* o = findChild("Reticle")) reticle = o->getComponent<eng::Image>();
    if (eng::GameObject* o = findChild("InteractionIcon")) interactionIcon = o->getComponent<eng::Image>();
    notificationIcon = findChild("NotificationIcon");
    iconLargestScale = {1.1f, 1.1f, 1.1f};
    iconSmallestScale = {0.9f, 0.9f, 0.9f};
}

void MinimalHUD::update() {
    KelHud::update();
    // There is no fade here: the notification icon goes at the first update after the flag is set.
    if (fadingNotificationText) {
        if (notificationIcon) notificationIcon->setActive(false);
        fadingNotificationText = false;
    }
}

void MinimalHUD::QuitaCosas() {
    if (reticle) reticle->setEnabled(false);
    if (interactionIcon) interactionIcon->setEnabled(false);
}

void MinimalHUD::Desconder() {
    if (unDockbtn) unDockbtn->setActive(true);
}

void MinimalHUD::activate(const std::string& icon) {
    // Keeps a disabled HUD from having its icon turned on again after updateHUD() has hidden it.
    if (!HUDEnabled) return;
    if (reticle) reticle->sprite = activeReticle;
    if (interactionIcon) {
        interactionIcon->sprite = icon;
        interactionIcon->setEnabled(true);
    }
}

void MinimalHUD::deactivate() {
    if (reticle) reticle->sprite = inactiveReticle;
    if (interactionIcon) interactionIcon->setEnabled(false);
}

void MinimalHUD::updateHUD() {
    const KelHUDData& d = myHUDData;
    const bool show = !d.dockTransitionHappeningRightNow && HUDEnabled;
    if (reticle) reticle->setEnabled(show);
    if (interactionIcon) {
        // Some cases below choose no icon, such as an occupied dock; without this the icon of the
        // frame before would stay up.
        if (show) interactionIcon->sprite.clear();
        interactionIcon->setEnabled(show);
    }
    // Empty hands, PICKUP and INVENTORY are the held types handled here. The test comes after the
    // visibility lines, so those apply even when the rest is skipped.
    if (d.heldType != T::NULL_TYPE && d.heldType != T::PICKUP && d.heldType != T::INVENTORY) {
        log().error("VekInteractionManagerScript.updateControlHints():: Player is holding object of type '" +
                    eInteractionTypeName(d.heldType) + "' which is not implemented.");
        return;
    }
    const bool holding = d.heldType != T::NULL_TYPE;
    switch (d.lookedAtType) {
        case T::NULL_TYPE: deactivate(); break;
        case T::PUT_BACK:
            if (d.heldType == T::PICKUP)
                activate(interactionIconPutBack);
            else if (d.heldType == T::NULL_TYPE)
                deactivate();
            break;
        case T::STATIC: activate(interactionIconStatic); break;
        case T::PICKUP: activate(d.heldType == T::INVENTORY ? interactionIconHandsFull : interactionIconPickup); break;
        case T::ACTIVATE:
            // Empty hands can activate anything; with something held the object must allow it. A
            // held PICKUP and a flag of false therefore give the two-hands icon.
            activate(!holding || d.lookedAtActivateAllowedWhenHoldingObject ? interactionIconActivate
                                                                            : interactionIconActivateTwoHands);
            break;
        case T::JOURNAL: activate(interactionIconJournal); break;
        case T::INVENTORY: activate(interactionIconInventory); break;
        case T::DOCK:
            if (!d.lookedAtDockOccupied) activate(interactionIconDock);
            break;
        default:
            deactivate();
            log().error("VekInteractionManagerScript:: Given bad eInteractionType '" +
                        eInteractionTypeName(d.lookedAtType) + "'.");
            break;
    }
}

}  // namespace corvalt
