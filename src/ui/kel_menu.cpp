#include "ui/kel_menu.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"
#include "interaction/kel_core.h"
#include "ui/ui_links.h"

namespace corvalt {

// ---- KelMenu -----------------------------------------------------------------------------------

void KelMenu::awake() {
    if (Instance && Instance != this && !Instance->destroyed()) {
        const std::string line =
            "VekMenu:: Duplicate instance of VekMenu called '" + Instance->gameObject().name() + "', deleting.";
        alive_ = claimInstance(line);
        return;
    }
    claimInstance();
    // The menu lives across scene loads; only a root object can.
    if (!gameObject().parent()) world().dontDestroyOnLoad(gameObject());
}

void KelMenu::start() {
    myEventSystem = uilinks::eventSystem();
    if (!myEventSystem) log().error("VekMenu:: There is no VekEventSystem in the scene!");
}

void KelMenu::SacaNotasAntes() {
    log().warning("VekMenu.activateMenu() - looks like you forgot to override in a child class.");
}

void KelMenu::activateMenu() {
    log().warning("VekMenu.activateMenu() - looks like you forgot to override in a child class.");
}

void KelMenu::deactivateMenu() {
    log().warning("VekMenu.activateMenu() - looks like you forgot to override in a child class.");
}

eng::GameObject* KelMenu::takeMenuCanvas(bool logMissing) {
    eng::GameObject* canvas = gameObject().findDeep("MenuCanvas");
    if (!canvas) {
        if (logMissing) log().error("VekMenu:: Cannot find MenuCanvas child object! Menu will not function.");
        return nullptr;
    }
    canvas->setActive(false);
    return canvas;
}

// ---- KeliGameMenu ------------------------------------------------------------------------------

void KeliGameMenu::describe(eng::TypeBuilder<KeliGameMenu>& t) {
    t.field("menuOpen", &KeliGameMenu::menuOpen)
        .field("menuClose", &KeliGameMenu::menuClose)
        .op("activateMenu", &KeliGameMenu::activateMenu)
        .op("deactivateMenu", &KeliGameMenu::deactivateMenu)
        .op("SacaNotasAntes", &KeliGameMenu::SacaNotasAntes);
}

void KeliGameMenu::awake() {
    KelMenu::awake();
    if (!alive()) return;
    menuCanvas = takeMenuCanvas(false);
}

void KeliGameMenu::start() {
    KelMenu::start();
    menuAudio = getComponent<eng::AudioSource>();
    if (!menuAudio) log().info("Falta AudioSource");
}

void KeliGameMenu::play(const std::string& clip) {
    if (clip.empty()) return;
    if (eng::AudioSource* source = menuAudio.get()) source->PlayOneShot(clip);
}

void KeliGameMenu::activateMenu() {
    if (menuActive) return;
    play(menuOpen);
    if (eng::GameObject* canvas = menuCanvas.get()) canvas->setActive(true);
    menuActive = true;
}

void KeliGameMenu::deactivateMenu() {
    if (menuActive) {
        play(menuClose);
        if (eng::GameObject* canvas = menuCanvas.get()) canvas->setActive(false);
        menuActive = false;
    }
    // Every close hands the game back, even when the menu was already shut.
    uilinks::menuClosed();
}

// ---- KelSimpleMenu ------------------------------------------------------------------------------

void KelSimpleMenu::describe(eng::TypeBuilder<KelSimpleMenu>& t) {
    t.op("activateMenu", &KelSimpleMenu::activateMenu).op("deactivateMenu", &KelSimpleMenu::deactivateMenu);
}

void KelSimpleMenu::awake() {
    KelMenu::awake();
    if (!alive()) return;
    menuCanvas = takeMenuCanvas(true);
}

void KelSimpleMenu::activateMenu() {
    if (eng::GameObject* canvas = menuCanvas.get()) canvas->setActive(true);
    menuActive = true;
}

void KelSimpleMenu::deactivateMenu() {
    if (eng::GameObject* canvas = menuCanvas.get()) canvas->setActive(false);
    menuActive = false;
}

}  // namespace corvalt
