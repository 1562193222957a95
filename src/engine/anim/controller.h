#pragma once
// AnimatorController: the shared state machine an Animator runs, loaded once
// from data/anim/*.json and referenced by every animator that names it.
//
//   { "asset": "AnimatorController",
//     "parameters": { "andando": "trigger", "speed": { "type": "float", "default": 1 } },
//     "defaultState": "Idle",                 the first state when omitted
//     "ikPass": false,                        call onAnimatorIK on the object's components
//     "states": [
//       { "name": "Idle", "length": 1.0, "loop": true, "speed": 1, "speedParameter": "speed",
//         "tag": "", "tint": [1, 1, 1, 1],
//         "events": [ { "time": 0.5, "op": "Pasos", "arg": 1 } ],
//         "transitions": [ { "to": "Walk", "when": ["andando"], "duration": 0.25 } ] } ],
//     "anyState": [ { "to": "Hit", "when": ["aturdido"], "duration": 0.1 } ] }
//
// A transition: "to" a state; "when" a list of conditions, each "name"
// (a trigger, or a bool that is true), "!name" (a bool that is false) or
// { "parameter": "speed", "greater" | "less" | "equals" | "notEqual": N };
// "exitTime" (normalised time of the source state at which it may fire);
// "duration" of the cross-fade (seconds, or a fraction of the source
// state's length with "fixedDuration": false), default 0.25 s; "offset"
// (normalised start time in the destination); any-state transitions also
// "canTransitionToSelf" (default false). A transition needs a condition or
// an exit time.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_events.h"
#include "engine/core/math.h"
#include "engine/level/codecs.h"

namespace eng {

class TypeRegistry;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    int parameter = -1;
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;
    float duration = 0.25f;
    bool fixedDuration = true;
    float offset = 0;
    bool canTransitionToSelf = false;
};

struct AnimatorStateDef {
    std::string name;
    std::string tag;
    float length = 1;
    bool loop = false;
    float speed = 1;
    int speedParameter = -1;  // a float parameter multiplying the speed
    Vec4 tint{1, 1, 1, 1};
    std::vector<AnimEvent> events;
    std::vector<AnimatorTransition> transitions;
};

class AnimatorController {
public:
    std::string path;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransition> anyState;
    int defaultState = 0;
    bool ikPass = false;

    int parameterIndex(std::string_view name) const;
    int stateIndex(std::string_view name) const;
    const AnimatorStateDef* state(std::string_view name) const;

    // The loader registered with the asset store; problems name the file and key.
    static std::shared_ptr<AnimatorController> load(const Json& j, ReadContext& ctx);
};

}  // namespace eng
