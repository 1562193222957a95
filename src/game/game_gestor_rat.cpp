// The rat bomb's remote control: the button that offers it once the rat
// has landed, the player held while he steers the rat with its own stick,
// and the explosion, after which the player watches the blast from where he
// stands for eight seconds.

#include "engine/core/trace.h"
#include "engine/scene/world.h"
#include "game/game_gestor.h"
#include "game/game_links.h"

namespace {

void show(eng::Ref<eng::GameObject>& object, bool on) {
    if (eng::GameObject* o = object.get()) o->setActive(on);
}

}  // namespace

void GameGestor::ActivaCtrlBoton(bool on) {
    puedoCtrlRat = on;
    show(btnLanzaRat, on);
    eng::trace(world().services(), "tools", std::string("rat control ") + (on ? "offered" : "withdrawn"));
}

void GameGestor::ActivaCtrlRat() {
    // Only a rat that has landed, and not twice (the button's key stays
    // live under a hidden HUD).
    if (!puedoCtrlRat || ctrlRata) {
        log().info("GameGestor:: no rat to take over");
        return;
    }
    if (!Rata || !JoyRata) {
        log().error("GameGestor:: Rata or JoyRata is not set; the rat cannot be steered");
        return;
    }
    ctrlRata = true;
    setCameraLook(false);
    MenuBotonesAct(false);
    corvalt::gamelinks::beginCutscene();
    show(btnLanzaRat, false);
    show(JoyRata, true);
    show(btnExploder, true);
    eng::trace(world().services(), "tools", "the player steers the rat");
}

void GameGestor::NoCtrlRata() {
    if (!ctrlRata) return;
    ctrlRata = false;
    show(btnLanzaRat, true);
    setCameraLook(true);
    MenuBotonesAct(true);
    corvalt::gamelinks::endCutscene();
    show(JoyRata, false);
    eng::trace(world().services(), "tools", "the rat is left where it stands");
}

void GameGestor::ExplotaRata() {
    if (!ctrlRata) return;
    show(JoyRata, false);
    ActivaCtrlBoton(false);
    startSequence("ExplotaRata", ratExplosion());
}

eng::Sequence GameGestor::ratExplosion() {
    co_await eng::endOfFrame();
    if (eng::GameObject* rat = Rata.get()) {
        if (ExploRata)
            world().instantiate(ExploRata.name, rat->transform().position(), rat->transform().rotation());
        else
            log().error("GameGestor:: ExploRata is not set; the rat blows up without a blast");
        corvalt::gamelinks::sound(world(), "explosion02");
        eng::trace(world().services(), "tools", "the rat blows up");
        co_await eng::wait(0.1);
        if (eng::GameObject* r = Rata.get()) r->setActive(false);
    }
    co_await eng::wait(8.0);
    ctrlRata = false;
    setCameraLook(true);
    MenuBotonesAct(true);
    corvalt::gamelinks::endCutscene();
    eng::trace(world().services(), "tools", "the player is let go after the blast");
}

void GameGestor::videoRata() {
    corvalt::gamelinks::totalBlack(FadeBackBlack);
    CineEscena(kRatCinematic);
}
