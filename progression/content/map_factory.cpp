/*
 * Turns a tournament map's JSON into a scene template in two stages: MapFormat::Read checks the
 * JSON and fills a plain MapFormat, then the Build functions create scene objects from that struct
 * without looking at the JSON again. While reading, a nested object gets its own reader named
 * after its place in the file, and Absorb carries the outcome up to the enclosing reader. While
 * building, BuildMapShell has to come first: it makes an empty, inactive row per round, which
 * BuildMapRoundTables then finds by name and fills. BuildMapTemplate runs the whole chain for all
 * rounds.
 */
#include <string>
#include <vector>

#include "core/board.h"
#include "core/map.h"
#include "core/table.h"
#include "engine/core/engine.h"
#include "engine/scene3d/collider.h"
#include "engine/scene3d/layer_mask.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/renderer.h"
#include "presentation/trap.h"
#include "presentation/trap_tile.h"
#include "progression/content/content_factories.h"
#include "progression/content/content_reader.h"
#include "progression/content/map_format.h"
#include "progression/content/scene_parts.h"
#include "progression/reward.h"

namespace Pendra {

using ContentParts::Pose;

namespace {

// Shared by the tops of all tables, since no colour is read for them from the map file.
const glm::vec4 TABLE_COLOR{0.45f, 0.28f, 0.15f, 1.0f};

// The limits are tested only once the pose and the three grid fields have been read, so a missing
// number is not also reported as out of range. They keep a board between 1 and 12 x 12 = 144
// traps, which bounds the loops in BuildBoard.
bool ReadBoard(ContentReader& reader, const nlohmann::json& json, MapFormat::BoardGrid& board) {
    ContentParts::ReadPose(reader, json, board.pose, true);
    reader.Require(json, "columns", board.columns);
    reader.Require(json, "rows", board.rows);
    reader.Require(json, "spacing", board.spacing);
    if (reader.failed()) return false;
    if (board.columns < 1 || board.columns > MapFormat::MAX_GRID_SIDE) reader.Fail("columns", "must lie in 1..12");
    if (board.rows < 1 || board.rows > MapFormat::MAX_GRID_SIDE) reader.Fail("rows", "must lie in 1..12");
    // The negated form also refuses a NaN, because a comparison with NaN is false.
    if (!(board.spacing.x > 0.0f && board.spacing.y > 0.0f)) reader.Fail("spacing", "x and y must be above 0");
    return !reader.failed();
}

// `field` is both the key looked up in the table and the name of the nested reader, so an error in
// a seat tells the two seats apart.
bool ReadSeat(ContentReader& reader, const nlohmann::json& table, const char* field, Pose& seat) {
    const nlohmann::json* json = reader.RequireObject(table, field);
    if (!json) return false;
    ContentReader nested = reader.Nested(field);
    ContentParts::ReadPose(nested, *json, seat, true);
    return reader.Absorb(nested);
}

// An absent top counts as success and leaves TableLayout's default box in place. One that is
// present needs a position, and its scale is the size of the box, so a zero or negative axis is
// refused.
bool ReadTop(ContentReader& reader, const nlohmann::json& table, Pose& top) {
    if (!table.contains("top")) return true;
    const nlohmann::json* json = reader.RequireObject(table, "top");
    if (!json) return false;
    ContentReader nested = reader.Nested("top");
    ContentParts::ReadPose(nested, *json, top, true);
    if (!nested.failed() && !(top.scale.x > 0.0f && top.scale.y > 0.0f && top.scale.z > 0.0f)) {
        nested.Fail("scale", "the top's size must be above 0 on every axis");
    }
    return reader.Absorb(nested);
}

bool ReadTable(ContentReader& reader, const nlohmann::json& json, MapFormat::TableLayout& table) {
    ContentParts::ReadPose(reader, json, table.pose, true);
    if (!ReadTop(reader, json, table.top)) return false;
    // The pointers let one loop body fill both boards directly inside `table`; the field name
    // doubles as the nested reader's name.
    for (auto [field, board] : {std::pair{"playerBoard", &table.playerBoard}, {"challengerBoard", &table.challengerBoard}}) {
        const nlohmann::json* boardJson = reader.RequireObject(json, field);
        if (!boardJson) return false;
        ContentReader nested = reader.Nested(field);
        ReadBoard(nested, *boardJson, *board);
        if (!reader.Absorb(nested)) return false;
    }
    // The results of the two seats are not looked at here: a failure is kept in `reader`, and the
    // return below reports it.
    ReadSeat(reader, json, "challengerPos1", table.challengerPos1);
    ReadSeat(reader, json, "challengerPos2", table.challengerPos2);
    return !reader.failed();
}

bool ReadFigurant(ContentReader& reader, const nlohmann::json& json, MapFormat::Figurant& figurant) {
    ContentParts::ReadPose(reader, json, figurant.pose, true);
    reader.RequireColor(json, "color", figurant.color);
    std::string shape;
    // The name is looked up only if the field could be read, so a missing shape is not reported as
    // an unknown one too.
    if (reader.Require(json, "shape", shape) && !engine::Primitives::FromName(shape, figurant.shape)) {
        reader.Fail("shape", "unknown shape \"" + shape + "\"");
    }
    return !reader.failed();
}

}  // namespace

// Rounds and figurants are appended to `map`, which is not cleared first, so callers pass a fresh
// MapFormat. On false, `map` may already hold entries read before the failure, including the
// failing one, and must not be built from.
bool MapFormat::Read(const nlohmann::json& json, MapFormat& map, std::string& error) {
    ContentReader reader;
    if (!json.is_object()) {
        error = "expected an object, found " + engine::JsonKindName(json);
        return false;
    }
    const nlohmann::json* rounds = reader.RequireArray(json, "rounds");
    if (rounds && rounds->empty()) reader.Fail("rounds", "holds no round");
    if (rounds && rounds->size() > MAX_ROUNDS) reader.Fail("rounds", "holds more than 6 rounds");
    // The loop is skipped when `rounds` is null or a count check above failed: with 7 rounds no
    // table is read at all. It also ends after the first round that fails.
    for (std::size_t r = 0; rounds && r < rounds->size() && !reader.failed(); ++r) {
        ContentReader roundReader = reader.Nested("rounds[" + std::to_string(r) + "]");
        const nlohmann::json* tables = roundReader.RequireArray((*rounds)[r], "tables");
        if (tables && tables->empty()) roundReader.Fail("tables", "holds no table (the player's table is the last)");
        Round round;
        for (std::size_t t = 0; tables && t < tables->size() && !roundReader.failed(); ++t) {
            ContentReader tableReader = roundReader.Nested("tables[" + std::to_string(t) + "]");
            TableLayout table;
            ReadTable(tableReader, (*tables)[t], table);
            roundReader.Absorb(tableReader);
            round.tables.push_back(table);
        }
        reader.Absorb(roundReader);
        map.rounds.push_back(std::move(round));
    }
    const nlohmann::json* figurants = reader.RequireArray(json, "figurants");
    for (std::size_t i = 0; figurants && i < figurants->size() && !reader.failed(); ++i) {
        ContentReader nested = reader.Nested("figurants[" + std::to_string(i) + "]");
        Figurant figurant;
        ReadFigurant(nested, (*figurants)[i], figurant);
        reader.Absorb(nested);
        map.figurants.push_back(figurant);
    }
    if (const nlohmann::json* reward = reader.RequireObject(json, "reward")) {
        ContentReader nested = reader.Nested("reward");
        ContentParts::ReadPose(nested, *reward, map.reward, true);
        reader.Absorb(nested);
    }
    if (reader.failed()) {
        error = reader.error();
        return false;
    }
    return true;
}

// Each side is widened before multiplying, so the product is computed as std::size_t. A grid that
// was not filled in has 0 x 0 = 0 traps.
std::size_t MapFormat::BoardGrid::traps() const {
    return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
}

namespace {

// Traps are numbered row by row, so the one at (row, column) is "Trap" + (row * columns + column).
// With 4 columns, row 1 starts at Trap4.
Board& BuildBoard(engine::SceneObject& table, const char* name, const MapFormat::BoardGrid& grid) {
    engine::SceneObject& object = table.CreateChild(name);
    ContentParts::Place(object, grid.pose);
    Board& board = object.AddComponent<Board>();
    int index = 0;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            engine::SceneObject& tile = object.CreateChild("Trap" + std::to_string(index++));
            // Subtracting half of (count - 1) centres the grid on the board's origin. With 4
            // columns and a spacing of 1.5, x runs -2.25, -0.75, 0.75, 2.25; a single column sits
            // at 0. The spacing's y is used along z, as the board lies flat.
            tile.transform().SetLocalPosition(
                {(static_cast<float>(column) - static_cast<float>(grid.columns - 1) * 0.5f) * grid.spacing.x, 0.0f,
                 (static_cast<float>(row) - static_cast<float>(grid.rows - 1) * 0.5f) * grid.spacing.y});
            // The tile's look (rim, hinged door on the "Trap" layer, the card
            // with the frame and portrait materials) is the trap's own.
            TrapTile::Build(tile, TrapTile::Look{});
        }
    }
    return board;
}

// `index` is the table's place in its round and gives the object its name; the file's order is
// kept, so the player's table stays the last child. The Table component gets its references to
// both boards here, while the seats are plain placed children.
void BuildTable(engine::SceneObject& round, std::size_t index, const MapFormat::TableLayout& layout) {
    engine::SceneObject& object = round.CreateChild("Table" + std::to_string(index));
    ContentParts::Place(object, layout.pose);
    Table& table = object.AddComponent<Table>();
    ContentParts::AddPrimitive(object, "Top", engine::PrimitiveType::Box, TABLE_COLOR, layout.top);
    table.playerBoard = engine::Ref<Board>(BuildBoard(object, "PlayerBoard", layout.playerBoard));
    table.challengerBoard = engine::Ref<Board>(BuildBoard(object, "ChallengerBoard", layout.challengerBoard));
    ContentParts::Place(object.CreateChild("challengerPos1"), layout.challengerPos1);
    ContentParts::Place(object.CreateChild("challengerPos2"), layout.challengerPos2);
}

}  // namespace

// Nothing is created in the scene until the JSON has passed MapFormat::Read. Both failures return
// an empty reference together with a reason.
engine::TemplateResult BuildMapTemplate(const nlohmann::json& json, const std::string& path, engine::Resources&) {
    MapFormat format;
    std::string error;
    if (!MapFormat::Read(json, format, error)) return {{}, error};
    engine::SceneObject* object = BuildMapShell(format, AssetNameOf(path));
    if (!object) return {{}, "no world to hold the template"};
    for (std::size_t r = 0; r < format.rounds.size(); ++r) BuildMapRoundTables(*object, format, static_cast<int>(r));
    return {engine::Ref<engine::SceneObject>(object), {}};
}

// Builds all of the map except its tables and returns null when no template object could be
// created. The rows are named "Tables0", "Tables1" and so on; BuildMapRoundTables depends on those
// names.
engine::SceneObject* BuildMapShell(const MapFormat& format, const std::string& name) {
    engine::SceneObject* object = engine::CreateTemplate(name);
    if (!object) return nullptr;
    object->AddComponent<Map>();
    for (std::size_t r = 0; r < format.rounds.size(); ++r) {
        engine::SceneObject& round = object->CreateChild(MapFormat::TABLES_PREFIX + std::to_string(r));
        // The map wakes only the tables of the round being played.
        round.SetActive(false);
    }
    engine::SceneObject& figurants = object->CreateChild(MapFormat::FIGURANTS_NAME);
    for (std::size_t i = 0; i < format.figurants.size(); ++i) {
        const MapFormat::Figurant& figurant = format.figurants[i];
        ContentParts::AddPrimitive(figurants, "Figurant" + std::to_string(i), figurant.shape, figurant.color,
                                   figurant.pose);
    }
    engine::SceneObject& rewardStand = object->CreateChild(MapFormat::REWARD_NAME);
    ContentParts::Place(rewardStand, format.reward);
    // The stand shows the map's reward character and hands it out when the final is won.
    rewardStand.AddComponent<Reward>();
    return object;
}

// Fills one round's row and leaves its active state alone, so a row from BuildMapShell stays
// asleep. `round` counts from 0 and must be below the number of rounds in the same `format` the
// shell was built from.
bool BuildMapRoundTables(engine::SceneObject& mapTemplate, const MapFormat& format, int round) {
    if (round < 0 || static_cast<std::size_t>(round) >= format.rounds.size()) return false;
    engine::SceneObject* row = nullptr;
    const std::string name = MapFormat::TABLES_PREFIX + std::to_string(round);
    for (std::size_t i = 0; i < mapTemplate.childCount() && !row; ++i) {
        if (mapTemplate.GetChild(i).name == name) row = &mapTemplate.GetChild(i);
    }
    // A row that already has children was built before; refusing it keeps a second call from
    // doubling the tables.
    if (!row || row->childCount() > 0) return false;
    const auto& tables = format.rounds[static_cast<std::size_t>(round)].tables;
    for (std::size_t t = 0; t < tables.size(); ++t) BuildTable(*row, t, tables[t]);
    return true;
}

}  // namespace Pendra
