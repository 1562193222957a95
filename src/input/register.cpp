/*
 * Makes the input code known to the engine's type registry, first the eInput values by name and
 * then the component classes. The component calls pair a class with a text name, and here the two
 * are spelled alike.
 */
#include "input/register.h"

#include "engine/level/registry.h"
#include "input/input_manager.h"
#include "input/input_tester.h"
#include "input/touch_actions.h"

namespace corvalt {

void registerInputTypes(eng::TypeRegistry& registry) {
    // This list is separate from the name table in input_manager.cpp, so a new id has to be added
    // to both. Pairs are matched by name, not by position, so their order here does not have to
    // follow the numeric values.
    registry.addEnum<eInput>({
        {"INPUT_INTERACT", eInput::INPUT_INTERACT},
        {"INPUT_EXAMINE", eInput::INPUT_EXAMINE},
        {"INPUT_ZOOM", eInput::INPUT_ZOOM},
        {"INPUT_CLOSE", eInput::INPUT_CLOSE},
        {"INPUT_PUT_IN_INVENTORY", eInput::INPUT_PUT_IN_INVENTORY},
        {"INPUT_MENU", eInput::INPUT_MENU},
        {"INPUT_MENU_PREVIOUS_TAB", eInput::INPUT_MENU_PREVIOUS_TAB},
        {"INPUT_MENU_NEXT_TAB", eInput::INPUT_MENU_NEXT_TAB},
        {"INPUT_MENU_PREVIOUS_PAGE", eInput::INPUT_MENU_PREVIOUS_PAGE},
        {"INPUT_MENU_NEXT_PAGE", eInput::INPUT_MENU_NEXT_PAGE},
        {"INPUT_MOUSELOOKX", eInput::INPUT_MOUSELOOKX},
        {"INPUT_MOUSELOOKY", eInput::INPUT_MOUSELOOKY},
        {"INPUT_LOOKX", eInput::INPUT_LOOKX},
        {"INPUT_LOOKY", eInput::INPUT_LOOKY},
        {"INPUT_HORIZONTAL", eInput::INPUT_HORIZONTAL},
        {"INPUT_VERTICAL", eInput::INPUT_VERTICAL},
        {"INPUT_JUMP", eInput::INPUT_JUMP},
        {"INPUT_CROUCH", eInput::INPUT_CROUCH},
        {"INPUT_RUN", eInput::INPUT_RUN},
    });
    // The template argument picks the class and the string is the name it is registered under;
    // renaming the class alone leaves the registered name as it was.
    registry.add<InputManager>("InputManager");
    registry.add<InputTester>("InputTester");
    registry.add<TouchActions>("TouchActions");
    registry.add<DraggingZone>("DraggingZone");
    registry.add<MyVirtualButton>("MyVirtualButton");
    registry.add<MyTouchControls>("MyTouchControls");
    registry.add<UICompatibility>("UICompatibility");
}

}  // namespace corvalt
