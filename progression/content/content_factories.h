#pragma once
// The factories that turn the content folder's JSON descriptions into
// templates: characters, tournament maps and challenger appearances. Each is
// registered with the resource folders for its folder, so the catalogue loads
// "Characters/character3" like any other asset. A file that misses a field or
// holds a wrong value builds nothing; the reason names the field.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/resources.h"

namespace Pendra {

namespace ContentFolders {
inline constexpr const char* CHARACTERS = "Characters";
inline constexpr const char* MAPS_TOURNAMENT = "MapsTournament";
inline constexpr const char* MAPS_ADVENTURE = "MapsAdventure";
inline constexpr const char* CHALLENGERS = "Challengers";
}  // namespace ContentFolders

// Registers every factory below for its folder (again: replaces).
void RegisterContentFactories(engine::Resources& resources);

// Each builds the template of the file at `path` (an asset path, no
// extension) from its JSON, reading pictures and clips from `resources`.
engine::TemplateResult BuildCharacterTemplate(const nlohmann::json& json, const std::string& path,
                                              engine::Resources& resources);
engine::TemplateResult BuildMapTemplate(const nlohmann::json& json, const std::string& path,
                                        engine::Resources& resources);
engine::TemplateResult BuildChallengerTemplate(const nlohmann::json& json, const std::string& path,
                                               engine::Resources& resources);

struct MapFormat;
// A tournament map's template in two steps, for a catalogue that builds a
// round's tables only when that round is played: the map with one empty row
// of tables per round ("Tables0", ...), its spectators and reward stand;
// then the tables of one round into their empty row. False when the round
// is not the map's or its row is not empty. BuildMapTemplate does both for
// every round.
engine::SceneObject* BuildMapShell(const MapFormat& format, const std::string& name);
bool BuildMapRoundTables(engine::SceneObject& mapTemplate, const MapFormat& format, int round);

// The last part of an asset path: "Characters/character3" gives "character3".
std::string AssetNameOf(const std::string& path);

}  // namespace Pendra
