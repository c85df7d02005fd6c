/*
 * Turns a camera's settings into matrices and converts between screen points and world points.
 * Sizes start from TargetSize and are narrowed by `rect`; the matrices and both conversions build
 * on them. Screen points count y downwards while `rect` counts it upwards, so each conversion
 * flips y once. The registry knows a camera from OnEnable to OnDisable, and `main` searches only
 * there.
 */
#include "engine/scene3d/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/scene3d/scene_registry.h"
#include "engine/ui/screen.h"
#include "engine/util/math.h"

namespace engine {

void Camera::OnEnable() { SceneRegistry::For(gameObject().world()).cameras.Add(*this); }

void Camera::OnDisable() { SceneRegistry::For(gameObject().world()).cameras.Remove(*this); }

glm::vec2 Camera::TargetSize() const {
    if (targetTexture) {
        // At least one pixel each way, so a texture with no size cannot bring a zero into the
        // divisions.
        return glm::vec2(static_cast<float>(std::max(targetTexture->width, 1)),
                         static_cast<float>(std::max(targetTexture->height, 1)));
    }
    const ScreenSize screen = Screen::size();
    return glm::vec2(static_cast<float>(screen.width), static_cast<float>(screen.height));
}

glm::vec4 Camera::pixelRect() const {
    const glm::vec2 size = TargetSize();
    return glm::vec4(rect.x * size.x, rect.y * size.y, rect.z * size.x, rect.w * size.y);
}

int Camera::pixelWidth() const { return Mathf::RoundToInt(pixelRect().z); }

int Camera::pixelHeight() const { return Mathf::RoundToInt(pixelRect().w); }

float Camera::aspect() const {
    const glm::vec4 r = pixelRect();
    return r.w > 0.0f && r.z > 0.0f ? r.z / r.w : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Position and rotation only: scale on the object or its parents does not stretch the view.
    // ScreenToWorldPoint leaves it out too, and the two have to agree.
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const { return projectionMatrix(TargetSize()); }

glm::mat4 Camera::projectionMatrix(const glm::vec2& targetSize) const {
    const float width = rect.z * targetSize.x;
    const float height = rect.w * targetSize.y;
    const float ratio = width > 0.0f && height > 0.0f ? width / height : 1.0f;
    // With a near plane of zero every depth would land on the same value, and with far equal to
    // near the matrix would divide by zero. A near of 0.3 with a far of 0.1 becomes 0.3 and
    // 0.3003.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    const float fov = Mathf::Clamp(fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad;
    return glm::perspectiveLH_NO(fov, ratio, nearPlane, farPlane);
}

glm::vec2 Camera::ScreenToNdc(const glm::vec2& screenPoint) const {
    const glm::vec2 size = TargetSize();
    const glm::vec4 r = pixelRect();
    // Example: on a full view 1080 pixels high, y = 270 is 810 from the bottom, which gives 810 /
    // 1080 * 2 - 1 = 0.5.
    const float fromBottom = size.y - screenPoint.y;
    const float w = r.z > 0.0f ? r.z : 1.0f;
    const float h = r.w > 0.0f ? r.w : 1.0f;
    return glm::vec2((screenPoint.x - r.x) / w * 2.0f - 1.0f, (fromBottom - r.y) / h * 2.0f - 1.0f);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenPoint) const {
    const glm::vec2 ndc = ScreenToNdc(glm::vec2(screenPoint));
    // The same clamp as in projectionMatrix, so that this stays the inverse of WorldToScreenPoint.
    // At 90 degrees tanHalf is 1, so device y 0.5 at z = 10 lies 5 units above the axis.
    const float tanHalf = std::tan(Mathf::Clamp(fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    const float z = screenPoint.z;
    const glm::vec3 local(ndc.x * z * tanHalf * aspect(), ndc.y * z * tanHalf, z);
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screenPoint) const {
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const glm::vec3 onNear = ScreenToWorldPoint(glm::vec3(screenPoint, nearPlane));
    // A second point on the same line through the eye, at twice the depth, gives the direction.
    const glm::vec3 onFar = ScreenToWorldPoint(glm::vec3(screenPoint, nearPlane * 2.0f));
    return Ray(onNear, onFar - onNear);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& worldPoint) const {
    const glm::vec4 cameraSpace = viewMatrix() * glm::vec4(worldPoint, 1.0f);
    const glm::vec4 clip = projectionMatrix() * cameraSpace;
    // Keeps a point level with the eye from dividing by zero. Behind the camera w is negative and
    // x and y come out mirrored, so callers have to check the sign of z.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const glm::vec2 ndc(clip.x / w, clip.y / w);
    const glm::vec2 size = TargetSize();
    const glm::vec4 r = pixelRect();
    const float x = r.x + (ndc.x + 1.0f) * 0.5f * r.z;
    const float fromBottom = r.y + (ndc.y + 1.0f) * 0.5f * r.w;
    return glm::vec3(x, size.y - fromBottom, cameraSpace.z);
}

Camera* Camera::main(World& world) {
    Camera* tagged = nullptr;
    Camera* onScreen = nullptr;
    SceneRegistry::For(world).cameras.ForEach([&](Camera& camera) {
        if (!camera.isActiveAndEnabled()) return;
        // The strict comparison lets the first camera in registry order win a tie. A tagged camera
        // counts even when it draws into a texture.
        if (camera.isMainCamera && (!tagged || camera.depth < tagged->depth)) tagged = &camera;
        if (!camera.targetTexture && (!onScreen || camera.depth < onScreen->depth)) onScreen = &camera;
    });
    return tagged ? tagged : onScreen;
}

Camera* Camera::main() {
    World* world = CurrentWorld();
    return world ? main(*world) : nullptr;
}

}  // namespace engine
