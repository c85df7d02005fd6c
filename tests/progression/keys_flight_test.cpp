// A key found under a trap: it flies in front of the camera, then to the key
// indicator while it shrinks, and counts the moment it leaves for the
// indicator; a fourth key still flies but the count stays at three.

#include <gtest/gtest.h>

#include "engine/scene3d/camera.h"
#include "presentation/cam.h"
#include "tests/progression/around_fixture.h"

namespace {

using around_test::AroundGame;
using Pendra::PDBehaviour;
using Pendra::UIKeys;

class KeyFlight : public ::testing::Test {
protected:
    // With the services, so the key's sound is asked for.
    KeyFlight() : scene(AroundGame::Options{true, 0}) {}
    void SetUp() override { scene.FirstFrame(); }
    engine::Ref<engine::SceneObject> NewKey() {
        engine::SceneObject& key = scene.world().Object("Key");
        key.transform().SetPosition({1.0f, 0.0f, 2.0f});
        return engine::Ref<engine::SceneObject>(key);
    }
    int TakeSounds() { return around_test::SoundRequests(scene.world(), UIKeys::SOUND_KEY_TAKE); }
    AroundGame scene;
};

TEST_F(KeyFlight, AKeyWithoutAnObjectCountsAtOnce) {
    scene.keys().AddKey(engine::Ref<engine::SceneObject>());
    EXPECT_EQ(scene.keyStore().GetKeys(), 1);
}

TEST_F(KeyFlight, TheKeyCountsWhenItLeavesForTheIndicatorAndEndsThere) {
    const engine::Ref<engine::SceneObject> key = NewKey();
    scene.keys().AddKey(key);
    const engine::SceneObject& rig = PDBehaviour::CAM->gameObject();
    EXPECT_EQ(key->parent(), &rig);
    scene.world().StepSeconds(0.9f);
    EXPECT_EQ(scene.keyStore().GetKeys(), 0);

    scene.world().StepSeconds(0.2f);
    EXPECT_EQ(scene.keyStore().GetKeys(), 1);
    const engine::Transform& view = PDBehaviour::CAM->pdCamera->transform();
    const glm::vec3 front = view.position() + view.forward() * UIKeys::KEY_FRONT_DISTANCE +
                            view.up() * UIKeys::KEY_FRONT_HEIGHT;
    EXPECT_LT(glm::distance(key->transform().position(), front), 0.3f);

    // Half-way through its shrink the key is on its way to the indicator.
    scene.world().StepSeconds(1.0f);
    ASSERT_TRUE(key);
    EXPECT_LT(key->transform().localScale().x, 1.0f);
    EXPECT_GT(key->transform().localScale().x, 0.0f);
    const engine::Camera* camera = PDBehaviour::CAM->camera();
    ASSERT_NE(camera, nullptr);
    const auto* indicator = scene.keys().uiInGameKeys->GetComponent<engine::RectTransform>();
    const glm::vec3 aim = camera->ScreenToWorldPoint(glm::vec3(indicator->ScreenCenter(), UIKeys::KEY_INDICATOR_DEPTH));
    scene.world().StepSeconds(0.5f);
    ASSERT_TRUE(key);
    EXPECT_LT(glm::distance(key->transform().position(), aim), 0.05f);
    scene.world().StepSeconds(0.3f);
    EXPECT_FALSE(key);
    // The indicator lights its first slot.
    EXPECT_TRUE(scene.keys().uiInGameKeys->GetChild(0).GetChild(0).activeSelf());
    EXPECT_FALSE(scene.keys().uiInGameKeys->GetChild(1).GetChild(0).activeSelf());
}

TEST_F(KeyFlight, AFourthKeyStillFliesAndSoundsButTheCountStaysAtThree) {
    scene.fixture().store().SetInt("UIKeysKEYS1", 3);
    const engine::Ref<engine::SceneObject> key = NewKey();
    const int sounds = TakeSounds();
    scene.keys().AddKey(key);
    scene.world().StepSeconds(1.1f);
    EXPECT_EQ(TakeSounds(), sounds + 1);
    EXPECT_EQ(scene.keyStore().GetKeys(), 3);
    scene.world().StepSeconds(1.0f);
    ASSERT_TRUE(key);
    EXPECT_LT(key->transform().localScale().x, 1.0f);
}

}  // namespace
