/*
 * Turns JSON text into the table of min and max shares that the challenger plays by, and looks up
 * a row by round. Text is parsed, then checked row by row, and a failure at either stage comes
 * back as false with a reason. Loading from the content ends in the default table, with a logged
 * error, when any stage fails.
 */
#include "core/difficulty.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/data/json_util.h"
#include "engine/data/assets.h"
#include "engine/data/resources.h"

namespace Pendra {

// A round outside the table takes the nearest row: -1 reads row 0 and 9 reads row 5.
const DifficultyTable::Range& DifficultyTable::Row(int round) const {
    return rows[static_cast<std::size_t>(std::clamp(round, 0, ROUNDS - 1))];
}

bool DifficultyTable::FromJson(const nlohmann::json& json, DifficultyTable& table, std::string& reason) {
    if (!json.is_object()) {
        reason = "not a JSON object with \"" + std::string(KEY) + "\"";
        return false;
    }
    const auto found = json.find(KEY);
    if (found == json.end()) {
        reason = "\"" + std::string(KEY) + "\" is missing";
        return false;
    }
    if (!found->is_array() || found->size() != ROUNDS) {
        reason = "\"" + std::string(KEY) + "\" needs " + std::to_string(ROUNDS) + " rows, one per round";
        return false;
    }
    // Rows are gathered here and copied out at the end, so a bad row 3 leaves the caller's table
    // untouched although rows 0 to 2 passed.
    Rows rows{};
    for (int r = 0; r < ROUNDS; ++r) {
        const nlohmann::json& row = (*found)[static_cast<std::size_t>(r)];
        const std::string where = "\"" + std::string(KEY) + "\" row " + std::to_string(r);
        if (!row.is_array() || row.size() != 2 || !row[0].is_number() || !row[1].is_number()) {
            reason = where + " needs two numbers [min, max]";
            return false;
        }
        const double low = row[0].get<double>(), high = row[1].get<double>();
        // Any comparison with NaN is false, so the negated form rejects NaN as well. Equal bounds
        // such as [0.5, 0.5] pass.
        if (!(low >= 0.0 && low <= high && high <= 1.0)) {
            reason = where + " needs 0 <= min <= max <= 1, got [" + row[0].dump() + ", " + row[1].dump() + "]";
            return false;
        }
        rows[static_cast<std::size_t>(r)] = {static_cast<float>(low), static_cast<float>(high)};
    }
    table.rows = rows;
    return true;
}

bool DifficultyTable::FromText(std::string_view text, DifficultyTable& table, std::string& reason) {
    std::string parseError;
    const auto json = engine::ParseJson(text, parseError);
    if (!json) {
        reason = "not valid JSON: " + parseError;
        return false;
    }
    return FromJson(*json, table, reason);
}

DifficultyTable DifficultyTable::Load(engine::Resources& resources) {
    const std::string file = std::string(RESOURCE_PATH) + ".json";
    const auto text = resources.Load<engine::TextAsset>(RESOURCE_PATH);
    DifficultyTable table;
    std::string reason = text ? "" : "missing";
    // Without the asset FromText is not called and the reason stays "missing".
    if (text && FromText(text->text, table, reason)) return table;
    engine::Log::Error("[Game] " + file + ": " + reason + "; the challenger plays the shipped difficulty");
    return DifficultyTable{};
}

}  // namespace Pendra
