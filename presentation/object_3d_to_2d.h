#pragma once
// Shows a 3D object inside the 2D interface: its own camera renders the object
// into a texture that a raw image displays, with a turntable to spin it and an
// optional light.

#include <memory>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_list.h"
#include "engine/scene3d/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class Object3DTo2D : public engine::ComponentT<Object3DTo2D, PDBehaviour> {
public:
    static constexpr float TURN_TIME = 2.0f;
    static constexpr float FAR_CLIP = 10.0f;
    static constexpr float NEAR_CLIP = 0.01f;
    // The layer the shown object is drawn on: only its own camera sees it,
    // and the game camera leaves it out.
    static constexpr const char* LAYER_NAME = "Portrait3D";
    static int Layer();

    // The 3D object shown now.
    engine::Ref<engine::SceneObject> instanciatedObject;

    // Builds the render set-up: a texture of x by y pixels, the object placed
    // z units in front of the camera.
    void Init(int x, int y, float z);
    // Shows a copy of the template `item`, replacing the one shown before.
    void SetObject(const engine::SceneObject& item);
    // Spins the shown object one full turn.
    engine::Tween Rotation();
    // Lights the shown object.
    void AddLight(float range, float intensity, engine::LightKind type);
    // Stretches the rect transform of `g` over its parent.
    static void ScaleXY(engine::SceneObject& g);

    const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return _texture; }
    const engine::Ref<engine::SceneObject>& turntable() const { return _gRotation; }
    engine::Camera* camera() const;
    engine::RawImage* rawImage() const;

private:
    engine::Ref<engine::SceneObject> _gRotation;
    engine::Ref<engine::RawImage> _rawImage;
    engine::Ref<engine::Camera> _camera;
    std::shared_ptr<engine::RenderTexture> _texture;
};

}  // namespace Pendra
