#pragma once
// A two-colour gauge: two fill bars moving toward their targets at a steady
// speed and a marker between them that takes the colour of the side ahead.

#include <glm/glm.hpp>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class UIGaugeBattle : public engine::ComponentT<UIGaugeBattle, PDBehaviour> {
public:
    glm::vec4 color1{1.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 color2{0.0f, 0.0f, 1.0f, 1.0f};
    // Fill change per second.
    float speedAnimation = 1.0f;
    // Labels of the two sides; the gauge never writes them.
    engine::Ref<engine::Text> tLeft;
    engine::Ref<engine::Text> tRight;

    void SetColors(const glm::vec4& c1, const glm::vec4& c2);
    void SetPerColor1(float p);
    void SetPerColor2(float p);
    void SetPerColors(float p1, float p2);
    // Bars back to empty; they grow again toward their targets.
    void Reset();
    void Init();

    float fill1() const { return _fill1; }
    float fill2() const { return _fill2; }
    engine::ui::Image* iColor1() const { return _iColor1.get(); }
    engine::ui::Image* iColor2() const { return _iColor2.get(); }
    engine::ui::Image* iPoint() const { return _iPoint.get(); }

    void Awake() override;
    void Update() override;
    // The fills only show the shares, easing towards them.
    bool WouldActNow() const override { return false; }

private:
    engine::Ref<engine::ui::Image> _iColor1;
    engine::Ref<engine::ui::Image> _iColor2;
    engine::Ref<engine::ui::Image> _iPoint;
    float _fill1 = 0.0f;
    float _fill2 = 0.0f;
};

}  // namespace Pendra
