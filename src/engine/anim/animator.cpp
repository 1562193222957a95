/*
 * Runs a state machine whose states, transitions and parameters come from a shared controller. Two
 * slots hold the play positions: current_ is the state playing, next_ the one being faded to, if
 * there is one. Each frame advance steps both slots, fires the events they cross, then either
 * moves the fade on or looks for a transition. Events and listeners may call back into the
 * animator, so enter raises generation_ and the code that sent the events compares it afterwards
 * to notice that the state changed. Public calls go through ready first, where they depend on the
 * bound controller matching the assigned one.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace eng {

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("updateMode", &Animator::updateMode)
        .field("keepStateOnDisable", &Animator::keepStateOnDisable)
        .op("SetTrigger", &Animator::SetTrigger)
        .op("ResetTrigger", &Animator::ResetTrigger)
        .op("Play", &Animator::Play)
        .op("SetSpeed", &Animator::SetSpeed)
        .op("SetBoolTrue", &Animator::SetBoolTrue)
        .op("SetBoolFalse", &Animator::SetBoolFalse)
        .op("Rebind", &Animator::Rebind)
        .op("SetEnabled", &Animator::SetEnabled);
}

void Animator::awake() {}

// The reset left pending by onDisable happens before joining the roster, so the next advance
// starts from the default state. With keepStateOnDisable nothing is pending and play resumes where
// it stopped.
void Animator::onEnable() {
    if (needsReset_) {
        needsReset_ = false;
        rebind();
    }
    if (auto* sys = AnimationSystem::of(world())) sys->animators.add(*this);
}

void Animator::onDisable() {
    if (!keepStateOnDisable) needsReset_ = true;
    if (auto* sys = AnimationSystem::of(world())) sys->animators.remove(*this);
}

// ---- helpers -------------------------------------------------------------------

void Animator::warnOnce(const std::string& key, const std::string& line) const {
    // The insert reports whether the key is new, so a mistake repeated each frame is logged once
    // per animator.
    if (warned_.insert(key).second) log().warning("Animator on '" + gameObject().path() + "': " + line);
}

// Binds lazily: when the assigned controller is not the bound one, parameters and both slots are
// reset, since their indices refer to the old controller's lists. The const_cast is there because
// const getters also pass through here. No exit listeners run for the dropped states.
bool Animator::ready(const char* what) const {
    if (!controller) {
        warnOnce("#nocontroller", std::string(what) + " needs a controller, and it has none");
        return false;
    }
    if (bound_ != controller) {
        auto* self = const_cast<Animator*>(this);
        self->bound_ = controller;
        self->resetParameters();
        self->current_ = {};
        self->next_ = {};
        self->entered_ = false;
    }
    return true;
}

// Keeps params_ parallel to the controller's parameter list, so one index serves both. Triggers
// start unset, because b takes a default for Bool parameters alone.
void Animator::resetParameters() {
    params_.assign(bound_ ? bound_->parameters.size() : 0, Param{});
    if (!bound_) return;
    for (std::size_t i = 0; i < params_.size(); ++i) {
        const AnimatorParameter& p = bound_->parameters[i];
        params_[i].f = p.defaultFloat;
        params_[i].i = p.defaultInt;
        params_[i].b = p.type == AnimatorParameterType::Bool && p.defaultBool;
    }
}

// Finds a parameter by name and checks its type, warning once for either failure. The index is
// written only on success, so callers must test the result before using it.
const AnimatorParameter* Animator::param(std::string_view name, AnimatorParameterType type, const char* what,
                                         std::size_t* index) const {
    if (!ready(what)) return nullptr;
    const int i = bound_->parameterIndex(name);
    if (i < 0) {
        warnOnce("#param:" + std::string(name),
                 "no parameter '" + std::string(name) + "' in " + bound_->path + " (" + what + ")");
        return nullptr;
    }
    const AnimatorParameter& p = bound_->parameters[static_cast<std::size_t>(i)];
    if (p.type != type) {
        warnOnce("#type:" + std::string(name) + what, "parameter '" + std::string(name) + "' is not the kind " +
                                                          what + " sets");
        return nullptr;
    }
    if (index) *index = static_cast<std::size_t>(i);
    return &p;
}

// Returns null for an empty slot or an index outside the controller's states; callers use that as
// the test for whether anything is playing.
const AnimatorStateDef* Animator::def(const Playing& p) const {
    if (!bound_ || p.index < 0 || p.index >= static_cast<int>(bound_->states.size())) return nullptr;
    return &bound_->states[static_cast<std::size_t>(p.index)];
}

// The state's own speed times a float parameter, if one is linked: 1.5 with a parameter of 2 gives
// 3. A parameter at 0 freezes the state.
float Animator::stateSpeed(const AnimatorStateDef& d) const {
    float s = d.speed;
    if (d.speedParameter >= 0 && d.speedParameter < static_cast<int>(params_.size()))
        s *= params_[static_cast<std::size_t>(d.speedParameter)].f;
    return s;
}

AnimatorStateInfo Animator::info(const Playing& p) const {
    AnimatorStateInfo i;
    const AnimatorStateDef* d = def(p);
    if (!d) return i;
    i.valid = true;
    i.name = d->name;
    i.tag = d->tag;
    i.length = d->length;
    i.loop = d->loop;
    i.speed = stateSpeed(*d);
    i.normalizedTime = normalizedTimeOf(p);
    return i;
}

// Not wrapped for looping states: 2.5 s into a 1 s loop gives 2.5, and tryTransitions relies on
// the whole part to tell cycles apart. A state of zero length reads 0 until time has moved, then
// 1.
float Animator::normalizedTimeOf(const Playing& p) const {
    const AnimatorStateDef* d = def(p);
    if (!d) return 0.0f;
    return d->length > 0 ? static_cast<float>(p.time / d->length) : (p.time != 0 ? 1.0f : 0.0f);
}

// ---- parameters ------------------------------------------------------------------

void Animator::setTrigger(std::string_view name) {
    std::size_t i = 0;
    if (param(name, AnimatorParameterType::Trigger, "setTrigger", &i)) params_[i].b = true;
}

void Animator::resetTrigger(std::string_view name) {
    std::size_t i = 0;
    if (param(name, AnimatorParameterType::Trigger, "resetTrigger", &i)) params_[i].b = false;
}

void Animator::setBool(std::string_view name, bool value) {
    std::size_t i = 0;
    if (param(name, AnimatorParameterType::Bool, "setBool", &i)) params_[i].b = value;
}

void Animator::setInteger(std::string_view name, int value) {
    std::size_t i = 0;
    if (param(name, AnimatorParameterType::Int, "setInteger", &i)) params_[i].i = value;
}

void Animator::setFloat(std::string_view name, float value) {
    std::size_t i = 0;
    if (param(name, AnimatorParameterType::Float, "setFloat", &i)) params_[i].f = value;
}

// Skips the type check the other getters make, so a trigger can be read as well; an unknown name
// gives false without a warning.
bool Animator::getBool(std::string_view name) const {
    if (!ready("getBool")) return false;
    const int i = bound_->parameterIndex(name);
    if (i < 0) return false;
    return params_[static_cast<std::size_t>(i)].b;
}

int Animator::getInteger(std::string_view name) const {
    std::size_t i = 0;
    return param(name, AnimatorParameterType::Int, "getInteger", &i) ? params_[i].i : 0;
}

float Animator::getFloat(std::string_view name) const {
    std::size_t i = 0;
    return param(name, AnimatorParameterType::Float, "getFloat", &i) ? params_[i].f : 0.0f;
}

bool Animator::hasParameter(std::string_view name) const {
    return controller && controller->parameterIndex(name) >= 0;
}

// ---- states ------------------------------------------------------------------------

int Animator::addStateEnterListener(StateHook hook) {
    // Enter and exit listeners share one list and one id counter, so an id alone is enough to
    // remove either kind.
    hooks_.emplace_back(nextHook_, true, std::move(hook));
    return nextHook_++;
}

int Animator::addStateExitListener(StateHook hook) {
    hooks_.emplace_back(nextHook_, false, std::move(hook));
    return nextHook_++;
}

void Animator::removeStateListener(int id) {
    std::erase_if(hooks_, [&](const auto& h) { return std::get<0>(h) == id; });
}

// The slot is filled and generation_ raised before the listeners run, so they see the new state
// and can safely be followed by a generation check in the caller.
void Animator::enter(Playing& slot, int state, double time) {
    slot.index = state;
    slot.time = time;
    // Lets a marker exactly at the entry time fire on the first step, which would otherwise
    // exclude its starting point.
    slot.includeStart = true;
    ++generation_;
    const AnimatorStateInfo i = info(slot);
    // Walks a copy, because a listener may add or remove listeners. One removed during the walk is
    // still called this time.
    const auto hooks = hooks_;
    for (const auto& [id, isEnter, fn] : hooks)
        if (isEnter) fn(*this, i);
}

void Animator::exitState(const Playing& p) {
    if (p.index < 0) return;
    const AnimatorStateInfo i = info(p);
    const auto hooks = hooks_;
    for (const auto& [id, isEnter, fn] : hooks)
        if (!isEnter) fn(*this, i);
}

// A NaN time means "don't restart": it does nothing if the state is already playing with no fade,
// and otherwise starts at 0. A real time is a fraction of the length, so 0.5 on a 2 s state starts
// at 1 s.
void Animator::play(std::string_view state, float normalizedTime) {
    if (!ready("play")) return;
    const int idx = bound_->stateIndex(state);
    if (idx < 0) {
        warnOnce("#state:" + std::string(state), "no state '" + std::string(state) + "' in " + bound_->path);
        return;
    }
    // Keeps the next advance from entering the default state over this one.
    entered_ = true;
    const bool keep = std::isnan(normalizedTime);
    if (keep && current_.index == idx && next_.index < 0) return;
    const AnimatorStateDef& d = bound_->states[static_cast<std::size_t>(idx)];
    const double t = keep ? 0.0 : static_cast<double>(normalizedTime) * d.length;
    // Cutting off a fade leaves two states, so both get their exit call, the destination first.
    if (next_.index >= 0) {
        exitState(next_);
        next_ = {};
    }
    exitState(current_);
    enter(current_, idx, t);
}

void Animator::crossFadeInFixedTime(std::string_view state, float duration, float fixedTimeOffset) {
    if (!ready("crossFade")) return;
    const int idx = bound_->stateIndex(state);
    if (idx < 0) {
        warnOnce("#state:" + std::string(state), "no state '" + std::string(state) + "' in " + bound_->path);
        return;
    }
    // With nothing playing there is no source to fade from, so the state is entered at once and
    // the duration is ignored.
    if (!entered_ || current_.index < 0) {
        entered_ = true;
        enter(current_, idx, fixedTimeOffset);
        return;
    }
    // Asking again for the state already playing, or already faded to, changes nothing.
    if (next_.index == idx || (next_.index < 0 && current_.index == idx)) return;
    // Asking for the source of a running fade does get here: during A to B, a request for A
    // completes the move to B, then fades back to A.
    startTransition(idx, std::max(0.0f, duration), fixedTimeOffset);
}

// Converts fractions to seconds: the duration counts in lengths of the source state, the offset in
// lengths of the destination. During a fade the source is the fade's destination, matching
// startTransition. A duration of 0.25 from a 2 s state gives 0.5 s. An unknown name is left for
// crossFadeInFixedTime to report.
void Animator::crossFade(std::string_view state, float normalizedDuration, float normalizedTimeOffset) {
    if (!ready("crossFade")) return;
    const AnimatorStateDef* from = def(next_.index >= 0 ? next_ : current_);
    const AnimatorStateDef* to = bound_->state(state);
    const float seconds = normalizedDuration * (from ? from->length : 0.0f);
    const float offset = normalizedTimeOffset * (to ? to->length : 0.0f);
    crossFadeInFixedTime(state, seconds, offset);
}

// Forgets all play state without calling exit listeners. Clearing entered_ makes the next advance
// enter the default state.
void Animator::rebind() {
    bound_ = controller;
    resetParameters();
    current_ = {};
    next_ = {};
    fadeElapsed_ = fadeDuration_ = 0;
    entered_ = false;
}

// With a fade, enter listeners run at its start and exit listeners at its end, so both states
// count as active in between. Without one, the old state exits before the new one enters.
void Animator::startTransition(int state, double duration, double offsetSeconds) {
    if (next_.index >= 0) finishTransition();  // an interrupted fade: its destination is the new source
    if (duration <= 0) {
        exitState(current_);
        enter(current_, state, offsetSeconds);
        return;
    }
    fadeElapsed_ = 0;
    fadeDuration_ = duration;
    enter(next_, state, offsetSeconds);
}

// Promotes the destination with the time it has already played. The slots are settled before
// exitState, so exit listeners see the new current state, and generation_ stays as it was because
// nothing is entered.
void Animator::finishTransition() {
    const Playing old = current_;
    current_ = next_;
    next_ = {};
    fadeElapsed_ = fadeDuration_ = 0;
    exitState(old);
}

AnimatorStateInfo Animator::currentState() const {
    // Called for its side effect: after a controller swap it clears the old slots before they are
    // read.
    ready("currentState");
    return info(current_);
}

AnimatorStateInfo Animator::nextState() const { return info(next_); }

const std::string& Animator::currentStateName() const {
    static const std::string none;
    const AnimatorStateDef* d = def(current_);
    return d ? d->name : none;
}

float Animator::transitionProgress() const {
    if (next_.index < 0 || fadeDuration_ <= 0) return 0;
    return static_cast<float>(std::min(1.0, fadeElapsed_ / fadeDuration_));
}

// Blends linearly by fade progress: 0.1 s into a 0.4 s fade gives 0.25, so three quarters of the
// tint still comes from the source. White when no state is playing.
Vec4 Animator::poseTint() const {
    const AnimatorStateDef* a = def(current_);
    const AnimatorStateDef* b = def(next_);
    if (!a) return {1, 1, 1, 1};
    if (!b) return a->tint;
    const float w = transitionProgress();
    return a->tint + (b->tint - a->tint) * w;
}

void Animator::setLookAtWeight(float weight, float body, float head, float eyes, float clamp) {
    auto c01 = [](float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); };
    lookAt_ = {c01(weight), c01(body), c01(head), c01(eyes), c01(clamp)};
}

// ---- the animate phase ---------------------------------------------------------------

void Animator::step(Playing& p, double dt) {
    const AnimatorStateDef* d = def(p);
    if (!d) return;
    const double move = dt * stateSpeed(*d);
    // Returning before includeStart is cleared keeps a start marker pending while the state is
    // paused.
    if (move == 0) return;
    const double from = p.time;
    const double to = from + move;
    const bool includeStart = p.includeStart;
    // Stored before any event fires, since an event may call play and refill this slot; writing
    // afterwards would overwrite the new state's time.
    p.time = to;
    p.includeStart = false;
    // The index is compared as well as the generation because rebind clears the slots without
    // raising generation_.
    const std::uint32_t gen = generation_;
    const int index = p.index;
    // Named only when an event fires: most steps cross none.
    std::string source;
    // Time keeps growing across loops: a step from 0.9 to 1.1 in a 1 s loop fires markers at 0.95
    // and, from the next cycle, at 0.05.
    forEachCrossed(d->events, from, to, includeStart, d->length, d->loop, [&](std::size_t i) {
        // An event that switched states ends this state's events for the frame.
        if (generation_ != gen || p.index != index || gameObject().destroyed()) return;
        if (source.empty()) source = "Animator state '" + d->name + "'";
        sendAnimEvent(world().registry(), log(), gameObject(), d->events[i], source);
    });
}

// Conditions are joined by "and", so an empty list holds. An index outside the parameters fails
// the whole transition.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    using Mode = AnimatorCondition::Mode;
    for (const AnimatorCondition& c : t.conditions) {
        if (c.parameter < 0 || c.parameter >= static_cast<int>(params_.size())) return false;
        const Param& v = params_[static_cast<std::size_t>(c.parameter)];
        const auto type = bound_->parameters[static_cast<std::size_t>(c.parameter)].type;
        const float x = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case Mode::If: ok = v.b; break;
            case Mode::IfNot: ok = !v.b; break;
            case Mode::Greater: ok = x > c.threshold; break;
            case Mode::Less: ok = x < c.threshold; break;
            case Mode::Equals: ok = x == c.threshold; break;
            case Mode::NotEqual: ok = x != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Takes at most one transition per call, the first that fits, with those from any state tried
// before the current state's own. List order is therefore priority.
bool Animator::tryTransitions(double prevNorm, double curNorm) {
    const AnimatorStateDef* cur = def(current_);
    if (!cur) return false;
    auto exitReached = [&](const AnimatorTransition& t) {
        if (!t.hasExitTime) return true;
        const double x = t.exitTime;
        if (curNorm < x) return false;
        if (!cur->loop) return true;
        // A looping state offers its exit time once per cycle.
        return std::floor(curNorm - x) > std::floor(prevNorm - x);
    };
    auto attempt = [&](const AnimatorTransition& t, bool any) {
        if (any && t.to == current_.index && !t.canTransitionToSelf) return false;
        if (!exitReached(t) || !conditionsHold(t)) return false;
        // Triggers are used up only once the transition is certain. One whose transition was held
        // back, say by its exit time, stays set for later frames.
        for (const AnimatorCondition& c : t.conditions)
            if (bound_->parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
                params_[static_cast<std::size_t>(c.parameter)].b = false;
        const AnimatorStateDef& dest = bound_->states[static_cast<std::size_t>(t.to)];
        // A duration that is not fixed is a fraction of the source's length, while the offset
        // below is always a fraction of the destination's.
        const double duration = t.fixedDuration ? t.duration : t.duration * cur->length;
        startTransition(t.to, duration, static_cast<double>(t.offset) * dest.length);
        return true;
    };
    for (const AnimatorTransition& t : bound_->anyState)
        if (attempt(t, true)) return true;
    // Copy: the state's list belongs to the asset, which outlives the call,
    // but `cur` must not be read after a transition replaced it.
    const std::vector<AnimatorTransition>& own = cur->transitions;
    for (const AnimatorTransition& t : own)
        if (attempt(t, false)) return true;
    return false;
}

void Animator::advance(float dt) {
    if (!controller) return;
    if (!ready("advance")) return;
    // An event may swap the controller; the states being read stay alive.
    const std::shared_ptr<AnimatorController> keep = bound_;
    if (!entered_) {
        entered_ = true;
        if (!bound_->states.empty()) enter(current_, bound_->defaultState, 0);
    }
    const double d = static_cast<double>(dt) * speed;
    const std::uint32_t gen = generation_;
    const AnimatorStateDef* cur = def(current_);
    // Read before stepping, so tryTransitions can tell whether this frame passed an exit time.
    const double prevNorm = cur ? normalizedTimeOf(current_) : 0.0;
    step(current_, d);
    // Skipped if an event in the first step entered a state, because next_ may then hold something
    // that should not move until the next frame.
    if (generation_ == gen && next_.index >= 0) step(next_, d);
    if (generation_ != gen || gameObject().destroyed()) return;  // an event played another state
    if (next_.index >= 0) {
        // The absolute value lets a fade finish during backwards play; at speed 0 the fade stands
        // still.
        fadeElapsed_ += std::abs(d);
        // Transitions are not tested while a fade runs or on the frame it ends, so the new state's
        // are first tried a frame later.
        if (fadeElapsed_ >= fadeDuration_) finishTransition();
    } else if (cur) {
        tryTransitions(prevNorm, normalizedTimeOf(current_));
    }
    if (bound_->ikPass && isActiveAndEnabled()) {
        // Collected as Refs first, because an IK callback may add, remove or destroy components;
        // each is checked again just before its call.
        std::vector<Ref<Component>> comps;
        for (const auto& c : gameObject().components()) comps.emplace_back(c.get());
        for (auto& ref : comps)
            if (Component* c = ref.get(); c && c->isActiveAndEnabled()) c->onAnimatorIK(0);
    }
}

}  // namespace eng
