/*
 * Drives the interface widgets with simulated presses, drags and frame steps, then checks their
 * state and what their listeners heard. A widget test builds its own UiWorld, places boxes by
 * lower-left corner and size, adds the component under test and taps at positions worked out from
 * those boxes. Since y grows upwards, a list below a box has smaller y values. Some effects show
 * as soon as the pointer call returns. Others cross a frame, such as keyboard text reaching a
 * field or a stick value reaching the touch layer, and need a step before they are read.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace corvalt::test;
using eng::Vec2;

TEST(UiToggle, ClicksFlipAndGroupsKeepOneOn) {
    UiWorld w;
    auto& group = w.make("Group", &w.canvas->gameObject()).addComponent<eng::ToggleGroup>();
    auto& a = w.box("A", {0, 0}, {100, 100}).addComponent<eng::Toggle>();
    auto& b = w.box("B", {200, 0}, {100, 100}).addComponent<eng::Toggle>();
    auto& check = w.box("Check", {0, 0}, {20, 20}, &b.gameObject());
    b.graphic = eng::Ref<eng::Graphic>(check.getComponent<eng::Image>());
    std::vector<std::string> changes;
    a.onValueChanged.addListener([&](bool on) { changes.push_back(std::string("A ") + (on ? "on" : "off")); });
    b.onValueChanged.addListener([&](bool on) { changes.push_back(std::string("B ") + (on ? "on" : "off")); });

    w.tap({50, 50});
    EXPECT_TRUE(a.isOn);
    w.tap({50, 50});
    EXPECT_FALSE(a.isOn) << "without a group a toggle simply flips";

    // The group is assigned while the toggle is disabled, so that enabling it happens with the
    // group already in place.
    for (auto* t : {&a, &b}) {
        t->setEnabled(false);
        t->group = eng::Ref<eng::ToggleGroup>(&group);
        t->setEnabled(true);
    }
    // The ungrouped taps above also logged "A on" and "A off"; clearing them leaves the comparison
    // below to cover the grouped taps alone.
    changes.clear();
    w.tap({50, 50});
    w.tap({250, 50});
    EXPECT_FALSE(a.isOn);
    EXPECT_TRUE(b.isOn);
    // B is already on, so this tap must neither turn it off nor notify: the list below ends at "B
    // on". It also fixes the order of a switch, the old toggle's "off" before the new one's "on".
    w.tap({250, 50});
    EXPECT_TRUE(b.isOn) << "the group cannot be left empty";
    EXPECT_EQ(changes, (std::vector<std::string>{"A on", "A off", "B on"}));
    w.stepSeconds(0.2);
    EXPECT_FLOAT_EQ(check.getComponent<eng::Image>()->tint().w, 1) << "the check mark shows while on";
    // The silent setter must leave the listener's list at the three entries recorded so far.
    b.setIsOnWithoutNotify(false);
    EXPECT_EQ(changes.size(), 3u);
}

TEST(UiSlider, PressAndDragSetTheValue) {
    UiWorld w;
    auto& s = w.box("Slider", {100, 100}, {400, 40}).addComponent<eng::Slider>();
    auto& fill = w.box("Fill", {0, 0}, {0, 0}, &s.gameObject());
    s.fillRect = eng::Ref<eng::RectTransform>(fill.getComponent<eng::RectTransform>());
    s.minValue = 0;
    s.maxValue = 10;
    std::vector<float> seen;
    s.onValueChanged.addListener([&](float v) { seen.push_back(v); });
    // The slider spans x 100 to 500, so 400 gives (400 - 100) / 400 = 0.75, which is 7.5 on a
    // range of 0 to 10.
    w.down({400, 120});  // three quarters along
    EXPECT_NEAR(s.value, 7.5f, 1e-4f);
    w.move({200, 120});  // drags at once: no threshold for a slider
    EXPECT_NEAR(s.value, 2.5f, 1e-4f);
    // x 900 lies well past the right edge at 500, so the value stops at the maximum instead of
    // running on to 20.
    w.move({900, 120});
    EXPECT_FLOAT_EQ(s.value, 10);
    w.up();
    // The press and the two moves notify once each; the release adds nothing.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(fill.getComponent<eng::RectTransform>()->anchorMax.x, 1);
    s.wholeNumbers = true;
    // With whole numbers on, 3.4 becomes 3, and the normalised value follows the rounded number: 3
    // / 10 = 0.3. This call is the fourth notification, and the silent set to 6 below must not
    // become a fifth.
    s.setValue(3.4f);
    EXPECT_FLOAT_EQ(s.value, 3);
    EXPECT_NEAR(s.normalizedValue(), 0.3f, 1e-5f);
    s.setValueWithoutNotify(6);
    EXPECT_EQ(seen.size(), 4u);
}

TEST(UiDropdown, OpensChoosesAndCloses) {
    UiWorld w;
    auto& root = w.box("Quality", {100, 400}, {200, 30});
    auto& d = root.addComponent<eng::Dropdown>();
    auto& caption = w.box("Label", {0, 0}, {200, 30}, &root);
    auto& text = caption.addComponent<eng::Text>();
    // The box comes with an Image; switching it off leaves the Text as the enabled graphic on the
    // caption.
    caption.getComponent<eng::Image>()->setEnabled(false);
    d.captionText = eng::Ref<eng::Text>(&text);
    d.options = {"Low", "Medium", "High"};
    // The options were written straight into the field, so the caption is refreshed by hand to
    // show the option at value 0.
    d.refreshShownValue();
    EXPECT_EQ(text.text, "Low");
    // No option has index -1, so a later 1 proves that the listener ran.
    int chosen = -1;
    d.onValueChanged.addListener([&](int v) { chosen = v; });

    w.tap({150, 415});
    ASSERT_TRUE(d.isExpanded());
    // The list hangs under the drop-down, 30 reference pixels an option.
    w.tap({150, 400 - 45});  // the second option
    // The tap at y 355 is 45 below the box's lower edge at 400. The first option covers 400 to 370
    // and the second 370 to 340, hence index 1.
    EXPECT_FALSE(d.isExpanded());
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(text.text, "Medium");
    w.step();  // the list objects go at the end of the frame

    w.tap({150, 415});
    ASSERT_TRUE(d.isExpanded());
    w.tap({1000, 100});  // elsewhere: closes without choosing
    EXPECT_FALSE(d.isExpanded());
    EXPECT_EQ(d.value, 1);
    // Three options make 2 the last index, so 7 is clamped to it.
    d.setValue(7);
    EXPECT_EQ(d.value, 2);
}

TEST(UiScrollRect, NormalisedPositionAndDragging) {
    UiWorld w;
    auto& view = w.box("View", {0, 0}, {300, 100});
    view.addComponent<eng::RectMask2D>();
    auto& sr = view.addComponent<eng::ScrollRect>();
    auto& content = w.box("Content", {0, 0}, {900, 100}, &view);
    sr.content = eng::Ref<eng::RectTransform>(content.getComponent<eng::RectTransform>());
    sr.vertical = false;
    int changes = 0;
    sr.onValueChanged.addListener([&] { ++changes; });
    EXPECT_FLOAT_EQ(sr.horizontalNormalizedPosition(), 0);
    // The content is 900 wide in a view of 300, which leaves 600 to scroll; half of that moves the
    // content 300 to the left.
    sr.setHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(content.getComponent<eng::RectTransform>()->anchoredPosition.x, -300, 1e-3f);
    EXPECT_NEAR(sr.horizontalNormalizedPosition(), 0.5f, 1e-5f);
    // Dragging left by 150 pixels scrolls a quarter further.
    w.down({200, 50});
    w.move({180, 50});  // the drag begins here, past the threshold
    // Scrolling is measured from where the drag began, not from the press: 180 to 30 is 150
    // pixels, and 150 / 600 adds 0.25 to the 0.5 already there. The first 20 pixels go into
    // crossing the threshold.
    w.move({30, 50});
    w.up();
    EXPECT_NEAR(sr.horizontalNormalizedPosition(), 0.75f, 1e-4f);
    EXPECT_GE(changes, 2);
    // Clamped at the end.
    w.down({200, 50});
    w.move({180, 50});
    w.move({-900, 50});
    w.up();
    EXPECT_NEAR(sr.horizontalNormalizedPosition(), 1, 1e-4f);
}

TEST(UiKeyboard, OpenTypeAndClose) {
    UiWorld w;
    auto& kb = eng::OnScreenKeyboard::of(w.world());
    EXPECT_FALSE(kb.visible());
    kb.open({.text = "ab", .type = eng::KeyboardType::Default, .autocorrection = false, .multiline = false,
             .secure = false, .placeholder = "", .characterLimit = 4});
    EXPECT_TRUE(kb.visible());
    // The limit counts the opening text too: "ab" leaves room for "cd", so the "e" is dropped, and
    // the line break is refused because multiline is off.
    kb.type("cde\n");
    EXPECT_EQ(kb.text(), "abcd") << "single line, four characters at most";
    kb.backspace();
    EXPECT_EQ(kb.text(), "abc");
    kb.done();
    EXPECT_FALSE(kb.visible());
    EXPECT_EQ(kb.status(), eng::KeyboardStatus::Done);
    kb.type("x");
    EXPECT_EQ(kb.text(), "abc") << "typing into a closed keyboard does nothing";
    kb.open({});
    kb.cancel();
    EXPECT_EQ(kb.status(), eng::KeyboardStatus::Canceled);
    EXPECT_EQ(kb.text(), "");
}

TEST(UiInputField, EditsThroughTheKeyboard) {
    UiWorld w;
    auto& field = w.box("Code", {0, 0}, {300, 50});
    auto& in = field.addComponent<eng::InputField>();
    auto& label = w.make("Text", &field);
    auto& text = label.addComponent<eng::Text>();
    in.textComponent = eng::Ref<eng::Text>(&text);
    in.contentType = eng::InputContentType::IntegerNumber;
    in.characterLimit = 4;
    std::vector<std::string> log;
    in.onValueChanged.addListener([&](const std::string& s) { log.push_back("change " + s); });
    in.onEndEdit.addListener([&](const std::string& s) { log.push_back("end " + s); });
    in.onSubmitted.addListener([&](const std::string& s) { log.push_back("submit " + s); });
    auto& kb = eng::OnScreenKeyboard::of(w.world());

    w.tap({100, 25});
    ASSERT_TRUE(in.isFocused());
    EXPECT_TRUE(kb.visible());
    EXPECT_EQ(kb.request().type, eng::KeyboardType::NumberPad);
    // The letter is refused by the integer content type and takes no place in the limit of four,
    // so both digits after it still fit.
    kb.type("12a34");
    // The field takes over the keyboard's text during a step, so the five typed characters arrive
    // as the single change seen in the log.
    w.step();
    EXPECT_EQ(in.text, "1234");
    EXPECT_EQ(text.text, "1234");
    kb.done();
    w.step();
    EXPECT_FALSE(in.isFocused());
    EXPECT_EQ(log, (std::vector<std::string>{"change 1234", "end 1234", "submit 1234"}));

    // Cancel puts the old text back.
    log.clear();
    w.tap({100, 25});
    kb.type("9");  // the field is full: nothing changes
    w.step();
    EXPECT_EQ(in.text, "1234");
    // Backspace and the new digit fall in the same frame, so the log gets "change 1239" with no
    // entry for the three-digit text in between.
    kb.backspace();
    kb.type("9");
    w.step();
    EXPECT_EQ(in.text, "1239");
    kb.cancel();
    w.step();
    EXPECT_EQ(in.text, "1234");
    // Cancelling restores the text from before the edit and reports that as a change, followed by
    // the end of the edit but no submit.
    EXPECT_EQ(log, (std::vector<std::string>{"change 1239", "change 1234", "end 1234"}));

    // A press elsewhere ends the edit and closes the keyboard.
    w.tap({100, 25});
    EXPECT_TRUE(kb.visible());
    w.tap({900, 600});
    EXPECT_FALSE(in.isFocused());
    EXPECT_FALSE(kb.visible());
}

TEST(UiStick, DraggingFeedsTheTouchLayersStick) {
    UiWorld w;
    auto& pad = w.box("Stick", {100, 100}, {200, 200});  // centre (200, 200)
    auto& stick = pad.addComponent<eng::OnScreenStick>();
    auto& knob = w.box("Knob", {0, 0}, {40, 40}, &pad);
    stick.handle = eng::Ref<eng::RectTransform>(knob.getComponent<eng::RectTransform>());
    // The press is 50 pixels right of the centre and the pad's half width is 100, which gives 0.5.
    w.down({250, 200});
    EXPECT_NEAR(stick.value().x, 0.5f, 1e-5f);
    w.step();  // the touch layer stamps the value at the start of a frame
    EXPECT_NEAR(w.input().touch().stickAxis("Horizontal"), 0.5f, 1e-5f);
    // The pointer is 300 pixels above the centre; the length is cut to 1 while the direction
    // stays, so the knob stops 100 pixels up.
    w.move({200, 500});  // far above: kept on the unit circle
    w.step();
    EXPECT_NEAR(w.input().touch().stickAxis("Vertical"), 1, 1e-5f);
    EXPECT_NEAR(w.input().touch().stickAxis("Horizontal"), 0, 1e-5f);
    EXPECT_NEAR(knob.getComponent<eng::RectTransform>()->anchoredPosition.y, 100, 1e-4f);
    w.up();
    w.step();
    EXPECT_EQ(w.input().touch().stick(), eng::Vec2(0, 0));
    // A touch that starts on the interface is no gesture for the touch layer.
    w.down({250, 200});
    w.move({290, 200});
    EXPECT_FALSE(w.input().touch().dragging(0));
    w.up();
    // This drag starts on empty ground, so the touch layer may claim it, unlike the one that
    // started on the pad.
    w.down({900, 500});
    w.move({950, 500});
    EXPECT_TRUE(w.input().touch().dragging(0));
    w.up();
    // Without an event system the interface takes no touches at all.
    w.events->setEnabled(false);
    w.down({250, 200});
    w.move({290, 200});
    EXPECT_TRUE(w.input().touch().dragging(0));
    w.up();
}
