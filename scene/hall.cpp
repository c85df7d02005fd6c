#include "scene/hall.h"

#include <array>
#include <map>
#include <string>

#include "core/challenger.h"
#include "core/map.h"
#include "core/table.h"
#include "engine/core/engine.h"
#include "engine/data/sprite.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/light.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "progression/content/challenger_format.h"
#include "progression/resources_manager.h"

namespace Pendra {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

// The hall's extent around the player's table (at the origin): the other
// tables stand in front of it, the stands on both sides.
constexpr float HALL_HALF_WIDTH = 75.0f;
constexpr float HALL_BACK = 75.0f;
constexpr float HALL_FRONT = -30.0f;
constexpr float WALL_HEIGHT = 34.0f;
constexpr float FLOOR_TILE = 8.0f;
constexpr float WALL_TILE = 12.0f;
// One picture of planks covers this much of a table top, whatever the table's size.
constexpr float WOOD_TILE = 3.0f;
// The side stands carry the spectators (the maps place them, x from 42.5 to
// 45.5, z from -6 to 38). From the home screen's camera the view widens with
// depth: the stands stay just outside it, not cut off at its sides.
constexpr float STAND_X = 44.5f;
constexpr float STAND_WIDTH = 5.0f;
constexpr float STAND_FRONT = -10.0f;
constexpr float STAND_BACK = 39.0f;
const vec3 TABLE_TOP_SIZE{7.0f, 0.2f, 6.0f};
constexpr float TABLE_TOP_Y = -0.15f;
constexpr float LEG_RADIUS = 0.35f;
const vec3 SEAT_SIZE{1.5f, 0.2f, 1.3f};
constexpr float SEAT_Y = 0.35f;
const vec3 BACKREST_SIZE{1.5f, 1.1f, 0.2f};
// The card a challenger holds up is this wide in the hall, about its body's
// width; its back, a little larger than the portrait, covers it.
constexpr float HELD_CARD_WIDTH = 1.0f;
constexpr float CARD_BACK_MARGIN = 1.06f;
constexpr float CARD_BACK_OFFSET = 0.02f;

const vec4 WOOD{0.55f, 0.34f, 0.18f, 1.0f};
const vec4 CHAIR_RED{0.7f, 0.16f, 0.14f, 1.0f};
const vec4 STAND_BLUE{0.2f, 0.27f, 0.5f, 1.0f};
const vec4 FLOOR_COLOR{0.75f, 0.7f, 0.62f, 1.0f};
const vec4 WALL_COLOR{0.55f, 0.45f, 0.6f, 1.0f};
const vec4 GOLD{1.0f, 0.8f, 0.2f, 1.0f};
const vec4 SKIN{0.96f, 0.8f, 0.66f, 1.0f};
const vec4 EYE{0.1f, 0.08f, 0.1f, 1.0f};
const vec4 FILL_LIGHT{0.7f, 0.7f, 0.8f, 1.0f};

engine::TexturePtr LoadTexture(engine::Resources* resources, const std::string& path) {
    if (!resources) return nullptr;
    engine::TexturePtr texture = resources->Load<engine::Texture>(path);
    if (!texture) engine::Log::Error("Hall: no picture " + path + "; drawn in its plain colour");
    return texture;
}

engine::MaterialPtr Textured(engine::Resources* resources, const std::string& path, const vec4& plain,
                             const std::string& name) {
    const engine::TexturePtr texture = LoadTexture(resources, path);
    auto material = engine::MakeMaterial(texture ? vec4(1.0f) : plain, name);
    material->mainTexture = texture;
    return material;
}

// A primitive whose picture repeats `repeat` times across it.
engine::MeshPtr Tiled(engine::PrimitiveType type, const vec2& repeat) {
    auto mesh = std::make_shared<engine::MeshData>(*engine::Primitives::Get(type));
    mesh->id = engine::NextResourceId();
    for (vec2& uv : mesh->uvs) uv *= repeat;
    // Its coarser stand-ins keep the picture once across: far away it is drawn as it is.
    mesh->coarser = nullptr;
    return mesh;
}

// A box of `size` whose picture repeats every `tile` units on each face, so
// it keeps its own size instead of stretching over a long face.
engine::MeshPtr TiledBox(const vec3& size, float tile) {
    auto mesh = std::make_shared<engine::MeshData>(*engine::Primitives::Box());
    mesh->id = engine::NextResourceId();
    for (std::size_t i = 0; i < mesh->uvs.size() && i < mesh->normals.size(); ++i) {
        const vec3 n = glm::abs(mesh->normals[i]);
        // The box's faces run their u and v along these axes.
        const vec2 extent = n.y > 0.5f ? vec2(size.x, size.z) : n.z > 0.5f ? vec2(size.x, size.y) : vec2(size.z, size.y);
        mesh->uvs[i] *= glm::abs(extent) / tile;
    }
    return mesh;
}

engine::SceneObject& Part(engine::SceneObject& parent, const std::string& name, engine::MeshPtr mesh,
                          engine::MaterialPtr material, const vec3& position, const vec3& scale,
                          const vec3& rotation = vec3(0.0f)) {
    engine::SceneObject& object = parent.CreateChild(name);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalEulerAngles(rotation);
    object.transform().SetLocalScale(scale);
    object.AddComponent<engine::MeshFilter>(std::move(mesh));
    object.AddComponent<engine::MeshRenderer>().sharedMaterials = {std::move(material)};
    return object;
}

engine::SceneObject& Plain(engine::SceneObject& parent, const std::string& name, engine::PrimitiveType type,
                           const vec4& color, const vec3& position, const vec3& scale) {
    return Part(parent, name, engine::Primitives::Get(type), engine::MakeMaterial(color, name), position, scale);
}

// Four legs under the corners of a rectangle of `size` (x, z) centred on
// `centre` (x, z), whose underside is at `top`.
void Legs(engine::SceneObject& parent, const vec2& centre, const vec2& size, float top, float radius,
          const engine::MaterialPtr& material) {
    const float length = top - Hall::FLOOR_Y;
    int i = 0;
    for (const float x : {-0.5f, 0.5f}) {
        for (const float z : {-0.5f, 0.5f}) {
            Part(parent, "Leg" + std::to_string(i++), engine::Primitives::Cylinder(), material,
                 {centre.x + x * (size.x - 2.0f * radius), top - length * 0.5f, centre.y + z * (size.y - 2.0f * radius)},
                 {radius, length * 0.5f, radius});
        }
    }
}

// A chair whose seat carries a challenger at the seat's pose; its back is
// behind whoever sits on it.
void Chair(engine::SceneObject& seat, const engine::MaterialPtr& material) {
    engine::SceneObject& chair = seat.CreateChild("Chair");
    Part(chair, "Seat", engine::Primitives::Box(), material, {0.0f, SEAT_Y, 0.0f}, SEAT_SIZE);
    Part(chair, "Back", engine::Primitives::Box(), material,
         {0.0f, SEAT_Y + BACKREST_SIZE.y * 0.5f, -SEAT_SIZE.z * 0.5f}, BACKREST_SIZE);
    Legs(chair, {0.0f, 0.0f}, {SEAT_SIZE.x, SEAT_SIZE.z}, SEAT_Y - SEAT_SIZE.y * 0.5f, 0.08f, material);
}

// Table tops of one size share one mesh, so they are still drawn together.
class TableTops {
public:
    engine::MeshPtr For(const vec3& size) {
        engine::MeshPtr& mesh = _bySize[{size.x, size.y, size.z}];
        if (!mesh) mesh = TiledBox(size, WOOD_TILE);
        return mesh;
    }

private:
    std::map<std::array<float, 3>, engine::MeshPtr> _bySize;
};

void DressTable(Table& table, engine::Resources* resources, bool playersTable, TableTops& tops) {
    engine::SceneObject& object = table.gameObject();
    const auto wood = Textured(resources, "Textures/table_wood", WOOD, "table_wood");
    engine::SceneObject* top = object.FindDescendant("Top");
    if (top) {
        if (auto* renderer = top->GetComponent<engine::MeshRenderer>()) renderer->sharedMaterials = {wood};
        if (auto* filter = top->GetComponent<engine::MeshFilter>()) {
            filter->mesh = tops.For(top->transform().localScale());
        }
    } else {
        top = &Part(object, "Top", tops.For(TABLE_TOP_SIZE), wood, {0.0f, TABLE_TOP_Y, 0.0f}, TABLE_TOP_SIZE);
    }
    // The legs stand under the top's own corners, wherever the map put it and
    // however large it made it (the top is a unit box scaled to its size).
    const vec3 centre = top->transform().localPosition();
    const vec3 size = top->transform().localScale();
    Legs(object, {centre.x, centre.z}, {size.x, size.z}, centre.y - size.y * 0.5f, LEG_RADIUS, wood);
    const auto cloth = engine::MakeMaterial(CHAIR_RED, "chair");
    // The player's own seat has no chair: the camera sits there.
    for (const char* seatName : {Table::SEAT1_NAME, Table::SEAT2_NAME}) {
        if (playersTable && std::string(seatName) == Table::SEAT2_NAME) continue;
        if (engine::SceneObject* seat = object.FindDescendant(seatName)) Chair(*seat, cloth);
    }
}

// A spectator: the content's body shape gets a head, eyes and a smile.
void DressFigurant(engine::SceneObject& figurant) {
    // The body fills the unit capsule of its object; the head sits on top,
    // its size kept round whatever the body's scale.
    const vec3 scale = figurant.transform().localScale();
    const vec3 unit{1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z};
    engine::SceneObject& head =
        Plain(figurant, "Head", engine::PrimitiveType::Sphere, SKIN, {0.0f, 1.35f * unit.y, 0.0f}, 0.9f * unit);
    Plain(head, "EyeLeft", engine::PrimitiveType::Sphere, EYE, {-0.2f, 0.08f, -0.42f}, {0.16f, 0.16f, 0.1f});
    Plain(head, "EyeRight", engine::PrimitiveType::Sphere, EYE, {0.2f, 0.08f, -0.42f}, {0.16f, 0.16f, 0.1f});
    Plain(head, "Smile", engine::PrimitiveType::Box, EYE, {0.0f, -0.18f, -0.45f}, {0.3f, 0.05f, 0.05f});
}

void DressReward(engine::SceneObject& reward) {
    Plain(reward, "Pedestal", engine::PrimitiveType::Cylinder, STAND_BLUE, {0.0f, Hall::FLOOR_Y * 0.5f, 0.0f},
          {1.6f, -Hall::FLOOR_Y * 0.5f, 1.6f});
    engine::SceneObject& cup = Plain(reward, "Trophy", engine::PrimitiveType::Cylinder, GOLD, {0.0f, 0.6f, 0.0f},
                                     {0.5f, 0.6f, 0.5f});
    Plain(cup, "Bowl", engine::PrimitiveType::Sphere, GOLD, {0.0f, 1.1f, 0.0f}, {1.8f, 0.9f, 1.8f});
}

}  // namespace

engine::SceneObject& Hall::Build(engine::SceneObject& parent, engine::Resources* resources) {
    engine::SceneObject& hall = parent.CreateChild(ROOT_NAME);
    const float width = 2.0f * HALL_HALF_WIDTH;
    const float depth = HALL_BACK - HALL_FRONT;
    const float middleZ = (HALL_BACK + HALL_FRONT) * 0.5f;
    // The plane primitive is 10 x 10 units.
    Part(hall, "Floor", Tiled(engine::PrimitiveType::Plane, {width / FLOOR_TILE, depth / FLOOR_TILE}),
         Textured(resources, "Textures/floor_tiles", FLOOR_COLOR, "floor"), {0.0f, FLOOR_Y, middleZ},
         {width / 10.0f, 1.0f, depth / 10.0f});

    const auto wall = Textured(resources, "Textures/wall", WALL_COLOR, "wall");
    const float wallY = FLOOR_Y + WALL_HEIGHT * 0.5f;
    Part(hall, "BackWall", Tiled(engine::PrimitiveType::Box, {width / WALL_TILE, WALL_HEIGHT / WALL_TILE}), wall,
         {0.0f, wallY, HALL_BACK}, {width, WALL_HEIGHT, 0.5f});
    for (const float side : {-1.0f, 1.0f}) {
        Part(hall, side < 0.0f ? "LeftWall" : "RightWall",
             Tiled(engine::PrimitiveType::Box, {depth / WALL_TILE, WALL_HEIGHT / WALL_TILE}), wall,
             {side * HALL_HALF_WIDTH, wallY, middleZ}, {0.5f, WALL_HEIGHT, depth});
        // The stands the spectators stand on, level with the table tops.
        Plain(hall, side < 0.0f ? "LeftStand" : "RightStand", engine::PrimitiveType::Box, STAND_BLUE,
              {side * STAND_X, FLOOR_Y * 0.5f, (STAND_FRONT + STAND_BACK) * 0.5f},
              {STAND_WIDTH, -FLOOR_Y, STAND_BACK - STAND_FRONT});
    }
    const auto banner = Textured(resources, "Textures/tournament_banner", GOLD, "banner");
    Part(hall, "Banner", engine::Primitives::Box(), banner, {0.0f, 18.0f, HALL_BACK - 0.4f}, {40.0f, 10.0f, 0.2f});

    engine::SceneObject& fill = hall.CreateChild("FillLight");
    fill.transform().SetEulerAngles({35.0f, 150.0f, 0.0f});
    auto& light = fill.AddComponent<engine::Light>();
    light.type = engine::LightType::Directional;
    light.color = FILL_LIGHT;
    light.intensity = 0.5f;
    return hall;
}

void Hall::DressMap(engine::SceneObject& mapTemplate, engine::Resources* resources) {
    // A part dressed before is left as it is: the catalogue builds a map's
    // rounds one at a time and calls again for each. In each round the last
    // table is the player's.
    TableTops tops;
    for (std::size_t i = 0; i < mapTemplate.childCount(); ++i) {
        const std::vector<Table*> tables = mapTemplate.GetChild(i).GetComponentsInChildren<Table>(true);
        for (Table* table : tables) {
            if (table->gameObject().FindDescendant("Leg0")) continue;
            DressTable(*table, resources, table == tables.back(), tops);
        }
    }
    if (engine::SceneObject* figurants = mapTemplate.FindDescendant(Map::FIGURANTS_NAME)) {
        for (std::size_t i = 0; i < figurants->childCount(); ++i) {
            engine::SceneObject& figurant = figurants->GetChild(i);
            if (!figurant.FindDescendant("Head")) DressFigurant(figurant);
        }
    }
    engine::SceneObject* reward = mapTemplate.FindDescendant("Reward");
    if (reward && !reward->FindDescendant("Pedestal")) DressReward(*reward);
}

void Hall::DressChallenger(engine::SceneObject& challengerTemplate, engine::Resources* resources,
                           const glm::vec2& portraitSize) {
    engine::SceneObject* pos = challengerTemplate.FindDescendant(Challenger::CHARACTER_POS_NAME);
    if (!pos || pos->FindDescendant(CARD_BACK_NAME) || portraitSize.x <= 0.0f) return;
    // Held at about the challenger's width, whatever the portraits' size.
    const float scale = HELD_CARD_WIDTH / portraitSize.x;
    pos->transform().SetLocalScale(vec3(scale));
    // The card faces its holder (the place is turned toward it); its back,
    // a little in front of the portrait on the player's side, is what the
    // player across the table sees.
    const auto back = Textured(resources, "UI/card_back", WOOD, "card_back");
    Part(*pos, CARD_BACK_NAME, engine::Primitives::Quad(), back, {0.0f, 0.0f, -CARD_BACK_OFFSET / scale},
         {portraitSize.x * CARD_BACK_MARGIN, portraitSize.y * CARD_BACK_MARGIN, 1.0f}, {0.0f, 180.0f, 0.0f});
}

void Hall::DressTemplates(ResourcesManager& catalogue, engine::Resources* resources) {
    for (const auto& mapTemplate : catalogue.mapsTournament) {
        if (mapTemplate) DressMap(*mapTemplate, resources);
    }
    // Every portrait has the size of the first character's.
    glm::vec2 portrait{0.0f};
    for (const auto& character : catalogue.characters) {
        const auto* renderer = character ? character->GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr;
        if (!renderer) continue;
        portrait = renderer->size() * glm::vec2(renderer->transform().localScale());
        break;
    }
    if (portrait.x <= 0.0f) engine::Log::Error("Hall: no character portrait to size the challengers' cards by");
    for (int i = 0; i < ResourcesManager::CHALLENGER_MAX; ++i) {
        const ResourcesManager::Template appearance =
            catalogue.Load<engine::SceneObject>(ResourcesManager::PATH_CHALLENGERS + std::to_string(i));
        if (!appearance) continue;
        DressChallenger(*appearance, resources, portrait);
        DressBubbles(*appearance, resources);
    }
}

void Hall::DressBubbles(engine::SceneObject& challengerTemplate, engine::Resources* resources) {
    engine::SceneObject* speech = challengerTemplate.FindDescendant(ChallengerFormat::CANVAS_NAME);
    if (!speech || speech->GetComponent<engine::Canvas>()) return;
    engine::Canvas& canvas = speech->AddComponent<engine::Canvas>();
    canvas.renderMode = engine::Canvas::RenderMode::WorldAnchored;
    // Under the match's own screens, so its buttons stay on top.
    canvas.sortingOrder = -1;

    const engine::SpritePtr art = resources ? resources->Load<engine::Sprite>("UI/speech_bubble") : nullptr;
    if (!art) engine::Log::Error("Hall: no picture UI/speech_bubble; the bubbles are plain");
    // A bubble stands on the canvas's point, its tail at the bottom middle.
    auto panel = [&](const char* name, const vec2& size) -> engine::SceneObject* {
        engine::SceneObject* object = speech->FindDescendant(name);
        auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
        auto* image = object ? object->GetComponent<engine::ui::Image>() : nullptr;
        if (!rect || !image) {
            engine::Log::Error("Hall: " + challengerTemplate.name + " has no speech bubble " + name);
            return nullptr;
        }
        rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
        rect->pivot = {0.5f, 0.0f};
        rect->SetSize(size);
        rect->SetAnchoredPosition({0.0f, 0.0f});
        image->sprite = art;
        image->type = engine::ui::Image::Type::Sliced;
        return object;
    };
    auto text = [](engine::SceneObject& bubble, const vec2& position, const vec2& size) {
        engine::SceneObject* object = bubble.FindDescendant(ChallengerFormat::TEXT_NAME);
        auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
        auto* label = object ? object->GetComponent<engine::ui::Text>() : nullptr;
        if (!rect || !label) return;
        rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
        rect->SetSize(size);
        rect->SetAnchoredPosition(position);
        label->fontSize = 44;
        label->alignment = engine::TextAlign::MiddleCenter;
        label->resizeTextForBestFit = true;
        label->resizeTextMaxSize = 44;
        label->resizeTextMinSize = 24;
    };

    if (engine::SceneObject* question = panel(ChallengerFormat::BUBBLE_NAME, {420.0f, 300.0f})) {
        if (engine::SceneObject* picture = question->FindDescendant(ChallengerFormat::IMAGE_NAME)) {
            if (auto* rect = picture->GetComponent<engine::RectTransform>()) {
                rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
                rect->SetSize({120.0f, 120.0f});
                rect->SetAnchoredPosition({0.0f, 50.0f});
            }
            if (auto* image = picture->GetComponent<engine::ui::Image>()) image->preserveAspect = true;
        }
        text(*question, {0.0f, -40.0f}, {380.0f, 80.0f});
    }
    if (engine::SceneObject* isIt = panel(ChallengerFormat::BUBBLE_IS_IT_NAME, {460.0f, 200.0f})) {
        text(*isIt, {0.0f, 15.0f}, {420.0f, 120.0f});
    }
    // The answer to the player: one big word.
    if (engine::SceneObject* answer = panel(ChallengerFormat::BUBBLE_ANSWER_NAME, {320.0f, 190.0f})) {
        text(*answer, {0.0f, 18.0f}, {280.0f, 110.0f});
        if (auto* label = answer->GetComponentInChildren<engine::ui::Text>(true)) {
            label->fontSize = 72;
            label->resizeTextMaxSize = 72;
            label->resizeTextMinSize = 36;
        }
    }
}

void Hall::Dress(engine::SceneObject& gameRoot, ResourcesManager& catalogue) {
    engine::Resources* resources = catalogue.GetResources();
    DressTemplates(catalogue, resources);
    // The maps the catalogue builds later, one when its tournament comes, and
    // the tables of each round when that round comes.
    catalogue.onMapTournamentBuilt = [resources](engine::SceneObject& mapTemplate) { DressMap(mapTemplate, resources); };
    Build(gameRoot, resources);
}

}  // namespace Pendra
