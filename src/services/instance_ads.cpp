/*
 * Answers each offer request by granting its reward inside the call, and runs the age dialog when
 * the game starts. A request leaves its kind in tipoVideo; DevuelvePremios takes it, clears the
 * field, calls back into the AdsGestion it was handed and counts the grant in premios_. The age
 * path runs from start to SetAge, which hides the dialog and saves the confirmation, with the
 * slider methods updating the text in between. The link components at the end share openAddress
 * with the manager.
 */
#include "services/instance_ads.h"

#include <cmath>
#include <string>

#include "engine/core/services.h"
#include "engine/core/trace.h"
#include "engine/scene/world.h"
#include "engine/services/browser.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "services/ads_gestion.h"
#include "services/services_links.h"

namespace corvalt {

void InstanceADS::describe(eng::TypeBuilder<InstanceADS>& t) {
    t.field("tipoVideo", &InstanceADS::tipoVideo)
        .field("testGame", &InstanceADS::testGame)
        .field("CanvasEdad", &InstanceADS::CanvasEdad)
        .field("TextAge", &InstanceADS::TextAge)
        .field("slEdad", &InstanceADS::slEdad)
        .op("PideVideoRew", &InstanceADS::PideVideoRewOp)
        .op("PideVideoInter", &InstanceADS::PideVideoInter)
        .op("ShowAgeText", &InstanceADS::ShowAgeText)
        .op("SetAge", &InstanceADS::SetAge)
        .op("CambiaEdad", &InstanceADS::CambiaEdad)
        .op("OpenMyUrl", &InstanceADS::OpenMyUrl);
}

InstanceADS& InstanceADS::ensure(eng::World& world) {
    // Instance can still point at an object that has been destroyed, so being non-null is not
    // enough to return it.
    if (Instance && !Instance->destroyed()) return *Instance;
    eng::GameObject& object = world.createObject("InstanceADS");
    auto& ads = object.addComponent<InstanceADS>();
    // Makes start return early. A bare instance has no CanvasEdad, so start would otherwise take
    // the age as confirmed and save that.
    ads.testGame = true;
    if (Instance != &ads) {
        // awake has not run on a component added in code: claim now.
        Instance = &ads;
        world.dontDestroyOnLoad(object);
    }
    ads.log().info("InstanceADS:: none in this run; one is made for the offers of this scene");
    return ads;
}

void InstanceADS::awake() {
    // A duplicate returns before it is marked to outlive scene loads.
    if (!claimInstance("InstanceADS:: there is already an ad manager; this one goes")) return;
    world().dontDestroyOnLoad(gameObject());
}

void InstanceADS::start() {
    // A duplicate must not open a second dialog, and with testGame set nothing about the age is
    // shown or saved.
    if (Instance != this || testGame) return;
    if (servicelinks::ageConfirmed(world())) {
        SetAge();
        return;
    }
    if (eng::GameObject* dialog = CanvasEdad.get()) {
        dialog->setActive(true);
        // Fills the text from the slider's starting value, before anyone has moved it.
        ShowAgeText();
    } else {
        log().warning("InstanceADS:: CanvasEdad is not set; the age is taken as confirmed");
        SetAge();
    }
}

// For example, kind 7 with a requester sets tipoVideo to 7; DevuelvePremios copies it, resets the
// field to -1, calls DaPista and raises premios_ by one.
void InstanceADS::PideVideoRew(int modoReward, AdsGestion* requester) {
    tipoVideo = modoReward;
    DevuelvePremios(requester);
}

void InstanceADS::PideVideoRewOp(int modoReward) { PideVideoRew(modoReward, servicelinks::levelOffers()); }

void InstanceADS::PideVideoInter(int) {}

void InstanceADS::DevuelvePremios(AdsGestion* requester) {
    const int kind = tipoVideo;
    // Cleared before the reward runs, so a request made from inside the reward is not wiped by
    // this one.
    tipoVideo = kNone;
    auto needs = [&](const char* what) {
        if (requester) {
            eng::trace(world().services(), "offers", std::to_string(kind) + " (" + what + ") granted");
            return true;
        }
        log().warning(std::string("InstanceADS:: offer ") + std::to_string(kind) + " (" + what +
                      ") has no level to grant it to");
        return false;
    };
    switch (kind) {
        case kBalas:
            log().info("completo video por balas");
            // The comma keeps the count under the same condition as the grant: with no requester,
            // neither happens.
            if (needs("darts")) requester->SiTengoBalas(), ++premios_;
            break;
        // Kinds 2 to 5 are logged and nothing more: no call to the requester and no count.
        case kElevador: log().info("elevador es un video"); break;
        case kBalas2: log().info("completo video por balas"); break;
        case kFantasmas: log().info("Modo fantasmas"); break;
        case kForzado: log().info("Solo es un video forzado"); break;
        case kContinue:
            log().info("continuamos es un video");
            if (needs("continue")) requester->SiContinuamos(), ++premios_;
            break;
        case kPista:
            log().info("dale la pista");
            if (needs("hint")) requester->DaPista(), ++premios_;
            break;
        case kTiempo:
            log().info("dale la cybnorg");
            if (needs("more time")) requester->DaMasTiempo(), ++premios_;
            break;
        default: break;  // the settings' test button and unknown kinds grant nothing
    }
}

void InstanceADS::ShowAgeText() {
    eng::Text* text = TextAge.get();
    const eng::Slider* slider = slEdad.get();
    // Rounds to the nearest whole number, so 17.6 shows as 18 where a plain cast would show 17.
    if (text && slider) text->text = std::to_string(static_cast<int>(std::lround(slider->value)));
}

void InstanceADS::SetAge() {
    if (eng::GameObject* dialog = CanvasEdad.get()) dialog->setActive(false);
    servicelinks::confirmAge(world());
    // The ads service is not started. The game never asks it to show
    // anything, and starting it would record consent, an adult user and no
    // opt-out that nobody gave: the dialog asks the age only.
    log().info("InstanceADS:: age confirmed; the ads service stays off (the game shows no ads)");
}

void InstanceADS::CambiaEdad(int paso) {
    if (eng::Slider* slider = slEdad.get()) {
        slider->setValue(slider->value + static_cast<float>(paso));
        // Reads the value back from the slider, so the text shows what it holds after setValue.
        ShowAgeText();
    }
}

void InstanceADS::OpenMyUrl(const std::string& myURL) { openAddress(world(), myURL); }

bool openAddress(eng::World& world, const std::string& url) {
    eng::Browser* browser = world.services().browser;
    if (!browser) {
        world.log().warning("OpenMyUrl:: no browser in this run; '" + url + "' is not opened");
        return false;
    }
    return browser->open(url);
}

void OpenURL::describe(eng::TypeBuilder<OpenURL>& t) { t.op("OpenMyUrl", &OpenURL::OpenMyUrl); }
void OpenURL::OpenMyUrl(const std::string& myURL) { openAddress(world(), myURL); }
void LinkUrl::describe(eng::TypeBuilder<LinkUrl>& t) { t.base<OpenURL>(); }

}  // namespace corvalt
