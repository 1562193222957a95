#include "services/ads_gestion.h"

#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/saved_keys.h"
#include "interaction/interaction_manager.h"
#include "services/instance_ads.h"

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

void AdsGestion::awake() { facil = SavedKeys(world()).get(keys::Dificil); }

// ---- requests ----------------------------------------------------------------

void AdsGestion::ShowAdsBalas() {
    MuestraControl();
    InstanceADS::ensure(world()).PideVideoRew(InstanceADS::kBalas, this);
}

void AdsGestion::ShowContinue() { InstanceADS::ensure(world()).PideVideoRew(InstanceADS::kContinue, this); }

void AdsGestion::ShowForzadoVideo() {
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
    if (GameGestor* director = GameGestor::Instance) director->BajaCvMenu();
    if (GesSwitchLV* sw = GesSwitchLV::Instance) sw->tengoDardo = true;
    // The dart weapon refreshes itself from tengoDardo when it exists; a
    // level without one gets the flag only.
    if (!misBalas) log().info("AdsGestion:: no dart weapon in this level; the darts wait for it");
}

void AdsGestion::SiContinuamos() {
    world().setTimeScale(1.0f);
    log().info("todo bien");
    QuitoControl();
    if (GameGestor* director = GameGestor::Instance)
        director->ContinuaVida();
    else
        log().warning("AdsGestion:: no director to continue the night");
}

void AdsGestion::DaPista() {
    // The puzzle hint button that asked takes its hint from here once it exists.
    log().info("AdsGestion:: hint granted");
}

void AdsGestion::DaMasTiempo() { log().info("AdsGestion:: more mission time granted"); }

// ---- menu and notice ----------------------------------------------------------------

void AdsGestion::QuitoControl() {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->closeMenu();
    world().setTimeScale(1.0f);
}

void AdsGestion::MuestraControl() {
    if (InteractionManagerScript* im = InteractionManagerScript::Instance) im->openMenu();
}

void AdsGestion::RemoAviso() {
    if (eng::GameObject* notice = Interners.get()) notice->setActive(false);
}

void AdsGestion::Quiatelo() { startSequence("Quiatelo", quitaAviso()); }

eng::Sequence AdsGestion::quitaAviso() {
    co_await eng::wait(3.0f);
    RemoAviso();
}

}  // namespace corvalt
