#pragma once
// An animation clip: keyframe tracks that move the transforms below an
// animated model, found by their path of names relative to the model
// ("" = the model itself, "Body/Head"). Each track animates the local
// position, the local rotation (Euler degrees, or quaternions) or the local
// scale; values between keys are linear (quaternions: the shortest arc).
// Before the first key a track holds the first value, after the last the
// last. The content format is described in engine/anim/README.md.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/transform.h"
#include "engine/data/resources.h"

namespace engine {

enum class AnimatedProperty { Position, Rotation, Scale };

struct Keyframe {
    float time = 0.0f;
    glm::vec4 value{0.0f};  // xyz (Euler degrees for rotations), or a quaternion as x, y, z, w
};

struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    bool quaternion = false;  // rotation keys are quaternions rather than Euler angles
    std::vector<Keyframe> keys;  // by time

    glm::vec4 Evaluate(float time) const;
    // Sets the track's property on `target` to its value at `time`.
    void Apply(Transform& target, float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;  // seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    // Poses the transforms below `root` as the clip has them at `time`
    // (wrapped into the clip when it loops). Tracks whose path finds nothing
    // are skipped.
    void SampleAnimation(Transform& root, float time) const;
};
using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

// The transform a track path names under `root`, or nullptr.
Transform* FindAnimatedTransform(Transform& root, const std::string& path);

// Reads a clip from its JSON; `file` names it in errors, and its file name
// is the clip's name when the JSON gives none.
LoadResult<AnimationClip> ParseAnimationClip(const nlohmann::json& json, const std::string& file);

}  // namespace engine
