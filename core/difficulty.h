#pragma once
// How hard the challenger plays in each round of a map: the closed range of
// the share of its standing characters that its question aims to keep. Low
// early (it clears its board fast), high in the final. The shipped table is
// content (Difficulty.json); a designer may try another one with
// `--difficulty FILE`.
//
// The file: {"TOURNAMENT_DIFFICULTY": [[min, max], ...]}, one row per round
// from "32th Final" to "Final", 0 <= min <= max <= 1.

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Resources;
}

namespace Pendra {

struct DifficultyTable {
    static constexpr int ROUNDS = 6;
    static constexpr const char* RESOURCE_PATH = "Difficulty";
    static constexpr const char* KEY = "TOURNAMENT_DIFFICULTY";

    using Range = std::array<float, 2>;
    using Rows = std::array<Range, ROUNDS>;

    // The game's own table, as Difficulty.json ships it; played when the
    // content has none that reads.
    static constexpr Rows SHIPPED{{{0.25f, 0.6f}, {0.3f, 0.65f}, {0.35f, 0.75f}, {0.4f, 0.85f}, {0.45f, 0.85f},
                                   {0.55f, 0.9f}}};

    Rows rows = SHIPPED;

    // The row of `round`, clamped to the table.
    const Range& Row(int round) const;

    // False with a reason naming the key and row when `json` is not a table.
    static bool FromJson(const nlohmann::json& json, DifficultyTable& table, std::string& reason);
    // The same from a file's text (which may not be JSON at all).
    static bool FromText(std::string_view text, DifficultyTable& table, std::string& reason);
    // The content's table; the shipped one, with an error naming the file,
    // when it is missing or wrong.
    static DifficultyTable Load(engine::Resources& resources);

    bool operator==(const DifficultyTable&) const = default;
};

}  // namespace Pendra
