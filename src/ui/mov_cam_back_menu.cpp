/*
 * Moves the menu camera between stations and fades in the screen that belongs to the place it
 * reaches. Each of the four Ir/Volver calls follows the same path: set the arrows, jump to the
 * station of departure, start the sequence, and note which screen is due. `ocupado` is raised when
 * a sequence starts and lowered when it lands, and it holds off further moves meanwhile.
 */
#include "ui/mov_cam_back_menu.h"

#include "cinematics/camera_shakes.h"
#include "engine/scene/world.h"
#include "ui/ui_effects.h"
#include "ui/ui_links.h"

namespace corvalt {

void MovCamBackMenu::describe(eng::TypeBuilder<MovCamBackMenu>& t) {
    t.field("CamMenu", &MovCamBackMenu::CamMenu)
        .field("aJuego", &MovCamBackMenu::aJuego)
        .field("aMenu", &MovCamBackMenu::aMenu)
        .field("menulv", &MovCamBackMenu::menulv)
        .field("posInic", &MovCamBackMenu::posInic)
        .field("posLvel", &MovCamBackMenu::posLvel)
        .field("posSubLvel", &MovCamBackMenu::posSubLvel)
        .field("btnLeft", &MovCamBackMenu::btnLeft)
        .field("btnright", &MovCamBackMenu::btnright)
        .op("Camaraback", &MovCamBackMenu::Camaraback)
        .op("AlAnden", &MovCamBackMenu::AlAnden)
        .op("Adelante", &MovCamBackMenu::Adelante)
        .op("ShowLevel", &MovCamBackMenu::ShowLevel)
        .op("IrLevel", &MovCamBackMenu::IrLevel)
        .op("IrSubLevel", &MovCamBackMenu::IrSubLevel)
        .op("VolverSubLevel", &MovCamBackMenu::VolverSubLevel)
        .op("IrInicio", &MovCamBackMenu::IrInicio);
}

// Taken before any move of this component, as the place AlAnden() returns to.
void MovCamBackMenu::awake() { miPos = transform().position(); }

void MovCamBackMenu::Camaraback() {
    uilinks::glideCamera(CamMenu, aJuego.get());
    if (UIEffects* fade = aMenu.get()) fade->DoFadeIn();
}

void MovCamBackMenu::AlAnden() { transform().setPosition(miPos); }

void MovCamBackMenu::Adelante() {
    if (UIEffects* fade = menulv.get()) fade->DoFadeIn();
}

void MovCamBackMenu::ShowLevel() { jumpTo(posLvel); }

void MovCamBackMenu::IrLevel() {
    // Tested here although moveTo() tests it too, because the arrows and the jump come first and
    // would disturb a move under way.
    if (ocupado) return;
    arrows(true, false);
    // Starting from the station itself makes the move cover the whole leg, wherever the camera
    // stood before.
    jumpTo(posInic);
    moveTo(posLvel);
    mostrandoLv = true;
}

void MovCamBackMenu::IrSubLevel() {
    if (ocupado) return;
    arrows(false, true);
    jumpTo(posLvel);
    moveTo(posSubLvel);
    mostrandoLv = true;
}

void MovCamBackMenu::VolverSubLevel() {
    if (ocupado) return;
    arrows(true, false);
    jumpTo(posSubLvel);
    moveTo(posLvel);
    mostrandoLv = true;
}

void MovCamBackMenu::IrInicio() {
    if (ocupado) return;
    arrows(true, false);
    jumpTo(posLvel);
    moveTo(posInic);
    // Read when the move lands: false fades in aMenu, true menulv.
    mostrandoLv = false;
}

void MovCamBackMenu::arrows(bool left, bool right) {
    if (eng::GameObject* b = btnLeft.get()) b->setActive(left);
    if (eng::GameObject* b = btnright.get()) b->setActive(right);
}

void MovCamBackMenu::jumpTo(const eng::Ref<eng::GameObject>& station) {
    if (const eng::GameObject* s = station.get()) transform().setPosition(s->transform().position());
}

void MovCamBackMenu::moveTo(const eng::Ref<eng::GameObject>& station) {
    const eng::GameObject* s = station.get();
    // With no station set nothing starts and `ocupado` stays down, so the next request is still
    // accepted.
    if (ocupado || !s) return;
    ocupado = true;
    startSequence("MoverHacia", MoverHacia(s->transform().position()));
}

eng::Sequence MovCamBackMenu::MoverHacia(eng::Vec3 destination) {
    const eng::Vec3 from = transform().position();
    float elapsed = 0;
    while (elapsed < kMoveSeconds) {
        elapsed += world().time().deltaTime;
        // The share of the way covered, clamped so a long frame cannot overshoot: 0.25 s in gives
        // 0.25, and 1.02 s gives 1.
        const float t = eng::clamp01(elapsed / kMoveSeconds);
        transform().setPosition(from + (destination - from) * t);
        co_await eng::nextFrame();
    }
    transform().setPosition(destination);
    ocupado = false;
    UIEffects* screen = mostrandoLv ? menulv.get() : aMenu.get();
    if (screen) screen->DoFadeIn();
}

}  // namespace corvalt
