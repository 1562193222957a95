#pragma once
// Pointer and selection events, and the interfaces a component implements
// to receive them. The EventSystem finds the top-most graphic under a
// pointer and sends each event to the nearest object, from that graphic's
// up through its parents, that has an enabled component handling it
// (enter and exit go to every object along the chain instead).
//
//   class DraggingZone : public eng::Component, public eng::BeginDragHandler,
//                        public eng::DragHandler, public eng::EndDragHandler { ... };

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace eng {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0, 0};       // pixels, origin bottom left
    Vec2 delta{0, 0};          // movement since the last frame, pixels
    Vec2 pressPosition{0, 0};
    Ref<GameObject> pointerEnter;         // what it is over
    Ref<GameObject> pointerPress;         // what took the press (down or click handler)
    Ref<GameObject> rawPointerPress;      // the graphic that was pressed
    Ref<GameObject> pointerDrag;          // what takes the drag
    Ref<GameObject> pointerCurrentRaycast;  // the graphic under it now
    bool eligibleForClick = false;
    bool dragging = false;
    // A handler may clear it in onInitializePotentialDrag to drag at once
    // (a slider does), without waiting for the drag threshold.
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = 0;  // unscaled
    bool used = false;
};

// Events without a pointer: selection and submit.
struct BaseEventData {
    bool used = false;
};

#define ENG_UI_HANDLER(Name, method, Data)          \
    class Name {                                    \
    public:                                         \
        virtual ~Name() = default;                  \
        virtual void method(Data& eventData) = 0;   \
    }

ENG_UI_HANDLER(PointerEnterHandler, onPointerEnter, PointerEventData);
ENG_UI_HANDLER(PointerExitHandler, onPointerExit, PointerEventData);
ENG_UI_HANDLER(PointerDownHandler, onPointerDown, PointerEventData);
ENG_UI_HANDLER(PointerUpHandler, onPointerUp, PointerEventData);
ENG_UI_HANDLER(PointerClickHandler, onPointerClick, PointerEventData);
ENG_UI_HANDLER(InitializePotentialDragHandler, onInitializePotentialDrag, PointerEventData);
ENG_UI_HANDLER(BeginDragHandler, onBeginDrag, PointerEventData);
ENG_UI_HANDLER(DragHandler, onDrag, PointerEventData);
ENG_UI_HANDLER(EndDragHandler, onEndDrag, PointerEventData);
ENG_UI_HANDLER(SelectHandler, onSelect, BaseEventData);
ENG_UI_HANDLER(DeselectHandler, onDeselect, BaseEventData);
ENG_UI_HANDLER(SubmitHandler, onSubmit, BaseEventData);
ENG_UI_HANDLER(CancelHandler, onCancel, BaseEventData);

#undef ENG_UI_HANDLER

// Calls `fn(handler)` on every enabled component of `object` that is an H;
// true when there was one.
template <class H, class F>
bool executeOn(GameObject* object, F&& fn);
// The object, from `start` up through its parents, that has an enabled H.
template <class H>
GameObject* findHandler(GameObject* start);
// executeOn the first object up from `start` that has an H; that object.
template <class H, class F>
GameObject* executeHierarchy(GameObject* start, F&& fn);

}  // namespace eng

#include "engine/scene/game_object.h"

namespace eng {

template <class H, class F>
bool executeOn(GameObject* object, F&& fn) {
    if (!object || object->destroyed() || !object->activeInHierarchy()) return false;
    std::vector<Ref<Component>> targets;
    for (const auto& c : object->components())
        if (!c->destroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    for (auto& ref : targets)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
    return !targets.empty();
}

template <class H>
GameObject* findHandler(GameObject* start) {
    for (GameObject* o = start; o; o = o->parent()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (!c->destroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
    }
    return nullptr;
}

template <class H, class F>
GameObject* executeHierarchy(GameObject* start, F&& fn) {
    GameObject* target = findHandler<H>(start);
    if (target) executeOn<H>(target, fn);
    return target;
}

}  // namespace eng
