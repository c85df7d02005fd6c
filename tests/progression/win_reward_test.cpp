// The reward stand of a tournament map: it shows a locked tournament
// character and, once the final is won, unlocks it and hands it to the game
// for the collection; with every tournament character owned it does nothing.

#include <gtest/gtest.h>

#include "core/character.h"
#include "progression/inventory_data_manager.h"
#include "progression/resources_manager.h"
#include "progression/reward.h"
#include "tests/progression/around_fixture.h"

namespace {

using around_test::AroundGame;
using Pendra::Character;
using Pendra::Reward;

// Puts a reward stand into a small booted game and checks it in both situations: with one
// tournament character still locked and with none left. The character must be in the catalogue
// before the first frame, and the stand is added after it, because it picks its character as soon
// as the component is attached.
class RewardStand : public ::testing::Test {
protected:
    Character& AddTournamentCharacter(const std::string& name) {
        return scene.fixture().AddCharacterTemplate(name, [](Character& c) {
            // The looks must be cast before the flags matter: the stand shows a copy of this
            // character, and `isTournament` with `isDefault` off makes it a candidate.
            testing_support::GameFixture::CastAppearance(c, 50);
            c.isDefault = false;
            c.isTournament = true;
        });
    }
    Reward& Stand() {
        engine::SceneObject& stand = scene.world().Object("Reward");
        // The holder has to exist before the component is added, since the shown character is
        // already hanging under it when the tests look, with no frame in between.
        stand.CreateChild("Holder");
        return stand.AddComponent<Reward>();
    }
    AroundGame scene;
};

TEST_F(RewardStand, ShowsALockedTournamentCharacterAndHandsItOutOnTheFinal) {
    Character& champion = AddTournamentCharacter("Champion");
    scene.FirstFrame();
    Reward& reward = Stand();
    ASSERT_EQ(reward.character.get(), &champion);
    const engine::SceneObject& holder = reward.reward->GetChild(0);
    ASSERT_EQ(holder.childCount(), 1u);
    EXPECT_NE(holder.GetChild(0).GetComponent<Character>(), nullptr);

    const float startY = reward.reward->transform().position().y;
    scene.world().StepSeconds(1.0f);
    EXPECT_GT(reward.reward->transform().position().y, startY);

    reward.GetReward();
    // A newly made manager answers here, so the unlock must have reached the shared data and not
    // just the stand.
    EXPECT_TRUE(Pendra::InventoryDataManager().IsCardUnlocked("Champion"));
    EXPECT_TRUE(scene.game().isSpecialChar());
    EXPECT_EQ(scene.game().specialChar().get(), &champion);
}

TEST_F(RewardStand, WithEveryTournamentCharacterOwnedItShowsAndGivesNothing) {
    AddTournamentCharacter("Champion");
    scene.fixture().Catalogue().Unlock("Champion");
    scene.FirstFrame();
    Reward& reward = Stand();
    EXPECT_FALSE(reward.character);
    EXPECT_EQ(reward.reward->GetChild(0).childCount(), 0u);
    reward.GetReward();
    EXPECT_FALSE(scene.game().isSpecialChar());
}

}  // namespace
