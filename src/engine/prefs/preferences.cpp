/*
 * All reads and sets work on values_, a copy of the saved set loaded once in the constructor.
 * setKeys_, deletedKeys_ and cleared_ record how that copy has moved away from the storage, and
 * save() turns them into one PrefChanges. They are emptied only after the storage has accepted the
 * write. A key is never in both sets, because set() and deleteKey() take it out of the other one.
 */
#include "engine/prefs/preferences.h"

#include <cmath>

#include "engine/core/log.h"

namespace eng {

const char* prefTypeName(const PrefValue& value) {
    // The index follows the order of types in PrefValue, so the two must change together. The
    // SQLite store also saves these words and compares them on load.
    switch (value.index()) {
        case 0: return "int";
        case 1: return "float";
        default: return "string";
    }
}

void PrefChanges::applyTo(PrefMap& saved) const {
    if (clearAll) saved.clear();
    for (const auto& key : deleted)
        if (auto it = saved.find(key); it != saved.end()) saved.erase(it);
    for (const auto& [key, value] : set) saved.insert_or_assign(key, value);
}

bool MemoryPrefsStorage::write(const PrefChanges& changes, std::string& error) {
    if (failWrites_) {
        error = "writes are failing";
        return false;
    }
    changes.applyTo(saved_);
    return true;
}

Preferences::Preferences(Log& log, std::shared_ptr<PrefsStorage> storage)
    : log_(log), storage_(storage ? std::move(storage) : std::make_shared<MemoryPrefsStorage>()) {
    values_ = storage_->load();
}

int Preferences::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float Preferences::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string Preferences::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

void Preferences::set(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    if (auto d = deletedKeys_.find(key); d != deletedKeys_.end()) deletedKeys_.erase(d);
    // Only the name is recorded; save() looks up the value, so several sets of one key write just
    // the last.
    setKeys_.emplace(key);
    unsaved_ = true;
}

void Preferences::setInt(std::string_view key, int value) { set(key, value); }
void Preferences::setFloat(std::string_view key, float value) {
    // Infinity is refused as well as NaN: the SQLite store takes a non-finite float for damage
    // when it loads.
    if (!std::isfinite(value)) {
        log_.error("Preferences: '" + std::string(key) + "' cannot hold a float that is not a number; left as it was");
        return;
    }
    set(key, value);
}
void Preferences::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

bool Preferences::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    // A key unknown here leaves no pending delete, so a row another process added under it
    // survives the save.
    if (it == values_.end()) return;
    values_.erase(it);
    if (auto pending = setKeys_.find(key); pending != setKeys_.end()) setKeys_.erase(pending);
    // Recorded even if the key was set only since the last save, because the storage may still
    // hold an older value.
    deletedKeys_.emplace(key);
    unsaved_ = true;
}

void Preferences::deleteAll() {
    values_.clear();
    setKeys_.clear();
    deletedKeys_.clear();
    // Stays true through later sets, so the next save empties the storage first and then writes
    // only the keys set since.
    cleared_ = true;
    unsaved_ = true;
}

bool Preferences::save() {
    if (!unsaved_) return true;
    // Said once at start, with the path; each save need not say it again.
    if (!storage_->writable()) return false;
    PrefChanges changes;
    changes.clearAll = cleared_;
    changes.deleted = deletedKeys_;
    for (const auto& key : setKeys_)
        if (auto it = values_.find(key); it != values_.end()) changes.set.emplace(key, it->second);
    std::string error;
    if (!storage_->write(changes, error)) {
        log_.error("Preferences: could not save to " + storage_->describe() + ": " + error +
                   "; the values are kept for the next save");
        return false;
    }
    // Reached only after a successful write; the earlier returns leave the pending changes for
    // another try.
    cleared_ = false;
    setKeys_.clear();
    deletedKeys_.clear();
    unsaved_ = false;
    ++saves_;
    return true;
}

}  // namespace eng
