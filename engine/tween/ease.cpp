/*
 * Turns a linear share of time into an eased one and gives each curve a printable name. Evaluate
 * settles shares at or beyond the two ends itself and passes the rest to Raw, a switch with one
 * formula per curve, where the three bounce curves are all built from OutBounce. Nothing is kept
 * between calls, so a result depends on the curve and the share alone. Results can leave the range
 * 0 to 1 on the way, since the Back and Elastic curves run past their ends.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace engine {

namespace {
constexpr float PI = 3.14159265358979323846f;
constexpr float BACK = 1.70158f;
constexpr float ELASTIC_PERIOD = 0.3f;

// Four parabolas of equal steepness, each shifted to the middle of its own bounce and raised so
// that it meets its neighbours at 1. The factor 7.5625 is 2.75 squared, so the first piece reaches
// 1 exactly at t = 1/2.75. At t = 0.5 the second piece applies: its middle lies 0.045 away, which
// gives 0.0156 + 0.75 = 0.766.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float Raw(Ease ease, float t) {
    switch (ease) {
        // Unset shares OutQuad's formula, so a caller that wants Linear as its default must
        // replace Unset before it gets here.
        case Ease::Unset:
        case Ease::OutQuad: return -t * (t - 2.0f);
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * PI / 2.0f);
        case Ease::OutSine: return std::sin(t * PI / 2.0f);
        case Ease::InOutSine: return -0.5f * (std::cos(PI * t) - 1.0f);
        case Ease::InQuad: return t * t;
        // Both halves give 0.5 at t = 0.5, so the curve has no jump there; t = 0.75 gives -1 + 2.5
        // * 0.75 = 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1.0f;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = t - 1.0f;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1.0f;
            return 1.0f + u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u * u * u + 1.0f;
        }
        // The power never reaches zero: at t = 0 this would give 2^-10, about 0.001, which is why
        // Evaluate answers the end points itself.
        case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        // The circle curves take a square root that is real only while t stays within 0 to 1, as
        // Evaluate ensures.
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }
        // Dips below 0 before it rises, to about -0.1 near t = 0.42; a larger BACK deepens the
        // dip.
        case Ease::InBack: return t * t * ((BACK + 1.0f) * t - BACK);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((BACK + 1.0f) * u + BACK) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, so the overshoot is enlarged to keep its depth
            // near 0.1: t = 0.25 gives about -0.0997.
            const float s = BACK * 1.525f;
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * (u * u * ((s + 1.0f) * u - s));
            }
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }
        case Ease::InElastic: {
            const float s = ELASTIC_PERIOD / 4.0f;
            const float u = t - 1.0f;
            return -(std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * PI) / ELASTIC_PERIOD));
        }
        case Ease::OutElastic: {
            // A quarter period of shift puts the sine at -1 when t is 0, so the curve starts at 0.
            // It first crosses 1 at t = 0.075 and swings up to about 1.35 at t = 0.15.
            const float s = ELASTIC_PERIOD / 4.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * PI) / ELASTIC_PERIOD) + 1.0f;
        }
        case Ease::InOutElastic: {
            const float p = ELASTIC_PERIOD * 1.5f;
            const float s = p / 4.0f;
            const float u = 2.0f * t - 1.0f;
            if (u < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * PI) / p);
            return std::pow(2.0f, -10.0f * u) * std::sin((u - s) * (2.0f * PI) / p) * 0.5f + 1.0f;
        }
        // The in-curve is OutBounce turned round in both time and value, so a change to OutBounce
        // alters all three bounce curves.
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached only by a value that is none of the enumerators; it is then treated as linear.
    return t;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    // The end points are exact for every curve, so a finished tween lands on its value.
    if (t <= 0.0f) return 0.0f;
    // Shares past the end are held at 1, so overshoot in time never extrapolates a curve.
    if (t >= 1.0f) return 1.0f;
    return Raw(ease, t);
}

// Returns string literals, which the caller must not free. A value outside the enumeration also
// reads "Unset", so the name alone does not tell the two apart.
const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Unset: return "Unset";
        case Ease::Linear: return "Linear";
        case Ease::InSine: return "InSine";
        case Ease::OutSine: return "OutSine";
        case Ease::InOutSine: return "InOutSine";
        case Ease::InQuad: return "InQuad";
        case Ease::OutQuad: return "OutQuad";
        case Ease::InOutQuad: return "InOutQuad";
        case Ease::InCubic: return "InCubic";
        case Ease::OutCubic: return "OutCubic";
        case Ease::InOutCubic: return "InOutCubic";
        case Ease::InQuart: return "InQuart";
        case Ease::OutQuart: return "OutQuart";
        case Ease::InOutQuart: return "InOutQuart";
        case Ease::InQuint: return "InQuint";
        case Ease::OutQuint: return "OutQuint";
        case Ease::InOutQuint: return "InOutQuint";
        case Ease::InExpo: return "InExpo";
        case Ease::OutExpo: return "OutExpo";
        case Ease::InOutExpo: return "InOutExpo";
        case Ease::InCirc: return "InCirc";
        case Ease::OutCirc: return "OutCirc";
        case Ease::InOutCirc: return "InOutCirc";
        case Ease::InBack: return "InBack";
        case Ease::OutBack: return "OutBack";
        case Ease::InOutBack: return "InOutBack";
        case Ease::InElastic: return "InElastic";
        case Ease::OutElastic: return "OutElastic";
        case Ease::InOutElastic: return "InOutElastic";
        case Ease::InBounce: return "InBounce";
        case Ease::OutBounce: return "OutBounce";
        case Ease::InOutBounce: return "InOutBounce";
    }
    return "Unset";
}

}  // namespace engine
