/*
 * Tells the level registry which enumerations and component types the interaction subsystem
 * offers, and under which names. One function does it all: first the enumerations, each as pairs
 * of name and value, then the components, each under a string given next to its type. The
 * inventory items are the exception, since their pairs are built in a loop. Nothing is created in
 * a scene here.
 */
#include "interaction/register.h"

#include "engine/level/registry.h"
#include "interaction/activation.h"
#include "interaction/base_interaccion.h"
#include "interaction/dock.h"
#include "interaction/interaction_manager.h"
#include "interaction/inventory.h"
#include "interaction/kel_core.h"
#include "interaction/pickup.h"

namespace corvalt {

// The strings are separate from the C++ names: renaming a class or an enumerator in code does not
// change its string, and changing a string breaks the data that uses the old one.
void registerInteractionTypes(eng::TypeRegistry& registry) {
    // Each name is paired with its enumerator explicitly, so a pair keeps its meaning wherever it
    // stands in the list. A new enumerator needs its own pair here to get a name.
    registry.addEnum<eInteractionType>({{"NULL_TYPE", eInteractionType::NULL_TYPE},
                                        {"PUT_BACK", eInteractionType::PUT_BACK},
                                        {"STATIC", eInteractionType::STATIC},
                                        {"PICKUP", eInteractionType::PICKUP},
                                        {"ACTIVATE", eInteractionType::ACTIVATE},
                                        {"JOURNAL", eInteractionType::JOURNAL},
                                        {"AUDIODIARY", eInteractionType::AUDIODIARY},
                                        {"INVENTORY", eInteractionType::INVENTORY},
                                        {"DOCK", eInteractionType::DOCK},
                                        {"DROP", eInteractionType::DROP},
                                        {"SPIRAL", eInteractionType::SPIRAL}});
    registry.addEnum<eInteractionState>({{"FREE", eInteractionState::FREE},
                                         {"IN_MENU", eInteractionState::IN_MENU},
                                         {"SUSPENDED", eInteractionState::SUSPENDED}});
    registry.addEnum<eEventFireType>(
        {{"ONCE", eEventFireType::ONCE}, {"EVERYTIME", eEventFireType::EVERYTIME}, {"TOGGLE", eEventFireType::TOGGLE}});
    // The pickup's pickupRepeatMode, putbackRepeatMode and dropRepeatMode fields are of this type.
    registry.addEnum<eRepeatMode>({{"ONETIME", eRepeatMode::ONETIME}, {"REPEAT", eRepeatMode::REPEAT}});
    // FREE is also a name in eInteractionState. The enumeration type given to addEnum keeps the
    // two apart.
    registry.addEnum<InteractablePickupScript::eRotationType>(
        {{"FREE", InteractablePickupScript::eRotationType::FREE},
         {"HORIZONTAL", InteractablePickupScript::eRotationType::HORIZONTAL},
         {"VERTICAL", InteractablePickupScript::eRotationType::VERTICAL},
         {"NONE", InteractablePickupScript::eRotationType::NONE}});
    registry.addEnum<eInventoryRequirementMode>({{"IN_HAND", eInventoryRequirementMode::IN_HAND},
                                                 {"IN_INVENTORY", eInventoryRequirementMode::IN_INVENTORY},
                                                 {"IN_HAND_OR_INVENTORY",
                                                  eInventoryRequirementMode::IN_HAND_OR_INVENTORY}});
    // The item pairs come from eInventoryItemsName, so the names have one source. This needs the
    // item values to run without gaps from 0 to kItemTypes - 1: with a count of 3, items 0, 1 and
    // 2 are registered and a value of 3 is not.
    std::vector<std::pair<std::string, eInventoryItems>> items;
    for (int i = 0; i < InventoryManagerScript::kItemTypes; ++i) {
        const auto item = static_cast<eInventoryItems>(i);
        items.emplace_back(eInventoryItemsName(item), item);
    }
    // The list is moved into the call, so items must not be read after this line.
    registry.addEnum<eInventoryItems>(std::move(items));

    // A component class of this subsystem that is missing from this list has no name in the
    // registry. Those in pickup.h and kel_core.h each bring a static describe that lists their
    // fields and operations.
    registry.add<InteractableStaticScript>("InteractableStaticScript");
    registry.add<InteractableSpiralScript>("InteractableSpiralScript");
    registry.add<KelteractableJournalScript>("KelteractableJournalScript");
    registry.add<TimedDestroy>("TimedDestroy");
    registry.add<CogeItems>("CogeItems");
    registry.add<InteractablePickupScript>("InteractablePickupScript");
    registry.add<DejarObjeto>("DejarObjeto");
    registry.add<InventoryManagerScript>("InventoryManagerScript");
    registry.add<InteractableInventoryItemScript>("InteractableInventoryItemScript");
    registry.add<KelInteraccionActivar>("KelInteraccionActivar");
    registry.add<InteraccionLlaveSalida>("InteraccionLlaveSalida");
    registry.add<InteractSymbol>("InteractSymbol");
    registry.add<KelEventTrigger>("KelEventTrigger");
    registry.add<InventoryConsumer>("InventoryConsumer");
    registry.add<InteractableDockScript>("InteractableDockScript");
    registry.add<InteractionManagerScript>("InteractionManagerScript");
    registry.add<KelCore>("KelCore");
    registry.add<KelEventSystem>("KelEventSystem");
    registry.add<BuildIndexTester>("BuildIndexTester");
}

}  // namespace corvalt
