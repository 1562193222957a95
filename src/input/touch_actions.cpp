#include "input/touch_actions.h"

#include <sstream>

#include "cinematics/simple_cam_controller.h"
#include "engine/input/input.h"
#include "engine/input/touch.h"
#include "engine/scene/sequence.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/game_gestor.h"
#include "game/ges_switch_lv.h"
#include "game/map_numbers.h"
#include "interaction/interaction_manager.h"
#include "ui/kel_menu.h"
#include "ui/ui_effects.h"

namespace corvalt {

// ---- TouchActions -----------------------------------------------------------------------------

void TouchActions::describe(eng::TypeBuilder<TouchActions>& t) {
    t.field("btnDisparo", &TouchActions::btnDisparo)
        .field("btnReload", &TouchActions::btnReload)
        .field("btnMask", &TouchActions::btnMask)
        .field("fadeMask", &TouchActions::fadeMask)
        .field("maskPuesta", &TouchActions::maskPuesta)
        .op("DoGetAction", &TouchActions::DoGetAction)
        .op("DejarObjeto", &TouchActions::DejarObjeto)
        .op("QuitoBotonShoot", &TouchActions::QuitoBotonShoot)
        .op("Levantate", &TouchActions::Levantate)
        .op("DoOpenMenu", &TouchActions::DoOpenMenu)
        .op("DoOpenNotas", &TouchActions::DoOpenNotas)
        .op("ActivaRata", &TouchActions::ActivaRata)
        .op("NoCtrlRata", &TouchActions::NoCtrlRata)
        .op("ExplotRata", &TouchActions::ExplotRata)
        .op("ActivaVideos", &TouchActions::ActivaVideos)
        .op("Libera", &TouchActions::Libera)
        .op("TogglMask", &TouchActions::TogglMask);
}

void TouchActions::DoGetAction() {
    if (InteractionManagerScript* m = InteractionManagerScript::Instance) m->GetHeldObject();
}

void TouchActions::DejarObjeto() {
    if (InteractionManagerScript* m = InteractionManagerScript::Instance) m->Depositar();
    QuitoBotonShoot();
}

void TouchActions::QuitoBotonShoot() {
    if (btnDisparo) btnDisparo->setActive(false);
    if (btnReload) btnReload->setActive(false);
}

void TouchActions::Levantate() {
    if (InteractionManagerScript* m = InteractionManagerScript::Instance) m->Levantate();
}

void TouchActions::DoOpenMenu() {
    if (InteractionManagerScript* m = InteractionManagerScript::Instance) m->openMenu();
}

void TouchActions::DoOpenNotas() {
    DoOpenMenu();
    if (KelMenu* menu = KelMenu::Instance) menu->SacaNotasAntes();
}

GameGestor* TouchActions::director(const char* op) {
    GameGestor* g = GameGestor::Instance;
    if (!g) log().error(std::string("TouchActions:: no game director for '") + op + "'.");
    return g;
}

void TouchActions::ActivaRata() {
    if (GameGestor* g = director("ActivaCtrlRat")) g->ActivaCtrlRat();
}
void TouchActions::NoCtrlRata() {
    if (GameGestor* g = director("NoCtrlRata")) g->NoCtrlRata();
}
void TouchActions::ExplotRata() {
    if (GameGestor* g = director("ExplotaRata")) g->ExplotaRata();
}
void TouchActions::ActivaVideos() {
    if (GameGestor* g = director("ActivaVntVideo")) g->ActivaVntVideo();
}

void TouchActions::Libera() {
    GameGestor* g = GameGestor::Instance;
    if (g && g->mapaNow == corvalt::maps::kEnergy) g->SeMueve();
}

void TouchActions::TogglMask() {
    log().info("check maskara");
    if (btnMask) btnMask->setActive(false);
    startSequence("showMaskLater", showMaskLater());
    if (maskPuesta) {
        if (fadeMask) fadeMask->DoCustomFade(0.5f, 0.0f, 2.0f);
        maskPuesta = false;
    } else {
        if (SimpleCamController* cam = SimpleCamController::Instance) cam->PonMascara();
        if (fadeMask) fadeMask->DoCustomFade(0.0f, 0.5f, 2.0f);
        maskPuesta = true;
    }
    if (GesSwitchLV* run = GesSwitchLV::Instance) run->maskPuesta = maskPuesta;
}

eng::Sequence TouchActions::showMaskLater() {
    co_await eng::wait(kMaskLockout);
    if (btnMask) btnMask->setActive(true);
}

// ---- DraggingZone -----------------------------------------------------------------------------

void DraggingZone::describe(eng::TypeBuilder<DraggingZone>&) {}

void DraggingZone::onInitializePotentialDrag(eng::PointerEventData&) {}

void DraggingZone::onBeginDrag(eng::PointerEventData& e) {
    if (SimpleCamController* cam = SimpleCamController::Instance) {
        eng::DragEvent d;
        d.pointer = e.pointerId;
        d.phase = eng::DragPhase::Begin;
        d.position = e.position;
        d.delta = e.delta;
        d.start = e.pressPosition;
        cam->OnStartOrbit(d);
    }
}

void DraggingZone::onDrag(eng::PointerEventData& e) {
    if (SimpleCamController* cam = SimpleCamController::Instance) cam->DoOrbit(e.delta);
}

void DraggingZone::onEndDrag(eng::PointerEventData& e) {
    if (SimpleCamController* cam = SimpleCamController::Instance) cam->OnFinishOrbit(e.delta);
}

// ---- MyVirtualButton --------------------------------------------------------------------------

void MyVirtualButton::describe(eng::TypeBuilder<MyVirtualButton>& t) {
    t.field("OnPressEvent", &MyVirtualButton::OnPressEvent).field("OnReleaseEvent", &MyVirtualButton::OnReleaseEvent);
}

void MyVirtualButton::onPointerDown(eng::PointerEventData&) { OnPressEvent.invoke(); }
void MyVirtualButton::onPointerUp(eng::PointerEventData&) { OnReleaseEvent.invoke(); }

void MyVirtualButton::onSubmit(eng::BaseEventData&) {
    log().error("MyVirtualButton:: '" + gameObject().name() + "' takes no submit from keys or pads; ignored.");
}

// ---- MyTouchControls --------------------------------------------------------------------------

void MyTouchControls::describe(eng::TypeBuilder<MyTouchControls>& t) {
    t.field("horizontal", &MyTouchControls::horizontal)
        .field("vertical", &MyTouchControls::vertical)
        .field("debugText", &MyTouchControls::debugText)
        .op("leftArrowDown", &MyTouchControls::leftArrowDown)
        .op("rightArrowDown", &MyTouchControls::rightArrowDown)
        .op("leftArrowUp", &MyTouchControls::leftArrowUp)
        .op("rightArrowUp", &MyTouchControls::rightArrowUp)
        .op("upArrowDown", &MyTouchControls::upArrowDown)
        .op("downArrowDown", &MyTouchControls::downArrowDown)
        .op("upArrowUp", &MyTouchControls::upArrowUp)
        .op("downArrowUp", &MyTouchControls::downArrowUp);
}

void MyTouchControls::awake() {
    if (!claimInstance("MyTouchControls:: Duplicate instance of MyTouchControls, deleting second one.")) return;
    world().dontDestroyOnLoad(gameObject());
}

void MyTouchControls::update() {
    // The cursor is the platform's: a windowed front end keeps it visible and
    // inside the window; headless there is none.
    if (debugText) {
        std::ostringstream s;
        s << "Arrows(" << horizontal << "," << vertical << ")";
        debugText->setText(s.str());
    }
}

// ---- UICompatibility --------------------------------------------------------------------------

void UICompatibility::describe(eng::TypeBuilder<UICompatibility>& t) {
    t.op("SetCompatibility", &UICompatibility::SetCompatibility);
}

void UICompatibility::SetCompatibility(bool on) { world().input().touch().setUiCompatibility(on); }

}  // namespace corvalt
