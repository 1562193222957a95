/*
 * Carries input from the phone's HUD to the rest of the game. The button handlers and the drag
 * area keep little state and pass each press or movement on through the inputlinks functions,
 * while the arrow handlers store their values for others to read. Handlers are registered by name
 * in the describe methods, so wired events can reach them. Only the mask toggle lasts beyond its
 * call: it hides its button, starts a sequence that shows it again later, and remembers whether
 * the mask is on.
 */
#include "input/touch_actions.h"

#include <sstream>

#include "engine/input/input.h"
#include "engine/input/touch.h"
#include "engine/scene/sequence.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "input/input_links.h"
#include "ui/ui_effects.h"  // the mask fader field's type; its calls go through the seam

namespace corvalt {

// ---- TouchActions -----------------------------------------------------------------------------

void TouchActions::describe(eng::TypeBuilder<TouchActions>& t) {
    // The strings are the names the registry knows. Renaming a C++ member leaves them alone;
    // changing a string changes the name wired data has to use.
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

void TouchActions::DoGetAction() { inputlinks::takeHeldObject(); }

void TouchActions::DejarObjeto() {
    // The object is put down first, then the buttons that go with it are hidden.
    inputlinks::putDown();
    QuitoBotonShoot();
}

void TouchActions::QuitoBotonShoot() {
    // Each reference is tested by itself, so a HUD without one of the buttons still gets the other
    // hidden. Nothing in this class switches them back on.
    if (btnDisparo) btnDisparo->setActive(false);
    if (btnReload) btnReload->setActive(false);
}

void TouchActions::Levantate() { inputlinks::standUp(); }

void TouchActions::DoOpenMenu() { inputlinks::openMenu(); }

void TouchActions::DoOpenNotas() {
    // Goes through the plain menu handler first and asks for the notes second, so anything added
    // to opening the menu applies here too.
    DoOpenMenu();
    inputlinks::menuNotesFirst();
}

// The bool returned by op tells whether a director took the request. The name is used only in the
// error line and may differ from the handler's: ActivaRata reports 'ActivaCtrlRat'.
void TouchActions::askDirector(bool (*op)(), const char* name) {
    if (!op()) log().error(std::string("TouchActions:: no game director for '") + name + "'.");
}

void TouchActions::ActivaRata() { askDirector(inputlinks::ratControlOn, "ActivaCtrlRat"); }
void TouchActions::NoCtrlRata() { askDirector(inputlinks::ratControlOff, "NoCtrlRata"); }
void TouchActions::ExplotRata() { askDirector(inputlinks::ratExplodes, "ExplotaRata"); }
void TouchActions::ActivaVideos() { askDirector(inputlinks::videoButtonOn, "ActivaVntVideo"); }

void TouchActions::Libera() { inputlinks::freeOnEnergyMap(); }

void TouchActions::TogglMask() {
    log().info("check maskara");
    // Hidden before the sequence starts, so the button takes no second press while the change is
    // under way.
    if (btnMask) btnMask->setActive(false);
    // The sequence waits on its own time; the rest of the toggle does not wait for it.
    startSequence("showMaskLater", showMaskLater());
    // maskPuesta still holds the old state here. From false, the else branch passes 0.0 then 0.5
    // to the fade and sets it to true; the next toggle passes the same pair reversed.
    if (maskPuesta) {
        inputlinks::fade(fadeMask.get(), 0.5f, 0.0f, 2.0f);
        maskPuesta = false;
    } else {
        inputlinks::wearMaskView();
        inputlinks::fade(fadeMask.get(), 0.0f, 0.5f, 2.0f);
        maskPuesta = true;
    }
    // Sent after the flip, so the receiver gets the new state: true when the mask has just gone
    // on.
    inputlinks::maskWorn(maskPuesta);
}

eng::Sequence TouchActions::showMaskLater() {
    // The button is tested after the wait, not before, because the reference can change during
    // those 2.5 seconds.
    co_await eng::wait(kMaskLockout);
    if (btnMask) btnMask->setActive(true);
}

// ---- DraggingZone -----------------------------------------------------------------------------

void DraggingZone::describe(eng::TypeBuilder<DraggingZone>&) {}

void DraggingZone::onInitializePotentialDrag(eng::PointerEventData&) {}

void DraggingZone::onBeginDrag(eng::PointerEventData& e) {
    // Only the beginning carries the whole event. The start is where the finger went down, which
    // can differ from the position at which the drag is recognised; later steps and the end pass
    // just their delta.
    eng::DragEvent d;
    d.pointer = e.pointerId;
    d.phase = eng::DragPhase::Begin;
    d.position = e.position;
    d.delta = e.delta;
    d.start = e.pressPosition;
    inputlinks::dragBegin(d);
}

void DraggingZone::onDrag(eng::PointerEventData& e) {
    inputlinks::dragStep(e.delta);
}

void DraggingZone::onEndDrag(eng::PointerEventData& e) {
    inputlinks::dragEnd(e.delta);
}

// ---- MyVirtualButton --------------------------------------------------------------------------

void MyVirtualButton::describe(eng::TypeBuilder<MyVirtualButton>& t) {
    t.field("OnPressEvent", &MyVirtualButton::OnPressEvent).field("OnReleaseEvent", &MyVirtualButton::OnReleaseEvent);
}

// The press event fires as the pointer goes down, without waiting for the release. The pointer
// data is not passed on.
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
    // The claim comes first, so a duplicate returns before it could be kept across scene loads.
    if (!claimInstance("MyTouchControls:: Duplicate instance of MyTouchControls, deleting second one.")) return;
    world().dontDestroyOnLoad(gameObject());
}

void MyTouchControls::update() {
    // The cursor is the platform's: a windowed front end keeps it visible and
    // inside the window; headless there is none.
    if (debugText) {
        // Rebuilt on each update while a text is assigned. With the left arrow held and no
        // vertical one, it reads "Arrows(-1,0)".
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
