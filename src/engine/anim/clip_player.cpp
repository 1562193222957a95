/*
 * Reads clip definitions and plays them by moving a time value and sending the events it passes;
 * no pose is computed here. Each entry of clips has a ClipState and a fresh_ flag at the same
 * index, both made by build(). The play and stop calls only change that state, while advance()
 * moves the time and fires events, which may themselves call play or stop.
 */
#include "engine/anim/clip_player.h"

#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace eng {

// Most problems are reported without stopping, so one read can list several mistakes in a clip.
void FieldCodec<AnimationClipDef>::read(const Json& j, AnimationClipDef& v, const ReadContext& ctx) {
    if (!j.is_object()) return ctx.problem("expected a clip {name, length, wrap, events}, got " + describeJson(j));
    for (const auto& [k, x] : j.items()) {
        const ReadContext at = ctx.at("." + k);
        if (k == "name") {
            FieldCodec<std::string>::read(x, v.name, at);
        } else if (k == "length") {
            FieldCodec<float>::read(x, v.length, at);
            if (v.length < 0) at.problem("a length is 0 or more");
        } else if (k == "wrap") {
            // A value that is not a string becomes empty, matches no mode and is reported below
            // with the misspelt ones.
            const std::string w = x.is_string() ? x.get<std::string>() : "";
            if (w == "Once") {
                v.wrap = ClipWrap::Once;
            } else if (w == "Loop") {
                v.wrap = ClipWrap::Loop;
            } else if (w == "PingPong") {
                v.wrap = ClipWrap::PingPong;
            } else if (w == "ClampForever") {
                v.wrap = ClipWrap::ClampForever;
            } else {
                at.problem("expected \"Once\", \"Loop\", \"PingPong\" or \"ClampForever\", got " + describeJson(x));
            }
        } else if (k != "events" && k != "comment") {
            at.problem("unknown key (a clip has name, length, wrap, events)");
        }
    }
    if (v.name.empty()) ctx.problem("a clip needs a \"name\"");
    // Events are read after the loop because they need the clip's length, whatever order the keys
    // come in.
    if (j.contains("events")) readAnimEvents(j["events"], v.events, ctx.at(".events"), v.length);
}

Json FieldCodec<AnimationClipDef>::write(const AnimationClipDef& v) {
    return Json{{"name", v.name}, {"length", v.length}};
}

void ClipPlayer::describe(TypeBuilder<ClipPlayer>& t) {
    t.field("clips", &ClipPlayer::clips)
        .field("clip", &ClipPlayer::clip)
        .field("playAutomatically", &ClipPlayer::playAutomatically)
        .field("unscaledTime", &ClipPlayer::unscaledTime)
        .op("Play", &ClipPlayer::Play)
        .op("PlayDefault", &ClipPlayer::PlayDefault)
        .op("PlayBackwards", &ClipPlayer::PlayBackwards)
        .op("Stop", &ClipPlayer::Stop);
}

// Does nothing once built unless the number of clips has changed. A rebuild resets speeds, times
// and playing flags, and ClipState pointers handed out earlier must not be used after it.
void ClipPlayer::build() {
    if (built_ && states_.size() == clips.size()) return;
    built_ = true;
    states_.clear();
    for (const AnimationClipDef& c : clips) {
        ClipState s;
        s.name = c.name;
        s.length = c.length;
        s.wrap = c.wrap;
        states_.push_back(s);
    }
    fresh_.assign(states_.size(), true);
}

void ClipPlayer::awake() { build(); }

void ClipPlayer::start() {
    if (playAutomatically && !clip.empty()) play();
}

void ClipPlayer::onEnable() {
    if (auto* sys = AnimationSystem::of(world())) sys->clipPlayers.add(*this);
}

void ClipPlayer::onDisable() {
    if (auto* sys = AnimationSystem::of(world())) sys->clipPlayers.remove(*this);
}

// Builds first, so it also works before awake(). With two clips of one name the first is found.
// The pointer leads into states_ and holds until the next rebuild.
ClipState* ClipPlayer::state(std::string_view name) {
    build();
    for (ClipState& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

const ClipState* ClipPlayer::state(std::string_view name) const {
    return const_cast<ClipPlayer*>(this)->state(name);
}

float ClipPlayer::length(std::string_view name) const {
    const ClipState* s = state(name);
    return s ? s->length : 0.0f;
}

bool ClipPlayer::play(std::string_view name) {
    ClipState* s = state(name);
    // Returns before touching the other clips, so an unknown name leaves the current one playing.
    if (!s) {
        log().warning("ClipPlayer on '" + gameObject().path() + "': no clip '" + std::string(name) + "'");
        return false;
    }
    // Only clips that were playing are rewound; a time set on a stopped clip is kept for when it
    // is played.
    for (std::size_t i = 0; i < states_.size(); ++i) {
        ClipState& other = states_[i];
        if (&other == s) continue;
        if (other.playing) {
            other.playing = false;
            other.time = 0;
        }
    }
    const auto index = static_cast<std::size_t>(s - states_.data());
    // A clip already playing carries on from where it is, without firing the event at its current
    // time again.
    if (!s->playing) fresh_[index] = true;
    s->playing = true;
    return true;
}

bool ClipPlayer::play(std::string_view name, float speed, float time) {
    ClipState* s = state(name);
    if (s) {
        s->speed = speed;
        s->time = time;
        // play() does not mark a clip that is already running, so a restart is marked here;
        // otherwise an event exactly at the new time would be missed.
        fresh_[static_cast<std::size_t>(s - states_.data())] = true;
    }
    return play(name);
}

// Starts at the end, so an event at the clip's full length is the first to fire. An unknown name
// still goes to play(), which logs it.
void ClipPlayer::PlayBackwards(const std::string& name) {
    if (ClipState* s = state(name)) play(name, -1, s->length);
    else play(name);
}

void ClipPlayer::stop() {
    build();
    for (ClipState& s : states_) {
        s.playing = false;
        s.time = 0;
    }
}

void ClipPlayer::stop(std::string_view name) {
    if (ClipState* s = state(name)) {
        s->playing = false;
        s->time = 0;
    }
}

bool ClipPlayer::isPlaying() const {
    for (const ClipState& s : states_)
        if (s.playing) return true;
    return false;
}

bool ClipPlayer::isPlaying(std::string_view name) const {
    const ClipState* s = state(name);
    return s && s->playing;
}

void ClipPlayer::advance(float dt) {
    build();
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (!states_[i].playing) continue;
        ClipState& s = states_[i];
        const AnimationClipDef& def = clips[i];
        const double move = static_cast<double>(dt) * s.speed;
        // Skipped before fresh_ is cleared, so at speed 0 the event at the start point waits until
        // the play head moves.
        if (move == 0) continue;
        const double from = s.time;
        double to = from + move;
        const bool include = fresh_[i];
        // Cleared before any event fires: if it is set again afterwards, an event restarted this
        // clip.
        fresh_[i] = false;
        const double len = s.length;
        bool finished = false;
        // Stops the play head at the edge. With length 1.5, a step from 1.4 by 0.2 ends at 1.5,
        // not 1.6; Once then finishes, while ClampForever stays there and still counts as playing.
        if (s.wrap == ClipWrap::Once || s.wrap == ClipWrap::ClampForever) {
            if (to >= len && move > 0) {
                to = len;
                finished = s.wrap == ClipWrap::Once;
            } else if (to <= 0 && move < 0) {
                to = 0;
                finished = s.wrap == ClipWrap::Once;
            }
        }
        const std::string source = "ClipPlayer clip '" + s.name + "'";
        const std::string name = s.name;
        auto fire = [&](std::size_t e) {
            // An earlier event of the same step may have destroyed the object; the rest are then
            // dropped.
            if (gameObject().destroyed()) return;
            sendAnimEvent(world().registry(), log(), gameObject(), def.events[e], source);
        };
        if (s.wrap == ClipWrap::PingPong && len > 0) {
            // Events fire along the path the play head takes, bouncing at the ends.
            double head = from;
            // Walks the step leg by leg. With length 1, head 0.8 and a move of 0.5, it goes 0.2 up
            // to the end, turns, and comes 0.3 back to 0.7. The cap of 32 legs bounds the work
            // when a step is far longer than the clip.
            double left = std::abs(move);
            double dir = move > 0 ? 1 : -1;
            bool inc = include;
            for (int bounce = 0; bounce < 32 && left > 0; ++bounce) {
                const double edge = dir > 0 ? len : 0;
                const double span = std::min(left, std::abs(edge - head));
                const double next = head + dir * span;
                forEachCrossed(def.events, head, next, inc, len, false, fire);
                // Later legs leave out their start point, so an event at the edge does not fire
                // once arriving and again leaving.
                inc = false;
                left -= span;
                head = next;
                if (left > 0) dir = -dir;
            }
            s.time = static_cast<float>(head);
            // Stores the direction of the last leg in the sign of the speed, so the next step
            // carries on that way.
            if (dir * s.speed < 0) s.speed = -s.speed;
            continue;
        }
        forEachCrossed(def.events, from, to, include, len, s.wrap == ClipWrap::Loop, fire);
        // An event may have played or stopped clips; only a clip still
        // playing this run takes the new time.
        ClipState* again = state(name);
        if (!again || !again->playing || again != &s || fresh_[i]) continue;
        if (s.wrap == ClipWrap::Loop && len > 0) {
            // fmod keeps the sign of its input, so backwards play needs the correction: with
            // length 1.5, a time of -0.3 becomes 1.2.
            double r = std::fmod(to, len);
            if (r < 0) r += len;
            s.time = static_cast<float>(r);
        } else {
            s.time = static_cast<float>(to);
        }
        if (finished) {
            s.playing = false;
            s.time = 0;  // a finished clip is rewound
        }
    }
}

}  // namespace eng
