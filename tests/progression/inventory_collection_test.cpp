// The character collection: the grid of cards over the catalogue, the slide
// under the finger with its ends, buying and earning a random locked normal
// card, the unlock show (slide to the card, rise, blink, reveal), and the
// delivery of characters won elsewhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/character.h"
#include "core/game.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/renderer.h"
#include "engine/ui/ui.h"
#include "progression/daily_popup.h"
#include "progression/data_manager.h"
#include "progression/gift_element.h"
#include "progression/inventory.h"
#include "progression/inventory_controller.h"
#include "progression/inventory_data_manager.h"
#include "progression/menu_inventory.h"
#include "progression/trap_inventory.h"
#include "progression/ui_keys.h"
#include "services/ads_manager.h"
#include "services/local_ad_network.h"
#include "presentation/trap_tile.h"
#include "services/translated_text.h"
#include "support/game_fixture.h"
#include "support/ui_input.h"
#include "tests/services/services_fixture.h"

namespace progression_test {
namespace {

using Pendra::Character;
using Pendra::Inventory;
using Pendra::InventoryController;
using Pendra::MenuInventory;
using Pendra::PDBehaviour;
using Pendra::TrapInventory;
using testing_support::GameFixture;

// A game whose catalogue holds `unlocked` owned normal characters followed by
// `locked` locked ones, the game's first frame run and the daily popup closed.
class CollectionTest : public ::testing::Test {
protected:
    // Catalogue order becomes grid order, with owned characters first, so Locked0 gets the index
    // equal to `unlocked`. Tests use this to choose the column where a locked card stands.
    void StartGame(int unlocked, int locked) {
        fixture.BuildGame();
        fixture.AddCast(unlocked);
        for (int i = 0; i < locked; ++i) {
            fixture.AddCharacterTemplate("Locked" + std::to_string(i), [i](Character& c) {
                GameFixture::CastAppearance(c, 40 + i);
                // Clearing isDefault is what leaves the character locked at the start.
                c.isDefault = false;
            });
        }
        fixture.world().Step();
        game().dailyPopup->Hide();
    }
    // With the services facade and a rewarded ad loaded.
    void StartGameWithAds(int unlocked, int locked) {
        // The config and the clips must be on disk before the resources and the manager are
        // created from that folder.
        content.WriteJson("PDConfig.json", services_test::AdsConfig());
        for (const char* sound : {"trap-down", "trap-unlockNormal", "trap-unlockSpecial", "button"}) {
            content.WriteClip(std::string("Sounds/Effects/") + sound + ".wav");
        }
        resources = std::make_shared<engine::Resources>(content.contentDir());
        // The services are started before the game is built, so the game finds them from its first
        // frame on.
        Pendra::GameUtils::PDBootstrapper::ExecutePDManager(fixture.world().world(),
                                                             {resources, content.profileDir()});
        StartGame(unlocked, locked);
        // Gives the rewarded ad time to load; tests expect the watch button to work soon after
        // this.
        fixture.world().StepSeconds(0.5f);
    }
    // Opens the collection from the home screen and waits for the grid.
    void Open() {
        game().gameObject().SetActive(false);
        inventory().gameObject().SetActive(true);
        // The loop has a limit, so a grid that never finishes fails the assertion below instead of
        // hanging the run. Such an assertion leaves only this helper; the calling test carries on.
        for (int i = 0; i < 10 && !inventory().isInit(); ++i) fixture.world().Step();
        ASSERT_TRUE(inventory().isInit());
        fixture.world().Step();  // the new cards take their first pose
    }

    Pendra::Game& game() { return *fixture.scene().game; }
    Inventory& inventory() { return *PDBehaviour::INVENTORY; }
    InventoryController& controller() { return *inventory().inventoryController; }
    MenuInventory& menu() { return *inventory().GetComponent<MenuInventory>(); }
    Pendra::DataManager& data() { return *PDBehaviour::DATAMANAGER; }
    // Goes by the stored unlocks and not by the card's own IsUnlocked, which stays false until the
    // show has played. It walks the cards of the grid, so it counts nothing while the collection
    // is closed.
    int OwnedNormal() {
        int owned = 0;
        for (TrapInventory* card : inventory().GetTrapInventory()) {
            if (card->character->IsNormal() && inventory().Cards().IsCardUnlocked(card->character->characterName)) {
                ++owned;
            }
        }
        return owned;
    }
    // Gives null for an unknown name or while the grid is empty. Closing the collection empties
    // the grid, so look the card up again after reopening.
    TrapInventory* Card(const std::string& name) {
        for (TrapInventory* card : inventory().GetTrapInventory()) {
            if (card->character && card->character->characterName == name) return card;
        }
        return nullptr;
    }
    static float PivotX(const TrapInventory& card) {
        const float x = card.pivot->transform().eulerAngles().x;
        // Brings the angle into 0 to 360. The inner fmod keeps the sign, so 360 is added before
        // the second one: -90 becomes 270, and 450 becomes 90.
        return std::fmod(std::fmod(x, 360.0f) + 360.0f, 360.0f);
    }
    // A standing card leans back at the angle of the card template's pivot.
    float RestAngle() {
        const engine::SceneObject* pivot = inventory().pfCardHolder->FindDescendant(Pendra::TrapTile::PIVOT_NAME);
        EXPECT_NE(pivot, nullptr);
        // A fatal assertion cannot be used in a function that returns a value, so a missing pivot
        // is recorded as a failure and 0 keeps the test from crashing.
        return pivot ? pivot->transform().localEulerAngles().x : 0.0f;
    }
    // The pivot's x angle from -180 to 180: a standing card leans at its resting angle.
    static float SignedPivotX(const TrapInventory& card) {
        const float x = PivotX(card);
        // A card lying flat at 270 becomes -90, which lets the tests blend between flat and
        // standing without a jump at 0.
        return x > 180.0f ? x - 360.0f : x;
    }
    // What can be seen or heard of every card, in grid order: the pose, the
    // effect, the plate, the frame's colours and both pictures.
    std::vector<std::string> Looks() {
        // One string per card, so two moments can be compared with a single equality and a
        // mismatch prints the card's whole state.
        std::vector<std::string> looks;
        for (TrapInventory* card : inventory().GetTrapInventory()) {
            std::ostringstream out;
            // Nine significant digits tell any two different floats apart, so equal strings mean
            // equal poses and not merely close ones.
            out << std::setprecision(9) << card->gameObject().name << " " << card->index() << " "
                << card->character->characterName << " unlocked=" << card->IsUnlocked();
            const glm::vec3 at = card->transform().localPosition();
            const glm::quat q = card->pivot->transform().localRotation();
            out << " at=" << at.x << "," << at.z << " pivot=" << q.w << "," << q.x << "," << q.y << "," << q.z;
            out << " fx=" << card->fxUnlocked->activeSelf() << " plate=" << card->tName->text;
            const glm::vec4 frame = card->color();
            const glm::vec4 rest = card->defaultColor();
            out << " frame=" << frame.r << "," << frame.g << "," << frame.b << " rest=" << rest.r << "," << rest.g
                << "," << rest.b;
            const engine::SceneObject* model = card->gameObject().FindDescendant(Pendra::Trap::MODEL_NAME);
            // Slot 0 holds the back and slot 1 the face. Textures are compared by address, so a
            // look is only meaningful within the same run.
            const std::vector<engine::MaterialPtr>& materials = model->GetComponent<engine::MeshRenderer>()->materials();
            out << " back=" << materials[0]->GetTexture(engine::Material::MAIN_TEX).get()
                << " face=" << materials[1]->GetTexture(engine::Material::MAIN_TEX).get();
            looks.push_back(out.str());
        }
        return looks;
    }
    // Counts every sound and haptic event in the trace, whatever its source. Open a fresh trace
    // first, or earlier events are counted too.
    int TrapSounds() {
        int sounds = 0;
        for (const auto& e : fixture.world().TraceEvents()) {
            if (e.at("ev") == "sound" || e.at("ev") == "haptic") ++sounds;
        }
        return sounds;
    }
    // A tournament character the player has not won yet.
    Character& AddTournamentCharacter(const std::string& name) {
        return fixture.AddCharacterTemplate(name, [](Character& c) {
            GameFixture::CastAppearance(c, 60);
            c.isDefault = false;
            c.isTournament = true;
        });
    }
    // Runs an unlock show to its end.
    void FinishShow() {
        // Limited to 200 steps so that a show that gets stuck fails below instead of looping for
        // ever.
        for (int i = 0; i < 200 && inventory().isAnimate; ++i) fixture.world().Step();
        ASSERT_FALSE(inventory().isAnimate);
        fixture.world().Step();  // the buttons follow
    }

    GameFixture fixture;
    services_test::Content content;
    std::shared_ptr<engine::Resources> resources;
};

// Every card names its character and its kind; a card won elsewhere keeps
// its name as well as its face hidden until it is won. The plate keeps to
// the card's front edge, standing or lying flat.
TEST_F(CollectionTest, EachCardCarriesANameplateOfItsNameAndKind) {
    fixture.BuildGame();
    fixture.AddCast(3);
    struct Kind {
        const char* name;
        bool special, daily, tournament;
        const char* word;
    };
    const std::vector<Kind> kinds{{"Plain", false, false, false, "Normal"},
                                  {"Star", true, false, false, "Special"},
                                  {"Sunny", false, true, false, "Daily"},
                                  {"Champ", false, false, true, "Tournament"}};
    for (const Kind& k : kinds) {
        // The row is captured by value, so the setup does not depend on the loop variable still
        // being alive.
        fixture.AddCharacterTemplate(k.name, [k](Character& c) {
            c.isDefault = false;
            c.isSpecial = k.special;
            c.isDaily = k.daily;
            c.isTournament = k.tournament;
        });
    }
    fixture.world().Step();
    game().dailyPopup->Hide();
    Open();
    const auto kindWord = [](const TrapInventory& card) {
        // Prefers the translation key to the visible text, so the check holds whatever language is
        // shown.
        const auto* translated = card.tKind->GetComponent<Pendra::GameUtils::TranslatedText>();
        return translated ? translated->key : card.tKind->text;
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        TrapInventory* card = Card(k.name);
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->tName && card->tKind && card->nameplate);
        EXPECT_EQ(kindWord(*card), k.word);
        // A locked normal card still shows its name; the other three kinds show the hidden text
        // until they are won.
        EXPECT_EQ(card->tName->text, std::string(k.word) == "Normal" ? k.name : TrapInventory::HIDDEN_NAME_TEXT);
        // Locked, it lies flat: the plate is past its top, toward the eye.
        const float foot = card->pivot->transform().localPosition().z;
        EXPECT_LT(card->nameplate->transform().localPosition().z, foot - card->cardHeight);
    }
    EXPECT_EQ(Card("Cast0")->tName->text, "Cast0");
    EXPECT_EQ(kindWord(*Card("Cast0")), "Normal");
    // Standing, the plate is at its foot.
    const TrapInventory& standing = *Card("Cast0");
    const float foot = standing.pivot->transform().localPosition().z;
    EXPECT_NEAR(standing.nameplate->transform().localPosition().z, foot - TrapInventory::NAMEPLATE_GAP, 0.01f);

    inventory().Cards().UnlockCard("Star");
    // The unlock is only stored by the line above; the cards already standing in the grid take it
    // over through Refresh.
    inventory().Refresh();
    fixture.world().Step();
    EXPECT_EQ(Card("Star")->tName->text, "Star") << "named once won";
}

TEST_F(CollectionTest, TwentyFiveCharactersInFourRowsMakeSevenColumns) {
    StartGame(25, 0);
    Open();
    EXPECT_EQ(inventory().lines, 4);
    // 25 cards in rows of four need 25 / 4 rounded up, so 7 columns. The slide length is the part
    // beyond the first three columns: (7 - 3) * 1.5 = 6.
    EXPECT_EQ(inventory().GetBoardLenghtNumber(), 7);
    EXPECT_FLOAT_EQ(inventory().GetBoardLenght(), 6.0f);
    const auto cards = inventory().GetTrapInventory();
    ASSERT_EQ(cards.size(), 25u);
    for (int k = 0; k < 25; ++k) {
        const TrapInventory& card = *cards[static_cast<std::size_t>(k)];
        EXPECT_EQ(card.index(), k);
        EXPECT_EQ(card.character->characterName, "Cast" + std::to_string(k));
        const glm::vec3 position = card.transform().localPosition();
        // The grid fills column by column: card 24 is in column 24 / 4 = 6 and row 24 % 4 = 0,
        // which gives x = 6 * 1.5 = 9.
        EXPECT_FLOAT_EQ(position.x, 1.5f * static_cast<float>(k / 4)) << k;
        EXPECT_FLOAT_EQ(position.z, inventory().elementSize.z * static_cast<float>(k % 4)) << k;
    }
    EXPECT_FLOAT_EQ(cards.back()->transform().localPosition().x, 9.0f) << "the last column holds one card";
}

TEST_F(CollectionTest, ACountThatIsAMultipleOfTheRowsStillGivesEveryCharacterItsCard) {
    struct Case {
        int characters;
        int columns;
        float length;
    };
    // Exact multiples of four must not gain an empty column or lose the last card: 24 gives 6
    // columns and 26 gives 7. With three columns or fewer there is nothing to slide, so the length
    // is 0 and does not go negative.
    for (const Case& c : {Case{24, 6, 4.5f}, Case{12, 3, 0.0f}, Case{4, 1, 0.0f}, Case{26, 7, 6.0f}}) {
        // A world of its own for each count, since a catalogue that has been filled and opened
        // would carry over to the next row.
        GameFixture local;
        local.BuildGame();
        local.AddCast(c.characters);
        local.world().Step();
        Inventory& grid = *local.scene().inventory;
        local.scene().game->gameObject().SetActive(false);
        grid.gameObject().SetActive(true);
        local.world().Step(3);
        SCOPED_TRACE(std::to_string(c.characters) + " characters");
        EXPECT_EQ(grid.GetBoardLenghtNumber(), c.columns);
        EXPECT_FLOAT_EQ(grid.GetBoardLenght(), c.length);
        ASSERT_EQ(grid.GetTrapInventory().size(), static_cast<std::size_t>(c.characters));
        EXPECT_EQ(grid.GetTrapInventory().back()->character->characterName,
                  "Cast" + std::to_string(c.characters - 1));
    }
}

TEST_F(CollectionTest, TheGridIsBuiltElevenColumnsFirstThenTenAFrame) {
    StartGame(100, 0);  // 25 columns
    game().gameObject().SetActive(false);
    inventory().gameObject().SetActive(true);
    std::vector<std::size_t> built;
    for (int frame = 0; frame < 4; ++frame) {
        fixture.world().Step();
        built.push_back(inventory().GetTrapInventory().size());
    }
    // At four rows, 11 columns are 44 cards and the next 10 bring 84. Only four of the 25 columns
    // remain, so the third frame ends at 100 and the fourth adds nothing.
    EXPECT_EQ(built, (std::vector<std::size_t>{44, 84, 100, 100}));
    EXPECT_TRUE(inventory().isInit());
}

TEST_F(CollectionTest, SlidingStopsAtEitherEnd) {
    StartGame(25, 0);
    Open();
    // Positions are compared with this starting point, so the test does not depend on where the
    // scene places the board.
    const glm::vec3 start = inventory().board->transform().position();
    // The finger moves left: the grid follows it to the right end and no further.
    testing_support::PressAndDrag(fixture.world(), {1000.0f, 900.0f}, {40.0f, 900.0f}, 8);
    // Repeated drags ask for far more than the 6 units available, so the result shows the limit
    // and not the length of the drag.
    for (int i = 0; i < 4; ++i) testing_support::PressAndDrag(fixture.world(), {1000.0f, 900.0f}, {40.0f, 900.0f}, 8);
    fixture.world().Step(60);
    EXPECT_FLOAT_EQ(controller().offset(), inventory().GetBoardLenght());
    // The offset grows while the board moves left, so the full offset of 6 puts the board 6 units
    // below its starting x.
    EXPECT_NEAR(inventory().board->transform().position().x, start.x - 6.0f, 1e-4f);
    for (int i = 0; i < 5; ++i) testing_support::PressAndDrag(fixture.world(), {40.0f, 900.0f}, {1000.0f, 900.0f}, 8);
    fixture.world().Step(60);
    EXPECT_FLOAT_EQ(controller().offset(), 0.0f);
    EXPECT_NEAR(inventory().board->transform().position().x, start.x, 1e-4f);
}

TEST_F(CollectionTest, TheGridGlidesAfterTheFingerAndCardsNearTheMiddleStand) {
    StartGame(25, 0);
    Open();
    // 300 px of a 1080 px screen: 300 * 1242 / 1080 * 0.008 = 2.76 units.
    testing_support::PressAndDrag(fixture.world(), {700.0f, 900.0f}, {400.0f, 900.0f}, 3);
    // Taken right after the finger lets go. The offset must still grow from here, which shows that
    // the grid glides after the finger instead of jumping to it.
    const float early = controller().offset();
    fixture.world().Step(60);
    EXPECT_GT(controller().offset(), early);
    EXPECT_NEAR(controller().offset(), 2.76f, 0.05f);
    for (TrapInventory* card : inventory().GetTrapInventory()) {
        // The distance is measured from 1.5 to the right of the offset. At 2.76 the centre is
        // 4.26: the column at 4.5 is 0.24 away and stands, the one at 0 is 4.26 away and lies
        // flat.
        const float d = std::abs(card->transform().localPosition().x - controller().offset() - 1.5f);
        const float rest = RestAngle();
        if (d <= 2.0f) {
            EXPECT_NEAR(SignedPivotX(*card), rest, 0.01f) << card->character->characterName << " stands";
        } else if (d >= 4.0f) {
            EXPECT_NEAR(PivotX(*card), 270.0f, 0.01f) << card->character->characterName << " lies flat";
        } else {
            // Between 2 and 4 units the lean is blended. The column at x = 1.5 is 2.76 away: 1 -
            // (4 - 2.76) * 0.5 = 0.38, so it is lowered 38 percent of the way from its resting
            // angle to -90.
            const float lowered = 1.0f - (4.0f - d) * 0.5f;
            EXPECT_NEAR(SignedPivotX(*card), rest + lowered * (-90.0f - rest), 0.05f)
                << card->character->characterName;
        }
    }
}

TEST_F(CollectionTest, BuyingWithTooFewCoinsChangesNothingAndWithThePriceUnlocksOneCard) {
    StartGame(4, 6);
    Open();
    // One coin short of the price of 300, the closest balance that must still be refused.
    data().AddCoins(299, "test");
    fixture.world().Step();
    const auto* buyPicture = menu().bBuy->GetComponent<engine::ui::Image>();
    ASSERT_NE(buyPicture, nullptr);
    // Short of the price, BUY looks off yet still answers with the reason.
    EXPECT_EQ(buyPicture->color, Pendra::MenuInventory::SHORT_COLOR);
    EXPECT_TRUE(menu().bBuy->interactable);
    ASSERT_TRUE(menu().notEnough);
    EXPECT_FALSE(menu().notEnough->gameObject().activeInHierarchy());
    const int before = OwnedNormal();
    menu().bBuy->Press();
    fixture.world().Step();
    EXPECT_EQ(data().GetCoins(), 299);
    EXPECT_EQ(OwnedNormal(), before);
    EXPECT_FALSE(inventory().isAnimate);
    EXPECT_TRUE(menu().notEnough->gameObject().activeInHierarchy()) << "Not enough coins";
    // Waits out the time the line is shown plus its fade, with a small margin for whole frames.
    fixture.world().StepSeconds(Pendra::MenuInventory::NOT_ENOUGH_TIME + Pendra::MenuInventory::NOT_ENOUGH_FADE + 0.1f);
    EXPECT_FALSE(menu().notEnough->gameObject().activeInHierarchy()) << "the line fades away";

    data().AddCoins(1, "test");
    fixture.world().Step();
    EXPECT_EQ(buyPicture->color, glm::vec4(1.0f));
    // Opened only after the two payments, so the first coins event found below is the purchase.
    fixture.world()->trace().OpenMemory();
    // The checks that follow run without a step: the coins are taken, the card is stored and the
    // show is marked as running all within the press.
    menu().bBuy->Press();
    EXPECT_EQ(data().GetCoins(), 0);
    EXPECT_EQ(OwnedNormal(), before + 1);
    EXPECT_TRUE(inventory().isAnimate);
    const auto events = fixture.world().TraceEvents();
    const auto coins = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.at("ev") == "coins"; });
    ASSERT_NE(coins, events.end());
    EXPECT_EQ(coins->at("delta"), -300);
    EXPECT_EQ(coins->at("balance"), 0);
    // No second card for one price while the first is shown.
    data().AddCoins(300, "test");
    fixture.world().Step();
    EXPECT_FALSE(menu().bBuy->interactable);
    EXPECT_FALSE(menu().bBack->interactable);
    FinishShow();
    fixture.world().Step();
    EXPECT_TRUE(menu().bBuy->interactable);
    EXPECT_TRUE(menu().bBack->interactable);
}

TEST_F(CollectionTest, WithEveryNormalCardOwnedBothUnlockButtonsAreOff) {
    // A special character that is still locked, so the catalogue is not fully owned. The buttons
    // must be off because no normal card is left.
    fixture.AddCharacterTemplate("Star", [](Character& c) {
        c.isDefault = false;
        c.isSpecial = true;
    });
    StartGameWithAds(5, 0);
    Open();
    // Coins and a loaded ad are both at hand, which rules them out as reasons for the buttons
    // being off.
    data().AddCoins(1000, "test");
    ASSERT_TRUE(Pendra::GameUtils::PDManager::Get()->adsManager->IsRewardBasedVideo());
    fixture.world().Step();
    EXPECT_FALSE(menu().bBuy->interactable) << "a locked special card is not for sale";
    EXPECT_FALSE(menu().bWatchAds->interactable);
    // Calls past the disabled button: Buy itself must refuse when there is no card to give, or the
    // coins would be lost for nothing.
    menu().Buy();
    EXPECT_EQ(data().GetCoins(), 1000);
}

TEST_F(CollectionTest, ARewardedAdUnlocksACardOnlyWhenWatchedToTheEnd) {
    StartGameWithAds(3, 3);
    Open();
    fixture.world().Step();
    ASSERT_TRUE(menu().bWatchAds->interactable);
    auto& network = *Pendra::GameUtils::PDManager::Get()->adsManager->network;
    const int before = OwnedNormal();

    menu().bWatchAds->Press();
    ASSERT_TRUE(network.IsShowing());
    // Closing early ends the ad without a reward. The half second that follows gives a wrongly
    // granted card time to show up.
    network.CloseAd();
    fixture.world().StepSeconds(0.5f);
    EXPECT_EQ(OwnedNormal(), before) << "closed early";
    EXPECT_FALSE(inventory().isAnimate);

    fixture.world().StepSeconds(0.5f);
    menu().bWatchAds->Press();
    ASSERT_TRUE(network.IsShowing());
    // The same button and the same network, but now the ad is watched to its end. The reward is
    // looked for two frames later.
    network.FinishAndCloseAd();
    fixture.world().Step(2);
    EXPECT_EQ(OwnedNormal(), before + 1);
    EXPECT_EQ(data().GetCoins(), 0) << "an ad costs no coins";
}

TEST_F(CollectionTest, UnlockingACardFarRightSlidesToItFirstThenTurnsItAndRevealsIt) {
    StartGameWithAds(24, 1);  // the locked one is alone in the last column, at x = 9
    Open();
    fixture.world()->trace().OpenMemory();
    TrapInventory& card = *Card("Locked0");
    EXPECT_NEAR(PivotX(card), 270.0f, 0.01f);
    ASSERT_TRUE(inventory().CanUnlockCard());
    inventory().UnlockRandom();
    // The store is updated before the animation, so a game closed in the middle of the show keeps
    // the card. The card's own IsUnlocked turns true only at the end.
    EXPECT_TRUE(inventory().Cards().IsCardUnlocked("Locked0")) << "stored before the show";
    EXPECT_TRUE(card.inTween);
    EXPECT_FALSE(card.IsUnlocked());

    // Stops just after the slide has ended: the offset is already at its limit while the card has
    // barely left its flat 270 degrees.
    fixture.world().StepSeconds(0.1f + 0.6f + 0.05f);
    // The slide stops at the end of the range: the card comes as near x = 0 as it can.
    EXPECT_FLOAT_EQ(controller().offset(), 6.0f);
    // The card stands at x = 9 and the grid can slide 6 at most, so it ends at 9 - 6 = 3.
    EXPECT_NEAR(card.transform().position().x, 3.0f, 1e-3f);
    EXPECT_GT(PivotX(card), 260.0f) << "the card only starts to turn once the slide is over";
    EXPECT_FALSE(card.fxUnlocked->activeSelf());

    fixture.world().StepSeconds(1.5f);
    EXPECT_NEAR(SignedPivotX(card), RestAngle(), 0.5f);
    FinishShow();
    EXPECT_TRUE(card.fxUnlocked->activeSelf());
    EXPECT_TRUE(card.IsUnlocked());

    int light = 0;
    bool heavy = false;
    std::vector<float> unlockPitches;
    for (const auto& e : fixture.world().TraceEvents()) {
        if (e.at("ev") == "haptic" && e.at("preset") == "LightImpact") ++light;
        if (e.at("ev") == "haptic" && e.at("preset") == "HeavyImpact") heavy = true;
        if (e.at("ev") == "sound" && e.at("name") == "trap-unlockNormal") unlockPitches.push_back(e.at("pitch"));
    }
    EXPECT_GE(light, 10) << "the card buzzes while it rises";
    EXPECT_TRUE(heavy);
    // Comparing the whole list checks two things: the unlock sound played exactly once, and at
    // normal pitch.
    EXPECT_EQ(unlockPitches, std::vector<float>{1.0f});
}

TEST_F(CollectionTest, ACardWithinTheSlideRangeComesToWorldXZero) {
    StartGame(12, 1);  // the locked one is the first card of column 3, at x = 4.5
    // Without these the 13 characters would fill 4 columns and allow a slide of only 1.5, too
    // short to bring x = 4.5 to zero. They are added after the locked one, so its index stays 12.
    fixture.AddCast(12);  // 25 in all: slide length 6
    Open();
    inventory().UnlockCharacter(engine::Ref<Character>(*Card("Locked0")->character));
    fixture.world().StepSeconds(0.1f + 0.6f + 0.1f);
    EXPECT_NEAR(controller().offset(), 4.5f, 1e-3f);
    EXPECT_NEAR(Card("Locked0")->transform().position().x, 0.0f, 1e-3f);
}

TEST_F(CollectionTest, ACharacterWonBeforeTheCollectionWasEverOpenedIsUnlockedOnceTheGridIsBuilt) {
    StartGame(100, 0);
    Character& won = fixture.AddCharacterTemplate("Reward", [](Character& c) {
        c.isDefault = false;
        c.isTournament = true;
    });
    ASSERT_FALSE(inventory().isInit());
    // The request comes before any card exists. It must be remembered until the grid is finished,
    // as the 101 cards need three frames of building.
    game().UnlockCharacter(engine::Ref<Character>(won));
    fixture.world().Step();
    EXPECT_TRUE(inventory().gameObject().activeSelf());
    EXPECT_FALSE(inventory().isInit()) << "the grid takes several frames";
    // The show must not begin on a half-built grid, because the winner's card is the last one to
    // be placed.
    EXPECT_FALSE(inventory().isAnimate);
    fixture.world().Step(3);
    ASSERT_TRUE(inventory().isInit());
    EXPECT_TRUE(inventory().isAnimate);
    EXPECT_TRUE(inventory().Cards().IsCardUnlocked("Reward"));
}

TEST_F(CollectionTest, ADailyCharacterAndASpecialGiftWonAtOneStartAreBothDelivered) {
    Character& star = fixture.AddCharacterTemplate("Star", [](Character& c) {
        GameFixture::CastAppearance(c, 50);
        c.isDefault = false;
        c.isSpecial = true;
    });
    Character& daily = fixture.AddCharacterTemplate("Baby", [](Character& c) {
        GameFixture::CastAppearance(c, 51);
        c.isDefault = false;
        c.isDaily = true;
    });
    StartGame(6, 0);
    // The special character was registered before the game started, and the game has picked it as
    // the gift on offer.
    ASSERT_EQ(game().specialChar().get(), &star) << "the gift screen offers the special character";
    game().UnlockCharacter(engine::Ref<Character>(daily));  // what the daily popup does
    Pendra::GiftElement& gift = fixture.world().ObjectWith<Pendra::GiftElement>("Gift");
    gift.giftResource.key = "bonus";
    // The second win arrives while the first is still undelivered; it must wait its turn and not
    // replace the daily one.
    game().OnGiftOpened(gift);
    game().uikeys->isOpen = false;

    fixture.world().Step(2);
    ASSERT_TRUE(inventory().gameObject().activeSelf());
    // Deliveries follow the order of winning, so the daily character comes first.
    EXPECT_EQ(inventory().unlockingCharacter().get(), &daily);
    fixture.world().Step(3);
    FinishShow();
    // Leaving the collection returns to the game, which then has to open the collection again by
    // itself for the character still waiting.
    menu().bBack->Press();
    EXPECT_TRUE(game().gameObject().activeSelf());
    EXPECT_FALSE(inventory().gameObject().activeSelf());

    fixture.world().Step(2);
    ASSERT_TRUE(inventory().gameObject().activeSelf()) << "the special gift follows";
    EXPECT_EQ(inventory().unlockingCharacter().get(), &star);
    fixture.world().Step(3);
    FinishShow();
    EXPECT_TRUE(inventory().Cards().IsCardUnlocked("Baby"));
    EXPECT_TRUE(inventory().Cards().IsCardUnlocked("Star"));
    EXPECT_FALSE(game().isSpecialChar());
}

// A special card is stored as its gift box opens, before the collection
// plays its show: the show still starts face hidden and ends revealing it.
TEST_F(CollectionTest, ACardStoredBeforeItsShowStartsItFaceHiddenAndRevealsIt) {
    // Makes a sprite with a texture object of its own, so that comparing texture pointers tells
    // the face from the back.
    auto picture = [](const std::string& name) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = name;
        sprite->texture = std::make_shared<engine::Texture>();
        return sprite;
    };
    const engine::SpritePtr face = picture("star-face");
    Character& star = fixture.AddCharacterTemplate("Star", [](Character& c) {
        GameFixture::CastAppearance(c, 50);
        c.isDefault = false;
        c.isSpecial = true;
    });
    // The portrait is attached before the game starts, so the grid builds the card with this face.
    star.gameObject().CreateChild("Portrait").AddComponent<engine::SpriteRenderer>().sprite = face;
    StartGame(6, 0);
    // Stored ahead of opening, so the store already calls the card unlocked when its show begins.
    inventory().Cards().UnlockCard("Star");
    Open();
    TrapInventory& card = *Card("Star");
    const engine::SpritePtr back = picture("card-back");
    engine::SceneObject* hidden = card.lockedSpecial->FindDescendant(TrapInventory::HIDDEN_NAME);
    ASSERT_NE(hidden, nullptr);
    // Gives the hidden side a known picture before the show, so the check can tell the covered
    // face from a card with no picture at all.
    hidden->GetComponentInChildren<engine::SpriteRenderer>(true)->sprite = back;

    // The picture on the card: the portrait slot of its model.
    engine::SceneObject* model = card.gameObject().FindDescendant(Pendra::Trap::MODEL_NAME);
    ASSERT_NE(model, nullptr);
    // A function and not a saved value: the face texture changes during the show, so it has to be
    // read anew at each check.
    const auto shown = [model] { return model->GetComponent<engine::MeshRenderer>()->materials()[1]->GetTexture(engine::Material::MAIN_TEX); };

    inventory().UnlockCharacter(engine::Ref<Character>(star));
    fixture.world().Step();
    ASSERT_TRUE(card.inTween);
    EXPECT_EQ(shown(), back->texture);
    FinishShow();
    EXPECT_EQ(shown(), face->texture);
}

TEST_F(CollectionTest, TheCollectionReportsWhenItIsShownAndHidden) {
    StartGame(4, 0);
    // Must come before Open, or the event for being shown would be missing from the list.
    fixture.world()->trace().OpenMemory();
    Open();
    menu().bBack->Press();
    std::vector<bool> shown;
    for (const auto& e : fixture.world().TraceEvents()) {
        if (e.at("ev") == "screen" && e.at("name") == "Inventory") shown.push_back(e.at("shown"));
    }
    // Comparing the list checks the order and also that neither event is reported twice.
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

// Closed, the collection holds no cards; opened again, every card is back at
// once as it was left: standing or flat, its effect, its plate, its frame.
// A card rebuilt flat-footed would thud as it lay down again.
TEST_F(CollectionTest, ClosingTheCollectionLetsGoOfItsCardsAndOpeningItShowsThemAsTheyWere) {
    StartGameWithAds(20, 1);
    AddTournamentCharacter("Reward");
    Open();
    // Moves the grid off its start, so the reopened collection has a slide position and a mix of
    // standing, leaning and flat cards to restore.
    testing_support::PressAndDrag(fixture.world(), {700.0f, 900.0f}, {400.0f, 900.0f}, 3);
    fixture.world().Step(60);
    inventory().UnlockRandom();
    FinishShow();
    // Until the glide has come to rest, the standing cards still turn.
    fixture.world().Step(300);
    const float offset = controller().offset();
    fixture.world().Step();
    // Exact equality over one frame proves that the glide is over. If it were still moving, the
    // looks below would differ for a reason unrelated to closing.
    ASSERT_EQ(controller().offset(), offset);
    const std::vector<std::string> before = Looks();
    // 20 owned, one locked normal and one tournament character.
    ASSERT_EQ(before.size(), 22u);

    menu().bBack->Press();
    EXPECT_TRUE(inventory().GetTrapInventory().empty());
    EXPECT_EQ(inventory().board->childCount(), 0u);
    EXPECT_FALSE(inventory().isInit());
    fixture.world().Step(3);
    // Won meanwhile, as a gift box or a final stores it: the card keeps its
    // name and face hidden until its show.
    inventory().Cards().UnlockCard("Reward");

    // A fresh trace, so the sounds of the earlier unlock show do not count against the reopening.
    fixture.world()->trace().OpenMemory();
    game().gameObject().SetActive(false);
    inventory().gameObject().SetActive(true);
    // Checked before any step: unlike the first build, which is spread over frames, the rebuild
    // must be complete at the moment of activation.
    EXPECT_TRUE(inventory().isInit()) << "no frame goes by without the cards";
    EXPECT_EQ(Looks(), before);
    fixture.world().Step(5);
    // Compared once more after five frames, because a wrongly restored card would only start to
    // move, and make a sound, once frames run.
    EXPECT_EQ(Looks(), before);
    EXPECT_EQ(TrapSounds(), 0);
    EXPECT_TRUE(inventory().CanUnlockCard() == false) << "every normal card is owned";
}

// A character won after the grid was let go gets its show at once, on a card
// built while the game is hidden: with the collection's own frame colour.
TEST_F(CollectionTest, ACharacterWonAfterTheGridWasLetGoHasItsShowAtOnceOnItsOwnCard) {
    StartGame(10, 0);
    Character& won = AddTournamentCharacter("Reward");
    Open();
    // Copied by value before closing, because the card they come from is gone from the grid
    // afterwards.
    const glm::vec4 firstColor = Card("Reward")->color();
    const glm::vec4 firstRest = Card("Reward")->defaultColor();
    const std::size_t cards = inventory().GetTrapInventory().size();
    menu().bBack->Press();
    ASSERT_TRUE(inventory().GetTrapInventory().empty());
    fixture.world().Step();

    game().UnlockCharacter(engine::Ref<Character>(won));
    // A single frame has to be enough for the collection to come up, rebuild its grid and start
    // the show.
    fixture.world().Step();
    ASSERT_TRUE(inventory().gameObject().activeSelf());
    EXPECT_FALSE(game().gameObject().activeSelf());
    ASSERT_TRUE(inventory().isInit());
    EXPECT_EQ(inventory().GetTrapInventory().size(), cards);
    TrapInventory& card = *Card("Reward");
    EXPECT_TRUE(card.inTween) << "the show starts in the frame the collection comes up";
    EXPECT_TRUE(inventory().isAnimate);
    // The rebuilt card must match the one seen at the first opening, both in its current colour
    // and in the colour it returns to.
    EXPECT_EQ(card.color(), firstColor) << "no tint of the game's boards";
    EXPECT_EQ(card.defaultColor(), firstRest);
    FinishShow();
    EXPECT_TRUE(card.IsUnlocked());
    EXPECT_EQ(card.color(), firstColor);
}

// Nothing is let go while a show runs or the grid is still going up.
TEST_F(CollectionTest, TheGridIsKeptWhileItIsBuiltOrAShowRuns) {
    StartGame(100, 1);
    game().gameObject().SetActive(false);
    inventory().gameObject().SetActive(true);
    fixture.world().Step();
    ASSERT_FALSE(inventory().isInit()) << "the grid takes several frames";
    inventory().gameObject().SetActive(false);
    // Asked directly while the build is unfinished: the request is refused, and the cards placed
    // so far stay.
    inventory().LetGoOfGrid();
    EXPECT_FALSE(inventory().gridLetGo());
    EXPECT_FALSE(inventory().GetTrapInventory().empty());
    inventory().gameObject().SetActive(true);
    // Opened again, the build goes on to the full 101 cards; a restart on top of the kept cards
    // would give more.
    for (int i = 0; i < 10 && !inventory().isInit(); ++i) fixture.world().Step();
    ASSERT_TRUE(inventory().isInit());
    EXPECT_EQ(inventory().GetTrapInventory().size(), 101u);

    inventory().UnlockRandom();
    ASSERT_TRUE(inventory().isAnimate);
    inventory().gameObject().SetActive(false);
    // The same request in the middle of a show. Letting go here would take away the card that is
    // being animated, so the grid must keep its 101 cards.
    inventory().LetGoOfGrid();
    EXPECT_FALSE(inventory().gridLetGo());
    EXPECT_EQ(inventory().GetTrapInventory().size(), 101u);
}

}  // namespace
}  // namespace progression_test
