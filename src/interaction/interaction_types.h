#pragma once
// The two enumerations the whole interaction subsystem and the HUD share:
// what kind of thing is held or looked at, and whether the player is in free
// play, in the pause menu or held still by a scripted moment.

#include <string>

namespace corvalt {

enum class eInteractionType : int {
    NULL_TYPE = 0,   // nothing held / nothing looked at
    PUT_BACK = 1,    // a put-back place is targeted (only the HUD sees this)
    STATIC = 2,      // hint-only object
    PICKUP = 3,      // taken in hand, thrown, put back
    ACTIVATE = 4,    // switch, handle, lock
    JOURNAL = 5,     // readable object
    AUDIODIARY = 6,  // no object of this game
    INVENTORY = 7,   // taken in hand and stored
    DOCK = 8,        // hiding place or seat
    DROP = 9,        // no object of this game
    SPIRAL = 10,     // hypnotic spiral
};

enum class eInteractionState : int {
    FREE = 0,
    IN_MENU = 1,
    SUSPENDED = 2,
};

// "PICKUP", ...; the number itself for a value outside the enumeration.
std::string eInteractionTypeName(eInteractionType type);
std::string eInteractionStateName(eInteractionState state);

}  // namespace corvalt
