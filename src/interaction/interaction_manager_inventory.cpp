// The interaction manager's side of the inventory: storing an item.
// Taking items back out (hold, drop, consume) comes with the inventory screen.

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "interaction/interaction_manager.h"
#include "interaction/inventory.h"

namespace corvalt {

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
    if (auto* body = object.getComponent<eng::Rigidbody>()) body->setKinematic(true);
    for (eng::Collider* c : object.getComponentsInChildren<eng::Collider>(true))
        if (c->kind() != eng::ColliderKind::Controller) c->setTrigger(true);
    if (eng::GameObject* point = interactionInventoryLocation.get()) {
        object.transform().setPosition(point->transform().position());
        object.setParent(point, true);
    }
    setLayerByName(object, "ExamineObject", true);
    object.setActive(false);
}

}  // namespace corvalt
