#pragma once
// ChoiceKeys: the keyboard and gamepad side of a window of choices (the
// dialogue's yes/no, the station map). While its object is shown, the input
// button inputs[i] presses buttons[i] as a tap would, so every choice has
// the same effect whichever way it is made. One input may name several
// buttons: the first of them that is shown is pressed.
//
//   "ChoiceKeys": { "inputs": ["Dialogue Yes", "Dialogue No"], "buttons": ["./Si", "./No"] }

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class Button;
}

namespace corvalt {

class ChoiceKeys : public eng::Component {
public:
    static void describe(eng::TypeBuilder<ChoiceKeys>& t);
    void start() override;
    void update() override;

    std::vector<std::string> inputs;
    std::vector<eng::Ref<eng::Button>> buttons;
    // Press only a button a tap could reach (not under a menu or a modal
    // question): for controls of a screen that others cover, as the HUD.
    bool onlyReachable = false;
};

}  // namespace corvalt
