#pragma once
// The renderer's programs: lit meshes (instanced), coloured textured
// triangles (sprites, UI images, text) and the same in a plain colour.

namespace platform::gl::shaders {

inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in mat3 iNormal;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    // The normal matrix comes with the instance: inverting per vertex costs a software rasterizer dearly.
    vNormal = iNormal * aNormal;
    vUv = aUv;
    vColor = iColor;
    gl_Position = uViewProjection * (iModel * vec4(aPosition, 1.0));
}
)";

// Toon look: the light falls into three flat bands instead of a smooth ramp.
inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform bool uTargetTexture;
uniform bool uLit;
uniform vec3 uAmbient;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
out vec4 fragColor;
void main() {
    // Mesh uvs count v up from the picture's bottom; pictures are stored top row first.
    vec2 uv = uTargetTexture ? vUv : vec2(vUv.x, 1.0 - vUv.y);
    vec4 base = vColor * texture(uTexture, uv);
    if (uLit) {
        float facing = max(dot(normalize(vNormal), -uLightDirection), 0.0);
        float band = facing > 0.55 ? 1.0 : (facing > 0.15 ? 0.6 : 0.2);
        base.rgb *= uAmbient + uLightColor * band;
    }
    fragColor = base;
}
)";

inline constexpr const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kFlatFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// Triangles without a picture: nothing to fetch, the colour alone.
inline constexpr const char* kPlainFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

}  // namespace platform::gl::shaders
