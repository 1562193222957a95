/*
 * Compares the wanted settings with the set applied last and hands only the differing fields to
 * the renderer and the window, then keeps the wanted set for the next comparison. The first call
 * counts every field as changed, so both sides start in step, and it logs nothing but refusals and
 * a start in full screen.
 */
#include "app/display_settings.h"

#include <string>

#include "app/graphics_switches.h"
#include "app/window.h"
#include "engine/core/log.h"

namespace corvalt::app {

void DisplaySettings::apply(const eng::AppSettings& want) {
    const bool first = !applied_;
    const eng::AppSettings was = applied_.value_or(eng::AppSettings{});
    const auto changed = [&](auto eng::AppSettings::*field) { return first || want.*field != was.*field; };
    const auto say = [&](const std::string& what) { log_.info("corvalt: " + what); };
    if (changed(&eng::AppSettings::qualityLevel)) {
        renderer_.setQualityLevel(want.qualityLevel);
        if (!first) say("quality level " + std::to_string(want.qualityLevel));
    }
    if (changed(&eng::AppSettings::shadowQuality)) {
        renderer_.setShadowQuality(want.shadowQuality);
        if (!first) say("shadow quality " + std::to_string(want.shadowQuality));
    }
    if (changed(&eng::AppSettings::antiAliasing)) {
        renderer_.setMultisamples(want.antiAliasing);
        if (!first) say("multisampling " + std::to_string(want.antiAliasing) + " samples");
    }
    if (windowFollows_ && changed(&eng::AppSettings::vSyncCount)) {
        if (!window_.setSwapInterval(want.vSyncCount))
            say("vertical sync " + std::to_string(want.vSyncCount) + " refused by the driver");
        else if (!first)
            say("vertical sync " + std::to_string(want.vSyncCount));
    }
    // The window opens as a window: full screen only once it is asked for.
    if (windowFollows_ && (first ? want.fullScreen : changed(&eng::AppSettings::fullScreen))) {
        if (!window_.setFullScreen(want.fullScreen))
            say(std::string("full screen ") + (want.fullScreen ? "on" : "off") + " refused by the driver");
        else
            say(std::string("full screen ") + (want.fullScreen ? "on" : "off"));
    }
    // Stored even when the window refused a value, so a refusal is logged once and not tried again
    // every frame; the next attempt comes when that setting changes.
    applied_ = want;
}

}  // namespace corvalt::app
