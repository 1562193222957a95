#pragma once
// Every platform service with a null or in-memory back end, owned together:
// what tests give a World. Preferences live in memory (a second bundle over
// the same storage sees the saves, as after a restart), audio records its
// requests, HTTP answers from a table, the browser records the listed
// addresses it was asked to open.
//
//   eng::InMemoryServices services(log, projectRoot);
//   config.services = services.view();
//   ... services.audio.played("chasemusic") ...

#include <filesystem>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/services.h"
#include "engine/core/trace.h"
#include "engine/loc/localisation.h"
#include "engine/net/http.h"
#include "engine/prefs/preferences.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/browser.h"
#include "engine/services/notifications.h"

namespace eng {

class Log;

class InMemoryServices {
public:
    // With a project root, the localisation table and the address list of
    // its data/ folder are read (problems go to the log); without, both are
    // empty. `prefsStorage` lets a test reopen the store of an earlier bundle.
    explicit InMemoryServices(Log& log, const std::filesystem::path& root = {},
                              std::shared_ptr<MemoryPrefsStorage> prefsStorage = nullptr);
    Services view();

    std::shared_ptr<MemoryPrefsStorage> prefsStorage;
    Preferences prefs;
    Localisation localisation;
    RecordingAudio audio;
    CannedHttpClient http;
    RecordingBrowser browser;
    RecordingNotifications notifications;
    RecordingAnalytics analytics;
    RecordingAds ads;
    Tracer tracer;  // every channel off; a test enables what it reads
};

// The project's tables, read without an asset store (services set-up and
// tests); null, with the problems logged, when broken, or absent and `required`.
std::shared_ptr<LocalisationTable> loadLocalisationTable(const std::filesystem::path& root, Log& log, bool required);
std::shared_ptr<UrlList> loadUrlList(const std::filesystem::path& root, Log& log, bool required);

}  // namespace eng
