/*
 * Checks a trap: the tile whose door carries a character's card and swings open to drop it. Colour
 * signals, card tints, meshes, the swing, its sound and the scale pops are each started by a call
 * on the trap and sampled as the world steps. Colour tweens are looked up on the trap's game
 * object and door tweens on its pivot, so the two can be watched apart. Material slot 0 is the
 * frame that takes the colours, slot 1 the card's face. Many timed tests sample two frames before
 * an expected end and then step three more.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene3d/collider.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/physics.h"
#include "presentation/board_scene.h"
#include "presentation/trap.h"
#include "presentation/trap_tile.h"

namespace {

using Pendra::Board;
using Pendra::Character;
using Pendra::Trap;
using presentation_test::BoardScene;
using presentation_test::SameAngles;
using presentation_test::SameColor;

constexpr float STEP = TestWorld::STEP;

// Dereferences the search result unchecked, so it is for tiles that have a child called
// MODEL_NAME.
engine::MeshRenderer& ModelOf(Trap& trap) {
    return *trap.gameObject().FindDescendant(Trap::MODEL_NAME)->GetComponent<engine::MeshRenderer>();
}

// ---- the colour signals ----

struct Signal {
    const char* name;
    // May return an empty tween, for a signal that gives its caller nothing to wait on; the test
    // then skips the completion check.
    std::function<engine::Tween(Trap&)> start;
    glm::vec4 peak;
    float duration;
};

class TrapSignal : public ::testing::TestWithParam<Signal> {};

TEST_P(TrapSignal, PeaksAfterOneStepAndEndsOnTheRestingColour) {
    BoardScene scene;
    Trap& trap = *scene.MakeBoard(2).GetTraps()[0];
    const glm::vec4 resting = trap.defaultColor();
    // If the signal colour equalled the resting one, the checks below would pass without any
    // signal being shown.
    ASSERT_FALSE(SameColor(resting, GetParam().peak));

    const engine::Tween tween = GetParam().start(trap);
    scene.world().StepSeconds(0.1f);
    EXPECT_TRUE(SameColor(trap.color(), GetParam().peak, 0.05f)) << "first leg ends on the signal colour";
    scene.world().StepSeconds(0.1f);
    EXPECT_TRUE(SameColor(trap.color(), resting, 0.05f)) << "second leg comes back";

    // 0.2 s have gone by, so this stops two frames before the end and the next wait one frame
    // after it. For Blink, lasting 0.6 s, the two checks fall at about 0.533 s and 0.633 s.
    scene.world().StepSeconds(GetParam().duration - 0.2f - 2 * STEP);
    EXPECT_TRUE(engine::DOTween::IsTweening(trap.gameObject())) << "still running just before its end";
    scene.world().StepSeconds(3 * STEP);
    EXPECT_FALSE(engine::DOTween::IsTweening(trap.gameObject()));
    if (tween) {
        EXPECT_TRUE(tween.IsComplete());
    }
    EXPECT_TRUE(SameColor(trap.color(), resting, 0.001f));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, TrapSignal,
    ::testing::Values(Signal{"Blink", [](Trap& t) { return t.Blink(); }, Trap::BLINK_COLOR, 0.6f},
                      Signal{"SelectedPulse",
                             [](Trap& t) {
                                 t.SelectedShake();
                                 return engine::Tween();
                             },
                             Trap::SELECTED_COLOR, 1.2f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Trap, BlinkStartsFromTheRestingColourEvenWhenHighlighted) {
    BoardScene scene;
    Trap& trap = *scene.MakeBoard(2).GetTraps()[0];
    trap.Highlight(true);
    scene.world().StepSeconds(0.2f);
    ASSERT_TRUE(SameColor(trap.color(), Trap::HIGHLIGHT_COLOR));
    trap.Blink();
    // Outlasts the 0.6 s blink. The frame must end on the resting colour and not go back to the
    // highlight it had when the blink began.
    scene.world().StepSeconds(0.7f);
    EXPECT_TRUE(SameColor(trap.color(), trap.defaultColor(), 0.001f));
}

TEST(Trap, HighlightTurnsYellowInATenthOfASecondAndBack) {
    BoardScene scene;
    Trap& trap = *scene.MakeBoard(2).GetTraps()[0];
    const glm::vec4 resting = trap.defaultColor();
    trap.Highlight(true);
    scene.world().StepSeconds(0.05f);
    EXPECT_FALSE(SameColor(trap.color(), Trap::HIGHLIGHT_COLOR)) << "not there before 0.1 s";
    scene.world().StepSeconds(0.06f);
    // The literal, 255, 235 and 4 out of 255, pins the shade itself, so a change to
    // HIGHLIGHT_COLOR is noticed here.
    EXPECT_TRUE(SameColor(trap.color(), glm::vec4(1.0f, 0.92156863f, 0.015686275f, 1.0f), 0.001f));
    trap.Highlight(false);
    scene.world().StepSeconds(0.11f);
    EXPECT_TRUE(SameColor(trap.color(), resting, 0.001f));
}

TEST(Trap, EachTrapTintsItsOwnFrame) {
    BoardScene scene;
    const auto traps = scene.MakeBoard(2).GetTraps();
    EXPECT_FALSE(scene.world().HasError(Trap::MODEL_NAME)) << "every tile found its model";
    traps[0]->Highlight(true);
    scene.world().StepSeconds(0.2f);
    EXPECT_TRUE(SameColor(traps[1]->color(), traps[1]->defaultColor(), 0.001f));
    // Compares the material pointers: a frame material shared between tiles would tint both of
    // them at once.
    EXPECT_NE(ModelOf(*traps[0]).materials()[0], ModelOf(*traps[1]).materials()[0]);
}

// ---- the card kinds ----

struct CardKind {
    const char* name;
    bool special, daily, tournament;
    // A pointer to member lets the table name a colour field while the test reads its value from
    // the trap at hand.
    glm::vec4 Trap::*tint;  // none: the frame keeps its wood
};

class TrapTint : public ::testing::TestWithParam<CardKind> {};

TEST_P(TrapTint, TheCardKindPicksTheFrameColour) {
    BoardScene scene;
    Board& board = scene.MakeBoard(2);
    Trap& trap = *board.GetTraps()[1];
    // Read before the new card arrives, because a normal card has to leave this colour as it is.
    const glm::vec4 wood = trap.color();
    auto& templateCharacter = *scene.CharacterTemplate(5).GetComponent<Character>();
    // The flags go on the template before AddCharacter, which chooses the tint during the call; no
    // frame is stepped before the checks.
    templateCharacter.isSpecial = GetParam().special;
    templateCharacter.isDaily = GetParam().daily;
    templateCharacter.isTournament = GetParam().tournament;

    trap.AddCharacter(scene.CharacterTemplate(5));
    const glm::vec4 expected = GetParam().tint ? trap.*(GetParam().tint) : wood;
    EXPECT_TRUE(SameColor(trap.color(), expected, 0.001f));
    EXPECT_TRUE(SameColor(trap.defaultColor(), expected, 0.001f)) << "the tint is the resting colour";
    EXPECT_EQ(trap.IsNormal(), GetParam().tint == nullptr);
}

// The last two cases fix the order when a card has two flags: special wins over daily, and daily
// wins over tournament.
INSTANTIATE_TEST_SUITE_P(Kinds, TrapTint,
                         ::testing::Values(CardKind{"Normal", false, false, false, nullptr},
                                           CardKind{"Special", true, false, false, &Trap::cSpecial},
                                           CardKind{"Daily", false, true, false, &Trap::cDaily},
                                           CardKind{"Tournament", false, false, true, &Trap::cTournament},
                                           CardKind{"SpecialAndDaily", true, true, false, &Trap::cSpecial},
                                           CardKind{"DailyAndTournament", false, true, true, &Trap::cDaily}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Trap, ACardAddedWhileTheGameIsHiddenStaysUntinted) {
    BoardScene scene;
    Trap& trap = *scene.MakeBoard(2).GetTraps()[1];
    const glm::vec4 resting = trap.defaultColor();
    scene.CharacterTemplate(7).GetComponent<Character>()->isSpecial = true;
    // Must come before AddCharacter, since the game's active state at that moment decides whether
    // the card is tinted. Both the shown and the resting colour have to stay, or a later blink
    // would bring the tint in.
    scene.game().gameObject().SetActive(false);
    trap.AddCharacter(scene.CharacterTemplate(7));
    EXPECT_TRUE(SameColor(trap.color(), resting, 0.001f));
    EXPECT_TRUE(SameColor(trap.defaultColor(), resting, 0.001f));
}

TEST(Trap, AnUntintedFrameBlinksBackToItsOwnWood) {
    BoardScene scene;
    engine::SceneObject& tile = scene.world().Object("PlainTile");
    Trap& trap = Pendra::TrapTile::Build(tile, {});
    // Build alone leaves the trap uninitialised; boards from MakeBoard come with this already
    // done.
    trap.Reset();
    scene.game().gameObject().SetActive(false);  // the collection deals without tints
    trap.AddCharacter(scene.CharacterTemplate(3));
    // Active again before the blink, so the blink runs in the ordinary game and still has to find
    // the resting colour recorded without a tint.
    scene.game().gameObject().SetActive(true);
    trap.Blink();
    scene.world().StepSeconds(0.6f + STEP);
    EXPECT_TRUE(SameColor(trap.color(), Pendra::TrapTile::PLAIN_WOOD, 0.001f));
}

TEST(Trap, AFarTileKeepsEveryPartWithFewerTriangles) {
    BoardScene scene;
    engine::SceneObject& tile = scene.world().Object("FarTile");
    Pendra::TrapTile::Build(tile, {});
    for (const char* part : {Trap::MODEL_NAME, Pendra::TrapTile::RIM_NAME}) {
        SCOPED_TRACE(part);
        const engine::MeshPtr fine = tile.FindDescendant(part)->GetComponent<engine::MeshFilter>()->mesh;
        ASSERT_TRUE(fine);
        ASSERT_TRUE(fine->coarser) << "drawn coarser far away";
        const engine::MeshData& coarse = *fine->coarser;
        EXPECT_LT(coarse.indices.size(), fine->indices.size());
        // Every material slot is still there, the portrait's face whole.
        ASSERT_EQ(coarse.subMeshes.size(), fine->subMeshes.size());
        // The mesh with two slots is the one that carries the portrait, in slot 1. Its index count
        // must match exactly, so the face loses no triangles while the mesh as a whole does.
        if (fine->subMeshes.size() == 2) {
            EXPECT_EQ(coarse.subMeshes[1].indexCount, fine->subMeshes[1].indexCount);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(coarse.boundsMax[axis], fine->boundsMax[axis], 1e-5f);
            // Axis 1 is y. The lower bound may move by up to 0.06 there, while the other sides
            // must match, so the tile keeps its outline when the coarser mesh takes over.
            EXPECT_NEAR(coarse.boundsMin[axis], fine->boundsMin[axis], axis == 1 ? 0.06f : 1e-5f)
                << "only the rim's bottom, never seen, may go";
        }
        EXPECT_TRUE(fine->closed);
        EXPECT_TRUE(coarse.closed);
    }
}

// ---- the character on the trap ----

TEST(Trap, TheCardShowsThePortraitOfItsCharacter) {
    BoardScene scene;
    Trap& trap = *scene.MakeBoard(2).GetTraps()[1];
    auto* portrait = trap.character->GetComponentInChildren<engine::SpriteRenderer>(true);
    ASSERT_NE(portrait, nullptr);
    ASSERT_TRUE(portrait->sprite && portrait->sprite->texture);
    // The card shows the very texture of the character's sprite, so the same pointer is expected
    // and not merely an equal picture.
    EXPECT_EQ(ModelOf(trap).materials()[1]->GetTexture(engine::Material::MAIN_TEX), portrait->sprite->texture);
    EXPECT_FALSE(portrait->enabled()) << "the flat picture gives way to the card";
}

TEST(Trap, AddCharacterReplacesTheCharacterAndKeepsItsCatalogueNumber) {
    BoardScene scene;
    Trap& trap = *scene.MakeBoard(2).GetTraps()[0];
    // Holds on to the old character without keeping it alive, so that its removal can be seen.
    const engine::Ref<Character> before = trap.character;
    const engine::Ref<Character> after = trap.AddCharacter(scene.CharacterTemplate(9));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->num, scene.CharacterTemplate(9).GetComponent<Character>()->num);
    EXPECT_EQ(after->trap.get(), &trap);
    EXPECT_EQ(after->gameObject().parent(), trap.pivot.get()) << "the character turns with the trapdoor";
    // Removal is put off to the end of the frame. Until this step both characters may still be
    // found under the trap, so the count of one is taken afterwards.
    scene.world().Step();
    EXPECT_FALSE(before) << "the old character is gone by the end of the frame";
    EXPECT_EQ(trap.gameObject().GetComponentsInChildren<Character>().size(), 1u);
}

TEST(Trap, AddKeyPutsTheCataloguesKeyOnTheTrap) {
    BoardScene scene;
    Trap& trap = *scene.MakeBoard(2).GetTraps()[1];
    trap.AddKey();
    ASSERT_TRUE(trap.key);
    // The key hangs on the tile and not on the pivot, so it does not swing away with the door.
    EXPECT_EQ(trap.key->parent(), &trap.gameObject());
    const glm::vec3 p = trap.key->transform().localPosition();
    EXPECT_FLOAT_EQ(p.x, -0.4f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_FLOAT_EQ(p.z, 0.9f);
}

// ---- initialisation and the trapdoor ----

TEST(Trap, ResetInitialisesOnceAndStandsTheDoorBackUp) {
    BoardScene scene;
    Trap& trap = *scene.MakeBoard(2).GetTraps()[1];
    ASSERT_TRUE(trap.initialised());
    // Taken from the trap's own starting pose, so the test does not depend on how the board is
    // turned.
    const glm::vec3 closed = trap.pivot->transform().eulerAngles();
    trap.Down();
    scene.world().StepSeconds(1.0f);
    ASSERT_FALSE(SameAngles(trap.pivot->transform().eulerAngles(), closed));
    // A second initialisation of the same trap. The door must be upright at once, with no frame
    // stepped, and the counts below show that the call adds no second fracture root or collider.
    trap.Reset();
    EXPECT_TRUE(SameAngles(trap.pivot->transform().eulerAngles(), closed));

    int roots = 0;
    int colliders = 0;
    for (std::size_t i = 0; i < trap.gameObject().childCount(); ++i) {
        if (trap.gameObject().GetChild(i).name == Trap::FRACTURE_ROOT_NAME) ++roots;
    }
    colliders = static_cast<int>(trap.pivot->GetComponents<engine::BoxCollider>().size());
    EXPECT_EQ(roots, 1);
    EXPECT_EQ(colliders, 1);
}

TEST(Trap, TheDoorsColliderCoversTheStandingCard) {
    BoardScene scene;
    Trap& trap = *scene.MakeBoard(2).GetTraps()[1];
    // A ray straight down through the middle of the card's face, from above.
    const engine::Ray ray(trap.transform().position() + glm::vec3(0.0f, 5.0f, 0.0f), {0.0f, -1.0f, 0.0f});
    // The mask limits the ray to the traps' layer, so other colliders cannot take the hit. The
    // door's collider sits on the pivot, one level below the tile, which matters to code that goes
    // from a hit back to its trap.
    const auto hit = engine::Physics::Raycast(ray, engine::Physics::INFINITY_DISTANCE,
                                              engine::LayerMask::GetMask({Trap::LAYER_NAME}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), trap.pivot.get());
    EXPECT_EQ(hit->collider->gameObject().parent(), &trap.gameObject());
    EXPECT_GT(hit->point.y, 0.5f) << "the card stands well above the board";
}

TEST(Trap, DownSwingsTheDoorOpenOverTheRotationTime) {
    BoardScene scene;
    Trap& trap = *scene.MakeBoard(2).GetTraps()[1];
    trap.Down();
    // The swing is sampled two frames before ROTATION_TIME and, after three more, one frame past
    // it, when the pivot must rest at -90 degrees about x.
    scene.world().StepSeconds(Trap::ROTATION_TIME - 2 * STEP);
    EXPECT_TRUE(engine::DOTween::IsTweening(*trap.pivot)) << "still swinging";
    scene.world().StepSeconds(3 * STEP);
    EXPECT_FALSE(engine::DOTween::IsTweening(*trap.pivot));
    EXPECT_TRUE(SameAngles(trap.pivot->transform().localEulerAngles(), {-90.0f, 0.0f, 0.0f}));
}

struct Table {
    const char* name;
    bool playersBoard;
};

class TrapDown : public ::testing::TestWithParam<Table> {};

TEST_P(TrapDown, TheThudAndTheKeyBelongToThePlayersTableOnly) {
    BoardScene scene;
    Board& player = scene.MakeBoard(2, 2, nullptr, "PlayerBoard");
    Board& other = scene.MakeBoard(2, 2, nullptr, "OtherBoard");
    // This assignment alone makes one board the player's; the two boards are built alike apart
    // from their names.
    scene.map().boardPlayer = engine::Ref<Board>(player);
    Trap& trap = *(GetParam().playersBoard ? player : other).GetTraps()[1];
    trap.AddKey();
    const engine::Ref<engine::SceneObject> key = trap.key;

    trap.Down();
    scene.world().StepSeconds(Trap::DOWN_FEEDBACK_DELAY - 2 * STEP);
    EXPECT_TRUE(scene.Trace("sound").empty()) << "no thud before the door has swung";
    EXPECT_TRUE(scene.Trace("haptic").empty());
    scene.world().StepSeconds(3 * STEP);

    const auto sounds = scene.Trace("sound");
    const auto haptics = scene.Trace("haptic");
    if (GetParam().playersBoard) {
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].at("name"), "trap-down");
        EXPECT_FLOAT_EQ(sounds[0].at("volume").get<float>(), 1.0f);
        const float pitch = sounds[0].at("pitch").get<float>();
        EXPECT_GE(pitch, 0.8f);
        EXPECT_LE(pitch, 1.2f);
        ASSERT_EQ(haptics.size(), 1u);
        EXPECT_EQ(haptics[0].at("preset"), "MediumImpact");
        // Nothing was stepped before Down, so the event's time can be compared with the delay
        // directly.
        EXPECT_NEAR(sounds[0].at("t").get<float>(), Trap::DOWN_FEEDBACK_DELAY, 2 * STEP);
        // The Ref reads false because the key has left the trap. On another table it must still be
        // the object remembered above.
        EXPECT_FALSE(trap.key) << "the keys panel took the key";
    } else {
        EXPECT_TRUE(sounds.empty());
        EXPECT_TRUE(haptics.empty());
        EXPECT_TRUE(trap.key) << "another table's key stays on its trap";
        EXPECT_EQ(trap.key, key);
    }
    // One frame after the thud the door is still moving, so the feedback delay is shorter than the
    // swing and the thud does not wait for its end.
    EXPECT_TRUE(engine::DOTween::IsTweening(*trap.pivot)) << "every trap falls";
}

INSTANTIATE_TEST_SUITE_P(Tables, TrapDown, ::testing::Values(Table{"PlayersTable", true}, Table{"OtherTable", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Trap, ThreeCharactersDroppedTogetherFallOneAfterTheOther) {
    BoardScene scene;
    Board& board = scene.MakeBoard(6, 3);
    scene.map().boardPlayer = engine::Ref<Board>(board);
    const auto traps = board.GetTraps();
    // The delays are 0.3, 0.6 and 0.9 s. A further 0.6 s passes before each door moves, which
    // gives the starts 0.9, 1.2 and 1.5 s below, and the third swing ends at 2.3 s.
    for (int k = 1; k <= 3; ++k) traps[static_cast<std::size_t>(k)]->character->Loose(0.3f * static_cast<float>(k));

    scene.world().StepSeconds(2.3f - 2 * STEP);
    const auto drops = scene.Trace("drop");
    ASSERT_EQ(drops.size(), 3u);
    const float starts[] = {0.9f, 1.2f, 1.5f};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(drops[static_cast<std::size_t>(k)].at("t").get<float>(), starts[k], 2 * STEP);
    // Checked two frames before 2.3 s; three frames later all three doors must be at rest.
    EXPECT_TRUE(engine::DOTween::IsTweening(*traps[3]->pivot)) << "the last is still falling";
    scene.world().StepSeconds(3 * STEP);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FALSE(engine::DOTween::IsTweening(*traps[static_cast<std::size_t>(k)]->pivot));
        EXPECT_TRUE(traps[static_cast<std::size_t>(k)]->character->isDying);
    }
}

// ---- the pops ----

TEST(Trap, SelectedShakePopsTheDoorAndShrinksItBackAfterASecond) {
    BoardScene scene;
    Trap& trap = *scene.MakeBoard(2).GetTraps()[1];
    const glm::vec3 normal = trap.pivot->transform().localScale();
    trap.SelectedShake();
    // Read with no frame stepped, so the door jumps to 1.13 times its size during the call itself.
    // Only the way back is animated.
    EXPECT_NEAR(trap.pivot->transform().localScale().x, normal.x * 1.13f, 1e-4f);
    scene.world().StepSeconds(1.0f - STEP);
    EXPECT_NEAR(trap.pivot->transform().localScale().x, normal.x * 1.13f, 1e-4f) << "held for a second";
    // The total is 1.3 s and one frame: a second held at full size, then up to 0.3 s to shrink
    // back.
    scene.world().StepSeconds(0.3f + 2 * STEP);
    EXPECT_NEAR(trap.pivot->transform().localScale().x, normal.x, 1e-4f);
}

TEST(Trap, ShakePopsTheDoorTwiceAsFastAndSettles) {
    BoardScene scene;
    Trap& trap = *scene.MakeBoard(2).GetTraps()[1];
    const float normal = trap.pivot->transform().localScale().x;
    trap.Shake();
    // The middle of the pop, at its largest: 1.05 times the normal size. By 0.2 s and one frame
    // the door has its old size again.
    scene.world().StepSeconds(0.1f);
    EXPECT_NEAR(trap.pivot->transform().localScale().x, normal * 1.05f, 0.01f);
    scene.world().StepSeconds(0.1f + STEP);
    EXPECT_NEAR(trap.pivot->transform().localScale().x, normal, 1e-4f);
}

TEST(Trap, ATileWithoutAModelSaysSoAndStillFalls) {
    BoardScene scene;
    engine::SceneObject& tile = scene.world().Object("BareTile");
    Trap& trap = tile.AddComponent<Trap>();
    // No step and no Reset has run yet, so the missing model is reported as soon as the component
    // is added.
    EXPECT_TRUE(scene.world().HasError("BareTile"));
    // TrapTile::Build is not used here, so the pivot is supplied by hand; Reset and Down work on
    // it.
    trap.pivot = engine::Ref<engine::SceneObject>(tile.CreateChild("Pivot"));
    trap.Reset();
    EXPECT_TRUE(SameColor(trap.color(), glm::vec4(1.0f)));
    // With no model there is no colour to change, yet the tween has to run and complete, because a
    // caller waiting on it would otherwise never go on.
    const engine::Tween blink = trap.Blink();
    scene.world().StepSeconds(0.6f + STEP);
    EXPECT_TRUE(blink.IsComplete()) << "the wait handle still completes";
    trap.Down();
    scene.world().StepSeconds(1.0f);
    EXPECT_TRUE(SameAngles(trap.pivot->transform().localEulerAngles(), {-90.0f, 0.0f, 0.0f}));
}

}  // namespace
