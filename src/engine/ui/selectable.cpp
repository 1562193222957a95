/*
 * Turns pointer, selection and submit events into widget state, and that state into a tint, an
 * event or a new value. The base handlers mostly set flags; the look follows when updateLook()
 * compares the state they add up to with the one last shown. Widgets that override a base handler
 * or lifecycle call also call the Selectable version, which keeps registration and the shared look
 * working. Toggle and slider changes go through a private set(), which returns early when nothing
 * changes, and a toggle group answers a toggle turning on by turning the others off.
 */
#include "engine/ui/selectable.h"

#include <cmath>

#include "engine/scene/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"

namespace eng {

// ---- Selectable -----------------------------------------------------------------------

void Selectable::describe(TypeBuilder<Selectable>& t) {
    t.field("interactable", &Selectable::interactable)
        .field("transition", &Selectable::transition)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("selectedColor", &Selectable::selectedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .field("colorMultiplier", &Selectable::colorMultiplier)
        .field("fadeDuration", &Selectable::fadeDuration)
        .field("selectOnPress", &Selectable::selectOnPress)
        .op("SetInteractable", &Selectable::SetInteractable)
        .op("Select", &Selectable::Select);
}

void Selectable::awake() {
    // A graphic that was set explicitly is kept. Overrides must call this version or they lose the
    // fallback.
    if (!targetGraphic) targetGraphic = Ref<Graphic>(getComponent<Graphic>());
}

void Selectable::onEnable() {
    UiSystem::of(world()).addSelectable(*this);
    // Forgetting the shown state and updating instantly makes the widget appear in its state's
    // colour at once, with no fade left from an earlier life.
    shownValid_ = false;
    updateLook(true);
}

void Selectable::onDisable() {
    UiSystem::of(world()).removeSelectable(*this);
    // A disabled widget may not hear the exit or release, so both flags are cleared here;
    // otherwise it could come back looking pressed.
    pointerInside_ = pointerDown_ = false;
    // White is the neutral tint: the graphic shows its own colour again, and setTint() also ends a
    // running fade.
    if (Graphic* g = targetGraphic.get(); g && transition == SelectionTransition::ColorTint) g->setTint({1, 1, 1, 1});
    shownValid_ = false;
}

bool Selectable::isInteractable() const {
    if (!interactable) return false;
    // The same rule as UiSystem::groupsAllowInteraction, over the groups
    // gathered when the hierarchy last changed.
    const std::uint64_t version = world().structureVersion();
    // Only the list of groups is cached; their flags are read live below, so switching a group off
    // takes effect without a new version. The initial UINT64_MAX makes the first call gather.
    if (version != groupsVersion_) {
        groups_.clear();
        for (const GameObject* o = &gameObject(); o; o = o->parent())
            if (CanvasGroup* g = o->getComponent<CanvasGroup>()) groups_.emplace_back(g);
        groupsVersion_ = version;
    }
    for (const Ref<CanvasGroup>& r : groups_) {
        const CanvasGroup* g = r.get();
        // A group that is gone or disabled has no say, and its ignoreParentGroups does not count
        // either.
        if (!g || !g->isActiveAndEnabled()) continue;
        if (!g->interactable) return false;
        // Groups run from nearest to farthest, so returning here skips the outer ones: an inner
        // group that allows interaction and ignores its parents wins over an outer one that
        // forbids it.
        if (g->ignoreParentGroups) return true;
    }
    return true;
}

SelectionState Selectable::currentState() const {
    return isInteractable() ? stateWithoutGroups() : SelectionState::Disabled;
}

void Selectable::updateLook(bool instant) {
    const SelectionState s = currentState();
    if (shownValid_ && s == shown_ && !instant) return;
    // The state is recorded even when there is nothing to tint, so that pollLook() can still take
    // its quick way out.
    shown_ = s;
    shownValid_ = true;
    if (transition != SelectionTransition::ColorTint) return;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Vec4 c = normalColor;
    switch (s) {
        case SelectionState::Normal: c = normalColor; break;
        case SelectionState::Highlighted: c = highlightedColor; break;
        case SelectionState::Pressed: c = pressedColor; break;
        case SelectionState::Selected: c = selectedColor; break;
        case SelectionState::Disabled: c = disabledColor; break;
    }
    c *= colorMultiplier;
    g->crossFadeTint(c, instant ? 0.0f : fadeDuration);
}

void Selectable::select() {
    // Without an event system nothing is selected. hasSelection_ is not touched here; it changes
    // in onSelect() and onDeselect().
    if (EventSystem* es = EventSystem::current(world())) es->setSelected(&gameObject());
}

void Selectable::onPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::onPointerExit(PointerEventData&) { pointerInside_ = false; }

void Selectable::onPointerDown(PointerEventData&) {
    if (isInteractable() && selectOnPress) select();
    // Set even when not interactable. The look stays disabled because that state is checked first,
    // but it turns to pressed if the widget becomes usable while still held.
    pointerDown_ = true;
}

void Selectable::onPointerUp(PointerEventData&) { pointerDown_ = false; }
void Selectable::onSelect(BaseEventData&) { hasSelection_ = true; }
void Selectable::onDeselect(BaseEventData&) { hasSelection_ = false; }

// ---- Button ------------------------------------------------------------------------------

void Button::describe(TypeBuilder<Button>& t) {
    t.base<Selectable>().field("onClick", &Button::onClick).op("Press", &Button::Press);
}

void Button::press() {
    // Clicks, submits and the Press operation all meet this check, so onClick stays silent on a
    // disabled widget.
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

void Button::onPointerClick(PointerEventData&) { press(); }
void Button::onSubmit(BaseEventData&) { press(); }

// ---- Toggle --------------------------------------------------------------------------------

void Toggle::describe(TypeBuilder<Toggle>& t) {
    t.base<Selectable>()
        .field("isOn", &Toggle::isOn)
        .field("graphic", &Toggle::graphic)
        .field("group", &Toggle::group)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("SetIsOn", &Toggle::SetIsOn)
        .op("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify)
        .op("Flip", &Toggle::Flip);
}

void Toggle::awake() {
    Selectable::awake();
    showGraphic(true);
}

void Toggle::onEnable() {
    Selectable::onEnable();
    // Toggles join the group while enabled and leave it in onDisable(), so the group's list holds
    // the enabled ones.
    if (ToggleGroup* g = group.get()) g->registerToggle(*this);
    showGraphic(true);
}

void Toggle::onDisable() {
    if (ToggleGroup* g = group.get()) g->unregisterToggle(*this);
    Selectable::onDisable();
}

void Toggle::showGraphic(bool instant) {
    if (Graphic* g = graphic.get()) g->crossFadeAlpha(isOn ? 1.0f : 0.0f, instant ? 0.0f : fadeDuration);
}

void Toggle::set(bool on, bool notify) {
    if (isOn == on) return;
    // isOn must change before the group is told. With A on and B turning on, A.setIsOn(false) then
    // finds B on as well and is allowed to go off. A's event fires first, then B's.
    isOn = on;
    if (ToggleGroup* g = group.get(); g && on && isActiveAndEnabled()) g->notifyToggleOn(*this, notify);
    showGraphic(!isActiveAndEnabled());
    if (notify) onValueChanged.invoke(isOn);
}

void Toggle::setIsOn(bool on) {
    // In a group that cannot be left empty, the toggle that is on stays on.
    if (!on && isOn) {
        if (ToggleGroup* g = group.get(); g && !g->allowSwitchOff && g->isActiveAndEnabled() && isActiveAndEnabled()) {
            bool others = false;
            // Looks for another toggle that is on. If there is none, the request is dropped before
            // set(), so no event fires and the mark stays.
            for (Toggle* t : g->activeToggles()) others = others || t != this;
            if (!others) return;
        }
    }
    set(on, true);
}

// This goes past the group check in setIsOn(), so it can leave a group empty even when
// allowSwitchOff is false.
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::clicked() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    setIsOn(!isOn);
}

void Toggle::onPointerClick(PointerEventData&) { clicked(); }
void Toggle::onSubmit(BaseEventData&) { clicked(); }

void ToggleGroup::describe(TypeBuilder<ToggleGroup>& t) { t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

void ToggleGroup::start() {
    // More than one on: the first keeps it. None on with no switching off: the first turns on.
    auto on = activeToggles();
    // "First" means first registered, since activeToggles() keeps that order. The corrections are
    // silent: no onValueChanged fires from here.
    for (std::size_t i = 1; i < on.size(); ++i) on[i]->setIsOnWithoutNotify(false);
    if (on.empty() && !allowSwitchOff) {
        for (const auto& r : toggles_)
            if (Toggle* t = r.get(); t && t->isActiveAndEnabled()) {
                t->setIsOnWithoutNotify(true);
                break;
            }
    }
}

void ToggleGroup::registerToggle(Toggle& t) {
    for (const auto& r : toggles_)
        if (r.get() == &t) return;
    toggles_.emplace_back(&t);
}

void ToggleGroup::unregisterToggle(Toggle& t) {
    // References whose toggle is gone are swept out along the way.
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == &t; });
}

void ToggleGroup::notifyToggleOn(Toggle& on, bool notify) {
    // Walks a copy, because an onValueChanged handler may disable a toggle and so change toggles_
    // during the loop.
    for (const auto& r : std::vector<Ref<Toggle>>(toggles_)) {
        Toggle* t = r.get();
        if (!t || t == &on || !t->isOn) continue;
        if (notify)
            t->setIsOn(false);
        else
            t->setIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::anyTogglesOn() const { return !activeToggles().empty(); }

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (const auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn) out.push_back(t);
    return out;
}

void ToggleGroup::setAllTogglesOff(bool notify) {
    const bool saved = allowSwitchOff;
    // Raised for the duration of the loop, because setIsOn(false) would otherwise refuse to turn
    // off the last toggle that is on.
    allowSwitchOff = true;
    for (const auto& r : std::vector<Ref<Toggle>>(toggles_))
        if (Toggle* t = r.get()) {
            if (notify)
                t->setIsOn(false);
            else
                t->setIsOnWithoutNotify(false);
        }
    allowSwitchOff = saved;
}

// ---- Slider -----------------------------------------------------------------------------------

void Slider::describe(TypeBuilder<Slider>& t) {
    t.base<Selectable>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("SetValue", &Slider::SetValue);
}

void Slider::awake() {
    Selectable::awake();
    // Brings a value set outside the range into it without an event.
    value = clampValue(value);
    updateVisuals();
}

float Slider::clampValue(float v) const {
    // std::clamp needs its bounds in order, and minValue may be the larger one. With 10 and 0, a
    // value of 12 becomes 10.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero. A reversed range works: from 10 to 0, the value 2.5 gives
    // -7.5 / -10 = 0.75.
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// Range 10 to 20 with n = 0.25 asks for 12.5, which set() then clamps and, with wholeNumbers,
// rounds to 13.
void Slider::setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::set(float v, bool notify) {
    const float c = clampValue(v);
    // Compares after clamping and rounding, so a drag from 3.2 to 3.4 with wholeNumbers stays at 3
    // and fires nothing.
    if (c == value) return;
    value = c;
    updateVisuals();
    if (notify) onValueChanged.invoke(value);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

void Slider::updateVisuals() {
    const float n = normalizedValue();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* f = fillRect.get()) {
        // The fill is anchored across the whole track, then cut on one axis. With n = 0.3 it spans
        // 0 to 0.3, or 0.7 to 1 when reversed.
        f->anchorMin = {0, 0};
        f->anchorMax = {1, 1};
        if (reverse)
            f->anchorMin[axis] = 1 - n;
        else
            f->anchorMax[axis] = n;
    }
    if (RectTransform* h = handleRect.get()) {
        h->anchorMin = {0, 0};
        h->anchorMax = {1, 1};
        // Both anchors meet at one point on the moving axis, so the handle travels without
        // stretching.
        h->anchorMin[axis] = h->anchorMax[axis] = reverse ? 1 - n : n;
    }
}

void Slider::updateFromPointer(const PointerEventData& e) {
    // The track is the rect the handle (or the fill) moves in.
    GameObject* track = &gameObject();
    // The parent is measured, not the handle itself, because the handle moves with the value.
    if (RectTransform* h = handleRect.get(); h && h->gameObject().parent())
        track = h->gameObject().parent();
    else if (RectTransform* f = fillRect.get(); f && f->gameObject().parent())
        track = f->gameObject().parent();
    const UiFrame frame = UiSystem::of(world()).frameOf(*track);
    if (!frame.valid) return;
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float span = frame.screen.max[axis] - frame.screen.min[axis];
    // A track with no extent gives no position and would divide by zero, so the value stays.
    if (span <= 0) return;
    float n = (e.position[axis] - frame.screen.min[axis]) / span;
    n = std::clamp(n, 0.0f, 1.0f);
    // The same flip as in updateVisuals() keeps the handle under the pointer. On a track from 100
    // to 300, a pointer at 150 gives 0.25, or 0.75 when reversed.
    setNormalizedValue(reverse ? 1 - n : n);
}

void Slider::onPointerDown(PointerEventData& e) {
    Selectable::onPointerDown(e);
    // A press already moves the value to the pointed place, before any drag.
    if (isActiveAndEnabled() && isInteractable()) updateFromPointer(e);
}

// Without the threshold, small movements count as dragging too, so fine adjustments are not held
// back.
void Slider::onInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::onDrag(PointerEventData& e) {
    if (isActiveAndEnabled() && isInteractable()) updateFromPointer(e);
}

}  // namespace eng
