// The preferences store: defaults, typed keys, saves that are whole or
// nothing, damaged and busy files.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "engine/prefs/sqlite_store.h"
#include "temp_dir.h"

using corvalt::test::readFile;
using corvalt::test::TempDir;
using corvalt::test::writeFile;

namespace {

struct Logged {
    eng::Log log;
    eng::MemorySink sink;
    Logged() { log.attach(&sink); }
    ~Logged() { log.detach(&sink); }
    // Counts lines at error level alone; warnings and notes do not add to it.
    std::size_t errors() const {
        std::size_t n = 0;
        for (const auto& l : sink.lines())
            if (l.level == eng::LogLevel::Error) ++n;
        return n;
    }
};

// One waiting time serves both loading and saving. The default of 50 ms lets tests with a locked
// file fail quickly, while tests with real contention pass a longer one.
std::shared_ptr<eng::SqlitePrefsStorage> sqlite(const std::filesystem::path& file, eng::Log& log, int busyMs = 50) {
    eng::SqlitePrefsStorage::Options o;
    o.busyTimeoutMs = busyMs;
    o.loadBusyTimeoutMs = busyMs;
    return std::make_shared<eng::SqlitePrefsStorage>(file, log, o);
}

// Runs SQL on a file with a connection of its own (a second process's view).
void rawSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The message pointer stays null on success. Its text is copied because the buffer is freed
    // before the result is checked.
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    // Checked last, after the connection is closed, so a failing statement leaves no open handle
    // on the file. As a fatal check in a helper it ends this function and not the calling test.
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

TEST(Preferences, AFreshStoreReadsTheDefaults) {
    TempDir dir;
    Logged l;
    eng::Preferences prefs(l.log, sqlite(dir / "prefs.db", l.log));
    EXPECT_EQ(prefs.getInt("LevelDone"), 0);
    EXPECT_EQ(prefs.getFloat("looksensitivity"), 0.0f);
    EXPECT_EQ(prefs.getString("NameSion"), "");
    EXPECT_FALSE(prefs.hasKey("Edad"));
    EXPECT_EQ(prefs.getInt("Dificil", 7), 7) << "the caller's fallback wins over the default";
    // A store file that does not exist yet is the normal first start and is not reported.
    EXPECT_TRUE(l.sink.lines().empty());
}

TEST(Preferences, KeysAreTypedAndCaseSensitive) {
    Logged l;
    // Without a storage the values live in memory alone, which is enough for the rules on keys and
    // types.
    eng::Preferences prefs(l.log);
    prefs.setInt("GamePad", 1);
    prefs.setFloat("volume", 0.25f);
    prefs.setString("_timer", "Standby");
    EXPECT_EQ(prefs.getInt("GamePad"), 1);
    EXPECT_EQ(prefs.getInt("gamepad"), 0);
    EXPECT_EQ(prefs.getFloat("volume"), 0.25f);
    EXPECT_EQ(prefs.getString("_timer"), "Standby");
    // Another type reads as the fallback, and a set of another type replaces it.
    EXPECT_EQ(prefs.getInt("volume"), 0);
    EXPECT_EQ(prefs.getString("GamePad"), "");
    // A key holds one value of one type: after this the int is gone and getInt gives the fallback
    // again.
    prefs.setString("GamePad", "on");
    EXPECT_EQ(prefs.getInt("GamePad"), 0);
    EXPECT_EQ(prefs.getString("GamePad"), "on");
    EXPECT_TRUE(prefs.hasKey("volume"));
    prefs.setFloat("volume", std::nanf(""));
    EXPECT_EQ(prefs.getFloat("volume"), 0.25f) << "a float that is not a number is refused";
    EXPECT_EQ(l.errors(), 1u);
}

TEST(Preferences, SetsStayInMemoryUntilSaved) {
    TempDir dir;
    Logged l;
    {
        eng::Preferences prefs(l.log, sqlite(dir / "prefs.db", l.log));
        prefs.setInt("LevelDone", 3);
        prefs.setInt("Rated", 1);
        ASSERT_TRUE(prefs.save());
        prefs.setInt("LevelDone", 4);  // never saved: lost, as the game's own flow expects
    }
    // A new handle reads the file, so it sees the values of the last save. The first handle went
    // away with LevelDone at 4, and its end did not write that.
    eng::Preferences reopened(l.log, sqlite(dir / "prefs.db", l.log));
    EXPECT_EQ(reopened.getInt("LevelDone"), 3);
    EXPECT_EQ(reopened.getInt("Rated"), 1);
}

TEST(Preferences, SaveAndReopenKeepsEveryTypeExactly) {
    TempDir dir;
    Logged l;
    // The length is passed because the plain constructor stops at the NUL and would keep 3
    // characters. With it the text has 3 + 1 + 6 = 10.
    const std::string odd = std::string("nul\0inside", 10);
    // The quote and the SQL after it have to come back as the plain name of a key, with the table
    // and its other rows untouched.
    const std::string hostileKey = "x'); DROP TABLE prefs; --";
    {
        eng::Preferences prefs(l.log, sqlite(dir / "prefs.db", l.log));
        prefs.setInt("min", std::numeric_limits<int>::min());
        prefs.setInt("max", std::numeric_limits<int>::max());
        // One third has no short decimal form, so the exact comparison after reopening would show
        // any rounding on the way through the file.
        prefs.setFloat("third", 1.0f / 3.0f);
        prefs.setFloat("tiny", 1e-30f);
        prefs.setString("NameSion", "Señor Reloj ⏰");
        prefs.setString("odd", odd);
        prefs.setString(hostileKey, "still here");
        prefs.setString("empty", "");
        ASSERT_TRUE(prefs.save());
    }
    eng::Preferences r(l.log, sqlite(dir / "prefs.db", l.log));
    EXPECT_EQ(r.getInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(r.getInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(r.getFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(r.getFloat("tiny"), 1e-30f);
    EXPECT_EQ(r.getString("NameSion"), "Señor Reloj ⏰");
    EXPECT_EQ(r.getString("odd"), odd);
    EXPECT_EQ(r.getString(hostileKey), "still here");
    // getString returns an empty text for an absent key too, so hasKey is what proves that the
    // blank value was stored.
    EXPECT_TRUE(r.hasKey("empty"));
    EXPECT_EQ(r.all().size(), 8u);
    EXPECT_TRUE(l.sink.lines().empty());
}

TEST(Preferences, DeleteAllIsKeptOnlyOnceSaved) {
    TempDir dir;
    Logged l;
    {
        eng::Preferences prefs(l.log, sqlite(dir / "prefs.db", l.log));
        prefs.setInt("DiaCogido", 4);
        prefs.setString("_timer", "12:00:00");
        ASSERT_TRUE(prefs.save());
        // Clears the values in memory at once. The block ends without a save, so the file keeps
        // both keys for the next handle.
        prefs.deleteAll();
        EXPECT_FALSE(prefs.hasKey("DiaCogido"));
        EXPECT_EQ(prefs.getInt("DiaCogido"), 0);
    }
    {
        eng::Preferences prefs(l.log, sqlite(dir / "prefs.db", l.log));
        EXPECT_EQ(prefs.getInt("DiaCogido"), 4) << "an unsaved delete-all changes nothing on disk";
        prefs.deleteAll();
        // Set after the delete and saved with it: the old keys go, and this one is the single key
        // left.
        prefs.setInt("Edad", 1);
        ASSERT_TRUE(prefs.save());
    }
    eng::Preferences prefs(l.log, sqlite(dir / "prefs.db", l.log));
    EXPECT_EQ(prefs.all().size(), 1u);
    EXPECT_EQ(prefs.getInt("Edad"), 1);
}

TEST(Preferences, AFailedSaveKeepsTheValuesForTheNextSave) {
    TempDir dir;
    Logged l;
    const auto file = dir / "prefs.db";
    eng::Preferences prefs(l.log, sqlite(file, l.log));
    prefs.setInt("LevelDone", 2);
    ASSERT_TRUE(prefs.save());

    // Another process holds the file for longer than a save waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock straight away, without waiting for a first write. The save
    // below gives up after the 50 ms from the helper.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    prefs.setInt("LevelDone", 3);
    EXPECT_FALSE(prefs.save());
    EXPECT_EQ(l.errors(), 1u);
    EXPECT_NE(l.sink.lines().back().text.find("could not save to " + file.string()), std::string::npos)
        << l.sink.lines().back().text;
    EXPECT_EQ(prefs.getInt("LevelDone"), 3);
    // The failed save leaves the change marked as pending, so the later save writes LevelDone
    // without another set.
    EXPECT_TRUE(prefs.unsaved());
    // The lock has to go before the next save, which would fail again otherwise.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(prefs.save());
    eng::Preferences reopened(l.log, sqlite(file, l.log));
    EXPECT_EQ(reopened.getInt("LevelDone"), 3);

    // The memory store fails the same way.
    auto memory = std::make_shared<eng::MemoryPrefsStorage>();
    eng::Preferences inMemory(l.log, memory);
    inMemory.setInt("a", 1);
    memory->failWrites(true);
    EXPECT_FALSE(inMemory.save());
    memory->failWrites(false);
    EXPECT_TRUE(inMemory.save());
    // The stored value must hold an int; std::get throws for any other type.
    EXPECT_EQ(std::get<int>(memory->saved().at("a")), 1);
}

TEST(Preferences, AStoreBusyAtStartIsNeitherSetAsideNorSavedOver) {
    TempDir dir;
    Logged l;
    const auto file = dir / "prefs.db";
    {
        eng::Preferences prefs(l.log, sqlite(file, l.log));
        prefs.setInt("LevelDone", 3);
        ASSERT_TRUE(prefs.save());
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The lock is taken before the handle below is made, so this time loading fails and not
    // saving.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        eng::Preferences prefs(l.log, sqlite(file, l.log));
        EXPECT_EQ(prefs.getInt("LevelDone"), 0);
        ASSERT_EQ(l.errors(), 1u);
        EXPECT_NE(l.sink.lines().back().text.find("will not save over it"), std::string::npos);
        // Released before the save, so the refusal below comes from the handle, which never read
        // the store, and not from the lock.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        prefs.setInt("Rated", 1);
        EXPECT_FALSE(prefs.save()) << "saving the defaults would lose the player's progress";
    }
    sqlite3_close(other);
    // One entry in the folder means prefs.db alone, with no renamed copy and no leftover journal.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "nothing was moved aside";
    eng::Preferences prefs(l.log, sqlite(file, l.log));
    EXPECT_EQ(prefs.getInt("LevelDone"), 3);
    EXPECT_FALSE(prefs.hasKey("Rated"));
}

// Two handles on one store, as a running game and a `corvalt prefs set` are:
// each save writes only the keys its own process set or deleted, so neither
// puts back what the other changed since it loaded. Delete-all still clears
// the whole store.
TEST(Preferences, ASaveWritesOnlyTheKeysThisHandleChanged) {
    TempDir dir;
    Logged l;
    const auto file = dir / "prefs.db";
    {
        eng::Preferences seed(l.log, sqlite(file, l.log));
        seed.setInt("Shared", 1);
        seed.setInt("Old", 2);
        ASSERT_TRUE(seed.save());
    }
    // Both handles load before either saves, so each holds a copy that goes stale with the other's
    // save. Opening tool after the first save would not test this.
    eng::Preferences game(l.log, sqlite(file, l.log));
    eng::Preferences tool(l.log, sqlite(file, l.log));
    game.setInt("LevelDone", 3);
    ASSERT_TRUE(game.save());
    tool.setString("NameSion", "Reloj");
    tool.deleteKey("Old");
    ASSERT_TRUE(tool.save());
    // By now game still has Old in memory and knows nothing of NameSion. Writing its whole set
    // would bring back the first and lose the second.
    game.setInt("LevelDone", 4);
    ASSERT_TRUE(game.save());
    {
        eng::Preferences after(l.log, sqlite(file, l.log));
        EXPECT_EQ(after.getInt("Shared"), 1);
        EXPECT_EQ(after.getInt("LevelDone"), 4) << "the game's key survives the tool's save";
        EXPECT_EQ(after.getString("NameSion"), "Reloj") << "the tool's key survives the game's next save";
        EXPECT_FALSE(after.hasKey("Old")) << "a deleted key is not written back by the other handle";
        // Shared, LevelDone and NameSion are left.
        EXPECT_EQ(after.all().size(), 3u);
    }
    // A key set again after delete-all in the same save is the only one left.
    tool.deleteAll();
    tool.setInt("Edad", 1);
    ASSERT_TRUE(tool.save());
    eng::Preferences cleared(l.log, sqlite(file, l.log));
    EXPECT_EQ(cleared.all().size(), 1u);
    EXPECT_EQ(cleared.getInt("Edad"), 1);
    EXPECT_EQ(l.errors(), 0u);
}

// Writers in separate processes, each loading the same store, then all
// saving a key of their own at once: every key is there afterwards.
TEST(Preferences, ConcurrentWritersOfDistinctKeysAllKeepTheirKeys) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        // The seed handle ends with this block, before the forks, since an SQLite connection must
        // not be carried into a child process.
        Logged l;
        eng::Preferences seed(l.log, sqlite(file, l.log));
        seed.setInt("Shared", 7);
        ASSERT_TRUE(seed.save());
    }
    constexpr int kWriters = 16;
    // Two pipes bring the processes into step: through ready each child reports one byte once it
    // has loaded, and closing go releases them together.
    int ready[2];
    int go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kWriters; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            // A read on go ends only when no process holds the writing end. A child that kept its
            // copy would block itself and the other writers for good.
            close(go[1]);
            eng::Log log;
            // Loaded before the ready byte is sent, so every writer starts from the store with
            // Shared alone. The 20 s wait leaves room for 16 writers to take turns at one lock.
            eng::Preferences prefs(log, sqlite(file, log, 20000));
            const char r = 'r';
            if (write(ready[1], &r, 1) != 1) _exit(2);
            char c = 0;
            if (read(go[0], &c, 1) != 0) _exit(2);  // the parent closing the pipe starts every writer at once
            prefs.setInt("writer" + std::to_string(i), i);
            // _exit leaves without running the test framework's cleanup a second time in the
            // child. Status 3 is a failed save, 2 a fault with the pipes.
            _exit(prefs.save() ? 0 : 3);
        }
        children.push_back(pid);
    }
    // With the parent's copy closed, a read returns 0 once the children are gone, so a child that
    // died early fails the check below and does not hang it.
    close(ready[1]);
    close(go[0]);
    for (int i = 0; i < kWriters; ++i) {
        char r = 0;
        ASSERT_EQ(read(ready[0], &r, 1), 1);
    }
    // The last writing end goes here, and the waiting reads in the children return 0 together.
    close(go[1]);
    close(ready[0]);
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer's save failed";
    }
    Logged l;
    eng::Preferences after(l.log, sqlite(file, l.log));
    EXPECT_EQ(after.getInt("Shared"), 7);
    // The fallback is -1 because writer0 stores 0, which the usual default could not tell from a
    // lost key.
    for (int i = 0; i < kWriters; ++i) EXPECT_EQ(after.getInt("writer" + std::to_string(i), -1), i) << i;
    EXPECT_EQ(after.all().size(), static_cast<std::size_t>(kWriters + 1));
}

// Files that are not a store of ours: each is moved aside with one error
// line, the game starts from defaults, and the next save makes a new store.
TEST(Preferences, AnUnreadableStoreIsMovedAsideAndTheGameStartsFromDefaults) {
    struct Case {
        // The name goes into the trace; make puts the damaged file at the given path.
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    // Writes a proper store for the cases that damage one afterwards. The handle is gone when the
    // lambda returns, so the file can then be changed from outside.
    auto goodStore = [](const std::filesystem::path& file, int keys) {
        eng::Log log;
        eng::Preferences prefs(log, std::make_shared<eng::SqlitePrefsStorage>(file, log));
        for (int i = 0; i < keys; ++i) prefs.setString("key" + std::to_string(i), std::string(200, 'x'));
        ASSERT_TRUE(prefs.save());
    };
    const std::vector<Case> cases = {
        {"not a database", [](const auto& f) { writeFile(f, std::string(3000, 'z')); }},
        {"truncated",
         [&](const auto& f) {
             // 300 values of 200 characters are 60,000 bytes, spread over many pages, so cutting
             // the file in half takes away real content.
             goodStore(f, 300);
             std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
         }},
        {"header overwritten",
         [&](const auto& f) {
             goodStore(f, 5);
             // Opened for reading and writing so that the file keeps its length; output mode alone
             // would empty it. The 16 bytes written replace the signature at the start of an
             // SQLite file.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.write("garbage garbage!", 16);
         }},
        {"another schema", [](const auto& f) { rawSql(f, "CREATE TABLE scores (name TEXT, points INTEGER);"); }},
        {"other columns", [](const auto& f) { rawSql(f, "CREATE TABLE prefs (k TEXT, v); PRAGMA user_version = 1;"); }},
        {"newer version",
         [&](const auto& f) {
             goodStore(f, 2);
             // The rows are still good and only the version number is raised, yet the store must
             // not be read as if its layout were known.
             rawSql(f, "PRAGMA user_version = 2;");
         }},
        {"a row of the wrong type",
         [&](const auto& f) {
             goodStore(f, 2);
             rawSql(f, "INSERT INTO prefs VALUES ('LevelDone', 'int', 'three');");
         }},
        {"an int out of range",
         [&](const auto& f) {
             goodStore(f, 2);
             // 9000000000 fits an SQLite integer but not an int, whose maximum is 2147483647. The
             // two good keys next to it are not used either: one bad row rejects the whole store.
             rawSql(f, "INSERT INTO prefs VALUES ('LevelDone', 'int', 9000000000);");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "prefs.db";
        c.make(file);
        // Taken before the store is opened, to compare with the moved file byte by byte.
        const std::string before = readFile(file);
        Logged l;
        // The test keeps its own pointer to the storage, as it asks for the new path after
        // Preferences has done the loading.
        auto storage = sqlite(file, l.log);
        eng::Preferences prefs(l.log, storage);
        EXPECT_TRUE(prefs.all().empty());
        EXPECT_EQ(prefs.getInt("LevelDone"), 0);
        ASSERT_EQ(l.sink.lines().size(), 1u);
        const std::string& line = l.sink.lines().front().text;
        EXPECT_EQ(l.sink.lines().front().level, eng::LogLevel::Error);
        ASSERT_FALSE(storage->movedAside().empty()) << line;
        EXPECT_NE(line.find(file.string() + " cannot be read"), std::string::npos) << line;
        EXPECT_NE(line.find("moved it to " + storage->movedAside().string()), std::string::npos) << line;
        EXPECT_EQ(readFile(storage->movedAside()), before) << "the old file is kept as it was";
        EXPECT_FALSE(std::filesystem::exists(file));

        prefs.setInt("LevelDone", 2);
        ASSERT_TRUE(prefs.save());
        // A log of its own shows that the new store opens without a line, apart from the error
        // already counted above.
        Logged again;
        eng::Preferences reopened(again.log, sqlite(file, again.log));
        EXPECT_EQ(reopened.getInt("LevelDone"), 2);
        EXPECT_TRUE(again.sink.lines().empty());
    }
}

// A child saves whole generations of keys in a loop; it is killed at random
// moments, many times. After each kill the store holds exactly one
// generation: the keys of that generation and no other, all with its values.
TEST(Preferences, AKillDuringASaveLeavesTheOldOrTheNewSetWhole) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    // Sizes run from 20 to 72: generation 7 has 20 + 49 = 69 keys, generation 8 has 20 + 56 % 53 =
    // 23. Keys left over from a larger generation would therefore show in the count.
    auto keysOf = [](int gen) { return 20 + (gen * 7) % 53; };  // the key set changes size each time
    // A fixed seed repeats the same delays in each run, though where a kill lands in a save still
    // depends on the machine.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 12000);
    int last = 0;
    int journals = 0;
    for (int round = 0; round < 40; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // Numbering goes on from the last generation found, so a store that fell back to an older
        // one can be recognised.
        const int first = last + 1;
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            eng::Log log;
            eng::Preferences prefs(log, std::make_shared<eng::SqlitePrefsStorage>(file, log));
            const char go = 'g';
            // Sent after loading, so the random delay is spent in the saving loop and not on
            // starting up.
            if (write(ready[1], &go, 1) != 1) _exit(2);
            // The loop has no end of its own; the child leaves it only through the parent's kill.
            for (int gen = first;; ++gen) {
                // Delete, keys and the two extra values go into one save, so they must reach the
                // file together or not at all.
                prefs.deleteAll();
                for (int k = 0; k < keysOf(gen); ++k) prefs.setInt("k" + std::to_string(k), gen);
                prefs.setString("gen", std::to_string(gen));
                prefs.setFloat("half", static_cast<float>(gen) + 0.5f);
                prefs.save();
            }
        }
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // A child that ended by itself, as after a failed write to the pipe, is not a killed one
        // and fails here.
        ASSERT_TRUE(WIFSIGNALED(status));
        // A journal left behind shows that the kill came during a transaction. It has to be looked
        // for before the store is opened, because SQLite then rolls back and clears it away.
        if (std::filesystem::exists(file.string() + "-journal")) ++journals;

        Logged l;
        eng::Preferences prefs(l.log, sqlite(file, l.log, 2000));
        // Recovery from the kill must be silent. A line here would mean that the store was taken
        // for damaged or busy.
        ASSERT_TRUE(l.sink.lines().empty()) << "round " << round << ": " << l.sink.lines().front().text;
        // An empty store is right only while no save has ever completed, that is with last still
        // 0.
        if (prefs.all().empty()) {
            ASSERT_EQ(last, 0) << "a saved store never goes back to nothing";
            continue;
        }
        const int gen = std::stoi(prefs.getString("gen"));
        // Equal is allowed: a kill before the child's first complete save leaves the generation of
        // an earlier round.
        ASSERT_GE(gen, last) << "round " << round;
        // The 2 are "gen" and "half". Generation 1 has 20 + 7 = 27 numbered keys and so 29 in all.
        ASSERT_EQ(prefs.all().size(), static_cast<std::size_t>(keysOf(gen) + 2)) << "generation " << gen;
        for (int k = 0; k < keysOf(gen); ++k) ASSERT_EQ(prefs.getInt("k" + std::to_string(k)), gen) << k;
        ASSERT_EQ(prefs.getFloat("half"), static_cast<float>(gen) + 0.5f);
        last = gen;
    }
    // Guards against a run in which every kill came too early and the checks above were skipped
    // each time.
    EXPECT_GT(last, 0) << "the child never managed a save";
    // Recorded in the test report and not checked, as the number of kills inside a transaction
    // depends on timing.
    RecordProperty("kills_mid_transaction", journals);
    RecordProperty("generations", last);
}

}  // namespace
