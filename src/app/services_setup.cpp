/*
 * Builds the platform services for a run as members of one object and lends them out as raw
 * pointers. The user's data folder is worked out first, since preferences, the kept language and
 * analytics all get their place from it. When no folder can be found the run still goes ahead,
 * with preferences in memory only.
 */
#include "app/services_setup.h"

#include <cstdlib>

#include "app/runner.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/loc/localisation.h"
#include "engine/net/http.h"
#include "engine/prefs/preferences.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/core/trace.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/browser.h"
#include "engine/services/in_memory.h"
#include "engine/services/notifications.h"

namespace corvalt::app {

namespace fs = std::filesystem;

fs::path userDataDir(const std::string& dataDir) {
    // Used as given: "corvalt" is appended only to the folders found through the environment.
    if (!dataDir.empty()) return dataDir;
    // An empty or relative value counts as unset, so XDG_DATA_HOME=data with HOME=/home/u gives
    // /home/u/.local/share/corvalt.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "corvalt";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "corvalt";
    return {};
}

namespace {

std::shared_ptr<eng::PrefsStorage> prefsStorage(const fs::path& dir, eng::Log& log) {
    if (dir.empty()) {
        log.error("Preferences: no data folder (no --data-dir, $XDG_DATA_HOME or $HOME); nothing will be kept");
        return std::make_shared<eng::MemoryPrefsStorage>();
    }
    return std::make_shared<eng::SqlitePrefsStorage>(dir / eng::SqlitePrefsStorage::kFileName, log);
}

// The locale the user's environment asks messages in, as the C library reads it.
std::string systemLocale() {
    // The first variable that is set and not empty wins: an empty LC_ALL with LANG=de_DE.UTF-8
    // gives de_DE.UTF-8.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return {};
}

class RealServices final : public ServiceSet {
public:
    RealServices(const RunOptions& options, eng::Log& log)
        : dir_(userDataDir(options.dataDir)),
          prefs_(log, prefsStorage(dir_, log)),
          localisation_(log, eng::loadLocalisationTable(options.root.empty() ? defaultRoot() : options.root, log, true)),
          audio_(options.traces("cues") ? &log : nullptr),
          browser_(log, eng::loadUrlList(options.root.empty() ? defaultRoot() : options.root, log, true)),
          notifications_(&log),
          analytics_(dir_.empty() ? fs::path() : dir_ / eng::FileAnalytics::kFileName, log),
          ads_(&log),
          tracer_(log, options.trace) {
        // The language file lives in the data folder, so without one the choice is not kept.
        if (!dir_.empty()) localisation_.keepLanguageIn(dir_ / "language", systemLocale());
    }

    // The pointers lead into this object, so the view must not be used after the set is destroyed.
    eng::Services view() override {
        eng::Services v;
        v.prefs = &prefs_;
        v.localisation = &localisation_;
        v.audio = &audio_;
        v.http = &http_;
        v.browser = &browser_;
        v.notifications = &notifications_;
        v.analytics = &analytics_;
        v.ads = &ads_;
        v.trace = &tracer_;
        return v;
    }

private:
    // Must stay ahead of prefs_ and analytics_: members are initialised in the order of
    // declaration, and both read dir_ in their initialisers.
    fs::path dir_;
    eng::Preferences prefs_;
    eng::Localisation localisation_;
    eng::RecordingAudio audio_;
    eng::ThreadedHttpClient http_;
    eng::SystemBrowser browser_;
    eng::RecordingNotifications notifications_;
    eng::FileAnalytics analytics_;
    eng::RecordingAds ads_;
    eng::Tracer tracer_;
};

}  // namespace

std::unique_ptr<ServiceSet> makeServices(const RunOptions& options, eng::Log& log) {
    return std::make_unique<RealServices>(options, log);
}

}  // namespace corvalt::app
