#pragma once
// Small general-purpose components for level designers: timed events, a
// spinner and a log line, enough to wire a level's behaviour without code.

#include <string>

#include "engine/level/event.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {

// Fires `onFire` after `delay` scaled seconds, then every `interval` seconds
// when `repeat` is set. Starts by itself when `playOnStart`.
class EventTimer : public Component {
public:
    static void describe(TypeBuilder<EventTimer>& t);
    void start() override;
    void Play();
    void Stop();
    void Fire();

    float delay = 1.0f;
    float interval = 1.0f;
    bool repeat = false;
    bool playOnStart = true;
    Event onFire;
};

// Turns its object at `degreesPerSecond` about `axis` (local), on scaled time.
class Spinner : public Component {
public:
    static void describe(TypeBuilder<Spinner>& t);
    void update() override;
    void SetSpeed(float degreesPerSecond);

    Vec3 axis{0, 1, 0};
    float degreesPerSecond = 90.0f;
};

// Writes a line to the log: `text` on start when `logOnStart`, or what an
// event passes to Say.
class LogMessage : public Component {
public:
    static void describe(TypeBuilder<LogMessage>& t);
    void start() override;
    void Say(const std::string& message);
    void SayText();

    std::string text;
    bool logOnStart = false;
};

}  // namespace eng
