/*
 * Lays out UI elements on demand. Asking for a rect climbs the parents to the root canvas, or to
 * the topmost object, then works back down, each rect transform placing its pivot in the rect
 * handed to it and returning its own. Layout also writes the Transform's local position, so even
 * const queries can move objects. It remembers what it wrote, and a later difference is read as a
 * move made by other code. Corner queries and position tweens are built on these steps.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"

namespace engine {

namespace {

glm::vec2 Snap(const glm::vec2& v, bool snapping) { return snapping ? glm::round(v) : v; }

// The pivot is the local origin: a 100 by 100 rect with pivot (0.5, 0.5) starts at (-50, -50), and
// with pivot (0, 0) at (0, 0).
Rect OwnRect(const glm::vec2& size, const glm::vec2& pivot) {
    return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// A parent without a rect transform passes its own parent's rect on, seen
// from where it stands.
Rect PassThrough(const Rect& parentRect, const glm::vec3& localPosition) {
    // Only the position is taken into account, not rotation or scale. A parent rect starting at x
    // -50, seen from an object at x 20, starts at -70.
    return Rect{parentRect.x - localPosition.x, parentRect.y - localPosition.y, parentRect.width, parentRect.height};
}

}  // namespace

glm::vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
    const glm::vec2 lo = parentRect.min() + parentRect.size() * anchorMin;
    const glm::vec2 hi = parentRect.min() + parentRect.size() * anchorMax;
    // Separated anchors give a reference point at the pivot's fraction between them: anchors at x
    // 100 and 500 with pivot 0.25 meet at 200. When they coincide, the pivot makes no difference.
    return glm::mix(lo, hi, pivot);
}

void RectTransform::AdoptTransformMove() const {
    if (!attached()) return;
    const glm::vec3& local = transform().localPosition();
    const glm::vec2 now{local.x, local.y};
    // An exact comparison works because Layout stores the very values it placed, so an untouched
    // Transform compares equal.
    if (now == writtenLocal_) return;
    // Uses the reference of the last layout, so a parent's resize is not mistaken for a move. With
    // reference x 100 and written x 110, moving the Transform to 130 turns an offset of 10 into
    // 30.
    anchoredPosition_ = now - writtenReference_;
    writtenLocal_ = now;
}

Rect RectTransform::Layout(const Rect& parentRect) {
    // Must run before the position is written below, or a move made by other code would be
    // overwritten and lost.
    AdoptTransformMove();
    const glm::vec2 reference = AnchorReference(parentRect);
    const glm::vec2 local = reference + anchoredPosition_;
    if (attached()) {
        Transform& t = transform();
        const glm::vec3& old = t.localPosition();
        // Writes only on a real change and keeps z, which layout does not control.
        if (old.x != local.x || old.y != local.y) t.SetLocalPosition({local.x, local.y, old.z});
    }
    // Both values are stored together, since the next adoption subtracts this reference from the
    // position it finds.
    writtenLocal_ = local;
    writtenReference_ = reference;
    const glm::vec2 anchorSpan = parentRect.size() * (anchorMax - anchorMin);
    // Adds sizeDelta to the anchors' distance: a 1000 wide parent with anchors 0.1 and 0.6 and a
    // delta of 100 gives a width of 600.
    return OwnRect(anchorSpan + sizeDelta, pivot);
}

glm::vec2 RectTransform::anchoredPosition() const {
    AdoptTransformMove();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const glm::vec2& position) {
    anchoredPosition_ = position;
    if (attached()) Layout(ParentRectOf(gameObject()));
}

Rect RectTransform::rect() const {
    // Without an object there is no parent to stretch in, so sizeDelta alone is the size.
    if (!attached()) return OwnRect(sizeDelta, pivot);
    return RectOf(gameObject());
}

// Solves Layout's size formula for sizeDelta. With 500 units between the anchors, a wanted 600
// stores 100 and a wanted 300 stores -200. The result holds for the parent's present size:
// separated anchors stretch the element when the parent grows. A detached element has a span of
// zero and stores the size itself.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Rect parent = attached() ? ParentRectOf(gameObject()) : Rect{};
    const float span = parent.size()[i] * (anchorMax[i] - anchorMin[i]);
    sizeDelta[i] = size - span;
}

void RectTransform::SetSize(const glm::vec2& size) {
    SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
    SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

Rect RectTransform::ParentRectOf(const SceneObject& object) {
    const SceneObject* parent = object.parent();
    // At the top of the tree the parent is an empty rect at the origin, so anchors add neither
    // offset nor size.
    if (!parent) return Rect{};
    return RectOf(*parent);
}

Rect RectTransform::RectOf(const SceneObject& object) {
    // A root canvas ends the climb, and the screen size is applied to it before its rect is read.
    // Other canvases are laid out like ordinary objects.
    if (Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        canvas->ApplyScreen(Screen::size());
        return canvas->CanvasRect(Screen::size());
    }
    const Rect parentRect = ParentRectOf(object);
    if (auto* rt = object.GetComponent<RectTransform>()) return rt->Layout(parentRect);
    return PassThrough(parentRect, object.transform().localPosition());
}

void RectTransform::GetWorldCorners(std::array<glm::vec3, 4>& corners) const {
    // Comes before the matrix because it lays out this object and its parents, which may change
    // their local positions.
    const Rect r = rect();
    const glm::mat4 world = attached() ? CanvasWorldMatrix(gameObject()) : glm::mat4(1.0f);
    const std::array<glm::vec2, 4> local{{r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}}};
    for (std::size_t i = 0; i < 4; ++i) corners[i] = glm::vec3(world * glm::vec4(local[i], 0.0f, 1.0f));
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    std::array<glm::vec3, 4> corners{};
    GetWorldCorners(corners);
    return corners;
}

std::array<glm::vec2, 4> RectTransform::GetScreenCorners() const {
    const auto w = GetWorldCorners();
    // World order is bottom-left, top-left, top-right, bottom-right.
    return {UiToScreenPoint(w[1]), UiToScreenPoint(w[2]), UiToScreenPoint(w[3]), UiToScreenPoint(w[0])};
}

glm::vec2 RectTransform::ScreenCenter() const {
    const auto c = GetScreenCorners();
    // The mean of the four corners is the centre even when the element is turned or scaled.
    return (c[0] + c[1] + c[2] + c[3]) * 0.25f;
}

Tween RectTransform::DOAnchorPos(const glm::vec2& end, float duration, bool snapping) {
    Ref<RectTransform> self(this);
    Tween t = Tween::To<glm::vec2>(
        [self] { return self ? self->anchoredPosition() : glm::vec2(0.0f); },
        [self, snapping](glm::vec2 v) {
            if (self) self->SetAnchoredPosition(Snap(v, snapping));
        },
        end, duration);
    if (attached()) t.SetTarget(gameObject());
    return t;
}

Tween RectTransform::DOAnchorPosX(float end, float duration, bool snapping) {
    Ref<RectTransform> self(this);
    Tween t = Tween::To<float>(
        [self] { return self ? self->anchoredPosition().x : 0.0f; },
        [self, snapping](float v) {
            // Reads y afresh at each step, so a tween of the other axis can run at the same time
            // without being undone.
            if (self) self->SetAnchoredPosition({snapping ? std::round(v) : v, self->anchoredPosition().y});
        },
        end, duration);
    if (attached()) t.SetTarget(gameObject());
    return t;
}

Tween RectTransform::DOAnchorPosY(float end, float duration, bool snapping) {
    Ref<RectTransform> self(this);
    Tween t = Tween::To<float>(
        [self] { return self ? self->anchoredPosition().y : 0.0f; },
        [self, snapping](float v) {
            if (self) self->SetAnchoredPosition({self->anchoredPosition().x, snapping ? std::round(v) : v});
        },
        end, duration);
    if (attached()) t.SetTarget(gameObject());
    return t;
}

Tween RectTransform::DOSizeDelta(const glm::vec2& end, float duration, bool snapping) {
    Ref<RectTransform> self(this);
    Tween t = Tween::To<glm::vec2>(
        [self] { return self ? self->sizeDelta : glm::vec2(0.0f); },
        [self, snapping](glm::vec2 v) {
            // Changes only the stored delta; the new size shows in the next rect query or layout.
            if (self) self->sizeDelta = Snap(v, snapping);
        },
        end, duration);
    if (attached()) t.SetTarget(gameObject());
    return t;
}

glm::vec2 ScreenToUiPoint(const glm::vec2& screenPoint) {
    // The flip is its own inverse: at height 1920, y 100 becomes 1820 and back. The height is read
    // on each call, so points converted before a resize do not follow it.
    return {screenPoint.x, static_cast<float>(Screen::height()) - screenPoint.y};
}

glm::vec2 UiToScreenPoint(const glm::vec3& uiPoint) {
    return {uiPoint.x, static_cast<float>(Screen::height()) - uiPoint.y};
}

}  // namespace engine
