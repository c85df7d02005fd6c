/*
 * Keeps each object's position, rotation and scale relative to its parent, and works out world
 * values by going up the parents. World setters go the other way: they convert to the parent's
 * space, then store local values. World matrices are remembered and checked against two counters,
 * one shared by all transforms and one for the world's hierarchy, so one move anywhere makes every
 * remembered matrix stale. Code that writes a local field must therefore also raise changes_.
 * Hierarchy calls pass through to the owning object.
 */
#include "engine/core/transform.h"

#include <cmath>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/util/math.h"

namespace engine {

namespace {
glm::quat AxisAngle(float degrees, const glm::vec3& axis) { return glm::angleAxis(glm::radians(degrees), axis); }
}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
    // The rightmost factor acts first. QuatToEuler takes the matrix apart in this same order, so
    // the two must change together.
    return AxisAngle(degrees.y, {0, 1, 0}) * AxisAngle(degrees.x, {1, 0, 0}) * AxisAngle(degrees.z, {0, 0, 1});
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    // m[col][row] of R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // The third column of R is (sin y cos x, -sin x, cos y cos x), which gives x and y without z.
    // asin keeps x within 90 degrees of level, so other angles may come back for the same
    // rotation: (120, 0, 0) reads as (60, 180, 180).
    const float sx = -m[2][1];
    float x, y, z;
    if (std::fabs(sx) < 0.999999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: the Y and Z turns are one; keep it on Y.
        x = sx > 0.0f ? Mathf::PI / 2.0f : -Mathf::PI / 2.0f;
        // At x = 90 only y - z can be told from the matrix: (90, 50, 20) reads back as (90, 30,
        // 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Mathf::Repeat360(glm::degrees(x)), Mathf::Repeat360(glm::degrees(y)), Mathf::Repeat360(glm::degrees(z))};
}

// Starts above the zero of a matrix never worked out.
std::uint64_t Transform::changes_ = 1;

void Transform::SetLocalRotation(const glm::quat& q) {
    // mat4_cast gives a pure rotation only for a unit quaternion.
    localRotation_ = glm::normalize(q);
    ++changes_;
}
glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = EulerToQuat(degrees);
    ++changes_;
}

// Both counters must match exactly; a matrix never asked for is null and counts as stale.
bool Transform::Current(const std::unique_ptr<KnownMatrix>& known) const {
    return known && known->changes == changes_ && known->hierarchy == owner_->world().hierarchyVersion();
}

const glm::mat4& Transform::Remember(std::unique_ptr<KnownMatrix>& known, const glm::mat4& matrix) const {
    if (!known) known = std::make_unique<KnownMatrix>();
    known->matrix = matrix;
    known->changes = changes_;
    known->hierarchy = owner_->world().hierarchyVersion();
    return known->matrix;
}

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

// Scale acts first, then rotation, then translation.
glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
    if (Current(toWorld_)) return toWorld_->matrix;
    const Transform* p = parent();
    // A miss asks the parent the same way, so stale ancestors are filled on the way and siblings
    // asked next reuse them.
    return Remember(toWorld_, p ? p->localToWorldMatrix() * localMatrix() : localMatrix());
}

glm::mat4 Transform::worldToLocalMatrix() const {
    if (Current(toLocal_)) return toLocal_->matrix;
    // An inverse exists only while no scale up the chain is zero.
    return Remember(toLocal_, glm::inverse(localToWorldMatrix()));
}

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    // Needs the parent's matrix only, since an object's own rotation and scale do not move its
    // origin.
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& pos) {
    const Transform* p = parent();
    localPosition_ = p ? p->InverseTransformPoint(pos) : pos;
    ++changes_;
}

glm::quat Transform::rotation() const {
    const Transform* p = parent();
    // Multiplies rotations alone, so scale never enters. Nothing is remembered here: each call
    // walks to the root.
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    const Transform* p = parent();
    // Takes the parent's turn off the left. With the parent at 90 degrees about Y and q at 120,
    // the local turn is 30.
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
    ++changes_;
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    // Multiplies axis by axis and ignores rotation, so it is exact only while the axes line up. A
    // child turned 90 degrees about Z under a parent scaled (2, 1, 1) still reports (2, 1, 1),
    // though its own Y is the stretched axis.
    return p ? p->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    if (worldSpace) {
        SetPosition(position() + delta);
    } else {
        // The delta is turned but not scaled, so its length is in world units. Facing 90 degrees
        // about Y, (0, 0, 1) moves the object along world +X.
        SetPosition(position() + TransformDirection(delta));
    }
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    const glm::quat turn = EulerToQuat(eulerDegrees);
    if (worldSpace) {
        SetRotation(turn * rotation());
    } else {
        // A turn on the right acts about the object's own axes, so the parent is not needed; the
        // world turn above goes on the left.
        localRotation_ = glm::normalize(localRotation_ * turn);
        ++changes_;
    }
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 direction = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it was.
    if (glm::dot(direction, direction) < 1e-12f) return;
    const glm::vec3 forwardDir = glm::normalize(direction);
    glm::vec3 upDir = worldUp;
    // Looking along the up axis: any up that is not parallel will do.
    if (std::fabs(glm::dot(forwardDir, glm::normalize(upDir))) > 0.9999f) upDir = glm::vec3(0, 0, 1);
    // When forward and worldUp both lie along Z, the replacement above is parallel too, and X
    // takes over.
    if (std::fabs(glm::dot(forwardDir, upDir)) > 0.9999f) upDir = glm::vec3(1, 0, 0);
    SetRotation(glm::quatLookAtLH(forwardDir, upDir));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    owner_->SetParent(newParent ? &newParent->gameObject() : nullptr, worldPositionStays);
}

std::size_t Transform::childCount() const { return owner_->childCount(); }
Transform& Transform::GetChild(std::size_t index) const { return owner_->GetChild(index).transform(); }
int Transform::GetSiblingIndex() const { return owner_->GetSiblingIndex(); }
void Transform::SetSiblingIndex(int index) { owner_->SetSiblingIndex(index); }
void Transform::SetAsLastSibling() { owner_->SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { owner_->SetSiblingIndex(0); }

// Goes down one level per name, skipping empty parts, so "/a//b/" equals "a/b". The first child
// with a matching name is taken without going back: if two are called "a" and only the second
// holds "b", "a/b" is a miss. Inactive children match too.
Transform* Transform::Find(const std::string& path) const {
    const SceneObject* current = owner_;
    std::stringstream parts(path);
    std::string part;
    bool any = false;
    while (std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        any = true;
        const SceneObject* next = nullptr;
        for (std::size_t i = 0; i < current->childCount(); ++i) {
            if (current->GetChild(i).name == part) {
                next = &current->GetChild(i);
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    // A path with no names, such as "" or "/", gives nullptr and not this transform.
    return any ? &const_cast<SceneObject*>(current)->transform() : nullptr;
}

}  // namespace engine
