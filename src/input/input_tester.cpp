/*
 * Drives a small on-screen input display that also owns a pause switch. Awake claims the single
 * instance, start looks up the text objects by name, and update works on whichever of them were
 * found. A missing text or input manager is logged once and does not stop the component.
 */
#include "input/input_tester.h"

#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "input/input_manager.h"

namespace corvalt {

void InputTester::describe(eng::TypeBuilder<InputTester>& t) { t.field("maxStringLengh", &InputTester::maxStringLengh); }

void InputTester::awake() {
    // A second tester says what a second input manager says.
    if (!claimInstance(InputManager::kDuplicateLine)) return;
    // Only the instance that won the claim gets here, so a duplicate is not kept across loads.
    world().dontDestroyOnLoad(gameObject());
}

void InputTester::start() {
    eng::GameObject* canvas = &gameObject();
    // The search starts at the enclosing canvas so that sibling texts are found too; without a
    // canvas it covers this object alone.
    if (auto* c = gameObject().getComponentInParent<eng::Canvas>()) canvas = &c->gameObject();
    auto text = [canvas](const char* name) -> eng::Text* {
        eng::GameObject* o = canvas->findDeep(name);
        return o ? o->getComponent<eng::Text>() : nullptr;
    };
    inputResults = text("InputResults");
    dataLog = text("DataLog");
    eng::Text* indicator = text("PauseIndicator");
    if (indicator) pauseIndicator = &indicator->gameObject();
    if (!inputResults || !dataLog || !indicator)
        log().error(
            "VekInputTester:: Canvas is missing Text child called 'InputResults', 'DataLog', or 'PauseIndicator'! "
            "Testing won't work.'");
    if (!InputManager::Instance)
        log().error(
            "VekInputTester:: There is no instance of VekInputManager in your scene. Add one for input testing to "
            "work correctly.");
    if (eng::GameObject* p = pauseIndicator.get()) p->setActive(false);
}

void InputTester::update() {
    const eng::Input& in = world().input();
    if (in.keyDown(eng::Key::Space)) {
        paused_ = !paused_;
        // Resuming sets the scale to 1, whatever it was before the pause.
        world().setTimeScale(paused_ ? 0.0f : 1.0f);
        if (eng::GameObject* p = pauseIndicator.get()) p->setActive(paused_);
    }
    // Leaving here keeps the last results readable while paused; the Space test sits above it so
    // that the pause can be ended.
    if (paused_) return;
    if (eng::Text* r = inputResults.get()) r->text.clear();
    eng::Text* d = dataLog.get();
    if (!d) return;
    if (in.keyDown(eng::Key::Backspace)) d->text.clear();
    // The cut is a fixed 512: at the default limit, a log of 1025 keeps its last 513. The limit
    // must be at least 511, because substr throws when the start lies beyond the end.
    if (static_cast<int>(d->text.size()) > maxStringLengh) d->text = d->text.substr(512);
}

}  // namespace corvalt
