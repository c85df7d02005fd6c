#pragma once
// The resource catalogue: every character, tournament map, question picture,
// daily-character picture and idle clip of the game, loaded once when the
// scene starts, and the queries the rest of the game asks of them: the
// shuffled unlocked characters that fill the boards of a map, locked cards to
// offer as rewards, characters by name, and challenger appearances dealt in
// turn. Locked and unlocked always mean the collection's stored card state.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/utils.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/scene_object.h"
#include "progression/a_resources_manager.h"

namespace engine {
struct Sprite;
}

namespace Pendra {

class Character;
class InventoryDataManager;
struct MapFormat;

class ResourcesManager : public engine::ComponentT<ResourcesManager, AResourcesManager> {
public:
    using SpritePtr = std::shared_ptr<const engine::Sprite>;
    using Template = engine::Ref<engine::SceneObject>;
    using ClipPtr = engine::AnimationClipPtr;

    // Highest number of an adventure map.
    static constexpr int MAPMULTI_MAX = 68;
    // Challenger appearances dealt in turn: Challengers/Challenger0 to 13.
    static constexpr int CHALLENGER_MAX = 14;
    inline static const std::array<std::string, 15> FOLDERS_SPRITES_NAME{
        "Hat",  "Glasses", "Beard", "Mustache", "HairColor", "Skin",      "Eyes",     "Mouth",
        "Gender", "Hair",  "Nose",  "Ears",     "Emotion",   "EyesColor", "Headdress"};

    static constexpr const char* PATH_QUESTION_SPRITES = "QuestionSprites/";
    static constexpr const char* PATH_MAPS_TOURNAMENT = "MapsTournament/Map";
    static constexpr const char* PATH_MAPS_ADVENTURE = "MapsAdventure/Map";
    static constexpr const char* PATH_CHARACTERS = "Characters/character";
    static constexpr const char* PATH_DAILY_SPRITES = "DailyPopup/chara";
    static constexpr const char* PATH_IDLES = "AnimationsPlayer/Idles/Idle";
    static constexpr const char* PATH_CHALLENGERS = "Challengers/Challenger";

    // The key placed on a trap; set by the scene.
    Template key;
    // Question pictures by attribute folder, then by sprite name.
    std::map<std::string, std::map<std::string, SpritePtr>> questionSprites;
    std::vector<SpritePtr> dailyCharacterSprites;
    // The tournament maps by index. A catalogue filled by hand holds them all.
    // One that reads the resource folders finds its maps as it is asked for
    // them (GetMapTournament) and builds only the map in play: the others are
    // empty handles, since a map is some 14,000 objects. Of the map in play it
    // holds the rows of tables, the spectators and the reward stand, and the
    // tables of a round only while that round is being copied.
    std::vector<Template> mapsTournament;
    // Called on a map template built from the folders, and again on it after
    // the tables of a round were built into it, before their first use (the
    // hall dresses what is new there).
    std::function<void(engine::SceneObject& mapTemplate)> onMapTournamentBuilt;
    // Every character in catalogue order (a template's `num` is its index).
    std::vector<Template> characters;
    std::vector<ClipPtr> apIdles;
    // The card store; the catalogue uses one of its own when none is wired.
    engine::Ref<InventoryDataManager> inventoryDataManager;
    // The duplicate check at start; the build switch unless a test sets it.
    bool debugCharacters = Utils::DEBUG_CHARACTERS;

    // Loads the whole catalogue (when there are resource folders to read).
    void Awake() override;

    // Whether the player owns the card. A default card counts as owned even
    // before the start stored it, since every start unlocks it.
    virtual bool IsUnlocked(const Character& character) const;
    void Unlock(const std::string& characterName);

    // A new shuffled order of the unlocked characters for the boards of the next map.
    void RandomizeCharacters();
    // The current shuffled order (made first when there is none yet).
    const std::vector<Template>& GetRandomCharactersUnlocked();
    Template GetRandomCharacter() const;
    std::vector<Template> GetNormalCharacters() const;
    // A locked special character drawn at random; none when all are owned.
    Template GetRandomCharacterSpecialNotUnlock() const;
    // The last locked tournament character in catalogue order; none when all are owned.
    Template GetRandomCharacterTournamentNotUnlock() const;
    std::vector<engine::Ref<Character>> GetDailyCharacters() const;
    // The first character named exactly `name`; none when no one is.
    engine::Ref<Character> GetCharacterByName(const std::string& name) const;

    void ResetChallengersSkin() { _indexCharacterSkin = 0; }
    // The next challenger appearance: 0, 1, ..., 13, 0, ... since the last reset.
    Template GetChallengerSkin();
    // A random challenger appearance; `num` is not used.
    Template GetChallenger(int num) const;
    Template GetMapAdventure(int num) const;
    // The tournament map template at `index`: the last map for an index past
    // it, the first for one below zero; none when there is no map at all.
    // Building one from the folders lets go of the one built before. A map of
    // the folders holds the tables of `round` only (all of them for a round
    // the map has no row for) until LetGoOfMapTables.
    Template GetMapTournament(int index, int round);
    // The tables built for a round of the map in play are let go once the
    // round is copied: the next copy builds them again. A catalogue filled by
    // hand keeps its templates whole.
    void LetGoOfMapTables();
    int indexCharacterSkin() const { return _indexCharacterSkin; }

    // The start of the catalogue, in its order: question pictures, maps,
    // characters, daily pictures, catalogue numbers, idle clips, the duplicate
    // check when asked for, the default cards.
    void LoadCatalogue();

private:
    std::vector<Template> GetLockedCharactersObject(const std::function<bool(const Character&)>& filtre) const;
    void CheckCharacters();
    // Looks at the next numbered tournament map file; false once the series
    // has ended. A file that cannot be read as a map is left out with its
    // error, and the series goes on past it. `build`: the map is built too.
    bool FindNextMapTournament(bool build);
    Template BuildMapTournament(std::size_t index);
    // The tables of `round` (every round's when the map has no such row) built
    // into the map in play, and dressed.
    void BuildMapRound(engine::SceneObject& mapTemplate, int round);
    void UnlockDefault();
    InventoryDataManager& Cards() const;

    // The asset path of each tournament map found in the folders, by index,
    // and the number of the next file to look at (-1 past the last one).
    std::vector<std::string> _mapTournamentPaths;
    int _nextMapTournamentFile = -1;
    // The file's description of the map in play (index `_mapLayoutIndex`),
    // from which its rounds' tables are built.
    std::shared_ptr<const MapFormat> _mapLayout;
    std::size_t _mapLayoutIndex = 0;
    std::vector<Template> _randomizedCharacters;
    bool _randomized = false;
    int _indexCharacterSkin = 0;
    // The store used when none is wired; shared by copies of the catalogue.
    mutable std::shared_ptr<InventoryDataManager> _ownCards;
};

}  // namespace Pendra
