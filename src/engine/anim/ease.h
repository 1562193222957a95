#pragma once
// Easing curves for tweens: each maps progress t in [0, 1] to eased progress
// (0 at 0, 1 at 1; back, elastic and spring overshoot in between). The names
// are the ones level files use ("EaseInOutSine").

#include <optional>
#include <string_view>

namespace eng {

enum class Ease {
    Linear,
    Spring,
    EaseInQuad, EaseOutQuad, EaseInOutQuad,
    EaseInCubic, EaseOutCubic, EaseInOutCubic,
    EaseInQuart, EaseOutQuart, EaseInOutQuart,
    EaseInQuint, EaseOutQuint, EaseInOutQuint,
    EaseInSine, EaseOutSine, EaseInOutSine,
    EaseInExpo, EaseOutExpo, EaseInOutExpo,
    EaseInCirc, EaseOutCirc, EaseInOutCirc,
    EaseInBounce, EaseOutBounce, EaseInOutBounce,
    EaseInBack, EaseOutBack, EaseInOutBack,
    EaseInElastic, EaseOutElastic, EaseInOutElastic,
};

float applyEase(Ease ease, float t);  // t is clamped to [0, 1]
std::string_view easeName(Ease ease);
std::optional<Ease> easeByName(std::string_view name);
// Every ease with its level-file name, in declaration order.
const std::pair<std::string_view, Ease>* easeTable(std::size_t& count);

}  // namespace eng
