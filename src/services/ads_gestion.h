#pragma once
// AdsGestion: the level's side of the offers, held by the director. The
// director and the level's buttons ask it for an offer; the ad manager
// grants at once and calls back the matching reward here.

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace corvalt {

class AdsGestion : public eng::Component {
public:
    static void describe(eng::TypeBuilder<AdsGestion>& t);

    void awake() override;

    // ---- requests ----
    void ShowAdsBalas();
    void ShowContinue();
    void ShowForzadoVideo();
    void ShowGhostAds();
    void ShowPorDead();
    // A further puzzle hint, more mission time: granted to whoever asked.
    void ShowPista();
    void ShowMasTiempo();

    // ---- rewards (the ad manager calls them) ----
    void SiTengoBalas();
    void SiContinuamos();
    void DaPista();
    void DaMasTiempo();

    // ---- menu and notice ----
    void QuitoControl();
    void MuestraControl();
    void RemoAviso();
    void Quiatelo();
    void TieneArma(bool arma) { tieneArma = arma; }

    eng::Ref<eng::GameObject> misBalas;   // the dart weapon, when the level has one
    eng::Ref<eng::GameObject> Interners;  // the notice panel
    int facil = 0;
    bool tieneArma = false;

private:
    eng::Sequence quitaAviso();
};

}  // namespace corvalt
