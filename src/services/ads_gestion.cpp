/*
 * Passes a level's offer requests to the shared InstanceADS and carries out the rewards that come
 * back. Rewarded requests hand over a kind and this object, so the ad manager knows whom to call;
 * the interstitial ones hand over no object and expect no reward here. The rewards, the menu and
 * the difficulty go through servicelinks, while the time scale is set directly on the world.
 */
#include "services/ads_gestion.h"

#include "engine/scene/world.h"
#include "services/instance_ads.h"
#include "services/services_links.h"

namespace corvalt {

void AdsGestion::describe(eng::TypeBuilder<AdsGestion>& t) {
    t.field("misBalas", &AdsGestion::misBalas)
        .field("Interners", &AdsGestion::Interners)
        .field("facil", &AdsGestion::facil)
        .field("tieneArma", &AdsGestion::tieneArma)
        .op("ShowAdsBalas", &AdsGestion::ShowAdsBalas)
        .op("ShowContinue", &AdsGestion::ShowContinue)
        .op("ShowForzadoVideo", &AdsGestion::ShowForzadoVideo)
        .op("ShowGhostAds", &AdsGestion::ShowGhostAds)
        .op("ShowPorDead", &AdsGestion::ShowPorDead)
        .op("ShowPista", &AdsGestion::ShowPista)
        .op("ShowMasTiempo", &AdsGestion::ShowMasTiempo)
        .op("SiTengoBalas", &AdsGestion::SiTengoBalas)
        .op("SiContinuamos", &AdsGestion::SiContinuamos)
        .op("QuitoControl", &AdsGestion::QuitoControl)
        .op("MuestraControl", &AdsGestion::MuestraControl)
        .op("RemoAviso", &AdsGestion::RemoAviso)
        .op("Quiatelo", &AdsGestion::Quiatelo)
        .op("TieneArma", &AdsGestion::TieneArma);
}

// Difficulty is read once, overwriting what facil held; ShowForzadoVideo relies on this copy.
void AdsGestion::awake() { facil = servicelinks::difficulty(world()); }

// ---- requests ----------------------------------------------------------------

void AdsGestion::ShowAdsBalas() {
    // The menu opens before the request because the grant comes at once: SiTengoBalas takes the
    // menu canvas down, and opening the menu afterwards would put it back up.
    MuestraControl();
    InstanceADS::ensure(world()).PideVideoRew(InstanceADS::kBalas, this);
}

void AdsGestion::ShowContinue() { InstanceADS::ensure(world()).PideVideoRew(InstanceADS::kContinue, this); }

void AdsGestion::ShowForzadoVideo() {
    // Only difficulty 0 asks for the video; the log line below is written either way.
    if (facil == 0) InstanceADS::ensure(world()).PideVideoInter(InstanceADS::kForzado);
    log().info("Video inicial");
}

void AdsGestion::ShowGhostAds() {
    log().info("Sacando videos fantasma");
    InstanceADS::ensure(world()).PideVideoInter(InstanceADS::kForzado);
}

void AdsGestion::ShowPorDead() {
    log().info("Video Porque Mueres");
    InstanceADS::ensure(world()).PideVideoInter(InstanceADS::kForzado);
}

void AdsGestion::ShowPista() { InstanceADS::ensure(world()).PideVideoRew(InstanceADS::kPista, this); }
void AdsGestion::ShowMasTiempo() { InstanceADS::ensure(world()).PideVideoRew(InstanceADS::kTiempo, this); }

// ---- rewards -------------------------------------------------------------------

void AdsGestion::SiTengoBalas() {
    servicelinks::menuCanvasDown();
    servicelinks::dartLoaded();
    // The dart weapon refreshes itself from tengoDardo when it exists; a
    // level without one gets the flag only.
    if (!misBalas) log().info("AdsGestion:: no dart weapon in this level; the darts wait for it");
}

void AdsGestion::SiContinuamos() {
    world().setTimeScale(1.0f);
    log().info("todo bien");
    QuitoControl();
    // By now time runs again and the menu is closed, so the night does not resume behind a paused
    // screen. A false result means that there was no director.
    if (!servicelinks::continueNight()) log().warning("AdsGestion:: no director to continue the night");
}

void AdsGestion::DaPista() {
    // The puzzle hint button that asked takes its hint from here once it exists.
    log().info("AdsGestion:: hint granted");
}

void AdsGestion::DaMasTiempo() {
    // No waiting mission is an ordinary case here, so it is logged as information, not as a
    // warning.
    if (!servicelinks::missionTime()) log().info("AdsGestion:: no mission waits for more time");
}

// ---- menu and notice ----------------------------------------------------------------

void AdsGestion::QuitoControl() {
    servicelinks::closeMenu();
    world().setTimeScale(1.0f);
}

void AdsGestion::MuestraControl() { servicelinks::openMenu(); }

void AdsGestion::RemoAviso() {
    if (eng::GameObject* notice = Interners.get()) notice->setActive(false);
}

// Returns at once; the notice panel goes off three seconds later, when the sequence reaches
// RemoAviso.
void AdsGestion::Quiatelo() { startSequence("Quiatelo", quitaAviso()); }

eng::Sequence AdsGestion::quitaAviso() {
    co_await eng::wait(3.0f);
    RemoAviso();
}

}  // namespace corvalt
