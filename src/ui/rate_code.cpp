/*
 * Schedules the rating window from the world's scene-loaded event and stops it once the player has
 * rated. The saved flag is read again on each handled load, while `alsoRated` holds the answer for
 * the running session.
 */
#include "ui/rate_code.h"

#include "engine/scene/world.h"
#include "engine/services/browser.h"
#include "engine/ui/event_system.h"
#include "game/saved_keys.h"
#include "ui/ui_links.h"

namespace corvalt {

void RateCode::describe(eng::TypeBuilder<RateCode>& t) {
    t.field("wdForced", &RateCode::wdForced)
        .field("firstSelected", &RateCode::firstSelected)
        .op("AlsoRated", &RateCode::AlsoRated)
        .op("Rateanos", &RateCode::Rateanos);
}

void RateCode::awake() {
    listener_ = world().onSceneLoaded([this](const std::string& scene) {
        if (isActiveAndEnabled()) sceneLoaded(scene);
    });
}

void RateCode::onDestroy() {
    // The callback captures `this`, so it must be gone before the component is; -1 means nothing
    // is registered.
    if (listener_ >= 0) world().removeSceneLoadedListener(listener_);
    listener_ = -1;
}

void RateCode::sceneLoaded(const std::string& scene) {
    if (SavedKeys(world()).flag(keys::Rated)) alsoRated = true;
    cancelInvoke(&RateCode::showWindow);
    canRateus = scene == kScene && !alsoRated;
    // Shows fall at 160, 340 and 520 s after the load, and so on until cancelled.
    if (canRateus && uilinks::difficulty(*this) == 0) invokeRepeating(&RateCode::showWindow, kFirstShow, kEvery);
}

void RateCode::showWindow() {
    eng::GameObject* window = wdForced.get();
    if (!window) return;
    window->setActive(true);
    if (eng::GameObject* first = firstSelected.get())
        if (eng::EventSystem* events = eng::EventSystem::current(world())) events->setSelected(first);
}

void RateCode::AlsoRated() {
    // Stops the repeats already planned for this visit; the flag alone only affects later loads.
    cancelInvoke(&RateCode::showWindow);
    SavedKeys saved(world());
    saved.setFlag(keys::Rated, true);
    // Written at once: the answer must survive the application being killed.
    saved.save();
    alsoRated = true;
}

void RateCode::Rateanos() {
    if (eng::Browser* browser = world().services().browser) browser->open(kRateUrl);
}

}  // namespace corvalt
