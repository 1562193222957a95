#pragma once
// KelHUDData: what the player holds and looks at, as the HUD draws it. The
// interaction manager owns the one record that matters and refills it at the
// end of each of its frames; the HUD only reads it.

#include <string>

#include "interaction/interaction_types.h"

namespace corvalt {

struct KelHUDData {
    bool examiningObject = false;
    bool zoomedIn = false;
    bool dockedRightNow = false;
    bool dockTransitionHappeningRightNow = false;
    std::string currentDockHint;
    std::string currentUndockHint;
    eInteractionType heldType = eInteractionType::NULL_TYPE;
    std::string heldObjectInteractionString;
    bool heldObjectinteractionsAllowedWhenHoldingObject = false;
    std::string heldObjectInventoryItemName;
    eInteractionType lookedAtType = eInteractionType::NULL_TYPE;
    std::string lookedAtInteractionString;
    bool lookedAtInventoryPickupPermitted = false;
    std::string lookedAtInventoryItemName;
    std::string lookedAtDockHint;
    bool lookedAtDockOccupied = false;
    bool lookedAtPickupInteractionsAllowedWhenHoldingObject = false;
    std::string lookedAtPickupPutbackString;
    bool lookedAtActivateAllowedWhenHoldingObject = false;
};

}  // namespace corvalt
