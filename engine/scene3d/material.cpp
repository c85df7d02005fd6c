/*
 * Reads and writes a material's colour and texture by property name. The name must match the
 * constant exactly; on a mismatch the setters log and leave the material as it was, while the
 * getters log and return zero or null.
 */
#include "engine/scene3d/material.h"

#include "engine/core/log.h"

namespace engine {

void Material::SetColor(std::string_view property, const glm::vec4& value) {
    if (property != COLOR) {
        Log::Warning("Material " + name + ": no colour property \"" + std::string(property) + "\"");
        return;
    }
    color = value;
}

glm::vec4 Material::GetColor(std::string_view property) const {
    if (property != COLOR) {
        Log::Warning("Material " + name + ": no colour property \"" + std::string(property) + "\"");
        // Zero in all four channels, unlike the default colour, which is opaque white.
        return glm::vec4(0.0f);
    }
    return color;
}

void Material::SetTexture(std::string_view property, TexturePtr texture) {
    if (property != MAIN_TEX) {
        Log::Warning("Material " + name + ": no texture property \"" + std::string(property) + "\"");
        return;
    }
    // Null is accepted and leaves the material without a texture.
    mainTexture = std::move(texture);
}

TexturePtr Material::GetTexture(std::string_view property) const {
    if (property != MAIN_TEX) {
        Log::Warning("Material " + name + ": no texture property \"" + std::string(property) + "\"");
        return nullptr;
    }
    return mainTexture;
}

}  // namespace engine
