/*
 * Runs the food mission from the spawning of the cyborgs to the success or failure panel. start
 * makes the group and listens to each death; Contador starts a countdown sequence, and ContaDead
 * runs CyborCount down beside it. Whichever reaches zero first picks the end, FinOk or FinGame.
 * After a first loss DameMas may ask for more time and TengoMasTiempo resumes the same mission.
 * The flags jugando_, ganada_, perdida_, ofertaAbierta_ and esperaTiempo_ decide which of these
 * calls still have an effect.
 */
#include "missions/ges_food_mision.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/services.h"
#include "engine/core/trace.h"
#include "engine/loc/localisation.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "missions/cybo_mision.h"
#include "missions/missions_links.h"

namespace corvalt {

namespace {

// An unset reference is skipped, so a scene may leave out any of the panel or story objects.
void show(const eng::Ref<eng::GameObject>& object, bool on) {
    if (eng::GameObject* o = object.get()) o->setActive(on);
}

}  // namespace

void GesFoodMision::describe(eng::TypeBuilder<GesFoodMision>& t) {
    t.field("CyborCount", &GesFoodMision::CyborCount)
        .field("tiempoMatar", &GesFoodMision::tiempoMatar)
        .field("finMision", &GesFoodMision::finMision)
        .field("iniciaCount", &GesFoodMision::iniciaCount)
        .field("continuado", &GesFoodMision::continuado)
        .field("tempSecon", &GesFoodMision::tempSecon)
        .field("contaDead", &GesFoodMision::contaDead)
        .field("canvasContador", &GesFoodMision::canvasContador)
        .field("humo", &GesFoodMision::humo)
        .field("cientifiko", &GesFoodMision::cientifiko)
        .field("cienti1", &GesFoodMision::cienti1)
        .field("cienti2", &GesFoodMision::cienti2)
        .field("paseCard", &GesFoodMision::paseCard)
        .field("grupoCybor", &GesFoodMision::grupoCybor)
        .field("btnaMnu", &GesFoodMision::btnaMnu)
        .field("btnConti", &GesFoodMision::btnConti)
        .field("BackHariIcon", &GesFoodMision::BackHariIcon)
        .field("HariIcon", &GesFoodMision::HariIcon)
        .field("hariNo", &GesFoodMision::hariNo)
        .field("hariSi", &GesFoodMision::hariSi)
        .field("textEnd", &GesFoodMision::textEnd)
        .op("Contador", &GesFoodMision::Contador)
        .op("ContaDead", &GesFoodMision::ContaDead)
        .op("FinGame", &GesFoodMision::FinGame)
        .op("FinOk", &GesFoodMision::FinOk)
        .op("FinOkCine", &GesFoodMision::FinOkCine)
        .op("DameMas", &GesFoodMision::DameMas)
        .op("TengoMasTiempo", &GesFoodMision::TengoMasTiempo);
}

// None when there is no director object or when it carries no food mission, so callers must check
// the result.
GesFoodMision* GesFoodMision::current() {
    eng::GameObject* director = missionlinks::directorObject();
    return director ? director->getComponent<GesFoodMision>() : nullptr;
}

std::string GesFoodMision::formatoTiempo(float seconds) {
    // Rounds to the nearest second and stops at zero: 89.6 shows as 01:30 and -0.5 as 00:00.
    // Minutes are not folded into hours, so 3600 shows as 60:00.
    const int s = std::max(0, static_cast<int>(std::lround(seconds)));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
    return buf;
}

// ---- start -------------------------------------------------------------------------

void GesFoodMision::start() {
    // Outside mission mode nothing is spawned or hidden, and jugando_ is not set, which is what
    // Contador and ContaDead test.
    if (!missionlinks::missionMode()) return;
    continuado = false;
    finMision = false;
    for (const auto* story : {&humo, &cientifiko, &paseCard, &cienti1, &cienti2}) show(*story, false);
    makeCyborgs();
    showCount();
    iniciaCount = false;
    jugando_ = true;
    eng::trace(world().services(), "missions", "food mission: " + std::to_string(CyborCount) + " cyborgs");
}

void GesFoodMision::makeCyborgs() {
    if (!grupoCybor) {
        log().warning("GesFoodMision:: grupoCybor is not set; the mission has no cyborgs to kill");
        return;
    }
    eng::GameObject* group = world().instantiate(grupoCybor.name);
    if (!group) return;  // the world has said why
    grupo_ = group;
    int cyborgs = 0;
    for (CyboMision* c : group->getComponentsInChildren<CyboMision>(true)) {
        // CyboMision fires alMorir at most once from Muere, so each cyborg takes one off the
        // count.
        c->alMorir.addListener(*this, [this] { ContaDead(); });
        ++cyborgs;
    }
    // CyborCount, not the size of the group, decides the win. With 8 set and 6 cyborgs in the
    // group, the counter would still show 2 after the last one falls.
    if (cyborgs != CyborCount)
        log().warning("GesFoodMision:: " + grupoCybor.name + " holds " + std::to_string(cyborgs) +
                      " cyborgs but the mission counts " + std::to_string(CyborCount));
}

// ---- the countdown -----------------------------------------------------------------

void GesFoodMision::Contador() {
    if (!jugando_) {
        log().info("GesFoodMision:: Contador outside the mission; nothing to count");
        return;
    }
    missionHud(true);
    tiempoMatar = kSeconds;
    showTime();
    startSequence("CuentaAtras", cuentaAtras());
}

eng::Sequence GesFoodMision::cuentaAtras() {
    // A second sequence started while a countdown is marked as begun ends here, so two can never
    // both take seconds off tiempoMatar.
    if (iniciaCount) co_return;
    iniciaCount = true;
    showTime();
    log().info("empezando");
    eng::trace(world().services(), "missions", "countdown from " + formatoTiempo(tiempoMatar));
    // The time is tested before each wait and shown after each step: 2.5 goes to 1.5, 0.5 and
    // -0.5, and the last appears as 00:00.
    while (tiempoMatar > 0) {
        co_await eng::wait(1.0f);
        tiempoMatar -= 1.0f;
        showTime();
    }
    finMision = true;
    eng::trace(world().services(), "missions", "time up");
    missionlinks::chaseMusic(true);
    // Running out of time is a loss that may offer extra time, hence true.
    FinGame(true);
    if (eng::Text* text = tempSecon.get()) text->text.clear();
}

void GesFoodMision::ContaDead() {
    // A cyborg that falls once a panel is up (a late ragdoll) changes nothing.
    if (!jugando_) return;
    // The counter is the field itself, so after the first kill it holds the cyborgs left, not the
    // total set in the level.
    --CyborCount;
    showCount();
    eng::trace(world().services(), "missions", "cyborg down, " + std::to_string(std::max(CyborCount, 0)) + " left");
    if (CyborCount > 0) return;
    finMision = true;
    FinOk();
    // The rewards are given here and not in FinOk, so calling the FinOk operation directly wins
    // without them. FinOk has cleared jugando_ by now, so a later death cannot give them twice.
    missionlinks::achievement(world());
    missionlinks::unlockCard1(world());
}

// ---- the ends ------------------------------------------------------------------------

void GesFoodMision::FinOk() {
    // Both flags change before the cinematic starts: from here on ContaDead ignores deaths and
    // FinGame ignores losses.
    jugando_ = false;
    ganada_ = true;
    missionHud(false);
    // The countdown goes with it: a win in the last second is a win.
    stopAllSequences();
    eng::trace(world().services(), "missions", "won");
    missionlinks::cinemaFrame(true);
    missionlinks::playCinematic(kVictoryCinematic);
}

// Puts up the success panel with the menu button. It neither checks nor sets ganada_, so it must
// be called only after a win.
void GesFoodMision::FinOkCine() {
    missionHud(true);
    show(btnaMnu, true);
    missionlinks::holdPlayer();
    missionlinks::hudControls(false);
    panel(hariSi, "wNoFinHari");
    eng::trace(world().services(), "missions", "success panel");
}

void GesFoodMision::FinGame(bool extra) {
    // Once won, nothing loses the mission any more (a catch during the
    // congratulation, a late fall); once lost, a second end of the same
    // catch (a boss's kill ends twice) finds the panel up already.
    if (ganada_ || perdida_) return;
    perdida_ = true;
    // Without this the countdown would go on behind the panel.
    stopAllSequences();
    jugando_ = false;
    show(btnaMnu, true);
    // Worked out before continuado is set just below. A first loss with extra true gives the
    // offer; the next finds continuado true and gives none. A first loss with extra false uses up
    // the chance as well.
    ofertaAbierta_ = extra && !continuado;
    show(btnConti, ofertaAbierta_);
    continuado = true;
    missionlinks::cinemaFrame(true);
    missionlinks::holdPlayer();
    missionlinks::hudControls(false);
    missionHud(true);
    panel(hariNo, "wFinHari");
    eng::trace(world().services(), "missions",
               ofertaAbierta_ ? "failure panel, extra time offered" : "failure panel");
}

void GesFoodMision::DameMas() {
    if (!ofertaAbierta_) return;  // one request per offer
    ofertaAbierta_ = false;
    // Set before the request because the answer can come from inside askMoreTime: TengoMasTiempo
    // then finds the flag, clears it, and the test below leaves the offer closed. Once the call
    // has returned, the flag is down and an answer is turned away.
    esperaTiempo_ = true;
    missionlinks::askMoreTime(world());
    // Without an ad manager nothing comes back: the offer stays open.
    if (esperaTiempo_) {
        esperaTiempo_ = false;
        ofertaAbierta_ = true;
    }
}

void GesFoodMision::TengoMasTiempo() {
    // Only the answer to this mission's own request gives time.
    if (!esperaTiempo_) {
        log().info("GesFoodMision:: more time nobody asked for; nothing changes");
        return;
    }
    esperaTiempo_ = false;
    // Without this a second loss would be ignored by FinGame, leaving the mission with no end.
    perdida_ = false;
    // The first countdown left this set; unless it is cleared, the sequence started below would
    // end at once and the time would stand still.
    iniciaCount = false;
    missionlinks::chaseMusic(false);
    show(btnaMnu, false);
    show(btnConti, false);
    // Stays true, so the next loss shows the failure panel without an offer.
    continuado = true;
    missionlinks::cinemaFrame(false);
    missionHud(true);
    // The extra time replaces what was left instead of adding to it. CyborCount is not touched:
    // with 3 cyborgs left at the loss, 3 are still to be killed.
    tiempoMatar = kExtraSeconds;
    showTime();
    missionlinks::freePlayer();
    missionlinks::hudControls(true);
    show(BackHariIcon, false);
    log().info("empezando de nuevo");
    eng::trace(world().services(), "missions", "extra time");
    // Deaths count again from here; ContaDead ignored them while the panel was up.
    jugando_ = true;
    startSequence("CuentaAtras", cuentaAtras());
}

// ---- what the player sees ----------------------------------------------------------------

void GesFoodMision::showTime() {
    if (eng::Text* text = tempSecon.get()) text->text = formatoTiempo(tiempoMatar);
}

void GesFoodMision::showCount() {
    // Held at zero for display, as CyborCount may be set below it in the level.
    if (eng::Text* text = contaDead.get()) text->text = std::to_string(std::max(CyborCount, 0));
}

void GesFoodMision::missionHud(bool on) { show(canvasContador, on); }

// Shared by both ends, which differ only in picture and text. An unset image or text is skipped
// and the rest still shows.
void GesFoodMision::panel(const std::string& sprite, const std::string& key) {
    show(BackHariIcon, true);
    if (eng::Image* picture = HariIcon.get()) picture->sprite = sprite;
    if (eng::Text* text = textEnd.get()) {
        const eng::Localisation* loc = world().services().localisation;
        // Without a localisation service the key itself is shown, so the panel is not left with
        // old text.
        text->text = loc ? loc->text(key) : key;
    }
}

}  // namespace corvalt
