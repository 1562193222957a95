/*
 * Builds a set of services inside one object, reading the translations and the address list from
 * JSON files under a root folder. Both tables go through one template, which logs what is wrong
 * and returns null instead of a table. view() hands out plain pointers to the members, so this
 * object must outlive every Services made from it.
 */
#include "engine/services/in_memory.h"

#include "engine/core/log.h"
#include "engine/level/assets.h"

namespace eng {

namespace {
template <class A>
std::shared_ptr<A> loadTable(const std::filesystem::path& root, const char* rel, const char* type, Log& log,
                             bool required) {
    // An empty root gives null without a log line, even for a required table.
    if (root.empty()) return nullptr;
    Problems problems;
    Json j;
    std::shared_ptr<A> out;
    std::error_code ec;
    if (!std::filesystem::exists(root / rel, ec)) {
        if (required) log.error(std::string(rel) + ": missing; the " + type + " is empty");
        return nullptr;
    }
    if (readJsonFile(root / rel, rel, j, problems)) {
        // The object test comes first because value() throws on an array or a number.
        if (!j.is_object() || j.value("asset", "") != type) {
            problems.add(rel, "", "asset", std::string("expected \"asset\": \"") + type + "\"");
        } else {
            ReadContext ctx;
            ctx.problems = &problems;
            ctx.file = rel;
            out = A::load(j, ctx);
        }
    }
    for (const Problem& p : problems.all()) log.error(p.format());
    // Stricter than A::load: a urls.json with good addresses and one unknown key loads there, but
    // the reported problem still makes the result null here.
    return problems.empty() ? out : nullptr;
}
}  // namespace

std::shared_ptr<LocalisationTable> loadLocalisationTable(const std::filesystem::path& root, Log& log, bool required) {
    return loadTable<LocalisationTable>(root, LocalisationTable::kPath, "LocalisationTable", log, required);
}

std::shared_ptr<UrlList> loadUrlList(const std::filesystem::path& root, Log& log, bool required) {
    return loadTable<UrlList>(root, UrlList::kPath, "UrlList", log, required);
}

// The caller may keep its own reference to the storage and so read the preferences after this
// object is gone. Both tables are optional here, so a missing file logs nothing.
InMemoryServices::InMemoryServices(Log& log, const std::filesystem::path& root,
                                   std::shared_ptr<MemoryPrefsStorage> storage)
    : prefsStorage(storage ? std::move(storage) : std::make_shared<MemoryPrefsStorage>()),
      prefs(log, prefsStorage),
      localisation(log, loadLocalisationTable(root, log, false)),
      browser(log, loadUrlList(root, log, false)),
      tracer(log) {}

Services InMemoryServices::view() {
    Services v;
    v.prefs = &prefs;
    v.localisation = &localisation;
    v.audio = &audio;
    v.http = &http;
    v.browser = &browser;
    v.notifications = &notifications;
    v.analytics = &analytics;
    v.ads = &ads;
    v.trace = &tracer;
    return v;
}

}  // namespace eng
