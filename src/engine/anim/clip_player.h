#pragma once
// ClipPlayer: the simple clip player. Plays one named clip at a time, at a
// speed (negative plays it backwards) from a given time, and fires the
// clip's events as play passes them. A clip that runs off its end (or its
// start, backwards) stops and is rewound, unless it loops, ping-pongs (its
// speed turns round at each end) or clamps forever.
//
// In level files:
//   "ClipPlayer": { "clip": "Cortina", "playAutomatically": false,
//                   "clips": [ { "name": "Cortina", "length": 1.5, "wrap": "Once",
//                                "events": [ { "time": 1.5, "op": "Cerrada" } ] } ] }

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_events.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {

enum class ClipWrap { Once, Loop, PingPong, ClampForever };

struct AnimationClipDef {
    std::string name;
    float length = 1;
    ClipWrap wrap = ClipWrap::Once;
    std::vector<AnimEvent> events;
};

template <>
struct FieldCodec<AnimationClipDef> {
    static std::string typeName() { return "clip {name, length, wrap, events}"; }
    static void read(const Json& j, AnimationClipDef& v, const ReadContext& ctx);
    static Json write(const AnimationClipDef& v);
};

// The play state of one clip; game code sets speed and time directly.
struct ClipState {
    std::string name;
    float length = 0;
    ClipWrap wrap = ClipWrap::Once;
    float speed = 1;
    float time = 0;  // seconds into the clip
    bool playing = false;
    float normalizedTime() const { return length > 0 ? time / length : 0; }
};

class ClipPlayer : public Component {
public:
    static void describe(TypeBuilder<ClipPlayer>& t);
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

    std::vector<AnimationClipDef> clips;
    std::string clip;  // the default clip
    bool playAutomatically = true;
    bool unscaledTime = false;

    // Plays the clip from its state's current time (set `time` first to
    // start elsewhere); other clips stop. False, with a log line, when
    // there is no such clip.
    bool play(std::string_view name);
    bool play() { return play(clip); }
    // Sets speed and time, then plays.
    bool play(std::string_view name, float speed, float time);
    void stop();                       // every clip, rewound
    void stop(std::string_view name);  // that clip, rewound
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;
    ClipState* state(std::string_view name);
    const ClipState* state(std::string_view name) const;
    float length(std::string_view name) const;  // 0 for an unknown clip

    void advance(float dt);

    void Play(const std::string& name) { play(name); }
    void PlayDefault() { play(); }
    void PlayBackwards(const std::string& name);
    void Stop() { stop(); }

private:
    void build();
    std::vector<ClipState> states_;
    std::vector<bool> fresh_;  // the next step includes the start point
    bool built_ = false;
};

}  // namespace eng
