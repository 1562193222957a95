#pragma once
// Animator: runs an AnimatorController's state machine on its object.
//
// Each frame, in the world's animate phase, the current state (and the one
// being cross-faded to) advance by frame time × animator speed × state
// speed; animation events crossed by that step call their operations on the
// components of this object; then transitions are checked: any-state
// transitions first, then the current state's, in file order, the first
// whose conditions hold (and whose exit time was reached, when it has one)
// starts. A trigger stays armed until a transition that tests it starts, or
// until it is reset. While a cross-fade runs no transition starts; play and
// cross-fade calls still do. With the controller's IK pass on, every
// component of the object then gets onAnimatorIK(0), where it may set the
// look-at weights and point.
//
// Negative speed plays states backwards (events fire going backwards);
// speed 0 holds everything, events included.

#include <functional>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/level/registry.h"
#include "engine/scene/component.h"

namespace eng {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

// What game code reads of a playing state.
struct AnimatorStateInfo {
    std::string name;
    std::string tag;
    float length = 0;
    bool loop = false;
    float speed = 1;
    float normalizedTime = 0;  // whole part: completed loops; past 1 once a non-looping state ends
    bool valid = false;
};

struct LookAtWeights {
    float weight = 0;
    float body = 0;
    float head = 1;
    float eyes = 0;
    float clamp = 0.5f;
};

class Animator : public Component {
public:
    static void describe(TypeBuilder<Animator>& t);
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // ---- scene-set ----
    Asset<AnimatorController> controller;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Off: a disabled animator starts again from the default state with
    // default parameters when it is enabled again.
    bool keepStateOnDisable = false;

    // ---- parameters ----
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setBool(std::string_view name, bool value);
    void setInteger(std::string_view name, int value);
    void setFloat(std::string_view name, float value);
    bool getBool(std::string_view name) const;  // also a trigger's armed state
    int getInteger(std::string_view name) const;
    float getFloat(std::string_view name) const;
    bool isTriggerSet(std::string_view name) const { return getBool(name); }
    bool hasParameter(std::string_view name) const;

    // ---- states ----
    // Plays a state at once. Without a time, a state that is already playing
    // carries on; any other starts at its beginning.
    void play(std::string_view state, float normalizedTime = std::numeric_limits<float>::quiet_NaN());
    // Cross-fades from the current state over `duration` seconds.
    void crossFadeInFixedTime(std::string_view state, float duration, float fixedTimeOffset = 0);
    // Cross-fades over a fraction of the current state's length.
    void crossFade(std::string_view state, float normalizedDuration, float normalizedTimeOffset = 0);
    // Back to the default state and default parameters.
    void rebind();

    AnimatorStateInfo currentState() const;
    AnimatorStateInfo nextState() const;  // the cross-fade's destination; invalid when none
    const std::string& currentStateName() const;
    float normalizedTime() const { return normalizedTimeOf(current_); }
    bool isInTransition() const { return next_.index >= 0; }
    bool isName(std::string_view state) const { return currentStateName() == state; }
    float transitionProgress() const;  // 0..1 while cross-fading
    // The states' tints blended by the cross-fade: a pose colour the front end may show.
    Vec4 poseTint() const;

    // Called as a state starts playing (at the start of a cross-fade into it)
    // and when it stops playing.
    using StateHook = std::function<void(Animator&, const AnimatorStateInfo&)>;
    int addStateEnterListener(StateHook hook);
    int addStateExitListener(StateHook hook);
    void removeStateListener(int id);

    // ---- look-at (read by the front end's IK, set during onAnimatorIK) ----
    void setLookAtWeight(float weight, float body = 0, float head = 1, float eyes = 0, float clamp = 0.5f);
    void setLookAtPosition(const Vec3& point) { lookAtPosition_ = point; }
    const LookAtWeights& lookAtWeights() const { return lookAt_; }
    const Vec3& lookAtPosition() const { return lookAtPosition_; }

    // ---- the animate phase ----
    void advance(float dt);

    // Level-file operations.
    void SetTrigger(const std::string& name) { setTrigger(name); }
    void ResetTrigger(const std::string& name) { resetTrigger(name); }
    void Play(const std::string& state) { play(state); }
    void SetSpeed(float s) { speed = s; }
    void SetBoolTrue(const std::string& name) { setBool(name, true); }
    void SetBoolFalse(const std::string& name) { setBool(name, false); }
    void Rebind() { rebind(); }
    void SetEnabled(bool on) { setEnabled(on); }

private:
    struct Playing {
        int index = -1;
        double time = 0;  // seconds of state time since it began (may pass its length)
        bool includeStart = true;
    };
    struct Param {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    const AnimatorStateDef* def(const Playing& p) const;
    AnimatorStateInfo info(const Playing& p) const;
    // info(p).normalizedTime without the names: what a frame reads.
    float normalizedTimeOf(const Playing& p) const;
    bool ready(const char* what) const;
    const AnimatorParameter* param(std::string_view name, AnimatorParameterType type, const char* what,
                                   std::size_t* index = nullptr) const;
    void resetParameters();
    void enter(Playing& slot, int state, double time);
    void exitState(const Playing& p);
    void startTransition(int state, double duration, double offsetSeconds);
    void finishTransition();
    void step(Playing& p, double dt);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool tryTransitions(double prevNorm, double curNorm);
    float stateSpeed(const AnimatorStateDef& d) const;
    void warnOnce(const std::string& key, const std::string& line) const;

    std::shared_ptr<AnimatorController> bound_;  // the controller the parameters were made for
    std::vector<Param> params_;
    Playing current_;
    Playing next_;
    double fadeElapsed_ = 0;
    double fadeDuration_ = 0;
    bool entered_ = false;
    std::uint32_t generation_ = 0;  // grows on every state entry
    bool needsReset_ = false;
    LookAtWeights lookAt_;
    Vec3 lookAtPosition_{0, 0, 0};
    std::vector<std::tuple<int, bool, StateHook>> hooks_;  // id, enter?, hook
    int nextHook_ = 1;
    mutable std::set<std::string> warned_;
};

}  // namespace eng
