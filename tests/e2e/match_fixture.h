#pragma once
// A tournament to play in the test world: the game scene, a cast of distinct
// characters, fourteen challenger appearances served from a scratch content
// folder (each with the six reactions at known clip lengths and its two speech
// bubbles), and a map template of rounds of tables whose last table is the
// player's. The match suites and the end-to-end runs share it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/process_token.h"
#include "core/board.h"
#include "core/challenger.h"
#include "core/character.h"
#include "core/game.h"
#include "core/map.h"
#include "core/table.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/data/sprite.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "presentation/trap.h"
#include "progression/resources_manager.h"
#include "support/game_fixture.h"

namespace testing_support {

// Clip lengths of every test appearance: distinct, so a wait on the wrong
// clip shows in the timing.
struct ReactionClips {
    static constexpr float YES = 1.0f;
    static constexpr float NO = 0.4f;
    static constexpr float GET_ANSWER = 0.8f;
    static constexpr float BEFORE_ANSWER = 0.5f;
    static constexpr float WIN = 1.5f;
    static constexpr float LOSE = 1.2f;
};

struct MatchLayout {
    // Tables per round; the last of each round is the player's.
    std::vector<int> tablesPerRound{3, 2};
    int traps = 12;
    int cast = 24;
    int figurants = 0;
    // Leave out the tables object of this round.
    std::optional<int> roundWithoutTables;
    // The player's board of the first round gets this many traps instead.
    std::optional<int> playerTraps;
    // The first round's tables object is named this instead of "Tables0".
    std::optional<std::string> firstRoundName;
    // A camera left in the template from editing it.
    bool editingCamera = false;
    // The game's screens; without them only the match, its channel of
    // events (the trace and the camera listening) and the camera rig exist.
    bool screens = true;
};

// A layout changed from the default by `change`.
template <class Change>
MatchLayout Layout(Change&& change) {
    MatchLayout layout;
    change(layout);
    return layout;
}

class MatchFixture {
public:
    explicit MatchFixture(const MatchLayout& layout = {}) : layout_(layout) {
        engine::Random::SetSeed(seed_);
        if (layout.screens) {
            fixture_.BuildGame();
        } else {
            fixture_.BuildMatchOnly();
        }
        fixture_.AddCast(layout.cast);
        GivePortraits();
        ServeChallengers();
        AddMapTemplate();
    }

    ~MatchFixture() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    MatchFixture(const MatchFixture&) = delete;
    MatchFixture& operator=(const MatchFixture&) = delete;

    GameFixture& fixture() { return fixture_; }
    TestWorld& world() { return fixture_.world(); }
    Pendra::Game& game() { return *fixture_.scene().game; }
    Pendra::Map& map() { return *game().map; }
    Pendra::Board& playerBoard() { return *map().boardPlayer; }
    Pendra::Board& challengerBoard() { return *map().challenger->boardChallenger; }
    Pendra::Challenger& challenger() { return *map().challenger; }
    engine::SceneObject& mapTemplate() { return *mapTemplate_; }

    // The game's first frame: Home, with the map of round `round` built.
    void EnterHome(int round = 0) {
        game().round = round;
        world().Step();
        if (round != 0) {
            game().InitMapTournament();
            world().Step();
        }
    }

    // Home, then play: the map starts and reaches Answering.
    void StartMatch(int round = 0) {
        EnterHome(round);
        game().SetState(Pendra::Game::States::Playing);
        StepUntil([&] { return map().state() == Pendra::Map::States::Answering; }, 5.0f);
    }

    // Steps until `done` holds or `seconds` of game time have passed; true when it held.
    template <class Done>
    bool StepUntil(Done&& done, float seconds) {
        const int frames = static_cast<int>(seconds / TestWorld::STEP) + 1;
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            world().Step();
        }
        return done();
    }

    float Now() { return world()->clock().time(); }

    // The trace events named `ev` since the start of the run.
    std::vector<nlohmann::ordered_json> Events(const std::string& ev) const {
        std::vector<nlohmann::ordered_json> found;
        for (auto& event : const_cast<MatchFixture*>(this)->world().TraceEvents()) {
            if (event.value("ev", "") == ev) found.push_back(event);
        }
        return found;
    }

    static std::vector<std::string> Names(const std::vector<engine::Ref<Pendra::Character>>& characters) {
        std::vector<std::string> names;
        for (const auto& c : characters) names.push_back(c ? c->characterName : std::string());
        return names;
    }

    // Drops, at once and without the fall, every standing character of
    // `board` that `drop` selects.
    static void DropNow(Pendra::Board& board, const std::function<bool(const Pendra::Character&)>& drop) {
        for (const auto& c : board.GetCharacters()) {
            if (drop(*c)) c->isDying = true;
        }
    }

    // Builds one appearance template; `isMan` picks its voice.
    static engine::SceneObject& BuildChallengerTemplate(const std::string& name, bool isMan) {
        engine::SceneObject& root = *engine::CreateTemplate(name);
        engine::SceneObject& figure = root.CreateChild("Figure");
        figure.CreateChild("Body");
        engine::SceneObject& pos = root.CreateChild(Pendra::Challenger::CHARACTER_POS_NAME);
        pos.transform().SetLocalPosition({0.0f, 1.0f, 0.5f});
        engine::SceneObject& canvas = root.CreateChild("Canvas");
        canvas.transform().SetLocalPosition({1.0f, 2.5f, 0.0f});
        canvas.AddComponent<engine::RectTransform>();
        engine::SceneObject& bubble = canvas.CreateChild("DialogueBubble");
        bubble.AddComponent<engine::RectTransform>();
        bubble.AddComponent<engine::ui::Image>();
        engine::SceneObject& picture = bubble.CreateChild("Image");
        picture.AddComponent<engine::RectTransform>();
        picture.AddComponent<engine::ui::Image>();
        engine::SceneObject& text = bubble.CreateChild("Text");
        text.AddComponent<engine::RectTransform>();
        text.AddComponent<engine::ui::Text>();
        engine::SceneObject& isIt = canvas.CreateChild("DialogueBubbleIsIt");
        isIt.AddComponent<engine::RectTransform>();
        isIt.AddComponent<engine::ui::Image>();
        engine::SceneObject& isItText = isIt.CreateChild("Text");
        isItText.AddComponent<engine::RectTransform>();
        isItText.AddComponent<engine::ui::Text>();

        engine::Animator& animator = root.AddComponent<engine::Animator>();
        animator.SetRuntimeAnimatorController(Controller());
        // Still until the match starts.
        animator.SetEnabled(false);
        Pendra::Challenger& challenger = root.AddComponent<Pendra::Challenger>();
        challenger.isMan = isMan;
        return root;
    }

    static std::shared_ptr<engine::AnimatorController> Controller() {
        auto controller = std::make_shared<engine::AnimatorController>();
        auto clip = [](const std::string& name, float length, bool loop) {
            auto c = std::make_shared<engine::AnimationClip>();
            c->name = name;
            c->length = length;
            c->loop = loop;
            return c;
        };
        controller->AddState("Idle", clip("Idle", 2.0f, true));
        const std::pair<const char*, float> reactions[] = {
            {"Yes", ReactionClips::YES},       {"No", ReactionClips::NO},   {"GetAnswer", ReactionClips::GET_ANSWER},
            {"BeforeAnswer", ReactionClips::BEFORE_ANSWER}, {"Win", ReactionClips::WIN}, {"Lose", ReactionClips::LOSE}};
        for (const auto& [name, length] : reactions) {
            controller->AddState(name, clip(name, length, false));
            controller->AddTransition("", name, name);
        }
        controller->SetDefaultState("Idle");
        return controller;
    }

    // A table object with both boards and both seats, under `parent`.
    engine::SceneObject& AddTable(engine::SceneObject& parent, int index, int playerTraps, int challengerTraps) {
        engine::SceneObject& object = parent.CreateChild("Table" + std::to_string(index));
        object.transform().SetLocalPosition({static_cast<float>(index) * 10.0f, 0.0f, 0.0f});
        Pendra::Table& table = object.AddComponent<Pendra::Table>();
        table.playerBoard = engine::Ref<Pendra::Board>(fixture_.MakeBoard(playerTraps, &object, "PlayerBoard"));
        table.challengerBoard =
            engine::Ref<Pendra::Board>(fixture_.MakeBoard(challengerTraps, &object, "ChallengerBoard"));
        engine::SceneObject& seat1 = object.CreateChild(Pendra::Table::SEAT1_NAME);
        seat1.transform().SetLocalPosition({0.0f, 0.0f, 4.0f});
        seat1.transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
        engine::SceneObject& seat2 = object.CreateChild(Pendra::Table::SEAT2_NAME);
        seat2.transform().SetLocalPosition({0.0f, 0.0f, -4.0f});
        return object;
    }

private:
    // Each character template shows a portrait named after it, as the
    // content's characters do.
    void GivePortraits() {
        for (const auto& characterTemplate : fixture_.Catalogue().characters) {
            auto sprite = std::make_shared<engine::Sprite>();
            sprite->name = characterTemplate->name;
            characterTemplate->AddComponent<engine::SpriteRenderer>().sprite = sprite;
        }
    }

    void ServeChallengers() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("trapdoor-match-" + testing_support::ProcessToken() + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_ / "Challengers");
        for (int i = 0; i < Pendra::ResourcesManager::CHALLENGER_MAX; ++i) {
            std::ofstream(root_ / "Challengers" / ("Challenger" + std::to_string(i) + ".json"))
                << "{\"isMan\": " << (i % 2 == 0 ? "true" : "false") << "}";
        }
        auto resources = std::make_shared<engine::Resources>(root_);
        resources->RegisterTemplateFactory("Challengers", [](const nlohmann::json& json, const std::string& path) {
            const std::string name = path.substr(path.find_last_of('/') + 1);
            return engine::TemplateResult{
                engine::Ref<engine::SceneObject>(BuildChallengerTemplate(name, json.value("isMan", true))), {}};
        });
        fixture_.Catalogue().resources = resources;
    }

    void AddMapTemplate() {
        engine::SceneObject& object = *engine::CreateTemplate("Map0");
        object.AddComponent<Pendra::Map>();
        for (std::size_t r = 0; r < layout_.tablesPerRound.size(); ++r) {
            if (layout_.roundWithoutTables && *layout_.roundWithoutTables == static_cast<int>(r)) continue;
            const std::string name =
                r == 0 && layout_.firstRoundName ? *layout_.firstRoundName : "Tables" + std::to_string(r);
            engine::SceneObject& round = object.CreateChild(name);
            // A numbered round sleeps until its match; a lone "Tables" object
            // stands as the editor left it.
            round.SetActive(!(name.rfind("Tables", 0) == 0 && name.size() > 6));
            const int count = layout_.tablesPerRound[r];
            for (int t = 0; t < count; ++t) {
                const bool player = t == count - 1;
                const int traps = player && r == 0 && layout_.playerTraps ? *layout_.playerTraps : layout_.traps;
                AddTable(round, t, traps, layout_.traps);
            }
        }
        engine::SceneObject& figurants = object.CreateChild("Figurants");
        for (int i = 0; i < layout_.figurants; ++i) figurants.CreateChild("Figurant" + std::to_string(i));
        if (layout_.editingCamera) object.CreateChild("EditingCamera").AddComponent<engine::Camera>();
        fixture_.Catalogue().mapsTournament.emplace_back(object);
        mapTemplate_ = engine::Ref<engine::SceneObject>(object);
    }

    MatchLayout layout_;
    std::uint32_t seed_ = 7;
    GameFixture fixture_;
    std::filesystem::path root_;
    engine::Ref<engine::SceneObject> mapTemplate_;
};

}  // namespace testing_support
