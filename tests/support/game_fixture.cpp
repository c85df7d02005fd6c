/*
 * Sets up game objects for tests in layers: the settings store first, then a catalogue, then
 * characters, maps and boards that lean on it. The catalogue is made on first need or taken over
 * from a built scene, and each request tops up what it lacks. BuildGame or BuildMatchOnly
 * therefore has to come before anything that touches the catalogue: characters and maps added
 * earlier would stay behind in the previous one. Boards without a parent share one "Match" root
 * and its events.
 */
#include "game_fixture.h"

#include "core/game.h"
#include "core/map.h"
#include "engine/data/sprite.h"
#include "presentation/cam.h"
#include "presentation/trap.h"
#include "progression/data_manager.h"
#include "scene/camera_rig.h"
#include "scene/key_template.h"
#include "scene/match_wiring.h"
#include "services/a_data_manager.h"
#include "services/pd_extensions.h"

namespace testing_support {

using namespace Pendra;

namespace {

// Files one named sprite for each value of the enum T except the first, under the same camel-case
// name that the sprite itself carries. The loop starts at 1 to leave the first name out, so an
// enum with fewer than two names adds nothing.
template <class T>
void AddPictureNames(std::map<std::string, ResourcesManager::SpritePtr>& folder) {
    const auto names = EnumValueNames<T>();
    for (std::size_t v = 1; v < names.size(); ++v) {
        const std::string name =
            GameUtils::PdStringExtensions::ToCamelCase(GameUtils::PdStringExtensions::EnumToString(names[v]));
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = name;
        folder[name] = sprite;
    }
}

// Yes/no features get a folder with a single picture, while the features with several values get
// one picture for each value. Indexing `sprites` creates the folder when it is not there yet.
void FillQuestionSprites(ResourcesManager& catalogue) {
    auto& sprites = catalogue.questionSprites;
    for (const char* folder : {"Hat", "Glasses", "Beard", "Mustache", "Headdress"}) {
        std::string name = folder;
        // Lowers the first letter by its ASCII distance: 'H' is 72, and 72 - 65 + 97 = 104, which
        // is 'h'. The folder "Hat" so holds the picture "hat".
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = name;
        sprites[folder][name] = sprite;
    }
    AddPictureNames<SkinColor>(sprites["Skin"]);
    AddPictureNames<HairColor>(sprites["HairColor"]);
    AddPictureNames<Eyes>(sprites["Eyes"]);
    AddPictureNames<Mouth>(sprites["Mouth"]);
    AddPictureNames<Gender>(sprites["Gender"]);
    AddPictureNames<Hair>(sprites["Hair"]);
    AddPictureNames<Nose>(sprites["Nose"]);
    AddPictureNames<Ears>(sprites["Ears"]);
    AddPictureNames<Emotion>(sprites["Emotion"]);
    AddPictureNames<EyesColor>(sprites["EyesColor"]);
}

// Each tile gets a pivot child of its own, so turning one trapdoor leaves the other tiles alone.
// With `traps` at 0 the board stays without tiles.
void FillBoard(engine::SceneObject& boardObject, int traps) {
    for (int i = 0; i < traps; ++i) {
        engine::SceneObject& tile = boardObject.CreateChild("Trap" + std::to_string(i));
        Trap& trap = tile.AddComponent<Trap>();
        trap.pivot = engine::Ref<engine::SceneObject>(tile.CreateChild("Pivot"));
    }
}

}  // namespace

// The store is set on ADataManager as a whole, not on this fixture's world, so keep one fixture
// alive at a time: a second would replace the store, and whichever ends first would clear it for
// both.
GameFixture::GameFixture() : store_(std::make_shared<engine::MemorySettingsStore>()) {
    ADataManager::SetSettingsStore(store_);
}

// Runs before the members are destroyed, so the store is already detached when the world goes
// down.
GameFixture::~GameFixture() { ADataManager::SetSettingsStore(nullptr); }

// A scene's catalogue takes precedence on each call, even over one made here earlier. Pictures are
// filled in only when there are none at all, and the key only when it is unset, so whatever a
// scene or a test put there first is kept.
ResourcesManager& GameFixture::Catalogue() {
    if (scene_.resourcesManager) catalogue_ = scene_.resourcesManager;
    if (!catalogue_) catalogue_ = engine::Ref<ResourcesManager>(world_.ObjectWith<ResourcesManager>("ResourcesManager"));
    ResourcesManager& catalogue = *catalogue_;
    if (catalogue.questionSprites.empty()) FillQuestionSprites(catalogue);
    if (!catalogue.key) catalogue.key = engine::Ref<engine::SceneObject>(world_->CreateTemplate("Key"));
    return catalogue;
}

Character& GameFixture::AddCharacterTemplate(const std::string& name, const std::function<void(Character&)>& setup) {
    ResourcesManager& catalogue = Catalogue();
    engine::SceneObject& characterTemplate = world_->CreateTemplate(name);
    Character& character = characterTemplate.AddComponent<Character>();
    character.characterName = name;
    character.isDefault = true;
    // The number is the position the template is about to take in the list, so it is read before
    // the append: with two characters present the third gets 2.
    character.num = static_cast<int>(catalogue.characters.size());
    // `setup` runs after the defaults above, so it can override them, and before the template
    // joins the catalogue.
    if (setup) setup(character);
    catalogue.characters.emplace_back(characterTemplate);
    return character;
}

// Index 37 is 32 + 4 + 1, which gives a man with a hat and a beard and hair colour 1. Appearances
// are distinct for indexes 0 to 255; 256 comes out the same as 0.
void GameFixture::CastAppearance(Character& character, int index) {
    // Five yes/no features and the gender as bits: 64 different answer sets,
    // then the hair colour for more.
    character.hat = (index & 1) != 0;
    character.glasses = (index & 2) != 0;
    character.beard = (index & 4) != 0;
    character.mustache = (index & 8) != 0;
    character.headdress = (index & 16) != 0;
    character.gender = (index & 32) != 0 ? Gender::Man : Gender::Woman;
    // The hair colour moves on once the six bits have run through: 0 to 63 give 1, 64 to 127 give
    // 2, and so on up to 4. Adding 1 keeps clear of the enum's value 0.
    character.hairColor = static_cast<HairColor>(1 + (index / 64) % 4);
    character.skinColor = SkinColor::IsWhite;
    character.eyes = Eyes::EyesOpen;
    character.eyesColor = EyesColor::BrownEyes;
    character.mouth = Mouth::Smiling;
    character.emotion = Emotion::Laughting;
    character.hair = Hair::Hairbun;
    character.nose = Nose::SmallNose;
    character.ears = Ears::SmallEars;
}

// Numbering goes on from the catalogue's present size, so AddCast(2) and then AddCast(3) make
// Cast0 to Cast4. The size is read once, before the loop makes it grow. Characters added by hand
// count too: after one of them the cast begins at Cast1.
void GameFixture::AddCast(int count) {
    const int first = static_cast<int>(Catalogue().characters.size());
    for (int i = first; i < first + count; ++i) {
        AddCharacterTemplate("Cast" + std::to_string(i), [i](Character& c) { CastAppearance(c, i); });
    }
}

// The root is made once and kept; BuildMatchEvents is called on that same root each time.
MatchEvents& GameFixture::BoardEvents() {
    if (!boardRoot_) boardRoot_ = engine::Ref<engine::SceneObject>(world_.Object("Match"));
    return BuildMatchEvents(*boardRoot_);
}

Board& GameFixture::MakeBoard(int traps, engine::SceneObject* parent, const std::string& name) {
    // Must come before the next line, which dereferences the root that this call makes. A board
    // with a parent gets no events from here.
    if (!parent) BoardEvents();
    engine::SceneObject& boardObject = (parent ? *parent : *boardRoot_).CreateChild(name);
    Board& board = boardObject.AddComponent<Board>();
    FillBoard(boardObject, traps);
    return board;
}

engine::SceneObject& GameFixture::AddMapTemplate(int traps, const std::string& name) {
    engine::SceneObject& mapTemplate = world_->CreateTemplate(name);
    Map& map = mapTemplate.AddComponent<Map>();
    engine::SceneObject& boardObject = mapTemplate.CreateChild("BoardPlayer");
    map.boardPlayer = engine::Ref<Board>(boardObject.AddComponent<Board>());
    FillBoard(boardObject, traps);
    // Joins the tournament maps last, when the board and its traps are in place.
    Catalogue().mapsTournament.emplace_back(mapTemplate);
    return mapTemplate;
}

GameScene& GameFixture::BuildGame() {
    scene_ = BuildGameScene(world_.world());
    // Called for its effect: it adopts the new scene's catalogue and fills in the missing pictures
    // and key.
    Catalogue();
    return scene_;
}

GameScene& GameFixture::BuildMatchOnly() {
    // Roots start inactive so that components can be added and wired before they wake.
    auto sleeping = [this](const char* name) -> engine::SceneObject& {
        engine::SceneObject& root = world_->CreateObject(name);
        root.SetActive(false);
        return root;
    };
    engine::SceneObject& dataRoot = sleeping("DataManager");
    engine::SceneObject& catalogueRoot = sleeping("ResourcesManager");
    engine::SceneObject& camRoot = sleeping("CameraRig");
    engine::SceneObject& gameRoot = sleeping("Game");
    scene_.dataManager = engine::Ref<DataManager>(dataRoot.AddComponent<DataManager>());
    scene_.resourcesManager = engine::Ref<ResourcesManager>(catalogueRoot.AddComponent<ResourcesManager>());
    // Set before Catalogue() runs below, which would otherwise put a bare "Key" template in its
    // place.
    scene_.resourcesManager->key = BuildKeyTemplate(world_.world());
    scene_.cam = BuildCameraRig(camRoot).cam;
    Game& game = gameRoot.AddComponent<Game>();
    game.trash = engine::Ref<engine::SceneObject>(gameRoot.CreateChild("Trash"));
    scene_.game = engine::Ref<Game>(game);
    MatchEvents& events = BuildMatchEvents(gameRoot);
    if (scene_.cam) WireMatchCamera(events, *scene_.cam);
    // Wakes the roots only now that the references and events are set, with the data first and the
    // game last.
    for (engine::SceneObject* root : {&dataRoot, &catalogueRoot, &camRoot, &gameRoot}) root->SetActive(true);
    Catalogue();
    return scene_;
}

}  // namespace testing_support
