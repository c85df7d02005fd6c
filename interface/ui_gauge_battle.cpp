/*
 * Holds a target fill for each side and moves the two bar images toward them in Update, at a pace
 * that does not depend on the frame rate. The setters only store values: new fills show over the
 * next updates, while stored colours reach the bars when Init runs, from Awake or Reset. The
 * images are found by child name, and a missing one is logged and then skipped.
 */
#include "interface/ui_gauge_battle.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace Pendra {

namespace {
constexpr float HALF = 0.5f;
const glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};

// Searches direct children only and stops at the first match. Null means either no such child or a
// child without an Image.
engine::ui::Image* ImageOfChild(const engine::SceneObject& parent, const std::string& name) {
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        const engine::SceneObject& child = parent.GetChild(i);
        if (child.name == name) return child.GetComponent<engine::ui::Image>();
    }
    return nullptr;
}

// Moves `fill` toward `target` by at most `step`.
float Approach(float fill, float target, float step) {
    // Landing on the target stops the bar from swinging around it: 0.95 toward 1.0 with step 0.1
    // gives 1.0, not 1.05.
    if (std::abs(target - fill) <= step) return target;
    return fill + (target > fill ? step : -step);
}
}  // namespace

void UIGaugeBattle::Awake() {
    PDBehaviour::Awake();
    Init();
}

void UIGaugeBattle::Init() {
    if (!_iColor1) {
        _iColor1 = engine::Ref<engine::ui::Image>(ImageOfChild(gameObject(), "IColor1"));
        _iColor2 = engine::Ref<engine::ui::Image>(ImageOfChild(gameObject(), "IColor2"));
        const engine::SceneObject* point = gameObject().FindDescendant("IPoint");
        _iPoint = engine::Ref<engine::ui::Image>(point ? point->GetComponent<engine::ui::Image>() : nullptr);
        if (!_iColor1 || !_iColor2 || !_iPoint) {
            engine::Log::Error("UIGaugeBattle " + gameObject().name + ": missing IColor1, IColor2 or IPoint");
        }
    }
    // Outside the lookup, so a repeated Init still applies colours changed since the last one.
    if (_iColor1) _iColor1->color = color1;
    if (_iColor2) _iColor2->color = color2;
}

void UIGaugeBattle::Update() {
    const float step = speedAnimation * engine::Time().deltaTime();
    if (_iColor1) _iColor1->fillAmount = Approach(_iColor1->fillAmount, _fill1, step);
    if (_iColor2) _iColor2->fillAmount = Approach(_iColor2->fillAmount, _fill2, step);
    if (!_iPoint) return;
    // Strictly above half, so at 0.5 each the marker is white. The first side is tested first and
    // wins if both are above.
    if (_iColor1 && _iColor1->fillAmount > HALF) {
        _iPoint->color = color1;
    } else if (_iColor2 && _iColor2->fillAmount > HALF) {
        _iPoint->color = color2;
    } else {
        _iPoint->color = WHITE;
    }
}

void UIGaugeBattle::SetColors(const glm::vec4& c1, const glm::vec4& c2) {
    color1 = c1;
    color2 = c2;
}

void UIGaugeBattle::SetPerColor1(float p) { _fill1 = p; }

void UIGaugeBattle::SetPerColor2(float p) { _fill2 = p; }

void UIGaugeBattle::SetPerColors(float p1, float p2) {
    _fill1 = p1;
    _fill2 = p2;
}

void UIGaugeBattle::Reset() {
    Init();
    if (_iColor1) _iColor1->fillAmount = 0.0f;
    if (_iColor2) _iColor2->fillAmount = 0.0f;
}

}  // namespace Pendra
