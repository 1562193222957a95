#pragma once
// The platform services a game component may reach, gathered in one place
// and owned by whoever builds the World (the runner with real back ends, the
// tests with null or in-memory ones: eng::InMemoryServices). None is global;
// any pointer may be null where a service is not wired, and callers check.
//
//   prefs          engine/prefs/preferences.h    saved keys (integers, floats, strings)
//   localisation   engine/loc/localisation.h     text of a key in the current language
//   audio          engine/audio/audio.h          sound cues, music playlist, clip voices
//   http           engine/net/http.h             one GET, answered off the main thread
//                  (engine/net/time_service.h builds the time request on it)
//   browser        engine/services/browser.h     opens listed web addresses
//   notifications  engine/services/notifications.h
//   analytics      engine/services/analytics.h   custom events
//   ads            engine/services/ads.h         mediation start with privacy flags
//   trace          engine/core/trace.h           trace lines on the channels a run asked for

namespace eng {

class Preferences;
class Localisation;
class AudioCues;
class HttpClient;
class Browser;
class Notifications;
class Analytics;
class Ads;
class Tracer;

struct Services {
    Preferences* prefs = nullptr;
    Localisation* localisation = nullptr;
    AudioCues* audio = nullptr;
    HttpClient* http = nullptr;
    Browser* browser = nullptr;
    Notifications* notifications = nullptr;
    Analytics* analytics = nullptr;
    Ads* ads = nullptr;
    Tracer* trace = nullptr;
};

}  // namespace eng
