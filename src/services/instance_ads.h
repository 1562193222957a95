#pragma once
// InstanceADS: the ad manager of the run, kept across every scene load.
// Each offer the game makes (darts, one more life, a puzzle hint, more
// mission time) is a numbered request that is granted inside the request
// itself through DevuelvePremios: no advertisement is ever shown, and
// interstitials do nothing.
//
// The first launch shows the age dialog over everything until it is
// confirmed; confirming stores "Edad" = 1. The slider's value is shown, not
// stored. The ads service is never started: no offer needs it.

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"

namespace eng {
class Slider;
class Text;
}  // namespace eng

namespace corvalt {

class AdsGestion;

class InstanceADS : public eng::Component, public eng::SingleInstance<InstanceADS> {
public:
    static void describe(eng::TypeBuilder<InstanceADS>& t);

    // The offer kinds.
    enum Kind : int { kTest = 0, kBalas = 1, kElevador = 2, kBalas2 = 3, kFantasmas = 4, kForzado = 5,
                      kContinue = 6, kPista = 7, kTiempo = 8 };
    static constexpr int kNone = -1;

    // The instance, or a bare one made now (kept across loads, no age
    // dialog) for a scene started on its own.
    static InstanceADS& ensure(eng::World& world);

    void awake() override;
    void start() override;

    // A rewarded offer for `requester`: granted before this returns.
    void PideVideoRew(int modoReward, AdsGestion* requester);
    // The same from a scene button, for the level's AdsGestion.
    void PideVideoRewOp(int modoReward);
    void PideVideoInter(int mode);
    void ShowAgeText();
    void SetAge();
    // The age slider one step `paso` up or down (the dialog's keys).
    void CambiaEdad(int paso);
    void OpenMyUrl(const std::string& myURL);

    int tipoVideo = kNone;
    bool testGame = false;
    eng::Ref<eng::GameObject> CanvasEdad;
    eng::Ref<eng::Text> TextAge;
    eng::Ref<eng::Slider> slEdad;

    // How many grants have run (the tests read it).
    int premiosDados() const { return premios_; }

private:
    // Grants the pending request to `requester` and clears it, so a grant
    // runs once per request.
    void DevuelvePremios(AdsGestion* requester);

    int premios_ = 0;
};

// Opens an address in the system browser (the buttons that carry the
// game's links; the address is set on the button's call).
class OpenURL : public eng::Component {
public:
    static void describe(eng::TypeBuilder<OpenURL>& t);
    void OpenMyUrl(const std::string& myURL);
};

// The same link button under the other name the menus use.
class LinkUrl : public OpenURL {
public:
    static void describe(eng::TypeBuilder<LinkUrl>& t);
};

// Hands an address to the browser service; false (logged) without one or
// when the address is refused.
bool openAddress(eng::World& world, const std::string& url);

}  // namespace corvalt
