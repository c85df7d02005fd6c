#pragma once
// A tournament map as its content file describes it: per round the tables
// (the player's table last), each with its two boards' trap grids and the two
// challengers' seats; the spectators; the reward stand.

#include <cstddef>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/scene3d/mesh.h"
#include "progression/content/scene_parts.h"

namespace Pendra {

struct MapFormat {
    static constexpr std::size_t MAX_ROUNDS = 6;
    static constexpr int MAX_GRID_SIDE = 12;
    static constexpr const char* TABLES_PREFIX = "Tables";
    static constexpr const char* FIGURANTS_NAME = "Figurants";
    static constexpr const char* REWARD_NAME = "Reward";

    struct BoardGrid {
        ContentParts::Pose pose;
        int columns = 0;
        int rows = 0;
        glm::vec2 spacing{1.0f};  // x between columns, y between rows
        std::size_t traps() const;
    };
    struct TableLayout {
        ContentParts::Pose pose;
        // The table's wooden top, a box: its centre and its size (scale);
        // optional in the file, a 7 x 6 top under the table's origin if absent.
        ContentParts::Pose top{{0.0f, -0.15f, 0.0f}, {0.0f, 0.0f, 0.0f}, {7.0f, 0.2f, 6.0f}};
        BoardGrid playerBoard;
        BoardGrid challengerBoard;
        ContentParts::Pose challengerPos1;
        ContentParts::Pose challengerPos2;
    };
    struct Round {
        std::vector<TableLayout> tables;
    };
    struct Figurant {
        ContentParts::Pose pose;
        glm::vec4 color{1.0f};
        engine::PrimitiveType shape = engine::PrimitiveType::Capsule;
    };

    std::vector<Round> rounds;
    std::vector<Figurant> figurants;
    ContentParts::Pose reward;

    // False with the reason (naming the field) when the JSON is not a map.
    static bool Read(const nlohmann::json& json, MapFormat& map, std::string& error);
};

}  // namespace Pendra
