#pragma once
// Position, rotation and scale of a scene object, local to its parent. The
// axes are the game's: +X right, +Y up, +Z forward (left-handed); Euler angles
// are degrees, applied Z, then X, then Y, and read back in [0, 360).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/tween.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& gameObject() const { return *owner_; }

    // Local values, relative to the parent.
    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        ++changes_;
    }
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        ++changes_;
    }

    // World values.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;

    void Translate(const glm::vec3& delta, bool worldSpace = false);
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    // Turns forward toward `target` (a world point), keeping `worldUp` up.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0.0f, 1.0f, 0.0f));

    // Hierarchy, mirrored from the object.
    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const;
    Transform& GetChild(std::size_t index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // A direct or deeper child by a "a/b/c" path of names; nullptr on a miss.
    Transform* Find(const std::string& path) const;

    // Tween shortcuts; the tween's target is this object.
    Tween DOMove(const glm::vec3& end, float duration, bool snapping = false);
    Tween DOMoveX(float end, float duration, bool snapping = false);
    Tween DOMoveY(float end, float duration, bool snapping = false);
    Tween DOMoveZ(float end, float duration, bool snapping = false);
    Tween DOLocalMove(const glm::vec3& end, float duration, bool snapping = false);
    Tween DOLocalMoveX(float end, float duration, bool snapping = false);
    Tween DOLocalMoveY(float end, float duration, bool snapping = false);
    Tween DOLocalMoveZ(float end, float duration, bool snapping = false);
    Tween DORotate(const glm::vec3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
    Tween DOLocalRotate(const glm::vec3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
    Tween DORotateQuaternion(const glm::quat& end, float duration);
    Tween DOLocalRotateQuaternion(const glm::quat& end, float duration);
    Tween DOScale(const glm::vec3& end, float duration);
    Tween DOScale(float end, float duration);
    Tween DOScaleX(float end, float duration);
    Tween DOScaleY(float end, float duration);
    Tween DOScaleZ(float end, float duration);
    Tween DOPunchPosition(const glm::vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f,
                          bool snapping = false);
    Tween DOPunchRotation(const glm::vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
    Tween DOPunchScale(const glm::vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
    Tween DOShakePosition(float duration, float strength = 1.0f, int vibrato = 10, float randomness = 90.0f,
                          bool snapping = false, bool fadeOut = true);
    Tween DOShakePosition(float duration, const glm::vec3& strength, int vibrato = 10, float randomness = 90.0f,
                          bool snapping = false, bool fadeOut = true);
    Tween DOShakeRotation(float duration, float strength = 90.0f, int vibrato = 10, float randomness = 90.0f,
                          bool fadeOut = true);
    Tween DOShakeRotation(float duration, const glm::vec3& strength, int vibrato = 10, float randomness = 90.0f,
                          bool fadeOut = true);
    Tween DOShakeScale(float duration, float strength = 1.0f, int vibrato = 10, float randomness = 90.0f,
                       bool fadeOut = true);
    Tween DOShakeScale(float duration, const glm::vec3& strength, int vibrato = 10, float randomness = 90.0f,
                       bool fadeOut = true);
    // Moves to `end` (world) while hopping `numJumps` times `jumpPower` high.
    Tween DOJump(const glm::vec3& end, float jumpPower, int numJumps, float duration, bool snapping = false);
    Tween DOLocalJump(const glm::vec3& end, float jumpPower, int numJumps, float duration, bool snapping = false);

private:
    // A world matrix as last worked out, and when: it holds while no
    // transform anywhere has moved (changes_) and no object changed parent
    // (the world's hierarchy version). Hit tests and position reads ask for
    // the same matrices many times between two moves. Most transforms of a
    // scene are never asked, and few for the inverse, so each is made at
    // its first question.
    struct KnownMatrix {
        glm::mat4 matrix{1.0f};
        std::uint64_t changes = 0;
        std::uint64_t hierarchy = 0;
    };
    bool Current(const std::unique_ptr<KnownMatrix>& known) const;
    const glm::mat4& Remember(std::unique_ptr<KnownMatrix>& known, const glm::mat4& matrix) const;

    // Goes up with every change of any transform's local values.
    static std::uint64_t changes_;

    SceneObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable std::unique_ptr<KnownMatrix> toWorld_;
    mutable std::unique_ptr<KnownMatrix> toLocal_;
};

// Euler degrees (Z, then X, then Y) to a rotation and back, in [0, 360).
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);

}  // namespace engine
