// The interaction manager's holding operations: taking an object in hand,
// throwing it, putting it back, and the forced drops other systems ask for.

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "engine/scene/world.h"
#include "interaction/interaction_links.h"
#include "interaction/interaction_manager.h"
#include "interaction/inventory.h"
#include "interaction/pickup.h"

namespace corvalt {

namespace {

constexpr int kEnemyLayer = 20;
constexpr float kThrowClearance = 0.6f;

// Every collider of the object and its children, stored ones included.
std::vector<eng::Collider*> collidersOf(eng::GameObject& object) {
    return object.getComponentsInChildren<eng::Collider>(true);
}

// Back out of the hand: every collider solid again, except a child patch
// named "ResbalaEsto", which stays a trigger (a peel's slippery spot).
void makeSolid(eng::GameObject& object) {
    for (eng::Collider* c : collidersOf(object)) {
        if (c->kind() == eng::ColliderKind::Controller) continue;
        const bool slipPatch = &c->gameObject() != &object && c->gameObject().name() == "ResbalaEsto";
        c->setTrigger(slipPatch);
    }
}

// A throwable tool may ask that the hand layers go on the object alone (its
// children keep theirs).
bool onParentOnly(const eng::GameObject& object) {
    const ThrowableTool* tool = findHook<ThrowableTool>(object);
    return tool && tool->chgSoloPadre();
}

}  // namespace

void InteractionManagerScript::setLayerByName(eng::GameObject& object, const char* layerName, bool recursive) {
    const int layer = world().layers().layer(layerName);
    if (layer < 0) {
        // Once per name: a level without the layer would otherwise say so at every pick-up.
        if (warnedLayers_.insert(layerName).second)
            log().warning(std::string("VekInteractionManagerScript:: the level names no layer \"") + layerName +
                          "\"; objects keep their layers.");
        return;
    }
    if (recursive)
        object.setLayerRecursively(layer);
    else
        object.setLayer(layer);
}

void InteractionManagerScript::moveObjectToPlayersHand(eng::GameObject* object) {
    if (!object) {
        log().error("VekInteractionManagerScript.moveObjectToPlayersHand():: given no object.");
        return;
    }
    if (auto* body = object->getComponent<eng::Rigidbody>()) body->setKinematic(true);
    for (eng::Collider* c : collidersOf(*object))
        if (c->kind() != eng::ColliderKind::Controller) c->setTrigger(true);
    if (eng::GameObject* point = interactionObjectPickupLocation.get()) {
        object->transform().setPosition(point->transform().position());
        object->setParent(point, true);
    } else {
        log().error("VekInteractionManagerScript:: no pickup point on the player; '" + object->name() +
                    "' stays where it is.");
    }
    currentHeldObject = object;
    setLayerByName(*object, "ExamineObject", !onParentOnly(*object));

    auto* item = object->getComponent<InteractableInventoryItemScript>();
    if (item && item->directoInventario) {
        putObjectIntoInventory(item, true);
        currentHeldObject.reset();
    }
}

void InteractionManagerScript::tossObject(InteractablePickupScript* pickup) {
    if (!pickup) return;
    eng::GameObject& object = pickup->gameObject();
    object.setParent(nullptr, true);
    interactionlinks::allowInvestigating();

    makeSolid(object);
    auto* body = object.getComponent<eng::Rigidbody>();
    if (body) body->setKinematic(false);

    const eng::Camera* cam = camera();
    const eng::Vec3 forward = cam ? cam->transform().forward() : object.transform().forward();
    eng::GameObject* from = interactionObjectTossLocation ? interactionObjectTossLocation.get()
                                                          : interactionObjectPickupLocation.get();
    const eng::Vec3 start = from ? from->transform().position() : object.transform().position();
    object.transform().setPosition(start + pickup->tossOffsetUp * eng::axis::up +
                                   pickup->tossOffsetForward * forward);
    if (body) body->addForce(forward * tossImpulseFactor * pickup->tossStrength, eng::ForceMode::Impulse);

    setLayerByName(object, "PickupObject", !onParentOnly(object));
    if (object.compareTag("Doll"))
        object.setTag("Balistica");
    else if (object.compareTag("DollPlatano"))
        object.setTag("PielPlatano");
    pickup->drop();
}

void InteractionManagerScript::Depositar() {
    eng::GameObject* held = currentHeldObject.get();
    if (!held) return;
    auto* pickup = held->getComponent<InteractablePickupScript>();
    if (eng::GameObject* place = currentPutbackObject.get()) {
        if (pickup) pickup->doPickupPutdown(true);
        held->transform().setPositionAndRotation(place->transform().position(), place->transform().rotation());
        held->setParent(nullptr, true);
        if (auto* body = held->getComponent<eng::Rigidbody>()) {
            body->setKinematic(pickup ? pickup->esKinematic : false);
            body->setVelocity({0, 0, 0});
            body->setAngularVelocity({0, 0, 0});
        }
        // At rest again: solid, as after a throw, so a place that lets it
        // be dynamic does not let it fall through the shelf.
        makeSolid(*held);
        setLayerByName(*held, "PickupObject", true);
        currentHeldObject.reset();
        currentPutbackObject.reset();
        updateObjectHighlights();
        return;
    }
    if (!SePuedeTirar()) return;
    if (pickup) {
        pickup->doPickupPutdown(false);
        tossObject(pickup);
    }
    currentHeldObject.reset();
}

bool InteractionManagerScript::SePuedeTirar() {
    eng::Camera* cam = camera();
    eng::PhysicsWorld* physics = world().system<eng::PhysicsWorld>();
    if (!cam || !physics) return true;
    const eng::Camera::Ray r = cam->viewportPointToRay({0.5f, 0.5f});
    // The first thing in front of the camera that is not the held object
    // itself (its trigger colliders sit right there).
    eng::GameObject* held = currentHeldObject.get();
    for (const eng::RaycastHit& hit : physics->raycastAll({r.origin, r.direction}, kThrowClearance, eng::kAllLayers)) {
        eng::GameObject& o = hit.gameObject();
        if (held && (&o == held || o.transform().isChildOf(held->transform()))) continue;
        if (o.layer() != kEnemyLayer) return true;
        MostrarNoPuedes();
        return false;
    }
    return true;
}

void InteractionManagerScript::MostrarNoPuedes() {
    interactionlinks::message(*this, "nolaunch");
}

void InteractionManagerScript::TossAndUnable(InteractablePickupScript* pickup) {
    if (!pickup) return;
    eng::GameObject& object = pickup->gameObject();
    object.setParent(nullptr, true);
    pickup->drop();
    if (currentHeldObject.get() == &object) currentHeldObject.reset();
    object.setActive(false);
}

void InteractionManagerScript::DropSecure() {
    eng::GameObject* held = currentHeldObject.get();
    if (!held) return;
    TossAndUnable(held->getComponent<InteractablePickupScript>());
    currentHeldObject.reset();
}

void InteractionManagerScript::DropHeldObject() {
    eng::GameObject* held = currentHeldObject.get();
    if (!held || !SePuedeTirar()) return;
    // A forced drop throws, whatever place is targeted.
    if (auto* pickup = held->getComponent<InteractablePickupScript>()) {
        pickup->doPickupPutdown(false);
        tossObject(pickup);
    }
    currentHeldObject.reset();
    currentPutbackObject.reset();
}

void InteractionManagerScript::holdObjectFromGameLoad(eng::GameObject* object) { moveObjectToPlayersHand(object); }

}  // namespace corvalt
