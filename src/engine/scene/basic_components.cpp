/*
 * Three components whose fields and ops are described to the type registry, so level data can set
 * them and events can call them. EventTimer leaves its waiting to the inherited invoke calls,
 * Spinner works each frame, and LogMessage acts only when started or called.
 */
#include "engine/scene/basic_components.h"

#include "engine/modules.h"
#include "engine/scene/world.h"

namespace eng {

void EventTimer::describe(TypeBuilder<EventTimer>& t) {
    t.field("delay", &EventTimer::delay)
        .field("interval", &EventTimer::interval)
        .field("repeat", &EventTimer::repeat)
        .field("playOnStart", &EventTimer::playOnStart)
        .field("onFire", &EventTimer::onFire)
        .op("Play", &EventTimer::Play)
        .op("Stop", &EventTimer::Stop)
        .op("Fire", &EventTimer::Fire);
}

void EventTimer::start() {
    if (playOnStart) Play();
}

void EventTimer::Play() {
    // Scheduling the same method twice runs it twice, so a second Play drops the pending call and
    // counts the delay afresh.
    cancelInvoke(&EventTimer::Fire);
    if (repeat)
        invokeRepeating(&EventTimer::Fire, delay, interval > 0 ? interval : 0.0);
    else
        invoke(&EventTimer::Fire, delay);
}

void EventTimer::Stop() { cancelInvoke(&EventTimer::Fire); }

void EventTimer::Fire() { onFire.invoke(); }

void Spinner::describe(TypeBuilder<Spinner>& t) {
    t.field("axis", &Spinner::axis).field("degreesPerSecond", &Spinner::degreesPerSecond).op("SetSpeed", &Spinner::SetSpeed);
}

void Spinner::update() {
    const float step = degreesPerSecond * world().time().deltaTime;
    // Multiplying on the right turns about the object's own axis: 90 degrees per second over 0.02
    // s adds 1.8. A zero step leaves the transform unwritten.
    if (step != 0) transform().setLocalRotation(transform().localRotation() * angleAxis(step, axis));
}

void Spinner::SetSpeed(float d) { degreesPerSecond = d; }

void LogMessage::describe(TypeBuilder<LogMessage>& t) {
    t.field("text", &LogMessage::text)
        .field("logOnStart", &LogMessage::logOnStart)
        .op("Say", &LogMessage::Say)
        .op("SayText", &LogMessage::SayText);
}

void LogMessage::start() {
    if (logOnStart) SayText();
}

void LogMessage::Say(const std::string& message) { log().info(message); }
void LogMessage::SayText() { log().info(text); }

void registerSceneTypes(TypeRegistry& registry) {
    registry.add<EventTimer>("EventTimer");
    registry.add<Spinner>("Spinner");
    registry.add<LogMessage>("LogMessage");
}

}  // namespace eng
