/*
 * Turns the world's active root canvases into a flat list of graphics in drawing order, and that
 * list into draws. Each canvas takes the screen first; a depth-first walk then hands every object
 * its parent's rect, matrix and group state, from which it derives its own. LayoutCanvas needs
 * just the rects, so it runs over a plan of the tree kept in the canvas and rebuilt when the root
 * or the world's versions differ. Both routes go through ChildRect, which keeps their rects the
 * same.
 */
#include "engine/ui/ui_render.h"

#include <algorithm>

#include "engine/core/type_cast.h"

namespace engine {

namespace {

// The rect a child lays out in: its rect transform's (`rt`), or, without one,
// its parent's moved by its local position.
Rect ChildRect(const SceneObject& object, RectTransform* rt, const Rect& given) {
    if (rt) return rt->Layout(given);
    // A rect is relative to its object's own origin, so the offset is subtracted: under a parent
    // rect starting at x -50, an object at local x 10 gets one starting at -60, which is the same
    // place on the screen.
    const glm::vec3& p = object.transform().localPosition();
    return Rect{given.x - p.x, given.y - p.y, given.width, given.height};
}

Rect ChildRect(SceneObject& object, const Rect& given) {
    return ChildRect(object, object.GetComponent<RectTransform>(), given);
}

class UiCollector {
public:
    UiCollector(const ScreenSize& screen, std::vector<UiElement>& out)
        : screenHeight_(static_cast<float>(screen.height)), out_(out) {}

    // `origin`: the canvas's Origin, asked before it was put on the screen.
    void VisitCanvas(Canvas& canvas, const ScreenSize& screen, std::optional<glm::vec2> origin) {
        // When ApplyScreen returns true, the origin passed in predates that change, so it is asked
        // again before the matrix is built from it.
        if (canvas.ApplyScreen(screen)) origin = canvas.Origin(screen);
        SceneObject& root = canvas.gameObject();
        Visit(root, canvas.CanvasRect(screen), canvas.ScreenMatrixAt(screen, origin), GroupState{}, true);
    }

private:
    void Visit(SceneObject& object, const Rect& given, const glm::mat4& parentWorld, GroupState group, bool isRoot) {
        if (!object.activeInHierarchy()) return;
        Rect rect = given;
        glm::mat4 world = parentWorld;
        // The root keeps the canvas's rect and matrix as given; local transforms count from its
        // children down.
        if (!isRoot) {
            rect = ChildRect(object, given);
            world = parentWorld * object.transform().localMatrix();
        }
        const std::size_t count = object.componentCount();
        for (std::size_t i = 0; i < count; ++i) {
            // Groups are combined in a pass of their own, so a group also covers a graphic listed
            // before it on the same object. `group` is a copy, so siblings do not see the result.
            if (auto* g = KnownCast<CanvasGroup>(&object.GetComponentAt(i))) group = CombineGroups(group, *g);
        }
        for (std::size_t i = 0; i < count; ++i) {
            Component& c = object.GetComponentAt(i);
            auto* graphic = KnownCast<ui::Graphic>(&c);
            // Skipping a graphic leaves out that one component; the object's children are still
            // visited.
            if (!graphic || !graphic->alive() || !graphic->enabled()) continue;
            out_.push_back(UiElement{graphic, ui::DrawPlace{world, rect, group.alpha, screenHeight_}, group});
        }
        const std::size_t children = object.childCount();
        for (std::size_t i = 0; i < children; ++i) Visit(object.GetChild(i), rect, world, group, false);
    }

    float screenHeight_;
    std::vector<UiElement>& out_;
};

}  // namespace

void CollectUi(World& world, const ScreenSize& screen, std::vector<UiElement>& out) {
    out.clear();
    // Each shown canvas with its origin: a world-anchored one's costs a camera projection.
    std::vector<std::pair<Canvas*, std::optional<glm::vec2>>> canvases;
    for (Canvas* c : Canvas::InScene(world)) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        std::optional<glm::vec2> origin = c->Origin(screen);
        if (origin) canvases.emplace_back(c, origin);
    }
    // Stable, so canvases with equal sortingOrder keep the order InScene gave them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first->sortingOrder < b.first->sortingOrder; });
    UiCollector collector(screen, out);
    for (auto& [canvas, origin] : canvases) collector.VisitCanvas(*canvas, screen, origin);
}

namespace {

// The objects the layout visits below `object`, as the collector's walk does.
void PlanLayout(LayoutPlan& plan, SceneObject& object, std::size_t parent, bool isRoot) {
    if (!object.activeInHierarchy()) return;
    // Taken before the push, this is the object's own index, which its children store as their
    // parent. A root with children A and B, where A has a child C, gives root 0, A 1, C 2, B 3,
    // with parents 0, 0, 1, 0.
    const std::size_t index = plan.steps.size();
    plan.steps.push_back(LayoutPlan::Step{&object, isRoot ? nullptr : object.GetComponent<RectTransform>(), parent});
    const std::size_t children = object.childCount();
    for (std::size_t i = 0; i < children; ++i) PlanLayout(plan, object.GetChild(i), index, false);
}

}  // namespace

void LayoutCanvas(Canvas& canvas, const ScreenSize& screen) {
    canvas.ApplyScreen(screen);
    SceneObject& root = canvas.gameObject();
    const World& world = root.world();
    LayoutPlan& plan = canvas.layoutPlan();
    // The steps point at objects and rect transforms, so a plan is reused only while the root and
    // both versions match.
    if (plan.root != &root || plan.sceneVersion != world.sceneVersion() ||
        plan.hierarchyVersion != world.hierarchyVersion()) {
        plan.steps.clear();
        PlanLayout(plan, root, 0, true);
        plan.rects.resize(plan.steps.size());
        plan.root = &root;
        plan.sceneVersion = world.sceneVersion();
        plan.hierarchyVersion = world.hierarchyVersion();
    }
    // An inactive root leaves the plan without steps, and then there is no first rect to set.
    if (plan.steps.empty()) return;
    // Each element after its parent, in the walk's order, with the same rects.
    plan.rects[0] = canvas.CanvasRect(screen);
    // A parent's index is lower than its child's, so its rect is already this call's when the
    // child reads it.
    for (std::size_t i = 1; i < plan.steps.size(); ++i) {
        const LayoutPlan::Step& step = plan.steps[i];
        plan.rects[i] = ChildRect(*step.object, step.rect, plan.rects[step.parent]);
    }
}

void AppendUi(World& world, const ScreenSize& screen, RenderList& list) {
    // Reused between frames: a frame's UI list costs no allocation once warm.
    static std::vector<UiElement> elements;
    CollectUi(world, screen, elements);
    list.ui.reserve(list.ui.size() + elements.size());
    for (const UiElement& e : elements) e.graphic->AppendDraws(e.place, list.ui);
    // Drops the graphic pointers, which are valid for this call only, and keeps the capacity.
    elements.clear();
}

}  // namespace engine
