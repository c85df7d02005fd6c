// The settings panel on the services facade: the switches and their tints,
// music and vibration following their switch at once, the language button
// cycling through the tables, data privacy, closing, the version line and
// its quick double press opening the ad network's debugger. Also a picture
// of the open panel at the phone size, for a person to look at.

#include "services/setting_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/render/scene_render.h"
#include "engine/ui/ui.h"
#include "platform/gl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "scene/settings_panel.h"
#include "services/ads_manager.h"
#include "services/i18n_manager.h"
#include "services/local_ad_network.h"
#include "services/pd_data_manager.h"
#include "services/sound_manager.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using Pendra::GameUtils::PDManager;
using Pendra::GameUtils::SettingManager;

// Each test gets its own content folder and its own in-memory store. The constructor only writes
// files, so a test can still change or add content before it starts a run; a change made after
// StartRun comes too late for the checks that read the panel's start state.
class SettingManagerTest : public ::testing::Test {
protected:
    SettingManagerTest() {
        content.WriteClip("Sounds/Musics/menu.wav");
        content.WriteClip("Sounds/Effects/button.wav");
        content.WriteJson("PDConfig.json", AdsConfig());
        // Three tables give the language button something to cycle through. A test that needs a
        // single language has to remove this folder first.
        content.WriteJson("I18n/DE.json", {{"Sound", "Ton"}});
        content.WriteJson("I18n/EN.json", {{"Sound", "Sound"}});
        content.WriteJson("I18n/FR.json", {{"Sound", "Son"}});
    }
    // A run with the panel open, so its buttons take presses.
    std::unique_ptr<GameRun> StartRun() {
        auto run = std::make_unique<GameRun>(content, store);
        run->Step(2);
        return run;
    }
    // Calls Show on the panel directly, which already leaves one shown entry in the screen trace.
    // Tests of the start state use StartRun instead.
    std::unique_ptr<GameRun> StartRunOpen() {
        auto run = StartRun();
        Panel(*run).Show();
        return run;
    }
    // Dereferences the facade's pointer without a check; the first test asserts that it is set.
    static SettingManager& Panel(GameRun& run) { return *run.facade().settingManager; }
    static glm::vec4 Tint(const engine::Ref<engine::Button>& button) { return button->targetGraphic->color; }
    // Counts the haptics since the run began, so a test compares it with an earlier count and not
    // with zero.
    static int Haptics(GameRun& run) { return static_cast<int>(run.Trace("haptic").size()); }

    Content content;
    // Shared by all runs of one test. What one run stores is there for the next, which is how the
    // tests imitate a restart.
    std::shared_ptr<engine::MemorySettingsStore> store = NewStore();
};

TEST_F(SettingManagerTest, RegistersHiddenWithEverySwitchOnAtTheFirstStart) {
    auto run = StartRun();
    ASSERT_TRUE(run->facade().settingManager);
    SettingManager& panel = Panel(*run);
    EXPECT_FALSE(panel.isShown());
    // The group of buttons keeps its own active flag while the panel as a whole is hidden, so the
    // two states are checked apart.
    EXPECT_TRUE(panel.panelBts->activeSelf());
    for (const auto* button : {&panel.bSoundEffect, &panel.bSoundMusic, &panel.bVibration}) {
        EXPECT_TRUE((*button)->gameObject().activeSelf());
        EXPECT_EQ(Tint(*button), SettingManager::COLOR_ON);
    }
    // The free function gets no panel or run passed in. It has to find the registered panel by
    // itself and report true once it has opened it.
    EXPECT_TRUE(Pendra::GameUtils::OpenSettingsPanel());
    EXPECT_TRUE(panel.isShown());
}

TEST_F(SettingManagerTest, EachSwitchTogglesItsStoredValueAndItsTint) {
    auto run = StartRunOpen();
    SettingManager& panel = Panel(*run);
    auto& data = *run->facade().dataManager;
    // Pairs a button with the getter of its stored value through member pointers, so one loop body
    // serves the three switches. A wrong pairing would fail, because each press is checked against
    // the stored value as well as the tint.
    struct Case {
        engine::Ref<engine::Button> SettingManager::*button;
        bool (Pendra::GameUtils::PDDataManager::*stored)() const;
    };
    for (const Case& c : {Case{&SettingManager::bSoundEffect, &Pendra::GameUtils::PDDataManager::GetSoundEffect},
                          Case{&SettingManager::bSoundMusic, &Pendra::GameUtils::PDDataManager::GetSoundMusic},
                          Case{&SettingManager::bVibration, &Pendra::GameUtils::PDDataManager::GetVibration}}) {
        const engine::Ref<engine::Button>& button = panel.*(c.button);
        SCOPED_TRACE(button->gameObject().name);
        // No frame is stepped between a press and its checks: the stored value and the tint must
        // change within the press itself.
        button->Press();
        EXPECT_FALSE((data.*(c.stored))());
        EXPECT_EQ(Tint(button), SettingManager::COLOR_OFF);
        button->Press();
        EXPECT_TRUE((data.*(c.stored))());
        EXPECT_EQ(Tint(button), SettingManager::COLOR_ON);
        // The third press ends on off (on, off, on, off), so the restart below finds false in the
        // store and not the default.
        button->Press();
    }
    // The choices survive a restart: the next panel starts with the grey tints.
    run.reset();
    // The old run is destroyed before this one starts on the same store. References into the old
    // panel are dead by now, so the buttons are fetched again.
    auto next = StartRunOpen();
    for (const auto* button : {&Panel(*next).bSoundEffect, &Panel(*next).bSoundMusic, &Panel(*next).bVibration}) {
        EXPECT_EQ(Tint(*button), SettingManager::COLOR_OFF);
    }
}

TEST_F(SettingManagerTest, EachSwitchShowsItsCrossedOutIconWhileOff) {
    // The fixture writes no icons, so the six shipped ones (three kinds, on and off) are copied in
    // before the run starts.
    for (const char* kind : {"sound", "music", "vibration"}) {
        for (const char* state : {"_on", "_off"}) {
            const std::string file = std::string("UI/icon_") + kind + state + ".png";
            std::ifstream in(std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content" / file, std::ios::binary);
            // The picture is copied byte for byte; the binary flag on the stream keeps line
            // endings inside the file from being changed on platforms that translate them.
            content.Write(file, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    auto run = StartRunOpen();
    SettingManager& panel = Panel(*run);
    // Gives the name of the sprite on the button's "Icon" descendant. A missing child, image or
    // sprite gives "none", so a broken panel fails with a readable mismatch and not with a null
    // access.
    const auto iconOf = [](const engine::Ref<engine::Button>& button) {
        const auto* icon = button->gameObject().FindDescendant("Icon");
        const auto* image = icon ? icon->GetComponent<engine::ui::Image>() : nullptr;
        return image && image->sprite ? image->sprite->name : std::string("none");
    };
    struct Case {
        engine::Ref<engine::Button> SettingManager::*button;
        const char* icon;
    };
    for (const Case& c : {Case{&SettingManager::bSoundEffect, "icon_sound"},
                          Case{&SettingManager::bSoundMusic, "icon_music"},
                          Case{&SettingManager::bVibration, "icon_vibration"}}) {
        const engine::Ref<engine::Button>& button = panel.*(c.button);
        EXPECT_EQ(iconOf(button), std::string(c.icon) + "_on");
        button->Press();
        EXPECT_EQ(iconOf(button), std::string(c.icon) + "_off");
        button->Press();
        EXPECT_EQ(iconOf(button), std::string(c.icon) + "_on");
        // Leaves the switch off again for the restart check after the loop.
        button->Press();
    }
    // A restart with every switch off starts with the crossed-out icons.
    run.reset();
    auto next = StartRunOpen();
    EXPECT_EQ(iconOf(Panel(*next).bSoundMusic), "icon_music_off");
}

TEST_F(SettingManagerTest, MusicPausesAndResumesAtOnce) {
    auto run = StartRunOpen();
    auto& sound = *run->facade().soundManager;
    // Music has to be playing before the switch is pressed, since the test follows one player
    // through pause and resume.
    sound.PlayMusic("menu", 0.3f);
    ASSERT_TRUE(sound.musicPlayer());
    Panel(*run).bSoundMusic->Press();
    EXPECT_TRUE(sound.musicPlayer()->isPaused());
    Panel(*run).bSoundMusic->Press();
    EXPECT_FALSE(sound.musicPlayer()->isPaused());
    // Not being paused would also be true of a stopped player, so playing is checked as well.
    EXPECT_TRUE(sound.musicPlayer()->isPlaying());
}

TEST_F(SettingManagerTest, VibrationIsFeltOnlyWhenTurnedOn) {
    auto run = StartRunOpen();
    // The count is taken after the panel has opened, so a haptic from before that could not upset
    // the comparison.
    const int before = Haptics(*run);
    Panel(*run).bVibration->Press();  // off
    EXPECT_EQ(Haptics(*run), before);
    run->StepSeconds(0.1f);
    Panel(*run).bVibration->Press();  // on
    // Switching on gives exactly one haptic, played after the new value counts. This is an ASSERT
    // because the next line takes the last trace entry, which must exist.
    ASSERT_EQ(Haptics(*run), before + 1);
    EXPECT_EQ(run->Trace("haptic").back().at("preset"), "LightImpact");
}

TEST_F(SettingManagerTest, MasterSwitchesOffHideTheirButtonsAndTheGroupWhenNothingIsLeft) {
    // Starts from the usual configuration and turns off the three switches in it, so the rest of
    // the services start as in the other tests.
    nlohmann::json config = AdsConfig();
    config["SoundEffect"] = false;
    config["SoundMusic"] = false;
    config["Vibration"] = false;
    content.WriteJson("PDConfig.json", config);
    // The constructor has already written three tables. Writing EN alone would leave DE and FR in
    // place, and the language button would stay.
    std::filesystem::remove_all(content.contentDir() / "I18n");
    content.WriteJson("I18n/EN.json", {{"Sound", "Sound"}});
    auto run = StartRun();
    SettingManager& panel = Panel(*run);
    EXPECT_FALSE(panel.bSoundEffect->gameObject().activeSelf());
    EXPECT_FALSE(panel.bSoundMusic->gameObject().activeSelf());
    EXPECT_FALSE(panel.bVibration->gameObject().activeSelf());
    EXPECT_FALSE(panel.bLang->gameObject().activeSelf()) << "a single translation has no language button";
    // All four buttons checked above are hidden, so the group that holds them goes too.
    EXPECT_FALSE(panel.panelBts->activeSelf());
}

TEST_F(SettingManagerTest, TheLanguageButtonCyclesThroughTheTablesAndShowsTheFlag) {
    content.WriteJson("I18n/EN.json", {{"Sound", "Sound"}});
    std::filesystem::create_directories(content.contentDir() / "Flags");
    for (const char* code : {"DE", "EN", "FR"}) {
        // The flags come from the shipped content and must be in place before the run starts, or
        // the sprite checks below have nothing to find.
        std::filesystem::copy_file(std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content/Flags" / (std::string(code) + ".png"),
                                   content.contentDir() / "Flags" / (std::string(code) + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    auto run = StartRunOpen();
    auto& i18n = *run->facade().i18nManager;
    // The order of the tables decides what each press gives, so the test stops here if it differs.
    ASSERT_EQ(i18n.i18nResources.order, (std::vector<std::string>{"DE", "EN", "FR"}));
    // Starting in the middle makes two presses enough to cross the end of the list: EN goes to FR,
    // then wraps round to DE.
    i18n.SetLanguage("EN");
    SettingManager& panel = Panel(*run);
    ASSERT_TRUE(panel.bLang->gameObject().activeSelf());
    std::vector<std::string> seen;
    for (int i = 0; i < 2; ++i) {
        panel.bLang->Press();
        seen.push_back(i18n.GetLanguage());
        EXPECT_EQ(panel.bLang->GetComponent<engine::ui::Image>()->sprite, i18n.GetCurrentStrite());
        // The comparison above would also pass with two empty sprites, so the flag must exist too.
        EXPECT_TRUE(panel.bLang->GetComponent<engine::ui::Image>()->sprite);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"FR", "DE"}));
    // The choice is stored as well as applied: the data manager holds the language of the last
    // press.
    EXPECT_EQ(run->facade().dataManager->GetLanguage(), "DE");
}

TEST_F(SettingManagerTest, BothCloseControlsCloseThePanel) {
    auto run = StartRunOpen();
    SettingManager& panel = Panel(*run);
    for (const auto* close : {&panel.bClose, &panel.bCloseBlackBG}) {
        // In the first round the panel is already open, so this call changes nothing; in the
        // second it opens the panel again after the first close.
        panel.Show();
        ASSERT_TRUE(panel.isShown());
        (*close)->Press();
        EXPECT_FALSE(panel.isShown());
    }
    std::vector<bool> shown;
    // The trace holds the entries of other screens too, so it is filtered by the panel's name.
    for (const auto& e : run->Trace("screen")) {
        if (e.at("name") == SettingManager::SCREEN_NAME) shown.push_back(e.at("shown"));
    }
    // Three Show calls and two closes give four entries, since showing an open panel adds none.
    // The hidden start leaves no entry either.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SettingManagerTest, EveryButtonOfThePanelClicks) {
    auto run = StartRunOpen();
    SettingManager& panel = Panel(*run);
    int clicks = 0;
    // The effects switch is not in this list: pressing it turns effects off, and the later clicks
    // would be silent. The close button comes last because it hides the panel.
    for (const auto* button : {&panel.bSoundMusic, &panel.bVibration, &panel.bVersion, &panel.bClose}) {
        // The sound manager drops an effect repeated too soon under the same key, so time passes
        // before each press to let every click through.
        run->StepSeconds(0.1f);
        (*button)->Press();
        const auto sounds = run->Trace("sound");
        // Assigned and not added up, because the trace already covers the whole run: after the
        // fourth press it holds four clicks.
        clicks = static_cast<int>(std::count_if(sounds.begin(), sounds.end(),
                                                [](const auto& e) { return e.at("name") == "button"; }));
    }
    EXPECT_EQ(clicks, 4);
}

TEST_F(SettingManagerTest, DataPrivacyOpensThePrivacyPage) {
    auto run = StartRunOpen();
    Panel(*run).bDataPrivacy->Press();
    run->Step();
    const auto& opened = run->devices().urlOpener->opened;
    // Stops here if nothing was opened, since back() on an empty list is undefined.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), "https://example.org/privacy");
}

TEST_F(SettingManagerTest, TheVersionLineNamesBothVersionsAndTheTestGroup) {
    // An empty test group leaves out the brackets altogether; a group is added after the sdk
    // version, as in the next line.
    EXPECT_EQ(SettingManager::VersionText("2.3.1", ""), "v2.3.1  sdk1.40.0");
    EXPECT_EQ(SettingManager::VersionText("2.3.1", "B"), "v2.3.1  sdk1.40.0 (B)");
    auto run = StartRun();
    EXPECT_EQ(Panel(*run).tVersion->text, std::string("v") + TRAPDOOR_VERSION + "  sdk1.40.0");
}

TEST_F(SettingManagerTest, AQuickDoublePressOnTheVersionLineOpensTheDebugger) {
    struct Case {
        std::vector<float> gaps;  // seconds before each press after the first
        std::vector<bool> opensAt;  // after each press, the debugger is open
    };
    // The limit for a double press lies between 0.25 and 0.35 seconds. In the last case the
    // presses come at 0, 0.2 and 0.4 seconds, and the third opens the debugger again: each press
    // is measured from the one before it, even if that one has just opened the debugger.
    const std::vector<Case> cases{{{0.25f}, {false, true}},
                                  {{0.35f}, {false, false}},
                                  {{0.2f, 0.2f}, {false, true, true}}};
    for (const Case& c : cases) {
        // A new run for each case keeps the last press of one case from pairing with the first
        // press of the next.
        auto run = StartRun();
        auto& network = *run->facade().adsManager->network;
        SettingManager& panel = Panel(*run);
        panel.Show();
        std::vector<bool> open;
        panel.bVersion->Press();
        open.push_back(network.IsMediationDebuggerShown());
        for (const float gap : c.gaps) {
            // Hidden before each press, so the value recorded afterwards belongs to that press and
            // is not left over from an earlier one.
            network.HideMediationDebugger();
            run->StepSeconds(gap);
            panel.bVersion->Press();
            open.push_back(network.IsMediationDebuggerShown());
        }
        EXPECT_EQ(open, c.opensAt) << "first gap " << c.gaps.front();
    }
}

TEST_F(SettingManagerTest, PictureOfTheOpenPanel) {
    constexpr int WIDTH = 540;
    constexpr int HEIGHT = 960;
    platform::sdl::WindowOptions options;
    options.width = WIDTH;
    options.height = HEIGHT;
    options.hidden = true;
    options.vsync = false;
    platform::sdl::WindowError kind = platform::sdl::WindowError::None;
    std::string message;
    auto window = platform::sdl::SdlWindow::Create(options, kind, message);
    // A machine without a usable OpenGL window skips the test, while a renderer that fails on a
    // working window is an error below.
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 window here: " << message;
    const std::filesystem::path shipped = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content";
    platform::gl::RendererOptions rendererOptions;
    rendererOptions.fonts.contentRoot = shipped;
    auto renderer = platform::gl::GlRenderer::Create(rendererOptions, message);
    ASSERT_TRUE(renderer) << message;

    // The picture needs the shipped content and not the fixture's few files. It is copied into a
    // folder of its own, and the run is built here because StartRun always uses the fixture's
    // content.
    Content real;
    std::filesystem::copy(shipped, real.contentDir(), std::filesystem::copy_options::recursive |
                                                          std::filesystem::copy_options::overwrite_existing);
    GameRun run(real, store);
    run.Step(2);
    SettingManager& panel = Panel(run);
    panel.Show();
    panel.bSoundMusic->Press();  // one switch off, to see both tints
    // Holds the screen size until the end of the test. A frame is stepped under it before drawing,
    // and the corner checks at the end rely on the same size.
    engine::ScreenSizeScope screen({WIDTH, HEIGHT});
    run.Step();
    engine::RenderList list;
    engine::BuildRenderList(run.world().world(), {WIDTH, HEIGHT}, list);
    renderer->Render(list);
    const std::filesystem::path folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "render_tests";
    std::filesystem::create_directories(folder);
    // Only the saving is checked; how the panel looks is left to the person who opens the file.
    ASSERT_TRUE(renderer->SaveScreenshot((folder / "settings_panel.png").string()));

    // Every shown control of the panel lies on the screen.
    panel.content->ForEachInSubtree([&](engine::SceneObject& object) {
        // Hidden buttons may lie anywhere, so only those active together with their parents are
        // measured.
        if (!object.activeInHierarchy()) return;
        const auto* rect = object.GetComponent<engine::RectTransform>();
        if (!rect || !object.GetComponent<engine::Button>()) return;
        const auto corners = rect->GetScreenCorners();
        // Corner 0 has the smallest x and y and corner 2 the largest. Half a pixel of slack allows
        // for rounding, so a right edge at 540.4 still passes.
        EXPECT_GE(corners[0].x, -0.5f) << object.name;
        EXPECT_GE(corners[0].y, -0.5f) << object.name;
        EXPECT_LE(corners[2].x, WIDTH + 0.5f) << object.name;
        EXPECT_LE(corners[2].y, HEIGHT + 0.5f) << object.name;
    });
}

}  // namespace
}  // namespace services_test
