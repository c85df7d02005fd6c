// The autoplay bot in the booted game with the shipped content, in windows
// of other shapes than the headless default: the UI's root canvases are then
// scaled to fit, and every press the bot needs must still be made. The
// monkey bot's careless input, recorded frame by frame as the game got it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/backends.h"
#include "app/options.h"
#include "app/scene_hook.h"
#include "core/board.h"
#include "core/character.h"
#include "core/game.h"
#include "core/map.h"
#include "progression/menu_home.h"
#include "engine/core/world.h"
#include "engine/scene3d/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/screen.h"
#include "presentation/cam.h"
#include "presentation/controller.h"
#include "services/ads_manager.h"
#include "services/local_ad_network.h"
#include "services/pd_manager.h"

namespace {

using Pendra::GameUtils::AdFormat;
using Pendra::GameUtils::AdLoadState;

std::filesystem::path Content() { return std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content"; }

// The program's own backends (headless), world and scene on a screen of the
// given size, as the program boots them.
class BootedGame {
public:
    BootedGame(engine::ScreenSize screen, std::uint32_t seed) : _screen(screen) {
        _options.headless = true;
        _options.fast = true;
        _options.seed = seed;
        std::string error;
        if (app::CreateBackends(_options, Content(), _backends, error) != app::kExitOk) {
            ADD_FAILURE() << error;
            return;
        }
        _world = std::make_unique<engine::World>(_backends.devices);
        _world->MakeCurrent();
        _world->random().SetSeed(seed);
        _hooks = app::BuildScene(*_world, app::AppContext{_options, Content(), nullptr, {}});
    }
    ~BootedGame() {
        _bot.reset();
        if (_world) _world->Quit();
    }
    BootedGame(const BootedGame&) = delete;
    BootedGame& operator=(const BootedGame&) = delete;

    engine::World& world() { return *_world; }
    bool ok() const { return _world != nullptr; }

    void StartBot(app::BotKind kind, std::uint32_t seed, int matches) {
        app::AutoplaySettings settings;
        settings.bot = kind;
        settings.seed = seed;
        settings.matches = matches;
        StartBot(settings);
    }
    void StartBot(const app::AutoplaySettings& settings) { _bot = std::make_unique<app::Autoplay>(*_world, settings); }
    app::Autoplay& bot() { return *_bot; }

    // One fixed frame, with the bot's input when there is a bot; `seen`
    // looks at the input before the frame gets it.
    template <class Seen>
    void Step(Seen&& seen) {
        engine::InputFrame input;
        if (_bot) _bot->BeforeFrame(input);
        seen(input);
        _world->Step(engine::World::FIXED_STEP, std::move(input));
    }
    void Step() {
        Step([](const engine::InputFrame&) {});
    }

    // Steps until `done` holds, at most `seconds` of game time; true when it held.
    template <class Done>
    bool StepUntil(Done&& done, double seconds) {
        const double end = _world->clock().unscaledTimeExact() + seconds;
        while (!done()) {
            if (_world->clock().unscaledTimeExact() > end) return false;
            Step();
        }
        return true;
    }

    Pendra::GameUtils::AdsManager* ads() const {
        const Pendra::GameUtils::PDManager* facade = Pendra::GameUtils::PDManager::Get();
        return facade ? facade->adsManager.get() : nullptr;
    }
    Pendra::GameUtils::LocalAdNetwork* network() const {
        Pendra::GameUtils::AdsManager* manager = ads();
        return manager ? manager->network.get() : nullptr;
    }

private:
    engine::ScreenSizeScope _screen;
    app::Options _options;
    app::Backends _backends;
    std::unique_ptr<engine::World> _world;
    app::SceneHooks _hooks;
    std::unique_ptr<app::Autoplay> _bot;
};

// The house ads are closed by the bot once they may be, whatever the window:
// the interstitial after its countdown, the rewarded ad after its reward.
TEST(AutoplayWindow, TheBotClosesTheAdsInAnyWindowShape) {
    const struct {
        int width;
        int height;
    } windows[] = {{1080, 1920}, {540, 960}, {1280, 720}};
    for (const auto& window : windows) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        BootedGame game({window.width, window.height}, 11);
        ASSERT_TRUE(game.ok());
        Pendra::GameUtils::LocalAdNetwork* network = game.network();
        ASSERT_NE(network, nullptr);
        ASSERT_TRUE(game.StepUntil(
            [&] {
                return network->State(AdFormat::Interstitial) == AdLoadState::Loaded &&
                       network->State(AdFormat::Rewarded) == AdLoadState::Loaded;
            },
            60.0))
            << "the house ads never loaded";
        game.StartBot(app::BotKind::Best, 11, 1000);

        bool interstitialOver = false;
        // The run's first interstitial request is refused: it opens the gate.
        game.ads()->ShowInterstitial({}, 0.0f, true);
        ASSERT_TRUE(game.ads()->ShowInterstitial([&] { interstitialOver = true; }, 0.0f, true));
        ASSERT_TRUE(network->IsShowing());
        const float interstitial = network->config.interstitialLength;
        EXPECT_TRUE(game.StepUntil([&] { return !network->IsShowing(); }, interstitial + 3.0))
            << "the interstitial was left on screen";
        EXPECT_TRUE(interstitialOver);

        std::optional<bool> rewarded;
        ASSERT_TRUE(game.StepUntil([&] { return network->State(AdFormat::Rewarded) == AdLoadState::Loaded; }, 60.0));
        ASSERT_TRUE(game.ads()->ShowRewarded([&](bool done) { rewarded = done; }));
        ASSERT_TRUE(network->IsShowing());
        const float watch = network->config.rewardedLength;
        EXPECT_TRUE(game.StepUntil([&] { return !network->IsShowing(); }, watch + 3.0))
            << "the rewarded ad was left on screen after its reward";
        EXPECT_EQ(rewarded, std::optional<bool>(true));
        EXPECT_TRUE(game.bot().failure().empty()) << game.bot().failure();
    }
}

// A button that takes presses and does nothing is a stall like a screen with
// nothing to press: the bot gives up after its patience and names the press.
TEST(AutoplayWindow, PressesThatMoveNothingRunOutThePatience) {
    BootedGame game({540, 960}, 5);
    ASSERT_TRUE(game.ok());
    game.Step();
    Pendra::Game* g = game.world().FindObjectOfType<Pendra::Game>(true);
    ASSERT_TRUE(g && g->menuHome && g->menuHome->bPlay);
    g->menuHome->bPlay->onClick.RemoveAllListeners();
    app::AutoplaySettings settings;
    settings.bot = app::BotKind::Best;
    settings.seed = 5;
    settings.patienceSeconds = 20.0;
    game.StartBot(settings);
    EXPECT_TRUE(game.StepUntil([&] { return game.bot().Finished(); }, 60.0)) << "the bot pressed on forever";
    EXPECT_NE(game.bot().failure().find("moved on no further for 20 game seconds after 0 matches, the last press on "
                                        "home play"),
              std::string::npos)
        << game.bot().failure();
    EXPECT_GT(game.bot().presses(), 10);
}

// What lay under one press of the monkey, seen by the game's own hit tests
// just before the frame that got it.
struct PressSeen {
    glm::vec2 point{0.0f};
    long long frame = 0;
    std::string button;     // the button the UI would give it to, or empty
    bool overUi = false;    // over any raycast target of the UI
    std::string board;      // the board of the character under it, when it reached the world
    bool adShowing = false;
    bool cameraMoving = false;
    bool falling = false;   // the match was showing an answer and its drops
};

// The kinds of press and key a sensible bot never makes, counted as they come.
struct StrayTally {
    int onNothing = 0;      // on no UI and no card
    int otherBoards = 0;    // on a card of a board other than the player's
    int otherTables = 0;    // ... of another table
    int duringAds = 0;      // the following three on no button: never the sensible hand's,
    int cameraMoving = 0;   // which presses buttons, and cards only while the match waits
    int falling = 0;
    int doubleTaps = 0;     // a second press at the same place two frames after the first
    int gameKeys = 0;       // 1 to 4, Y, N
    int otherKeys = 0;

    void Press(const PressSeen& p, const PressSeen* before) {
        if (!p.overUi && p.board.empty()) ++onNothing;
        if (!p.board.empty() && p.board != "player") ++otherBoards;
        if (p.board.rfind("table", 0) == 0) ++otherTables;
        const bool stray = p.button.empty();
        duringAds += stray && p.adShowing ? 1 : 0;
        cameraMoving += stray && p.cameraMoving ? 1 : 0;
        falling += stray && p.falling ? 1 : 0;
        if (before && p.frame - before->frame == 2 && glm::distance(p.point, before->point) < 10.0f) ++doubleTaps;
    }
    void Key(const std::string& key) {
        static const std::set<std::string> kGameKeys{"1", "2", "3", "4", "Y", "N"};
        (kGameKeys.count(key) ? gameKeys : otherKeys) += 1;
    }
    bool SeenAll() const {
        return onNothing && otherBoards && otherTables && duringAds && cameraMoving && falling && doubleTaps &&
               gameKeys && otherKeys;
    }
};

struct MonkeyRun {
    StrayTally tally;
    int presses = 0;
    int matches = 0;
    std::string failure;
};

std::string BoardName(const Pendra::Character& character) {
    const auto* board = character.gameObject().GetComponentInParent<Pendra::Board>();
    return board ? board->TraceName() : "none";
}

PressSeen SeePress(BootedGame& game, const engine::PointerEvent& e, long long frame, bool cameraMoving) {
    PressSeen press;
    press.point = e.position;
    press.frame = frame;
    press.overUi = engine::EventSystem::IsPointerOverUI(game.world(), e.position);
    if (engine::ui::Graphic* top = engine::EventSystem::RaycastTop(game.world(), e.position)) {
        if (const engine::ui::Button* button = engine::EventSystem::ButtonFor(*top)) {
            press.button = button->gameObject().name;
        }
    }
    if (!press.overUi) {
        if (const Pendra::Character* c = Pendra::Controller::CharacterUnder(e.position)) press.board = BoardName(*c);
    }
    const auto* network = game.network();
    press.adShowing = network && network->IsShowing();
    press.cameraMoving = cameraMoving;
    const Pendra::Game* g = game.world().FindObjectOfType<Pendra::Game>(true);
    press.falling = g && g->map && g->map->state() == Pendra::Map::States::Showing;
    return press;
}

// The monkey plays until every kind of stray input has come and a match has
// ended, or `matches` have ended.
MonkeyRun PlayMonkey(std::uint32_t seed, int matches) {
    MonkeyRun run;
    BootedGame game({1080, 1920}, seed);
    if (!game.ok()) return run;
    game.StartBot(app::BotKind::Monkey, seed, matches);
    glm::mat4 lastView(0.0f);
    std::optional<PressSeen> before;
    while (!game.bot().Finished() && !(run.tally.SeenAll() && game.bot().report().finishedMatches() > 0)) {
        const Pendra::Cam* cam = Pendra::PDBehaviour::CAM.get();
        const engine::Camera* eye = cam ? cam->camera() : nullptr;
        const glm::mat4 view = eye ? eye->gameObject().transform().localToWorldMatrix() : glm::mat4(0.0f);
        const bool moving = view != lastView;
        lastView = view;
        game.Step([&](const engine::InputFrame& input) {
            const long long frame = game.world().clock().frameCount() + 1;
            for (const engine::PointerEvent& e : input.pointers) {
                if (e.phase != engine::PointerPhase::Down) continue;
                const PressSeen press = SeePress(game, e, frame, moving);
                run.tally.Press(press, before ? &*before : nullptr);
                before = press;
                ++run.presses;
            }
            for (const engine::KeyEvent& k : input.keys) {
                if (k.down) run.tally.Key(k.key);
            }
        });
    }
    run.matches = game.bot().report().finishedMatches();
    run.failure = game.bot().failure();
    return run;
}

// From the input the game got: the monkey presses where no sensible bot
// would (on nothing at all, on boards that are not the player's, other
// tables' too, on screens in motion, over ads), double-taps and hits keys,
// and its matches end.
TEST(AutoplayMonkey, ItsInputReachesBeyondTheSensibleTargetsAndTheMatchesEnd) {
    constexpr int kMatches = 3;
    const MonkeyRun run = PlayMonkey(3, kMatches);
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    EXPECT_GE(run.matches, 1) << "no match ended";
    const StrayTally& t = run.tally;
    std::printf("monkey presses: %d, on nothing %d, other boards %d (other tables %d), during ads %d, camera moving "
                "%d, falls %d, double taps %d; keys: game %d, others %d; matches %d\n",
                run.presses, t.onNothing, t.otherBoards, t.otherTables, t.duringAds, t.cameraMoving, t.falling,
                t.doubleTaps, t.gameKeys, t.otherKeys, run.matches);
    EXPECT_GT(t.onNothing, 0) << "no press on empty space";
    EXPECT_GT(t.otherBoards, 0) << "no press on a board other than the player's";
    EXPECT_GT(t.otherTables, 0) << "no press on another table's board";
    EXPECT_GT(t.duringAds, 0) << "no press while an ad showed";
    EXPECT_GT(t.cameraMoving, 0) << "no press while the camera moved";
    EXPECT_GT(t.falling, 0) << "no press while an answer and its drops were shown";
    EXPECT_GT(t.doubleTaps, 0) << "no double tap";
    EXPECT_GT(t.gameKeys, 0) << "no key of the game hit";
    EXPECT_GT(t.otherKeys, 0) << "no other key hit";
}

}  // namespace
