// The Transform's tween shortcuts. Each tween's target is the transform's own
// object, so it dies silently with it and DOTween::Kill(object) finds it.

#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/util/math.h"

namespace engine {

namespace {

// Rounds to whole units when snapping is on: 2.4 becomes 2 and 2.6 becomes 3.
glm::vec3 Snap(const glm::vec3& v, bool snapping) { return snapping ? glm::round(v) : v; }
float Snap(float v, bool snapping) { return snapping ? std::round(v) : v; }

// The tweens built here all pass through this step. Their lambdas hold a raw Transform pointer and
// do not check it, so they rely on this target to end the tween together with the object.
Tween Targeted(Tween tween, Transform& transform) {
    tween.SetTarget(transform.gameObject());
    return tween;
}

// For motions that need state of their own instead of a plain start and end. `setup` records the
// starting pose, and `write` then gets the eased share and whether the tween has finished, so
// `setup` has to run before the first `write`.
Tween Curve(Transform& transform, float duration, detail::CurveTween::Reader setup,
            detail::CurveTween::Writer write, Ease defaultEase = Ease::Unset) {
    auto core = std::make_shared<detail::CurveTween>(std::move(setup), std::move(write));
    // A negative duration counts as zero.
    core->duration = std::max(duration, 0.0f);
    core->ease = defaultEase;
    // `core` is moved away here, so its duration and ease must be set before this line.
    return Targeted(Tween(detail::Register(std::move(core))), transform);
}

// Unlike Curve, this leaves the blending to Tween::To; the two functions only read and write the
// property.
Tween Vec3Tween(Transform& transform, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                const glm::vec3& end, float duration) {
    return Targeted(Tween::To<glm::vec3>(std::move(get), std::move(set), end, duration), transform);
}

Tween FloatTween(Transform& transform, std::function<float()> get, std::function<void(float)> set, float end,
                 float duration) {
    return Targeted(Tween::To<float>(std::move(get), std::move(set), end, duration), transform);
}

// How far a punch has pushed at eased share `e`: `vibrato` half swings whose
// size falls to nothing at the end; `elasticity` scales the swings back.
glm::vec3 PunchOffset(const glm::vec3& punch, float e, int vibrato, float elasticity) {
    // A vibrato of zero or less still gives one push.
    const float swings = static_cast<float>(std::max(vibrato, 1));
    // With vibrato 2, share 0.25 gives sine 1 and thus 0.75 of the punch. Share 0.75 gives sine
    // -1, which elasticity 0.5 and the fade of 0.25 turn into -0.125 of it.
    float wave = std::sin(e * Mathf::PI * swings);
    // Elasticity 0 keeps the motion on the punch's side of the start; 1 lets it swing back
    // undamped, apart from the fade.
    if (wave < 0.0f) wave *= Mathf::Clamp01(elasticity);
    return punch * wave * (1.0f - e);
}

// A shake path: offsets at even steps, from rest back to rest.
struct ShakePath {
    // Empty until Build has run. After that the first and last points are zero, so the path joins
    // the resting pose at both ends.
    std::vector<glm::vec3> points;

    void Build(float duration, const glm::vec3& strength, int vibrato, float randomness, bool fadeOut) {
        // Vibrato counts steps per second: 10 over 0.5 seconds gives 5 steps, hence 6 points, of
        // which the inner 4 are random. The minimum of 2 leaves at least one point away from rest.
        const int steps = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
        points.assign(static_cast<std::size_t>(steps) + 1, glm::vec3(0.0f));
        RandomGenerator& random = Random::Generator();
        glm::vec3 direction = random.insideUnitSphere();
        // Normalizing a vector of almost no length would give unusable numbers, so a fixed
        // direction stands in.
        if (glm::dot(direction, direction) < 1e-8f) direction = glm::vec3(1.0f, 0.0f, 0.0f);
        direction = glm::normalize(direction);
        for (int i = 1; i < steps; ++i) {
            // Each step swings back across, turned by up to `randomness` degrees.
            glm::vec3 axis = glm::cross(direction, random.insideUnitSphere());
            // The cross product vanishes when the random vector is nearly parallel to the
            // direction or very short; a fixed second vector then supplies the axis.
            if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(direction, glm::vec3(0.0f, 1.0f, 0.3f));
            const float turn = random.Range(-randomness, randomness);
            // The axis is perpendicular to the direction, so `turn` is the true angle away from
            // straight back. With randomness 0 the shake runs to and fro along one line.
            direction = glm::normalize(glm::angleAxis(glm::radians(turn), glm::normalize(axis)) * -direction);
            // With 5 steps the fade gives sizes 0.8, 0.6, 0.4 and 0.2. Without it the swings keep
            // full size until the last step returns to rest.
            const float size = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(steps) : 1.0f;
            // Strength works per axis, so a zero component keeps that axis still.
            points[static_cast<std::size_t>(i)] = direction * strength * size;
        }
    }

    // Blends linearly between the two points around `e`: with 6 points, 0.5 gives span 2.5,
    // halfway between points 2 and 3. A path not yet built gives no offset.
    glm::vec3 At(float e) const {
        if (points.size() < 2) return glm::vec3(0.0f);
        const float span = Mathf::Clamp01(e) * static_cast<float>(points.size() - 1);
        // At `e` = 1 the span equals the last index; stepping back one keeps `index + 1` inside
        // the list, and the share of 1 then yields the last point.
        const std::size_t index = std::min(static_cast<std::size_t>(span), points.size() - 2);
        const float share = span - static_cast<float>(index);
        return points[index] + (points[index + 1] - points[index]) * share;
    }
};

}  // namespace

// Snapping rounds what is written, the last value included, so an end of 2.4 comes to rest at 2.
Tween Transform::DOMove(const glm::vec3& end, float duration, bool snapping) {
    Transform* self = this;
    return Vec3Tween(*this, [self] { return self->position(); },
                     [self, snapping](glm::vec3 v) { self->SetPosition(Snap(v, snapping)); }, end, duration);
}

Tween Transform::DOLocalMove(const glm::vec3& end, float duration, bool snapping) {
    Transform* self = this;
    return Vec3Tween(*this, [self] { return self->localPosition(); },
                     [self, snapping](glm::vec3 v) { self->SetLocalPosition(Snap(v, snapping)); }, end, duration);
}

// Defines a move along one axis. The writer reads the whole position afresh and replaces only its
// own component, so tweens on other axes can run at the same time without undoing each other. READ
// and WRITE must name the same space, either both world or both local.
#define TRAPDOOR_AXIS_MOVE(NAME, READ, WRITE, AXIS)                                          \
    Tween Transform::NAME(float end, float duration, bool snapping) {                        \
        Transform* self = this;                                                              \
        return FloatTween(*this, [self] { return self->READ().AXIS; },                       \
                          [self, snapping](float v) {                                        \
                              glm::vec3 p = self->READ();                                    \
                              p.AXIS = Snap(v, snapping);                                    \
                              self->WRITE(p);                                                \
                          },                                                                 \
                          end, duration);                                                    \
    }
TRAPDOOR_AXIS_MOVE(DOMoveX, position, SetPosition, x)
TRAPDOOR_AXIS_MOVE(DOMoveY, position, SetPosition, y)
TRAPDOOR_AXIS_MOVE(DOMoveZ, position, SetPosition, z)
TRAPDOOR_AXIS_MOVE(DOLocalMoveX, localPosition, SetLocalPosition, x)
TRAPDOOR_AXIS_MOVE(DOLocalMoveY, localPosition, SetLocalPosition, y)
TRAPDOOR_AXIS_MOVE(DOLocalMoveZ, localPosition, SetLocalPosition, z)
#undef TRAPDOOR_AXIS_MOVE

namespace {
// Shared by the world and local rotations. Fast blends the two quaternions; any other mode blends
// the Euler numbers, which can carry more than one turn.
Tween RotateTween(Transform& transform, const glm::vec3& endEuler, float duration, RotateMode mode, bool local) {
    Transform* self = &transform;
    struct State {
        glm::quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 startEuler{0.0f};
    };
    // The setup and write lambdas are separate objects, so the start they share lives behind a
    // shared pointer.
    auto state = std::make_shared<State>();
    const glm::quat endRotation = EulerToQuat(endEuler);
    auto read = [self, local] { return local ? self->localRotation() : self->rotation(); };
    auto write = [self, local](const glm::quat& q) {
        if (local) {
            self->SetLocalRotation(q);
        } else {
            self->SetRotation(q);
        }
    };
    return Curve(
        transform, duration,
        [state, read] {
            // Both forms of the start are kept, since which one is used depends on the mode. The
            // Euler start is converted from the quaternion, so its numbers may differ from those
            // once used to set the rotation.
            state->startRotation = read();
            state->startEuler = QuatToEuler(state->startRotation);
        },
        [state, write, endRotation, endEuler, mode](float e, bool finished) {
            if (mode == RotateMode::Fast) {
                // The short way round, whatever the Euler numbers say.
                glm::quat target = endRotation;
                // A quaternion and its negative are the same rotation, but a negative dot product
                // means the blend would take the longer arc. Flipping the sign makes three
                // quarters of a turn one way run as a quarter turn the other way.
                if (glm::dot(state->startRotation, target) < 0.0f) target = -target;
                // The last write uses the requested rotation itself, free of rounding from the
                // blend.
                write(finished ? endRotation : glm::slerp(state->startRotation, target, e));
            } else {
                // Full turns: the Euler numbers themselves are blended.
                const glm::vec3 euler = state->startEuler + (endEuler - state->startEuler) * (finished ? 1.0f : e);
                // From 10 to 370 a share of 0.25 writes 100, and the object makes a full turn
                // where Fast would have nothing to turn.
                write(EulerToQuat(euler));
            }
        });
}
}  // namespace

Tween Transform::DORotate(const glm::vec3& endEuler, float duration, RotateMode mode) {
    return RotateTween(*this, endEuler, duration, mode, false);
}

Tween Transform::DOLocalRotate(const glm::vec3& endEuler, float duration, RotateMode mode) {
    return RotateTween(*this, endEuler, duration, mode, true);
}

// Takes no RotateMode: a quaternion cannot say how many full turns lie between start and end, so
// no extra turns can be asked for.
Tween Transform::DORotateQuaternion(const glm::quat& end, float duration) {
    Transform* self = this;
    return Targeted(Tween::To<glm::quat>([self] { return self->rotation(); },
                                         [self](glm::quat q) { self->SetRotation(q); }, end, duration),
                    *this);
}

Tween Transform::DOLocalRotateQuaternion(const glm::quat& end, float duration) {
    Transform* self = this;
    return Targeted(Tween::To<glm::quat>([self] { return self->localRotation(); },
                                         [self](glm::quat q) { self->SetLocalRotation(q); }, end, duration),
                    *this);
}

Tween Transform::DOScale(const glm::vec3& end, float duration) {
    Transform* self = this;
    return Vec3Tween(*this, [self] { return self->localScale(); }, [self](glm::vec3 v) { self->SetLocalScale(v); },
                     end, duration);
}

Tween Transform::DOScale(float end, float duration) { return DOScale(glm::vec3(end), duration); }

// As with the axis moves, the current scale is read again at each write, so the three axes can be
// tweened side by side.
#define TRAPDOOR_AXIS_SCALE(NAME, AXIS)                                                      \
    Tween Transform::NAME(float end, float duration) {                                       \
        Transform* self = this;                                                              \
        return FloatTween(*this, [self] { return self->localScale().AXIS; },                 \
                          [self](float v) {                                                  \
                              glm::vec3 s = self->localScale();                              \
                              s.AXIS = v;                                                    \
                              self->SetLocalScale(s);                                        \
                          },                                                                 \
                          end, duration);                                                    \
    }
TRAPDOOR_AXIS_SCALE(DOScaleX, x)
TRAPDOOR_AXIS_SCALE(DOScaleY, y)
TRAPDOOR_AXIS_SCALE(DOScaleZ, z)
#undef TRAPDOOR_AXIS_SCALE

Tween Transform::DOPunchPosition(const glm::vec3& punch, float duration, int vibrato, float elasticity,
                                 bool snapping) {
    Transform* self = this;
    // Filled in by the setup rather than at this call, so a move made before the setup runs
    // becomes part of the start.
    auto start = std::make_shared<glm::vec3>(0.0f);
    return Curve(
        *this, duration, [self, start] { *start = self->localPosition(); },
        [self, start, punch, vibrato, elasticity, snapping](float e, bool finished) {
            const glm::vec3 offset = finished ? glm::vec3(0.0f) : PunchOffset(punch, e, vibrato, elasticity);
            // Each write is the start plus an offset, so other changes to the local position
            // during the punch are overwritten. The last write restores the start without rounding
            // it, even with snapping on.
            self->SetLocalPosition(finished ? *start : Snap(*start + offset, snapping));
        });
}

Tween Transform::DOPunchRotation(const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    Transform* self = this;
    auto start = std::make_shared<glm::quat>(1.0f, 0.0f, 0.0f, 0.0f);
    return Curve(
        *this, duration, [self, start] { *start = self->localRotation(); },
        [self, start, punch, vibrato, elasticity](float e, bool finished) {
            if (finished) {
                self->SetLocalRotation(*start);
                return;
            }
            // The offset is read as Euler angles and multiplied on the right, so the punch turns
            // about the object's own axes as they stood at the start.
            self->SetLocalRotation(*start * EulerToQuat(PunchOffset(punch, e, vibrato, elasticity)));
        });
}

Tween Transform::DOPunchScale(const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    Transform* self = this;
    auto start = std::make_shared<glm::vec3>(1.0f);
    return Curve(
        *this, duration, [self, start] { *start = self->localScale(); },
        [self, start, punch, vibrato, elasticity](float e, bool finished) {
            // The punch is added to the scale and does not multiply it: scale 2 with punch 0.5 and
            // vibrato 1 stands at 2.25 at share 0.5.
            self->SetLocalScale(finished ? *start : *start + PunchOffset(punch, e, vibrato, elasticity));
        });
}

Tween Transform::DOShakePosition(float duration, float strength, int vibrato, float randomness, bool snapping,
                                 bool fadeOut) {
    // A single strength applies to all three axes alike.
    return DOShakePosition(duration, glm::vec3(strength), vibrato, randomness, snapping, fadeOut);
}

Tween Transform::DOShakePosition(float duration, const glm::vec3& strength, int vibrato, float randomness,
                                 bool snapping, bool fadeOut) {
    Transform* self = this;
    struct State {
        glm::vec3 start{0.0f};
        ShakePath path;
    };
    auto state = std::make_shared<State>();
    // Linear is the default ease here because the path's points are evenly spaced; another curve
    // would crowd the swings together at one end.
    return Curve(
        *this, duration,
        [self, state, duration, strength, vibrato, randomness, fadeOut] {
            state->start = self->localPosition();
            // The random path is drawn in the setup, so a setup that runs again gives a different
            // shake.
            state->path.Build(duration, strength, vibrato, randomness, fadeOut);
        },
        [self, state, snapping](float e, bool finished) {
            self->SetLocalPosition(finished ? state->start : Snap(state->start + state->path.At(e), snapping));
        },
        Ease::Linear);
}

Tween Transform::DOShakeRotation(float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return DOShakeRotation(duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}

Tween Transform::DOShakeRotation(float duration, const glm::vec3& strength, int vibrato, float randomness,
                                 bool fadeOut) {
    Transform* self = this;
    struct State {
        glm::quat start{1.0f, 0.0f, 0.0f, 0.0f};
        ShakePath path;
    };
    auto state = std::make_shared<State>();
    return Curve(
        *this, duration,
        [self, state, duration, strength, vibrato, randomness, fadeOut] {
            state->start = self->localRotation();
            state->path.Build(duration, strength, vibrato, randomness, fadeOut);
        },
        [self, state](float e, bool finished) {
            // The path's offsets serve as Euler angles here, applied in the object's own starting
            // frame; strength is therefore an angle per axis.
            self->SetLocalRotation(finished ? state->start : state->start * EulerToQuat(state->path.At(e)));
        },
        Ease::Linear);
}

Tween Transform::DOShakeScale(float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return DOShakeScale(duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}

Tween Transform::DOShakeScale(float duration, const glm::vec3& strength, int vibrato, float randomness,
                              bool fadeOut) {
    Transform* self = this;
    struct State {
        glm::vec3 start{1.0f};
        ShakePath path;
    };
    auto state = std::make_shared<State>();
    return Curve(
        *this, duration,
        [self, state, duration, strength, vibrato, randomness, fadeOut] {
            state->start = self->localScale();
            state->path.Build(duration, strength, vibrato, randomness, fadeOut);
        },
        [self, state](float e, bool finished) {
            // An offset component never exceeds the strength on its axis, so a strength smaller
            // than the starting scale keeps that axis from reaching zero or turning negative.
            self->SetLocalScale(finished ? state->start : state->start + state->path.At(e));
        },
        Ease::Linear);
}

namespace {
// A straight run from start to end with hops added on y. It uses a linear ease by default, so the
// hops take equal time and the run keeps an even pace.
Tween JumpTween(Transform& transform, const glm::vec3& end, float jumpPower, int numJumps, float duration,
                bool snapping, bool local) {
    Transform* self = &transform;
    auto start = std::make_shared<glm::vec3>(0.0f);
    // With no jumps the sine would stay at zero and the object would only slide, so at least one
    // hop is made.
    const int jumps = std::max(numJumps, 1);
    return Curve(
        transform, duration, [self, start, local] { *start = local ? self->localPosition() : self->position(); },
        [self, start, end, jumpPower, jumps, snapping, local](float e, bool finished) {
            // The finished write is the end itself, neither rounded nor raised.
            glm::vec3 p = end;
            if (!finished) {
                p = *start + (end - *start) * e;
                // The absolute value turns each half wave into a hop. With 2 jumps of power 2 from
                // (0, 0, 0) to (4, 0, 0), share 0.25 gives (1, 2, 0) and share 0.5 touches down at
                // (2, 0, 0).
                p.y += jumpPower * std::fabs(std::sin(Mathf::PI * static_cast<float>(jumps) * e));
                // Rounding comes after the hop is added, so the height moves in whole units too.
                p = Snap(p, snapping);
            }
            if (local) {
                self->SetLocalPosition(p);
            } else {
                self->SetPosition(p);
            }
        },
        Ease::Linear);
}
}  // namespace

Tween Transform::DOJump(const glm::vec3& end, float jumpPower, int numJumps, float duration, bool snapping) {
    return JumpTween(*this, end, jumpPower, numJumps, duration, snapping, false);
}

// Hops along the parent's y axis, so under a tilted parent the jumps lean with it.
Tween Transform::DOLocalJump(const glm::vec3& end, float jumpPower, int numJumps, float duration, bool snapping) {
    return JumpTween(*this, end, jumpPower, numJumps, duration, snapping, true);
}

}  // namespace engine
