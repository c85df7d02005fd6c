#pragma once
// A perspective camera. It looks along its object's forward axis (+Z) with
// +Y up. Screen points are pixels of its target (the screen, or its target
// texture), origin top-left, y down, like pointer input; `rect` is the part of
// the target it draws to, normalised, origin bottom-left.
//
// The matrices it hands the renderer: `viewMatrix()` maps the world into the
// camera's own left-handed space (+Z forward), `projectionMatrix()` is a
// left-handed perspective onto GL clip space (depth -1 near, +1 far).

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/render/render_list.h"
#include "engine/scene3d/layer_mask.h"
#include "engine/scene3d/ray.h"

namespace engine {

class World;

class Camera : public ComponentT<Camera> {
public:
    void OnEnable() override;
    void OnDisable() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    ClearMode clearFlags = ClearMode::Color;
    glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    float depth = 0.0f;  // lower draws first
    std::shared_ptr<const RenderTexture> targetTexture;
    int cullingMask = LayerMask::EVERYTHING;
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    glm::vec3 ambientLight{0.35f};
    // The game's main camera (what the scene tags so).
    bool isMainCamera = false;

    // The camera's pixels: x, y (from the bottom), width, height of its target.
    glm::vec4 pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
    // The projection for a target of this many pixels.
    glm::mat4 projectionMatrix(const glm::vec2& targetSize) const;
    // The target's pixels: its texture, or the screen.
    glm::vec2 TargetSize() const;

    // A ray from the near plane through a screen point.
    Ray ScreenPointToRay(const glm::vec2& screenPoint) const;
    Ray ScreenPointToRay(const glm::vec3& screenPoint) const { return ScreenPointToRay(glm::vec2(screenPoint)); }
    // Screen x, y of a world point, and z = its distance in front of the
    // camera along the forward axis (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& worldPoint) const;
    // The world point at screen x, y, z units in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;

    // The enabled camera tagged main with the lowest depth; else the enabled
    // camera of lowest depth that draws to the screen; nullptr when none.
    static Camera* main();
    static Camera* main(World& world);

private:
    // Normalised device x, y of a screen point.
    glm::vec2 ScreenToNdc(const glm::vec2& screenPoint) const;
};

}  // namespace engine
