/*
 * Checks the small parts around a trap: the spinning key, the pieces of a broken trapdoor and the
 * code that breaks it. Shatter hides the whole door and returns pieces that each carry a
 * BrokenPart, which gives them a new collider, waits for a random linger, shrinks them and
 * destroys them. The tests follow those lives through Refs, which turn false when an object is
 * gone, and bound the times by BrokenPart's own constants.
 */
#include <gtest/gtest.h>

#include "engine/scene3d/collider.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/renderer.h"
#include "presentation/board_scene.h"
#include "presentation/broken_part.h"
#include "presentation/key.h"
#include "presentation/trap_fracture.h"
#include "scene/key_template.h"

namespace {

using Pendra::BrokenPart;
using Pendra::Key;
using Pendra::Trap;
using Pendra::TrapFracture;
using presentation_test::BoardScene;
using presentation_test::SameAngles;

constexpr float STEP = TestWorld::STEP;

TEST(Key, TheKeySpinsOneTurnEverySixSecondsForever) {
    BoardScene scene;
    engine::SceneObject* key = engine::Instantiate(scene.fixture().Catalogue().key);
    ASSERT_NE(key, nullptr);
    engine::SceneObject& spin = *key->GetComponent<Key>()->rotation;
    ASSERT_EQ(spin.parent(), key) << "the copy spins its own part";
    const float start = engine::Time().time();
    scene.world().Step();  // its first frame starts the spin
    scene.world().StepSeconds(1.5f);
    // One turn in six seconds is 60 degrees a second: after the first frame and 1.5 s, about 1.533
    // s, the key stands near 92 degrees. The later check falls at about 6.033 s, or 362 degrees,
    // just past a full turn.
    EXPECT_TRUE(SameAngles(spin.transform().eulerAngles(), {0.0f, 360.0f * (engine::Time().time() - start) / 6.0f, 0.0f}, 0.5f));
    scene.world().StepSeconds(4.5f);
    EXPECT_TRUE(SameAngles(spin.transform().eulerAngles(), {0.0f, 360.0f * (engine::Time().time() - start) / 6.0f, 0.0f}, 0.5f));
    scene.world().StepSeconds(12.0f);
    EXPECT_TRUE(engine::DOTween::IsTweening(spin)) << "it never stops";
}

TEST(Key, TheKeyIsGoldAndSmallerThanItsTile) {
    BoardScene scene;
    const engine::Ref<engine::SceneObject> key = scene.fixture().Catalogue().key;
    int pieces = 0;
    key->ForEachInSubtree([&](engine::SceneObject& part) {
        auto* renderer = part.GetComponent<engine::MeshRenderer>();
        auto* filter = part.GetComponent<engine::MeshFilter>();
        if (!renderer || !filter) return;
        ++pieces;
        // Mesh bounds are in the part's own units; lossyScale, which takes in the parents' scales,
        // brings them to world size.
        const glm::vec3 size = (filter->mesh->boundsMax - filter->mesh->boundsMin) * part.transform().lossyScale();
        EXPECT_LT(std::max({size.x, size.y, size.z}), 0.5f) << part.name;
    });
    EXPECT_GE(pieces, 3);
}

TEST(Key, AKeyWithNothingToSpinSaysSo) {
    BoardScene scene;
    engine::SceneObject& broken = scene.world().Object("BrokenKey");
    broken.AddComponent<Key>();
    scene.world().Step();
    EXPECT_TRUE(scene.world().HasError("BrokenKey"));
}

engine::SceneObject& Piece(BoardScene& scene, const glm::vec3& scale) {
    engine::SceneObject& piece = scene.world().Object("Piece");
    piece.transform().SetLocalScale(scale);
    piece.AddComponent<engine::MeshFilter>(engine::Primitives::Box());
    piece.AddComponent<engine::MeshRenderer>();
    // Far larger than the box on purpose: it plays the collider that BrokenPart has to replace.
    auto& cut = piece.AddComponent<engine::BoxCollider>();
    cut.size = {4.0f, 4.0f, 4.0f};
    return piece;
}

TEST(BrokenPart, APieceGetsASnugColliderLingersAndShrinksAway) {
    BoardScene scene;
    engine::SceneObject& piece = Piece(scene, {0.4f, 0.05f, 0.5f});
    piece.AddComponent<BrokenPart>();
    const auto colliders = piece.GetComponents<engine::BoxCollider>();
    ASSERT_EQ(colliders.size(), 1u) << "the cut's own collider is replaced";
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(colliders[0]->size[i], 0.43f, 1e-4f);

    // A plain reference dangles once the object is destroyed, so the end of the piece is watched
    // through this Ref.
    const engine::Ref<engine::SceneObject> alive(piece);
    scene.world().StepSeconds(BrokenPart::MIN_LINGER - STEP);
    ASSERT_TRUE(alive);
    EXPECT_NEAR(piece.transform().localScale().x, 0.4f, 1e-5f) << "untouched while it lingers";
    // Added to the wait above, this comes to MAX_LINGER + SHRINK_TIME + STEP: one frame past the
    // latest moment at which a piece may vanish, whatever linger it drew.
    scene.world().StepSeconds(BrokenPart::MAX_LINGER - BrokenPart::MIN_LINGER + BrokenPart::SHRINK_TIME + 2 * STEP);
    EXPECT_FALSE(alive) << "gone once it has shrunk";
}

TEST(BrokenPart, TheLingerIsDrawnBetweenItsBounds) {
    BoardScene scene;
    std::vector<engine::Ref<engine::SceneObject>> pieces;
    for (int i = 0; i < 12; ++i) {
        engine::SceneObject& piece = Piece(scene, glm::vec3(1.0f));
        piece.AddComponent<BrokenPart>();
        pieces.emplace_back(piece);
    }
    // -1 marks a piece still present. One that never goes keeps it and fails the lower bound
    // below.
    std::vector<float> goneAt(pieces.size(), -1.0f);
    for (float t = 0.0f; t < 3.0f; t += STEP) {
        scene.world().Step();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // t is the time before this step, one frame less than the time elapsed; the two-frame
            // margins below absorb that.
            if (goneAt[i] < 0.0f && !pieces[i]) goneAt[i] = t;
        }
    }
    float first = 10.0f, last = 0.0f;
    for (const float t : goneAt) {
        ASSERT_GE(t, BrokenPart::MIN_LINGER + BrokenPart::SHRINK_TIME - 2 * STEP);
        ASSERT_LE(t, BrokenPart::MAX_LINGER + BrokenPart::SHRINK_TIME + 2 * STEP);
        first = std::min(first, t);
        last = std::max(last, t);
    }
    EXPECT_GT(last - first, 0.1f) << "each piece draws its own moment";
}

TEST(TrapFracture, ATrapdoorBreaksIntoPiecesThatFallAndFade) {
    BoardScene scene;
    Trap& trap = *scene.MakeBoard(2).GetTraps()[1];
    // Taken before the break, as the height that the falling pieces are measured against.
    const float doorY = trap.pivot->transform().position().y;
    const auto pieces = TrapFracture::Shatter(trap, 3, 2);
    // 3 times 2 pieces, so both counts passed to Shatter matter.
    ASSERT_EQ(pieces.size(), 6u);
    for (const auto& piece : pieces) {
        EXPECT_EQ(piece->parent(), trap.fractureRoot().get());
        EXPECT_NE(piece->GetComponent<BrokenPart>(), nullptr);
        EXPECT_EQ(piece->GetComponents<engine::BoxCollider>().size(), 1u);
    }
    auto* door = trap.gameObject().FindDescendant(Trap::MODEL_NAME)->GetComponent<engine::MeshRenderer>();
    EXPECT_FALSE(door->enabled()) << "the whole door is gone, its pieces stand in";

    scene.world().StepSeconds(1.0f);
    // Each piece is read here, so all six must outlive the first second; they linger and shrink
    // before they go.
    for (const auto& piece : pieces) EXPECT_LT(piece->transform().position().y, doorY - 0.5f) << "falling";
    scene.world().StepSeconds(BrokenPart::MAX_LINGER + BrokenPart::SHRINK_TIME);
    for (const auto& piece : pieces) EXPECT_FALSE(piece);
}

TEST(TrapFracture, ATrapNotYetSetUpDoesNotBreak) {
    BoardScene scene;
    engine::SceneObject& tile = scene.world().Object("Loose");
    // Built without the Reset that initialises a trap, which is what Shatter has to notice.
    Trap& trap = Pendra::TrapTile::Build(tile, {});
    EXPECT_TRUE(TrapFracture::Shatter(trap).empty());
    EXPECT_TRUE(scene.world().HasError("not ready to break"));
}

}  // namespace
