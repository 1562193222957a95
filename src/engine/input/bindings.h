#pragma once
// InputBindings: which devices stand behind each named input. An asset of
// data/ (data/input/bindings.json):
//
//   { "asset": "InputBindings",
//     "buttons": { "Interact": ["E", "MouseLeft"], "Gamepad Interact": ["PadA"], ... },
//     "axes": {
//       "Horizontal": { "negative": ["A", "Left"], "positive": ["D", "Right"],
//                       "analog": ["PadLeftX"], "deadZone": 0.19 },
//       "YoPADX": { "analog": ["MouseX"], "scale": 0.1 } } }
//
// A button is held while any of its sources is held. An axis is
// positive − negative from its buttons, or its analog sources (gamepad axes
// with the dead zone cut out and the rest rescaled to [0, 1]; mouse movement
// in pixels per frame), times "scale", negated by "invert": true; of all its
// sources the one furthest from 0 wins. An axis is also a button, held while
// one of its positive or negative buttons is (as "Horizontal" is).
// Source names are listed in devices.h.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/devices.h"
#include "engine/level/codecs.h"

namespace eng {

struct InputBindings {
    struct Axis {
        std::vector<InputSource> negative;
        std::vector<InputSource> positive;
        std::vector<InputSource> analog;
        float deadZone = 0.0f;
        float scale = 1.0f;
        bool invert = false;
    };
    std::map<std::string, std::vector<InputSource>, std::less<>> buttons;
    std::map<std::string, Axis, std::less<>> axes;

    static std::shared_ptr<InputBindings> load(const Json& j, ReadContext& ctx);
    static constexpr const char* kPath = "data/input/bindings.json";
};

}  // namespace eng
