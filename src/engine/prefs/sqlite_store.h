#pragma once
// The preferences on disk: one SQLite file (prefs.db in the user's data
// folder), a single table of (key, type, value). A save upserts the keys its
// handle set and deletes the ones it deleted (all rows first for a
// delete-all) in one transaction, so that a crash or a kill mid-save leaves
// either the old or the new set, never a mix, and processes saving at once
// keep each other's keys.
//
// A file that cannot be read as such a store (not a database, truncated,
// another schema, a row of the wrong type) is moved aside under a new name
// ("prefs.db.unreadable-20250101T120000"), with one error line saying where,
// and the game starts from defaults. A file that is only busy (another
// process holds it past the wait) or out of reach is left alone: the game
// starts from defaults and that run does not save over it. A store in a
// place this process may not write (a folder it cannot create, a read-only
// file or folder) is read when it can be, and one error line at start says
// that this run's progress will not be kept. Opened read-only (the `corvalt
// prefs` reading commands), it never creates, changes or moves a file: an
// unreadable one is only reported. Keys and values always go to SQLite as
// bound parameters.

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
        // Read, never write: no file or folder is created, changed or moved.
        bool readOnly = false;
    };
    SqlitePrefsStorage(std::filesystem::path file, Log& log);
    SqlitePrefsStorage(std::filesystem::path file, Log& log, Options options);
    ~SqlitePrefsStorage() override;
    SqlitePrefsStorage(const SqlitePrefsStorage&) = delete;
    SqlitePrefsStorage& operator=(const SqlitePrefsStorage&) = delete;

    PrefMap load() override;
    bool write(const PrefChanges& changes, std::string& error) override;
    bool writable() const override { return !unavailable_ && !unwritable_ && !options_.readOnly; }
    std::string describe() const override { return file_.string(); }

    const std::filesystem::path& file() const { return file_; }
    // Where the last unreadable file went (empty when none was moved).
    const std::filesystem::path& movedAside() const { return movedAside_; }
    // The last load could not read the file (reported to the log); what it
    // gave is the defaults, not the saved set.
    bool loadFailed() const { return loadFailed_; }

    static constexpr const char* kFileName = "prefs.db";

private:
    enum class ReadResult { Ok, Damaged, Unavailable };
    bool open(std::string& error, int busyTimeoutMs);
    void close();
    ReadResult readAll(PrefMap& out, std::string& error);
    ReadResult readInTransaction(PrefMap& out, std::string& error, const std::function<ReadResult()>& sqliteFailure);
    void setAside(const std::string& reason);
    PrefMap loadReadOnly();
    // Why this process cannot write the store; empty when it can.
    std::string writeBarrier() const;

    std::filesystem::path file_;
    Log& log_;
    Options options_;
    sqlite3* db_ = nullptr;
    std::filesystem::path movedAside_;
    bool unavailable_ = false;  // the first read failed without damage: never save over the file
    bool unwritable_ = false;   // no save can be kept in this place, as said at start
    bool loadFailed_ = false;
};

}  // namespace eng
