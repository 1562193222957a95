/*
 * Runs the player's interaction with the world. Each free frame, update() casts a ray from the
 * centre of the view, settles which object or put-back place is the target, then lets the buttons
 * act on it and copies the result into the HUD data. The target, the held object and the current
 * dock are shared by the highlight table, the interact action and the HUD copy, so targeting has
 * to come before the rest. The interaction state gates all this: in a menu or while suspended,
 * only the HUD data is refreshed, plus the button that closes the menu. initialize() must have run
 * before the first frame.
 */
#include "interaction/interaction_manager.h"

#include <optional>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preferences.h"
#include "engine/render/components.h"
#include "engine/scene/world.h"
#include "interaction/activation.h"
#include "interaction/dock.h"
#include "interaction/hiding_gate.h"
#include "interaction/interaction_links.h"
#include "interaction/inventory.h"
#include "interaction/pickup.h"
// Types only (the input names, the fields' component types); every call into
// these folders goes through interaction_links.
#include "input/input_manager.h"
#include "player/hypno_latch.h"
#include "ui/kel_hud.h"

namespace corvalt {

namespace {
constexpr const char* kPrefix = "VekInteractionManagerScript:: ";
}

void InteractionManagerScript::describe(eng::TypeBuilder<InteractionManagerScript>& t) {
    // Level files set the fields and call the ops by these strings, so a rename here breaks the
    // levels that use the old name. An op listed here can be wired to an event without any code.
    t.field("interactionRange", &InteractionManagerScript::interactionRange)
        .field("interactionLayerMask", &InteractionManagerScript::interactionLayerMask)
        .field("putbackLayerMask", &InteractionManagerScript::putbackLayerMask)
        .field("thePlayer", &InteractionManagerScript::thePlayer)
        .field("miCamera", &InteractionManagerScript::miCamera)
        .field("CamHypno", &InteractionManagerScript::CamHypno)
        .field("interactionObjectPickupLocation", &InteractionManagerScript::interactionObjectPickupLocation)
        .field("interactionObjectExamineLocation", &InteractionManagerScript::interactionObjectExamineLocation)
        .field("interactionObjectTossLocation", &InteractionManagerScript::interactionObjectTossLocation)
        .field("interactionInventoryLocation", &InteractionManagerScript::interactionInventoryLocation)
        .field("inventoryPickup", &InteractionManagerScript::inventoryPickup)
        .field("lureDoll", &InteractionManagerScript::lureDoll)
        .field("MaskHunter", &InteractionManagerScript::MaskHunter)
        .field("PistolDardo", &InteractionManagerScript::PistolDardo)
        .field("highlightedMouseSensitivity", &InteractionManagerScript::highlightedMouseSensitivity)
        .field("slowMouseOnInteractableObjectHighlight",
               &InteractionManagerScript::slowMouseOnInteractableObjectHighlight)
        .field("smoothMouseChangeRate", &InteractionManagerScript::smoothMouseChangeRate)
        .field("zoomedFOV", &InteractionManagerScript::zoomedFOV)
        .field("tossImpulseFactor", &InteractionManagerScript::tossImpulseFactor)
        .op("initialize", &InteractionManagerScript::initialize)
        .op("openMenu", &InteractionManagerScript::openMenu)
        .op("closeMenu", &InteractionManagerScript::closeMenu)
        .op("SalidaMenu", &InteractionManagerScript::SalidaMenu)
        .op("BeginCutscene", &InteractionManagerScript::BeginCutscene)
        .op("EndCutscene", &InteractionManagerScript::EndCutscene)
        .op("suspendPlayerAndInteraction", &InteractionManagerScript::suspendPlayerAndInteraction)
        .op("resumePlayerAndInteraction", &InteractionManagerScript::resumePlayerAndInteraction)
        .op("disableMovement", &InteractionManagerScript::disableMovement)
        .op("enableMovement", &InteractionManagerScript::enableMovement)
        .op("resetPlayerOnReturnToMainMenu", &InteractionManagerScript::resetPlayerOnReturnToMainMenu)
        .op("DoInteractAction", &InteractionManagerScript::DoInteractAction)
        .op("GetHeldObject", &InteractionManagerScript::GetHeldObject)
        .op("attemptActivation", &InteractionManagerScript::attemptActivation)
        .op("updateObjectHighlights", &InteractionManagerScript::updateObjectHighlights)
        .op("refreshHUDData", &InteractionManagerScript::refreshHUDData)
        .op("unhideAllUI", &InteractionManagerScript::unhideAllUI)
        .op("moveObjectToPlayersHand", &InteractionManagerScript::moveObjectToPlayersHand)
        .op("Depositar", &InteractionManagerScript::Depositar)
        .op("MostrarNoPuedes", &InteractionManagerScript::MostrarNoPuedes)
        .op("DropSecure", &InteractionManagerScript::DropSecure)
        .op("DropHeldObject", &InteractionManagerScript::DropHeldObject)
        .op("holdObjectFromGameLoad", &InteractionManagerScript::holdObjectFromGameLoad)
        .op("UnDockPlayer", &InteractionManagerScript::UnDockPlayer)
        .op("Levantate", &InteractionManagerScript::Levantate)
        .op("rememberStartingMouseSensitivity", &InteractionManagerScript::rememberStartingMouseSensitivity)
        .op("restorePreviousMouseSensitivity", &InteractionManagerScript::restorePreviousMouseSensitivity)
        .op("changeMouseSensitivityFromMenu", &InteractionManagerScript::changeMouseSensitivityFromMenu)
        .op("setCursorVisibility", &InteractionManagerScript::setCursorVisibility);
}

// ---- links ---------------------------------------------------------------------------------------

eng::Camera* InteractionManagerScript::camera() const {
    eng::GameObject* c = miCamera.get();
    // An assigned object that carries no Camera component is passed over too, and the world's main
    // camera is used.
    if (c)
        if (auto* cam = c->getComponent<eng::Camera>()) return cam;
    return eng::Camera::main(world());
}

bool InteractionManagerScript::buttonDown(eInput id) const { return interactionlinks::buttonWentDown(id); }

// ---- set-up --------------------------------------------------------------------------------------

void InteractionManagerScript::awake() { claimInstance(kDuplicateLine); }

void InteractionManagerScript::start() { initialize(); }

void InteractionManagerScript::initialize() {
    // Both start() and a level event may call this; only the first call does the work, so
    // references and the remembered sensitivity are not reset in the middle of play.
    if (initialized) return;
    initialized = true;

    inventoryManager = getComponent<InventoryManagerScript>();
    if (!inventoryManager)
        log().error(std::string(kPrefix) + "There is no VekInventoryManagerScript on '" + gameObject().name() +
                    "'. Storing items will not work.");

    myHUD = interactionlinks::hud();
    // A missing HUD is reported but does not stop the set-up, since hudShowsState looks for the
    // global one again at each state change.
    if (!myHUD) log().error(std::string(kPrefix) + "Cannot find instance of HUD!");
    myHUDData = KelHUDData{};

    // A reference set in the level wins, then the object's name, then its tag.
    if (!thePlayer) thePlayer = world().find("ControlPlayer");
    if (!thePlayer) thePlayer = world().findWithTag("Player");
    if (!miCamera) miCamera = world().find("MainCamera");
    if (!miCamera) miCamera = world().findWithTag("MainCamera");
    // Has to follow the camera search above, because the latch is looked up on the camera object.
    if (!CamHypno)
        CamHypno = interactionlinks::latchOn(miCamera.get());
    if (!thePlayer || !miCamera) log().error(std::string(kPrefix) + "Player could not be found!");

    // Optional: without a player or a child of this name, the sound source just stays unset.
    if (eng::GameObject* p = thePlayer.get())
        if (eng::GameObject* sfx = p->findDeep("GenericSFX")) genericSFXPlayer = sfx->getComponent<eng::AudioSource>();
    // All four points are checked together and only reported. followHand, for one, tests its point
    // again before it moves anything.
    if (!interactionObjectPickupLocation || !interactionObjectExamineLocation || !interactionObjectTossLocation ||
        !interactionInventoryLocation)
        log().error(std::string(kPrefix) +
                    "The player or its components are missing: the pickup, examine, toss and inventory points "
                    "must all be set.");

    if (!interactionlinks::menuPresent())
        log().warning(std::string(kPrefix) +
                      "There is no Menu present in your scene. This will mean openMenu() and closeMenu() won't "
                      "function as expected but the game will still run.");

    // Must happen before the first frame, because looking at nothing sends this remembered value
    // to the input manager.
    rememberStartingMouseSensitivity();
    // Taken now, while the camera still has the field of view the scene gave it.
    if (eng::Camera* cam = camera()) unZoomedFOV = cam->fieldOfView;
    setCursorVisibility(true);
}

// ---- per frame -------------------------------------------------------------------------------------

void InteractionManagerScript::update() {
    // Handled at the top with an early return, so one press of the menu button cannot both close
    // the menu and open it again in the same frame. The press that opens it, further down, is
    // likewise not seen here until the next frame.
    if (currentInteractionState == eInteractionState::IN_MENU) {
        if (buttonDown(eInput::INPUT_MENU)) closeMenu();
        refreshHUDData();
        return;
    }
    // While suspended no ray is cast and no button is read; the targets keep the values they had
    // when the suspension began.
    if (currentInteractionState == eInteractionState::SUSPENDED) {
        refreshHUDData();
        return;
    }

    // ---- targeting ----
    [&] {
        eng::Camera* cam = camera();
        eng::PhysicsWorld* physics = world().system<eng::PhysicsWorld>();
        std::optional<eng::RaycastHit> hit;
        eng::Ray ray;
        if (cam && physics) {
            // Viewport coordinates run from 0 to 1, so 0.5, 0.5 is the middle of the screen.
            const eng::Camera::Ray r = cam->viewportPointToRay({0.5f, 0.5f});
            ray = {r.origin, r.direction};
            // interactionRange caps the ray itself. An object whose own distance is larger still
            // cannot be reached beyond this range.
            hit = physics->raycast(ray, interactionRange, interactionLayerMask.bits);
        }
        // The component must sit on the very object whose collider was hit. Anything else in the
        // mask blocks the view and counts as nothing looked at.
        BaseInteraccion* looked = hit ? hit->gameObject().getComponent<BaseInteraccion>() : nullptr;

        // Examining and gliding into a dock drop the target even when the ray hits an
        // interactable, so no button can act on it meanwhile.
        if (examiningObject || dockingInProgress || !looked) {
            // No highlight update yet: whether a put-back place takes over is decided below, and
            // each way out updates the highlights itself.
            clearInteractable(false);
            // A put-back place matters only to a held object that is not
            // being examined; otherwise the frame casts no second ray.
            eng::GameObject* held = currentHeldObject.get();
            std::optional<eng::RaycastHit> back;
            // The same ray is cast again with the put-back mask, so a place can be found on layers
            // that the first cast ignores.
            if (cam && physics && held && !examiningObject)
                back = physics->raycast(ray, interactionRange, putbackLayerMask.bits);
            DejarObjeto* place = back ? back->gameObject().getComponent<DejarObjeto>() : nullptr;
            if (examiningObject || !place || !held) {
                clearInteractable(false);
                currentPutbackObject.reset();
                updateObjectHighlights();
                // A zoomed view keeps the sensitivity it has; the normal one returns only when not
                // zoomed.
                if (!cameraZoomedIn) restorePreviousMouseSensitivity(false);
                return;
            }
            // The place must accept this very object and be nearer than its own distance. Both are
            // tested each frame, so stepping back or swapping the held object drops the target.
            if (place->matches(*held) && back->distance < place->getInteractionDistance())
                currentPutbackObject = &place->gameObject();
            else
                currentPutbackObject.reset();
        } else {
            // Looking at an interactable ends any put-back target: the
            // interact must act on what is looked at now.
            currentPutbackObject.reset();
            // The comparison is strict: with the default distance of 2.0, a hit at 1.9 counts and
            // one at exactly 2.0 does not. Written as a negation, it also rejects a distance that
            // is not a number.
            if (!(hit->distance < looked->getInteractionDistance())) {
                clearInteractable(true);
                if (!cameraZoomedIn) restorePreviousMouseSensitivity(false);
                return;
            }
            // Moving straight from one object to another never passes through the cleared case, so
            // the old one has to be released here.
            if (BaseInteraccion* previous = currentInteractableObject.get(); previous && previous != looked)
                previous->unHighlightObject();
            currentInteractableObject = looked;
        }
        // Reached only with something in view that was not ruled out above; the early returns have
        // already restored the normal speed.
        if (slowMouseOnInteractableObjectHighlight)
            setMouseSensitivity(highlightedMouseSensitivity.x, highlightedMouseSensitivity.y);
        updateObjectHighlights();
    }();

    // Comes after targeting so that it acts on what this frame's ray found, and before followHand
    // so that an object just taken moves to the hand in the same frame.
    if (buttonDown(eInput::INPUT_INTERACT) && !examiningObject && !dockingInProgress) DoInteractAction();

    followHand();

    if (buttonDown(eInput::INPUT_PUT_IN_INVENTORY) && !dockingInProgress) putInInventoryButton();

    // Getting up uses the dock's own smooth setting, so a spot entered with a glide is also left
    // with one.
    if (buttonDown(eInput::INPUT_CLOSE) && currentDock && !examiningObject) UnDockPlayer(currentDock->SmoothDock());

    // Ignored while an object is examined or a dock move runs, so the menu's pause cannot cut into
    // either.
    if (buttonDown(eInput::INPUT_MENU) && !dockingInProgress && !examiningObject) openMenu();

    // Before the HUD copy, so that the end of a dock move shows in the same frame.
    finishDockingIfDone();

    refreshHUDData();
}

void InteractionManagerScript::clearInteractable(bool updateHighlights) {
    // The object is released before the reference is dropped, since afterwards nothing here could
    // reach it. With no target this changes nothing.
    if (BaseInteraccion* current = currentInteractableObject.get()) current->unHighlightObject();
    currentInteractableObject.reset();
    // Callers pass false when they update the highlights themselves or have not yet settled the
    // final target.
    if (updateHighlights) updateObjectHighlights();
}

void InteractionManagerScript::followHand() {
    eng::GameObject* held = currentHeldObject.get();
    if (!held) return;
    if (eng::GameObject* point = interactionObjectPickupLocation.get()) {
        const auto* pickup = held->getComponent<InteractablePickupScript>();
        // Each pickup can add its own offset so that it sits properly in the hand; an object
        // without that script gets none.
        const eng::Vec3 offset = pickup ? pickup->pickupRotationOffset : eng::Vec3(0, 0, 0);
        const eng::Quat target = point->transform().rotation() * eng::fromEuler(lastObjectHeldRotation + offset);
        // The position jumps to the hand at once, while the rotation covers a fifth of what is
        // left each frame. An object 90 degrees off is 72 off after one frame and 57.6 after two,
        // so the easing depends on the frame rate.
        held->transform().setPositionAndRotation(point->transform().position(),
                                                 eng::slerp(held->transform().rotation(), target, 0.2f));
    }
    updateObjectHighlights();
}

void InteractionManagerScript::putInInventoryButton() {
    eng::GameObject* held = currentHeldObject.get();
    BaseInteraccion* looked = currentInteractableObject.get();
    // Both tests are needed: the type, which the object can change, and the class, which gives
    // access to the item. Any other target leaves this null.
    auto* lookedItem = looked && looked->getInteractionType() == eInteractionType::INVENTORY
                           ? dynamic_cast<InteractableInventoryItemScript*>(looked)
                           : nullptr;
    auto storeLooked = [&] {
        putObjectIntoInventory(lookedItem, true);
        // It has left the world; the ray finds what is behind it next frame.
        currentInteractableObject.reset();
    };
    if (held) {
        if (!examiningObject) {
            auto* heldItem = held->getComponent<InteractableInventoryItemScript>();
            // The item looked at goes first: with one in hand and one in view, a press stores the
            // one in view and the hand keeps its own. A second press with nothing in view stores
            // the held one.
            if (lookedItem) {
                storeLooked();
            } else if (heldItem) {
                // Only inventory items can be stored from the hand; a plain pickup stays there.
                putObjectIntoInventory(heldItem, true);
                // The hand must be emptied as well, or followHand would go on moving an object
                // that is now in the inventory.
                currentHeldObject.reset();
            }
        }
    } else if (lookedItem) {
        storeLooked();
    }
    updateObjectHighlights();
}

// ---- the interact action -----------------------------------------------------------------------------

void InteractionManagerScript::GetHeldObject() {
    // The on-screen button obeys the same guards as the interact button:
    // outside free play the target is stale, and a dock move must finish first.
    if (currentInteractionState != eInteractionState::FREE || examiningObject || dockingInProgress) return;
    DoInteractAction();
}

// Decides by the hand first and the target second. With something held, a put-back place wins over
// everything else, then the target's own permission decides which kinds respond; with an empty
// hand the kind alone decides. The target was set by update(), so this must not be called when
// that target is out of date.
void InteractionManagerScript::DoInteractAction() {
    BaseInteraccion* looked = currentInteractableObject.get();
    if (currentHeldObject) {
        if (currentPutbackObject) {
            Depositar();
            return;
        }
        if (!looked) return;
        const eInteractionType type = looked->getInteractionType();
        // An object that refuses while the hand is full ignores the press without a message.
        // Static ones still get their interact call, and kinds not listed here leave a warning.
        if (!looked->interactionsAllowedWhenHoldingObject()) {
            switch (type) {
                case eInteractionType::STATIC: looked->interact(); break;
                case eInteractionType::ACTIVATE:
                case eInteractionType::PICKUP:
                case eInteractionType::JOURNAL:
                case eInteractionType::INVENTORY:
                case eInteractionType::DOCK:
                case eInteractionType::AUDIODIARY: break;
                default:
                    log().warning(std::string(kPrefix) + "Unhandled eInteractionType '" + eInteractionTypeName(type) +
                                  "' for object that DOES NOT allow interaction when object being held. No case "
                                  "exists to manage this.");
            }
            return;
        }
        switch (type) {
            case eInteractionType::STATIC: looked->interact(); break;
            // A locked door may need the very item in the hand, which is why activation works with
            // a full hand; attemptActivation does the checking.
            case eInteractionType::ACTIVATE: attemptActivation(&looked->gameObject()); break;
            // The hand holds one object, so a second one is not taken and nothing is swapped.
            case eInteractionType::PICKUP:
            case eInteractionType::JOURNAL:
            case eInteractionType::INVENTORY: break;
            case eInteractionType::DOCK: dockingRule(dynamic_cast<InteractableDockScript*>(looked)); break;
            default:
                log().warning(std::string(kPrefix) + "Unhandled eInteractionType '" + eInteractionTypeName(type) +
                              "' for object that allows interaction when object being held. No case exists to "
                              "manage this.");
        }
        // The activation or dock just run may have changed what should be lit, so the table is
        // applied again before the next frame.
        updateObjectHighlights();
        return;
    }

    if (!looked) return;
    // followHand adds this rotation to the hand's, so what is left from the previous object is
    // cleared before a new one is taken.
    lastObjectHeldRotation = {0, 0, 0};
    const eInteractionType type = looked->getInteractionType();
    // Used for plain pickups and for inventory items. The target is dropped at the end because the
    // object is now in the hand: the store button and the HUD copy run later in the same frame and
    // would otherwise see it as both held and looked at.
    auto takeInHand = [&](InteractablePickupScript* pickup) {
        pickup->doPickupPutdown(false);
        pickup->unHighlightObject();
        moveObjectToPlayersHand(&pickup->gameObject());
        currentInteractableObject.reset();
        cameraZoomedIn = false;
        restorePreviousMouseSensitivity(false);
    };
    switch (type) {
        case eInteractionType::PICKUP:
            if (auto* pickup = dynamic_cast<InteractablePickupScript*>(looked)) takeInHand(pickup);
            break;
        case eInteractionType::STATIC: looked->interact(); break;
        case eInteractionType::JOURNAL:
            if (auto* journal = dynamic_cast<KelteractableJournalScript*>(looked)) journal->activateJournal();
            // Aiming at the journal may have slowed the look, and its collider is now off, so the
            // normal speed is put back at once.
            cameraZoomedIn = false;
            restorePreviousMouseSensitivity(false);
            break;
        case eInteractionType::ACTIVATE: attemptActivation(&looked->gameObject()); break;
        case eInteractionType::INVENTORY:
            // An item that does not permit pickup stays where it is, and the press does nothing
            // more.
            if (auto* item = dynamic_cast<InteractableInventoryItemScript*>(looked); item && item->PickupPermitted())
                takeInHand(item);
            break;
        case eInteractionType::DOCK: dockingRule(dynamic_cast<InteractableDockScript*>(looked)); break;
        default:
            log().warning(std::string(kPrefix) + "Unhandled eInteractionType '" + eInteractionTypeName(type) +
                          "'. No case exists to manage this (Which might be just fine, depending).");
    }
    updateObjectHighlights();
}

void InteractionManagerScript::dockingRule(InteractableDockScript* dock) {
    // Callers pass the result of a cast, which is null when an object has the dock type but not
    // the dock class.
    if (!dock) return;
    const auto* gate = world().findObjectOfType<HidingGate>();
    // Asked anew at each press, so hiding is possible again as soon as the gate allows it. A
    // refusal shows a message and leaves the dock untouched.
    if (!gate || gate->hidingAllowedNow()) {
        DockPlayer(dock);
        return;
    }
    interactionlinks::message(*this, "nohide");
}

void InteractionManagerScript::attemptActivation(eng::GameObject* target) {
    auto* act = target ? target->getComponent<KelInteraccionActivar>() : nullptr;
    if (!act) {
        log().warning("VekInteractionManagerScript.attemptActivation():: Given non-Activate type object called '" +
                      (target ? target->name() : std::string()) + "'. No activation will take place.");
        return;
    }
    // A toggle can ask for an item only on the way off. With RequireInventoryItem false and
    // ToggleOffRequiresInventory true, switching on is free and switching off is checked. With
    // RequireInventoryItem true, both directions are checked.
    const bool needed = act->RequireInventoryItem() ||
                        (act->EventFireType() == eEventFireType::TOGGLE && act->IsToggledOn() &&
                         act->ToggleOffRequiresInventory());
    if (!needed) {
        act->activate();
        return;
    }
    // A spent one-time activation does nothing at all, so it must not take
    // the item either (the literal order consumed it before finding that out).
    if (act->EventFireType() == eEventFireType::ONCE && act->eventHasFiredOnce) {
        act->activate();
        return;
    }
    eng::GameObject* held = currentHeldObject.get();
    auto* heldItem = held ? held->getComponent<InteractableInventoryItemScript>() : nullptr;
    // False for an empty hand, for a plain pickup and for an item of another type.
    const bool match = heldItem && heldItem->InventoryItemType() == act->RequiredItemType();
    auto fromHand = [&] {
        // One matching item in the hand is enough; the required quantity counts only for the
        // inventory.
        if (!match) {
            act->failToActivate();
            return;
        }
        if (act->RemoveOnUse()) {
            // Destroyed and forgotten before the activation runs, so whatever that activation
            // triggers already finds the hand empty.
            world().destroy(*held);
            currentHeldObject.reset();
        }
        act->activate();
    };
    auto fromInventory = [&] {
        InventoryManagerScript* inv = inventoryManager.get();
        const int count = inv ? inv->inventoryQuantity(act->RequiredItemType()) : 0;
        // Holding more than required passes as well: with 3 required, 2 fail, while 5 pass and at
        // most the 3 required are requested for removal. Failing takes nothing.
        if (count < act->RequiredInventoryQuantity()) {
            act->failToActivate();
            return;
        }
        // Without an inventory only a requirement of nothing passes, and there
        // is nothing to consume.
        if (act->RemoveOnUse() && inv)
            inv->destroyInventoryItemsOfType(act->RequiredItemType(), act->RequiredInventoryQuantity());
        act->activate();
    };
    switch (act->RequiredToBeInHand()) {
        case eInventoryRequirementMode::IN_HAND: fromHand(); break;
        case eInventoryRequirementMode::IN_INVENTORY: fromInventory(); break;
        // The hand is tried first, so a matching held item is used up before the stored ones. The
        // two are not added together: without a match in the hand, the inventory must hold the
        // full quantity.
        case eInventoryRequirementMode::IN_HAND_OR_INVENTORY:
            if (match)
                fromHand();
            else
                fromInventory();
            break;
    }
}

// ---- highlights and HUD data ------------------------------------------------------------------------

eInteractionType InteractionManagerScript::getHeldObjectType() const {
    // An empty hand and a held object without an interaction component give the same answer,
    // NULL_TYPE, and the highlight table treats both as nothing held.
    eng::GameObject* held = currentHeldObject.get();
    const BaseInteraccion* b = held ? held->getComponent<BaseInteraccion>() : nullptr;
    return b ? b->getInteractionType() : eInteractionType::NULL_TYPE;
}

void InteractionManagerScript::setLatch(bool on) {
    interactionlinks::latch(CamHypno, on);
}

// A table over what is held and what is looked at. It switches the camera's hypnosis latch as well
// as the highlights, so it must run whenever either side changes; a missed call could leave the
// latch on after the player has looked away from a spiral.
void InteractionManagerScript::updateObjectHighlights() {
    using T = eInteractionType;
    const T held = getHeldObjectType();
    BaseInteraccion* looked = currentInteractableObject.get();
    // A put-back target hides the looked-at object's own type, in line with DoInteractAction,
    // which also tries the put-back first.
    const T lookedType = currentPutbackObject ? T::PUT_BACK : looked ? looked->getInteractionType() : T::NULL_TYPE;
    auto highlight = [&] {
        if (looked) looked->highlightObject();
    };
    auto unhighlight = [&] {
        if (looked) looked->unHighlightObject();
    };
    auto highlightFreeDock = [&] {
        const auto* dock = dynamic_cast<const InteractableDockScript*>(looked);
        // An occupied dock is left alone, so it is not offered while someone is in it.
        if (dock && !dock->isOccupied()) looked->highlightObject();
    };
    auto badLooked = [&] {
        log().error(std::string(kPrefix) + "Given bad eInteractionType '" + eInteractionTypeName(lookedType) + "'.");
    };

    if (held == T::NULL_TYPE) {
        switch (lookedType) {
            case T::NULL_TYPE:
            case T::PUT_BACK: setLatch(false); unhighlight(); break;
            case T::STATIC:
            case T::PICKUP:
            case T::ACTIVATE:
            case T::JOURNAL:
            case T::INVENTORY: setLatch(false); highlight(); break;
            case T::DOCK: setLatch(false); highlightFreeDock(); break;
            // The one kind that turns the latch on. The other listed kinds turn it off, which is
            // how looking elsewhere ends the effect.
            case T::SPIRAL: setLatch(true); break;
            default: badLooked();
        }
        return;
    }
    // Both kinds that can be carried share one table, since what the player can do with a full
    // hand is the same for them.
    if (held == T::PICKUP || held == T::INVENTORY) {
        switch (lookedType) {
            case T::NULL_TYPE: setLatch(false); unhighlight(); break;
            case T::PUT_BACK:
            case T::STATIC:
            // With a full hand these are not lit, as the object cannot be taken.
            case T::PICKUP: setLatch(false); break;
            case T::ACTIVATE:
                setLatch(false);
                // Lit only if DoInteractAction would let the press through with something in the
                // hand.
                if (looked && looked->interactionsAllowedWhenHoldingObject()) looked->highlightObject();
                break;
            case T::JOURNAL:
            // A full hand does not stop an item from being stored: putInInventoryButton takes it
            // straight from the world.
            case T::INVENTORY: setLatch(false); highlight(); break;
            case T::DOCK: setLatch(false); highlightFreeDock(); break;
            case T::SPIRAL: setLatch(true); break;
            default: badLooked();
        }
        return;
    }
    // Reached when the held object has an interaction type that is neither pickup nor inventory;
    // latch and highlights then stay as they were.
    log().error("VekInteractionManagerScript.updateControlHints():: Player is holding object of type '" +
                eInteractionTypeName(held) + "' which is not implemented.");
}

void InteractionManagerScript::refreshHUDData() {
    // Fills one persistent record instead of building a new one, so each part that no longer
    // applies has to be cleared by hand. A new field needs both its value and its empty case here.
    KelHUDData& d = myHUDData;
    d.examiningObject = examiningObject;
    d.zoomedIn = cameraZoomedIn;

    const InteractableDockScript* dock = currentDock.get();
    // currentDock alone says whether the player is docked; the transition flag below is separate,
    // so both can be set during a move.
    d.dockedRightNow = dock != nullptr;
    d.currentDockHint = dock ? dock->DockHintText() : std::string();
    d.currentUndockHint = dock ? dock->UnDockHintText() : std::string();
    d.dockTransitionHappeningRightNow = dockingInProgress;

    eng::GameObject* held = currentHeldObject.get();
    const BaseInteraccion* heldBase = held ? held->getComponent<BaseInteraccion>() : nullptr;
    const auto* heldItem = held ? held->getComponent<InteractableInventoryItemScript>() : nullptr;
    const auto* heldPickup = held ? held->getComponent<InteractablePickupScript>() : nullptr;
    d.heldType = getHeldObjectType();
    if (heldBase) {
        d.heldObjectInteractionString = heldBase->InteractionString();
        // Taken from the held object itself; the looked-at object's permission is copied
        // separately below.
        d.heldObjectinteractionsAllowedWhenHoldingObject = heldBase->interactionsAllowedWhenHoldingObject();
        d.heldObjectInventoryItemName = heldItem ? heldItem->ItemName() : std::string();
    } else {
        d.heldObjectInteractionString.clear();
        d.heldObjectinteractionsAllowedWhenHoldingObject = false;
        d.heldObjectInventoryItemName.clear();
    }

    const BaseInteraccion* looked = currentInteractableObject.get();
    d.lookedAtType = looked ? looked->getInteractionType() : eInteractionType::NULL_TYPE;
    // Overrides the type just copied, with the same priority as in the highlight table.
    if (currentPutbackObject) d.lookedAtType = eInteractionType::PUT_BACK;
    if (looked) {
        d.lookedAtInteractionString = looked->InteractionString();
        // Only the fields of the current kind are written. Those of the other kinds keep their
        // last value until nothing is looked at, so a reader must check lookedAtType first.
        switch (looked->getInteractionType()) {
            case eInteractionType::INVENTORY:
                if (const auto* item = dynamic_cast<const InteractableInventoryItemScript*>(looked)) {
                    d.lookedAtInventoryPickupPermitted = item->PickupPermitted();
                    d.lookedAtInventoryItemName = item->ItemName();
                }
                break;
            case eInteractionType::DOCK:
                if (const auto* lookedDock = dynamic_cast<const InteractableDockScript*>(looked)) {
                    d.lookedAtDockHint = lookedDock->DockHintText();
                    d.lookedAtDockOccupied = lookedDock->isOccupied();
                }
                break;
            case eInteractionType::PICKUP:
                d.lookedAtPickupInteractionsAllowedWhenHoldingObject = looked->interactionsAllowedWhenHoldingObject();
                break;
            case eInteractionType::ACTIVATE:
                d.lookedAtActivateAllowedWhenHoldingObject = looked->interactionsAllowedWhenHoldingObject();
                break;
            default: break;
        }
    } else {
        d.lookedAtInteractionString.clear();
        d.lookedAtInventoryPickupPermitted = false;
        d.lookedAtInventoryItemName.clear();
        d.lookedAtDockHint.clear();
        d.lookedAtDockOccupied = false;
        d.lookedAtPickupInteractionsAllowedWhenHoldingObject = false;
        d.lookedAtActivateAllowedWhenHoldingObject = false;
    }

    // An inventory item is announced by its item name, another pickup by its own put-back text; an
    // object that is neither gives an empty string.
    if (currentPutbackObject)
        d.lookedAtPickupPutbackString = heldItem ? heldItem->ItemName() : heldPickup ? heldPickup->PutBackText() : "";
    else
        d.lookedAtPickupPutbackString.clear();
}

void InteractionManagerScript::unhideAllUI() {
    // The highlights come first, as the same order is kept in each frame.
    updateObjectHighlights();
    refreshHUDData();
}

// ---- states -------------------------------------------------------------------------------------------

void InteractionManagerScript::setInteractionState(eInteractionState s) {
    // Stored before the HUD is told, so that anything the HUD asks in return already sees the new
    // state.
    currentInteractionState = s;
    interactionlinks::hudShowsState(myHUD, s);
}

void InteractionManagerScript::disableMovement() {
    interactionlinks::playerMovement(thePlayer.get(), false);
}

void InteractionManagerScript::enableMovement() {
    interactionlinks::playerMovement(thePlayer.get(), true);
}

void InteractionManagerScript::playerFrozen(bool frozen) {
    // The qualifier is needed: without it the name would find this method instead of the link
    // function.
    interactionlinks::playerFrozen(thePlayer.get(), frozen);
}

void InteractionManagerScript::resetPlayerOnReturnToMainMenu() {
    interactionlinks::playerBackToMainMenu(thePlayer.get());
}

void InteractionManagerScript::openMenu() {
    // Nothing is changed unless a menu exists; otherwise the game would stop with no menu to leave
    // it by.
    if (!interactionlinks::activateMenu()) return;
    setInteractionState(eInteractionState::IN_MENU);
    // Time stands still, but update() must keep running, since it is what reads the button that
    // closes the menu.
    world().setTimeScale(0.0f);
    disableMovement();
    setCursorVisibility(true);
}

void InteractionManagerScript::closeMenu() {
    // The state is tested first, so outside the menu state the menu is not even asked to close.
    if (currentInteractionState != eInteractionState::IN_MENU || !interactionlinks::deactivateMenu()) return;
    SalidaMenu();
}

void InteractionManagerScript::SalidaMenu() {
    // Undoes openMenu's pause without touching the menu or checking the state. closeMenu uses it
    // after closing the menu, and an event can call it when the menu has been closed by other
    // means.
    setCursorVisibility(true);
    enableMovement();
    world().setTimeScale(1.0f);
    setInteractionState(eInteractionState::FREE);
}

void InteractionManagerScript::BeginCutscene(bool /*showCursor*/) {
    // From here on update() skips targeting and buttons; movement and the player's frozen flag are
    // separate switches, and EndCutscene must release both.
    setInteractionState(eInteractionState::SUSPENDED);
    disableMovement();
    playerFrozen(true);
}

void InteractionManagerScript::EndCutscene(bool /*hideCursor*/) {
    setInteractionState(eInteractionState::FREE);
    enableMovement();
    playerFrozen(false);
    // An examination cut short by the cutscene would otherwise keep blocking the interact and menu
    // buttons.
    examiningObject = false;
}

void InteractionManagerScript::suspendPlayerAndInteraction() {
    // Time keeps running, unlike in openMenu; only the player and the interaction stop.
    disableMovement();
    playerFrozen(true);
    setInteractionState(eInteractionState::SUSPENDED);
    setCursorVisibility(true);
}

void InteractionManagerScript::resumePlayerAndInteraction(bool /*resetLook*/) {
    // Leaves examiningObject as it was, unlike EndCutscene, so an examination in progress survives
    // a suspension.
    enableMovement();
    playerFrozen(false);
    setInteractionState(eInteractionState::FREE);
}

void InteractionManagerScript::setCursorVisibility(bool visible) {
    cursorVisible = visible;
    // The two flags are kept as opposites: a visible cursor is free, a hidden one is locked.
    cursorLocked = !visible;
}

// ---- look sensitivity --------------------------------------------------------------------------------

void InteractionManagerScript::rememberStartingMouseSensitivity() {
    const float v = interactionlinks::savedLookSensitivity(world());
    // One saved number serves both axes: a saved 0.4 becomes 0.4, 0.4.
    startingMouseSensitivity = {v, v};
}

void InteractionManagerScript::restorePreviousMouseSensitivity(bool /*smooth*/) {
    // Goes back to the remembered baseline, not to the last value set, so calling it every frame
    // does no harm.
    targetMouseSensitivity = startingMouseSensitivity;
    interactionlinks::lookSensitivity(startingMouseSensitivity);
}

void InteractionManagerScript::setMouseSensitivity(float x, float y) {
    // Stops any gradual change, which could otherwise move the value away from the one set here.
    // The baseline is left alone, so restorePreviousMouseSensitivity can undo this.
    smoothMouseChange = false;
    targetMouseSensitivity = {x, y};
    interactionlinks::lookSensitivity({x, y});
}

void InteractionManagerScript::changeMouseSensitivityFromMenu(float sensitivity) {
    smoothMouseChange = false;
    targetMouseSensitivity = {sensitivity, sensitivity};
    interactionlinks::lookSensitivity({sensitivity, sensitivity});
    interactionlinks::saveLookSensitivity(world(), sensitivity);
    // Written out at once when the world has a preferences service; without one the new value
    // still applies to this session.
    if (eng::Preferences* prefs = world().services().prefs) prefs->save();
    // The new value also becomes the baseline. Without this, the next frame with nothing in view
    // would bring back the old sensitivity.
    startingMouseSensitivity = {sensitivity, sensitivity};
}

// ---- debug ------------------------------------------------------------------------------------------------

std::array<std::string, 6> InteractionManagerScript::FetchCurrentInteractionDebugData() const {
    // Three pairs of name and type: looked at in 0 and 1, put-back place in 2 and 3, held in 4 and
    // 5. A pair stays empty when there is no such object, so the positions do not shift.
    std::array<std::string, 6> out;
    if (const BaseInteraccion* looked = currentInteractableObject.get()) {
        out[0] = looked->gameObject().name();
        out[1] = eInteractionTypeName(looked->getInteractionType());
    }
    if (const eng::GameObject* back = currentPutbackObject.get()) {
        out[2] = back->name();
        out[3] = "PUT_BACK";
    }
    if (const eng::GameObject* held = currentHeldObject.get()) {
        out[4] = held->name();
        out[5] = eInteractionTypeName(getHeldObjectType());
    }
    return out;
}

}  // namespace corvalt
