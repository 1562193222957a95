#pragma once
// RateCode: the rating prompt. On every scene load while it is enabled:
// in the base ("3StBase"), until the player has rated, the window
// `wdForced` is shown 160 s after the load and then every 180 s, at
// difficulty 0 only. The window's own buttons close it; its rate button
// calls AlsoRated (saved "Rated" = 1, never shown again, also after a
// restart) and Rateanos (the game's web site, through the browser, which
// opens only the listed addresses).
//
// One schedule at a time: a load cancels what an earlier load planned, so
// the window neither stacks on repeated visits nor follows the player into
// another scene. Showing it lights its first button (`firstSelected`) for
// the keyboard and the pad.

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace corvalt {

class RateCode : public eng::Component {
public:
    static void describe(eng::TypeBuilder<RateCode>& t);
    static constexpr const char* kScene = "3StBase";
    static constexpr double kFirstShow = 160.0;
    static constexpr double kEvery = 180.0;
    static constexpr const char* kRateUrl = "https://corvalt.example/";

    void awake() override;
    void onDestroy() override;

    void AlsoRated();
    void Rateanos();

    bool canRateus = false;
    bool alsoRated = false;
    eng::Ref<eng::GameObject> wdForced;
    eng::Ref<eng::GameObject> firstSelected;

    // What a scene load runs (public for the tests' fixtures).
    void sceneLoaded(const std::string& scene);

private:
    void showWindow();
    int listener_ = -1;
};

}  // namespace corvalt
