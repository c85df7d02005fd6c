#pragma once
// The root of a screen's UI: a canvas laid out at a reference size of
// 1080 x 1920 (portrait) and scaled to the window, drawn over the 3D view.
// Canvases draw in `sortingOrder`, lowest first, ties in hierarchy order; a
// canvas below another canvas is part of it and draws in its place.
//
// Scaling. `Expand` (the default) scales by the smaller of width / 1080 and
// height / 1920, so the whole portrait layout fits any window and the canvas
// grows along the other axis (a landscape window gives a wide canvas 1920
// units high). `MatchWidthOrHeight` blends the two ratios logarithmically by
// `matchWidthOrHeight` (0 = follow the width, 1 = the height); `Shrink` uses
// the larger ratio.
//
// Render modes. `ScreenSpaceOverlay` lays the canvas over the whole screen,
// its origin at the screen's centre. `WorldAnchored` draws the same way, at
// the same scale, but puts the canvas's origin at the screen point of its own
// object's world position as `worldCamera` sees it (the main camera when
// none): a label or a speech bubble that stays above a thing of the 3D scene.
// Such a canvas draws nothing, and takes no pointer, while its point is
// behind the camera or no camera sees it.

#include <cstdint>
#include <optional>

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace engine {

class Camera;

// The elements a canvas's layout visits, in the order it visits them (each
// after its parent), kept while the scene keeps its shape: which objects are
// active, who is whose child, and which components each holds. The values
// each element lays out with (anchors, sizes, positions, the screen) are read
// afresh at every layout. A copied canvas starts without one.
struct LayoutPlan {
    struct Step {
        SceneObject* object = nullptr;
        RectTransform* rect = nullptr;  // none: the parent's rect passes through
        std::size_t parent = 0;
    };
    const SceneObject* root = nullptr;
    std::uint64_t sceneVersion = 0;
    std::uint64_t hierarchyVersion = 0;
    std::vector<Step> steps;
    std::vector<Rect> rects;

    LayoutPlan() = default;
    LayoutPlan(const LayoutPlan&) {}
    LayoutPlan& operator=(const LayoutPlan&) {
        root = nullptr;
        return *this;
    }
};

class Canvas : public ComponentT<Canvas> {
public:
    enum class RenderMode { ScreenSpaceOverlay, WorldAnchored };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    static constexpr float REFERENCE_WIDTH = 1080.0f;
    static constexpr float REFERENCE_HEIGHT = 1920.0f;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    glm::vec2 referenceResolution{REFERENCE_WIDTH, REFERENCE_HEIGHT};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 1.0f;
    // The camera a world-anchored canvas follows; none: the main camera.
    Ref<Camera> worldCamera;

    void Awake() override;
    void OnDestroy() override;
    // Keeps the canvas's elements laid out every frame, so their positions
    // read right in game code even when nothing draws (headless runs).
    void LateUpdate() override;
    // The layout follows what the frame changed before LateUpdate; the world
    // gives the frame after any later change anyway.
    bool WouldActNow() const override { return false; }

    // Screen pixels per canvas unit for a screen of `screen` pixels.
    float ScaleFactor(const ScreenSize& screen) const;
    float scaleFactor() const { return ScaleFactor(Screen::size()); }
    // The canvas's rect in its own units, centred on its pivot.
    Rect CanvasRect(const ScreenSize& screen) const;
    // Canvas units to UI world space (screen pixels, origin bottom-left, y up).
    glm::mat4 ScreenMatrix(const ScreenSize& screen) const;
    // The same from an origin already known (Origin's answer).
    glm::mat4 ScreenMatrixAt(const ScreenSize& screen, const std::optional<glm::vec2>& origin) const;
    // Where the canvas's origin is on the screen: the screen's centre, or a
    // world-anchored canvas's point; none while that point is not in front
    // of its camera.
    std::optional<glm::vec2> Origin(const ScreenSize& screen) const;
    // The canvas draws and takes pointers now.
    bool IsShown(const ScreenSize& screen) const { return Origin(screen).has_value(); }
    // Puts the canvas object's own transform on the screen (a root canvas that
    // is a root of the scene), so `position()` of its elements reads pixels;
    // true when that moved it.
    bool ApplyScreen(const ScreenSize& screen);
    // Not inside another enabled canvas.
    bool isRootCanvas() const;
    // The root canvas `object` is drawn in, or nullptr.
    static Canvas* RootCanvasOf(const SceneObject& object);
    // What world.FindObjectsOfType<Canvas>() finds, in the same order, without
    // a walk of the scene: the canvases that woke are kept in a list.
    static std::vector<Canvas*> InScene(const World& world);

    // For LayoutCanvas: the walk it keeps between frames.
    LayoutPlan& layoutPlan() { return layoutPlan_; }

private:
    LayoutPlan layoutPlan_;
    // isRootCanvas as last worked out, and at which hierarchy version: it
    // can only change with the hierarchy, and every canvas asks every frame.
    mutable std::uint64_t rootKnownAt_ = 0;
    mutable bool root_ = true;
};

// Fades and locks a subtree: `alpha` multiplies the colours of every graphic
// below it, `interactable` false makes its buttons ignore presses,
// `blocksRaycasts` false lets pointer events pass through its graphics.
// Nested groups combine unless `ignoreParentGroups` is set.
class CanvasGroup : public ComponentT<CanvasGroup> {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    Tween DOFade(float endAlpha, float duration);
};

// The matrix from `object`'s local space to UI world space, through its root
// canvas on the current screen (its plain world matrix outside any canvas).
glm::mat4 CanvasWorldMatrix(const SceneObject& object);

// Whether a subtree's groups let its buttons be pressed and its graphics be hit.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState CombineGroups(const GroupState& parent, const CanvasGroup& group);
// The groups from `object` up to its root canvas, combined.
GroupState GroupStateOf(const SceneObject& object);

}  // namespace engine
