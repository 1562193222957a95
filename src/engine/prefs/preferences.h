#pragma once
// The preferences store: the game's saved keys (progress, perks, consent and
// settings) as named integers, floats and strings.
//
// Reads of a key that was never written give the caller's fallback: 0, 0.0
// and "" unless asked otherwise. A key holds one type at a time; reading it
// as another type gives the fallback too, and setting it with another type
// replaces it. Sets live in memory until save(), which hands the storage what
// this handle changed since its last save (the keys set, the keys deleted,
// or a delete-all first) in one go, so that a running game and a `corvalt
// prefs` command sharing the store never write back each other's old values.
// A failed save logs one error line and keeps the values (and the pending
// changes) for the next save; a storage that said at start that it cannot
// keep this run's saves fails them without another line.
//
//   Preferences& prefs = *world().services().prefs;
//   if (prefs.getInt("Rated") == 1) ...
//   prefs.setInt("LevelDone", 3);
//   prefs.save();

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class Log;

using PrefValue = std::variant<int, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// "int", "float" or "string".
const char* prefTypeName(const PrefValue& value);

// What one save changes in the saved set: everything goes first when
// `clearAll`, then the `deleted` keys, then the `set` ones take their values.
struct PrefChanges {
    bool clearAll = false;
    std::set<std::string, std::less<>> deleted;
    PrefMap set;
    // Applies the changes to `saved` (what a storage does inside its write).
    void applyTo(PrefMap& saved) const;
};

// Where the set lives between runs.
class PrefsStorage {
public:
    virtual ~PrefsStorage() = default;
    // The saved set; an empty one when there is none yet. A storage that
    // cannot be read reports it to the log itself and gives an empty set.
    virtual PrefMap load() = 0;
    // Applies `changes` to the saved set, wholly or not at all; false with a
    // reason in `error` when it could not.
    virtual bool write(const PrefChanges& changes, std::string& error) = 0;
    // False once the storage has told the log that no save of this run can
    // be kept (no folder it may write, a file it must not save over).
    virtual bool writable() const { return true; }
    // For log lines: the file, or "memory".
    virtual std::string describe() const = 0;
};

// Keeps the saved set in memory: the tests' store. Two Preferences over the
// same storage see each other's saves, as a restart would.
class MemoryPrefsStorage final : public PrefsStorage {
public:
    PrefMap load() override { return saved_; }
    bool write(const PrefChanges& changes, std::string& error) override;
    std::string describe() const override { return "memory"; }
    const PrefMap& saved() const { return saved_; }
    // Makes the next writes fail (a full disk, a locked file).
    void failWrites(bool fail) { failWrites_ = fail; }

private:
    PrefMap saved_;
    bool failWrites_ = false;
};

class Preferences {
public:
    // Reads the storage's saved set at once. Without a storage, an in-memory one.
    explicit Preferences(Log& log, std::shared_ptr<PrefsStorage> storage = nullptr);

    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();
    // Writes what changed since the last save to the storage. False, with
    // one error line, when it failed; the values and the changes stay and
    // the next save tries again.
    bool save();

    bool unsaved() const { return unsaved_; }
    int saveCount() const { return saves_; }  // successful saves (tests)
    const PrefMap& all() const { return values_; }
    PrefsStorage& storage() const { return *storage_; }

private:
    void set(std::string_view key, PrefValue value);

    Log& log_;
    std::shared_ptr<PrefsStorage> storage_;
    PrefMap values_;
    // Since the last successful save: what the next one writes.
    bool cleared_ = false;
    std::set<std::string, std::less<>> setKeys_;
    std::set<std::string, std::less<>> deletedKeys_;
    bool unsaved_ = false;
    int saves_ = 0;
};

}  // namespace eng
