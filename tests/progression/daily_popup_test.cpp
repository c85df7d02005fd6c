// The daily character: distinct start days are counted by their local date,
// the popup shows the seven slots as past, today and future, today's
// character is handed to the game and unlocked on the collection once the
// popup is closed, and past days' cards are stored by the popup itself.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/character.h"
#include "core/game.h"
#include "engine/data/sprite.h"
#include "engine/ui/ui.h"
#include "progression/daily_popup.h"
#include "progression/daily_popup_character.h"
#include "progression/daily_popup_data_manager.h"
#include "progression/inventory.h"
#include "progression/inventory_data_manager.h"
#include "progression/trap_inventory.h"
#include "services/translated_text.h"
#include "support/game_fixture.h"

namespace progression_test {
namespace {

using Pendra::DailyPopup;
using Pendra::DailyPopupCharacter;
using Pendra::DailyPopupDataManager;
using Pendra::InventoryDataManager;
using Pendra::PDBehaviour;
using testing_support::GameFixture;

// The fields are year, month and day.
constexpr engine::LocalDate MARCH_5{2026, 3, 5};

// One start of the game on `today`, with the player's settings in `store`:
// the catalogue holds a few normal characters and the seven daily ones with
// their pictures, and the game's first frame has run.
class Start {
public:
    Start(const std::shared_ptr<engine::MemorySettingsStore>& store, engine::LocalDate today) {
        // The store and the date are set before the game is built, and the frame is stepped only
        // after the catalogue is filled, so whatever the first frame reads is already in place.
        Pendra::ADataManager::SetSettingsStore(store);
        fixture.world().nulls().clock->SetToday(today);
        fixture.BuildGame();
        fixture.AddCast(4);
        for (const std::string& name : DailyPopupCharacter::DAILY_CHARACTER_NAME) {
            fixture.AddCharacterTemplate(name, [](Pendra::Character& c) {
                c.isDefault = false;
                c.isDaily = true;
            });
            // One picture is added per name inside the same loop, which keeps the pictures in the
            // order of DAILY_CHARACTER_NAME.
            fixture.Catalogue().dailyCharacterSprites.push_back(std::make_shared<engine::Sprite>());
        }
        fixture.world().Step();
    }
    // The store is shared by all data managers, so it is cleared for the next user. For that
    // reason two Start objects must not overlap: the end of the first would take the store away
    // from the second.
    ~Start() { Pendra::ADataManager::SetSettingsStore(nullptr); }

    DailyPopup& popup() { return *fixture.scene().game->dailyPopup; }
    Pendra::Game& game() { return *fixture.scene().game; }
    std::vector<DailyPopupCharacter*> slots() { return popup().GetDailyPopupCharacter(); }
    // Gives the translation key when the label has a translating component and the plain text
    // otherwise, so the tests do not depend on the language in use.
    std::string label() {
        const auto* translated = popup().tThanks->GetComponent<Pendra::GameUtils::TranslatedText>();
        return translated ? translated->key : popup().tThanks->text;
    }
    // A new data manager is made for each question, so the answer does not come from an object the
    // game has kept.
    bool Owns(const std::string& name) const { return InventoryDataManager().IsCardUnlocked(name); }
    int Days() const { return DailyPopupDataManager().GetDay(); }

    GameFixture fixture;
};

class DailyPopupTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for every test, so each begins with empty settings. Within a
    // test the Start objects share this store, which is how one start sees what an earlier one
    // saved.
    std::shared_ptr<engine::MemorySettingsStore> store = std::make_shared<engine::MemorySettingsStore>();
};

TEST_F(DailyPopupTest, FirstStartShowsSevenFadedFutureDaysAndNoCharacter) {
    Start start(store, MARCH_5);
    ASSERT_TRUE(start.popup().isDisplayed);
    EXPECT_EQ(start.Days(), 0);
    ASSERT_EQ(start.slots().size(), 7u);
    // The slots are read after 0.3 seconds of game time, not on the first frame, and the alpha is
    // compared with a small tolerance.
    start.fixture.world().StepSeconds(0.3f);
    for (std::size_t d = 0; d < 7; ++d) {
        DailyPopupCharacter& slot = *start.slots()[d];
        EXPECT_NEAR(slot.image->color.a, DailyPopupCharacter::FUTURE_ALPHA, 1e-4f) << d;
        // Converting to three components drops the alpha, so the colour and the fade are checked
        // separately.
        EXPECT_EQ(glm::vec3(slot.dayText->color), glm::vec3(0.0f)) << d << " black";
        EXPECT_NEAR(slot.dayText->color.a, DailyPopupCharacter::FUTURE_ALPHA, 1e-4f) << d;
        EXPECT_EQ(slot.dayText->text, "Day " + std::to_string(d + 1));
        EXPECT_EQ(slot.character()->characterName, DailyPopupCharacter::DAILY_CHARACTER_NAME[d]);
    }
    EXPECT_EQ(start.label(), "OK");
    EXPECT_FALSE(start.game().isSpecialChar());
}

TEST_F(DailyPopupTest, SecondStartOnTheSameDayShowsNothing) {
    { Start first(store, MARCH_5); }
    // The braces above end the first start before this one begins, leaving only its saved settings
    // behind.
    Start second(store, MARCH_5);
    EXPECT_FALSE(second.popup().isDisplayed);
    EXPECT_FALSE(second.popup().gameObject().activeSelf());
    EXPECT_EQ(second.Days(), 0);
}

TEST_F(DailyPopupTest, NextDayBabyPulsesAndIsUnlockedOnTheCollectionOnceClosed) {
    { Start first(store, MARCH_5); }
    Start next(store, {2026, 3, 6});
    ASSERT_TRUE(next.popup().isDisplayed);
    // The first start counts as day 0 and has no character. The second date makes it day 1, which
    // belongs to the first name in the list.
    EXPECT_EQ(next.Days(), 1);
    EXPECT_EQ(next.label(), "Thanks!");
    DailyPopupCharacter& baby = *next.slots()[0];
    EXPECT_EQ(baby.character()->characterName, "Baby");
    next.fixture.world().StepSeconds(0.5f);
    EXPECT_GT(baby.image->transform().localScale().x, 1.0f) << "today's picture pulses";
    // The pointers are compared, so the game must hold the very character shown in the slot and
    // not another with the same name.
    EXPECT_EQ(next.game().specialChar().get(), baby.character().get());
    // Today's card is stored by the collection, not by the popup.
    EXPECT_FALSE(next.Owns("Baby"));

    // Five further frames pass with the popup open to show that time alone does not open the
    // collection. Only the press below may do that.
    next.fixture.world().Step(5);
    EXPECT_FALSE(PDBehaviour::INVENTORY->gameObject().activeSelf()) << "waits while the popup is shown";
    next.popup().bThanks->Press();
    EXPECT_FALSE(next.popup().isDisplayed);
    // The switch needs some frames after the press. By then the collection is active, the game
    // object is not, and the card has been stored.
    next.fixture.world().Step(3);
    EXPECT_TRUE(PDBehaviour::INVENTORY->gameObject().activeSelf());
    EXPECT_FALSE(next.game().gameObject().activeSelf());
    EXPECT_TRUE(next.Owns("Baby"));
}

TEST_F(DailyPopupTest, UnfinishedDeliveryIsOfferedAgainTheSameDay) {
    { Start first(store, MARCH_5); }
    { Start next(store, {2026, 3, 6}); }  // closed before the collection stored Baby
    Start again(store, {2026, 3, 6});
    // The date is unchanged, so the counter stays at 1, yet the popup is shown because Baby is
    // still not owned. On day 0 a repeated start shows nothing, as there is no card left to
    // deliver.
    EXPECT_EQ(again.Days(), 1);
    ASSERT_TRUE(again.popup().isDisplayed);
    EXPECT_EQ(again.game().specialChar()->characterName, "Baby");
}

TEST_F(DailyPopupTest, AClockSetBackCountsAsANewDay) {
    { Start a(store, {2026, 3, 5}); }
    { Start b(store, {2026, 3, 6}); }
    Start c(store, {2026, 3, 5});
    // The stored date is 03/06 and today reads 03/05. Any difference counts, so the counter goes
    // 0, 1, 2, and day 2 brings the second name while Baby becomes a past day.
    EXPECT_EQ(c.Days(), 2);
    EXPECT_EQ(c.game().specialChar()->characterName, "Dalia");
    EXPECT_TRUE(c.Owns("Baby")) << "a past day's card is stored by the popup";
}

TEST_F(DailyPopupTest, TimelineByStartDay) {
    struct Row {
        int startDay;
        int days;
        const char* today;  // nullptr: no character today
        bool comeBack;      // "Come back tomorrow!": a later day still has a character
    };
    // The day count is the start number less one. Start 8 is day 7 with the last of the seven
    // characters, so no later day is promised, and from start 9 on there is none for today either.
    const std::vector<Row> rows{{1, 0, nullptr, true}, {2, 1, "Baby", true},   {3, 2, "Dalia", true},
                                {8, 7, "Bango", false}, {9, 8, nullptr, false}, {10, 9, nullptr, false}};
    // The ten dates run from 28 December to 6 January, so the fifth start falls on 1 January and
    // the count has to carry on across the new year.
    engine::LocalDate date{2026, 12, 28};
    std::size_t row = 0;
    for (int startDay = 1; startDay <= 10; ++startDay, date = engine::AddDays(date, 1)) {
        Start start(store, date);
        // Starts 4 to 7 have no row, but they are still played because each one moves the stored
        // counter on by a day.
        if (row >= rows.size() || rows[row].startDay != startDay) continue;
        const Row& expected = rows[row++];
        SCOPED_TRACE("start day " + std::to_string(startDay));
        EXPECT_TRUE(start.popup().isDisplayed);
        EXPECT_EQ(start.Days(), expected.days);
        ASSERT_TRUE(start.popup().tComeBack);
        EXPECT_EQ(start.popup().tComeBack->gameObject().activeSelf(), expected.comeBack);
        if (expected.today) {
            EXPECT_EQ(start.label(), "Thanks!");
            ASSERT_TRUE(start.game().isSpecialChar());
            EXPECT_EQ(start.game().specialChar()->characterName, expected.today);
        } else {
            EXPECT_EQ(start.label(), "OK");
            EXPECT_FALSE(start.game().isSpecialChar());
        }
        // From day 8 on all seven slots lie in the past, so each must have the past colour and its
        // card must be owned, although no collection was opened in this test.
        if (startDay >= 9) {
            start.fixture.world().StepSeconds(0.3f);
            for (DailyPopupCharacter* slot : start.slots()) {
                EXPECT_EQ(slot->image->color, DailyPopupCharacter::PAST_COLOR) << slot->character()->characterName;
                EXPECT_TRUE(start.Owns(slot->character()->characterName));
            }
        }
    }
}

TEST_F(DailyPopupTest, DayCounterComparesTheDateTextOnly) {
    // No Start is used here, so the store is set by hand and has to be cleared again at the end.
    Pendra::ADataManager::SetSettingsStore(store);
    TestWorld world;
    DailyPopupDataManager days;
    EXPECT_EQ(days.GetDay(), DailyPopupDataManager::NO_DAY);
    world.nulls().clock->SetToday({2025, 3, 5});
    // The first call stores a date and is accepted, and the second finds the same text and changes
    // nothing.
    EXPECT_TRUE(days.AddDay());
    EXPECT_FALSE(days.AddDay());
    EXPECT_EQ(days.GetString(DailyPopupDataManager::DAY_NAME, ""), "03/05");
    // The same month and day a year later reads as the same day.
    world.nulls().clock->SetToday({2026, 3, 5});
    EXPECT_FALSE(days.AddDay());
    world.nulls().clock->SetToday({2026, 12, 1});
    EXPECT_TRUE(days.AddDay());
    // Two of the four calls were accepted. The first moved the counter from NO_DAY to 0 and the
    // one for 12/01 moved it to 1.
    EXPECT_EQ(days.GetDay(), 1);
    // The complete key names are spelled out because values saved under one name cannot be found
    // again after a rename.
    EXPECT_TRUE(store->HasKey("UIDailyPopupDAYS1"));
    EXPECT_EQ(store->GetString("UIDailyPopupDAY_NAME1", ""), "12/01");
    Pendra::ADataManager::SetSettingsStore(nullptr);
}

}  // namespace
}  // namespace progression_test
