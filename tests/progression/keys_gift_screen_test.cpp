// The gift screen: three keys open nine boxes with one special among them,
// each opened box costs a key, and at zero keys the ad offer and the
// no-thanks button take over; the special box's character reaches the
// collection once the screen closes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/character.h"
#include "engine/scene3d/renderer.h"
#include "engine/ui/canvas.h"
#include "progression/gift_element.h"
#include "progression/inventory_data_manager.h"
#include "progression/inventory.h"
#include "interface/ui_rescue.h"
#include "tests/progression/around_fixture.h"

namespace {

using around_test::AroundGame;
using Pendra::Character;
using Pendra::GiftElement;
using Pendra::PDBehaviour;
using Pendra::ResourceGift;

// Plays the gift screen inside a whole game scene. A test first adds its locked special
// characters, then OpenWithKeys stores a key count, runs the first frame and steps past the
// opening, and from there taps go to the screen's own buttons. Characters have to be added before
// that call, because the tests read straight after it whether the screen opened. Results are read
// back from the key count, the stored values and the active state of the screen's objects. Delays
// are checked by stepping the world to one side or the other of the moment in question.
const std::vector<std::string> ORDINARY{"coins-100", "life", "half", "reload"};

class GiftScreen : public ::testing::Test {
protected:
    // Without the services by default; GiftScreenWithAds passes true for the tests that watch ads
    // or count sounds.
    explicit GiftScreen(bool withAds = false) : scene(AroundGame::Options{withAds, 0}) {}

    // A locked special character with its portrait, offered by the game.
    Character& AddSpecial(const std::string& name, int look) {
        // The look is captured by value, so the callback does not depend on this call's own
        // variables. Star uses 40 and Comet 41, which keeps the two appearances apart.
        Character& special = scene.fixture().AddCharacterTemplate(name, [look](Character& c) {
            testing_support::GameFixture::CastAppearance(c, look);
            c.isDefault = false;
            c.isSpecial = true;
        });
        // Special characters share this one sprite, so a picture can be recognised by pointer but
        // does not tell two characters apart. Tests with both Star and Comet compare the character
        // itself instead.
        special.gameObject().CreateChild("Portrait").AddComponent<engine::SpriteRenderer>().sprite = portrait;
        return special;
    }

    // The gifts and the key count have to be in place before FirstFrame, since the screen decides
    // on opening from them without a further call from the test.
    void OpenWithKeys(int keys) {
        for (const std::string& key : ORDINARY) scene.keys().gifts.push_back(ResourceGift{key, nullptr, key});
        scene.fixture().store().SetInt("UIKeysKEYS1", keys);
        scene.FirstFrame();
        // Goes a tenth of a second beyond the half second that the keys backing waits before it
        // shows.
        scene.world().StepSeconds(0.6f);
    }

    std::vector<GiftElement*> Boxes() { return scene.keys().GetGifts(); }
    // Gives the first unopened box of the wanted kind. ADD_FAILURE marks the test failed but does
    // not leave the function, so some box must still be returned; front() needs a list that is not
    // empty, so call this once the screen has its boxes.
    GiftElement& Wrapped(bool special) {
        for (GiftElement* box : Boxes()) {
            if (!box->opened() && box->special() == special) return *box;
        }
        ADD_FAILURE() << "no wrapped box left";
        return *Boxes().front();
    }
    // False when the box has no button, otherwise whatever Tap reports.
    bool TapBox(GiftElement& box) {
        const auto* button = box.GetComponent<engine::Button>();
        return button && scene.Tap(*button);
    }
    // An unassigned button counts as not shown. The button's own flag is read, not its parents',
    // so this does not tell whether the screen around it is open.
    bool Shown(const engine::Ref<engine::Button>& button) const { return button && button->gameObject().activeSelf(); }
    // Times the gift sound was asked for: played, or refused for want of
    // its clip in the test's content.
    int GiftSounds() { return around_test::SoundRequests(scene.world(), Pendra::UIKeys::SOUND_GIFT_OPEN); }

    std::shared_ptr<engine::Sprite> portrait = std::make_shared<engine::Sprite>();
    AroundGame scene;
};

class GiftScreenWithAds : public GiftScreen {
protected:
    GiftScreenWithAds() : GiftScreen(true) {}
};

// A locked special character is there, so the missing third key is the one thing that keeps the
// screen closed.
TEST_F(GiftScreen, TwoKeysKeepItClosed) {
    AddSpecial("Star", 40);
    OpenWithKeys(2);
    EXPECT_FALSE(scene.keys().isOpen);
    EXPECT_FALSE(scene.keys().uiBuyGift->activeSelf());
    EXPECT_EQ(scene.keyStore().GetKeys(), 2);
}

// The reverse case: enough keys but no character to offer. The count must still be 3, as nothing
// was opened.
TEST_F(GiftScreen, NoLockedSpecialCharacterKeepsItClosedAndTheKeys) {
    OpenWithKeys(3);
    EXPECT_FALSE(scene.keys().isOpen);
    EXPECT_EQ(scene.keyStore().GetKeys(), 3);
}

TEST_F(GiftScreen, ThreeKeysOpenNineBoxesWithExactlyOneSpecial) {
    Character& star = AddSpecial("Star", 40);
    OpenWithKeys(3);
    ASSERT_TRUE(scene.keys().isOpen);
    EXPECT_TRUE(scene.keys().uiBuyGift->activeSelf());
    EXPECT_EQ(scene.game().specialChar().get(), &star);
    const std::vector<GiftElement*> boxes = Boxes();
    // Asserted before the loop, because the loop alone would pass on an empty list.
    ASSERT_EQ(boxes.size(), 9u);
    int special = 0;
    for (const GiftElement* box : boxes) {
        EXPECT_FALSE(box->opened());
        if (box->special()) {
            ++special;
            EXPECT_EQ(box->giftResource.key, "bonus");
            // Compares sprite pointers: the box must carry the very portrait that AddSpecial put
            // on the character.
            EXPECT_EQ(box->giftResource.sprite, portrait);
            EXPECT_TRUE(box->goSpecial->activeSelf());
            EXPECT_FALSE(box->image->gameObject().activeSelf());
        } else {
            // Eight ordinary boxes share four gift keys, so repeats are unavoidable and the test
            // asks for membership, not for distinct gifts.
            EXPECT_NE(std::find(ORDINARY.begin(), ORDINARY.end(), box->giftResource.key), ORDINARY.end());
            EXPECT_FALSE(box->goSpecial->activeSelf());
        }
    }
    EXPECT_EQ(special, 1);
    EXPECT_EQ(scene.keys().uiSpecialGift->sprite, portrait);
    // The keys backing shows half a second after the screen opens.
    EXPECT_TRUE(scene.keys().uiBuyGiftKeysBackground->activeSelf());
    EXPECT_FALSE(Shown(scene.keys().uiBuyGifSeeAds));
    EXPECT_FALSE(Shown(scene.keys().uiBuyGiftNoThanks));
}

// One key count on screen at a time: the top-right keys give way to the
// gift screen's own row, and to the rescue offer whose title sits under
// them, and come back lit once those close.
TEST_F(GiftScreen, TheTopRightKeysGiveWayToTheGiftScreenAndTheRescue) {
    AddSpecial("Star", 40);
    OpenWithKeys(3);
    ASSERT_TRUE(scene.keys().isOpen);
    engine::SceneObject& topRight = *scene.keys().uiInGameKeys;
    // Hidden can mean switched off, here or in a parent, or a canvas group faded to zero. Without
    // a group the object counts as fully opaque.
    const auto shown = [&topRight] {
        const auto* group = topRight.GetComponent<engine::CanvasGroup>();
        return topRight.activeInHierarchy() && (!group || group->alpha > 0.0f);
    };
    EXPECT_FALSE(shown());
    for (std::size_t slot = 0; slot < 3; ++slot) {
        EXPECT_TRUE(scene.keys().uiBuyGiftKeys->GetChild(slot).GetChild(0).activeInHierarchy()) << slot;
    }
    scene.keys().Hide();
    // The indicator is looked at after a step, which gives it a frame to react to the closed
    // screen.
    scene.world().Step();
    ASSERT_TRUE(shown());
    for (std::size_t slot = 0; slot < 3; ++slot) EXPECT_TRUE(topRight.GetChild(slot).GetChild(0).activeSelf()) << slot;

    ASSERT_FALSE(scene.keys().indicatorCoveredBy.empty()) << "the rescue offer is wired";
    engine::SceneObject& rescue = *scene.keys().indicatorCoveredBy.front();
    ASSERT_EQ(&rescue, &scene.game().menuGame->rescue->gameObject());
    // The check below uses activeInHierarchy, which also depends on the parents, so the game menu
    // is switched on before its offer is shown.
    scene.game().menuGame->gameObject().SetActive(true);
    scene.game().menuGame->rescue->Show([](bool) {});
    scene.world().Step();
    ASSERT_TRUE(rescue.activeInHierarchy());
    EXPECT_FALSE(shown());
    // Closes the offer by switching its object off, with no answer given; the indicator has to
    // follow the object's state and not the callback.
    rescue.SetActive(false);
    scene.world().Step();
    EXPECT_TRUE(shown());
}

TEST_F(GiftScreenWithAds, EachBoxCostsAKeyThenTheAdOfferAndNoThanksFollow) {
    AddSpecial("Star", 40);
    OpenWithKeys(3);
    ASSERT_TRUE(scene.keys().isOpen);
    // Ordinary boxes are taken on purpose: the count goes 3, 2, 1, 0 with one sound for each box,
    // and the special one stays wrapped.
    for (int expected : {2, 1, 0}) {
        GiftElement& box = Wrapped(false);
        const int soundsBefore = GiftSounds();
        ASSERT_TRUE(TapBox(box));
        EXPECT_TRUE(box.opened());
        EXPECT_EQ(scene.keyStore().GetKeys(), expected);
        EXPECT_EQ(GiftSounds(), soundsBefore + 1);
    }
    EXPECT_TRUE(Shown(scene.keys().uiBuyGifSeeAds));
    EXPECT_FALSE(scene.keys().uiBuyGiftKeysBackground->activeSelf());
    // The ad offer is there as soon as the last key goes, while the no-thanks button comes later,
    // within two seconds.
    EXPECT_FALSE(Shown(scene.keys().uiBuyGiftNoThanks));
    scene.world().StepSeconds(2.0f);
    EXPECT_TRUE(Shown(scene.keys().uiBuyGiftNoThanks));

    // No key left: a tap on a wrapped box does nothing at all.
    GiftElement& untouched = Wrapped(false);
    const int sounds = GiftSounds();
    // The tap's result is ignored because either answer is fine here; what matters is that box,
    // sound and count stay as they were.
    TapBox(untouched);
    EXPECT_FALSE(untouched.opened());
    EXPECT_EQ(GiftSounds(), sounds);
    EXPECT_EQ(scene.keyStore().GetKeys(), 0);
    EXPECT_TRUE(scene.keys().isOpen);
}

TEST_F(GiftScreenWithAds, AWatchedAdGivesThreeKeysAndACancelledOneNothing) {
    AddSpecial("Star", 40);
    OpenWithKeys(3);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(TapBox(Wrapped(false)));
    // Waits until the no-thanks button is out as well, so that its disappearance after the reward
    // means something.
    scene.world().StepSeconds(2.1f);
    ASSERT_TRUE(scene.ads().Ready());
    EXPECT_TRUE(scene.keys().uiBuyGifSeeAds->interactable);

    ASSERT_TRUE(scene.Tap(*scene.keys().uiBuyGifSeeAds));
    ASSERT_TRUE(scene.ads().network().IsShowing());
    // Closes the ad before its end: the count stays at 0 and the offer remains for another try.
    scene.ads().network().CloseAd();
    EXPECT_EQ(scene.keyStore().GetKeys(), 0);
    EXPECT_TRUE(Shown(scene.keys().uiBuyGifSeeAds));

    // Time for the next ad to become ready before the second tap.
    scene.world().StepSeconds(0.5f);
    ASSERT_TRUE(scene.ads().Ready());
    ASSERT_TRUE(scene.Tap(*scene.keys().uiBuyGifSeeAds));
    ASSERT_TRUE(scene.ads().network().IsShowing());
    // Watched to the end, the ad takes the count from 0 to 3, and both buttons give way to the
    // keys again.
    scene.ads().network().FinishAndCloseAd();
    EXPECT_EQ(scene.keyStore().GetKeys(), 3);
    EXPECT_FALSE(Shown(scene.keys().uiBuyGifSeeAds));
    EXPECT_FALSE(Shown(scene.keys().uiBuyGiftNoThanks));
    EXPECT_TRUE(scene.keys().uiBuyGiftKeysBackground->activeSelf());
}

TEST_F(GiftScreenWithAds, OpeningEveryBoxClosesTheScreenThreeSecondsAfterTheLast) {
    AddSpecial("Star", 40);
    OpenWithKeys(3);
    // Nine boxes need nine keys: three at the start and three from each of two ads. The third
    // round therefore ends without an ad.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3; ++i) {
            GiftElement* next = nullptr;
            for (GiftElement* box : Boxes()) {
                // Keeps the last unopened box of either kind, so the special one gets opened along
                // the way too.
                if (!box->opened()) next = box;
            }
            ASSERT_NE(next, nullptr);
            ASSERT_TRUE(TapBox(*next));
        }
        if (round == 2) break;
        scene.world().StepSeconds(0.5f);
        ASSERT_TRUE(scene.Tap(*scene.keys().uiBuyGifSeeAds));
        scene.ads().network().FinishAndCloseAd();
    }
    EXPECT_FALSE(Shown(scene.keys().uiBuyGifSeeAds));
    // Together the two steps bracket the three seconds: still open at 2.9, closed at 3.1.
    scene.world().StepSeconds(2.9f);
    EXPECT_TRUE(scene.keys().isOpen);
    scene.world().StepSeconds(0.2f);
    EXPECT_FALSE(scene.keys().isOpen);
    EXPECT_FALSE(scene.keys().uiBuyGift->activeSelf());
}

TEST_F(GiftScreenWithAds, TheSpecialBoxDeliversItsCharacterThroughTheCollection) {
    Character& star = AddSpecial("Star", 40);
    AddSpecial("Comet", 41);
    OpenWithKeys(3);
    ASSERT_TRUE(scene.keys().isOpen);
    // Either character may be the one offered, so the offer is noted before the box opens and
    // compared with the collection's character at the end.
    const engine::Ref<Character> offered = scene.game().specialChar();
    ASSERT_TRUE(offered);
    ASSERT_TRUE(TapBox(Wrapped(true)));
    EXPECT_TRUE(scene.game().isSpecialChar());
    scene.world().StepSeconds(0.6f);
    // Still on the gift screen: the character waits for it to close.
    EXPECT_TRUE(scene.game().gameObject().activeSelf());
    // The special box took one key; two more bring the count to 0, which is what makes the
    // no-thanks button appear.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(TapBox(Wrapped(false)));
    scene.world().StepSeconds(2.1f);
    ASSERT_TRUE(scene.Tap(*scene.keys().uiBuyGiftNoThanks));
    EXPECT_FALSE(scene.keys().isOpen);
    // The change to the collection is expected one step after the screen closes, not within the
    // tap itself.
    scene.world().Step();
    EXPECT_FALSE(scene.game().gameObject().activeSelf());
    EXPECT_TRUE(PDBehaviour::INVENTORY->gameObject().activeSelf());
    EXPECT_EQ(PDBehaviour::INVENTORY->unlockingCharacter(), offered);
    EXPECT_FALSE(scene.game().isSpecialChar());
    (void)star;
}

// The key is spent and stored as the box opens: so is the character, so a
// game closed before the gift screen (and the collection's show) loses
// neither.
TEST_F(GiftScreen, TheSpecialBoxStoresItsCardAsItOpens) {
    AddSpecial("Star", 40);
    AddSpecial("Comet", 41);
    OpenWithKeys(3);
    ASSERT_TRUE(scene.keys().isOpen);
    const engine::Ref<Character> offered = scene.game().specialChar();
    ASSERT_TRUE(offered);
    const std::string card = "INVENTORY" + Pendra::InventoryDataManager::CardKey(offered->characterName) + "1";
    EXPECT_EQ(scene.fixture().store().GetInt(card, 0), 0);
    ASSERT_TRUE(TapBox(Wrapped(true)));
    // The default of -1 keeps a missing entry from passing for a count. No step lies between the
    // tap and these reads, so both values must be stored by the tap itself.
    EXPECT_EQ(scene.fixture().store().GetInt("UIKeysKEYS1", -1), 2);
    EXPECT_EQ(scene.fixture().store().GetInt(card, 0), 1);
    EXPECT_TRUE(scene.keys().isOpen);
}

}  // namespace
