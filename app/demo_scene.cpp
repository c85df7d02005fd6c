// The engine test scene: a lit box, a textured card and a UI panel with text,
// built by hand until the game's scene and its picture extraction arrive.

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/scene_hook.h"

namespace app {

namespace {

// The UI rectangles further down are given in units of this canvas and fitted to the real drawable
// anew for each picture.
constexpr float kCanvasWidth = 1080.0f;
constexpr float kCanvasHeight = 1920.0f;

// Builds a cube of side 1 around the origin, with 24 vertices and 36 indices. Faces do not share
// corners: each vertex carries one normal and one uv, and a shared corner would need three of
// each.
std::shared_ptr<const engine::MeshData> Box() {
    auto mesh = std::make_shared<engine::MeshData>();
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Side faces stand upright: their v runs up the world.
        const bool flat = std::abs(n.y) > 0.5f;
        // For the top and bottom the cross product with the world's up would be zero and flatten
        // the face, so u is fixed there. In both cases u x v equals n, which keeps all faces wound
        // the same way.
        const glm::vec3 u = flat ? glm::vec3(1, 0, 0) : glm::cross(glm::vec3(0, 1, 0), n);
        const glm::vec3 v = flat ? glm::cross(n, u) : glm::vec3(0, 1, 0);
        // Taken before the four corners are added, so the indices below point at this face: the
        // third face starts at 8.
        const auto base = static_cast<std::uint32_t>(mesh->positions.size());
        for (const glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            // With n = (0, 0, 1), u is (1, 0, 0) and v is (0, 1, 0), so corner (1, -1) lands at
            // (0.5, -0.5, 0.5) with uv (1, 0).
            mesh->positions.push_back(0.5f * (n + c.x * u + c.y * v));
            mesh->normals.push_back(n);
            mesh->uvs.push_back((c + glm::vec2(1.0f)) * 0.5f);
        }
        mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Must follow the 0.5 factor used for the corners.
    mesh->boundsMin = glm::vec3(-0.5f);
    mesh->boundsMax = glm::vec3(0.5f);
    return mesh;
}

// A card face: a cream checker with a coloured band, so its orientation shows.
engine::TexturePtr CardPicture() {
    auto image = std::make_shared<engine::Image>();
    image->width = image->height = 64;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Squares of 8 by 8 pixels: an even sum of column and row picks the 250, 235, 200
            // colour, an odd one 220, 200, 160. Rows 0 to 11 are the band and ignore this.
            const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            const bool band = y < 12;
            const std::uint8_t r = band ? 230 : (dark ? 250 : 220);
            const std::uint8_t g = band ? 90 : (dark ? 235 : 200);
            const std::uint8_t b = band ? 60 : (dark ? 200 : 160);
            image->rgba.insert(image->rgba.end(), {r, g, b, 255});
        }
    }
    auto texture = std::make_shared<engine::Texture>();
    texture->width = texture->height = 64;
    texture->pixels = image;
    return texture;
}

// Corners go around the rectangle, starting at (x, y). On a 540 x 960 drawable, scale 0.5 and
// origin 0 turn the panel's 90, 1450, 900, 360 into (45, 725) to (495, 905).
std::array<glm::vec2, 4> CanvasRect(glm::vec2 origin, float scale, float x, float y, float w, float h) {
    const glm::vec2 a = origin + glm::vec2(x, y) * scale, b = origin + glm::vec2(x + w, y + h) * scale;
    return {a, glm::vec2(b.x, a.y), b, glm::vec2(a.x, b.y)};
}

// The function object behind hooks.renderList. It keeps a reference to the world, so the world
// must outlive it; mesh and texture are made once and shared by every list.
class DemoPicture {
public:
    explicit DemoPicture(engine::World& world) : _world(world), _box(Box()), _card(CardPicture()) {}

    engine::RenderList operator()(glm::ivec2 size) const {
        engine::RenderList list;
        list.screenWidth = size.x;
        list.screenHeight = size.y;
        const float t = _world.clock().time();
        const float aspect = size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;

        engine::CameraView camera;
        camera.position = {0.0f, 1.2f, 6.0f};
        camera.view = glm::lookAt(camera.position, glm::vec3(0.0f, 0.3f, 0.0f), glm::vec3(0, 1, 0));
        camera.projection = glm::perspective(glm::radians(45.0f), aspect, 0.1f, 100.0f);
        camera.clearColor = {0.36f, 0.62f, 0.86f, 1.0f};
        camera.ambient = glm::vec3(0.4f);
        camera.lights.push_back({engine::LightKind::Directional, {}, glm::normalize(glm::vec3(-0.4f, -1.0f, -0.6f)),
                                 {1.0f, 0.97f, 0.9f}, 0.9f});
        engine::DrawMesh box;
        box.mesh = _box;
        box.color = {0.95f, 0.25f, 0.25f, 1.0f};
        // The rotation applies first, so the box spins in place; at 0.8 radians a second a turn
        // takes about 7.9 seconds.
        box.model = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.2f, 0.0f)) *
                    glm::rotate(glm::mat4(1.0f), t * 0.8f, glm::vec3(0.2f, 1.0f, 0.1f));
        camera.meshes.push_back(box);
        engine::DrawMesh card;
        card.mesh = _box;
        card.texture = _card;
        // Read from the right: the cube is flattened into a card, swung by up to 0.4 radians
        // either way, then moved down. Scaling after the swing would skew it.
        card.model = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -0.6f, 0.0f)) *
                     glm::rotate(glm::mat4(1.0f), std::sin(t) * 0.4f, glm::vec3(0, 1, 0)) *
                     glm::scale(glm::mat4(1.0f), glm::vec3(1.4f, 1.8f, 0.08f));
        camera.meshes.push_back(card);
        list.cameras.push_back(camera);

        // The smaller ratio keeps the whole canvas visible, and origin centres it: 1920 x 1080
        // gives scale 0.5625 and side margins of 656.25.
        const float scale = std::min(static_cast<float>(size.x) / kCanvasWidth, static_cast<float>(size.y) / kCanvasHeight);
        const glm::vec2 origin = (glm::vec2(size) - glm::vec2(kCanvasWidth, kCanvasHeight) * scale) * 0.5f;
        engine::UiQuad panel;
        panel.corners = CanvasRect(origin, scale, 90, 1450, 900, 360);
        panel.color = {1.0f, 0.96f, 0.86f, 0.92f};
        list.ui.push_back(panel);
        engine::UiQuad gauge;
        gauge.corners = CanvasRect(origin, scale, 780, 1530, 160, 160);
        gauge.color = {0.3f, 0.75f, 0.35f, 1.0f};
        gauge.filled = true;
        gauge.fillMethod = engine::FillMethod::Radial360;
        gauge.fillOrigin = 2;
        // Fills in five seconds, then starts over: at t = 7 it is 0.4.
        gauge.fillAmount = std::fmod(t / 5.0f, 1.0f);
        list.ui.push_back(gauge);
        engine::UiText title;
        title.utf8 = "Trapdoor Tournament";
        title.corners = CanvasRect(origin, scale, 130, 1480, 640, 300);
        title.fontSize = 96.0f * scale;
        title.bestFit = true;
        title.minSize = 12.0f * scale;
        title.color = {1.0f, 0.82f, 0.25f, 1.0f};
        title.outlineWidth = 6.0f * scale;
        title.outlineColor = {0.35f, 0.2f, 0.55f, 1.0f};
        list.ui.push_back(title);
        return list;
    }

private:
    engine::World& _world;
    std::shared_ptr<const engine::MeshData> _box;
    engine::TexturePtr _card;
};

}  // namespace

// Only the picture hook is set; RunLoop tests each of the others before calling it.
SceneHooks BuildScene(engine::World& world, const AppContext&) {
    world.CreateObject("DemoScene");
    SceneHooks hooks;
    hooks.renderList = DemoPicture(world);
    return hooks;
}

}  // namespace app
