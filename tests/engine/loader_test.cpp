// The level loader reports every problem, naming file, object, component and field.

#include <gtest/gtest.h>

#include "engine/level/level_library.h"
#include "test_world.h"

using corvalt::test::fixturesRoot;
using corvalt::test::TestWorld;

namespace {

// Checks how level text is validated against a registered component type, and how that component
// then behaves in a running world. Probe describes fields of many kinds and two operations, and
// registerProbe must be handed to the world before validateSceneText can know them. scene() wraps
// object text into a whole scene, and kCases pairs faulty texts with the exact line the report
// must hold, which Broken runs as separate tests. The remaining tests cover several faults at
// once, broken JSON, event calls, defaults and the fixture project.
enum class Mood { Calm, Angry };

class Probe : public eng::Component {
public:
    // The strings are the names a level file uses. Their order is also the order in the "unknown
    // field" message, so adding, renaming or moving a field means changing the UnknownField case
    // too. Operations are not part of that list.
    static void describe(eng::TypeBuilder<Probe>& t) {
        t.field("speed", &Probe::speed)
            .field("count", &Probe::count)
            .field("label", &Probe::label)
            .field("enabledAtStart", &Probe::enabledAtStart)
            .field("points", &Probe::points)
            .field("tint", &Probe::tint)
            .field("target", &Probe::target)
            .field("other", &Probe::other)
            .field("mood", &Probe::mood)
            .field("prefab", &Probe::prefab)
            .field("onHit", &Probe::onHit)
            .op("Hit", &Probe::Hit)
            .op("SetCount", &Probe::SetCount);
    }
    // This value and the one of count are read back as the registered defaults in
    // DefaultsComeFromMemberInitialisers, so they change together with that test.
    float speed = 1.5f;
    int count = 2;
    std::string label;
    bool enabledAtStart = true;
    std::vector<eng::Vec3> points;
    eng::Vec4 tint{1, 1, 1, 1};
    eng::Ref<eng::GameObject> target;
    // A level gives the path of an object here, and the component is looked up on that object.
    // This adds a way to fail that target lacks: the object exists but has no Probe.
    eng::Ref<Probe> other;
    Mood mood = Mood::Calm;
    eng::TemplateRef prefab;
    eng::Event onHit;
    // Left out of describe, so a level cannot set it; it counts the calls that reach Hit.
    int hits = 0;
    void Hit() { ++hits; }
    // The parameter type is what the messages report as "takes int" when an argument does not fit.
    void SetCount(int c) { count = c; }
};

void registerProbe(eng::TypeRegistry& r) {
    r.add<Probe>("Probe");
    // The names are listed in this order by the message for an unknown mood.
    r.addEnum<Mood>({{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
}

// Takes the objects as bare text, separated by commas and without the list's brackets. Nothing is
// checked, so scene("3") yields a list holding the number 3. Cases with a fault outside the object
// list write their scene in full.
std::string scene(const std::string& objects) { return R"({"scene": "T", "objects": [)" + objects + "]}"; }

// The texts are owned strings because scene() builds them at run time. The name becomes part of a
// test name, so it must be unique and made of letters and digits.
struct Case {
    const char* name;
    std::string text;
    std::string expected;  // one line of the report, exactly
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Case. Without it a
// failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Broken : public ::testing::TestWithParam<Case> {};

TEST_P(Broken, NamesFileObjectComponentAndField) {
    TestWorld w(fixturesRoot() / "project", 1, registerProbe);
    const Case& c = GetParam();
    eng::Problems p = w.levels().validateSceneText(c.text, "T.json");
    std::vector<std::string> lines;
    for (const auto& pr : p.all()) lines.push_back(pr.format());
    // Looks for the line anywhere in the report, so further problems from the same fault do not
    // fail a case, but the wording must match to the letter.
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.expected), lines.end())
        << "expected: " << c.expected << "\ngot:\n" << p.text();
}

// The expected lines fix how a place is named. A child is given by its path, as A/B, and an object
// without a usable name by its index, as #0. List positions count from zero, so points[1] is the
// second point. A file-level fault has no object part.
const Case kCases[] = {
    {"UnknownComponent", scene(R"({"name": "A", "components": {"Nope": {}}})"), "T.json: A: Nope: unknown component type"},
    {"UnknownField", scene(R"({"name": "A", "components": {"Probe": {"sped": 2}}})"),
     "T.json: A: Probe.sped: unknown field (fields: speed, count, label, enabledAtStart, points, tint, target, other, "
     "mood, prefab, onHit)"},
    {"WrongType", scene(R"({"name": "A", "components": {"Probe": {"speed": "fast"}}})"),
     "T.json: A: Probe.speed: expected a number, got the string \"fast\""},
    {"FractionForInt", scene(R"({"name": "A", "children": [{"name": "B", "components": {"Probe": {"count": 1.5}}}]})"),
     "T.json: A/B: Probe.count: expected a whole number, got the number 1.5"},
    {"BoolAsNumber", scene(R"({"name": "A", "components": {"Probe": {"enabledAtStart": 1}}})"),
     "T.json: A: Probe.enabledAtStart: expected true or false, got the number 1"},
    {"BadListElement", scene(R"({"name": "A", "components": {"Probe": {"points": [[0,0,0], [1,2]]}}})"),
     "T.json: A: Probe.points[1]: expected [x, y, z], got a list of 2"},
    {"BadColour", scene(R"({"name": "A", "components": {"Probe": {"tint": "#12345"}}})"),
     "T.json: A: Probe.tint: expected a colour \"#rrggbb\" or [r, g, b, a], got the string \"#12345\""},
    {"MissingObject", scene(R"({"name": "A", "components": {"Probe": {"target": "Nowhere/Else"}}})"),
     "T.json: A: Probe.target: no object at 'Nowhere/Else'"},
    {"MissingComponent", scene(R"({"name": "A", "components": {"Probe": {"other": "B"}}}, {"name": "B"})"),
     "T.json: A: Probe.other: 'B' has no Probe"},
    {"UnknownEnumName", scene(R"({"name": "A", "components": {"Probe": {"mood": "Sleepy"}}})"),
     "T.json: A: Probe.mood: 'Sleepy' is not one of Calm, Angry"},
    {"MissingTemplateField", scene(R"({"name": "A", "components": {"Probe": {"prefab": "templates/Nope"}}})"),
     "T.json: A: Probe.prefab: no template 'templates/Nope'"},
    {"UnknownOperation", scene(R"({"name": "A", "components": {"Probe": {"onHit": [{"target": ".", "op": "Probe.Kick"}]}}})"),
     "T.json: A: Probe.onHit[0]: Probe has no operation 'Kick'"},
    {"WrongArgument",
     scene(R"({"name": "A", "components": {"Probe": {"onHit": [{"target": ".", "op": "Probe.SetCount", "arg": "x"}]}}})"),
     "T.json: A: Probe.onHit[0]: takes int, given the string \"x\""},
    {"EventTargetMissing", scene(R"({"name": "A", "components": {"Probe": {"onHit": [{"target": "Z", "op": "Probe.Hit"}]}}})"),
     "T.json: A: Probe.onHit[0]: no object at 'Z'"},
    {"EventTargetLacksComponent",
     scene(R"({"name": "A", "components": {"Probe": {"onHit": [{"target": "B", "op": "Probe.Hit"}]}}}, {"name": "B"})"),
     "T.json: A: Probe.onHit[0]: 'B' has no Probe"},
    {"LayerOutOfRange", scene(R"({"name": "A", "layer": 40})"),
     "T.json: A: layer: expected a layer number 0..31 or a layer name, got the number 40"},
    {"UnknownObjectKey", scene(R"({"name": "A", "colour": 3})"),
     "T.json: A: colour: unknown key (an object has name, tag, layer, active, position, rotation, scale, components, "
     "children, template)"},
    {"NameWithSlash", scene(R"({"name": "A/B"})"), "T.json: #0: name: expected a name without '/', got the string \"A/B\""},
    {"MissingTemplate", scene(R"({"template": "templates/Nope"})"), "T.json: #0: template: no template 'templates/Nope'"},
    {"NotAnObject", scene("3"), "T.json: #0: expected an object, got the number 3"},
    {"UnknownSection", R"({"scene": "T", "weather": {}, "objects": []})", "T.json: weather: unknown section"},
    {"NoObjects", R"({"scene": "T"})", "T.json: objects: missing: a scene lists its objects"},
    {"BadPosition", scene(R"({"name": "A", "position": [0, "up", 0]})"),
     "T.json: A: position: expected [x, y, z], element 1 is the string \"up\""},
};

// Names each test after its case, so that a single one can be picked with a filter, as in
// Files/Broken.NamesFileObjectComponentAndField/BadColour.
INSTANTIATE_TEST_SUITE_P(Files, Broken, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Loader, ReportsEveryProblemAtOnce) {
    TestWorld w(fixturesRoot() / "project", 1, registerProbe);
    eng::Problems p = w.levels().validateSceneText(
        scene(R"({"name": "A", "components": {"Probe": {"speed": "x", "count": "y"}, "Nope": {}}},
                 {"name": "B", "layer": -1})"),
        "T.json");
    // The four are the wrong speed, the wrong count, the unknown Nope and the layer of B. A fault
    // in one field, component or object must not hide those after it.
    EXPECT_EQ(p.size(), 4u) << p.text();
}

TEST(Loader, NotJsonNamesTheFile) {
    TestWorld w(fixturesRoot() / "project", 1, registerProbe);
    // Truncated, a number too large for any type, and a hopeless nesting.
    for (const std::string& text : {std::string("{ \"scene\": "), std::string("33333E33333E"),
                                   std::string(R"({"scene": "T", "objects": [{"name": "A", "position": [1e999, 0, 0]}]})")}) {
        eng::Problems p = w.levels().validateSceneText(text, "T.json");
        // The number 1e999 is well-formed JSON but too large for a double. It must be refused here
        // and not reach a position as infinity.
        ASSERT_EQ(p.size(), 1u) << text;
        EXPECT_TRUE(p.all()[0].format().starts_with("T.json: is not valid JSON")) << p.text();
    }
    std::string deep = R"({"scene": "T", "objects": [)";
    // Each turn opens an object and its list of children, which is two JSON levels. With the scene
    // around them that makes 402, under the 512 allowed for raw nesting, so it is the limit of 64
    // that refuses this text.
    for (int i = 0; i < 200; ++i) deep += R"({"name": "N", "children": [)";
    for (int i = 0; i < 200; ++i) deep += "]}";
    deep += "]}";
    eng::Problems p = w.levels().validateSceneText(deep, "T.json");
    ASSERT_EQ(p.size(), 1u) << p.text();
    EXPECT_NE(p.all()[0].format().find("nested deeper than 64 levels"), std::string::npos);
}

TEST(Loader, ValidSceneHasNoProblemsAndWiresOperations) {
    TestWorld w(fixturesRoot() / "project", 1, registerProbe);
    // This text is validated but never loaded. A refers to B and B/C, which come later in the
    // file, so references cannot be settled while reading from top to bottom. The second call on
    // onHit leaves out both the target and the type name.
    const std::string text = scene(R"(
        {"name": "A", "components": {"Probe": {"speed": 3, "count": 4, "mood": "Angry", "points": [[1,2,3]],
            "tint": "#ff000080", "target": "B/C", "other": "B",
            "onHit": [{"target": "B", "op": "Probe.SetCount", "arg": 9}, {"op": "Hit"}]}}},
        {"name": "B", "components": {"Probe": {}}, "children": [{"name": "C"}]})");
    eng::Problems p = w.levels().validateSceneText(text, "T.json");
    EXPECT_TRUE(p.empty()) << p.text();

    w->addSceneBuilder("Code", [&](eng::World& world, eng::Scene&) {
        auto& a = world.createObject("A");
        auto& probe = a.addComponent<Probe>();
        auto& b = world.createObject("B");
        auto& other = b.addComponent<Probe>();
        probe.other = &other;
        // Built by hand, this is the same call as the first onHit entry in the text above:
        // SetCount on B with 9.
        eng::Event::Call call;
        call.target = &b;
        call.component = eng::Ref<eng::Component>(&other);
        call.op = world.registry().find("Probe")->op("SetCount");
        call.arg = 9;
        probe.onHit.addCall(call);
    });
    ASSERT_TRUE(w.load("Code"));
    // The builder's references are gone by now, so the object is looked up by name in the loaded
    // scene.
    auto* a = w->find("A")->getComponent<Probe>();
    int listened = 0;
    // A listener added in code must run beside the stored call: one invoke sets the count of B to
    // 9 and raises listened to 1.
    a->onHit.addListener([&] { ++listened; });
    a->onHit.invoke();
    EXPECT_EQ(a->other->count, 9);
    EXPECT_EQ(listened, 1);
    std::string error;
    EXPECT_TRUE(w.registry().invoke(*a, "SetCount", 5));
    EXPECT_EQ(a->count, 5);
    EXPECT_TRUE(w.registry().invoke(*a, "Hit"));
    // An argument of the wrong type is refused with false and a message, not converted.
    EXPECT_FALSE(w.registry().invoke(*a, "SetCount", std::string("x"), &error));
    EXPECT_EQ(error, "Probe.SetCount takes int, given string");
    EXPECT_EQ(w.registry().sendMessage(*w->find("A"), "Hit"), 1);
    // One hit comes from invoke and one from sendMessage. The event does not add to it, since its
    // call goes to B.
    EXPECT_EQ(a->hits, 2);
}

TEST(Loader, DefaultsComeFromMemberInitialisers) {
    TestWorld w(fixturesRoot() / "project", 1, registerProbe);
    const eng::TypeInfo* t = w.registry().find("Probe");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->field("speed")->defaultValue, 1.5f);
    EXPECT_EQ(t->field("count")->defaultValue, 2);
}

TEST(Loader, ProjectFixtureValidates) {
    // Built without registerProbe, so the fixture files must validate without the types declared
    // here.
    TestWorld w(fixturesRoot() / "project");
    EXPECT_TRUE(w.levels().validateScene("Good").empty()) << w.levels().validateScene("Good").text();
    EXPECT_TRUE(w.levels().validateTemplate("templates/Widget").empty());
    EXPECT_FALSE(w.levels().validateScene("Broken").empty());
}

TEST(Loader, SceneNamesCannotEscapeTheLevelsFolder) {
    TestWorld w(fixturesRoot() / "project");
    // The three names try a climb out of the folder, an absolute path, and a climb hidden behind a
    // proper templates/ start. The absolute one matters because std::filesystem drops the base
    // when an absolute path is joined to it.
    EXPECT_FALSE(w.levels().hasScene("../project/levels/Good"));
    EXPECT_FALSE(w.levels().hasScene("/etc/passwd"));
    EXPECT_FALSE(w.levels().hasTemplate("templates/../../levels/Good"));
}

}  // namespace
