#include "npc/choice_keys.h"

#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace corvalt {

void ChoiceKeys::describe(eng::TypeBuilder<ChoiceKeys>& t) {
    t.field("inputs", &ChoiceKeys::inputs)
        .field("buttons", &ChoiceKeys::buttons)
        .field("onlyReachable", &ChoiceKeys::onlyReachable);
}

void ChoiceKeys::start() {
    if (inputs.size() != buttons.size())
        log().error("ChoiceKeys:: '" + gameObject().name() + "' has " + std::to_string(inputs.size()) +
                    " inputs for " + std::to_string(buttons.size()) + " buttons; the extra ones do nothing");
}

void ChoiceKeys::update() {
    const eng::Input& in = world().input();
    const std::size_t n = std::min(inputs.size(), buttons.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!in.buttonDown(inputs[i])) continue;
        eng::Button* button = buttons[i].get();
        // A button the story has hidden is not a choice: the same input may
        // name another one further on (a panel's first shown button).
        if (!button || !button->gameObject().activeInHierarchy()) continue;
        // Buttons of a screen others can cover (the HUD) also wait for a tap to be able to reach them.
        if (onlyReachable && !eng::UiSystem::of(world()).reachable(world(), button->gameObject())) continue;
        button->press();
        return;  // one choice per frame: the first closes the window
    }
}

}  // namespace corvalt
