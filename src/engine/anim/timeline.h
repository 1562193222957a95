#pragma once
// Timelines: a cinematic's script as a shared asset, played by a
// TimelineDirector on a scene object.
//
//   { "asset": "Timeline", "duration": 12.5,
//     "tracks": [
//       { "name": "Story", "signals": [ { "time": 3, "name": "Mesage" },
//                                       { "time": 12.4, "op": "FinCine" } ] },
//       { "name": "Shot1", "activation": [ [0, 4], [6, 8] ], "postPlayback": "Revert" },
//       { "name": "Hunter", "animation": [ { "time": 1, "state": "Cogida", "fade": 0.2 } ] } ] }
//
// Each track is bound, by the director, to a scene object. A signal calls
// its "op" (with "arg") on the bound object's components (the director's
// own object when the track is unbound) and/or is reported by "name" to the
// director's receivers and listeners. An activation track keeps its object
// active during its spans [start, end) and inactive outside them while the
// timeline plays; when it stops the object reverts to how it was ("Revert"),
// or is left "Active", "Inactive" or as it is ("LeaveAsIs"). An animation
// track plays (or cross-fades to) an animator state of its object at a time.
//
// Signals fire once as play time passes them, also when a frame steps over
// them; a signal at time 0 fires on the first frame of play.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim_events.h"
#include "engine/level/event.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {

struct TimelineSignal {
    float time = 0;
    std::string name;
    std::string op;
    Arg arg;
};

struct TimelineSpan {
    float start = 0;
    float end = 0;
};

struct TimelineAnimationClip {
    float time = 0;
    std::string state;
    float fade = 0;  // seconds of cross-fade; 0 plays at once
};

enum class PostPlayback { Revert, Active, Inactive, LeaveAsIs };

struct TimelineTrack {
    std::string name;
    std::vector<TimelineSignal> signals;  // sorted by time
    std::vector<TimelineSpan> activation;
    PostPlayback postPlayback = PostPlayback::Revert;
    std::vector<TimelineAnimationClip> animation;  // sorted by time
};

class Timeline {
public:
    std::string path;
    float duration = 0;
    std::vector<TimelineTrack> tracks;
    int trackIndex(std::string_view name) const;

    static std::shared_ptr<Timeline> load(const Json& j, ReadContext& ctx);
};

// A track name and the scene object it drives.
struct TimelineBinding {
    std::string track;
    Ref<GameObject> object;
};
template <>
struct FieldCodec<TimelineBinding> {
    static std::string typeName() { return "binding {track, object}"; }
    static void read(const Json& j, TimelineBinding& v, const ReadContext& ctx);
    static Json write(const TimelineBinding&) { return Json::object(); }
};

// What a signal name does in this scene: the level's reaction to it.
struct SignalReaction {
    std::string signal;
    Event reaction;
};
template <>
struct FieldCodec<SignalReaction> {
    static std::string typeName() { return "receiver {signal, reaction}"; }
    static void read(const Json& j, SignalReaction& v, const ReadContext& ctx);
    static Json write(const SignalReaction&) { return Json::object(); }
};

enum class TimelineWrap { None, Hold, Loop };

class TimelineDirector : public Component {
public:
    static void describe(TypeBuilder<TimelineDirector>& t);
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // ---- scene-set ----
    Asset<Timeline> timeline;
    bool playOnAwake = true;
    // None: stops at the end; Hold: stays on the last frame, playing; Loop.
    TimelineWrap wrapMode = TimelineWrap::None;
    bool unscaledTime = false;
    std::vector<TimelineBinding> bindings;
    std::vector<SignalReaction> receivers;
    Event played;   // when play starts
    Event stopped;  // when it stops, by stop() or at the end

    // ---- control ----
    void play();
    void stop();
    void pause();
    void resume();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    double time() const { return time_; }
    // Moves the play head without firing the signals in between.
    void setTime(double t);
    float duration() const { return timeline ? timeline->duration : 0.0f; }
    GameObject* boundObject(std::string_view track) const;
    void bind(std::string_view track, GameObject* object);

    // Code listeners of signal names, after the receivers.
    using SignalListener = std::function<void(const std::string& signal)>;
    int addSignalListener(SignalListener fn);
    void removeSignalListener(int id);

    void advance(float dt);

    void Play() { play(); }
    void Stop() { stop(); }
    void Pause() { pause(); }
    void Resume() { resume(); }

private:
    void fire(const TimelineTrack& track, const TimelineSignal& s);
    void applyActivation();
    void revertActivation();
    void animationCrossed(double from, double to, bool include);

    bool playing_ = false;
    bool paused_ = false;
    bool includeStart_ = true;
    double time_ = 0;
    std::uint32_t run_ = 0;  // grows on every play and stop
    std::vector<std::pair<Ref<GameObject>, bool>> savedActive_;
    std::vector<std::pair<int, SignalListener>> listeners_;
    int nextListener_ = 1;
};

}  // namespace eng
