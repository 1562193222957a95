#pragma once
// Timed calls shared by animator states, clips and timelines: a marker at a
// time that calls a named operation on the components of an object (the way
// the level's animation events and timeline signals reach their receivers).
//
// Crossing rule: a step of play time from `from` to `to` fires the markers in
// (from, to] going forwards and in [to, from) going backwards, so a marker
// fires once even when one frame steps over it, and a marker exactly at the
// start of play (time 0, or the end when playing backwards) fires on the
// first step when the start is included.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/level/codecs.h"
#include "engine/level/value.h"

namespace eng {

class GameObject;
class TypeRegistry;
class Log;

struct AnimEvent {
    float time = 0;
    std::string op;  // operation name ("Pasos"), sent to every component that has it
    Arg arg;
};

// A constant argument written in a data file: true/false, a number or a string.
bool jsonToArg(const Json& j, Arg& out, const ReadContext& ctx);

// Reads [{ "time": 0.5, "op": "Pasos", "arg": ... }, ...], sorted by time.
// Times must lie in [0, length] when length >= 0.
void readAnimEvents(const Json& j, std::vector<AnimEvent>& out, const ReadContext& ctx, float length);

// Visits the indices of `events` (sorted by time) crossed by a step of play
// time from `from` to `to` on a clip of `length` seconds. Looping clips map
// the markers into every cycle the step passes (at most 16 cycles a step).
template <class Marker, class F>
void forEachCrossed(const std::vector<Marker>& events, double from, double to, bool includeFrom, double length,
                    bool loop, F&& visit) {
    if (events.empty() || from == to) return;
    const bool forward = to > from;
    auto hit = [&](double at) {
        if (forward) return (includeFrom ? at >= from : at > from) && at <= to;
        return (includeFrom ? at <= from : at < from) && at >= to;
    };
    if (!loop || length <= 1e-6) {
        if (forward) {
            for (std::size_t i = 0; i < events.size(); ++i)
                if (hit(events[i].time)) visit(i);
        } else {
            for (std::size_t i = events.size(); i-- > 0;)
                if (hit(events[i].time)) visit(i);
        }
        return;
    }
    // A marker at the very end of a cycle and one at the start of the next
    // coincide; the cycle where play starts decides which of them is meant.
    constexpr long kMaxCycles = 16;
    if (forward) {
        const long k0 = static_cast<long>(std::floor(from / length));
        const long k1 = std::min(static_cast<long>(std::floor(to / length)), k0 + kMaxCycles);
        for (long k = k0; k <= k1; ++k)
            for (std::size_t i = 0; i < events.size(); ++i)
                if (hit(static_cast<double>(k) * length + events[i].time)) visit(i);
    } else {
        const long k0 = static_cast<long>(std::ceil(from / length)) - 1;
        const long k1 = std::max(static_cast<long>(std::floor(to / length)), k0 - kMaxCycles);
        for (long k = k0; k >= k1; --k)
            for (std::size_t i = events.size(); i-- > 0;)
                if (hit(static_cast<double>(k) * length + events[i].time)) visit(i);
    }
}

// Calls the event's operation on the object's components; logs one line
// naming `source` when no component has it.
void sendAnimEvent(const TypeRegistry& registry, Log& log, GameObject& target, const AnimEvent& event,
                   const std::string& source);

}  // namespace eng
