#pragma once
// Selectables: the widgets a pointer or a submit works: the base with its
// colour transition, buttons, toggles (and their groups) and sliders.
//
// A selectable is interactable when its own flag is on and every group
// above it allows interaction. It still receives pointer events when it is
// not: each widget decides what a non-interactable press does (for the
// built-in ones: nothing but the look). Its look: the target graphic's tint
// fades, over fadeDuration seconds of unscaled time, to the colour of its
// state: disabled when not interactable, else pressed while a pointer that
// went down on it is held, else selected while it is the selection, else
// highlighted while a pointer is over it, else normal.

#include <string>

#include "engine/level/event.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/value_event.h"

namespace eng {

enum class SelectionTransition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler {
public:
    static void describe(TypeBuilder<Selectable>& t);
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    bool interactable = true;
    SelectionTransition transition = SelectionTransition::ColorTint;
    Ref<Graphic> targetGraphic;  // the graphic on the same object when not set
    Vec4 normalColor{1, 1, 1, 1};
    Vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
    Vec4 selectedColor{0.96f, 0.96f, 0.96f, 1};
    Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
    // A press makes it the event system's selection.
    bool selectOnPress = true;

    bool isInteractable() const;
    void setInteractable(bool on) { interactable = on; }
    SelectionState currentState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    bool hasSelection() const { return hasSelection_; }
    // Makes it the current selection of the world's event system.
    void select();

    void onPointerEnter(PointerEventData& e) override;
    void onPointerExit(PointerEventData& e) override;
    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onSelect(BaseEventData& e) override;
    void onDeselect(BaseEventData& e) override;

    // Fades the target graphic to the current state's colour (instant skips
    // the fade).
    void updateLook(bool instant);
    // What the UiSystem asks every frame: updateLook(false), answered at once
    // for the many that stand as shown under no canvas group while the
    // world's structure (`structureVersion`) is the one last seen.
    void pollLook(std::uint64_t structureVersion) {
        if (shownValid_ && groups_.empty() && groupsVersion_ == structureVersion && shown_ == stateWithoutGroups())
            return;
        updateLook(false);
    }

    void SetInteractable(bool on) { interactable = on; }
    void Select() { select(); }

protected:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;

private:
    // currentState() where no canvas group has a say.
    SelectionState stateWithoutGroups() const {
        if (!interactable) return SelectionState::Disabled;
        if (pointerDown_) return SelectionState::Pressed;
        if (hasSelection_) return SelectionState::Selected;
        if (pointerInside_) return SelectionState::Highlighted;
        return SelectionState::Normal;
    }
    SelectionState shown_ = SelectionState::Normal;
    bool shownValid_ = false;
    // The canvas groups on it and above it, nearest first, as the world's
    // structure stood when they were gathered: the look is checked every
    // frame, the hierarchy walked only when it changed.
    mutable std::vector<Ref<CanvasGroup>> groups_;
    mutable std::uint64_t groupsVersion_ = UINT64_MAX;
};

class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    static void describe(TypeBuilder<Button>& t);
    Event onClick;

    // What a click and a submit do: invoke onClick when usable.
    void press();
    void onPointerClick(PointerEventData& e) override;
    void onSubmit(BaseEventData& e) override;

    void Press() { press(); }
};

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    static void describe(TypeBuilder<Toggle>& t);
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    bool isOn = false;
    Ref<Graphic> graphic;  // the check mark: shown while on
    Ref<ToggleGroup> group;
    ValueEvent<bool> onValueChanged;

    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    void onPointerClick(PointerEventData& e) override;
    void onSubmit(BaseEventData& e) override;

    void SetIsOn(bool on) { setIsOn(on); }
    void SetIsOnWithoutNotify(bool on) { setIsOnWithoutNotify(on); }
    void Flip() { setIsOn(!isOn); }

private:
    void set(bool on, bool notify);
    void clicked();
    void showGraphic(bool instant);
};

// At most one of its toggles is on; with allowSwitchOff off, exactly one
// once any is on, and a click on the one that is on leaves it on.
class ToggleGroup : public Component {
public:
    static void describe(TypeBuilder<ToggleGroup>& t);
    void start() override;

    bool allowSwitchOff = false;

    void registerToggle(Toggle& t);
    void unregisterToggle(Toggle& t);
    void notifyToggleOn(Toggle& t, bool notify);
    bool anyTogglesOn() const;
    std::vector<Toggle*> activeToggles() const;
    void setAllTogglesOff(bool notify = true);

private:
    std::vector<Ref<Toggle>> toggles_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public InitializePotentialDragHandler, public DragHandler {
public:
    static void describe(TypeBuilder<Slider>& t);
    void awake() override;

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    ValueEvent<float> onValueChanged;

    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float n);

    void onPointerDown(PointerEventData& e) override;
    void onInitializePotentialDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;

    void SetValue(float v) { setValue(v); }

private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void updateVisuals();
    void updateFromPointer(const PointerEventData& e);
};

}  // namespace eng
