#pragma once
// A small first-person room built in code for the interaction tests: a
// floor, the player (capsule, ControlPlayer, hand, toss and inventory
// points, the interface sound source), the main camera at eye height looking
// along +z with its hypnosis latch, the input manager, a HUD and a pause
// menu, and the interaction manager with its inventory. Objects to aim at are
// added in front of the camera with one call each, inside the same build
// batch; finish() lets everything go live and runs one frame.

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "engine/scene/world.h"
#include "input/input_manager.h"
#include "interaction/activation.h"
#include "interaction/base_interaccion.h"
#include "interaction/dock.h"
#include "interaction/hiding_gate.h"
#include "interaction/interaction_manager.h"
#include "interaction/inventory.h"
#include "interaction/pickup.h"
#include "player/control_player.h"
#include "player/hypno_latch.h"
#include "test_world.h"
#include "ui/kel_hud.h"
#include "ui/kel_menu.h"

namespace corvalt::test {

inline constexpr int kInteractableLayer = 8;
inline constexpr int kPickupLayer = 9;
inline constexpr int kPlayerLayerNo = 10;
inline constexpr int kExamineLayer = 11;
inline constexpr int kPutBackLayer = 12;
inline constexpr float kEyeHeight = 1.6f;

// A HUD that remembers every state change it was told of.
class RecordingHud : public DefaultHUD {
public:
    void InteractionStateChangeTo(eInteractionState s) override {
        DefaultHUD::InteractionStateChangeTo(s);
        states.push_back(s);
    }
    std::vector<eInteractionState> states;
};

// A static object that counts its interactions.
class CountingStatic : public InteractableStaticScript {
public:
    void interact() override { ++interactions; }
    int interactions = 0;
};

// An interactable of any type, for the cases no component of the game has.
class AnyTypeInteractable : public BaseInteraccion {
public:
    void awake() override {}
    bool interactionsAllowedWhenHoldingObject() const override { return allowed; }
    bool allowed = false;
};

class InteractionScene {
public:
    explicit InteractionScene(bool withMenu = true, bool withHud = true) {
        w->layers().set(kInteractableLayer, "Interactable");
        w->layers().set(kPickupLayer, "PickupObject");
        w->layers().set(kPlayerLayerNo, "Player");
        w->layers().set(kExamineLayer, "ExamineObject");
        w->layers().set(kPutBackLayer, "PutBackObject");
        w->beginBatch();
        floor = &w.make("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<eng::BoxCollider>().size = {40, 1, 40};
        buildPlayer();
        buildCamera();
        w.make("Input").addComponent<InputManager>();
        if (withHud) hud = &w.make("HUD").addComponent<RecordingHud>();
        if (withMenu) {
            eng::GameObject& m = w.make("Menu");
            w.make("MenuCanvas", &m);
            menu = &m.addComponent<KeliGameMenu>();
        }
        eng::GameObject& mgr = w.make("InteractionManager");
        manager = &mgr.addComponent<InteractionManagerScript>();
        inventory = &mgr.addComponent<InventoryManagerScript>();
        manager->interactionLayerMask.bits = eng::layerBit(kInteractableLayer) | eng::layerBit(kPickupLayer);
        manager->putbackLayerMask.bits = eng::layerBit(kPutBackLayer);
        manager->interactionObjectPickupLocation = hand;
        manager->interactionObjectExamineLocation = hand;
        manager->interactionObjectTossLocation = tossPoint;
        manager->interactionInventoryLocation = stash;
        manager->inventoryPickup = "inventoryClip";
    }

    void finish() {
        w->endBatch();
        w.step();
    }

    // ---- things to aim at (inside the batch, before finish) ----
    // A box at `z` metres straight ahead of the eyes, on `layer`.
    eng::GameObject& box(const std::string& name, float z, int layer = kInteractableLayer, float x = 0) {
        eng::GameObject& o = w.make(name);
        o.setLayer(layer);
        o.transform().setPosition({x, kEyeHeight, z});
        o.addComponent<eng::BoxCollider>().size = {0.4f, 0.4f, 0.4f};
        return o;
    }
    template <class T>
    T& add(const std::string& name, float z, int layer = kInteractableLayer, float x = 0) {
        return box(name, z, layer, x).addComponent<T>();
    }
    InteractablePickupScript& pickup(const std::string& name, float z, float x = 0) {
        eng::GameObject& o = box(name, z, kPickupLayer, x);
        o.addComponent<eng::Rigidbody>().isKinematic = true;
        auto& p = o.addComponent<InteractablePickupScript>();
        p.esKinematic = true;
        return p;
    }
    InteractableInventoryItemScript& item(const std::string& name, float z, eInventoryItems type, float x = 0) {
        eng::GameObject& o = box(name, z, kPickupLayer, x);
        o.addComponent<eng::Rigidbody>().isKinematic = true;
        auto& it = o.addComponent<InteractableInventoryItemScript>();
        it.inventoryItemType = type;
        it.esKinematic = true;
        return it;
    }
    // A put-back place matching `match`, a trigger on the put-back layer.
    DejarObjeto& place(const std::string& name, float z, const std::string& match, float x = 0) {
        eng::GameObject& o = box(name, z, kPutBackLayer, x);
        auto& d = o.addComponent<DejarObjeto>();
        d.objectNameToMatch = match;
        return d;
    }
    InteractableDockScript& dock(const std::string& name, float z, eng::Vec3 spot) {
        eng::GameObject& o = box(name, z);
        eng::GameObject& inside = w.make(name + "Spot");
        inside.transform().setPosition(spot);
        eng::GameObject& focus = w.make(name + "Focus");
        focus.transform().setPosition(spot + eng::Vec3(0, 0, 2));
        auto& d = o.addComponent<InteractableDockScript>();
        d.myDockTransform = &inside;
        d.myFocusTransform = &focus;
        return d;
    }

    // ---- looking and pressing ----
    // Turns the camera to look at a world point.
    void lookAt(const eng::Vec3& point) {
        const eng::Vec3 eye = camera->transform().position();
        camera->transform().setRotation(eng::lookRotation(point - eye));
    }
    void lookAt(const eng::GameObject& o) { lookAt(o.transform().position()); }
    void lookAway() { camera->transform().setRotation(eng::fromEuler({-80, 0, 0})); }
    // A press seen by the input manager in one frame reads as went-down
    // during the next, which is when the manager acts on it.
    void tap(const std::string& button) {
        w.press(button);
        w.step();
        w.release(button);
        w.step();
    }

    eng::Vec3 playerPosition() const { return player->transform().position(); }

    TestWorld w;
    eng::GameObject* floor = nullptr;
    eng::GameObject* player = nullptr;
    ControlPlayer* control = nullptr;
    eng::GameObject* camera = nullptr;
    eng::Camera* cam = nullptr;
    HypnoLatch* latch = nullptr;
    eng::GameObject* hand = nullptr;
    eng::GameObject* tossPoint = nullptr;
    eng::GameObject* stash = nullptr;
    eng::AudioSource* sfx = nullptr;
    RecordingHud* hud = nullptr;
    KeliGameMenu* menu = nullptr;
    InteractionManagerScript* manager = nullptr;
    InventoryManagerScript* inventory = nullptr;

private:
    void buildPlayer() {
        player = &w.make("ControlPlayer");
        player->setTag("Player");
        player->setLayer(kPlayerLayerNo);
        player->transform().setPosition({0, 1, 0});
        player->addComponent<eng::CharacterController>();
        control = &player->addComponent<ControlPlayer>();
        stash = &w.make("InventoryPoint", player);
        sfx = &w.make("GenericSFX", player).addComponent<eng::AudioSource>();
    }
    void buildCamera() {
        camera = &w.make("MainCamera");
        camera->setTag("MainCamera");
        camera->transform().setPosition({0, kEyeHeight, 0});
        cam = &camera->addComponent<eng::Camera>();
        latch = &camera->addComponent<HypnoLatch>();
        latch->player = control;
        hand = &w.make("Hand", camera);
        hand->transform().setLocalPosition({0.2f, -0.2f, 0.6f});
        tossPoint = &w.make("TossPoint", camera);
        tossPoint->transform().setLocalPosition({0, 0, 0.8f});
    }
};

}  // namespace corvalt::test
