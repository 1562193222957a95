/*
 * Implements four touch widgets: a drop-down, a scrolling area, a text field and an on-screen
 * stick. The drop-down builds its list as new objects on show and destroys them on hide. The
 * scrolling area compares the screen frames UiSystem gives for content and view, then moves the
 * content's anchoredPosition. The text field polls the shared on-screen keyboard in update between
 * activate and endEdit, and uses the session number to tell whether the keyboard is still its own.
 * The stick follows one pointer from press to release and writes its value to the world's touch
 * input.
 */
#include "engine/ui/widgets.h"

#include <cctype>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/keyboard.h"
#include "engine/ui/ui_system.h"

namespace eng {

// ---- Dropdown --------------------------------------------------------------------------

void Dropdown::describe(TypeBuilder<Dropdown>& t) {
    t.base<Selectable>()
        .field("options", &Dropdown::options)
        .field("value", &Dropdown::value)
        .field("captionText", &Dropdown::captionText)
        .field("itemHeight", &Dropdown::itemHeight)
        .field("listColor", &Dropdown::listColor)
        .field("itemTextColor", &Dropdown::itemTextColor)
        .field("itemFontSize", &Dropdown::itemFontSize)
        .field("onValueChanged", &Dropdown::onValueChanged)
        .op("SetValue", &Dropdown::SetValue)
        .op("Show", &Dropdown::Show)
        .op("Hide", &Dropdown::Hide);
}

void Dropdown::awake() {
    Selectable::awake();
    // Pulls a value from a level file into range without an event: 7 with three options becomes 2.
    if (!options.empty()) value = std::clamp(value, 0, static_cast<int>(options.size()) - 1);
    refreshShownValue();
}

void Dropdown::onDisable() {
    // The blocker hangs under the root canvas, not under this object, so it would stay over the
    // screen if the list were not closed here.
    hide();
    Selectable::onDisable();
}

void Dropdown::refreshShownValue() {
    Text* caption = captionText.get();
    if (!caption) return;
    caption->text = value >= 0 && value < static_cast<int>(options.size()) ? options[static_cast<std::size_t>(value)] : "";
}

void Dropdown::set(int v, bool notify) {
    if (options.empty()) v = 0;
    else v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (v == value) {
        // The number is the same but the option's text may have changed, so the caption is renewed
        // without an event.
        refreshShownValue();
        return;
    }
    // Stored and shown before the event, so a listener that reads the drop-down finds the new
    // value.
    value = v;
    refreshShownValue();
    if (notify) onValueChanged.invoke(value);
}

void Dropdown::setValue(int v) { set(v, true); }
void Dropdown::setValueWithoutNotify(int v) { set(v, false); }

void Dropdown::show() {
    if (isExpanded() || !isActiveAndEnabled() || !isInteractable()) return;
    Canvas* root = nullptr;
    // Keeps the last canvas found on the way up, which is the outermost, so the blocker can span
    // all of it.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) root = c;
    if (!root) {
        log().warning("Dropdown '" + gameObject().path() + "' is not on a canvas: it cannot open its list");
        return;
    }
    World& w = world();
    Ref<Dropdown> self(this);

    // Behind the list, over everything else: a press outside closes it.
    GameObject& blocker = w.createObject("Blocker", &root->gameObject());
    auto& bc = blocker.addComponent<Canvas>();
    bc.overrideSorting = true;
    // One below the list's 30000, so the list stays in front of the blocker while both lie over
    // canvases with lower orders.
    bc.sortingOrder = 29999;
    auto& brt = blocker.addComponent<RectTransform>();
    brt.anchorMin = {0, 0};
    brt.anchorMax = {1, 1};
    brt.sizeDelta = {0, 0};
    auto& bimg = blocker.addComponent<Image>();
    // Fully transparent but still hit, since UiSystem::hit does not look at colour.
    bimg.color = {0, 0, 0, 0};
    blocker.addComponent<DropdownBlocker>().owner = self;
    blocker_ = Ref<GameObject>(&blocker);

    // A child of the drop-down, so it moves with it and takes its width; its own sorting lifts it
    // over its surroundings.
    GameObject& list = w.createObject("Dropdown List", &gameObject());
    auto& lc = list.addComponent<Canvas>();
    lc.overrideSorting = true;
    lc.sortingOrder = 30000;
    auto& lrt = list.addComponent<RectTransform>();
    // Both vertical anchors lie on the drop-down's bottom edge and the pivot on the list's top, so
    // the list hangs downwards. Three options of height 30 make it 90 tall.
    lrt.anchorMin = {0, 0};
    lrt.anchorMax = {1, 0};
    lrt.pivot = {0.5f, 1};
    lrt.sizeDelta = {0, itemHeight * static_cast<float>(options.size())};
    list.addComponent<Image>().color = listColor;
    for (std::size_t i = 0; i < options.size(); ++i) {
        GameObject& item = w.createObject("Item " + std::to_string(i) + ": " + options[i], &list);
        auto& irt = item.addComponent<RectTransform>();
        irt.anchorMin = {0, 1};
        irt.anchorMax = {1, 1};
        irt.pivot = {0.5f, 1};
        irt.sizeDelta = {0, itemHeight};
        // Measured down from the list's top: with itemHeight 30, item 2 starts 60 units below it.
        irt.anchoredPosition = {0, -itemHeight * static_cast<float>(i)};
        auto& img = item.addComponent<Image>();
        // Greys the option chosen at the time of opening.
        img.color = static_cast<int>(i) == value ? Vec4(0.8f, 0.8f, 0.8f, 1) : Vec4(1, 1, 1, 1);
        auto& di = item.addComponent<DropdownItem>();
        di.owner = self;
        di.index = static_cast<int>(i);
        GameObject& label = w.createObject("Item Label", &item);
        auto& lrt2 = label.addComponent<RectTransform>();
        lrt2.anchorMin = {0, 0};
        lrt2.anchorMax = {1, 1};
        lrt2.sizeDelta = {-20, 0};
        auto& txt = label.addComponent<Text>();
        txt.text = options[i];
        txt.color = itemTextColor;
        txt.fontSize = itemFontSize;
        txt.alignment = TextAnchor::MiddleLeft;
        // Lets presses pass through the text to the item's image, whose object holds the
        // DropdownItem.
        txt.raycastTarget = false;
    }
    list_ = Ref<GameObject>(&list);
}

// Does nothing when the list is closed, so callers need not check. Deactivating before destroying
// takes the objects out of the draw list and hit test at once, whenever the destruction itself
// happens.
void Dropdown::hide() {
    for (Ref<GameObject>* r : {&list_, &blocker_}) {
        if (GameObject* o = r->get()) {
            o->setActive(false);
            world().destroy(*o);
        }
        r->reset();
    }
}

void Dropdown::onPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    if (isExpanded())
        hide();
    else
        show();
}

void Dropdown::onSubmit(BaseEventData&) {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    // A second submit keeps the option the moves stepped to.
    if (isExpanded())
        hide();
    else
        show();
}

void Dropdown::onCancel(BaseEventData&) { hide(); }

void DropdownItem::onPointerClick(PointerEventData&) {
    Dropdown* d = owner.get();
    if (!d) return;
    // Closed before the value is set, so listeners of onValueChanged run with the list already
    // gone.
    d->hide();
    d->setValue(index);
}

void DropdownBlocker::onPointerClick(PointerEventData&) {
    if (Dropdown* d = owner.get()) d->hide();
}

// ---- ScrollRect --------------------------------------------------------------------------------

void ScrollRect::describe(TypeBuilder<ScrollRect>& t) {
    t.field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType)
        .field("onValueChanged", &ScrollRect::onValueChanged)
        .op("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition)
        .op("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
}

// Without a viewport the scrolling object's own rect is the view.
GameObject* ScrollRect::viewObject() const {
    if (RectTransform* v = viewport.get()) return &v->gameObject();
    return &gameObject();
}

// Per axis, 0 puts the content's left or bottom edge on the view's, and 1 puts the right or top
// edges together. Content 300 pixels wide in a view of 100, starting 50 to the left of it, gives
// 50 / 200 = 0.25. Missing content or an invalid frame gives 0, 0.
Vec2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.get();
    if (!c) return {0, 0};
    UiSystem& ui = UiSystem::of(world());
    const UiFrame cf = ui.frameOf(c->gameObject());
    const UiFrame vf = ui.frameOf(*viewObject());
    if (!cf.valid || !vf.valid) return {0, 0};
    Vec2 out;
    for (int a = 0; a < 2; ++a) {
        const float extra = cf.screen.size()[a] - vf.screen.size()[a];
        // Content no larger than the view has no range to divide by, so the answer is one end or
        // the other.
        if (extra <= 0.0001f)
            out[a] = vf.screen.min[a] > cf.screen.min[a] ? 1.0f : 0.0f;
        else
            out[a] = (vf.screen.min[a] - cf.screen.min[a]) / extra;
    }
    return out;
}

// The inverse of normalizedPosition. It finds where the content's lower edge should be on screen
// and moves it by the difference. The value is not clamped, so 1.2 scrolls past the end.
void ScrollRect::setNormalizedPosition(const Vec2& p) {
    RectTransform* c = content.get();
    if (!c) return;
    UiSystem& ui = UiSystem::of(world());
    const UiFrame cf = ui.frameOf(c->gameObject());
    const UiFrame vf = ui.frameOf(*viewObject());
    if (!cf.valid || !vf.valid) return;
    const Vec2 before = c->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
        const float extra = cf.screen.size()[a] - vf.screen.size()[a];
        const float wantMin = vf.screen.min[a] - p[a] * extra;
        const float deltaScreen = wantMin - cf.screen.min[a];
        // Turns pixels into the parent's layout units: 100 pixels at scale 2 move the content by
        // 50. An axis scaled to zero is left alone, as it would divide by zero.
        if (cf.parentScale[a] != 0) c->anchoredPosition[a] += deltaScreen / cf.parentScale[a];
    }
    if (c->anchoredPosition != before) onValueChanged.invoke();
}

void ScrollRect::setHorizontalNormalizedPosition(float x) {
    // Reads both axes first because the setter writes both.
    Vec2 p = normalizedPosition();
    p.x = x;
    setNormalizedPosition(p);
}

void ScrollRect::setVerticalNormalizedPosition(float y) {
    Vec2 p = normalizedPosition();
    p.y = y;
    setNormalizedPosition(p);
}

void ScrollRect::clampContent() {
    if (movementType != ScrollMovement::Clamped) return;
    const Vec2 p = normalizedPosition();
    RectTransform* c = content.get();
    if (!c) return;
    const UiFrame cf = UiSystem::of(world()).frameOf(c->gameObject());
    const UiFrame vf = UiSystem::of(world()).frameOf(*viewObject());
    if (!cf.valid || !vf.valid) return;
    Vec2 clamped = p;
    for (int a = 0; a < 2; ++a) {
        const float extra = cf.screen.size()[a] - vf.screen.size()[a];
        // A position of 1.2 goes back to 1, which lines up the far edges again.
        clamped[a] = extra <= 0.0001f ? 0.0f : std::clamp(p[a], 0.0f, 1.0f);
    }
    if (clamped != p) setNormalizedPosition(clamped);
}

void ScrollRect::onInitializePotentialDrag(PointerEventData&) {}

void ScrollRect::onBeginDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    if (!c || !isActiveAndEnabled()) return;
    dragging_ = true;
    // Drags are measured from these start values rather than from the last event, so bringing the
    // pointer back to where it began also brings the content back, even after clamping held it.
    contentStart_ = c->anchoredPosition;
    pointerStart_ = e.position;
}

void ScrollRect::onDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    if (!dragging_ || !c || !isActiveAndEnabled()) return;
    const UiFrame cf = UiSystem::of(world()).frameOf(c->gameObject());
    if (!cf.valid) return;
    const Vec2 moved = e.position - pointerStart_;
    Vec2 next = contentStart_;
    // An axis that is switched off keeps its start position. A move of 30 pixels at parent scale 2
    // shifts the content by 15 units.
    if (horizontal && cf.parentScale.x != 0) next.x += moved.x / cf.parentScale.x;
    if (vertical && cf.parentScale.y != 0) next.y += moved.y / cf.parentScale.y;
    if (next == c->anchoredPosition) return;
    c->anchoredPosition = next;
    // Must follow the assignment, because the clamp works from frames computed at the new
    // position.
    clampContent();
    onValueChanged.invoke();
}

void ScrollRect::onEndDrag(PointerEventData&) { dragging_ = false; }

// ---- InputField ------------------------------------------------------------------------------------

void InputField::describe(TypeBuilder<InputField>& t) {
    // The event is called onSubmit in level files but onSubmitted in code, where onSubmit is the
    // handler of the submit input.
    t.base<Selectable>()
        .field("text", &InputField::text)
        .field("characterLimit", &InputField::characterLimit)
        .field("contentType", &InputField::contentType)
        .field("lineType", &InputField::lineType)
        .field("readOnly", &InputField::readOnly)
        .field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit)
        .field("onSubmit", &InputField::onSubmitted)
        .op("SetText", &InputField::SetText)
        .op("ActivateInputField", &InputField::ActivateInputField)
        .op("DeactivateInputField", &InputField::DeactivateInputField);
}

void InputField::awake() {
    Selectable::awake();
    // Text from a level file passes the same filter as typed text, without raising onValueChanged.
    text = validate(text);
    refreshText();
}

void InputField::onDisable() {
    deactivate();
    Selectable::onDisable();
}

// Filters byte by byte over UTF-8 text. Dropped characters do not count towards the limit, so
// "a1b2" in an integer field limited to 2 gives "12".
std::string InputField::validate(const std::string& s) const {
    std::string out;
    std::size_t count = 0;
    bool seenPoint = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Bytes of the form 10xxxxxx continue a character and are let through at the limit, so a
        // two-byte letter that fills the last place is not cut in half.
        if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit) && (c & 0xC0) != 0x80) break;
        bool ok = true;
        switch (contentType) {
            case InputContentType::IntegerNumber:
            case InputContentType::Pin:
                // A minus is taken as the first kept character of an integer and not at all in a
                // pin: "-1-2" becomes "-12".
                ok = std::isdigit(c) || (c == '-' && out.empty() && contentType == InputContentType::IntegerNumber);
                break;
            case InputContentType::DecimalNumber:
                ok = std::isdigit(c) || (c == '-' && out.empty()) || (c == '.' && !seenPoint);
                // Remembers the first point, so "1.2.3" becomes "1.23".
                seenPoint = seenPoint || c == '.';
                break;
            case InputContentType::Alphanumeric: ok = std::isalnum(c) != 0; break;
            // Bytes from 0x80 up are accepted so that accented and other non-ASCII letters
            // survive.
            case InputContentType::Name: ok = std::isalpha(c) || c == ' ' || c == '\'' || c == '-' || c >= 0x80; break;
            case InputContentType::EmailAddress: ok = c > 0x20 && c < 0x7f && c != ' '; break;
            default: break;
        }
        if (c == '\n' && lineType != InputLineType::MultiLineNewline) ok = false;
        if (!ok) continue;
        out += static_cast<char>(c);
        if ((c & 0xC0) != 0x80) ++count;
    }
    return out;
}

void InputField::refreshText() {
    if (Text* t = textComponent.get()) {
        if (contentType == InputContentType::Password || contentType == InputContentType::Pin) {
            std::size_t n = 0;
            // Counts characters rather than bytes, so a two-byte letter shows as one asterisk. The
            // text field itself keeps the real characters.
            for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
            t->text = std::string(n, '*');
        } else {
            t->text = text;
        }
    }
    if (Graphic* p = placeholder.get()) p->setEnabled(text.empty());
}

void InputField::setTextWithoutNotify(const std::string& s) {
    text = validate(s);
    refreshText();
    // While editing, the keyboard must get the new text too, or the next update would read the old
    // text back from it.
    if (focused_) OnScreenKeyboard::of(world()).setText(text);
}

void InputField::setText(const std::string& s) {
    const std::string before = text;
    setTextWithoutNotify(s);
    // Compared after filtering, so input that reduces to the present text raises no event.
    if (text != before) onValueChanged.invoke(text);
}

void InputField::activate() {
    if (focused_ || readOnly || !isActiveAndEnabled() || !isInteractable()) return;
    KeyboardRequest req;
    req.text = text;
    switch (contentType) {
        case InputContentType::IntegerNumber:
        case InputContentType::Pin: req.type = KeyboardType::NumberPad; break;
        case InputContentType::DecimalNumber: req.type = KeyboardType::DecimalPad; break;
        case InputContentType::EmailAddress: req.type = KeyboardType::EmailAddress; break;
        case InputContentType::Name: req.type = KeyboardType::NamePhonePad; break;
        default: req.type = KeyboardType::Default; break;
    }
    req.autocorrection = contentType == InputContentType::Autocorrected || contentType == InputContentType::Standard;
    req.multiline = lineType != InputLineType::SingleLine;
    req.secure = contentType == InputContentType::Password || contentType == InputContentType::Pin;
    req.characterLimit = 0;  // the field keeps its own limit, after its content type filtered the keys
    auto& kb = OnScreenKeyboard::of(world());
    kb.open(req);
    session_ = kb.session();
    // Kept so that cancelling can restore the text from before the edit.
    original_ = text;
    focused_ = true;
    select();
}

void InputField::endEdit(bool submit) {
    if (!focused_) return;
    // Cleared before any listener runs, so one that disables or deselects this field re-enters
    // here and returns at once, and the end events are raised once.
    focused_ = false;
    auto& kb = OnScreenKeyboard::of(world());
    // Closes the keyboard only if the session is still this field's, so ending late does not shut
    // one that another field has opened.
    if (kb.session() == session_) kb.close();
    onEndEdit.invoke(text);
    if (submit) onSubmitted.invoke(text);
}

void InputField::deactivate() { endEdit(false); }

void InputField::update() {
    if (!focused_) return;
    auto& kb = OnScreenKeyboard::of(world());
    if (kb.session() != session_) {  // someone else opened the keyboard
        endEdit(false);
        return;
    }
    const std::string typed = validate(kb.text());
    // Writes the filtered text back, so rejected characters vanish from the keyboard as well.
    if (typed != kb.text()) kb.setText(typed);
    if (typed != text) {
        text = typed;
        refreshText();
        onValueChanged.invoke(text);
    }
    // Looked at after the text is taken over, so the last characters typed before Done are in the
    // text that is submitted.
    switch (kb.status()) {
        case KeyboardStatus::Visible: break;
        case KeyboardStatus::Done: endEdit(true); break;
        case KeyboardStatus::Canceled:
            // Listeners heard of the changes while typing, so they are told of the return to the
            // old text, before onEndEdit.
            if (text != original_) {
                text = original_;
                refreshText();
                onValueChanged.invoke(text);
            }
            endEdit(false);
            break;
        case KeyboardStatus::LostFocus: endEdit(false); break;
    }
}

void InputField::onPointerClick(PointerEventData&) { activate(); }
void InputField::onSubmit(BaseEventData&) { activate(); }

void InputField::onDeselect(BaseEventData& e) {
    // The base class handles the deselection first, then the edit ends without a submit.
    Selectable::onDeselect(e);
    deactivate();
}

// ---- OnScreenStick -----------------------------------------------------------------------------

void OnScreenStick::describe(TypeBuilder<OnScreenStick>& t) {
    t.field("radius", &OnScreenStick::radius).field("deadZone", &OnScreenStick::deadZone).field("handle", &OnScreenStick::handle);
}

void OnScreenStick::onDisable() { release(); }

void OnScreenStick::follow(const Vec2& pointer) {
    const UiFrame f = UiSystem::of(world()).frameOf(gameObject());
    if (!f.valid || radius <= 0) return;
    // The frame's scale turns reference pixels of its own content into screen pixels.
    const Vec2 offset = (pointer - f.screen.center()) / f.scale;
    // A pointer 50 units right of centre with radius 100 gives 0.5. At 200 units the length is 2,
    // and dividing by it keeps the direction at full strength 1.
    Vec2 v = offset / radius;
    const float len = glm::length(v);
    if (len > 1) v /= len;
    // Inside the dead zone the value is zero; outside it is not rescaled, so with a dead zone of
    // 0.2 it starts at about 0.2.
    if (len < deadZone) v = Vec2(0, 0);
    value_ = v;
    world().input().touch().setStick(v);
    // Uses the limited value, so the handle stays within the radius and rests at the centre inside
    // the dead zone.
    if (RectTransform* h = handle.get()) h->anchoredPosition = v * radius;
}

void OnScreenStick::release() {
    // An idle stick returns early, so disabling it does not overwrite the touch stick value in the
    // world's input.
    if (pointer_ < 0 && value_ == Vec2(0, 0)) return;
    pointer_ = -1;
    value_ = Vec2(0, 0);
    world().input().touch().setStick(value_);
    if (RectTransform* h = handle.get()) h->anchoredPosition = Vec2(0, 0);
}

void OnScreenStick::onPointerDown(PointerEventData& e) {
    if (pointer_ >= 0) return;  // a second finger on the stick is ignored
    pointer_ = e.pointerId;
    follow(e.position);
}

// Lets small moves near the centre reach onDrag without first covering the drag distance.
void OnScreenStick::onInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void OnScreenStick::onDrag(PointerEventData& e) {
    // Other fingers are ignored; the stick listens to the pointer that pressed it until that one
    // lifts.
    if (e.pointerId == pointer_) follow(e.position);
}

void OnScreenStick::onPointerUp(PointerEventData& e) {
    if (e.pointerId == pointer_) release();
}

}  // namespace eng
