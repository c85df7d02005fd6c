#pragma once
// A material: the colour "_Color" and the texture "_MainTex" a renderer draws
// with, whether it is blended (transparent) and whether the scene's lights
// shade it (lit). Renderers share materials through MaterialPtr; a renderer's
// `material()` hands out its own copy so one trap's tint never tints the
// others.

#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/render_list.h"

namespace engine {

class Material {
public:
    static constexpr std::string_view COLOR = "_Color";
    static constexpr std::string_view MAIN_TEX = "_MainTex";

    Material() = default;
    explicit Material(std::string materialName) : name(std::move(materialName)) {}

    // "_Color" and "_MainTex" are the properties every material has.
    bool HasProperty(std::string_view property) const { return property == COLOR || property == MAIN_TEX; }

    // By property name; an unknown name logs a warning and changes nothing.
    void SetColor(std::string_view property, const glm::vec4& value);
    glm::vec4 GetColor(std::string_view property) const;
    void SetTexture(std::string_view property, TexturePtr texture);
    TexturePtr GetTexture(std::string_view property) const;

    std::string name;
    glm::vec4 color{1.0f};
    TexturePtr mainTexture;
    bool transparent = false;
    bool lit = true;
};
using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(const glm::vec4& color = glm::vec4(1.0f), std::string name = {}) {
    auto material = std::make_shared<Material>(std::move(name));
    material->color = color;
    return material;
}

}  // namespace engine
