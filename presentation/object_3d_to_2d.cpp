/*
 * Builds a small render set-up under one object: a camera draws into a texture and a raw image
 * displays that same texture. Init has to run first, since it creates the turntable that SetObject
 * and Rotation use and the camera that carries the light; called too early, those methods log an
 * error and change nothing. SetObject moves each copy to the camera's layer so that the camera can
 * see it.
 */
#include "presentation/object_3d_to_2d.h"

#include "engine/core/engine.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/layer_mask.h"
#include "engine/scene3d/light.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace Pendra {

namespace {

const glm::vec2 CHILD_SIZE{100.0f, 100.0f};

engine::SceneObject& AddRectChild(engine::SceneObject& parent, const char* name) {
    engine::SceneObject& child = parent.CreateChild(name);
    child.AddComponent<engine::RectTransform>().SetSize(CHILD_SIZE);
    child.transform().SetLocalPosition(glm::vec3(0.0f));
    child.transform().SetLocalScale(glm::vec3(1.0f));
    return child;
}

void SetLayerOfSubtree(engine::SceneObject& root, int layer) {
    root.ForEachInSubtree([layer](engine::SceneObject& object) { object.layer = layer; });
}

}  // namespace

int Object3DTo2D::Layer() { return engine::LayerMask::DefineLayer(LAYER_NAME); }

engine::Camera* Object3DTo2D::camera() const { return _camera.get(); }

engine::RawImage* Object3DTo2D::rawImage() const { return _rawImage.get(); }

// A size of zero or less is refused before anything is created, so a failed call leaves the
// members as they were.
void Object3DTo2D::Init(int x, int y, float z) {
    if (x <= 0 || y <= 0) {
        engine::Log::Error("Object3DTo2D: " + gameObject().name + " cannot render into a " + std::to_string(x) + " x " +
                           std::to_string(y) + " texture");
        return;
    }
    _gRotation = engine::Ref<engine::SceneObject>(AddRectChild(gameObject(), "Rotation"));

    engine::SceneObject& image = AddRectChild(gameObject(), "RawImage");
    auto& raw = image.AddComponent<engine::RawImage>();
    raw.raycastTarget = false;
    // The 100 x 100 size given by AddRectChild is replaced here by a full stretch over the parent.
    ScaleXY(image);
    _rawImage = engine::Ref<engine::RawImage>(raw);

    _texture = std::make_shared<engine::RenderTexture>(x, y);

    engine::SceneObject& eye = AddRectChild(gameObject(), "Camera");
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.targetTexture = _texture;
    camera.farClipPlane = FAR_CLIP;
    camera.nearClipPlane = NEAR_CLIP;
    camera.clearFlags = engine::ClearMode::Color;
    const int layer = Layer();
    if (layer >= 0) {
        // The layer number becomes a single bit, so layer 8 gives the mask 256.
        camera.cullingMask = 1 << layer;
        // Its light shines from here, and must be on the layer it draws.
        eye.layer = layer;
    }
    _camera = engine::Ref<engine::Camera>(camera);

    raw.texture = _texture;
    _gRotation->transform().SetLocalPosition({0.0f, 0.0f, z});
}

void Object3DTo2D::ScaleXY(engine::SceneObject& g) {
    auto* rect = g.GetComponent<engine::RectTransform>();
    if (!rect) rect = &g.AddComponent<engine::RectTransform>();
    // Anchors on opposite corners with a zero size delta make the rect as large as its parent,
    // also after the parent is resized.
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->sizeDelta = {0.0f, 0.0f};
    rect->SetAnchoredPosition({0.0f, 0.0f});
}

void Object3DTo2D::SetObject(const engine::SceneObject& item) {
    if (!_gRotation) {
        engine::Log::Error("Object3DTo2D: " + gameObject().name + " shows " + item.name + " before Init");
        return;
    }
    // The old copy goes at once, not at the end of the frame, so two objects are never drawn
    // together.
    if (instanciatedObject) engine::DestroyImmediate(instanciatedObject.get());
    engine::SceneObject* copy = engine::Instantiate(&item, _gRotation.get());
    if (!copy) return;
    copy->transform().SetLocalPosition(glm::vec3(0.0f));
    copy->transform().SetLocalEulerAngles(glm::vec3(0.0f));
    const int layer = Layer();
    if (layer >= 0) SetLayerOfSubtree(*copy, layer);
    instanciatedObject = engine::Ref<engine::SceneObject>(copy);
}

engine::Tween Object3DTo2D::Rotation() {
    if (!_gRotation) {
        engine::Log::Error("Object3DTo2D: " + gameObject().name + " spins before Init");
        return engine::Tween::Empty().SetTarget(gameObject());
    }
    engine::Transform& turntable = _gRotation->transform();
    // The target is counted from the current angle: from 90 degrees it runs to 450, and
    // FastBeyond360 keeps the whole turn instead of taking the shortest way.
    return turntable.DOLocalRotate(turntable.localEulerAngles() + glm::vec3(0.0f, 360.0f, 0.0f), TURN_TIME,
                                   engine::RotateMode::FastBeyond360);
}

void Object3DTo2D::AddLight(float range, float intensity, engine::LightKind type) {
    if (!_camera) {
        engine::Log::Error("Object3DTo2D: " + gameObject().name + " has no camera to light from before Init");
        return;
    }
    auto& light = _camera->gameObject().AddComponent<engine::Light>();
    light.type = type;
    light.range = range;
    light.intensity = intensity;
}

}  // namespace Pendra
