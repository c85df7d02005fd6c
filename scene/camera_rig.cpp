/*
 * Puts the player's camera and a directional light under one root, adds the components that work
 * the view to the root itself, and returns references to the parts.
 */
#include "scene/camera_rig.h"

#include "engine/scene3d/camera.h"
#include "engine/scene3d/layer_mask.h"
#include "engine/scene3d/light.h"
#include "presentation/cam.h"
#include "presentation/controller.h"
#include "presentation/object_3d_to_2d.h"

namespace Pendra {

namespace {

const glm::vec4 HALL_BACKGROUND{0.16f, 0.12f, 0.2f, 1.0f};
const glm::vec3 KEY_LIGHT_ANGLES{50.0f, -30.0f, 0.0f};
constexpr float KEY_LIGHT_INTENSITY = 1.0f;

}  // namespace

CameraRig BuildCameraRig(engine::SceneObject& root) {
    CameraRig rig;
    engine::SceneObject& eye = root.CreateChild(CameraRig::CAMERA_NAME);
    // Local values, so the eye keeps its seat when the root is moved or turned.
    eye.transform().SetLocalPosition(CameraRig::SEAT_OFFSET);
    eye.transform().SetLocalEulerAngles(CameraRig::BOARD_VIEW);
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.isMainCamera = true;
    camera.fieldOfView = CameraRig::FIELD_OF_VIEW;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 400.0f;
    camera.backgroundColor = HALL_BACKGROUND;
    // The 3D portraits in the interface are drawn by their own cameras only.
    if (const int portraits = Object3DTo2D::Layer(); portraits >= 0) camera.cullingMask &= ~(1 << portraits);
    rig.camera = engine::Ref<engine::SceneObject>(eye);

    engine::SceneObject& light = root.CreateChild("KeyLight");
    // World angles, unlike the eye's, so the light's starting direction does not depend on how the
    // root is turned.
    light.transform().SetEulerAngles(KEY_LIGHT_ANGLES);
    auto& sun = light.AddComponent<engine::Light>();
    sun.type = engine::LightType::Directional;
    sun.intensity = KEY_LIGHT_INTENSITY;

    Cam& cam = root.AddComponent<Cam>();
    // Assigned after the component is added, which relies on the inactive root: Cam wakes later
    // and finds its camera in place.
    cam.pdCamera = rig.camera;
    rig.cam = engine::Ref<Cam>(cam);
    rig.controller = engine::Ref<Controller>(root.AddComponent<Controller>());
    return rig;
}

}  // namespace Pendra
