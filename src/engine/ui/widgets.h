#pragma once
// The larger widgets: drop-downs, scroll views and text-entry fields.

#include <string>
#include <vector>

#include "engine/level/event.h"
#include "engine/ui/selectable.h"

namespace eng {

// A drop-down: a click opens a list of its options below it (built as
// child objects with their own canvas on top of everything, and a blocker
// behind the list that closes it on a press elsewhere); a click on an
// option chooses it. The caption shows the chosen option. A submit opens
// it, and a second one closes it on the option the event system's moves
// stepped to; a cancel closes it.
class Dropdown : public Selectable, public PointerClickHandler, public SubmitHandler, public CancelHandler {
public:
    static void describe(TypeBuilder<Dropdown>& t);
    void awake() override;
    void onDisable() override;

    std::vector<std::string> options;
    int value = 0;
    Ref<Text> captionText;
    float itemHeight = 30;  // reference pixels
    Vec4 listColor{1, 1, 1, 1};
    Vec4 itemTextColor{0.2f, 0.2f, 0.2f, 1};
    int itemFontSize = 14;
    ValueEvent<int> onValueChanged;

    void setValue(int v);
    void setValueWithoutNotify(int v);
    void show();
    void hide();
    bool isExpanded() const { return static_cast<bool>(list_); }
    void refreshShownValue();
    // The option objects while the list is open.
    GameObject* listObject() const { return list_.get(); }

    void onPointerClick(PointerEventData& e) override;
    void onSubmit(BaseEventData& e) override;
    void onCancel(BaseEventData& e) override;

    void SetValue(int v) { setValue(v); }
    void Show() { show(); }
    void Hide() { hide(); }

private:
    friend class DropdownItem;
    void set(int v, bool notify);
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

// One option of an open drop-down (made by the drop-down). It takes the
// press itself, so the drop-down under it does not.
class DropdownItem : public Component, public PointerDownHandler, public PointerClickHandler {
public:
    Ref<Dropdown> owner;
    int index = 0;
    void onPointerDown(PointerEventData&) override {}
    void onPointerClick(PointerEventData& e) override;
};

// Closes an open drop-down on a press outside its list.
class DropdownBlocker : public Component, public PointerDownHandler, public PointerClickHandler {
public:
    Ref<Dropdown> owner;
    void onPointerDown(PointerEventData&) override {}
    void onPointerClick(PointerEventData& e) override;
};

enum class ScrollMovement { Unrestricted, Clamped };

// A scroll view: dragging moves its content inside its viewport; the
// normalised position is 0 at the left (bottom) end and 1 at the right (top).
class ScrollRect : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
public:
    static void describe(TypeBuilder<ScrollRect>& t);

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // its own object when not set
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Clamped;
    Event onValueChanged;

    Vec2 normalizedPosition() const;
    void setNormalizedPosition(const Vec2& p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setHorizontalNormalizedPosition(float x);
    void setVerticalNormalizedPosition(float y);

    void onInitializePotentialDrag(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    bool isDragging() const { return dragging_; }

    void SetHorizontalNormalizedPosition(float x) { setHorizontalNormalizedPosition(x); }
    void SetVerticalNormalizedPosition(float y) { setVerticalNormalizedPosition(y); }

private:
    GameObject* viewObject() const;
    void clampContent();
    bool dragging_ = false;
    Vec2 contentStart_{0, 0};
    Vec2 pointerStart_{0, 0};
};

enum class InputContentType { Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name,
                              EmailAddress, Password, Pin };
enum class InputLineType { SingleLine, MultiLineSubmit, MultiLineNewline };

// A text-entry field. A click (or a submit) on it starts editing: it opens
// the on-screen keyboard with its text and follows what is typed there,
// keeping to its content type and character limit. The keyboard's done
// ends the edit with onEndEdit and onSubmit; cancel puts the old text back
// and ends it with onEndEdit; losing the selection ends it too.
class InputField : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    static void describe(TypeBuilder<InputField>& t);
    void awake() override;
    void update() override;
    void onDisable() override;

    std::string text;
    int characterLimit = 0;  // 0: none
    InputContentType contentType = InputContentType::Standard;
    InputLineType lineType = InputLineType::SingleLine;
    bool readOnly = false;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ValueEvent<std::string> onValueChanged;
    ValueEvent<std::string> onEndEdit;
    ValueEvent<std::string> onSubmitted;  // "onSubmit" in level files

    bool isFocused() const { return focused_; }
    void activate();
    void deactivate();
    void setText(const std::string& s);
    void setTextWithoutNotify(const std::string& s);
    // What the content type lets through of `s`.
    std::string validate(const std::string& s) const;

    void onPointerClick(PointerEventData& e) override;
    void onSubmit(BaseEventData& e) override;
    void onDeselect(BaseEventData& e) override;

    void SetText(const std::string& s) { setText(s); }
    void ActivateInputField() { activate(); }
    void DeactivateInputField() { deactivate(); }

private:
    void refreshText();
    void endEdit(bool submit);
    bool focused_ = false;
    std::string original_;
    std::uint32_t session_ = 0;
};

// The on-screen movement stick: a finger that goes down on it and drags
// feeds the touch layer's stick with its offset from the widget's centre,
// divided by `radius` (reference pixels) and kept within the unit circle;
// offsets inside `deadZone` (a fraction of the radius) read as 0. Its
// handle follows the finger; lifting the finger lets go (0, 0).
class OnScreenStick : public Component,
                      public PointerDownHandler,
                      public InitializePotentialDragHandler,
                      public DragHandler,
                      public PointerUpHandler {
public:
    static void describe(TypeBuilder<OnScreenStick>& t);
    void onDisable() override;

    float radius = 100;
    float deadZone = 0.1f;
    Ref<RectTransform> handle;

    const Vec2& value() const { return value_; }
    void onPointerDown(PointerEventData& e) override;
    void onInitializePotentialDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;

private:
    void follow(const Vec2& pointer);
    void release();
    Vec2 value_{0, 0};
    int pointer_ = -1;
};

}  // namespace eng
