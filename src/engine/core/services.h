#pragma once
// The platform services a game component may reach, gathered in one place
// and owned by whoever builds the World (the runner with real back ends, the
// tests with null or in-memory ones). None is global.

namespace eng {

class Preferences;
class Localisation;
class AudioCues;
class HttpClient;
class Browser;
class Notifications;
class Analytics;
class Ads;

struct Services {
    Preferences* prefs = nullptr;
    Localisation* localisation = nullptr;
    AudioCues* audio = nullptr;
    HttpClient* http = nullptr;
    Browser* browser = nullptr;
    Notifications* notifications = nullptr;
    Analytics* analytics = nullptr;
    Ads* ads = nullptr;
};

}  // namespace eng
