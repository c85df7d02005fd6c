/*
 * Reads keyframe clips from JSON and poses transforms with them. ParseAnimationClip checks the
 * input and builds the clip; SampleAnimation then wraps the time, finds each track's target by
 * path and lets Apply write the value that Evaluate computes. Evaluate relies on keys sorted by
 * time, and Apply on quaternions that can be normalized; the parser refuses input that breaks
 * either rule.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace engine {
namespace {

std::string StemOf(const std::string& file) { return std::filesystem::path(file).stem().string(); }

// `count` may be at most 4, the size of `out`. Components past `count` keep their old value, and a
// failure can leave `out` partly written. The finite test comes after the conversion to float, so
// a number too large for a float is refused as well.
bool ReadNumbers(const nlohmann::json& array, std::size_t count, glm::vec4& out) {
    if (!array.is_array() || array.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!array[i].is_number()) return false;
        const float v = array[i].get<float>();
        if (!std::isfinite(v)) return false;
        out[static_cast<glm::length_t>(i)] = v;
    }
    return true;
}

}  // namespace

glm::vec4 AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) return glm::vec4(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two returns above leave a time strictly between the first and last key, so `after` is
    // neither begin nor end and `after - 1` exists. With keys at 0, 1 and 3 and a time of 2, `a`
    // is the key at 1, `b` the key at 3 and t is 0.5. Where two inner keys share a time, the later
    // one is `a` at that exact time, so the value jumps.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *after;
    const Keyframe& a = *(after - 1);
    const float span = b.time - a.time;
    const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    if (property == AnimatedProperty::Rotation && quaternion) {
        // Keys store x, y, z, w, while the glm::quat constructor takes w first.
        const glm::quat qa(a.value.w, a.value.x, a.value.y, a.value.z);
        const glm::quat qb(b.value.w, b.value.x, b.value.y, b.value.z);
        // A quaternion and its negation are the same rotation. Negating `qb` when the dot product
        // is negative makes the blend take the shorter way round.
        const glm::quat q = glm::slerp(qa, glm::dot(qa, qb) < 0.0f ? -qb : qb, t);
        return glm::vec4(q.x, q.y, q.z, q.w);
    }
    return a.value + (b.value - a.value) * t;
}

void AnimationTrack::Apply(Transform& target, float time) const {
    if (keys.empty()) return;
    const glm::vec4 v = Evaluate(time);
    switch (property) {
        case AnimatedProperty::Position: target.SetLocalPosition(glm::vec3(v)); break;
        case AnimatedProperty::Scale: target.SetLocalScale(glm::vec3(v)); break;
        case AnimatedProperty::Rotation:
            if (quaternion) {
                // The parser only refuses quaternions of nearly zero length, so a key such as (0,
                // 0, 0, 2) gets its unit length here.
                target.SetLocalRotation(glm::normalize(glm::quat(v.w, v.x, v.y, v.z)));
            } else {
                target.SetLocalEulerAngles(glm::vec3(v));
            }
            break;
    }
}

Transform* FindAnimatedTransform(Transform& root, const std::string& path) {
    return path.empty() ? &root : root.Find(path);
}

void AnimationClip::SampleAnimation(Transform& root, float time) const {
    float at = time;
    if (loop && length > 0.0f) {
        // std::fmod keeps the sign of the time, hence the correction below. With a length of 2, a
        // time of 4.5 gives 0.5, and -0.5 becomes 1.5. A time of exactly 2 gives 0, the start of
        // the clip.
        at = std::fmod(time, length);
        if (at < 0.0f) at += length;
    }
    for (const AnimationTrack& track : tracks) {
        if (Transform* target = FindAnimatedTransform(root, track.path)) track.Apply(*target, at);
    }
}

// Stops at the first problem and returns a message with the file and, inside a track, its index;
// no partial clip is returned.
LoadResult<AnimationClip> ParseAnimationClip(const nlohmann::json& json, const std::string& file) {
    using Result = LoadResult<AnimationClip>;
    if (!json.is_object()) return Result::Fail(file + ": an animation clip is a JSON object");
    AnimationClip clip;
    clip.name = StemOf(file);
    if (json.contains("name")) {
        if (!json["name"].is_string()) return Result::Fail(file + ": \"name\" must be a string");
        clip.name = json["name"].get<std::string>();
    }
    if (json.contains("loop")) {
        if (!json["loop"].is_boolean()) return Result::Fail(file + ": \"loop\" must be true or false");
        clip.loop = json["loop"].get<bool>();
    }
    if (!json.contains("tracks") || !json["tracks"].is_array()) {
        return Result::Fail(file + ": \"tracks\" must be a list");
    }
    float lastKey = 0.0f;
    for (std::size_t i = 0; i < json["tracks"].size(); ++i) {
        const nlohmann::json& t = json["tracks"][i];
        const std::string where = file + ": track " + std::to_string(i);
        if (!t.is_object()) return Result::Fail(where + " must be an object");
        AnimationTrack track;
        if (t.contains("path")) {
            if (!t["path"].is_string()) return Result::Fail(where + ": \"path\" must be a string");
            track.path = t["path"].get<std::string>();
        }
        // A missing or non-string property becomes an empty string, which ends in the error branch
        // below.
        const std::string property =
            t.contains("property") && t["property"].is_string() ? t["property"].get<std::string>() : std::string();
        if (property == "position") {
            track.property = AnimatedProperty::Position;
        } else if (property == "rotation") {
            track.property = AnimatedProperty::Rotation;
        } else if (property == "scale") {
            track.property = AnimatedProperty::Scale;
        } else {
            return Result::Fail(where + ": \"property\" must be \"position\", \"rotation\" or \"scale\"");
        }
        if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) {
            return Result::Fail(where + ": \"keys\" must be a list of at least one key");
        }
        // Zero means that no key has been read yet. The first key sets the width and the others
        // must match it, so a track is either all Euler angles or all quaternions, and
        // `track.quaternion` gets the same value from every key.
        std::size_t width = 0;
        for (const nlohmann::json& k : t["keys"]) {
            if (!k.is_object() || !k.contains("t") || !k["t"].is_number() || !k.contains("v")) {
                return Result::Fail(where + ": each key is {\"t\": seconds, \"v\": [x, y, z]}");
            }
            Keyframe key;
            key.time = k["t"].get<float>();
            if (!std::isfinite(key.time) || key.time < 0.0f) return Result::Fail(where + ": a key time must be 0 or more");
            // Equal times are allowed, which lets a track jump from one value to another without a
            // blend.
            if (!track.keys.empty() && key.time < track.keys.back().time) {
                return Result::Fail(where + ": key times must not go back");
            }
            const std::size_t size = k["v"].is_array() ? k["v"].size() : 0;
            const bool quaternionKey = track.property == AnimatedProperty::Rotation && size == 4;
            if (!(size == 3 || quaternionKey)) {
                return Result::Fail(where + ": a value has 3 numbers (4 for a quaternion rotation)");
            }
            if (width != 0 && size != width) return Result::Fail(where + ": every key needs the same number of values");
            width = size;
            if (!ReadNumbers(k["v"], size, key.value)) return Result::Fail(where + ": values must be finite numbers");
            if (quaternionKey && glm::length(key.value) < 1e-6f) return Result::Fail(where + ": a quaternion of zero length");
            track.quaternion = quaternionKey;
            track.keys.push_back(key);
        }
        lastKey = std::max(lastKey, track.keys.back().time);
        clip.tracks.push_back(std::move(track));
    }
    // The length defaults to the latest key of all tracks, or 0 without tracks. An explicit length
    // may differ: with the last key at 1.5 and a length of 2, a loop holds its last values for
    // half a second. With a length of 1, a loop starts over before it reaches that key.
    clip.length = lastKey;
    if (json.contains("length")) {
        if (!json["length"].is_number() || !std::isfinite(json["length"].get<float>()) ||
            json["length"].get<float>() < 0.0f) {
            return Result::Fail(file + ": \"length\" must be a number of seconds, 0 or more");
        }
        clip.length = json["length"].get<float>();
    }
    return {std::make_shared<const AnimationClip>(std::move(clip)), {}};
}

}  // namespace engine
