/*
 * Works out where a canvas sits on the screen and at what scale, and what the groups above an
 * object allow. ScaleFactor is the base: CanvasRect divides the screen by it, while ScreenMatrixAt
 * and ApplyScreen place the canvas with it. Awake and OnDestroy keep a list of canvases per world,
 * which InScene filters, sorts and caches. Searches for a root canvas or for groups climb the
 * parent chain from the object.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene3d/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_render.h"

namespace engine {

namespace {
// Every canvas that woke and is not destroyed, and what InScene last found
// among them: that answer holds while the list and the world's scene version
// stay (the scene version moves with every add, move, activation and
// destruction, which is all InScene looks at).
struct AwakeList {
    std::vector<Canvas*> canvases;
    bool found = false;
    std::uint64_t foundAt = 0;
    std::vector<Canvas*> inScene;
};

std::unordered_map<const World*, AwakeList>& AwakeCanvases() {
    static std::unordered_map<const World*, AwakeList> canvases;
    return canvases;
}

// Where an object's component stands in the hierarchy order: the sibling
// indices from the scene's root down, then -1 and the component's index, so a
// parent's components sort before its children.
std::vector<int> HierarchyKey(const Component& component) {
    std::vector<int> key;
    const SceneObject& owner = component.gameObject();
    for (const SceneObject* o = &owner; o; o = o->parent()) key.push_back(o->GetSiblingIndex());
    std::reverse(key.begin(), key.end());
    // Sibling indices start at 0, so -1 sorts a component ahead of anything on a child object. The
    // component at index 2 on the second child of the first root gets {0, 1, -1, 2}; a component
    // on that object's first child starts {0, 1, 0} and comes later.
    key.push_back(-1);
    for (std::size_t i = 0; i < owner.componentCount(); ++i) {
        if (&owner.GetComponentAt(i) == &component) key.push_back(static_cast<int>(i));
    }
    return key;
}

const SceneObject& RootOf(const SceneObject& object) {
    const SceneObject* o = &object;
    while (o->parent()) o = o->parent();
    return *o;
}
}  // namespace

void Canvas::Awake() {
    // Pointer events reach the UI before any world gesture once a canvas exists.
    EventSystem::EnsureRegistered(gameObject().world());
    AwakeList& list = AwakeCanvases()[&gameObject().world()];
    list.canvases.push_back(this);
    // The cached answer lacks this canvas, so it is dropped here whatever the scene version says.
    list.found = false;
    ApplyScreen(Screen::size());
}

void Canvas::OnDestroy() {
    auto& canvases = AwakeCanvases();
    const auto it = canvases.find(&gameObject().world());
    if (it == canvases.end()) return;
    std::erase(it->second.canvases, this);
    it->second.found = false;
    // The map is keyed by the world's address, so an empty entry is removed rather than left
    // behind for a world that is gone.
    if (it->second.canvases.empty()) canvases.erase(it);
}

std::vector<Canvas*> Canvas::InScene(const World& world) {
    const auto it = AwakeCanvases().find(&world);
    if (it == AwakeCanvases().end()) return {};
    AwakeList& list = it->second;
    // Both checks are needed: the flag covers changes to the list itself, the version covers
    // changes in the scene.
    if (list.found && list.foundAt == world.sceneVersion()) return list.inScene;
    std::vector<std::pair<std::vector<int>, Canvas*>> found;
    for (Canvas* canvas : list.canvases) {
        if (!canvas->alive() || !canvas->attached()) continue;
        const SceneObject& owner = canvas->gameObject();
        // Destruction is looked up on the topmost ancestor, so a canvas deep inside a tree that is
        // being destroyed is left out as well.
        if (!owner.activeInHierarchy() || owner.isTemplate() || RootOf(owner).destroying()) continue;
        found.emplace_back(HierarchyKey(*canvas), canvas);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    list.inScene.clear();
    for (const auto& entry : found) list.inScene.push_back(entry.second);
    list.found = true;
    list.foundAt = world.sceneVersion();
    return list.inScene;
}

void Canvas::LateUpdate() {
    if (isRootCanvas()) LayoutCanvas(*this, Screen::size());
}

float Canvas::ScaleFactor(const ScreenSize& screen) const {
    // A reference size below 1 counts as 1, which keeps the divisions below away from zero.
    const float refW = std::max(referenceResolution.x, 1.0f);
    const float refH = std::max(referenceResolution.y, 1.0f);
    const float byWidth = static_cast<float>(screen.width) / refW;
    const float byHeight = static_cast<float>(screen.height) / refH;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink: return std::max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms makes opposite ratios cancel out: at match 0.5, a width ratio of 2 and a
    // height ratio of 0.5 give 2^0 = 1, where a plain average would give 1.25.
    const float logScale = (1.0f - match) * std::log2(byWidth) + match * std::log2(byHeight);
    return std::exp2(logScale);
}

Rect Canvas::CanvasRect(const ScreenSize& screen) const {
    const float scale = ScaleFactor(screen);
    // On a 1920 x 1080 screen with the default Expand, the scale is min(1.78, 0.5625) = 0.5625, so
    // the rect is about 3413 wide and exactly 1920 high, with its left edge near -1707.
    const float w = static_cast<float>(screen.width) / scale;
    const float h = static_cast<float>(screen.height) / scale;
    return Rect{-w * 0.5f, -h * 0.5f, w, h};
}

std::optional<glm::vec2> Canvas::Origin(const ScreenSize& screen) const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) {
        return glm::vec2(static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f);
    }
    const Camera* camera = worldCamera ? worldCamera.get() : (attached() ? Camera::main(gameObject().world()) : nullptr);
    if (!camera) return std::nullopt;
    const glm::vec3 point = camera->WorldToScreenPoint(transform().position());
    // Written as a negation so that a NaN depth is turned away along with points at or behind the
    // camera.
    if (!(point.z > 0.0f)) return std::nullopt;
    // Camera screen points count y from the top; the UI's from the bottom.
    return glm::vec2(point.x, static_cast<float>(screen.height) - point.y);
}

glm::mat4 Canvas::ScreenMatrix(const ScreenSize& screen) const { return ScreenMatrixAt(screen, Origin(screen)); }

glm::mat4 Canvas::ScreenMatrixAt(const ScreenSize& screen, const std::optional<glm::vec2>& at) const {
    const float scale = ScaleFactor(screen);
    // A canvas with no point on the screen is laid out where it would sit
    // at the centre; it is not drawn.
    const glm::vec2 origin =
        at.value_or(glm::vec2(static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f));
    // Scaling applies to a point first and the move second, so the origin stays in screen pixels
    // and is not multiplied by the scale.
    const glm::mat4 placed = glm::translate(glm::mat4(1.0f), glm::vec3(origin, 0.0f));
    return glm::scale(placed, glm::vec3(scale, scale, 1.0f));
}

bool Canvas::ApplyScreen(const ScreenSize& screen) {
    // Under a parent, local values would no longer be screen pixels, so such a canvas keeps its
    // own transform.
    if (gameObject().parent()) return false;
    Transform& t = transform();
    const float scale = ScaleFactor(screen);
    const glm::vec3 position{static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f, 0.0f};
    bool moved = false;
    // Each part is written only when it differs, so a repeated call on an unchanged screen sets
    // nothing and returns false.
    if (t.localPosition() != position) {
        t.SetLocalPosition(position);
        moved = true;
    }
    if (t.localScale() != glm::vec3(scale, scale, 1.0f)) {
        t.SetLocalScale({scale, scale, 1.0f});
        moved = true;
    }
    if (t.localRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        moved = true;
    }
    return moved;
}

bool Canvas::isRootCanvas() const {
    if (!attached()) return true;
    const std::uint64_t version = gameObject().world().hierarchyVersion();
    // Holds while the hierarchy version stands still; otherwise the climb below runs again and
    // stops at the first canvas it meets above.
    if (rootKnownAt_ == version) return root_;
    root_ = true;
    for (const SceneObject* p = gameObject().parent(); p && root_; p = p->parent()) {
        if (p->GetComponent<Canvas>()) root_ = false;
    }
    rootKnownAt_ = version;
    return root_;
}

Canvas* Canvas::RootCanvasOf(const SceneObject& object) {
    Canvas* found = nullptr;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        // No early exit: a later find replaces an earlier one, so the outermost canvas wins.
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    }
    return found;
}

Tween CanvasGroup::DOFade(float endAlpha, float duration) {
    // The tween's callbacks hold a Ref instead of a raw `this`, so they can check whether the
    // group still exists when they run: reading then gives 0 and writing does nothing.
    Ref<CanvasGroup> self(this);
    Tween t = Tween::To<float>([self] { return self ? self->alpha : 0.0f; },
                               [self](float a) {
                                   if (self) self->alpha = a;
                               },
                               endAlpha, duration);
    if (attached()) t.SetTarget(gameObject());
    return t;
}

glm::mat4 CanvasWorldMatrix(const SceneObject& object) {
    Canvas* canvas = Canvas::RootCanvasOf(object);
    if (!canvas) return object.transform().localToWorldMatrix();
    const SceneObject& root = canvas->gameObject();
    glm::mat4 below(1.0f);
    // Climbing puts each parent's matrix on the left, so a point passes through the object's own
    // transform first. The loop stops short of the root canvas because ScreenMatrix stands in for
    // that object's transform; including both would apply the scale twice.
    for (const SceneObject* o = &object; o && o != &root; o = o->parent()) below = o->transform().localMatrix() * below;
    return canvas->ScreenMatrix(Screen::size()) * below;
}

GroupState CombineGroups(const GroupState& parent, const CanvasGroup& group) {
    // A disabled or inactive group has no effect, and its ignoreParentGroups does not cut anything
    // off either.
    if (!group.isActiveAndEnabled()) return parent;
    if (group.ignoreParentGroups) return GroupState{group.alpha, group.interactable, group.blocksRaycasts};
    // Alphas multiply and locks add up: two nested groups at 0.5 give 0.25, and one group with
    // interactable false locks everything below it, unless a group further down ignores its
    // parents.
    return GroupState{parent.alpha * group.alpha, parent.interactable && group.interactable,
                      parent.blocksRaycasts && group.blocksRaycasts};
}

GroupState GroupStateOf(const SceneObject& object) {
    // Collected upward, combined downward, so ignoreParentGroups cuts where it should.
    std::vector<const CanvasGroup*> groups;
    const Canvas* root = Canvas::RootCanvasOf(object);
    for (const SceneObject* o = &object; o; o = o->parent()) {
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) groups.push_back(g);
        // Checked after the object's groups are collected, so groups on the root canvas itself
        // still count while those above it do not. Outside any canvas the climb goes on to the
        // scene root.
        if (root && o == &root->gameObject()) break;
    }
    GroupState state;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) state = CombineGroups(state, **it);
    return state;
}

}  // namespace engine
