#pragma once
// InteractionManagerScript: the per-scene single instance that decides what
// the player looks at, what the interact action does with it, what he holds,
// and whether the game is in free play, in the pause menu or suspended for a
// scripted moment.
//
// Each frame in free play it casts a ray from the centre of the view (the
// ray is unlimited; each object's own interaction distance decides), keeps
// the current target (an interactable, or a put-back place while something
// is held), reacts to the virtual buttons, follows docking, and refills the
// HUD record. The on-screen buttons call its operations directly.
//
// Put-back target: it lives only while the put-back ray is what the player
// looks at. Whenever the interaction ray finds an interactable (in reach or
// not) the put-back target is dropped, so an interact never puts the held
// object on a place the player no longer looks at.
//
// The on-screen interact (GetHeldObject) obeys the same guards as the
// button: free play only, not while examining or docking.
//
// Operations of holding, inventory transfers and docking live in
// interaction_manager_holding.cpp, _inventory.cpp and _docking.cpp.

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"
#include "interaction/base_interaccion.h"
#include "interaction/interaction_types.h"
#include "interaction/layer_mask_field.h"
#include "player/control_player.h"
#include "ui/kel_hud_data.h"

namespace eng {
class AudioSource;
class Camera;
class GameObject;
}  // namespace eng

namespace corvalt {

enum class eInput : int;
class HypnoLatch;
class InteractableDockScript;
class InteractableInventoryItemScript;
class InteractablePickupScript;
class InventoryManagerScript;
class KelHud;

class InteractionManagerScript : public eng::Component, public eng::SingleInstance<InteractionManagerScript> {
public:
    static constexpr const char* kDuplicateLine =
        "VekInteractionManagerScript:: Duplicate instance of VekInteractionManager, deleting second one.";
    static constexpr const char* kDockActionLine =
        "VekInteractionManagerScript:: Dock action finished, but was not dock or undock, which makes no sense. "
        "Did you start a dock using alternate functions?";

    static void describe(eng::TypeBuilder<InteractionManagerScript>& t);

    void awake() override;
    void start() override;
    void update() override;

    // ---- set-up ----
    // Links the inventory, HUD, player, camera and menu; safe to call twice.
    void initialize();

    // ---- states ----
    void openMenu();
    void closeMenu();
    // What the menu calls when it closes itself: closeMenu without its tests.
    void SalidaMenu();
    void BeginCutscene(bool showCursor);
    void EndCutscene(bool hideCursor);
    void suspendPlayerAndInteraction();
    void resumePlayerAndInteraction(bool resetLook);
    void setInteractionState(eInteractionState state);
    void disableMovement();
    void enableMovement();
    void resetPlayerOnReturnToMainMenu();
    eInteractionState state() const { return currentInteractionState; }

    // ---- interaction ----
    void DoInteractAction();
    // The on-screen action button: the interact action, under the button's guards.
    void GetHeldObject();
    void attemptActivation(eng::GameObject* target);
    void updateObjectHighlights();
    void refreshHUDData();
    void unhideAllUI();
    const KelHUDData& GetHUDData() const { return myHUDData; }
    eng::GameObject* getHeldObject() const { return currentHeldObject.get(); }
    eInteractionType getHeldObjectType() const;
    // What is targeted now (none when nothing is).
    BaseInteraccion* currentInteractable() const { return currentInteractableObject.get(); }
    eng::GameObject* currentPutback() const { return currentPutbackObject.get(); }

    // ---- holding ----
    void moveObjectToPlayersHand(eng::GameObject* object);
    void tossObject(InteractablePickupScript* pickup);
    // Puts the held object back on the targeted place, or throws it.
    void Depositar();
    bool SePuedeTirar();
    void MostrarNoPuedes();
    void TossAndUnable(InteractablePickupScript* pickup);
    void DropSecure();
    void DropHeldObject();
    void holdObjectFromGameLoad(eng::GameObject* object);

    // ---- inventory ----
    void putObjectIntoInventory(InteractableInventoryItemScript* item, bool playSound);
    // An item just taken out of the inventory: held, thrown or consumed. An
    // item that cannot go where it was asked to goes back into the inventory.
    void holdObjectFromInventory(InteractableInventoryItemScript* item);
    void dropObjectFromInventory(InteractableInventoryItemScript* item);
    void consumeObjectFromInventory(InteractableInventoryItemScript* item);

    // ---- docking ----
    void DockPlayer(InteractableDockScript* dock);
    void UnDockPlayer(bool smoothDock);
    // The on-screen get-up button.
    void Levantate() { UnDockPlayer(true); }
    bool dockingCompleted() const;
    InteractableDockScript* getCurrentDockForSaveGame() const;
    void restoreCurrentDockFromSavedGame(InteractableDockScript* dock);

    // ---- look sensitivity ----
    void rememberStartingMouseSensitivity();
    void restorePreviousMouseSensitivity(bool smooth);
    void setMouseSensitivity(float x, float y);
    void changeMouseSensitivityFromMenu(float sensitivity);

    // ---- debug and cursor ----
    // Looked-at name and type, put-back name and "PUT_BACK", held name and type.
    std::array<std::string, 6> FetchCurrentInteractionDebugData() const;
    void setCursorVisibility(bool visible);
    void setCursorTexture() {}
    void RestrictPlayerLookFromCurrentView() {}
    void FreePlayerLookFromCurrentViewRestrictions() {}

    // ---- state ----
    eInteractionState currentInteractionState = eInteractionState::FREE;
    bool initialized = false;

    // ---- targeting ----
    float interactionRange = eng::kInfinity;
    LayerMaskField interactionLayerMask;
    LayerMaskField putbackLayerMask;
    eng::Ref<BaseInteraccion> currentInteractableObject;
    eng::Ref<eng::GameObject> currentHeldObject;
    eng::Ref<eng::GameObject> currentPutbackObject;
    eng::Ref<InteractableDockScript> currentDock;

    // ---- player links ----
    eng::Ref<eng::GameObject> thePlayer;
    eng::Ref<eng::GameObject> miCamera;
    eng::Ref<HypnoLatch> CamHypno;
    eng::Ref<eng::AudioSource> genericSFXPlayer;
    eng::Ref<eng::GameObject> interactionObjectPickupLocation;
    eng::Ref<eng::GameObject> interactionObjectExamineLocation;
    eng::Ref<eng::GameObject> interactionObjectTossLocation;
    eng::Ref<eng::GameObject> interactionInventoryLocation;
    std::string inventoryPickup;
    eng::Ref<eng::GameObject> lureDoll;
    eng::Ref<eng::GameObject> MaskHunter;
    eng::Ref<eng::GameObject> PistolDardo;

    // ---- look sensitivity ----
    eng::Vec2 startingMouseSensitivity{0, 0};
    eng::Vec2 targetMouseSensitivity{0, 0};
    eng::Vec2 highlightedMouseSensitivity{1, 1};
    bool slowMouseOnInteractableObjectHighlight = true;
    bool smoothMouseChange = false;
    float smoothMouseChangeRate = 2.0f;

    // ---- examination and zoom (nothing in this game starts either) ----
    bool examiningObject = false;
    bool cameraZoomedIn = false;
    float zoomedFOV = 24.0f;
    float unZoomedFOV = 60.0f;

    eng::Vec3 lastObjectHeldRotation{0, 0, 0};  // Euler degrees
    float tossImpulseFactor = 2.5f;

    // ---- docking ----
    bool dockingInProgress = false;
    ePlayerDockingState currentDockActionType = ePlayerDockingState::IDLE;

    // ---- links ----
    eng::Ref<InventoryManagerScript> inventoryManager;
    eng::Ref<KelHud> myHUD;
    KelHUDData myHUDData;

    // The cursor as the manager last set it (the front end reads it).
    bool cursorVisible = true;
    bool cursorLocked = false;

private:
    eng::Camera* camera() const;
    bool buttonDown(eInput id) const;
    void clearInteractable(bool updateHighlights);
    void setLatch(bool on);
    void followHand();
    void putInInventoryButton();
    void finishDockingIfDone();
    void dockingRule(InteractableDockScript* dock);
    void playerFrozen(bool frozen);
    void setLayerByName(eng::GameObject& object, const char* layerName, bool recursive);
    // The frame in which the current dock move began: it completes at the
    // earliest in the next frame, even when the move itself was instant.
    std::uint32_t dockStartFrame_ = 0;
    std::set<std::string> warnedLayers_;
};

}  // namespace corvalt
