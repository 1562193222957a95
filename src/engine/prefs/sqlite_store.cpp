/*
 * Keeps preferences as rows of one SQLite table, read and checked in one transaction by load() and
 * changed in another by write(). What load() finds decides the rest of the run: unavailable_ and
 * unwritable_ make write() refuse, while a damaged file is renamed so that a later write() can
 * start a new one. After a good load that may write, db_ stays open for the saves; the failing
 * paths of load() close it. Preferences calls load() in its constructor, before it can save.
 */
#include "engine/prefs/sqlite_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Must equal the user_version number in kCreate, or a store made here would be judged damaged at
// its next load.
constexpr int kSchemaVersion = 1;
constexpr const char* kCreate =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL);"
    "PRAGMA user_version = 1;";

// One prepared statement, finalised on every path out.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    // Finalising null does nothing, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && stmt_; }
    sqlite3_stmt* get() const { return stmt_; }
    int step() { return sqlite3_step(stmt_); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

std::string message(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Damage, as opposed to a file that is only busy or out of reach for now.
bool damaged(sqlite3* db) {
    // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267
    // & 0xff is 11, SQLITE_CORRUPT. A null handle counts as out of memory, not as damage.
    const int code = db ? (sqlite3_extended_errcode(db) & 0xff) : SQLITE_NOMEM;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT || code == SQLITE_SCHEMA;
}

bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    // Copied before the free, since SQLite owns the buffer.
    error = err ? err : message(db);
    sqlite3_free(err);
    return false;
}

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    // Without colons or spaces, as the stamp becomes part of a file name.
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &tm);
    return buf;
}

std::string text(sqlite3_stmt* s, int col) {
    const unsigned char* t = sqlite3_column_text(s, col);
    // The byte count keeps text with embedded zeros whole. It is asked for after
    // sqlite3_column_text, which may convert the value and change its size. NULL reads as an empty
    // string.
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, col)))
             : std::string();
}

}  // namespace

SqlitePrefsStorage::SqlitePrefsStorage(fs::path file, Log& log) : SqlitePrefsStorage(std::move(file), log, Options{}) {}

SqlitePrefsStorage::SqlitePrefsStorage(fs::path file, Log& log, Options options)
    : file_(std::move(file)), log_(log), options_(options) {}

SqlitePrefsStorage::~SqlitePrefsStorage() { close(); }

void SqlitePrefsStorage::close() {
    if (db_) sqlite3_close_v2(db_);
    // Cleared so that close() can be repeated and open() starts afresh.
    db_ = nullptr;
}

bool SqlitePrefsStorage::open(std::string& error, int busyTimeoutMs) {
    // Any non-null handle counts as open. SQLite usually leaves a handle even when opening fails,
    // so a caller must close() after a failure or the next open() would report success.
    if (db_) return true;
    std::error_code ec;
    if (options_.readOnly) {
        // Without the create flag a missing file is an error and none is made. NOMUTEX leaves out
        // SQLite's own locking, so two threads must not use the connection at the same time.
        if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            error = message(db_);
            return false;
        }
        sqlite3_busy_timeout(db_, busyTimeoutMs);
        sqlite3_extended_result_codes(db_, 1);
        return true;
    }
    if (file_.has_parent_path()) {
        // A folder that already exists is no error.
        fs::create_directories(file_.parent_path(), ec);
        if (ec) {
            error = "cannot create the folder " + file_.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    const int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        error = message(db_);
        return false;  // db_ stays for the caller to read the error code, then close()
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    return true;
}

// Reads every row after checking that the file is a store of ours, inside
// one write transaction so that two processes starting together do not both
// try to create the table. Any sign of damage or of a foreign file is
// `Damaged` (the caller sets the file aside); a busy or unreachable file is
// `Unavailable` and is left alone.
SqlitePrefsStorage::ReadResult SqlitePrefsStorage::readAll(PrefMap& out, std::string& error) {
    auto sqliteFailure = [&] {
        error = message(db_);
        return damaged(db_) ? ReadResult::Damaged : ReadResult::Unavailable;
    };
    // A connection that may not write reads in a plain read transaction.
    const char* begin = sqlite3_db_readonly(db_, "main") == 1 ? "BEGIN" : "BEGIN IMMEDIATE";
    // Opening does not read the file's header, so a file that is no database may be noticed only
    // here or in the checks that follow.
    if (!exec(db_, begin, error)) return damaged(db_) ? ReadResult::Damaged : ReadResult::Unavailable;
    // Its statements are finalised by the time it returns, so none is still reading when the
    // transaction ends.
    const ReadResult result = readInTransaction(out, error, sqliteFailure);
    std::string ignored;
    if (result == ReadResult::Ok) {
        if (!exec(db_, "COMMIT", error)) {
            exec(db_, "ROLLBACK", ignored);
            return damaged(db_) ? ReadResult::Damaged : ReadResult::Unavailable;
        }
    } else {
        exec(db_, "ROLLBACK", ignored);
    }
    return result;
}

SqlitePrefsStorage::ReadResult SqlitePrefsStorage::readInTransaction(PrefMap& out, std::string& error,
                                                                     const std::function<ReadResult()>& sqliteFailure) {
    {
        Statement check(db_, "PRAGMA quick_check");
        if (!check.ok() || check.step() != SQLITE_ROW) return sqliteFailure();
        // A sound file gives the single row "ok"; otherwise the first problem row becomes the
        // reason.
        const std::string verdict = text(check.get(), 0);
        if (verdict != "ok") {
            error = "damaged: " + verdict;
            return ReadResult::Damaged;
        }
    }
    std::vector<std::string> tables;
    {
        // The primary key adds an index to sqlite_master as well; the type filter leaves it out,
        // so a good store gives exactly one name.
        Statement list(db_, "SELECT name FROM sqlite_master WHERE type = 'table'");
        if (!list.ok()) return sqliteFailure();
        int rc;
        while ((rc = list.step()) == SQLITE_ROW) tables.push_back(text(list.get(), 0));
        // Tells the end of the list from an error midway, which would otherwise pass for a short
        // or empty list.
        if (rc != SQLITE_DONE) return sqliteFailure();
    }
    if (tables.empty()) {
        // A new file (or an empty one): make it a store, where we may.
        if (sqlite3_db_readonly(db_, "main") == 1) return ReadResult::Ok;
        // Table and version number are committed together by readAll(), so no other process sees
        // one without the other.
        if (!exec(db_, kCreate, error)) return damaged(db_) ? ReadResult::Damaged : ReadResult::Unavailable;
        return ReadResult::Ok;
    }
    if (tables.size() != 1 || tables.front() != "prefs") {
        error = "it holds other tables than 'prefs'";
        return ReadResult::Damaged;
    }
    {
        Statement version(db_, "PRAGMA user_version");
        if (!version.ok() || version.step() != SQLITE_ROW) return sqliteFailure();
        // Any other number is refused, a higher one too.
        if (sqlite3_column_int(version.get(), 0) != kSchemaVersion) {
            error = "its schema version is not " + std::to_string(kSchemaVersion);
            return ReadResult::Damaged;
        }
        Statement cols(db_, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid");
        if (!cols.ok()) return sqliteFailure();
        std::vector<std::string> names;
        while (cols.step() == SQLITE_ROW) names.push_back(text(cols.get(), 0));
        if (names != std::vector<std::string>{"key", "type", "value"}) {
            error = "its table 'prefs' does not have the columns key, type, value";
            return ReadResult::Damaged;
        }
    }
    // The value column has no declared type, so SQLite keeps the storage class that was bound: a
    // float 2.0 stays "real" and does not become "integer". typeof() lets each row be checked
    // against its type word.
    Statement rows(db_, "SELECT key, type, value, typeof(value) FROM prefs");
    if (!rows.ok()) return sqliteFailure();
    int rc;
    // One bad row condemns the whole file. Rows read before it remain in `out`, so callers must
    // use `out` only on Ok, as load() does by returning an empty map otherwise.
    while ((rc = rows.step()) == SQLITE_ROW) {
        sqlite3_stmt* s = rows.get();
        const std::string key = text(s, 0);
        const std::string type = text(s, 1);
        const std::string storage = text(s, 3);
        if (type == "int" && storage == "integer") {
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            // Checked before the cast: 3000000000 is above 2147483647 and is reported instead of
            // wrapping to another number.
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                error = "key '" + key + "' holds " + std::to_string(v) + ", too large for an int";
                return ReadResult::Damaged;
            }
            out[key] = static_cast<int>(v);
        } else if (type == "float" && storage == "real") {
            const double v = sqlite3_column_double(s, 2);
            // A double such as 1e39 is finite but beyond a float's range of about 3.4e38, and
            // casting it would be undefined.
            if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) {
                error = "key '" + key + "' holds a float out of range";
                return ReadResult::Damaged;
            }
            out[key] = static_cast<float>(v);
        } else if (type == "string" && storage == "text") {
            out[key] = text(s, 2);
        } else {
            error = "key '" + key + "' has type '" + type + "' with a value stored as " + storage;
            return ReadResult::Damaged;
        }
    }
    if (rc != SQLITE_DONE) return sqliteFailure();
    return ReadResult::Ok;
}

void SqlitePrefsStorage::setAside(const std::string& reason) {
    // The connection must let go of the file before it is renamed.
    close();
    const std::string base = file_.string() + ".unreadable-" + utcStamp();
    fs::path target = base;
    std::error_code ec;
    // A second move within the same second finds the name taken and tries "-1", then "-2"; a
    // rename onto an existing file would replace it.
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    fs::rename(file_, target, ec);
    if (ec) {
        // The broken file is still in its place, so write() must refuse from now on.
        unwritable_ = true;
        log_.error("Preferences: " + file_.string() + " cannot be read (" + reason + ") and cannot be moved aside (" +
                   ec.message() + "); starting from defaults, and this run's progress and settings will not be kept");
        return;
    }
    // A journal left next to the broken file belongs to it, not to the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path side = file_.string() + suffix;
        // SQLite finds a journal by the database's name, so it gets the moved file's name and
        // stays usable with it.
        if (fs::exists(side, ec)) fs::rename(side, target.string() + suffix, ec);
    }
    movedAside_ = target;
    log_.error("Preferences: " + file_.string() + " cannot be read (" + reason + "); moved it to " + target.string() +
               " and starting from defaults");
}

// Gives the reason why saves would fail, or an empty string when none is found.
std::string SqlitePrefsStorage::writeBarrier() const {
    // SQLite may open a write-protected file read-only even when asked for read-write, so a
    // successful open proves nothing about writing.
    if (db_ && sqlite3_db_readonly(db_, "main") == 1) return "the file is read-only";
    // The journal of each save goes beside the file.
    const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
    if (access(folder.c_str(), W_OK) != 0) return "the folder " + folder.string() + " is read-only";
    return {};
}

PrefMap SqlitePrefsStorage::loadReadOnly() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return {};  // nothing saved yet; and nothing is created here
    PrefMap out;
    std::string error;
    // `error` comes from whichever of the two failed. Both outcomes close the connection, and a
    // damaged file is not renamed in this mode.
    if (open(error, options_.loadBusyTimeoutMs) && readAll(out, error) == ReadResult::Ok) {
        close();
        return out;
    }
    close();
    loadFailed_ = true;
    log_.error("Preferences: " + file_.string() + " cannot be read (" + error + "); it is left as it is");
    return {};
}

PrefMap SqlitePrefsStorage::load() {
    loadFailed_ = false;
    if (options_.readOnly) return loadReadOnly();
    PrefMap out;
    std::string error;
    std::error_code ec;
    // Asked before open(), which may create the file and so hide that there was none.
    const bool existed = fs::exists(file_, ec);
    if (open(error, options_.loadBusyTimeoutMs)) {
        switch (readAll(out, error)) {
            case ReadResult::Ok:
                // Loading may wait for a lock for a different time than saving; the connection
                // stays open, so it changes over to the saving limit here.
                sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
                if (const std::string why = writeBarrier(); !why.empty()) {
                    // Said here, once: every save of the run would fail the same way.
                    unwritable_ = true;
                    log_.error("Preferences: cannot write " + file_.string() + " (" + why +
                               "); this run's progress and settings will not be kept");
                }
                // The values are returned even when saving is blocked, so the run still starts
                // from what was saved.
                return out;
            case ReadResult::Damaged:
                loadFailed_ = true;
                setAside(error);
                return {};
            case ReadResult::Unavailable: break;
        }
    } else if (!existed) {
        // There was no file, so nothing can be lost: this run just cannot save.
        close();
        unwritable_ = true;
        log_.error("Preferences: cannot create " + file_.string() + " (" + error +
                   "); starting from defaults, and this run's progress and settings will not be kept");
        return {};
    } else if (damaged(db_)) {
        // damaged() reads its code from the handle the failed open left behind, so close() must
        // not come before that test.
        loadFailed_ = true;
        setAside(error);
        return {};
    }
    // Reached by an Unavailable read and by a failed open of an existing file without signs of
    // damage, for example when another process holds its lock beyond the timeout.
    close();
    // Whatever is in the file may be good: saving over it would lose it.
    unavailable_ = true;
    loadFailed_ = true;
    log_.error("Preferences: cannot read " + file_.string() + " (" + error +
               "); starting from defaults, and this run will not save over it");
    return {};
}

namespace {

void bindValue(sqlite3_stmt* s, int index, const PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(s, index, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        // Every float fits a double exactly, so the cast back on load gives the same value.
        sqlite3_bind_double(s, index, static_cast<double>(*f));
    } else {
        const std::string& str = std::get<std::string>(value);
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the
        // call.
        sqlite3_bind_text(s, index, str.data(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
    }
}

}  // namespace

bool SqlitePrefsStorage::write(const PrefChanges& changes, std::string& error) {
    if (options_.readOnly) {
        error = "the store was opened for reading only";
        return false;
    }
    if (unavailable_) {
        error = "the store could not be read at start, so it is not saved over";
        return false;
    }
    if (unwritable_) {
        error = "this process cannot write the store";
        return false;
    }
    if (!db_) {
        // Once a broken file was moved out of the way: a fresh file, or one
        // that is a store again.
        if (!open(error, options_.busyTimeoutMs)) {
            close();
            return false;
        }
        PrefMap ignored;
        // Also creates the table in a fresh file and refuses a foreign one. The values are
        // dropped, since Preferences already holds its own. After a failure the connection is
        // closed, so the next save starts over from open().
        if (readAll(ignored, error) != ReadResult::Ok) {
            close();
            return false;
        }
    }
    // Takes the write lock at the start, so a store that stays busy fails before any row has
    // changed, with no transaction to roll back.
    if (!exec(db_, "BEGIN IMMEDIATE", error)) return false;
    // The message is passed in as a finished string because the ROLLBACK replaces the connection's
    // last error.
    auto fail = [&](std::string why) {
        error = std::move(why);
        std::string ignored;
        exec(db_, "ROLLBACK", ignored);
        return false;
    };
    // Clear, then deletes, then sets: the same order as PrefChanges::applyTo(), so both storages
    // end with the same set.
    if (changes.clearAll) {
        Statement clear(db_, "DELETE FROM prefs");
        if (!clear.ok() || clear.step() != SQLITE_DONE) return fail(message(db_));
    }
    if (!changes.deleted.empty()) {
        Statement erase(db_, "DELETE FROM prefs WHERE key = ?1");
        if (!erase.ok()) return fail(message(db_));
        for (const auto& key : changes.deleted) {
            // Binding to a statement that was stepped and not reset fails with SQLITE_MISUSE,
            // which would leave the previous key in place.
            sqlite3_reset(erase.get());
            sqlite3_bind_text(erase.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            // Deleting a key that has no row also ends in SQLITE_DONE.
            if (erase.step() != SQLITE_DONE) return fail(message(db_));
        }
    }
    // Only the keys this handle set: another process's keys stay as it saved them.
    Statement upsert(db_,
                     "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    // On an existing key the statement replaces type and value together. An int key set again as a
    // string must not keep the word "int", or the next load would call the file damaged.
    if (!upsert.ok()) return fail(message(db_));
    sqlite3_stmt* s = upsert.get();
    for (const auto& [key, value] : changes.set) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        // prefTypeName() returns string literals, which live as long as the program, so no copy is
        // needed.
        sqlite3_bind_text(s, 2, prefTypeName(value), -1, SQLITE_STATIC);
        bindValue(s, 3, value);
        if (upsert.step() != SQLITE_DONE) return fail(message(db_));
    }
    if (!exec(db_, "COMMIT", error)) {
        std::string ignored;
        // A failed COMMIT can leave the transaction open, and the next save's BEGIN IMMEDIATE
        // would then fail inside it.
        exec(db_, "ROLLBACK", ignored);
        return false;
    }
    return true;
}

}  // namespace eng
