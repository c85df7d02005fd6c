/*
 * Holds the catalogue of characters, sprites, idles and maps, and answers questions about which
 * characters are unlocked. Most of it is loaded at once in LoadCatalogue, while tournament maps
 * are found and built one at a time on request. `mapsTournament` and `_mapTournamentPaths` grow
 * together and share an index, and `_mapLayout` with `_mapLayoutIndex` remembers the last file
 * read, from which the tables of a round are built later. The unlock state lives in the card store
 * that Cards() picks, not in the characters.
 */
#include "progression/resources_manager.h"

#include <algorithm>

#include "core/character.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "progression/content/content_factories.h"
#include "progression/content/map_format.h"
#include "progression/inventory_data_manager.h"
#include "services/pd_extensions.h"

namespace Pendra {

namespace {

// Null for an empty template as well as for an object without a Character, so callers need a
// single test.
Character* CharacterOf(const ResourcesManager::Template& characterTemplate) {
    return characterTemplate ? characterTemplate->GetComponent<Character>() : nullptr;
}

// The order counts: the same attributes listed differently are not equal. Lists of different
// lengths are unequal, and two empty lists are equal.
bool SameAttributes(const std::vector<AtributeInfo>& a, const std::vector<AtributeInfo>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const AtributeInfo& x, const AtributeInfo& y) {
        return x.name == y.name && x.isGood == y.isGood && x.sprite == y.sprite;
    });
}

// Three outcomes matter to the callers: not found, found but broken (no layout), and found with a
// layout.
struct MapFileRead {
    bool found = false;                        // the file could be loaded as JSON
    std::shared_ptr<const MapFormat> layout;   // what it describes; none when it is broken
};

// Reads a map file into its layout and lets go of its text: the map is built
// from what was read, the text would only take room. A broken file is logged.
MapFileRead ReadMapFile(engine::Resources& folders, const std::string& path) {
    MapFileRead read;
    auto json = folders.Load<engine::JsonAsset>(path);
    if (!json) return read;
    read.found = true;
    auto layout = std::make_shared<MapFormat>();
    std::string error;
    const bool readable = MapFormat::Read(json->json, *layout, error);
    // Both this pointer and the loader's entry are let go; keeping either one would keep the text
    // in memory. It comes after Read, which still needs the JSON.
    json.reset();
    folders.Forget<engine::JsonAsset>(path);
    if (readable) {
        read.layout = std::move(layout);
    } else {
        engine::Log::Error(path + ": " + error);
    }
    return read;
}

}  // namespace

void ResourcesManager::Awake() {
    AResourcesManager::Awake();
    engine::Resources* folders = GetResources();
    if (!folders) {
        // A scene built by hand (a test) fills the catalogue itself.
        engine::Log::Warning("ResourcesManager: no resource folders; the catalogue starts empty");
        return;
    }
    // Registered ahead of the catalogue, so the factories are in place for everything it loads.
    RegisterContentFactories(*folders);
    LoadCatalogue();
}

void ResourcesManager::LoadCatalogue() {
    for (const std::string& folder : FOLDERS_SPRITES_NAME) {
        questionSprites[folder] = LoadDictionary<engine::Sprite>(PATH_QUESTION_SPRITES + folder);
    }
    // The tournament maps are looked for when the game asks for one.
    mapsTournament.clear();
    _mapTournamentPaths.clear();
    // The number of the next map file to try; -1 means the series has ended, or that there are no
    // folders to search.
    _nextMapTournamentFile = GetResources() ? 0 : -1;
    characters = LoadIterator<engine::SceneObject>(PATH_CHARACTERS, 0);
    dailyCharacterSprites = LoadIterator<engine::Sprite>(PATH_DAILY_SPRITES, 0);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // `num` is the position in `characters`. An entry without a Character still uses up its
        // number, so `characters[num]` leads back to the same character.
        if (Character* character = CharacterOf(characters[i])) character->num = static_cast<int>(i);
    }
    apIdles = LoadIterator<engine::AnimationClip>(PATH_IDLES, 0);
    if (debugCharacters) CheckCharacters();
    // Needs the loaded characters, so it comes after them.
    UnlockDefault();
}

// Moves on to the next readable map file and adds an empty slot for it, or returns false at the
// end of the series. Broken files take no slot: if file 1 is broken, files 0 and 2 become maps 0
// and 1. With `build` the layout is kept, which saves reading the file again.
bool ResourcesManager::FindNextMapTournament(bool build) {
    engine::Resources* folders = GetResources();
    while (folders && _nextMapTournamentFile >= 0) {
        const std::string path = PATH_MAPS_TOURNAMENT + std::to_string(_nextMapTournamentFile++);
        if (const MapFileRead read = ReadMapFile(*folders, path); read.found) {
            if (!read.layout) continue;
            if (build) {
                _mapLayout = read.layout;
                _mapLayoutIndex = mapsTournament.size();
            }
            _mapTournamentPaths.push_back(path);
            mapsTournament.emplace_back();
            return true;
        }
        // A failed load alone does not end the series: a file that exists but is not valid JSON is
        // passed over, and only a missing number stops the search.
        if (!HasAssetFile(path)) {
            _nextMapTournamentFile = -1;
            DebugLog(std::string("[") + PATH_MAPS_TOURNAMENT + "] : " + std::to_string(mapsTournament.size()) +
                     " GameObject load !");
        }
    }
    return false;
}

// A negative index gives the first map and one past the end gives the last. The result is empty if
// there are no maps or the chosen one cannot be built.
ResourcesManager::Template ResourcesManager::GetMapTournament(int index, int round) {
    const auto wanted = static_cast<std::size_t>(std::max(index, 0));
    // The maps before it are only read, so that a file left out counts as in
    // a series load; the one wanted is kept as read, to be built.
    while (mapsTournament.size() <= wanted && FindNextMapTournament(mapsTournament.size() == wanted)) {
    }
    if (mapsTournament.empty()) return {};
    const Template map = BuildMapTournament(std::min(wanted, mapsTournament.size() - 1));
    if (map) BuildMapRound(*map, round);
    return map;
}

ResourcesManager::Template ResourcesManager::BuildMapTournament(std::size_t index) {
    // A slot without a path was not found in the folders, so there is no file to build from and it
    // is returned as it is.
    if (index >= _mapTournamentPaths.size()) return mapsTournament[index];
    // One map of the folders at a time: the one asked for now.
    for (std::size_t i = 0; i < _mapTournamentPaths.size(); ++i) {
        if (i == index || !mapsTournament[i]) continue;
        // Destroyed at once rather than later, so two maps do not take up room together. A
        // template handed out earlier for another index is no longer valid after this.
        engine::DestroyImmediate(mapsTournament[i].get());
        mapsTournament[i].Reset();
    }
    Template& kept = mapsTournament[index];
    if (kept) return kept;
    const std::string& path = _mapTournamentPaths[index];
    // The kept layout can belong to another map, so it is used only when its index matches.
    if (!_mapLayout || _mapLayoutIndex != index) {
        // A map played before, come back into play: its file is read again.
        _mapLayout.reset();
        if (engine::Resources* folders = GetResources()) {
            if (const MapFileRead read = ReadMapFile(*folders, path); read.layout) {
                _mapLayout = read.layout;
                _mapLayoutIndex = index;
            }
        }
        if (!_mapLayout) return kept;
    }
    engine::SceneObject* shell = BuildMapShell(*_mapLayout, AssetNameOf(path));
    if (!shell) {
        engine::Log::Error(path + ": no world to hold the template");
        return kept;
    }
    kept = Template(*shell);
    // The shell has no tables at this point; BuildMapRound calls the hook again once some are
    // added.
    if (onMapTournamentBuilt) onMapTournamentBuilt(*kept);
    return kept;
}

void ResourcesManager::BuildMapRound(engine::SceneObject& mapTemplate, int round) {
    // Tables can come only from the layout this very template was built from. For a map from
    // elsewhere the call does nothing.
    if (!_mapLayout || _mapLayoutIndex >= mapsTournament.size() ||
        mapsTournament[_mapLayoutIndex].get() != &mapTemplate) {
        return;
    }
    const int rounds = static_cast<int>(_mapLayout->rounds.size());
    bool built = false;
    if (round >= 0 && round < rounds) {
        built = BuildMapRoundTables(mapTemplate, *_mapLayout, round);
    } else {
        // Without a row for the round the map looks for its tables among all of them.
        for (int r = 0; r < rounds; ++r) built = BuildMapRoundTables(mapTemplate, *_mapLayout, r) || built;
    }
    if (built && onMapTournamentBuilt) onMapTournamentBuilt(mapTemplate);
}

// Empties the table rows of the current map but keeps the rows and the layout, so BuildMapRound
// still has what it needs to build from.
void ResourcesManager::LetGoOfMapTables() {
    if (!_mapLayout || _mapLayoutIndex >= mapsTournament.size()) return;
    engine::SceneObject* map = mapsTournament[_mapLayoutIndex].get();
    if (!map) return;
    for (std::size_t i = 0; i < map->childCount(); ++i) {
        engine::SceneObject& row = map->GetChild(i);
        // Other children of the map are left alone; the name's prefix is what marks a row of
        // tables.
        if (!row.name.starts_with(MapFormat::TABLES_PREFIX)) continue;
        while (row.childCount() > 0) engine::DestroyImmediate(&row.GetChild(row.childCount() - 1));
    }
}

// Looks for the store in a fixed order: the one assigned, one on the same object, and last a
// private one made on first need and kept.
InventoryDataManager& ResourcesManager::Cards() const {
    if (inventoryDataManager) return *inventoryDataManager;
    if (attached()) {
        if (InventoryDataManager* onObject = GetComponent<InventoryDataManager>()) return *onObject;
    }
    // Every store of the same prefix reads and writes the same keys, so a
    // store of the catalogue's own sees exactly the collection's cards.
    if (!_ownCards) _ownCards = std::make_shared<InventoryDataManager>();
    return *_ownCards;
}

bool ResourcesManager::IsUnlocked(const Character& character) const {
    // A default character counts as unlocked even if the store has no card for it.
    return character.isDefault || Cards().IsCardUnlocked(character.characterName);
}

void ResourcesManager::Unlock(const std::string& characterName) { Cards().UnlockCard(characterName); }

// Writes the default characters' cards into the store too, so that code reading only the cards
// sees them as unlocked.
void ResourcesManager::UnlockDefault() {
    for (const Template& characterTemplate : characters) {
        const Character* character = CharacterOf(characterTemplate);
        if (character && character->isDefault) Cards().UnlockCard(character->characterName);
    }
}

void ResourcesManager::CheckCharacters() {
    // All attributes are loaded before the first comparison, since each character is compared with
    // those after it.
    for (const Template& characterTemplate : characters) {
        if (Character* character = CharacterOf(characterTemplate)) character->LoadAttributes();
    }
    for (std::size_t i = 0; i < characters.size(); ++i) {
        Character* first = CharacterOf(characters[i]);
        if (!first) continue;
        // Starting at i + 1 compares each pair once and never a character with itself: four
        // characters make six comparisons. A match is only logged, and both stay in the catalogue.
        for (std::size_t j = i + 1; j < characters.size(); ++j) {
            Character* second = CharacterOf(characters[j]);
            if (!second || !SameAttributes(first->Attributes(), second->Attributes())) continue;
            engine::Log::Error("CHARACTERS:: " + first->characterName + " & " + second->characterName +
                               " are the same(" + characters[i]->name + " " + characters[j]->name + ")");
        }
    }
}

// Takes a snapshot of the unlocked characters. A card unlocked afterwards is missing from the list
// until this is called again.
void ResourcesManager::RandomizeCharacters() {
    _randomizedCharacters.clear();
    for (const Template& characterTemplate : characters) {
        const Character* character = CharacterOf(characterTemplate);
        if (character && IsUnlocked(*character)) _randomizedCharacters.push_back(characterTemplate);
    }
    GameUtils::PdArrayExtensions::RandomSelf(_randomizedCharacters);
    _randomized = true;
}

// Shuffles on the first call only, so later calls give the same order. The reference points at the
// member list, which the next RandomizeCharacters refills.
const std::vector<ResourcesManager::Template>& ResourcesManager::GetRandomCharactersUnlocked() {
    if (!_randomized) RandomizeCharacters();
    return _randomizedCharacters;
}

// Draws from the whole catalogue, locked characters included.
ResourcesManager::Template ResourcesManager::GetRandomCharacter() const {
    if (characters.empty()) return {};
    return characters[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(characters.size())))];
}

// Locked characters are included, as only IsNormal is tested.
std::vector<ResourcesManager::Template> ResourcesManager::GetNormalCharacters() const {
    std::vector<Template> normals;
    for (const Template& characterTemplate : characters) {
        const Character* character = CharacterOf(characterTemplate);
        if (character && character->IsNormal()) normals.push_back(characterTemplate);
    }
    return GameUtils::PdArrayExtensions::RandomSelf(normals);
}

std::vector<ResourcesManager::Template> ResourcesManager::GetLockedCharactersObject(
    const std::function<bool(const Character&)>& filtre) const {
    std::vector<Template> locked;
    for (const Template& characterTemplate : characters) {
        const Character* character = CharacterOf(characterTemplate);
        // `filtre` is asked only about locked characters and must hold a function, as calling an
        // empty one throws.
        if (character && !IsUnlocked(*character) && filtre(*character)) locked.push_back(characterTemplate);
    }
    return locked;
}

ResourcesManager::Template ResourcesManager::GetRandomCharacterSpecialNotUnlock() const {
    const std::vector<Template> locked = GetLockedCharactersObject([](const Character& c) { return c.isSpecial; });
    if (locked.empty()) return {};
    return locked[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
}

ResourcesManager::Template ResourcesManager::GetRandomCharacterTournamentNotUnlock() const {
    const std::vector<Template> locked = GetLockedCharactersObject([](const Character& c) { return c.isTournament; });
    if (locked.empty()) return {};
    // No draw here despite the name: the last locked tournament character in catalogue order is
    // returned, so the answer stays the same until that one is unlocked.
    return locked.back();
}

std::vector<engine::Ref<Character>> ResourcesManager::GetDailyCharacters() const {
    std::vector<engine::Ref<Character>> daily;
    for (const Template& characterTemplate : GetLockedCharactersObject([](const Character& c) { return c.isDaily; })) {
        daily.emplace_back(CharacterOf(characterTemplate));
    }
    return daily;
}

// The match is exact, including case. If two characters share a name the first in the catalogue is
// returned, and an unknown name gives an empty Ref.
engine::Ref<Character> ResourcesManager::GetCharacterByName(const std::string& name) const {
    for (const Template& characterTemplate : characters) {
        Character* character = CharacterOf(characterTemplate);
        if (character && character->characterName == name) return engine::Ref<Character>(character);
    }
    return {};
}

ResourcesManager::Template ResourcesManager::GetChallengerSkin() {
    // Each call moves on by one and the remainder wraps it round: with 14 appearances, 13 gives
    // Challenger13 and 14 gives Challenger0 again.
    const int i = _indexCharacterSkin;
    ++_indexCharacterSkin;
    return Load<engine::SceneObject>(PATH_CHALLENGERS + std::to_string(i % CHALLENGER_MAX));
}

ResourcesManager::Template ResourcesManager::GetChallenger(int num) const {
    (void)num;
    // Only Challenger0 to Challenger13 exist: a draw up to 14 included would
    // hand out no appearance one time in fifteen.
    return Load<engine::SceneObject>(PATH_CHALLENGERS + std::to_string(engine::Random::Range(0, CHALLENGER_MAX)));
}

ResourcesManager::Template ResourcesManager::GetMapAdventure(int num) const {
    // Numbers above MAPMULTI_MAX all give that last map; only the upper end is capped.
    return Load<engine::SceneObject>(PATH_MAPS_ADVENTURE + std::to_string(std::min(num, MAPMULTI_MAX)));
}

}  // namespace Pendra
