// The interaction manager's side of the inventory: storing an item.
// Taking items back out (hold, drop, consume) comes with the inventory screen.

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "interaction/interaction_manager.h"
#include "interaction/inventory.h"

namespace corvalt {

// Moves items between the world, the player's hand and the inventory manager's list and counts.
// Storing asks addInventoryItem whether the object itself was listed: a listed object is parked
// inactive, any other is destroyed and lives on only in the count. Drop, hold and consume work on
// an item that removeInventoryItem has already uncounted, so their paths throw it, hand it over,
// consume it, destroy it or store it again. Storing ignores a null item silently, while the other
// three log it.
void InteractionManagerScript::putObjectIntoInventory(InteractableInventoryItemScript* item, bool playSound) {
    if (!item) return;
    InventoryManagerScript* inv = inventoryManager.get();
    if (!inv) {
        log().error("VekInteractionManagerScript.putObjectIntoInventory():: there is no inventory; '" +
                    item->gameObject().name() + "' stays where it is.");
        return;
    }
    const bool added = inv->addInventoryItem(*item);
    if (playSound && !inventoryPickup.empty())
        if (eng::AudioSource* sfx = genericSFXPlayer.get()) sfx->PlayOneShot(inventoryPickup);

    eng::GameObject& object = item->gameObject();
    if (!added) {
        // A further one of a stack already held: only the count remembers it.
        world().destroy(object);
        return;
    }
    // A listed object stays alive while it is stored, so its body is made kinematic and its
    // colliders become triggers: forces no longer move it and it blocks nothing.
    if (auto* body = object.getComponent<eng::Rigidbody>()) body->setKinematic(true);
    for (eng::Collider* c : object.getComponentsInChildren<eng::Collider>(true))
        if (c->kind() != eng::ColliderKind::Controller) c->setTrigger(true);
    // With no location set, the item keeps its place and parent but is still relayered and hidden
    // below.
    if (eng::GameObject* point = interactionInventoryLocation.get()) {
        object.transform().setPosition(point->transform().position());
        object.setParent(point, true);
    }
    setLayerByName(object, "ExamineObject", true);
    object.setActive(false);
}

}  // namespace corvalt

namespace corvalt {

// The item is already out of the inventory when these run: whatever does
// not leave for the hand or the world goes back in, so nothing is lost (the
// literal steps left it parked and uncounted).

void InteractionManagerScript::dropObjectFromInventory(InteractableInventoryItemScript* item) {
    if (!item) {
        log().error("VekInteractionManagerScript.dropObjectFromInventory():: given no item.");
        return;
    }
    // A refused throw restores the count as well. From a stack of 3 the take-out left 2 and handed
    // over a copy; storing that copy brings the count back to 3 and destroys it.
    if (!SePuedeTirar()) {
        putObjectIntoInventory(item, false);
        return;
    }
    // Stored objects and stack copies both arrive inactive, so the item is woken before it is
    // thrown.
    item->gameObject().setActive(true);
    tossObject(item);
}

void InteractionManagerScript::holdObjectFromInventory(InteractableInventoryItemScript* item) {
    if (!item) {
        log().error("VekInteractionManagerScript.holdObjectFromInventory():: given no item.");
        return;
    }
    if (eng::GameObject* held = currentHeldObject.get()) {
        const eInteractionType type = getHeldObjectType();
        if (type == eInteractionType::INVENTORY) {
            putObjectIntoInventory(held->getComponent<InteractableInventoryItemScript>(), true);
            currentHeldObject.reset();
        } else if (type == eInteractionType::PICKUP) {
            // Asked before the held pickup is touched, so a refusal leaves the hand as it was and
            // only the new item goes back.
            if (!SePuedeTirar()) {
                putObjectIntoInventory(item, false);
                return;
            }
            auto* pickup = held->getComponent<InteractablePickupScript>();
            pickup->doPickupPutdown(false);
            tossObject(pickup);
            currentHeldObject.reset();
        } else {
            log().warning("VekInteractionManagerScript.holdObjectFromInventory():: Asked to hold unsupported type '" +
                          eInteractionTypeName(type) + "' object. Nothing will be held.");
            putObjectIntoInventory(item, false);
            return;
        }
    }
    item->gameObject().setActive(true);
    moveObjectToPlayersHand(&item->gameObject());
}

void InteractionManagerScript::consumeObjectFromInventory(InteractableInventoryItemScript* item) {
    if (!item) {
        log().error("VekInteractionManagerScript.consumeObjectFromInventory():: given no item.");
        return;
    }
    eng::GameObject& object = item->gameObject();
    if (auto* consumer = object.getComponent<InventoryConsumer>()) {
        // The consumer destroys its object from update() once consumption is finished, so the
        // object is made active first.
        object.setActive(true);
        consumer->consumeItem();
        return;
    }
    log().error("VekInteractionManagerScript.consumeObjectFromInventory() asked to consume item '" + object.name() +
                "' but this item has no VekInventoryConsumer attached. Destroying item instead!");
    world().destroy(object);
}

}  // namespace corvalt
