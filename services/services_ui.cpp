/*
 * Builds screens in code from parts that stack on each other: Element makes a placed child, Panel
 * and Label add a graphic to it, and LabelButton puts a Label on a Panel and makes it a button.
 * The functions keep no state. Each returns a reference to something the scene holds, so it must
 * not be used after that object is destroyed.
 */
#include "services/services_ui.h"

#include "engine/core/engine.h"

namespace Pendra::GameUtils::ServicesUi {

namespace {

// The anchors sit on the parent's opposite corners, so a sizeDelta of zero makes the rect the
// parent's size whatever the screen's shape.
void Stretch(engine::RectTransform& rect) {
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    rect.SetAnchoredPosition({0.0f, 0.0f});
}

}  // namespace

engine::SceneObject& TopCanvas(const std::string& name, int sortingOrder, const glm::vec4& backdrop) {
    engine::SceneObject* root = engine::CreateObject(name);
    auto& canvas = root->AddComponent<engine::Canvas>();
    canvas.sortingOrder = sortingOrder;
    engine::SceneObject& back = root->CreateChild("Backdrop");
    Stretch(back.AddComponent<engine::RectTransform>());
    back.AddComponent<engine::ui::Image>().color = backdrop;
    return *root;
}

engine::RectTransform& Element(engine::SceneObject& parent, const std::string& name, const glm::vec2& position,
                               const glm::vec2& size) {
    engine::SceneObject& child = parent.CreateChild(name);
    auto& rect = child.AddComponent<engine::RectTransform>();
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(position);
    return rect;
}

engine::ui::Image& Panel(engine::SceneObject& parent, const std::string& name, const glm::vec2& position,
                         const glm::vec2& size, const glm::vec4& color) {
    engine::RectTransform& rect = Element(parent, name, position, size);
    auto& image = rect.gameObject().AddComponent<engine::ui::Image>();
    image.color = color;
    return image;
}

engine::Text& Label(engine::SceneObject& parent, const std::string& name, const std::string& text,
                    const glm::vec2& position, const glm::vec2& size, int fontSize, const glm::vec4& color) {
    engine::RectTransform& rect = Element(parent, name, position, size);
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = engine::TextAlign::MiddleCenter;
    // Presses must reach the button under the text, not stop at the text.
    label.raycastTarget = false;
    // A translation may be longer than the English it was laid out for.
    label.resizeTextForBestFit = true;
    // Best fit works between half the given size and the full size: 52 may shrink to 26 but does
    // not grow.
    label.resizeTextMaxSize = fontSize;
    label.resizeTextMinSize = fontSize / 2;
    return label;
}

engine::Button& LabelButton(engine::SceneObject& parent, const std::string& name, const std::string& text,
                            const glm::vec2& position, const glm::vec2& size, const glm::vec4& color) {
    engine::ui::Image& image = Panel(parent, name, position, size, color);
    engine::SceneObject& object = image.gameObject();
    // The text takes 45% of the height, cut to a whole number: a height of 90 gives 40. The label
    // has to be the first child made, because ButtonLabel looks only at child 0.
    Label(object, "Label", text, {0.0f, 0.0f}, size, static_cast<int>(size.y * 0.45f));
    return object.AddComponent<engine::Button>();
}

engine::Text* ButtonLabel(const engine::Button& button) {
    const engine::SceneObject& object = button.gameObject();
    if (object.childCount() == 0) return nullptr;
    return object.GetChild(0).GetComponent<engine::Text>();
}

}  // namespace Pendra::GameUtils::ServicesUi
