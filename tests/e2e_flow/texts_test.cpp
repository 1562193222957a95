// The message keys the director, the level switcher, the cinematic player
// and the player's zones show have a text of their own in both languages
// of the project's table (a missing one would put the key on screen).

#include <gtest/gtest.h>

#include <string>

#include "test_world.h"

namespace corvalt::test {
namespace {

TEST(Texts, EveryRunMessageHasAnEnglishAndASpanishText) {
    const char* keys[] = {"welcome1", "welcome2", "welcome3", "welcome4", "welcome5", "welcome6", "welcome7",
                          "msgCapture", "msgLive", "puz3Fall", "bossKo", "VesGaia", "needPlutonio", "bombaHere",
                          "cinePrev", "cine1", "cine2", "cine3", "cine4", "cine5", "Hari1", "Hari2", "Hari3",
                          "end1msg1", "end1msg2", "end1msg3"};
    TestWorld w;
    eng::Localisation& loc = w.services().localisation;
    // A key without a Spanish text would read in English: every Spanish
    // text here differs from its English one.
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(loc.setLanguage("English"));
        EXPECT_TRUE(loc.has(key));
        const std::string english = loc.text(key);
        EXPECT_FALSE(english.empty());
        EXPECT_NE(english, key);
        ASSERT_TRUE(loc.setLanguage("Spanish"));
        const std::string spanish = loc.text(key);
        EXPECT_FALSE(spanish.empty());
        EXPECT_NE(spanish, english);
    }
}

}  // namespace
}  // namespace corvalt::test
