#pragma once
// Easing curves by their standard names. Every curve maps 0 to 0 and 1 to 1.

namespace engine {

enum class Ease {
    Unset,  // the default: OutQuad for tweens, Linear for sequences
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The eased share of a leg at `t` in [0, 1].
float Evaluate(Ease ease, float t);
const char* EaseName(Ease ease);

}  // namespace engine
