#pragma once
// The preferences store: the game's saved keys (progress, perks, consent and
// settings) as named integers, floats and strings.
//
// Reads of a key that was never written give the caller's fallback: 0, 0.0
// and "" unless asked otherwise. A key holds one type at a time; reading it
// as another type gives the fallback too, and setting it with another type
// replaces it. Sets live in memory until save(), which hands the whole set to
// the storage in one go; a failed save logs one error line and keeps the
// values (and the pending flag) for the next save.
//
//   Preferences& prefs = *world().services().prefs;
//   if (prefs.getInt("Rated") == 1) ...
//   prefs.setInt("LevelDone", 3);
//   prefs.save();

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class Log;

using PrefValue = std::variant<int, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// "int", "float" or "string".
const char* prefTypeName(const PrefValue& value);

// Where the set lives between runs.
class PrefsStorage {
public:
    virtual ~PrefsStorage() = default;
    // The saved set; an empty one when there is none yet. A storage that
    // cannot be read reports it to the log itself and gives an empty set.
    virtual PrefMap load() = 0;
    // Replaces the saved set with `all`, wholly or not at all; false with a
    // reason in `error` when it could not.
    virtual bool write(const PrefMap& all, std::string& error) = 0;
    // For log lines: the file, or "memory".
    virtual std::string describe() const = 0;
};

// Keeps the saved set in memory: the tests' store. Two Preferences over the
// same storage see each other's saves, as a restart would.
class MemoryPrefsStorage final : public PrefsStorage {
public:
    PrefMap load() override { return saved_; }
    bool write(const PrefMap& all, std::string& error) override;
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
    // Writes every key to the storage. False, with one error line, when it
    // failed; the values stay and the next save tries again.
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
    bool unsaved_ = false;
    int saves_ = 0;
};

}  // namespace eng
