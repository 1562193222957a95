// The localisation table and the text of a key.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/loc/localisation.h"
#include "engine/services/in_memory.h"
#include "test_world.h"

namespace {

// Parses under the name "table.json", which is why the expected problems start with it. A table
// with a fault gives a null pointer and at least one entry in problems.
std::shared_ptr<eng::LocalisationTable> table(const std::string& text, eng::Problems& problems) {
    return eng::LocalisationTable::parse(text, "table.json", problems);
}

// One term for each case of a lookup: rew1 has both languages, onlyEnglish has a gap in Spanish,
// and empty has texts that are present but blank.
const char* kTable = R"({ "asset": "LocalisationTable", "languages": ["English", "Spanish"],
  "terms": { "rew1": { "English": "Your reward", "Spanish": "Tu premio" },
             "onlyEnglish": { "English": "Hello" },
             "empty": { "English": "", "Spanish": "" } } })";

struct Fixture {
    eng::Log log;
    eng::MemorySink sink;
    Fixture() { log.attach(&sink); }
    // The sink is declared after the log and so is destroyed first. Detaching here, while both
    // still exist, keeps the log from holding a pointer to a dead sink.
    ~Fixture() { log.detach(&sink); }
};

TEST(Localisation, TextInTheCurrentLanguage) {
    Fixture f;
    eng::Problems p;
    eng::Localisation loc(f.log, table(kTable, p));
    ASSERT_TRUE(p.empty()) << p.text();
    EXPECT_EQ(loc.language(), "English") << "the first language is the default";
    EXPECT_EQ(loc.text("rew1"), "Your reward");
    EXPECT_TRUE(loc.setLanguage("Spanish"));
    EXPECT_EQ(loc.text("rew1"), "Tu premio");
    EXPECT_EQ(loc.text("empty"), "") << "an empty text is a text, not a gap";
    // A refused language changes nothing: the current one stays Spanish, as set above, and the
    // warning lists the languages that could have been chosen.
    EXPECT_FALSE(loc.setLanguage("Klingon"));
    EXPECT_EQ(loc.language(), "Spanish");
    EXPECT_TRUE(f.sink.contains("Localisation: no language 'Klingon' (English, Spanish); staying with Spanish"));
}

TEST(Localisation, AMissingKeyReadsAsItselfWithOneWarningPerKey) {
    Fixture f;
    eng::Problems p;
    eng::Localisation loc(f.log, table(kTable, p));
    EXPECT_EQ(loc.text("msgCapture"), "msgCapture");
    EXPECT_EQ(loc.text("msgCapture"), "msgCapture");
    EXPECT_EQ(loc.text("bossKo"), "bossKo");
    EXPECT_EQ(f.sink.count("Localisation: no key 'msgCapture' in the table; showing the key"), 1u);
    EXPECT_EQ(f.sink.count("Localisation: no key 'bossKo' in the table; showing the key"), 1u);
    // Three reads of two absent keys give two lines: the second read of msgCapture is silent.
    // Counting the whole sink also shows that nothing else was logged.
    EXPECT_EQ(f.sink.lines().size(), 2u);
    // text() hands back the key itself when there is no entry, so has() is the way to tell an
    // absent key from a real text.
    EXPECT_FALSE(loc.has("msgCapture"));

    // A key without a text in the current language reads in the first that has one.
    loc.setLanguage("Spanish");
    // Spanish has no text for this key, so the lookup goes through the languages in table order
    // and stops at English. The two reads share one warning.
    EXPECT_EQ(loc.text("onlyEnglish"), "Hello");
    EXPECT_EQ(loc.text("onlyEnglish"), "Hello");
    EXPECT_EQ(f.sink.count("Localisation: key 'onlyEnglish' has no Spanish text; showing the English one"), 1u);
}

TEST(Localisation, BrokenTablesNameTheFieldAtFault) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // Each table breaks one rule, so the expected line can be tied to that fault. The path is
    // built from the keys on the way down, which is why the empty key shows up as "terms." with
    // nothing after the dot.
    const std::vector<Case> cases = {
        {R"({"asset": "LocalisationTable", "terms": {}})", "table.json: languages: expected a list of language names"},
        {R"({"asset": "LocalisationTable", "languages": ["English", "English"], "terms": {}})",
         "table.json: languages: 'English' is listed twice"},
        {R"({"asset": "LocalisationTable", "languages": ["English", 3], "terms": {}})",
         "table.json: languages: expected a language name, got the number 3"},
        {R"({"asset": "LocalisationTable", "languages": ["English"], "terms": {"k": {"French": "x"}}})",
         "table.json: terms.k.French: 'French' is not one of the table's languages"},
        {R"({"asset": "LocalisationTable", "languages": ["English"], "terms": {"k": {"English": 5}}})",
         "table.json: terms.k.English: expected a text"},
        {R"({"asset": "LocalisationTable", "languages": ["English"], "terms": {"k": "x"}})",
         "table.json: terms.k: expected { \"Language\": \"text\", ... }"},
        {R"({"asset": "LocalisationTable", "languages": ["English"], "terms": {"": {}}})",
         "table.json: terms.: a key cannot be empty"},
        {R"({"asset": "LocalisationTable", "languages": ["English"], "terms": []})", "table.json: terms: expected an object"},
        {R"({"asset": "LocalisationTable", "languages": ["English"], "terms": {}, "extra": 1})",
         "table.json: extra: unknown key"},
        {R"({"asset": "Other", "languages": ["English"], "terms": {}})", "table.json: asset: expected \"asset\": \"LocalisationTable\""},
        {R"({"asset": "LocalisationTable", "languages": [)", "table.json: is not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        eng::Problems p;
        EXPECT_EQ(table(c.text, p), nullptr);
        ASSERT_FALSE(p.empty());
        // A substring match, so a message may carry further detail around the pinned part.
        EXPECT_NE(p.text().find(c.problem), std::string::npos) << p.text();
    }
}

TEST(Localisation, TheProjectTableLoadsAndTheGameSeesIt) {
    corvalt::test::TestWorld w;
    const eng::Localisation* loc = w->services().localisation;
    ASSERT_NE(loc, nullptr);
    // The order counts as well as the names, because the first language is the default.
    EXPECT_EQ(loc->languages(), (std::vector<std::string>{"English", "Spanish"}));
    EXPECT_TRUE(loc->has("rew1"));
    // An absent key would read as "Zero" and log a warning. The empty text together with the empty
    // log below shows that the key is in the table with a blank text.
    EXPECT_EQ(loc->text("Zero"), "");
    EXPECT_TRUE(w.logged().lines().empty());
    eng::Problems p = w.levels().validateAsset(eng::LocalisationTable::kPath);
    EXPECT_TRUE(p.empty()) << p.text();
}

}  // namespace
