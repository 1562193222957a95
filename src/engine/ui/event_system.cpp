/*
 * Runs each pointer through one hit test per frame and turns the result into enter, exit, press,
 * click and drag calls on handlers, then reads the axes and buttons for the selected object. A
 * record per pointer id carries what must last from press to release: the hovered chain, the
 * pressed object and the drag target. Records of pointers no longer held are dropped only after
 * processing, so the release frame still finds its press. Selection changes from presses, moves
 * and callers all pass through setSelected, which sends the deselect and select events.
 */
#include "engine/ui/event_system.h"

#include <algorithm>


#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/widgets.h"

namespace eng {

void EventSystem::describe(TypeBuilder<EventSystem>& t) {
    t.field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .field("submitButton", &EventSystem::submitButton)
        .field("cancelButton", &EventSystem::cancelButton)
        .field("horizontalAxis", &EventSystem::horizontalAxis)
        .field("verticalAxis", &EventSystem::verticalAxis)
        .field("selectOnFirstMove", &EventSystem::selectOnFirstMove)
        .field("firstSelected", &EventSystem::firstSelected)
        .field("sendNavigationEvents", &EventSystem::sendNavigationEvents)
        .op("SetSelected", &EventSystem::SetSelected);
}

EventSystem* EventSystem::current(World& world) { return UiSystem::of(world).currentEventSystem(); }

bool EventSystem::isCurrent() const { return UiSystem::of(world()).currentEventSystem() == this; }

void EventSystem::onEnable() { UiSystem::of(world()).addEventSystem(*this); }

void EventSystem::onDisable() {
    UiSystem::of(world()).removeEventSystem(*this);
    // Pointers in flight lose their hover and press: nothing stays pressed
    // or highlighted by a system that no longer runs.
    for (auto& entry : pointers_) {
        auto& track = entry.second;  // a plain reference: clang 14 cannot capture a structured binding
        if (GameObject* press = track.data.pointerPress.get())
            executeOn<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.onPointerUp(track.data); });
        enterExit(track, nullptr);
    }
    pointers_.clear();
}

// Goes through setSelected, so the object gets its select event. Unlike a later move, this does
// not test whether the object can be used.
void EventSystem::start() {
    if (GameObject* first = firstSelected.get()) setSelected(first);
}

// Null clears the selection. The guard comes before the comparison, so a select or deselect
// handler that calls back in is refused even for the same object.
void EventSystem::setSelected(GameObject* object) {
    if (selecting_) {
        log().warning("EventSystem: a selection changed while another was being made; the second is ignored");
        return;
    }
    if (object == selected_.get()) return;
    selecting_ = true;
    GameObject* old = selected_.get();
    // Stored before the handlers run, so one that asks for the current selection gets the new
    // object, even while the old one is being deselected.
    selected_ = Ref<GameObject>(object);
    BaseEventData e;
    executeOn<DeselectHandler>(old, [&](DeselectHandler& h) { h.onDeselect(e); });
    executeOn<SelectHandler>(object, [&](SelectHandler& h) { h.onSelect(e); });
    selecting_ = false;
}

bool EventSystem::isPointerOverGameObject(int pointerId) const {
    for (const auto& [id, track] : pointers_)
        if ((pointerId < 0 || id == pointerId) && track.data.pointerCurrentRaycast) return true;
    return false;
}

const PointerEventData* EventSystem::pointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

GameObject* EventSystem::raycast(const Vec2& point) const {
    UiSystem& ui = UiSystem::of(world());
    const auto items = ui.drawList(world());
    const UiItem* h = ui.hit(items, point);
    return h ? h->object : nullptr;
}

// Pointers go first, so a press that changes the selection counts for the navigation and buttons
// of the same frame. A system that is not the current one does nothing here.
void EventSystem::update() {
    if (!isCurrent()) return;
    Input& in = world().input();
    // The interface is laid out only when a pointer needs the hit test: an
    // idle one costs nothing.
    if (!in.pointers().empty()) {
        // One list serves every pointer of the frame, so what the first pointer's handlers change
        // does not alter the hit test of the next.
        const std::vector<UiItem> items = UiSystem::of(world()).drawList(world());
        for (const PointerState& p : in.pointers()) process(p, items);
    }
    // Pointers that went up are done with.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        const PointerState* p = in.pointer(it->first);
        if (!p || !p->held)
            it = pointers_.erase(it);
        else
            ++it;
    }
    if (!sendNavigationEvents) return;
    GameObject* sel = selected_.get();
    if (sel && !sel->activeInHierarchy()) sel = nullptr;
    navigate(sel);
    // Read again because navigate may have moved the selection: a submit in the same frame goes to
    // the new object.
    sel = selected_.get();
    if (sel && !sel->activeInHierarchy()) sel = nullptr;
    if (!sel) return;
    BaseEventData e;
    if (!submitButton.empty() && in.buttonDown(submitButton))
        executeOn<SubmitHandler>(sel, [&](SubmitHandler& h) { h.onSubmit(e); });
    // The submit handler may have changed the selection; the old object then gets no cancel.
    if (!cancelButton.empty() && in.buttonDown(cancelButton) && selected_.get() == sel)
        executeOn<CancelHandler>(sel, [&](CancelHandler& h) { h.onCancel(e); });
}

// Turns the axes into single steps. A push counts only when the direction differs from the last
// one read: 0.7 moves, 0.8 on the next frame does not, and after a fall to 0.2 another 0.7 moves
// again. A flip straight from 1 to -1 counts too.
void EventSystem::navigate(GameObject* sel) {
    Input& in = world().input();
    auto dir = [&](const std::string& axis) {
        if (axis.empty()) return 0;
        const float v = in.axis(axis);
        return v > 0.5f ? 1 : v < -0.5f ? -1 : 0;
    };
    const int x = dir(horizontalAxis), y = dir(verticalAxis);
    const bool pushedX = x != 0 && x != heldX_, pushedY = y != 0 && y != heldY_;
    // Recorded before any return, so a centred axis is noticed and a push that leads nowhere does
    // not repeat while held.
    heldX_ = x;
    heldY_ = y;
    if (!pushedX && !pushedY) return;
    // A selection on a screen that has gone (faded out, switched off) is
    // no place to move from: the move starts afresh.
    if (sel) {
        const Selectable* s = sel->getComponent<Selectable>();
        if (s && !s->isInteractable()) sel = nullptr;
    }
    if (!sel && !selectOnFirstMove) return;
    if (sel) {
        if (auto* slider = sel->getComponent<Slider>(); slider && pushedX && slider->isInteractable()) {
            // With a range of 0 to 1 and a value of 0.5, right asks for 0.6. The return keeps the
            // selection on the slider; up and down alone still move away from it.
            slider->setValue(slider->value + static_cast<float>(x) * (slider->maxValue - slider->minValue) * 0.1f);
            return;
        }
        // An open list takes every push, sideways ones too, so the selection cannot leave it. Down
        // is y = -1, so value - y adds one; the clamp stops at both ends, and with three options
        // index 2 stays 2.
        if (auto* d = sel->getComponent<Dropdown>(); d && d->isExpanded()) {
            // Down is the next option: the list opens downwards.
            if (pushedY && !d->options.empty())
                d->setValue(std::clamp(d->value - y, 0, static_cast<int>(d->options.size()) - 1));
            return;
        }
    }
    // When both axes are pushed in the same frame, the horizontal one wins.
    move(sel, pushedX ? Vec2{static_cast<float>(x), 0} : Vec2{0, static_cast<float>(y)});
}

void EventSystem::move(GameObject* from, Vec2 direction) {
    UiSystem& ui = UiSystem::of(world());
    // Only what a finger could press: a widget covered by another screen
    // (the HUD under the pause menu) is no place to move to.
    const std::vector<UiItem> items = ui.drawList(world());
    // The graphic on top at the centre may be the widget's own or that of a child, such as a label
    // on a button; both count as the widget being reachable.
    auto usable = [&](Selectable* s) {
        if (!s || !s->isActiveAndEnabled() || !s->isInteractable()) return false;
        const UiFrame f = ui.frameOf(s->gameObject());
        if (!f.valid) return false;
        const UiItem* top = ui.hit(items, f.screen.center());
        return top && top->object &&
               (top->object == &s->gameObject() || top->object->transform().isChildOf(s->gameObject().transform()));
    };
    if (!from) {
        if (GameObject* first = firstSelected.get(); first && first->activeInHierarchy() &&
                                                     usable(first->getComponent<Selectable>())) {
            setSelected(first);
            return;
        }
        // The top-left one (screen y grows upwards).
        Selectable* best = nullptr;
        float bestScore = 0;
        for (Selectable* s : ui.selectables()) {
            if (!usable(s)) continue;
            const Vec2 c = ui.frameOf(s->gameObject()).screen.center();
            // The lowest score wins and height counts double: a centre at (100, 600) scores -1100
            // and beats one at (400, 650) with -900.
            const float score = c.x - 2 * c.y;
            if (!best || score < bestScore) best = s, bestScore = score;
        }
        if (best) setSelected(&best->gameObject());
        return;
    }
    const Vec2 origin = ui.frameOf(*from).screen.center();
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : ui.selectables()) {
        if (!usable(s) || &s->gameObject() == from) continue;
        const Vec2 v = ui.frameOf(s->gameObject()).screen.center() - origin;
        // The distance in the pushed direction. Widgets beside or behind the origin come out at
        // 0.5 or less and are skipped, which also keeps the division below away from zero.
        const float along = v.x * direction.x + v.y * direction.y;
        if (along <= 0.5f) continue;
        // Nearest first, and straight ahead before off to the side.
        const float score = (v.x * v.x + v.y * v.y) / along;
        if (!best || score < bestScore) best = s, bestScore = score;
    }
    if (best) setSelected(&best->gameObject());
}

// Looks for the select handler from the pressed object, so pressing a part of the selected widget
// keeps the selection. Any other press clears it, even one on another selectable; nothing is
// selected here.
void EventSystem::clearSelectionIfPressOutside(GameObject* pressed) {
    GameObject* handler = findHandler<SelectHandler>(pressed);
    if (handler != selected_.get()) setSelected(nullptr);
}

// Brings the hovered list in line with the target and its parents. Going from a label in button A
// to button B in the same panel, the label and A get an exit, B gets an enter, and the panel gets
// neither because both chains share it.
void EventSystem::enterExit(PointerTrack& track, GameObject* target) {
    PointerEventData& d = track.data;
    auto exit = [&](GameObject* o) {
        executeOn<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.onPointerExit(d); });
    };
    // With no old or no new target there is no shared parent to find, so everything hovered is
    // left, last entered first.
    if (!target || !d.pointerEnter) {
        for (auto it = track.hovered.rbegin(); it != track.hovered.rend(); ++it) exit(it->get());
        track.hovered.clear();
        if (!target) {
            d.pointerEnter.reset();
            return;
        }
    }
    if (d.pointerEnter.get() == target) return;
    // Leave what is no longer above the new target, enter what is newly so.
    std::vector<GameObject*> chain;
    for (GameObject* o = target; o; o = o->parent()) chain.push_back(o);
    GameObject* old = d.pointerEnter.get();
    for (GameObject* o = old; o; o = o->parent()) {
        if (std::find(chain.begin(), chain.end(), o) != chain.end()) break;
        exit(o);
        std::erase_if(track.hovered, [&](const Ref<GameObject>& r) { return !r || r.get() == o; });
    }
    // Set between the two loops: exit handlers still see the old target in the event data, enter
    // handlers the new one.
    d.pointerEnter = Ref<GameObject>(target);
    for (GameObject* o : chain) {
        const bool already = std::any_of(track.hovered.begin(), track.hovered.end(),
                                         [&](const Ref<GameObject>& r) { return r.get() == o; });
        // The chain runs upwards, so the parents above a hovered object have been entered already.
        if (already) break;
        executeOn<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.onPointerEnter(d); });
        track.hovered.emplace_back(o);
    }
}

// The press, release and held parts follow one another without a return after the press, so a tap
// that begins and ends within one frame still gets its down, up and click.
void EventSystem::process(const PointerState& p, const std::vector<UiItem>& items) {
    PointerTrack& track = pointers_[p.id];
    PointerEventData& d = track.data;
    d.pointerId = p.id;
    d.position = p.position;
    d.delta = p.delta;
    UiSystem& ui = UiSystem::of(world());
    const UiItem* h = ui.hit(items, p.position);
    GameObject* over = h ? h->object : nullptr;
    d.pointerCurrentRaycast = Ref<GameObject>(over);

    if (p.pressed) {
        d.eligibleForClick = true;
        d.delta = Vec2(0, 0);
        d.dragging = false;
        d.useDragThreshold = true;
        d.pressPosition = p.position;
        d.used = false;
        // Comes before pointer down, so a selection made by the down handler is not cleared again.
        clearSelectionIfPressOutside(over);
        if (d.pointerEnter.get() != over) enterExit(track, over);
        GameObject* pressed =
            executeHierarchy<PointerDownHandler>(over, [&](PointerDownHandler& hd) { hd.onPointerDown(d); });
        // An object with only a click handler still becomes the press; otherwise the release would
        // have nothing to compare with.
        if (!pressed) pressed = findHandler<PointerClickHandler>(over);
        const double now = world().time().unscaledTime;
        if (pressed && pressed == lastPress_.get() && now - d.clickTime < 0.3)
            ++d.clickCount;
        else
            d.clickCount = 1;
        d.clickTime = now;
        lastPress_ = Ref<GameObject>(pressed);
        d.pointerPress = Ref<GameObject>(pressed);
        d.rawPointerPress = Ref<GameObject>(over);
        // Searched separately from the press, so the two can differ: a button inside a draggable
        // area takes the press while the area takes the drag.
        d.pointerDrag = Ref<GameObject>(findHandler<DragHandler>(over));
        // The event data is passed by reference and the threshold flag was set just above, so a
        // handler can clear it here to have its drag begin at the first movement.
        if (GameObject* drag = d.pointerDrag.get())
            executeOn<InitializePotentialDragHandler>(
                drag, [&](InitializePotentialDragHandler& hd) { hd.onInitializePotentialDrag(d); });
    }

    if (p.released) {
        if (GameObject* press = d.pointerPress.get())
            executeOn<PointerUpHandler>(press, [&](PointerUpHandler& hd) { hd.onPointerUp(d); });
        GameObject* clickHandler = findHandler<PointerClickHandler>(over);
        // The click needs the same object at both ends: lifting elsewhere finds another handler,
        // or none. Eligibility is lost when a drag takes the pointer from the press, but an object
        // that is both pressed and dragged keeps its click.
        if (GameObject* press = d.pointerPress.get(); press && press == clickHandler && d.eligibleForClick)
            executeOn<PointerClickHandler>(press, [&](PointerClickHandler& hd) { hd.onPointerClick(d); });
        if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging)
            executeOn<EndDragHandler>(drag, [&](EndDragHandler& hd) { hd.onEndDrag(d); });
        d.eligibleForClick = false;
        d.pointerPress.reset();
        d.rawPointerPress.reset();
        d.dragging = false;
        d.pointerDrag.reset();
        // A finger that lifts is over nothing any more.
        enterExit(track, nullptr);
        return;
    }

    // A pointer that is not held gets no enter or exit; its record is erased at the end of update.
    if (!p.held) return;
    if (d.pointerEnter.get() != over) enterExit(track, over);
    GameObject* drag = d.pointerDrag.get();
    if (!drag || (d.delta.x == 0 && d.delta.y == 0)) return;
    if (!d.dragging) {
        const Vec2 moved = d.position - d.pressPosition;
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 7) gives 85 and
        // waits, while (6, 8) gives 100 and begins the drag.
        if (d.useDragThreshold && glm::dot(moved, moved) < threshold * threshold) return;
        executeOn<BeginDragHandler>(drag, [&](BeginDragHandler& hd) { hd.onBeginDrag(d); });
        d.dragging = true;
    }
    // The press ends before the first drag event, and clearing it here keeps the release from
    // sending a second pointer up.
    if (GameObject* press = d.pointerPress.get(); press && press != drag) {
        executeOn<PointerUpHandler>(press, [&](PointerUpHandler& hd) { hd.onPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress.reset();
        d.rawPointerPress.reset();
    }
    executeOn<DragHandler>(drag, [&](DragHandler& hd) { hd.onDrag(d); });
}

// The registered names drop the Event suffix that the fields carry to stay apart from the handler
// methods; onClick is the one invoked by onPointerClick.
void EventTrigger::describe(TypeBuilder<EventTrigger>& t) {
    t.field("onPointerEnter", &EventTrigger::onPointerEnterEvent)
        .field("onPointerExit", &EventTrigger::onPointerExitEvent)
        .field("onPointerDown", &EventTrigger::onPointerDownEvent)
        .field("onPointerUp", &EventTrigger::onPointerUpEvent)
        .field("onClick", &EventTrigger::onClickEvent)
        .field("onBeginDrag", &EventTrigger::onBeginDragEvent)
        .field("onDrag", &EventTrigger::onDragEvent)
        .field("onEndDrag", &EventTrigger::onEndDragEvent)
        .field("onSelect", &EventTrigger::onSelectEvent)
        .field("onDeselect", &EventTrigger::onDeselectEvent)
        .field("onSubmit", &EventTrigger::onSubmitEvent);
}

}  // namespace eng
