// Level files written to hurt: templates that fan out, nesting beyond any
// level, files of garbage, and names that make a reference ambiguous. Each
// is refused with a bounded report, never a crash or a long wait.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/level/assets.h"
#include "engine/level/level_library.h"
#include "run_command.h"
#include "test_world.h"

using corvalt::test::fixturesRoot;
using corvalt::test::TestWorld;

namespace {

namespace fs = std::filesystem;

// A throwaway project tree of a few small files.
class Tree {
public:
    // The process id in the folder name keeps two test processes running at once apart. Two trees
    // with one name inside a single process would share a folder, and the second would wipe the
    // first, so the tests here each pass a name of their own.
    explicit Tree(const std::string& name)
        : root_(fs::temp_directory_path() / ("corvalt-" + name + "-" + std::to_string(getpid()))) {
        // Clears what an earlier run with the same process id may have left if it ended before its
        // destructor; creating the folders alone would keep the old files.
        fs::remove_all(root_);
        fs::create_directories(root_ / "levels/templates");
        fs::create_directories(root_ / "data");
    }
    ~Tree() { fs::remove_all(root_); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line runs. The parent folder must exist already, and a failed open writes nothing
    // without a word.
    void write(const std::string& rel, const std::string& text) const { std::ofstream(root_ / rel) << text; }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

std::string lines(const eng::Problems& p) { return p.text(); }

TEST(HostileLevels, TemplatesThatFanOutAreRefusedBeforeAnythingIsMade) {
    // Eight templates of ten each: a hundred million objects from a few hundred bytes.
    Tree t("fanout");
    t.write("levels/templates/T0.json", R"({"name": "Leaf"})");
    // T0 is a single object and T(i) is one object with ten T(i-1) under it. T4 therefore stands
    // for 1 + 10 + 100 + 1000 + 10000 = 11,111 objects, T5 for 111,111 and T6 for 1,111,111, so
    // the limit of 500000 is first passed at T6.
    for (int i = 1; i <= 8; ++i) {
        std::string kids;
        // The raw string stops right after the T, so the number and the closing quote are added by
        // hand. For i = 1 each entry reads {"template": "templates/T0"}, with a comma before every
        // entry but the first.
        for (int k = 0; k < 10; ++k) kids += std::string(k ? ", " : "") + R"({"template": "templates/T)" + std::to_string(i - 1) + "\"}";
        t.write("levels/templates/T" + std::to_string(i) + ".json", R"({"name": "N", "children": [)" + kids + "]}");
    }
    t.write("levels/Big.json", R"({"scene": "Big", "objects": [{"name": "Root", "template": "templates/T8"}]})");
    t.write("levels/Fine.json", R"({"scene": "Fine", "objects": [{"name": "Root", "template": "templates/T4"}]})");
    TestWorld w(t.root());
    const eng::Problems big = w.levels().validateScene("Big");
    // One problem for the whole scene, not one for each branch that is too large. It is an ASSERT
    // because the next check reads the first entry.
    ASSERT_EQ(big.size(), 1u) << lines(big);
    EXPECT_EQ(big.all()[0].format(),
              "levels/Big.json: Root: template: would make more than 500000 objects through templates/T8 > "
              "templates/T7 > templates/T6 > templates/T5 > templates/T4 > templates/T3 > templates/T2 > templates/T1 > templates/T0");
    EXPECT_TRUE(w.levels().validateScene("Fine").empty()) << "ten thousand objects are fine";
    EXPECT_FALSE(w.levels().validateTemplate("templates/T8").empty());
    // The limit has to hold where objects are really made, not just in the validator: instantiate
    // gives null, load gives false, and no half-built objects stay behind in the world.
    EXPECT_EQ(w->instantiate("templates/T8"), nullptr);
    EXPECT_FALSE(w.load("Big"));
    EXPECT_TRUE(w->allObjects().empty());
}

TEST(HostileLevels, TemplatesNestNoDeeperThanTheLimitAndSaySo) {
    // A chain of twenty templates, each the base of the next: no cycle, just too deep.
    Tree t("chain");
    t.write("levels/templates/C0.json", R"({"name": "C0"})");
    // C1 to C19 each hold the one before as a child and C0 ends the chain, so C19 is twenty
    // templates deep, over the limit of 16.
    for (int i = 1; i < 20; ++i)
        t.write("levels/templates/C" + std::to_string(i) + ".json",
                R"({"name": "C", "children": [{"template": "templates/C)" + std::to_string(i - 1) + "\"}]}");
    t.write("levels/Deep.json", R"({"scene": "Deep", "objects": [{"template": "templates/C19"}]})");
    t.write("levels/templates/Loop.json", R"({"name": "L", "children": [{"template": "templates/Loop"}]})");
    TestWorld w(t.root());
    const eng::Problems deep = w.levels().validateScene("Deep");
    ASSERT_EQ(deep.size(), 1u) << lines(deep);
    // Matches just the start of the chain, so the test does not depend on how far the message
    // lists it.
    EXPECT_NE(deep.all()[0].what.find("templates nest deeper than 16 (templates/C19 > templates/C18 > "),
              std::string::npos)
        << lines(deep);
    // Following this template would pass the depth limit too, so the text is checked to make sure
    // a cycle is reported as a cycle.
    const eng::Problems loop = w.levels().validateTemplate("templates/Loop");
    ASSERT_FALSE(loop.empty());
    EXPECT_NE(loop.all()[0].what.find("contains itself"), std::string::npos) << lines(loop);
}

TEST(HostileLevels, DeepNestingIsRefusedBeforeParsing) {
    // Every bracket is closed again, so depth is the one thing that can be wrong with this text.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_EQ(eng::jsonNesting(deep), 100000u);
    // The depth is the outer object, the list b and the object inside it. The eight brackets in
    // the string and the trailing comment would raise it if they were counted.
    EXPECT_EQ(eng::jsonNesting(R"({"a": "[[[[", "b": [1, {"c": 2}]} // [[[[)"), 3u) << "strings and comments do not count";
    TestWorld w(fixturesRoot() / "project");
    const eng::Problems p = w.levels().validateSceneText(deep, "deep.json");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p.all()[0].format(), "deep.json: is nested 100000 levels deep (at most 512)");

    // The validator on a file outside the tree: refused, not a stack overflow.
    Tree t("deep");
    t.write("deep.json", deep);
    const auto run = corvalt::test::runCorvalt("validate " + (t.root() / "deep.json").string());
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("is nested 100000 levels deep"), std::string::npos) << run.out;
}

TEST(HostileLevels, ProblemsAreBoundedPerFileAndPrintable) {
    eng::Problems p;
    for (int i = 0; i < 250; ++i) p.add("junk.txt", "", "line " + std::to_string(i + 1), "bad");
    p.add("other.txt", "", "", "bad");
    // size() counts what was added, while all() holds what is shown. For junk.txt that is 100
    // lines plus a summary for the other 150.
    EXPECT_EQ(p.size(), 251u) << "every problem is counted";
    ASSERT_EQ(p.all().size(), 102u) << "a hundred shown, one summary, and the other file";
    EXPECT_EQ(p.all()[100].format(), "junk.txt: and 150 more problems");
    EXPECT_EQ(p.all()[101].file, "other.txt");
    eng::Problems merged;
    // The hidden count must travel with the lines. Adding the 102 shown entries one by one would
    // give a size of 102 and lose the 150.
    merged.append(p);
    EXPECT_EQ(merged.size(), 251u);
    EXPECT_EQ(merged.text(), p.text());

    // Control bytes and broken UTF-8 are escaped; Spanish stays as it is.
    const eng::Problem bin{"bin.txt", "", "line 1", std::string("'\x01\x1b[31m\xff\xc3' or 'ni\xc3\xb1o'")};
    EXPECT_EQ(bin.format(), "bin.txt: line 1: '\\x01\\x1b[31m\\xff\\xc3' or 'niño'");
}

class Pointer : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Pointer>& t) { t.field("target", &Pointer::target); }
    eng::Ref<eng::GameObject> target;
};

TEST(HostileLevels, ADuplicateNameIsAProblemOnlyWhenAReferenceGoesThroughIt) {
    TestWorld w(fixturesRoot() / "project", 1, [](eng::TypeRegistry& r) { r.add<Pointer>("Pointer"); });
    struct Case {
        const char* path;
        const char* problem;  // empty when it resolves to one object
    };
    // A reference is judged by its whole path. Both Twins have a Leaf, so Twin/Leaf fits two
    // objects, but Only is under one of them, so Twin/Only resolves although its first name is a
    // duplicate.
    const Case cases[] = {
        {"Hall/Door", "T.json: Ref: Pointer.target: 'Hall/Door' is ambiguous: 2 objects are named 'Door' under 'Hall'"},
        {"Hall/Lamp", ""},
        {"Twin/Leaf", "T.json: Ref: Pointer.target: 'Twin/Leaf' is ambiguous: 2 objects are named 'Twin' at the top of the scene"},
        {"Twin/Only", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The duplicates are in the scene for every case, so the two that resolve also show that
        // duplicate names alone raise nothing.
        const std::string text = std::string(R"({"scene": "T", "objects": [
            {"name": "Hall", "children": [{"name": "Door"}, {"name": "Door"}, {"name": "Lamp"}]},
            {"name": "Twin", "children": [{"name": "Leaf"}, {"name": "Only"}]},
            {"name": "Twin", "children": [{"name": "Leaf"}]},
            {"name": "Ref", "components": {"Pointer": {"target": ")") + c.path + R"("}}}]})";
        const eng::Problems p = w.levels().validateSceneText(text, "T.json");
        if (std::string(c.problem).empty()) {
            EXPECT_TRUE(p.empty()) << p.text();
        } else {
            ASSERT_EQ(p.size(), 1u) << p.text();
            EXPECT_EQ(p.all()[0].format(), c.problem);
        }
    }
}

TEST(HostileLevels, RootsUnlinkedInAnyOrderKeepTheRestInOrder) {
    TestWorld w;
    std::vector<eng::GameObject*> made;
    for (int i = 0; i < 6; ++i) made.push_back(&w.make("R" + std::to_string(i)));
    // Takes one from the middle, a later one and then the first, so that links are mended at
    // different places in the list.
    w->destroy(*made[1]);
    w->destroy(*made[4]);
    w->destroy(*made[0]);
    w.step();
    auto& late = w.make("R6");
    std::vector<std::string> names;
    for (const eng::GameObject* r : w->activeScene().roots()) names.push_back(r->name());
    EXPECT_EQ(names, (std::vector<std::string>{"R2", "R3", "R5", "R6"}));
    // The index counts the roots that remain: R2, R3 and R5 come before it, giving 3. Counting the
    // removed ones would give 6.
    EXPECT_EQ(late.transform().siblingIndex(), 3u);
    EXPECT_EQ(w->find("R5"), made[5]);
}

}  // namespace
