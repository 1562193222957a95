#pragma once
// EventSystem: turns the named input's pointers and the submit and cancel
// buttons into interface events, once per frame, early in the update phase
// (it runs at time scale 0 like every update). Only the first enabled one
// in the world works; a scene without one gets no interface events.
//
// Per pointer (touches, and the mouse standing in for one):
//  - goes down: enter along the chain of the graphic it is over, then
//    pointer down to the nearest handler (the press; a click handler takes
//    it when there is no down handler); the selection is cleared when the
//    press lands outside it; the nearest drag handler is told a drag may
//    follow.
//  - moves while held: exit and enter as it crosses graphics; once it has
//    moved pixelDragThreshold pixels from where it went down, begin drag,
//    then a drag event on every frame it moves (with its pixel delta); a
//    press taken by something other than the dragged object gets its pointer
//    up then, and no click.
//  - goes up: pointer up to the press; a click when it lifts over the
//    object that took the press; end drag; exit along the chain.
// The submit button sends submit, and the cancel button cancel, to the
// current selection. The horizontal and vertical axes (arrow keys, the
// pad's stick and d-pad) move between widgets: each push past half way
// moves the selection to the nearest usable selectable on screen in that
// direction (usable: interactable, and the top-most thing at its centre,
// as a finger would find it) (with none selected, or one that can no longer be used, only
// where selectOnFirstMove is on, as on the menus, to firstSelected or the
// top-left usable one: in play the same keys
// walk, and must not wake the HUD's buttons); on
// a slider left and right step its value by a tenth of its range, and on an
// open drop-down up and down step its option.

#include <map>
#include <string>
#include <vector>

#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/ui/events.h"
#include "engine/ui/ui_system.h"

namespace eng {

struct PointerState;

class EventSystem : public Component {
public:
    static constexpr int kExecutionOrder = -900;
    static void describe(TypeBuilder<EventSystem>& t);
    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

    int pixelDragThreshold = 10;
    std::string submitButton = "Submit";
    std::string cancelButton = "Cancel";
    Ref<GameObject> firstSelected;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    bool selectOnFirstMove = false;
    // Off: submit, cancel and moves are not sent.
    bool sendNavigationEvents = true;

    static EventSystem* current(World& world);
    bool isCurrent() const;

    GameObject* currentSelected() const { return selected_.get(); }
    void setSelected(GameObject* object);
    // Whether a pointer (any pointer, for -1) is over a graphic that can be hit.
    bool isPointerOverGameObject(int pointerId = -1) const;
    const PointerEventData* pointerData(int pointerId) const;
    // What a press at this point would hit (the top-most graphic's object).
    GameObject* raycast(const Vec2& point) const;

    void SetSelected(GameObject* object) { setSelected(object); }

private:
    struct PointerTrack {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered;
    };
    void process(const PointerState& p, const std::vector<UiItem>& items);
    void enterExit(PointerTrack& track, GameObject* target);
    void clearSelectionIfPressOutside(GameObject* pressed);
    void navigate(GameObject* selected);
    void move(GameObject* from, Vec2 direction);

    // The axes' direction as last read: a move happens when one leaves 0.
    int heldX_ = 0;
    int heldY_ = 0;

    std::map<int, PointerTrack> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    Ref<GameObject> lastPress_;
};

// Level-wired reactions to pointer events on its object (and on graphics
// under it that have no handler of their own).
class EventTrigger : public Component,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler,
                     public SelectHandler,
                     public DeselectHandler,
                     public SubmitHandler {
public:
    static void describe(TypeBuilder<EventTrigger>& t);

    Event onPointerEnterEvent;
    Event onPointerExitEvent;
    Event onPointerDownEvent;
    Event onPointerUpEvent;
    Event onClickEvent;
    Event onBeginDragEvent;
    Event onDragEvent;
    Event onEndDragEvent;
    Event onSelectEvent;
    Event onDeselectEvent;
    Event onSubmitEvent;

    void onPointerEnter(PointerEventData&) override { onPointerEnterEvent.invoke(); }
    void onPointerExit(PointerEventData&) override { onPointerExitEvent.invoke(); }
    void onPointerDown(PointerEventData&) override { onPointerDownEvent.invoke(); }
    void onPointerUp(PointerEventData&) override { onPointerUpEvent.invoke(); }
    void onPointerClick(PointerEventData&) override { onClickEvent.invoke(); }
    void onBeginDrag(PointerEventData&) override { onBeginDragEvent.invoke(); }
    void onDrag(PointerEventData&) override { onDragEvent.invoke(); }
    void onEndDrag(PointerEventData&) override { onEndDragEvent.invoke(); }
    void onSelect(BaseEventData&) override { onSelectEvent.invoke(); }
    void onDeselect(BaseEventData&) override { onDeselectEvent.invoke(); }
    void onSubmit(BaseEventData&) override { onSubmitEvent.invoke(); }
};

}  // namespace eng
