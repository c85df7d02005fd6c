#pragma once
// Where a UI element sits: anchors in its parent's rect, a pivot, a size and
// an offset, in the manner of the UI layer the game was designed for.
//
// Coordinates. The UI's world space is screen pixels with the origin at the
// bottom-left corner and y up, so the scene's usual axes hold on screen: a
// turn about Z is counter-clockwise, `up()` points up the screen. A rect is
// measured in its object's local space, relative to its pivot. Screen points
// (input, the render list) are the same pixels flipped: origin top-left, y
// down; `UiToScreenPoint` and `ScreenToUiPoint` convert.
//
// The pivot's place is kept in the object's Transform local position, so
// position tweens, `position()` and `SetPosition()` work on UI elements as on
// any object. The anchored position is the truth for layout: when the parent's
// rect changes (another window shape) the element keeps its anchored position;
// when code moved the Transform, the anchored position follows that move.

#include <array>

#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

namespace engine {

struct Rect {
    float x = 0.0f;  // left
    float y = 0.0f;  // bottom
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool Contains(const glm::vec2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform : public ComponentT<RectTransform, Component> {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    // Fractions of the parent's rect: (0, 0) its bottom-left, (1, 1) its top-right.
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    // Fraction of the own rect that the position names and that turns and scales stay on.
    glm::vec2 pivot{0.5f, 0.5f};
    // The size beyond the distance between the anchors (the size itself when they meet).
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The pivot's offset from the anchors' reference point, in the parent's units.
    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(const glm::vec2& position);

    // The rect in this object's local space, relative to the pivot.
    Rect rect() const;
    // Keeps the anchors and sets the size along one axis.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Both axes; the usual way to give an element a size.
    void SetSize(const glm::vec2& size);

    // The rect's corners in UI world space (screen pixels, y up), after every
    // parent's position, rotation and scale: bottom-left, top-left,
    // top-right, bottom-right.
    void GetWorldCorners(std::array<glm::vec3, 4>& corners) const;
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // The same corners as screen points (origin top-left, y down), in the
    // render list's order: top-left, top-right, bottom-right, bottom-left.
    std::array<glm::vec2, 4> GetScreenCorners() const;
    // The rect's centre as a screen point (origin top-left, y down).
    glm::vec2 ScreenCenter() const;

    // Tween shortcuts; the tween's target is this object.
    Tween DOAnchorPos(const glm::vec2& end, float duration, bool snapping = false);
    Tween DOAnchorPosX(float end, float duration, bool snapping = false);
    Tween DOAnchorPosY(float end, float duration, bool snapping = false);
    Tween DOSizeDelta(const glm::vec2& end, float duration, bool snapping = false);

    // ---- layout, used by the canvas walk ----
    // Places the pivot for the parent's rect (writing the Transform's local
    // position) and returns the own rect.
    Rect Layout(const Rect& parentRect);
    // The rect of the parent this element is laid out in (the canvas's rect
    // for a canvas's child); an object without a rect transform passes its
    // parent's rect through.
    static Rect ParentRectOf(const SceneObject& object);
    // The rect of `object` laid out in its parent: its own rect transform's,
    // the canvas's, or the parent's passed through.
    static Rect RectOf(const SceneObject& object);

private:
    glm::vec2 AnchorReference(const Rect& parentRect) const;
    // Takes a move of the Transform made since the last layout into the anchored position.
    void AdoptTransformMove() const;

    mutable glm::vec2 anchoredPosition_{0.0f};
    // What the last layout wrote, to tell a move of the Transform by code.
    mutable glm::vec2 writtenLocal_{0.0f};
    mutable glm::vec2 writtenReference_{0.0f};
};

// Screen points (origin top-left, y down) to the UI's world space (origin
// bottom-left, y up) and back, for the current screen height.
glm::vec2 ScreenToUiPoint(const glm::vec2& screenPoint);
glm::vec2 UiToScreenPoint(const glm::vec3& uiPoint);

}  // namespace engine
