#pragma once
// GesFoodMision: the food mission on the food station, on the director's
// object. In mission mode the station's story objects go, a group of
// cyborgs comes, and the arrival cinematic's end starts a countdown; the
// player must kill every cyborg before it runs out.
//
//   waiting (arrival) -> counting (74 s) -> won: the commander's
//   congratulation (cinematic 18), then the success panel, the card unlocked
//   -> lost: the failure panel; when time ran out, once, the extra-time
//   offer -> counting again (20 s) -> won or lost.
//
// Outside mission mode it stays idle. The panel is left by its back-to-menu
// button (wired to the director in the level); its extra-time button asks
// the ad manager for the offer (kind 8), which grants TengoMasTiempo.
// A kill counts only while the mission is being played: one that lands
// after a panel has come up changes nothing.

#include <string>

#include "engine/core/ref.h"
#include "engine/level/codecs.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace corvalt {

class GesFoodMision : public eng::Component {
public:
    static void describe(eng::TypeBuilder<GesFoodMision>& t);

    static constexpr int kCyborgs = 13;
    static constexpr float kSeconds = 74.0f;
    static constexpr float kExtraSeconds = 20.0f;
    static constexpr int kVictoryCinematic = 18;

    // The one on the director's object of this scene, or none.
    static GesFoodMision* current();
    // "01:14": the seconds left as minutes and seconds.
    static std::string formatoTiempo(float seconds);

    void start() override;

    void Contador();
    void ContaDead();
    void FinGame(bool extra);
    void FinOk();
    void FinOkCine();
    void DameMas();
    void TengoMasTiempo();
    // A catch has begun: the countdown's screen goes until the mission's end.
    void EscondeContador() { missionHud(false); }

    // Whether the mission is being played (a kill counts), and whether it was won.
    bool enJuego() const { return jugando_; }
    bool ganada() const { return ganada_; }
    // Whether the extra-time button waits for an answer.
    bool ofertaAbierta() const { return ofertaAbierta_; }

    // ---- tuning and state ----
    int CyborCount = kCyborgs;
    float tiempoMatar = 112.0f;
    bool finMision = false;
    bool iniciaCount = false;
    bool continuado = false;

    // ---- scene-set ----
    eng::Ref<eng::Text> tempSecon;   // the countdown
    eng::Ref<eng::Text> contaDead;   // cyborgs left
    eng::Ref<eng::GameObject> canvasContador;
    eng::Ref<eng::GameObject> humo, cientifiko, cienti1, cienti2, paseCard;
    eng::TemplateRef grupoCybor;
    eng::Ref<eng::GameObject> btnaMnu, btnConti;
    eng::Ref<eng::GameObject> BackHariIcon;
    eng::Ref<eng::Image> HariIcon;
    std::string hariNo, hariSi;      // sprites of the commander's picture
    eng::Ref<eng::Text> textEnd;

    // The group made at start in mission mode.
    eng::GameObject* grupo() const { return grupo_.get(); }

private:
    eng::Sequence cuentaAtras();
    void showTime();
    void showCount();
    void missionHud(bool on);
    void panel(const std::string& sprite, const std::string& key);
    void makeCyborgs();

    eng::Ref<eng::GameObject> grupo_;
    bool jugando_ = false;
    bool ganada_ = false;
    bool perdida_ = false;        // the failure panel is up
    bool ofertaAbierta_ = false;  // the extra-time button waits for an answer
    bool esperaTiempo_ = false;   // more time was asked for and not granted yet
};

}  // namespace corvalt
