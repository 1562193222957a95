/*
 * Loads timelines from JSON and plays them on objects in a world. Loading checks entry times
 * against the duration and reports and drops bad entries. A director maps tracks to objects by
 * name; advance moves its clock, fires what the step crossed, then switches bound objects on or
 * off. Code called on the way may stop or restart the director, so a new play and a stop bump
 * run_, and callers compare it with a saved copy before going on.
 */
#include "engine/anim/timeline.h"

#include <algorithm>
#include <set>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace eng {

int Timeline::trackIndex(std::string_view name) const {
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

bool readTime(const Json& v, float& out, float duration, const ReadContext& ctx) {
    if (!v.is_number()) {
        ctx.problem("expected a time in seconds, got " + describeJson(v));
        return false;
    }
    out = v.get<float>();
    // The tolerance absorbs rounding at the end: with a duration of 10, 10.00005 passes and 10.001
    // is refused. out is set even when the check fails, so callers must go by the result.
    if (out < 0 || out > duration + 1e-4f) {
        ctx.problem("time " + std::to_string(out) + " lies outside the timeline (0 to " + std::to_string(duration) +
                    " s)");
        return false;
    }
    return true;
}

void readSignals(const Json& j, TimelineTrack& t, float duration, const ReadContext& ctx) {
    if (!j.is_array()) return ctx.problem("expected a list of {time, name, op, arg}, got " + describeJson(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
        const ReadContext at = ctx.at("[" + std::to_string(i) + "]");
        const Json& s = j[i];
        if (!s.is_object()) {
            at.problem("expected a signal {time, name, op, arg}, got " + describeJson(s));
            continue;
        }
        TimelineSignal sig;
        bool ok = true;
        for (const auto& [k, v] : s.items()) {
            if (k == "time") {
                // The reader stands left of && so that it runs, and reports, even when an earlier
                // key has already failed.
                ok = readTime(v, sig.time, duration, at.at(".time")) && ok;
            } else if (k == "name" || k == "op") {
                if (!v.is_string() || v.get<std::string>().empty()) {
                    at.at("." + k).problem("expected a name, got " + describeJson(v));
                    ok = false;
                } else {
                    (k == "name" ? sig.name : sig.op) = v.get<std::string>();
                }
            } else if (k == "arg") {
                ok = jsonToArg(v, sig.arg, at.at(".arg")) && ok;
            } else if (k != "comment") {
                at.problem("unknown key '" + k + "' (a signal has time, name, op, arg)");
                ok = false;
            }
        }
        if (!s.contains("time") || (sig.name.empty() && sig.op.empty())) {
            at.problem("a signal needs a \"time\" and a \"name\" or an \"op\"");
            ok = false;
        }
        if (ok) t.signals.push_back(std::move(sig));
    }
    std::stable_sort(t.signals.begin(), t.signals.end(),
                     [](const TimelineSignal& a, const TimelineSignal& b) { return a.time < b.time; });
}

void readActivation(const Json& j, TimelineTrack& t, float duration, const ReadContext& ctx) {
    if (!j.is_array()) return ctx.problem("expected a list of spans [start, end], got " + describeJson(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
        const ReadContext at = ctx.at("[" + std::to_string(i) + "]");
        const Json& s = j[i];
        TimelineSpan span;
        // The shape is tested first, so s[0] and s[1] are read only from a two-item list.
        if (!s.is_array() || s.size() != 2 || !readTime(s[0], span.start, duration, at) ||
            !readTime(s[1], span.end, duration, at)) {
            // readTime has already reported its own failures, so only a wrong shape is reported
            // here.
            if (!s.is_array() || s.size() != 2) at.problem("expected a span [start, end], got " + describeJson(s));
            continue;
        }
        // An empty span such as [3, 3] is accepted but never switches its object on, because
        // applyActivation needs a start before the end.
        if (span.end < span.start) {
            at.problem("a span ends before it starts");
            continue;
        }
        t.activation.push_back(span);
    }
}

void readAnimationClips(const Json& j, TimelineTrack& t, float duration, const ReadContext& ctx) {
    if (!j.is_array()) return ctx.problem("expected a list of {time, state, fade}, got " + describeJson(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
        const ReadContext at = ctx.at("[" + std::to_string(i) + "]");
        const Json& c = j[i];
        if (!c.is_object() || !c.contains("time") || !c.contains("state")) {
            at.problem("expected {time, state, fade}, got " + describeJson(c));
            continue;
        }
        TimelineAnimationClip clip;
        bool ok = true;
        for (const auto& [k, v] : c.items()) {
            if (k == "time") {
                ok = readTime(v, clip.time, duration, at.at(".time")) && ok;
            } else if (k == "state") {
                FieldCodec<std::string>::read(v, clip.state, at.at(".state"));
                ok = ok && v.is_string();
            } else if (k == "fade") {
                FieldCodec<float>::read(v, clip.fade, at.at(".fade"));
            } else if (k != "comment") {
                at.problem("unknown key '" + k + "' (an animation clip has time, state, fade)");
                ok = false;
            }
        }
        if (ok) t.animation.push_back(std::move(clip));
    }
    std::stable_sort(t.animation.begin(), t.animation.end(),
                     [](const TimelineAnimationClip& a, const TimelineAnimationClip& b) { return a.time < b.time; });
}

}  // namespace

// Never returns null: after a problem the timeline holds what could be read, and ctx is how errors
// become known.
std::shared_ptr<Timeline> Timeline::load(const Json& j, ReadContext& ctx) {
    auto t = std::make_shared<Timeline>();
    t->path = ctx.file;
    for (const auto& [k, v] : j.items())
        if (k != "asset" && k != "comment" && k != "duration" && k != "tracks")
            ctx.at(k).problem("unknown key (a timeline has duration, tracks)");
    // The duration has to come first because the track readers check their times against it;
    // without one no track is read.
    if (!j.contains("duration") || !j["duration"].is_number() || j["duration"].get<double>() < 0) {
        ctx.at("duration").problem("a timeline needs a \"duration\" of 0 seconds or more");
        return t;
    }
    t->duration = j["duration"].get<float>();
    if (!j.contains("tracks")) return t;
    const Json& tracks = j["tracks"];
    if (!tracks.is_array()) {
        ctx.at("tracks").problem("expected a list of tracks, got " + describeJson(tracks));
        return t;
    }
    std::set<std::string> names;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const Json& tj = tracks[i];
        ReadContext at = ctx.at("tracks[" + std::to_string(i) + "]");
        if (!tj.is_object() || !tj.contains("name") || !tj["name"].is_string() ||
            tj["name"].get<std::string>().empty()) {
            at.problem("each track needs a \"name\"");
            continue;
        }
        TimelineTrack track;
        track.name = tj["name"].get<std::string>();
        at = ctx.at("tracks '" + track.name + "'");
        // Directors bind tracks by name, so two with one name drive the same object. The second is
        // reported but still added.
        if (!names.insert(track.name).second) at.problem("a second track with this name");
        for (const auto& [k, v] : tj.items()) {
            const ReadContext kc = at.at("." + k);
            if (k == "name" || k == "comment") continue;
            if (k == "signals") {
                readSignals(v, track, t->duration, kc);
            } else if (k == "activation") {
                readActivation(v, track, t->duration, kc);
            } else if (k == "animation") {
                readAnimationClips(v, track, t->duration, kc);
            } else if (k == "postPlayback") {
                const std::string s = v.is_string() ? v.get<std::string>() : "";
                if (s == "Revert") {
                    track.postPlayback = PostPlayback::Revert;
                } else if (s == "Active") {
                    track.postPlayback = PostPlayback::Active;
                } else if (s == "Inactive") {
                    track.postPlayback = PostPlayback::Inactive;
                } else if (s == "LeaveAsIs") {
                    track.postPlayback = PostPlayback::LeaveAsIs;
                } else {
                    kc.problem("expected \"Revert\", \"Active\", \"Inactive\" or \"LeaveAsIs\", got " + describeJson(v));
                }
            } else {
                kc.problem("unknown key (a track has name, signals, activation, postPlayback, animation)");
            }
        }
        t->tracks.push_back(std::move(track));
    }
    return t;
}

// ---- level-file records -------------------------------------------------------------------

void FieldCodec<TimelineBinding>::read(const Json& j, TimelineBinding& v, const ReadContext& ctx) {
    if (!j.is_object() || !j.contains("track") || !j["track"].is_string() || !j.contains("object"))
        return ctx.problem("expected {\"track\": NAME, \"object\": PATH}, got " + describeJson(j));
    // An unknown key is reported, yet the binding is still read.
    for (const auto& [k, x] : j.items())
        if (k != "track" && k != "object") ctx.problem("unknown key '" + k + "' (a binding has track, object)");
    v.track = j["track"].get<std::string>();
    FieldCodec<Ref<GameObject>>::read(j["object"], v.object, ctx.at(".object"));
}

void FieldCodec<SignalReaction>::read(const Json& j, SignalReaction& v, const ReadContext& ctx) {
    if (!j.is_object() || !j.contains("signal") || !j["signal"].is_string())
        return ctx.problem("expected {\"signal\": NAME, \"reaction\": [{target, op, arg}]}, got " + describeJson(j));
    for (const auto& [k, x] : j.items())
        if (k != "signal" && k != "reaction") ctx.problem("unknown key '" + k + "' (a receiver has signal, reaction)");
    v.signal = j["signal"].get<std::string>();
    // Optional: a receiver without a reaction still counts as hearing its signal, which keeps fire
    // from warning.
    if (j.contains("reaction")) FieldCodec<Event>::read(j["reaction"], v.reaction, ctx.at(".reaction"));
}

// ---- the director ---------------------------------------------------------------------------

void TimelineDirector::describe(TypeBuilder<TimelineDirector>& t) {
    t.field("timeline", &TimelineDirector::timeline)
        .field("playOnAwake", &TimelineDirector::playOnAwake)
        .field("wrapMode", &TimelineDirector::wrapMode)
        .field("unscaledTime", &TimelineDirector::unscaledTime)
        .field("bindings", &TimelineDirector::bindings)
        .field("receivers", &TimelineDirector::receivers)
        .field("played", &TimelineDirector::played)
        .field("stopped", &TimelineDirector::stopped)
        .op("Play", &TimelineDirector::Play)
        .op("Stop", &TimelineDirector::Stop)
        .op("Pause", &TimelineDirector::Pause)
        .op("Resume", &TimelineDirector::Resume);
}

void TimelineDirector::start() {
    // Testing timeline here keeps a director without one quiet, since play would log a warning.
    if (playOnAwake && timeline) play();
}

void TimelineDirector::onEnable() {
    if (auto* sys = AnimationSystem::of(world())) sys->directors.add(*this);
}

void TimelineDirector::onDisable() {
    // Stopping first gives bound objects their post-playback state and invokes stopped if a run
    // was on. Enabling again registers the director but doesn't restart playback.
    stop();
    if (auto* sys = AnimationSystem::of(world())) sys->directors.remove(*this);
}

void TimelineDirector::onDestroy() {}

// Uses the first binding for the track and gives null when there is none, so callers must check
// the result.
GameObject* TimelineDirector::boundObject(std::string_view track) const {
    for (const TimelineBinding& b : bindings)
        if (b.track == track) return b.object.get();
    return nullptr;
}

void TimelineDirector::bind(std::string_view track, GameObject* object) {
    for (TimelineBinding& b : bindings)
        if (b.track == track) {
            b.object = Ref<GameObject>(object);
            return;
        }
    bindings.push_back({std::string(track), Ref<GameObject>(object)});
}

int TimelineDirector::addSignalListener(SignalListener fn) {
    // Stored before the counter moves on, so the returned id matches the entry that
    // removeSignalListener looks for.
    listeners_.emplace_back(nextListener_, std::move(fn));
    return nextListener_++;
}

void TimelineDirector::removeSignalListener(int id) {
    std::erase_if(listeners_, [&](const auto& p) { return p.first == id; });
}

void TimelineDirector::play() {
    if (!timeline) {
        log().warning("TimelineDirector on '" + gameObject().path() + "': play needs a timeline, and it has none");
        return;
    }
    // On a running director play acts as resume: the clock and saved states stay, and played isn't
    // invoked again.
    if (playing_) {
        paused_ = false;
        return;
    }
    playing_ = true;
    paused_ = false;
    // Makes the first advance count entries at exactly the starting time. That is whatever time_
    // holds: 0 after a stop, or the value of an earlier setTime.
    includeStart_ = true;
    ++run_;
    // The active flags must be saved before applyActivation changes them, or a Revert track would
    // restore the timeline's own state.
    savedActive_.clear();
    for (const TimelineTrack& t : timeline->tracks)
        if (!t.activation.empty())
            if (GameObject* o = boundObject(t.name)) savedActive_.emplace_back(Ref<GameObject>(o), o->activeSelf());
    const std::uint32_t run = run_;
    applyActivation();
    // Switching objects can run code that stops or restarts the director; run_ has then moved on
    // and this start isn't announced.
    if (run_ == run) played.invoke();
}

void TimelineDirector::stop() {
    // Makes stopping an idle director do nothing, so stopped isn't invoked when onDisable runs
    // without playback.
    if (!playing_) return;
    playing_ = false;
    paused_ = false;
    // The flags and run_ change before outside code is called, so a loop in advance or fire that
    // led here sees the run is over, and a nested stop returns at once.
    ++run_;
    revertActivation();
    time_ = 0;
    stopped.invoke();
}

void TimelineDirector::pause() {
    if (playing_) paused_ = true;
}

void TimelineDirector::resume() { paused_ = false; }

void TimelineDirector::setTime(double t) {
    // Seeking doesn't fire what lies between the old and new time; entries at exactly the new time
    // count in the next advance. Activation follows at once, even while paused.
    time_ = std::clamp(t, 0.0, static_cast<double>(duration()));
    includeStart_ = true;
    if (playing_) applyActivation();
}

void TimelineDirector::applyActivation() {
    if (!timeline) return;
    for (const TimelineTrack& t : timeline->tracks) {
        if (t.activation.empty()) continue;
        GameObject* o = boundObject(t.name);
        if (!o) continue;
        // Spans are half open: at time 5, [2, 5] is off and [5, 8] is on. The last clause covers
        // the end: with duration 10, [8, 10] stays on at time 10, which matters when the director
        // holds there.
        bool on = false;
        for (const TimelineSpan& s : t.activation)
            on = on || (time_ >= s.start && time_ < s.end) ||
                 (time_ >= duration() && s.end >= duration() && s.start < s.end);
        if (o->activeSelf() != on) o->setActive(on);
    }
}

void TimelineDirector::revertActivation() {
    if (!timeline) return;
    for (const TimelineTrack& t : timeline->tracks) {
        if (t.activation.empty()) continue;
        GameObject* o = boundObject(t.name);
        if (!o) continue;
        switch (t.postPlayback) {
            case PostPlayback::Revert:
                // An object that wasn't bound when play ran has no saved entry and stays as it is.
                for (const auto& [ref, was] : savedActive_)
                    if (ref.get() == o) o->setActive(was);
                break;
            case PostPlayback::Active: o->setActive(true); break;
            case PostPlayback::Inactive: o->setActive(false); break;
            case PostPlayback::LeaveAsIs: break;
        }
    }
    savedActive_.clear();
}

// A signal carries an op, a name or both. The op goes to the track's object, or the director's own
// when the track is unbound; the name goes to receivers, then to listeners. Sending an op counts
// as being heard, so the warning is for a bare name that reached nobody.
void TimelineDirector::fire(const TimelineTrack& track, const TimelineSignal& s) {
    bool heard = false;
    const std::string path = timeline ? timeline->path : std::string();
    if (!s.op.empty()) {
        GameObject* target = boundObject(track.name);
        if (!target) target = &gameObject();
        AnimEvent ev{s.time, s.op, s.arg};
        sendAnimEvent(world().registry(), log(), *target, ev, "Timeline " + path + " signal");
        heard = true;
    }
    if (s.name.empty()) return;
    const std::uint32_t run = run_;
    for (const SignalReaction& r : receivers)
        if (r.signal == s.name) {
            r.reaction.invoke();
            heard = true;
            // The reaction ended this run, so the remaining receivers and listeners are skipped.
            if (run_ != run) return;
        }
    // A copy, because a listener may add or remove listeners while it is called; such changes show
    // from the next signal on.
    const auto listeners = listeners_;
    for (const auto& [id, fn] : listeners) {
        fn(s.name);
        heard = true;
        if (run_ != run) return;
    }
    if (!heard)
        log().warning("TimelineDirector on '" + gameObject().path() + "': signal '" + s.name + "' of " + path +
                      " has no receiver");
}

void TimelineDirector::animationCrossed(double from, double to, bool include) {
    // Everything the step passes, in time order across tracks (track order on ties).
    struct Hit {
        double time;
        std::size_t track;
        std::size_t index;
        bool signal;
    };
    // Entries are gathered before the first one fires, since firing can change the director's
    // state.
    std::vector<Hit> hits;
    const std::shared_ptr<Timeline> tl = timeline;  // kept alive while signals run
    for (std::size_t ti = 0; ti < tl->tracks.size(); ++ti) {
        const TimelineTrack& t = tl->tracks[ti];
        forEachCrossed(t.signals, from, to, include, tl->duration, false,
                       [&](std::size_t i) { hits.push_back({t.signals[i].time, ti, i, true}); });
        forEachCrossed(t.animation, from, to, include, tl->duration, false,
                       [&](std::size_t i) { hits.push_back({t.animation[i].time, ti, i, false}); });
    }
    // Signals were pushed before clips within a track, so at equal times a track's signal comes
    // first.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.time < b.time; });
    const std::uint32_t run = run_;
    for (const Hit& h : hits) {
        // Tested before each entry, since the one before may have stopped or restarted the
        // director or destroyed its object.
        if (run_ != run || !playing_ || gameObject().destroyed()) return;
        const TimelineTrack& t = tl->tracks[h.track];
        if (h.signal) {
            fire(t, t.signals[h.index]);
            continue;
        }
        const TimelineAnimationClip& c = t.animation[h.index];
        GameObject* o = boundObject(t.name);
        // A missing object and a missing animator end in the same warning, and the step goes on.
        Animator* a = o ? o->getComponent<Animator>() : nullptr;
        if (!a) {
            log().warning("TimelineDirector on '" + gameObject().path() + "': track '" + t.name +
                          "' has no animator to play '" + c.state + "'");
            continue;
        }
        if (c.fade > 0)
            a->crossFadeInFixedTime(c.state, c.fade);
        else
            a->play(c.state, 0);
    }
}

// Splits dt at the end of the timeline. Looping with length 2, time 1.5 and dt 1, the first pass
// covers 1.5 to 2 and leaves 0.5, and the second covers 0 to 0.5.
void TimelineDirector::advance(float dt) {
    if (!playing_ || paused_ || !timeline || dt <= 0) return;
    const double length = timeline->duration;
    double from = time_;
    double left = dt;
    const std::uint32_t run = run_;
    // The cap bounds the work when dt spans many short loops; time left after 16 passes is
    // dropped.
    for (int cycle = 0; cycle < 16 && left > 0; ++cycle) {
        const double to = std::min(from + left, length);
        left -= to - from;
        // Set before anything fires, so called code sees the time at the end of the step.
        time_ = to;
        animationCrossed(from, to, includeStart_);
        includeStart_ = false;
        if (run_ != run || !playing_) return;  // a signal stopped or restarted it
        applyActivation();
        if (to < length) return;
        // A timeline of length 0 can't use up any time, so it falls through to stop instead of
        // looping.
        if (wrapMode == TimelineWrap::Loop && length > 0) {
            from = 0;
            time_ = 0;
            // Entries at time 0 fire again on each lap. If dt ran out exactly at the end, they
            // wait for the next advance.
            includeStart_ = true;
            continue;
        }
        // Holding leaves the director playing at its last time until stop is called, so stopped
        // isn't invoked here.
        if (wrapMode == TimelineWrap::Hold) return;
        stop();
        return;
    }
}

}  // namespace eng
