#pragma once
// The phone controls beyond the stick: the handlers the HUD's buttons are
// wired to (TouchActions), the drag area that turns the view, a press/release
// button, the four-arrow values and the touch layer's compatibility switch.

#include <string>

#include "engine/core/ref.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/single_instance.h"
#include "engine/ui/events.h"

namespace eng {
class Text;
}

class UIEffects;

namespace corvalt {

class TouchActions : public eng::Component {
public:
    static void describe(eng::TypeBuilder<TouchActions>& t);

    void DoGetAction();
    void DejarObjeto();
    void QuitoBotonShoot();
    void Levantate();
    void DoOpenMenu();
    void DoOpenNotas();
    void ActivaRata();
    void NoCtrlRata();
    void ExplotRata();
    void ActivaVideos();
    void Libera();
    void TogglMask();

    eng::Ref<eng::GameObject> btnDisparo;
    eng::Ref<eng::GameObject> btnReload;
    eng::Ref<eng::GameObject> btnMask;
    eng::Ref<UIEffects> fadeMask;
    bool maskPuesta = false;
    // The mask button stays hidden this long after a toggle.
    static constexpr float kMaskLockout = 2.5f;

private:
    // Runs `op` on the scene's director; without one, one error line naming
    // what `name` would have asked of it.
    void askDirector(bool (*op)(), const char* name);
    eng::Sequence showMaskLater();
};

class DraggingZone : public eng::Component,
                     public eng::BeginDragHandler,
                     public eng::DragHandler,
                     public eng::EndDragHandler,
                     public eng::InitializePotentialDragHandler {
public:
    static void describe(eng::TypeBuilder<DraggingZone>& t);
    void onInitializePotentialDrag(eng::PointerEventData& e) override;
    void onBeginDrag(eng::PointerEventData& e) override;
    void onDrag(eng::PointerEventData& e) override;
    void onEndDrag(eng::PointerEventData& e) override;
};

class MyVirtualButton : public eng::Component,
                        public eng::PointerDownHandler,
                        public eng::PointerUpHandler,
                        public eng::SubmitHandler {
public:
    static void describe(eng::TypeBuilder<MyVirtualButton>& t);
    void onPointerDown(eng::PointerEventData& e) override;
    void onPointerUp(eng::PointerEventData& e) override;
    // Keys and pads do not press this button: logged and ignored.
    void onSubmit(eng::BaseEventData& e) override;

    eng::Event OnPressEvent;
    eng::Event OnReleaseEvent;
};

class MyTouchControls : public eng::Component, public eng::SingleInstance<MyTouchControls> {
public:
    static void describe(eng::TypeBuilder<MyTouchControls>& t);
    void awake() override;
    void update() override;

    float Horizontal() const { return horizontal; }
    float Vertical() const { return vertical; }
    void leftArrowDown() { horizontal = -1; }
    void rightArrowDown() { horizontal = 1; }
    void leftArrowUp() { horizontal = 0; }
    void rightArrowUp() { horizontal = 0; }
    void upArrowDown() { vertical = 1; }
    void downArrowDown() { vertical = -1; }
    void upArrowUp() { vertical = 0; }
    void downArrowUp() { vertical = 0; }

    float horizontal = 0;
    float vertical = 0;
    eng::Ref<eng::Text> debugText;
};

class UICompatibility : public eng::Component {
public:
    static void describe(eng::TypeBuilder<UICompatibility>& t);
    void SetCompatibility(bool on);
};

}  // namespace corvalt
