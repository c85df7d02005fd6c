#pragma once
// What one frame draws, flattened out of the scene. The engine builds it from
// cameras, renderers and the UI canvas; a renderer backend (platform/gl) draws
// it, and the headless runs skip it. Plain data only: no backend types here.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Every texture, mesh and render target carries an id that never repeats in a
// run, so a backend can cache its GPU copy by id and drop it when the shared
// data goes away.
std::uint64_t NextResourceId();

// Decoded RGBA8 pixels, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class PictureSource;

struct Texture {
    std::uint64_t id = NextResourceId();
    int width = 0;
    int height = 0;
    std::shared_ptr<const Image> pixels;  // none for a render target or a picture not decoded yet
    // A picture loaded from a file, decoded when first shown (engine/data/picture_source.h).
    std::shared_ptr<PictureSource> picture;
    bool isRenderTarget = false;
    bool smooth = true;  // linear filtering with mipmaps; false = nearest
};
using TexturePtr = std::shared_ptr<const Texture>;

// A render target is a texture that cameras draw into; UI raw images show it.
struct RenderTexture : Texture {
    RenderTexture(int w, int h) {
        width = w;
        height = h;
        isRenderTarget = true;
    }
};

struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct MeshData {
    std::uint64_t id = NextResourceId();
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;  // v = 0 at the picture's bottom row, 1 at its top
    std::vector<std::uint32_t> indices;  // triangles
    std::vector<SubMesh> subMeshes;      // one per material slot; empty = one over all indices
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    // A surface without holes whose triangles all face out: from outside, its
    // back faces are always hidden behind its front ones, so they need not be drawn.
    bool closed = false;
    // The same shape with fewer triangles, drawn instead where this one would
    // cover fewer than `coarserBelowPixels` pixels across on screen (none =
    // always this one). It may have a coarser one of its own.
    std::shared_ptr<const MeshData> coarser;
    float coarserBelowPixels = 0.0f;
    // The size on screen that picks the level: the sphere around the box (any
    // shape); the box's largest side (a round shape, whose outline is its
    // detail); or its width across X and Z alone (round about Y with straight
    // sides, a cylinder or a cone: however long it is, its detail lies in its
    // cross-section).
    enum class DetailSize : std::uint8_t { Box, LargestSide, Width };
    DetailSize detailSize = DetailSize::Box;
};
using MeshPtr = std::shared_ptr<const MeshData>;

struct DrawMesh {
    MeshPtr mesh;
    int subMesh = 0;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};  // material _Color
    TexturePtr texture;     // material _MainTex, none = white
    bool transparent = false;  // drawn after opaque, sorted back to front
    bool lit = true;           // toon lighting; false = colour times texture only
};

// A world-space sprite: a textured quad of size x size units, centred on its
// pivot, drawn with its model matrix.
struct DrawSprite {
    TexturePtr texture;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, w, h in texture space (0..1, y down)
    glm::vec2 size{1.0f};                      // world units
    glm::vec2 pivot{0.5f};                     // 0..1 inside the quad
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    int sortingOrder = 0;
};

enum class LightKind { Directional, Point, Spot };

struct DrawLight {
    LightKind kind = LightKind::Directional;
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, -1.0f, 0.0f};
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;  // degrees, full cone
};

enum class ClearMode { Color, DepthOnly, Nothing };

struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    ClearMode clear = ClearMode::Color;
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::shared_ptr<const RenderTexture> target;  // none = the screen
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};    // normalised x, y, w, h of the target
    glm::vec3 ambient{0.35f};
    std::vector<DrawLight> lights;
    std::vector<DrawMesh> meshes;
    std::vector<DrawSprite> sprites;
    // Mesh draws not listed because they lie wholly outside the view.
    int leftOut = 0;
};

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A UI image in screen pixels (origin top-left, y down). `corners` are the
// rect's four corners after every rotation and scale: top-left, top-right,
// bottom-right, bottom-left.
struct UiQuad {
    std::array<glm::vec2, 4> corners{};
    TexturePtr texture;  // none = a plain colour
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    glm::vec4 color{1.0f};
    bool filled = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // as the UI image defines it for the method
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    // Nine-slice border in texture pixels (left, top, right, bottom); zero = stretched.
    glm::vec4 border{0.0f};
    float pixelsPerUnit = 1.0f;  // screen pixels per texture pixel for the border
};

enum class TextAlign {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

struct UiText {
    std::string utf8;
    std::array<glm::vec2, 4> corners{};  // as UiQuad
    float fontSize = 32.0f;              // screen pixels
    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    TextAlign align = TextAlign::MiddleCenter;
    bool bestFit = false;  // shrink (down to minSize) until the text fits the rect
    float minSize = 10.0f;
    bool wrap = true;
    float outlineWidth = 0.0f;  // screen pixels
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::string font;  // content path of the font; empty = the game's font
};

// A UI raw image is a UiQuad whose texture may be a render target.
using UiDraw = std::variant<UiQuad, UiText>;

struct RenderList {
    int screenWidth = 0;   // drawable pixels
    int screenHeight = 0;
    std::vector<CameraView> cameras;  // in drawing order (camera depth)
    std::vector<UiDraw> ui;           // in drawing order, back to front
};

// A renderer backend. The null one (headless) keeps the last list for tests.
class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void Render(const RenderList& list) = 0;
    // Reads the last rendered frame into a PNG; false with a logged reason on failure.
    virtual bool SaveScreenshot(const std::string& path) = 0;
};

}  // namespace engine
