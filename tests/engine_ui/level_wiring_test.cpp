/*
 * Checks events wired to operations by name in scene data, both when they run and when they are
 * wrong. One test loads a scene, works its widgets by finger or from code and reads what arrived
 * at a ValueSink. The other only validates a scene given as text and searches the problem report.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace corvalt::test;

namespace {

// Writes down each call with a letter for its parameter type, so a test can tell which operation
// ran, with what value and in what order.
class ValueSink : public eng::Component {
public:
    // Wiring finds operations by these names, so a method left out here could not be called from a
    // scene.
    static void describe(eng::TypeBuilder<ValueSink>& t) {
        t.op("SetB", &ValueSink::SetB).op("SetI", &ValueSink::SetI).op("SetF", &ValueSink::SetF);
    }
    void SetB(bool v) { seen.push_back(std::string("b ") + (v ? "true" : "false")); }
    void SetI(int v) { seen.push_back("i " + std::to_string(v)); }
    void SetF(float v) { seen.push_back("f " + std::to_string(v)); }
    std::vector<std::string> seen;
};

struct WiredWorld : TestWorld {
    // The type is registered through the base constructor, so scenes loaded later can name
    // ValueSink.
    WiredWorld() : TestWorld(fixturesRoot() / "uianim", 1, [](eng::TypeRegistry& r) { r.add<ValueSink>("ValueSink"); }) {
        input().setScreenSize({1280, 720});
    }
    void tap(eng::Vec2 p) {
        // Press and release need a frame each; set together, the second would overwrite the first
        // before any frame saw it.
        input().setPointer(0, p, true);
        step();
        input().setPointer(0, p, false);
        step();
    }
};

}  // namespace

TEST(UiLevelFiles, ChangeEventsPassTheirValueOrAConstant) {
    WiredWorld w;
    ASSERT_TRUE(w.load("UiWidgets")) << w.logged().lines().size();
    auto* sink = w->find("Sink")->getComponent<ValueSink>();
    w.tap({50, 50});  // the toggle
    EXPECT_NE(w->find("Lamp"), nullptr) << "GameObject.SetActive took the toggle's value";
    // SetB received the toggle's new value, while SetI received the constant 7 written in the
    // wiring.
    EXPECT_EQ(sink->seen, (std::vector<std::string>{"b true", "i 7"}));
    // The list keeps growing, so it is emptied before each new widget.
    sink->seen.clear();
    w.tap({200 + 300, 20});  // the slider at three quarters
    EXPECT_EQ(sink->seen, (std::vector<std::string>{"f 1.500000"}));

    sink->seen.clear();
    auto* quality = w->find("Menu/Quality")->getComponent<eng::Dropdown>();
    EXPECT_EQ(w->find("Menu/Quality/Caption")->getComponent<eng::Text>()->text, "Low");
    // Setting the value from code raises the change event just as a finger would.
    quality->setValue(1);
    EXPECT_EQ(sink->seen, (std::vector<std::string>{"i 1"}));

    w.tap({1200, 20});  // the name field
    auto& kb = eng::OnScreenKeyboard::of(w.world());
    ASSERT_TRUE(kb.visible());
    kb.type("Irene Adler");
    kb.done();
    // The finished text is looked for only after one more frame.
    w.step();
    EXPECT_TRUE(w.logged().contains("Irene Ad")) << "the field's text, cut to its 8 characters, went to Say";
}

TEST(UiLevelFiles, BadWiringIsReportedWithItsPlace) {
    WiredWorld w;
    // Each entry breaks one rule: a missing argument of another type, a constant of the wrong
    // type, an unknown operation, an unknown target and an unknown enum value. The button's click
    // carries no value, so SetB has nothing to receive.
    const eng::Problems p = w.levels().validateSceneText(R"({ "scene": "X", "objects": [
        { "name": "Sink", "components": { "ValueSink": {} } },
        { "name": "C", "components": { "Canvas": { "scaleMode": "Stretchy" } }, "children": [
          { "name": "T", "components": { "Toggle": { "onValueChanged": [
              { "target": "Sink", "op": "ValueSink.SetF" },
              { "target": "Sink", "op": "ValueSink.SetI", "arg": "seven" },
              { "target": "Sink", "op": "ValueSink.Fly" },
              { "target": "Nobody", "op": "ValueSink.SetB" } ] } } },
          { "name": "B", "components": { "Button": { "onClick": [ { "target": "Sink", "op": "ValueSink.SetB" } ] } } }
        ] } ] })",
                                                          "wired.json");
    const std::string text = p.text();
    // All the mistakes must appear in one report, so validation may not stop at the first. Indexes
    // count from zero within an event's list.
    for (const char* says : {"C/T: Toggle.onValueChanged[0]: ValueSink.SetF takes float: give an \"arg\"",
                             "Toggle.onValueChanged[1]: takes int, given the string \"seven\"",
                             "ValueSink has no operation 'Fly'", "no object at 'Nobody'",
                             "C: Canvas.scaleMode: 'Stretchy' is not one of", "Button.onClick[0]: takes bool"})
        EXPECT_NE(text.find(says), std::string::npos) << says << "\n" << text;
}
