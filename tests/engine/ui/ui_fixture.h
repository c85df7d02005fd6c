/*
 * Builds a small UI tree inside a test world and collects it into a render list, so a test can
 * compare the collected entries with the layout it asked for. Element makes the object and its
 * rect, the image and button helpers add their components on top of it, and Render gathers the
 * whole world at the screen size in force at the moment of the call.
 */
#pragma once
// A canvas on the default portrait screen and helpers to place elements on it.

#include <string>

#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "support/test_world.h"

namespace ui_fixture {

class UiTest : public ::testing::Test {
protected:
    UiTest() : screen_(engine::ScreenSize{1080, 1920}) {}

    engine::SceneObject& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        engine::SceneObject& o = world.Object(name);
        o.AddComponent<engine::RectTransform>();
        o.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
        return o;
    }

    // A child with a rect of `size` whose pivot sits `position` from the
    // parent's centre (centre anchors).
    engine::SceneObject& Element(const std::string& name, engine::SceneObject& parent, glm::vec2 position,
                                 glm::vec2 size) {
        engine::SceneObject& o = world.Object(name, &parent);
        auto& rt = o.AddComponent<engine::RectTransform>();
        rt.sizeDelta = size;
        rt.SetAnchoredPosition(position);
        return o;
    }

    engine::ui::Image& ImageAt(const std::string& name, engine::SceneObject& parent, glm::vec2 position,
                               glm::vec2 size) {
        return Element(name, parent, position, size).AddComponent<engine::ui::Image>();
    }

    // The button shares its object with an image, the graphic on which its state tint shows.
    engine::ui::Button& ButtonAt(const std::string& name, engine::SceneObject& parent, glm::vec2 position,
                                 glm::vec2 size) {
        engine::SceneObject& o = Element(name, parent, position, size);
        o.AddComponent<engine::ui::Image>();
        return o.AddComponent<engine::ui::Button>();
    }

    engine::RenderList Render() {
        engine::RenderList list;
        engine::AppendUi(world.world(), engine::Screen::size(), list);
        return list;
    }

    // Declared before the world, so the size is set before the world is built and outlives it.
    engine::ScreenSizeScope screen_;
    testing_support::TestWorld world;
};

}  // namespace ui_fixture
