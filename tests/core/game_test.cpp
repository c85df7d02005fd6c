/*
 * Drives the game through its states and checks what each one shows, stores and rebuilds. The
 * GameTest fixture puts a journaling settings store in place, builds the game with a cast and two
 * map templates, and leaves it before its first frame, so that a test can still add characters or
 * swap screens before Home is entered. Integer writes and the recording screens share one journal,
 * which makes their relative order visible. State changes are read from the world's trace, and
 * objects that were replaced are checked after a step, once the frame has ended.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/character.h"
#include "core/game.h"
#include "core/map.h"
#include "engine/data/sprite.h"
#include "engine/scene3d/renderer.h"
#include "interface/menu_game.h"
#include "interface/my_card.h"
#include "interface/ui_bonuses.h"
#include "presentation/cam.h"
#include "progression/daily_popup.h"
#include "progression/data_manager.h"
#include "progression/gift_element.h"
#include "progression/inventory.h"
#include "progression/menu_home.h"
#include "progression/menu_lose.h"
#include "progression/menu_money.h"
#include "progression/menu_win.h"
#include "progression/ui_keys.h"
#include "services/a_data_manager.h"
#include "support/game_fixture.h"

namespace {

using namespace Pendra;
using States = Game::States;
using testing_support::GameFixture;

using Journal = std::vector<std::string>;

// A settings store that notes every integer written, in order.
class JournalStore final : public engine::ISettingsStore {
public:
    // Only a reference is kept, so the journal must outlive every write to the store.
    explicit JournalStore(Journal& journal) : journal_(journal) {}
    int GetInt(const std::string& k, int d) const override { return inner_.GetInt(k, d); }
    float GetFloat(const std::string& k, float d) const override { return inner_.GetFloat(k, d); }
    std::string GetString(const std::string& k, const std::string& d) const override { return inner_.GetString(k, d); }
    // The line is noted before the value is stored, in the form "LEVEL1=2". Float and string
    // writes pass through without a note.
    bool SetInt(const std::string& k, int v) override {
        journal_.push_back(k + "=" + std::to_string(v));
        return inner_.SetInt(k, v);
    }
    bool SetFloat(const std::string& k, float v) override { return inner_.SetFloat(k, v); }
    bool SetString(const std::string& k, const std::string& v) override { return inner_.SetString(k, v); }
    bool HasKey(const std::string& k) const override { return inner_.HasKey(k); }
    bool DeleteKey(const std::string& k) override { return inner_.DeleteKey(k); }
    bool DeleteAll() override { return inner_.DeleteAll(); }
    // Values live in memory only, so there is nothing to flush.
    bool Save() override { return true; }

private:
    Journal& journal_;
    engine::MemorySettingsStore inner_;
};

// Notes the round as it stands when Display is called, then runs the real screen. Since settings
// writes go to the same journal, a test can tell what was stored before the screen opened and what
// after. The journal pointer must be set before the first Display.
class RecordingMenuWin : public engine::ComponentT<RecordingMenuWin, MenuWin> {
public:
    Journal* journal = nullptr;
    void Display() override {
        journal->push_back("MenuWin.Display round=" + std::to_string(PDBehaviour::GAME->round));
        MenuWin::Display();
    }
};

// Works as the recording win screen does. The noted round tells whether it was reset before or
// after the screen opened.
class RecordingMenuLose : public engine::ComponentT<RecordingMenuLose, MenuLose> {
public:
    Journal* journal = nullptr;
    void Display() override {
        journal->push_back("MenuLose.Display round=" + std::to_string(PDBehaviour::GAME->round));
        MenuLose::Display();
    }
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before BuildGame, so that what the game reads and writes from its creation on
        // goes through the journal.
        ADataManager::SetSettingsStore(std::make_shared<JournalStore>(journal));
        fixture.BuildGame();
        fixture.AddCast(12);
        // The order of these two calls sets the map numbers: "Map0" is number 0 and "Map1" is
        // number 1, the last one.
        fixture.AddMapTemplate(6, "Map0");
        fixture.AddMapTemplate(6, "Map1");
        game = PDBehaviour::GAME.get();
        ASSERT_NE(game, nullptr);
    }

    // The game's first frame: it enters Home.
    void FirstFrame() { fixture.world().Step(); }

    // Lists the active screens in a fixed order, whatever order they were opened in. It looks at
    // each screen's own flag and not at its parents, and an empty reference counts as not shown.
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        auto add = [&](const char* name, const engine::Component* screen) {
            if (screen && screen->gameObject().activeSelf()) shown.push_back(name);
        };
        add("MenuHome", game->menuHome.get());
        add("MenuGame", game->menuGame.get());
        add("MenuWin", game->menuWin.get());
        add("MenuLose", game->menuLose.get());
        return shown;
    }

    std::vector<std::string> Recorded(const std::string& prefix) const {
        std::vector<std::string> out;
        std::copy_if(journal.begin(), journal.end(), std::back_inserter(out),
                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
        return out;
    }

    // Swaps the win and lose screens for recording ones. The tests call it before FirstFrame, so
    // every state they enter sees the replacements.
    void RecordScreens() {
        auto& win = game->gameObject().CreateChild("RecordingMenuWin").AddComponent<RecordingMenuWin>();
        win.journal = &journal;
        // The game holds its screen as a MenuWin, so the reference is made from the base type;
        // Display is virtual and still reaches the recording override.
        game->menuWin = engine::Ref<MenuWin>(static_cast<MenuWin&>(win));
        auto& lose = game->gameObject().CreateChild("RecordingMenuLose").AddComponent<RecordingMenuLose>();
        lose.journal = &journal;
        game->menuLose = engine::Ref<MenuLose>(static_cast<MenuLose&>(lose));
    }

    // Declared before the fixture and so destroyed after it: the journal is still there while the
    // game is torn down.
    Journal journal;
    GameFixture fixture;
    Game* game = nullptr;
};

// No frame has run yet, so the state is still None although the home screen is already active.
TEST_F(GameTest, CreationPreparesTheScreensAndTheFrameRate) {
    EXPECT_EQ(engine::Time().targetFrameRate(), Game::TARGET_FRAME_RATE);
    EXPECT_EQ(game->state(), States::None);
    EXPECT_EQ(game->round, 0);
    EXPECT_TRUE(game->uikeys->gameObject().activeSelf());
    EXPECT_TRUE(game->menuHome->gameObject().activeSelf());
    EXPECT_FALSE(game->menuGame->gameObject().activeSelf());
    EXPECT_FALSE(game->menuWin->gameObject().activeSelf());
    EXPECT_FALSE(game->menuLose->gameObject().activeSelf());
    EXPECT_TRUE(game->menuMoney->gameObject().activeSelf());
    EXPECT_FALSE(PDBehaviour::INVENTORY->gameObject().activeSelf());
    EXPECT_FALSE(game->dailyPopup->gameObject().activeSelf());
}

// Uses its own fixture instead of GameTest, because the number has to be in the store before the
// game is built, and SetUp there has built it already.
TEST(GameCreationTest, ReadsTheMapNumberFromTheProgressStore) {
    GameFixture fixture;
    fixture.store().SetInt("NUM_MAP1", 4);
    fixture.BuildGame();
    EXPECT_EQ(PDBehaviour::GAME->numMap, 4);
}

TEST_F(GameTest, FirstFrameEntersHomeBuildsTheMapAndShowsTheDailyPopup) {
    FirstFrame();
    EXPECT_EQ(game->state(), States::Home);
    EXPECT_EQ(Shown(), std::vector<std::string>{"MenuHome"});
    ASSERT_TRUE(game->map);
    EXPECT_EQ(game->map->gameObject().parent(), &game->gameObject());
    EXPECT_TRUE(game->dailyPopup->isDisplayed);
    EXPECT_EQ(PDBehaviour::CAM->transform().position(), PDBehaviour::CAM->_tournamentPosition);

    const auto events = fixture.world().TraceEvents();
    // Finds the first state change in the trace, which must be the one from None to Home made by
    // the first frame.
    const auto change = std::find_if(events.begin(), events.end(), [](auto& e) { return e["ev"] == "game_state"; });
    ASSERT_NE(change, events.end());
    EXPECT_EQ((*change)["from"], "None");
    EXPECT_EQ((*change)["to"], "Home");
}

TEST_F(GameTest, EachTransitionShowsTheScreenOfItsState) {
    RecordScreens();
    FirstFrame();
    struct Step {
        States to;
        bool won;
        std::vector<std::string> shown;
    };
    // The road reaches Finish twice, once after a win and once after a loss, and leaves it both
    // for a new game and for Home. WillFinish shows none of the four screens.
    const std::vector<Step> road = {
        {States::Playing, false, {"MenuGame"}},
        {States::Home, false, {"MenuHome"}},
        {States::Playing, false, {"MenuGame"}},
        {States::WillFinish, true, {}},
        {States::Finish, true, {"MenuWin"}},
        {States::Playing, false, {"MenuGame"}},
        {States::WillFinish, false, {}},
        {States::Finish, false, {"MenuLose"}},
        {States::Home, false, {"MenuHome"}},
    };
    std::vector<std::string> expectedChanges = {"None>Home"};
    States from = States::Home;
    for (const Step& step : road) {
        // Finish chooses its screen by didWin, so the flag is set before the change. It is set
        // again at every step because the map may have been replaced in between.
        if (game->map) game->map->didWin = step.won;
        game->SetState(step.to);
        EXPECT_EQ(game->state(), step.to);
        EXPECT_EQ(Shown(), step.shown) << Game::StateName(step.to);
        expectedChanges.push_back(std::string(Game::StateName(from)) + ">" + Game::StateName(step.to));
        from = step.to;
        // Lets the frame end before the next change, so that replaced objects are gone.
        fixture.world().Step();
    }
    std::vector<std::string> changes;
    for (const auto& e : fixture.world().TraceEvents()) {
        if (e["ev"] == "game_state") changes.push_back(e["from"].get<std::string>() + ">" + e["to"].get<std::string>());
    }
    // Every SetState must leave exactly one event, in order: nine steps after "None>Home" make ten
    // entries.
    EXPECT_EQ(changes, expectedChanges);
}

TEST_F(GameTest, AssigningTheCurrentStateChangesNothing) {
    RecordScreens();
    FirstFrame();
    for (const States state : {States::Home, States::Playing, States::WillFinish, States::Finish}) {
        SCOPED_TRACE(Game::StateName(state));
        // Enters the state so that the second call below is the repeat. For Home this is already a
        // repeat, since the first frame entered it.
        game->SetState(state);
        fixture.world().Step();
        const auto shownBefore = Shown();
        const auto eventsBefore = fixture.world().TraceEvents().size();
        const auto journalBefore = journal.size();
        const engine::Ref<Map> mapBefore = game->map;
        const int roundBefore = game->round;
        Cam& cam = *PDBehaviour::CAM;
        // Puts the camera at a spot of the test's own choosing, so that entering the state again
        // would show by moving it away.
        cam.transform().SetPosition({1.0f, 2.0f, 3.0f});

        // No step follows, so the checks below see the effects of this call alone and not those of
        // a passing frame.
        game->SetState(state);

        EXPECT_EQ(Shown(), shownBefore);
        EXPECT_EQ(fixture.world().TraceEvents().size(), eventsBefore);
        EXPECT_EQ(journal.size(), journalBefore);
        EXPECT_EQ(game->map, mapBefore);
        EXPECT_EQ(game->round, roundBefore);
        EXPECT_EQ(cam.transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
    }
}

TEST_F(GameTest, FinishAfterAWinAdvancesLevelThenShowsWinThenAdvancesTheTournament) {
    RecordScreens();
    FirstFrame();
    game->SetState(States::Playing);
    game->round = 2;
    game->map->didWin = true;
    game->SetState(States::WillFinish);
    // Drops what earlier transitions wrote, so that only the work of Finish is compared.
    journal.clear();
    game->SetState(States::Finish);

    std::vector<std::string> calls;
    for (const auto& line : journal) {
        // Other integers may be written on a win as well; only the level, the tournament unlock
        // and the screens matter for this order.
        if (line.rfind("LEVEL1", 0) == 0 || line.rfind("TOURNAMENTUNLOCK1", 0) == 0 || line.rfind("Menu", 0) == 0) {
            calls.push_back(line);
        }
    }
    // The level goes from 1 to 2 before the screen opens, and the unlock goes from 0 to 1 only
    // after it. The screen therefore sees the new level but still the old unlock.
    EXPECT_EQ(calls, (std::vector<std::string>{"LEVEL1=2", "MenuWin.Display round=2", "TOURNAMENTUNLOCK1=1"}));
    EXPECT_EQ(game->round, 2);
}

TEST_F(GameTest, FinishAfterALossReturnsToTheFirstRoundBeforeTheLoseScreen) {
    RecordScreens();
    FirstFrame();
    game->SetState(States::Playing);
    game->round = 3;
    game->map->didWin = false;
    game->SetState(States::WillFinish);
    journal.clear();
    game->SetState(States::Finish);

    // The whole journal is compared without a filter: a loss stores no integer at all, and the
    // round has already gone from 3 to 0 when the screen reads it.
    EXPECT_EQ(journal, std::vector<std::string>{"MenuLose.Display round=0"});
    EXPECT_EQ(game->round, 0);
    EXPECT_EQ(PDBehaviour::DATAMANAGER->GetLevel(), 1);
    EXPECT_EQ(PDBehaviour::DATAMANAGER->GetTournamentUnlock(), 0);
}

TEST_F(GameTest, MapNumberBeyondTheLastPlaysTheLastAndBelowZeroTheFirst) {
    FirstFrame();
    // With two templates, numbers 0 and 1 are played as they are, 2 and 9 fall back to "Map1", and
    // -3 rises to "Map0".
    const std::vector<std::pair<int, std::string>> cases = {{0, "Map0"}, {1, "Map1"}, {2, "Map1"}, {9, "Map1"},
                                                            {-3, "Map0"}};
    for (const auto& [numMap, name] : cases) {
        game->numMap = numMap;
        game->InitMapTournament();
        ASSERT_TRUE(game->map) << numMap;
        EXPECT_EQ(game->map->gameObject().name, name) << numMap;
        // A replaced map leaves the tree only when its frame ends, so each round of the loop steps
        // once. Without this the count after the loop would include old maps.
        fixture.world().Step();
    }
    // Replaced maps are gone once their frame ends.
    EXPECT_EQ(game->gameObject().GetComponentsInChildren<Map>(true).size(), 1u);
}

TEST_F(GameTest, DelayedCallbackOfAReplacedMapNeverRuns) {
    FirstFrame();
    bool oldRan = false;
    bool oldRanAtOnce = false;
    bool newRan = false;
    game->map->InvokeCallback(0.5f, [&] { oldRan = true; });
    // Even a callback without delay is dropped, because the map is replaced before another frame
    // runs.
    game->map->InvokeCallback(0.0f, [&] { oldRanAtOnce = true; });
    game->InitMapTournament();
    // The same delay on the new map is the control: it shows that time did pass far enough for the
    // old callback to have run.
    game->map->InvokeCallback(0.5f, [&] { newRan = true; });
    fixture.world().StepSeconds(1.0f);
    EXPECT_FALSE(oldRan);
    EXPECT_FALSE(oldRanAtOnce);
    EXPECT_TRUE(newRan);
}

TEST_F(GameTest, ReplayRebuildsTheMapAndStaysPlaying) {
    FirstFrame();
    game->SetState(States::Playing);
    // The reference follows the old map object. It turns empty once that map is destroyed, which
    // the check after the step relies on.
    const engine::Ref<Map> before = game->map;
    game->ReplayTournament();
    fixture.world().Step();
    EXPECT_FALSE(before);
    EXPECT_TRUE(game->map);
    EXPECT_EQ(game->state(), States::Playing);
    EXPECT_TRUE(game->menuGame->myCard->displayed());
}

TEST_F(GameTest, ResetClearsTheTrashAndRebuildsTheMap) {
    FirstFrame();
    game->trash->CreateChild("Leftover");
    game->trash->CreateChild("Leftover");
    const engine::Ref<Map> before = game->map;
    game->Reset();
    // The leftovers and the old map are counted only after the frame has ended, when their
    // destruction is complete.
    fixture.world().Step();
    EXPECT_EQ(game->trash->childCount(), 0u);
    EXPECT_FALSE(before);
    EXPECT_TRUE(game->map);
}

TEST_F(GameTest, GiftHandlerGivesEachRewardAndIgnoresUnknownKeys) {
    FirstFrame();
    // Makes a new gift for each key and passes it to the handler, as if the player had opened it.
    auto open = [&](const std::string& key) {
        GiftElement& gift = fixture.world().ObjectWith<GiftElement>("Gift");
        gift.giftResource.key = key;
        game->uikeys->OpenGift(gift);
    };
    UIBonuses& bonuses = *game->menuGame->bonuses;
    DataManager& data = *PDBehaviour::DATAMANAGER;

    // Near misses are included on purpose: another amount of coins, an empty key, a capital letter
    // and a plural. Keys must match exactly, and nothing may be given for the others.
    for (const std::string unknown : {"coins-200", "", "Bonus", "lives"}) open(unknown);
    EXPECT_EQ(data.GetCoins(), 0);
    EXPECT_FALSE(game->isSpecialChar());
    for (const char* kind : {"life", "reload", "half"}) EXPECT_EQ(bonuses.GetBonus(kind), 0);

    // Clears earlier lines so that the coin message can only come from the gift opened next.
    fixture.world().ClearLogs();
    open("coins-100");
    EXPECT_EQ(data.GetCoins(), 100);
    EXPECT_TRUE(fixture.world().HasLog("coins :100"));
    for (const char* kind : {"life", "reload", "half"}) {
        open(kind);
        EXPECT_EQ(bonuses.GetBonus(kind), 1) << kind;
    }
    // This key gives the special character on offer, so the flag that was false after the unknown
    // keys is now true.
    open("bonus");
    EXPECT_TRUE(game->isSpecialChar());
}

TEST_F(GameTest, HomeOffersALockedSpecialCharacterAsAGift) {
    // Added before the first frame, because the offer is chosen when Home is entered. The
    // character is special and not a default one, so it starts locked and can be offered.
    Character& special = fixture.AddCharacterTemplate("Star", [](Character& c) {
        GameFixture::CastAppearance(c, 40);
        c.isDefault = false;
        c.isSpecial = true;
    });
    auto portrait = std::make_shared<engine::Sprite>();
    // The offer takes its picture from a sprite renderer found below the character, here on a
    // child object.
    special.gameObject().CreateChild("Portrait").AddComponent<engine::SpriteRenderer>().sprite = portrait;
    FirstFrame();
    EXPECT_EQ(game->specialChar().get(), &special);
    ASSERT_TRUE(game->uikeys->offeredGift().has_value());
    EXPECT_EQ(game->uikeys->offeredGift()->sprite, portrait);
    // The same key that the gift handler accepts, so opening the offered gift leads to the special
    // character.
    EXPECT_EQ(game->uikeys->offeredGift()->key, "bonus");
    EXPECT_EQ(game->uikeys->offeredGift()->name, "Special");
}

TEST_F(GameTest, NothingIsOfferedWhenEverySpecialCharacterIsOwned) {
    fixture.AddCharacterTemplate("Star", [](Character& c) {
        GameFixture::CastAppearance(c, 40);
        c.isDefault = false;
        c.isSpecial = true;
    });
    // Owning the only special character before Home is entered leaves nothing to offer, so both
    // the character and the gift stay empty.
    fixture.Catalogue().Unlock("Star");
    FirstFrame();
    EXPECT_FALSE(game->specialChar());
    EXPECT_FALSE(game->uikeys->offeredGift().has_value());
}

TEST_F(GameTest, WaitingWonCharacterIsNotReplacedByANewOffer) {
    // A locked special character is present, so there is something that could wrongly take the
    // place of the won one.
    fixture.AddCharacterTemplate("Star", [](Character& c) {
        c.isDefault = false;
        c.isSpecial = true;
    });
    Character& won = fixture.AddCharacterTemplate("Reward", [](Character& c) { c.isTournament = true; });
    FirstFrame();
    // An open keys panel holds back the handover to the collection, which keeps the won character
    // waiting during the calls below.
    game->uikeys->isOpen = true;
    game->UnlockCharacter(engine::Ref<Character>(won));
    game->DisplayKeys();
    game->SetState(States::Playing);
    // The won character must still be the one waiting after the keys were shown and the state
    // changed.
    EXPECT_EQ(game->specialChar().get(), &won);
}

TEST_F(GameTest, WonCharacterWaitsUntilTheCollectionCanShowIt) {
    Character& won = fixture.AddCharacterTemplate("Reward", [](Character& c) { c.isTournament = true; });
    FirstFrame();
    Inventory& inventory = *PDBehaviour::INVENTORY;
    // The collection becomes active when it receives the character, so its own flag tells whether
    // the handover took place.
    auto handedOver = [&] { return inventory.gameObject().activeSelf(); };

    game->SetState(States::Playing);
    game->SetState(States::WillFinish);
    game->UnlockCharacter(engine::Ref<Character>(won));
    // The first frame opened the popup. It is hidden here so that the state alone is what holds
    // the character back.
    game->dailyPopup->Hide();
    // Several frames run at each stage, since the handover is tried as frames pass and must go on
    // waiting.
    fixture.world().Step(3);
    EXPECT_FALSE(handedOver()) << "WillFinish";
    game->map->didWin = true;
    game->SetState(States::Finish);
    fixture.world().Step(3);
    EXPECT_FALSE(handedOver()) << "Finish";

    game->SetState(States::Playing);
    // Playing would allow the handover, so from here on one obstacle is tested at a time: first
    // the keys panel, then the popup.
    game->uikeys->isOpen = true;
    fixture.world().Step(3);
    EXPECT_FALSE(handedOver()) << "keys panel open";
    game->uikeys->isOpen = false;
    game->dailyPopup->Display();
    fixture.world().Step(3);
    EXPECT_FALSE(handedOver()) << "daily popup shown";

    game->dailyPopup->Hide();
    // With the last obstacle gone, a single frame is enough.
    fixture.world().Step();
    EXPECT_TRUE(handedOver());
    // The game gives way to the collection: its object is switched off and its waiting character
    // is cleared, while the collection now holds the same one.
    EXPECT_FALSE(game->gameObject().activeSelf());
    EXPECT_FALSE(game->isSpecialChar());
    EXPECT_EQ(inventory.unlockingCharacter().get(), &won);
}

TEST_F(GameTest, MissingScreenIsLoggedAndItsStepSkipped) {
    FirstFrame();
    // Empties the game's reference only, which stands for a screen that was never assigned.
    game->menuWin.Reset();
    game->SetState(States::Playing);
    game->map->didWin = true;
    game->SetState(States::WillFinish);
    game->SetState(States::Finish);
    EXPECT_TRUE(fixture.world().HasError("menuWin"));
    // Progress does not depend on the screen: the level still goes from 1 to 2 and the unlock from
    // 0 to 1, on either side of the skipped Display.
    EXPECT_EQ(PDBehaviour::DATAMANAGER->GetLevel(), 2);
    EXPECT_EQ(PDBehaviour::DATAMANAGER->GetTournamentUnlock(), 1);

    game->menuHome.Reset();
    // Two references are missing at once, and both must be logged: the first one does not stop the
    // rest of the entry to Home, which still ends with a map.
    game->trash.Reset();
    game->SetState(States::Home);
    EXPECT_TRUE(fixture.world().HasError("menuHome"));
    EXPECT_TRUE(fixture.world().HasError("trash"));
    EXPECT_TRUE(game->map);
}

}  // namespace
