// The shipped tournament maps, read as the game reads them: at every table the
// two boards lie side by side on the table's top with free wood between them,
// each challenger sits behind its own board, the tables of a round keep apart,
// and the player's seat sees the whole of the player's board.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/scene3d/camera.h"
#include "engine/ui/screen.h"
#include "presentation/trap_tile.h"
#include "progression/content/content_factories.h"
#include "progression/content/map_format.h"
#include "scene/camera_rig.h"
#include "support/test_world.h"

namespace {

using namespace Pendra;
namespace fs = std::filesystem;

// Reads the shipped maps with the game's own MapFormat and turns poses into rectangles on the
// table's plane, so that layout rules become comparisons of edges. BoardArea, TopArea and SeatArea
// stay in the table's own coordinates, while Footprint and the camera test add the table's
// position to reach the hall's. Rotations do not turn these rectangles; the tests check board and
// seat angles separately. The last tests use a small map built in code to follow a table's top
// through reading and building.
constexpr int MAPS = 7;
// The wood left between the two boards of a table, at the least.
constexpr float MIN_BOARD_GAP = 0.3f;
// The floor a seated challenger takes around its seat, chair and back rest included.
constexpr float SEAT_HALF = 0.75f;

// A rectangle on the table's plane: x across, z away from the player.
struct Area {
    // Each minimum must be no greater than its maximum; the comparisons below rely on that.
    float minX, maxX, minZ, maxZ;
    // Edges may coincide: a board that ends exactly at the rim still lies on the table.
    bool Contains(const Area& inner) const {
        return inner.minX >= minX && inner.maxX <= maxX && inner.minZ >= minZ && inner.maxZ <= maxZ;
    }
    // Strict comparisons, so areas that merely touch do not overlap: 0 to 2 and 2 to 4 share an
    // edge, and 2 < 2 is false.
    bool Overlaps(const Area& other) const {
        return minX < other.maxX && other.minX < maxX && minZ < other.maxZ && other.minZ < maxZ;
    }
    // Shifts across and away; the height in y has no part in an area.
    Area Moved(const glm::vec3& by) const { return {minX + by.x, maxX + by.x, minZ + by.z, maxZ + by.z}; }
    // The smallest rectangle around both, which includes any floor between them that neither one
    // covers.
    Area United(const Area& o) const {
        return {std::min(minX, o.minX), std::max(maxX, o.maxX), std::min(minZ, o.minZ), std::max(maxZ, o.maxZ)};
    }
};

// Takes half sizes, so callers that hold a full width or depth halve it first.
Area Around(const glm::vec3& centre, float halfX, float halfZ) {
    return {centre.x - halfX, centre.x + halfX, centre.z - halfZ, centre.z + halfZ};
}

// The tiles of a board, as the map factory lays them out.
Area BoardArea(const MapFormat::BoardGrid& board) {
    const glm::vec2 tile = TrapTile::Look{}.size;
    // Spacing runs from tile centre to tile centre, so n columns have n - 1 steps, plus half a
    // tile at either end. Two columns spaced 1.15 apart are 1.15 plus one tile wide.
    const float width = static_cast<float>(board.columns - 1) * board.spacing.x + tile.x;
    const float depth = static_cast<float>(board.rows - 1) * board.spacing.y + tile.y;
    return Around(board.pose.position, width * 0.5f, depth * 0.5f);
}

Area TopArea(const MapFormat::TableLayout& table) {
    // The scale is the top's full size: a top 7 wide at x 0 reaches from -3.5 to 3.5.
    return Around(table.top.position, table.top.scale.x * 0.5f, table.top.scale.z * 0.5f);
}

// A square 1.5 on a side, the same whichever way the sitter is turned.
Area SeatArea(const ContentParts::Pose& seat) { return Around(seat.position, SEAT_HALF, SEAT_HALF); }

// A table's floor in the hall: its top and both seated challengers.
Area Footprint(const MapFormat::TableLayout& table) {
    // The parts are joined in the table's coordinates first and moved once at the end; moving them
    // earlier as well would count the table's position twice.
    return TopArea(table).United(SeatArea(table.challengerPos1)).United(SeatArea(table.challengerPos2)).Moved(
        table.pose.position);
}

float TurnY(float degrees) {
    // fmod keeps the sign of its input, so a negative rest gets a full turn added: -90 becomes
    // 270, while 540 becomes 180 and 360 becomes 0.
    const float turned = std::fmod(degrees, 360.0f);
    return turned < 0.0f ? turned + 360.0f : turned;
}

struct ShippedMap {
    std::string file;
    MapFormat map;
};

std::vector<ShippedMap> ReadShippedMaps() {
    std::vector<ShippedMap> maps;
    // Files are numbered from zero, Map0 to Map6, so a further map needs a higher MAPS to be
    // covered.
    for (int m = 0; m < MAPS; ++m) {
        const std::string name = "MapsTournament/Map" + std::to_string(m) + ".json";
        std::ifstream in(fs::path(TRAPDOOR_SOURCE_DIR) / "content" / name);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(in) << name << " is not shipped";
        // With exceptions switched off, text that does not parse yields a discarded value, so the
        // failure shows up in the check on Read and the remaining maps are still tried.
        const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
        ShippedMap shipped{name, {}};
        std::string error;
        EXPECT_TRUE(MapFormat::Read(json, shipped.map, error)) << name << ": " << error;
        maps.push_back(std::move(shipped));
    }
    return maps;
}

std::string Where(const ShippedMap& shipped, std::size_t round, std::size_t table) {
    // Rounds and tables are counted from zero here, as in the map file's arrays.
    return shipped.file + " round " + std::to_string(round) + " table " + std::to_string(table);
}

class TournamentLayout : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the files are read again each time and no
    // test sees another's copy.
    const std::vector<ShippedMap> maps = ReadShippedMaps();

    // Calls check with the table and a text that names its place. A map without rounds is passed
    // over silently; TheTablesOfARoundKeepApart is the test that rules such a map out.
    template <class Check>
    void ForEachTable(Check&& check) const {
        for (const ShippedMap& shipped : maps) {
            for (std::size_t r = 0; r < shipped.map.rounds.size(); ++r) {
                const auto& tables = shipped.map.rounds[r].tables;
                for (std::size_t t = 0; t < tables.size(); ++t) check(tables[t], Where(shipped, r, t));
            }
        }
    }
};

TEST_F(TournamentLayout, EachTableHoldsItsTwoBoardsApartOnItsTop) {
    ForEachTable([](const MapFormat::TableLayout& table, const std::string& where) {
        const Area player = BoardArea(table.playerBoard);
        const Area challenger = BoardArea(table.challengerBoard);
        // The challenger's board lies beyond the player's, with clear wood between.
        EXPECT_GE(challenger.minZ - player.maxZ, MIN_BOARD_GAP) << where;
        EXPECT_FALSE(player.Overlaps(challenger)) << where;
        EXPECT_TRUE(TopArea(table).Contains(player)) << where << ": the player's board hangs off the table";
        EXPECT_TRUE(TopArea(table).Contains(challenger)) << where << ": the challenger's board hangs off the table";
        // Both boards rest on the top's upper face.
        const float topFace = table.top.position.y + table.top.scale.y * 0.5f;
        // The top's position is its centre, so the upper face lies half a thickness higher: -0.15
        // with a thickness of 0.2 gives -0.05, and a board at height 0 passes.
        EXPECT_GE(table.playerBoard.pose.position.y, topFace) << where;
        EXPECT_GE(table.challengerBoard.pose.position.y, topFace) << where;
        // The player's seat looks at the player's board where it always is.
        EXPECT_FLOAT_EQ(table.playerBoard.pose.position.z, -1.6f) << where;
        // Each board's cards face its own side: the challenger's are turned round.
        EXPECT_FLOAT_EQ(TurnY(table.playerBoard.pose.rotation.y), 0.0f) << where;
        // TurnY brings angles into one range first, so a file may write the half turn as 180 or as
        // -180.
        EXPECT_FLOAT_EQ(TurnY(table.challengerBoard.pose.rotation.y), 180.0f) << where;
    });
}

TEST_F(TournamentLayout, EachChallengerSitsBehindItsOwnBoardFacingTheOtherSide) {
    // Along z the expected order is challengerPos2, the player's board, the challenger's board,
    // challengerPos1. The player's side has the low values.
    ForEachTable([](const MapFormat::TableLayout& table, const std::string& where) {
        const Area top = TopArea(table);
        const Area first = SeatArea(table.challengerPos1);
        const Area second = SeatArea(table.challengerPos2);
        // Off the table's ends, so neither chair nor sitter sinks into the wood or the cards.
        EXPECT_GE(first.minZ, top.maxZ) << where << ": challengerPos1 sits in the table";
        EXPECT_LE(second.maxZ, top.minZ) << where << ": challengerPos2 sits in the table";
        // Clearing the table's ends does not say which seat belongs to which board, so each is
        // also compared with its own.
        EXPECT_GT(table.challengerPos1.position.z, table.challengerBoard.pose.position.z) << where;
        EXPECT_LT(table.challengerPos2.position.z, table.playerBoard.pose.position.z) << where;
        // In line with the boards, looking across the table.
        EXPECT_NEAR(table.challengerPos1.position.x, table.challengerBoard.pose.position.x, 0.01f) << where;
        EXPECT_NEAR(table.challengerPos2.position.x, table.playerBoard.pose.position.x, 0.01f) << where;
        EXPECT_FLOAT_EQ(TurnY(table.challengerPos1.rotation.y), 180.0f) << where;
        // The two seats differ by half a turn, which makes the sitters face each other over the
        // boards.
        EXPECT_FLOAT_EQ(TurnY(table.challengerPos2.rotation.y), 0.0f) << where;
    });
}

TEST_F(TournamentLayout, TheTablesOfARoundKeepApart) {
    for (const ShippedMap& shipped : maps) {
        // front() below needs a round, and the loops over rounds would otherwise pass with nothing
        // looked at.
        ASSERT_FALSE(shipped.map.rounds.empty()) << shipped.file;
        EXPECT_EQ(shipped.map.rounds.front().tables.size(), 32u) << shipped.file;
        for (std::size_t r = 0; r < shipped.map.rounds.size(); ++r) {
            const auto& tables = shipped.map.rounds[r].tables;
            for (std::size_t a = 0; a < tables.size(); ++a) {
                // Starts after a, so a pair is compared once and no table with itself; 32 tables
                // make 496 pairs.
                for (std::size_t b = a + 1; b < tables.size(); ++b) {
                    // Footprints are in the hall's coordinates, which is what makes two tables
                    // comparable. They include the seats, so a chair may not reach into the next
                    // table either.
                    EXPECT_FALSE(Footprint(tables[a]).Overlaps(Footprint(tables[b])))
                        << Where(shipped, r, a) << " runs into table " << b;
                }
            }
        }
    }
}

TEST_F(TournamentLayout, ThePlayersSeatSeesTheWholePlayersBoardOnAPortraitScreen) {
    constexpr int WIDTH = 540;
    constexpr int HEIGHT = 960;
    // Held to the end of the test, so the projections below are made for a screen of 540 by 960.
    const engine::ScreenSizeScope screen(engine::ScreenSize{WIDTH, HEIGHT});
    TestWorld world;
    engine::SceneObject& eye = world->CreateObject("Eye");
    engine::Camera& camera = eye.AddComponent<engine::Camera>();
    // Angle, field of view and seat offset come from CameraRig itself, so a change to the game's
    // camera is tested against the maps as well.
    camera.fieldOfView = CameraRig::FIELD_OF_VIEW;
    eye.transform().SetEulerAngles(CameraRig::BOARD_VIEW);
    // The top of a standing card, leaning back on its door.
    constexpr float CARD_TOP = 0.8f;
    for (const ShippedMap& shipped : maps) {
        for (std::size_t r = 0; r < shipped.map.rounds.size(); ++r) {
            // One table stands for its round, the last in the list; back() needs the round to have
            // at least one.
            const MapFormat::TableLayout& table = shipped.map.rounds[r].tables.back();
            eye.transform().SetPosition(table.pose.position + CameraRig::SEAT_OFFSET);
            const Area board = BoardArea(table.playerBoard).Moved(table.pose.position);
            // The board's height is relative to its table, so both heights are added to reach the
            // hall's.
            const float y = table.pose.position.y + table.playerBoard.pose.position.y;
            // Two values each for x, z and height give the eight corners of the box that the
            // standing cards fill. If these are in view, so is what lies between them.
            for (const float x : {board.minX, board.maxX}) {
                for (const float z : {board.minZ, board.maxZ}) {
                    for (const float up : {0.0f, CARD_TOP}) {
                        const glm::vec3 p = camera.WorldToScreenPoint({x, y + up, z});
                        // A point behind the camera can still project to coordinates within the
                        // screen, so depth is checked along with x and y.
                        EXPECT_GT(p.z, 0.0f) << Where(shipped, r, shipped.map.rounds[r].tables.size() - 1);
                        EXPECT_TRUE(p.x >= 0.0f && p.x <= WIDTH && p.y >= 0.0f && p.y <= HEIGHT)
                            << Where(shipped, r, shipped.map.rounds[r].tables.size() - 1) << ": the corner (" << x
                            << ", " << z << ") is off the screen at (" << p.x << ", " << p.y << ")";
                    }
                }
            }
        }
    }
}

// A one-round map of one table, with `top` spliced into the table when given.
nlohmann::json OneTableMap(const nlohmann::json& top) {
    // Coordinates left out here, such as the board's x and y, are for the reader to fill in. Both
    // boards share one pose, which reading accepts; the layout rules are tested on the shipped
    // maps.
    const nlohmann::json board = {{"position", {{"z", -1.6}}}, {"columns", 2}, {"rows", 2},
                                  {"spacing", {{"x", 1.15}, {"y", 1.45}}}};
    nlohmann::json table = {{"position", {{"x", 0}}},
                            {"playerBoard", board},
                            {"challengerBoard", board},
                            {"challengerPos1", {{"position", {{"z", 4}}}}},
                            {"challengerPos2", {{"position", {{"z", -4}}}}}};
    // A null leaves the entry out altogether, which is how the "absent" case gets a table that
    // does not mention its top.
    if (!top.is_null()) table["top"] = top;
    // Braces around name and value pairs make a JSON object, so the rounds need a further layer to
    // become an array.
    return {{"rounds", {{{"tables", {table}}}}}, {"figurants", nlohmann::json::array()},
            {"reward", {{"position", {{"z", -7.5}}}}}};
}

TEST(TournamentMapTop, ATableTopIsReadFromTheTableOrKeepsTheClassicSize) {
    struct Case {
        const char* name;
        nlohmann::json top;
        bool valid;
        glm::vec3 position;
        glm::vec3 size;
        const char* reason;
    };
    // A table without a top gets one 7 by 0.2 by 6, centred at y -0.15. In "given" the missing x
    // reads as 0. Once a top is present it must be complete: no thickness, no position or a plain
    // number makes the whole read fail.
    const std::vector<Case> cases = {
        {"absent", nullptr, true, {0.0f, -0.15f, 0.0f}, {7.0f, 0.2f, 6.0f}, ""},
        {"given",
         {{"position", {{"y", -0.15}, {"z", 1.5}}}, {"scale", {{"x", 7.25}, {"y", 0.2}, {"z", 12.4}}}},
         true,
         {0.0f, -0.15f, 1.5f},
         {7.25f, 0.2f, 12.4f},
         ""},
        {"flat", {{"position", {{"z", 1}}}, {"scale", {{"x", 7}, {"y", 0}, {"z", 6}}}}, false, {}, {}, "top"},
        {"no position", {{"scale", {{"x", 7}, {"y", 0.2}, {"z", 6}}}}, false, {}, {}, "top"},
        {"not an object", 3, false, {}, {}, "top"},
    };
    for (const Case& c : cases) {
        MapFormat map;
        std::string error;
        const bool read = MapFormat::Read(OneTableMap(c.top), map, error);
        EXPECT_EQ(read, c.valid) << c.name << ": " << error;
        if (!read) {
            // The error has to name the entry at fault, not just report a failure.
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
            // After a failed read the map's contents are not looked at, so at(0) is reached for
            // valid cases alone.
            continue;
        }
        const MapFormat::TableLayout& table = map.rounds.at(0).tables.at(0);
        EXPECT_EQ(table.top.position, c.position) << c.name;
        EXPECT_EQ(table.top.scale, c.size) << c.name;
    }
}

TEST(TournamentMapTop, TheBuiltTableCarriesItsTop) {
    TestWorld world;
    engine::Resources resources(fs::path(TRAPDOOR_SOURCE_DIR) / "content");
    const nlohmann::json top = {{"position", {{"y", -0.15}, {"z", 1.5}}},
                                {"scale", {{"x", 7.25}, {"y", 0.2}, {"z", 12.4}}}};
    // The JSON is passed in directly and Map99 serves as a name, outside the range of the shipped
    // maps.
    const engine::TemplateResult built = BuildMapTemplate(OneTableMap(top), "MapsTournament/Map99", resources);
    ASSERT_TRUE(built.object) << built.error;
    // The wood is found by its object name, so the map builder and this test must agree on "Top".
    const engine::SceneObject* wood = built.object->FindDescendant("Top");
    ASSERT_NE(wood, nullptr);
    // Local values are compared, since the top is given relative to its table and not to the hall.
    EXPECT_EQ(wood->transform().localPosition(), glm::vec3(0.0f, -0.15f, 1.5f));
    EXPECT_EQ(wood->transform().localScale(), glm::vec3(7.25f, 0.2f, 12.4f));
}

}  // namespace
