#pragma once
// The preferences on disk: one SQLite file (prefs.db in the user's data
// folder), a single table of (key, type, value), written whole in one
// transaction so that a crash or a kill mid-save leaves either the old or the
// new set, never a mix.
//
// A file that cannot be read as such a store (not a database, truncated,
// another schema, a row of the wrong type) is moved aside under a new name
// ("prefs.db.unreadable-20250101T120000"), with one error line saying where,
// and the game starts from defaults. A file that is only busy (another
// process holds it past the wait) or out of reach is left alone: the game
// starts from defaults and that run does not save over it. Keys and values
// always go to SQLite as bound parameters.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/prefs/preferences.h"

struct sqlite3;

namespace eng {

class Log;

class SqlitePrefsStorage final : public PrefsStorage {
public:
    struct Options {
        // How long a save waits for another process (a `corvalt prefs`
        // command) to let go of the file.
        int busyTimeoutMs = 500;
        // How long the first read waits (at start-up, so it may wait longer).
        int loadBusyTimeoutMs = 3000;
    };
    SqlitePrefsStorage(std::filesystem::path file, Log& log);
    SqlitePrefsStorage(std::filesystem::path file, Log& log, Options options);
    ~SqlitePrefsStorage() override;
    SqlitePrefsStorage(const SqlitePrefsStorage&) = delete;
    SqlitePrefsStorage& operator=(const SqlitePrefsStorage&) = delete;

    PrefMap load() override;
    bool write(const PrefMap& all, std::string& error) override;
    std::string describe() const override { return file_.string(); }

    const std::filesystem::path& file() const { return file_; }
    // Where the last unreadable file went (empty when none was moved).
    const std::filesystem::path& movedAside() const { return movedAside_; }

    static constexpr const char* kFileName = "prefs.db";

private:
    enum class ReadResult { Ok, Damaged, Unavailable };
    bool open(std::string& error, int busyTimeoutMs);
    void close();
    ReadResult readAll(PrefMap& out, std::string& error);
    ReadResult readInTransaction(PrefMap& out, std::string& error, const std::function<ReadResult()>& sqliteFailure);
    void setAside(const std::string& reason);

    std::filesystem::path file_;
    Log& log_;
    Options options_;
    sqlite3* db_ = nullptr;
    std::filesystem::path movedAside_;
    bool unavailable_ = false;  // the first read failed without damage: never save over the file
};

}  // namespace eng
