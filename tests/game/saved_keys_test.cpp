// The saved keys: defaults on a fresh install, raise-only keys, flags.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "game/saved_keys.h"

namespace {

using namespace corvalt;

// Exercises SavedKeys over a Preferences object whose storage lives in memory, so a test starts
// with no saved key. The members are built in the order they are declared and the later ones take
// the earlier ones, so the order must stay. The storage is shared, which lets a second Preferences
// open the same data after a save.
struct Fresh {
    eng::Log log;
    std::shared_ptr<eng::MemoryPrefsStorage> storage = std::make_shared<eng::MemoryPrefsStorage>();
    eng::Preferences prefs{log, storage};
    SavedKeys saved{&prefs};
};

TEST(SavedKeys, FreshInstallReadsEveryKeyAsItsDefault) {
    Fresh f;
    // Walking the table means a key added to it is checked here too, by its declared type.
    for (const SavedKeyInfo& k : savedKeyTable()) {
        SCOPED_TRACE(std::string(k.name));
        EXPECT_FALSE(f.saved.has(k.name));
        switch (k.type) {
            case SavedType::Int: EXPECT_EQ(f.saved.get(SavedKey<int>{k.name}), 0); break;
            case SavedType::Float: EXPECT_EQ(f.saved.get(SavedKey<float>{k.name}), 0.0f); break;
            case SavedType::String: EXPECT_EQ(f.saved.get(SavedKey<std::string>{k.name}), ""); break;
        }
    }
    EXPECT_FALSE(f.saved.flag(keys::Rated));
}

TEST(SavedKeys, LevelDoneIsNeverLowered) {
    Fresh f;
    f.saved.raise(keys::LevelDone, 3);
    f.saved.raise(keys::LevelDone, 2);
    EXPECT_EQ(f.saved.get(keys::LevelDone), 3);
    f.saved.set(keys::LevelDone, 1);  // a plain set of a raise-only key raises too
    EXPECT_EQ(f.saved.get(keys::LevelDone), 3);
    f.saved.set(keys::LevelCargado, 3);
    f.saved.set(keys::LevelCargado, 1);
    EXPECT_EQ(f.saved.get(keys::LevelCargado), 1) << "an ordinary key takes any value";
}

TEST(SavedKeys, FlagsAndLevelNamedKeysSurviveASave) {
    Fresh f;
    const auto egg = flagKey("GoldenEgg");
    // ensure creates the key without turning it on: has becomes true while the flag still reads
    // false.
    f.saved.ensure(egg);
    EXPECT_TRUE(f.saved.has("GoldenEgg"));
    EXPECT_FALSE(f.saved.flag(egg));
    f.saved.setFlag(egg, true);
    f.saved.set(keys::NameSion, "Ana");
    f.saved.set(keys::looksensitivity, 5.0f);
    ASSERT_TRUE(f.saved.save());
    // Reading through a second Preferences shows that the values reached the storage. The flag was
    // written through flagKey("GoldenEgg") and is read through keys::GoldenEgg, so both must lead
    // to one name.
    eng::Preferences reopened(f.log, f.storage);
    SavedKeys again(&reopened);
    EXPECT_TRUE(again.flag(keys::GoldenEgg));
    EXPECT_EQ(again.get(keys::NameSion), "Ana");
    EXPECT_FLOAT_EQ(again.get(keys::looksensitivity), 5.0f);
    again.deleteAll();
    EXPECT_EQ(again.get(keys::looksensitivity), 0.0f);
}

TEST(SavedKeys, WithoutAStoreReadsDefaultsAndDropsWrites) {
    SavedKeys none(nullptr);
    none.set(keys::Dificil, 2);
    EXPECT_EQ(none.get(keys::Dificil), 0);
    EXPECT_FALSE(none.save());
}

TEST(SavedKeys, TableNamesEachKeyOnce) {
    std::set<std::string_view> seen;
    // insert gives false in second for a name already in the set, so a duplicate fails with its
    // name.
    for (const SavedKeyInfo& k : savedKeyTable()) EXPECT_TRUE(seen.insert(k.name).second) << k.name;
    EXPECT_NE(findSavedKey("Dificil"), nullptr);
    EXPECT_TRUE(findSavedKey("LevelDone")->raiseOnly);
}

}  // namespace
