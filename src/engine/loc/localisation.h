#pragma once
// Localisation: the text of a key in the current language.
//
// The table is an asset of data/ (data/localisation/table.json):
//   { "asset": "LocalisationTable",
//     "languages": ["English", "Spanish"],          the first is the default
//     "terms": { "rew1": { "English": "Your reward", "Spanish": "Tu premio" }, ... } }
//
// A key the table does not hold reads as the key itself, with one warning
// per key; a key without a text in the current language reads in the first
// language that has one, with one warning per key and language. Both are
// what designers see on screen, so a gap shows without stopping the game.

#include <filesystem>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/level/codecs.h"

namespace eng {

class Log;

struct LocalisationTable {
    std::vector<std::string> languages;
    // Texts by language index; empty where the table has none.
    std::map<std::string, std::vector<std::optional<std::string>>, std::less<>> terms;

    int languageIndex(std::string_view language) const;  // -1 when absent

    // The asset loader; problems go to ctx.
    static std::shared_ptr<LocalisationTable> load(const Json& j, ReadContext& ctx);
    // From the text of a file (services set-up, the fuzzer). Null with the
    // problems filled when it is not a valid table.
    static std::shared_ptr<LocalisationTable> parse(std::string_view text, const std::string& file, Problems& problems);

    static constexpr const char* kPath = "data/localisation/table.json";
};

// The table language a locale name stands for ("en_GB.UTF-8" English,
// "es" Spanish); "" for any other.
std::string languageOfLocale(std::string_view locale);

class Localisation {
public:
    explicit Localisation(Log& log, std::shared_ptr<const LocalisationTable> table = nullptr);

    std::string text(std::string_view key) const;
    bool has(std::string_view key) const;
    // False, with a warning, when the table has no such language; the
    // current one stays.
    bool setLanguage(std::string_view language);
    // The chosen language is a setting of this service, kept in its own
    // file beside the preferences store (it is not a game key). After this
    // call the language comes from `file` when it names one of the table's
    // languages, else from the system's locale ("es_ES.UTF-8") when that is
    // one of them, else stays the table's first; every later setLanguage
    // writes the file.
    void keepLanguageIn(std::filesystem::path file, std::string_view systemLocale);
    const std::string& language() const { return language_; }
    std::vector<std::string> languages() const;
    void setTable(std::shared_ptr<const LocalisationTable> table);
    const LocalisationTable& table() const { return *table_; }

private:
    void storeLanguage() const;
    Log& log_;
    std::filesystem::path settingFile_;
    std::shared_ptr<const LocalisationTable> table_;
    std::string language_;
    int index_ = 0;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace eng
