/*
 * Reads localisation tables from JSON and serves their texts in the current language. A table
 * holds an ordered list of languages and, for each key, a row with one optional text per language,
 * so a language's index also picks the slot in a row. parse checks the file text and hands it to
 * load; Localisation then looks texts up, falling back to another language and finally to the key
 * itself. A chosen language is written to a setting file once keepLanguageIn has named one.
 */
#include "engine/loc/localisation.h"

#include <fstream>

#include "engine/core/log.h"

namespace eng {

int LocalisationTable::languageIndex(std::string_view language) const {
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (languages[i] == language) return static_cast<int>(i);
    return -1;
}

// Faults in the overall shape or the language list end the load at once, since the rows depend on
// them. Faults in single terms are collected first, so one run reports them all, and null is
// returned at the end.
std::shared_ptr<LocalisationTable> LocalisationTable::load(const Json& j, ReadContext& ctx) {
    auto table = std::make_shared<LocalisationTable>();
    if (!j.is_object()) {
        ctx.problem("a localisation table is an object with \"languages\" and \"terms\"");
        return nullptr;
    }
    // An unknown key is reported but does not itself make load return null; parse still rejects
    // the table because the problem count has grown.
    for (const auto& [k, v] : j.items())
        if (k != "asset" && k != "languages" && k != "terms") ctx.at(k).problem("unknown key (languages, terms)");
    const auto langs = j.find("languages");
    if (langs == j.end() || !langs->is_array() || langs->empty()) {
        ctx.at("languages").problem("expected a list of language names, the default first");
        return nullptr;
    }
    for (const Json& l : *langs) {
        if (!l.is_string() || l.get<std::string>().empty()) {
            ctx.at("languages").problem("expected a language name, got " + describeJson(l));
            return nullptr;
        }
        const std::string name = l.get<std::string>();
        // Names must be unique because languageIndex returns the first match, which would leave a
        // second column of that name out of reach.
        if (table->languageIndex(name) >= 0) {
            ctx.at("languages").problem("'" + name + "' is listed twice");
            return nullptr;
        }
        table->languages.push_back(name);
    }
    const auto terms = j.find("terms");
    if (terms == j.end() || !terms->is_object()) {
        ctx.at("terms").problem("expected an object of keys, each { \"Language\": \"text\", ... }");
        return nullptr;
    }
    bool ok = true;
    for (const auto& [key, texts] : terms->items()) {
        const ReadContext at = ctx.at("terms." + key);
        if (key.empty()) {
            at.problem("a key cannot be empty");
            ok = false;
            continue;
        }
        if (!texts.is_object()) {
            at.problem("expected { \"Language\": \"text\", ... }, got " + describeJson(texts));
            ok = false;
            continue;
        }
        // Every row gets a slot for each language, which lets text() index it without a range
        // check. A slot left unset means no text was given, while an empty string counts as a
        // text.
        std::vector<std::optional<std::string>> row(table->languages.size());
        for (const auto& [lang, t] : texts.items()) {
            const int index = table->languageIndex(lang);
            if (index < 0) {
                at.at("." + lang).problem("'" + lang + "' is not one of the table's languages");
                ok = false;
            } else if (!t.is_string()) {
                at.at("." + lang).problem("expected a text, got " + describeJson(t));
                ok = false;
            } else {
                row[static_cast<std::size_t>(index)] = t.get<std::string>();
            }
        }
        table->terms.emplace(key, std::move(row));
    }
    return ok ? table : nullptr;
}

std::shared_ptr<LocalisationTable> LocalisationTable::parse(std::string_view text, const std::string& file,
                                                            Problems& problems) {
    Json j;
    try {
        j = Json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) {
        problems.add(file, "", "", std::string("is not valid JSON: ") + e.what());
        return nullptr;
    }
    // The object test comes first because looking up a key in another kind of JSON value throws.
    if (!j.is_object() || !j.contains("asset") || j["asset"] != "LocalisationTable") {
        problems.add(file, "", "asset", "expected \"asset\": \"LocalisationTable\"");
        return nullptr;
    }
    ReadContext ctx;
    ctx.problems = &problems;
    ctx.file = file;
    // The caller's list may already hold problems from elsewhere, so success is judged by whether
    // the count grew, not by whether the list is empty.
    const std::size_t before = problems.size();
    auto table = load(j, ctx);
    return problems.size() == before ? table : nullptr;
}

Localisation::Localisation(Log& log, std::shared_ptr<const LocalisationTable> table) : log_(log) {
    setTable(std::move(table));
}

void Localisation::setTable(std::shared_ptr<const LocalisationTable> table) {
    // A null table or one without languages is replaced by a table with one language and no terms.
    // So table_ is never null after this, index_ has a valid target, and text() returns the keys.
    if (!table || table->languages.empty()) {
        auto empty = std::make_shared<LocalisationTable>();
        empty->languages = {"English"};
        table = std::move(empty);
    }
    table_ = std::move(table);
    // The language is kept by name, since its index may differ between tables: going from
    // [English, Spanish] to [Spanish, English], "Spanish" moves from 1 to 0. If the new table
    // lacks it, the first language is taken; the setting file is not touched.
    const int keep = table_->languageIndex(language_);
    index_ = keep >= 0 ? keep : 0;
    language_ = table_->languages[static_cast<std::size_t>(index_)];
    // The new table may lack other texts, so its gaps are warned about afresh.
    warned_.clear();
}

bool Localisation::has(std::string_view key) const { return table_->terms.find(key) != table_->terms.end(); }

std::string Localisation::text(std::string_view key) const {
    auto it = table_->terms.find(key);
    if (it == table_->terms.end()) {
        // insert reports true only the first time, so a text asked for repeatedly is logged once.
        if (warned_.insert(std::string(key)).second)
            log_.warning("Localisation: no key '" + std::string(key) + "' in the table; showing the key");
        return std::string(key);
    }
    const auto& row = it->second;
    if (row[static_cast<std::size_t>(index_)]) return *row[static_cast<std::size_t>(index_)];
    // Slots are tried in the table's order, so the default language, listed first, is preferred
    // when it has a text.
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (!row[i]) continue;
        // The language is part of this entry, so the same gap is warned about once per language,
        // apart from entries that hold the key alone.
        if (warned_.insert(std::string(key) + '\n' + language_).second)
            log_.warning("Localisation: key '" + std::string(key) + "' has no " + language_ + " text; showing the " +
                         table_->languages[i] + " one");
        return *row[i];
    }
    // Reached when every slot of the row is unset, as for a term given as {}.
    if (warned_.insert(std::string(key)).second)
        log_.warning("Localisation: key '" + std::string(key) + "' has no text in any language; showing the key");
    return std::string(key);
}

bool Localisation::setLanguage(std::string_view language) {
    const int index = table_->languageIndex(language);
    if (index < 0) {
        std::string known;
        for (const auto& l : table_->languages) known += (known.empty() ? "" : ", ") + l;
        log_.warning("Localisation: no language '" + std::string(language) + "' (" + known + "); staying with " +
                     language_);
        return false;
    }
    // Index and name change together; setTable needs the name to find the language again in
    // another table.
    index_ = index;
    language_ = table_->languages[static_cast<std::size_t>(index)];
    storeLanguage();
    return true;
}

// Keeps what stands before the first separator: "es_ES.UTF-8" gives "es" and so "Spanish". Without
// a separator the whole text is the code; any code other than "en" or "es" gives an empty string.
std::string languageOfLocale(std::string_view locale) {
    const std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
    if (code == "en") return "English";
    if (code == "es") return "Spanish";
    return {};
}

void Localisation::keepLanguageIn(std::filesystem::path file, std::string_view systemLocale) {
    // While the path is empty, storeLanguage does nothing, so the setLanguage calls below do not
    // write. The path is set last, which means a language taken from the system locale is not
    // saved as if it had been chosen.
    settingFile_.clear();
    std::string kept;
    // A missing or empty file leaves kept empty, which leads to the system locale without a
    // warning.
    if (std::ifstream in(file); in) std::getline(in, kept);
    if (!kept.empty() && table_->languageIndex(kept) >= 0) {
        setLanguage(kept);
    } else {
        if (!kept.empty())
            log_.warning("Localisation: " + file.string() + " names the language '" + kept +
                         "', which the table does not have; choosing again");
        const std::string system = languageOfLocale(systemLocale);
        // If the table lacks the system's language too, the current one stays.
        if (!system.empty() && table_->languageIndex(system) >= 0) setLanguage(system);
    }
    settingFile_ = std::move(file);
}

void Localisation::storeLanguage() const {
    if (settingFile_.empty()) return;
    std::error_code ec;
    // An error here is not reported on its own; if the folder is missing, opening the file fails
    // and the check at the end logs it.
    std::filesystem::create_directories(settingFile_.parent_path(), ec);
    std::ofstream out(settingFile_, std::ios::trunc);
    out << language_ << '\n';
    if (!out) log_.error("Localisation: could not write the chosen language to " + settingFile_.string());
}

// Returns a copy, in index order, that stays valid after setTable replaces the table.
std::vector<std::string> Localisation::languages() const { return table_->languages; }

}  // namespace eng
