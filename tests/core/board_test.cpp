/*
 * Tests a board of trapdoors: how it deals characters and picks a secret one, how the wrong
 * characters fall, and which questions it offers. Most tests build a board through the fixture,
 * deal it with Reset, and then step the test world, because drops and their continuations take
 * game time. Results are read from the standing characters, the trace events and the log. Two
 * derived fixtures add a full match for the praise messages and a cast with known answers for the
 * question ratios. The secret must be set after the deal, since Reset picks its own.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/board.h"
#include "core/character.h"
#include "core/game.h"
#include "core/map.h"
#include "core/match_events.h"
#include "support/game_fixture.h"
#include "support/match_log.h"
#include "presentation/trap.h"

namespace {

using namespace Pendra;
using testing_support::GameFixture;

// Keeps the order of the list passed in and copies the names, so the result stays usable after
// characters have fallen.
std::vector<std::string> Names(const std::vector<engine::Ref<Character>>& characters) {
    std::vector<std::string> names;
    for (const auto& c : characters) names.push_back(c->characterName);
    return names;
}

// Deals `board` and makes the character of trap `secretTrap` its secret.
Character& DealWithSecret(Board& board, std::size_t secretTrap) {
    // Reset comes first because it replaces the dealt characters and chooses a secret itself. The
    // index counts the traps left after the deal, and `at` throws if it is too large.
    board.Reset();
    board.characterAnswer = board.GetTraps().at(secretTrap)->character;
    return *board.characterAnswer;
}

class BoardTest : public ::testing::Test {
protected:
    GameFixture fixture;
};

TEST_F(BoardTest, DealsTheShuffledUnlockedCharactersInTrapOrder) {
    fixture.AddCast(12);
    Board& first = fixture.MakeBoard(8, nullptr, "First");
    Board& second = fixture.MakeBoard(8, nullptr, "Second");
    first.Reset();
    second.Reset();

    // Both boards draw from the same shuffled list, so trap i holds the same character on each.
    // This is what the loop compares.
    const auto& order = fixture.Catalogue().GetRandomCharactersUnlocked();
    const auto traps = first.GetTraps();
    const auto otherTraps = second.GetTraps();
    ASSERT_EQ(traps.size(), 8u);
    for (std::size_t i = 0; i < traps.size(); ++i) {
        ASSERT_TRUE(traps[i]->character);
        EXPECT_EQ(traps[i]->character->characterName, order[i]->GetComponent<Character>()->characterName);
        EXPECT_EQ(otherTraps[i]->character->characterName, traps[i]->character->characterName);
        // Links must be right in both directions: the trap knows its board, and the dealt copy
        // knows its trap.
        EXPECT_EQ(traps[i]->board.get(), &first);
        EXPECT_EQ(traps[i]->character->trap.get(), traps[i].get());
        // The copy carries its template's catalogue number and a built list.
        EXPECT_EQ(traps[i]->character->num, order[i]->GetComponent<Character>()->num);
        EXPECT_EQ(traps[i]->character->Attributes().size(), 32u);
    }
    ASSERT_TRUE(first.characterAnswer);
    const auto standing = Names(first.GetCharacters());
    EXPECT_NE(std::find(standing.begin(), standing.end(), first.characterAnswer->characterName), standing.end());
}

TEST_F(BoardTest, DealIsTracedWithCharactersInTrapOrderAndTheSecret) {
    fixture.AddCast(6);
    Board& board = fixture.MakeBoard(4, nullptr, "Side");
    // Set before Reset, because the deal event is written during it. The event must carry this
    // name and not the object's name, \"Side\".
    board.traceName = "table3a";
    board.Reset();
    std::vector<std::string> inTrapOrder;
    for (const auto& trap : board.GetTraps()) inTrapOrder.push_back(trap->character->characterName);

    // Kept in a local because `deal` is an iterator into this list and is used below.
    const auto events = fixture.world().TraceEvents();
    const auto deal = std::find_if(events.begin(), events.end(), [](const auto& ev) { return ev["ev"] == "deal"; });
    ASSERT_NE(deal, events.end());
    EXPECT_EQ((*deal)["board"], "table3a");
    EXPECT_EQ((*deal)["characters"].get<std::vector<std::string>>(), inTrapOrder);
    EXPECT_EQ((*deal)["secret"], board.characterAnswer->characterName);
}

// Five traps and three characters: two traps go, three stay, and the board is still playable with
// a secret.
TEST_F(BoardTest, SurplusTrapsAreLeftOutWhenCharactersRunShort) {
    fixture.AddCast(3);
    Board& board = fixture.MakeBoard(5);
    board.Reset();

    EXPECT_EQ(board.GetTraps().size(), 3u);
    EXPECT_EQ(board.GetCharacters().size(), 3u);
    EXPECT_TRUE(board.characterAnswer);
    const auto& logs = fixture.world().logs();
    // One line for the whole shortage is wanted, not one for each missing character.
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const engine::LogLine& line) {
                                return line.level == engine::LogLevel::Error &&
                                       line.text.find("characters missing") != std::string::npos;
                            }),
              1);
    EXPECT_TRUE(fixture.world().HasError("2 characters missing"));
}

TEST_F(BoardTest, BoardWithNoCharacterToDealHasNoSecretAndDoesNotCrash) {
    fixture.Catalogue();
    Board& board = fixture.MakeBoard(3);
    board.Reset();
    EXPECT_FALSE(board.characterAnswer);
    // Questions are judged against the secret, so without one the list must come back empty.
    EXPECT_TRUE(board.GetRandomQuestions().empty());
    EXPECT_TRUE(fixture.world().HasError("3 characters missing"));
}

TEST_F(BoardTest, KeyIsNeverPutOnTheSecretCharacter) {
    fixture.AddCast(4);
    // Each board has one allowed trap and one forbidden one. If the key could land on either with
    // equal chance, 40 rounds would miss the mistake about once in 2^40 tries.
    for (int round = 0; round < 40; ++round) {
        Board& board = fixture.MakeBoard(2, nullptr, "Board" + std::to_string(round));
        board.Reset();
        board.AddKey();
        int keys = 0;
        for (const auto& trap : board.GetTraps()) {
            if (!trap->key) continue;
            ++keys;
            EXPECT_NE(trap->character, board.characterAnswer);
            EXPECT_EQ(trap->key->transform().localPosition(), glm::vec3(-0.4f, 1.0f, 0.9f));
        }
        EXPECT_EQ(keys, 1);
    }
}

// The only trap holds the secret, so no place is left for the key; the call must give up with an
// error and leave the trap as it was.
TEST_F(BoardTest, KeyOnABoardHoldingOnlyTheSecretIsRefused) {
    fixture.AddCast(1);
    Board& board = fixture.MakeBoard(1);
    board.Reset();
    board.AddKey();
    EXPECT_FALSE(board.GetTraps().front()->key);
    EXPECT_TRUE(fixture.world().HasError("no trap without the secret"));
}

// Steps frame by frame and records when each character was marked dying and
// when the board's continuation ran, in seconds after the call.
struct DropTimes {
    std::map<std::string, float> dying;
    // Stays negative until the continuation runs, and so also serves as the stop condition of the
    // loop in RunDrop.
    float end = -1.0f;
};

// Starts a drop and steps until its continuation has run, or for 150 frames at most. If it never
// runs, `end` stays -1 and the callers' time checks fail instead of hanging.
DropTimes RunDrop(GameFixture& fixture, Board& board, const std::function<bool(const Character&)>& shouldLose,
                  bool skipDelay = false) {
    DropTimes times;
    const float start = engine::Time().time();
    board.LoseCharacters(false, shouldLose, [&] { times.end = engine::Time().time() - start; }, skipDelay);
    // Taken before the first step, because characters that fall leave the board's list and could
    // no longer be watched.
    const auto all = board.GetCharacters();
    for (int frame = 0; frame < 150 && times.end < 0.0f; ++frame) {
        fixture.world().Step();
        for (const auto& c : all) {
            // Only the first frame in which a character is seen dying counts; later frames must
            // not overwrite its time.
            if (c->isDying && !times.dying.contains(c->characterName)) {
                times.dying[c->characterName] = engine::Time().time() - start;
            }
        }
    }
    return times;
}

// Times are seen only at whole steps, so the checks below allow one and a half frames of
// difference.
constexpr float FRAME = testing_support::TestWorld::STEP;

TEST_F(BoardTest, ThreeLosersFallInTurnAndTheBoardGoesOnWhenTheLastTrapdoorIsOpen) {
    fixture.AddCast(6);
    Board& board = fixture.MakeBoard(6);
    Character& secret = DealWithSecret(board, 0);
    std::set<std::string> losers;
    for (const auto& c : board.GetCharacters()) {
        if (&*c != &secret && losers.size() < 3) losers.insert(c->characterName);
    }
    const DropTimes times =
        RunDrop(fixture, board, [&](const Character& c) { return losers.contains(c.characterName); });

    // The map is sorted by name, not by time, and the order of falling is not fixed here, so the
    // times are sorted before they are compared.
    std::vector<float> starts;
    for (const auto& [name, t] : times.dying) {
        EXPECT_TRUE(losers.contains(name)) << name;
        starts.push_back(t);
    }
    std::sort(starts.begin(), starts.end());
    ASSERT_EQ(starts.size(), 3u);
    const float expected[] = {0.9f, 1.2f, 1.5f};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(starts[i], expected[i], 1.5f * FRAME) << i;
    // 0.3 s for each loser plus 1.4 s: 3 x 0.3 + 1.4 = 2.3, which is 0.8 s after the last start at
    // 1.5.
    EXPECT_NEAR(times.end, 2.3f, 1.5f * FRAME);
    EXPECT_EQ(board.GetCharacters().size(), 3u);
}

TEST_F(BoardTest, AnAnswerThatDropsNobodyStillGoesOn) {
    fixture.AddCast(4);
    Board& board = fixture.MakeBoard(4);
    board.Reset();
    const DropTimes times = RunDrop(fixture, board, [](const Character&) { return false; });
    EXPECT_TRUE(times.dying.empty());
    // The same sum with no losers: 0 x 0.3 + 1.4. The match would hang if the continuation
    // depended on somebody falling.
    EXPECT_NEAR(times.end, 1.4f, 1.5f * FRAME);

    // With `skipDelay` and nobody to drop, the continuation runs practically at once.
    const DropTimes skipped = RunDrop(fixture, board, [](const Character&) { return false; }, true);
    EXPECT_NEAR(skipped.end, 0.0f, 1.5f * FRAME);
}

TEST_F(BoardTest, DroppedCharactersAreTracedWithTheirBoard) {
    fixture.AddCast(4);
    Board& board = fixture.MakeBoard(4, nullptr, "Side");
    board.traceName = "table2b";
    Character& secret = DealWithSecret(board, 1);
    RunDrop(fixture, board, [&](const Character& c) { return &c != &secret; });
    std::set<std::string> dropped;
    for (const auto& ev : fixture.world().TraceEvents()) {
        // The trace also holds other events, such as the deal, which have no dropped character to
        // read.
        if (ev["ev"] != "drop") continue;
        EXPECT_EQ(ev["board"], "table2b");
        dropped.insert(ev["character"].get<std::string>());
    }
    EXPECT_EQ(dropped.size(), 3u);
    EXPECT_FALSE(dropped.contains(secret.characterName));
}

TEST_F(BoardTest, DestroyedCharacterNeverFalls) {
    fixture.AddCast(3);
    Board& board = fixture.MakeBoard(3);
    Character& secret = DealWithSecret(board, 0);
    const auto others = board.GetCharacters();
    bool ended = false;
    board.LoseCharacters(false, [&](const Character& c) { return &c != &secret; }, [&] { ended = true; }, false);
    // Destroyed after the drop was asked for but before any frame has run. The drop must pass over
    // them without a trace event and still reach its continuation.
    for (const auto& c : others) {
        if (&*c != &secret) engine::Destroy(&c->gameObject());
    }
    fixture.world().StepSeconds(3.0f);
    EXPECT_TRUE(ended);
    // One copy of the events: begin and end of the same list.
    const auto events = fixture.world().TraceEvents();
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const auto& ev) { return ev["ev"] == "drop"; }));
}

// The player's board of a match with no screen: praise is what it announces.
class PraiseTest : public BoardTest {
protected:
    // The order matters: cast and map template must exist before the step after which the game has
    // its map. The log starts listening after the deal, so it holds only what the drops announce.
    void SetUp() override {
        fixture.BuildMatchOnly();
        fixture.AddCast(6);
        fixture.AddMapTemplate(6);
        fixture.world().Step();
        // A fatal failure here also keeps the test body from running, so no test uses a null
        // board.
        ASSERT_TRUE(PDBehaviour::GAME->map);
        board = PDBehaviour::GAME->map->boardPlayer.get();
        ASSERT_NE(board, nullptr);
        secret = &DealWithSecret(*board, 0);
        log = &PDBehaviour::GAME->gameObject().CreateChild("Log").AddComponent<testing_support::MatchLog>();
        log->Listen(*MatchEvents::Of(*PDBehaviour::GAME));
        fixture.world().ClearLogs();
    }
    // The texts announced; each for 1 s.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : log->messages) {
            EXPECT_FLOAT_EQ(m.duration, 1.0f) << m.text;
            texts.push_back(m.text);
        }
        return texts;
    }
    // Drops `count` standing characters other than the secret one.
    void Drop(int count) {
        // The losers are chosen before the drop begins, so the rule gives the same answer whenever
        // it is asked. If fewer than `count` are available, all of them but the secret fall.
        int left = count;
        std::set<const Character*> losers;
        for (const auto& c : board->GetCharacters()) {
            if (&*c != secret && left > 0) {
                losers.insert(&*c);
                --left;
            }
        }
        RunDrop(fixture, *board, [&](const Character& c) { return losers.contains(&c); });
    }
    Board* board = nullptr;
    Character* secret = nullptr;
    testing_support::MatchLog* log = nullptr;
};

TEST_F(PraiseTest, AllButOneDroppedOnAFullBoardIsPerfect) {
    // Six traps less the secret: five is the most that can fall.
    Drop(5);
    EXPECT_EQ(Messages(), std::vector<std::string>{"PERFECT"});
}

TEST_F(PraiseTest, MoreThanHalfDroppedShowsAnUpperCasePraiseWord) {
    Drop(4);
    // The word can be any of these four, so the test checks membership and not one fixed text.
    const std::set<std::string> praise = {"NICE", "WOW", "YOU ROCK", "IMPRESSIVE"};
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(praise.contains(messages.front())) << messages.front();
}

TEST_F(PraiseTest, ExactlyHalfDroppedShowsNothing) {
    // Three of six is not more than half; the limit itself earns no praise.
    Drop(3);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PraiseTest, FallenTrapsStillCountSoPerfectComesOnlyOnce) {
    Drop(2);
    EXPECT_TRUE(Messages().empty());
    // Three of the four standing fall: more than half, but not the whole board.
    Drop(3);
    // Three of four standing is praised although three of six was not, so half is measured against
    // those still standing. PERFECT would need five in one drop, even though only the secret is
    // left now.
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages.front(), "PERFECT");
}

TEST_F(PraiseTest, AnotherBoardIsNeverPraised) {
    Board& other = fixture.MakeBoard(6, nullptr, "Other");
    Character& otherSecret = DealWithSecret(other, 0);
    // Everyone but the secret falls, which on the player's board would be PERFECT.
    RunDrop(fixture, other, [&](const Character& c) { return &c != &otherSecret; });
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BoardTest, RemoveCharactersDropsEveryoneButTheSecretAndRunsItsAction) {
    fixture.AddCast(5);
    Board& board = fixture.MakeBoard(5);
    Character& secret = DealWithSecret(board, 2);
    float endedAt = -1.0f;
    const float start = engine::Time().time();
    // Ten are asked for but only four can go, so the number is cut to those available and the
    // secret is kept.
    board.RemoveCharacters(10, [&] { endedAt = engine::Time().time() - start; }, 1);
    fixture.world().StepSeconds(4.0f);
    const auto standing = board.GetCharacters();
    ASSERT_EQ(standing.size(), 1u);
    EXPECT_EQ(&*standing.front(), &secret);
    // Four picked: 4 x 0.3 + 1.7 s.
    EXPECT_NEAR(endedAt, 2.9f, 1.5f * FRAME);
}

TEST_F(BoardTest, RemoveCharactersPicksExactlyTheNumberAsked) {
    fixture.AddCast(6);
    Board& board = fixture.MakeBoard(6);
    Character& secret = DealWithSecret(board, 0);
    board.RemoveCharacters(2, [] {}, 1);
    // Long enough for two: 2 x 0.3 + 1.7 = 2.3 s.
    fixture.world().StepSeconds(3.0f);
    const auto standing = board.GetCharacters();
    EXPECT_EQ(standing.size(), 4u);
    EXPECT_TRUE(std::any_of(standing.begin(), standing.end(), [&](const auto& c) { return &*c == &secret; }));
}

TEST_F(BoardTest, RemoveCharactersWithoutAnActionOnlyDropsAndLeavesTheMatchAlone) {
    fixture.BuildMatchOnly();
    fixture.AddCast(4);
    fixture.AddMapTemplate(4);
    fixture.world().Step();
    Map& map = *PDBehaviour::GAME->map;
    Board& board = *map.boardPlayer;
    DealWithSecret(board, 0);
    // Compared after the drop. The trace check below also catches a state that changed and then
    // changed back.
    const Map::States before = map.state();
    board.RemoveCharacters(1, nullptr, 1);
    fixture.world().StepSeconds(2.5f);
    // What follows a drop is the caller's: the board ends no match step.
    EXPECT_EQ(board.GetCharacters().size(), 3u);
    EXPECT_EQ(map.state(), before);
    for (const auto& ev : fixture.world().TraceEvents()) EXPECT_NE(ev["ev"], "map_state") << ev.dump();
}

TEST_F(BoardTest, ABoardWithoutASecretDropsNobodyByAQuestionAndSaysWhy) {
    fixture.AddCast(4);
    Board& board = fixture.MakeBoard(4, nullptr, "Secretless");
    board.Reset();
    // Cleared after the deal, since Reset chooses a secret.
    board.characterAnswer.Reset();
    fixture.world().ClearLogs();
    // The rule must still be callable without a secret: it answers false for everyone instead of
    // reading a missing character.
    const auto rule = board.DeathRule("Hat?");
    for (const auto& c : board.GetCharacters()) EXPECT_FALSE(rule(*c)) << c->characterName;
    EXPECT_TRUE(fixture.world().HasError("Board Secretless: no secret character"));
}

// A board whose standing characters answer the first five questions so that
// their ratios are known: Hat? 0.8, Glasses? 0.5, Beard? 0.3, Mustache? 0.2,
// Headdress? 0.1 (the secret has none of them); every other question keeps
// everyone.
class OffersTest : public BoardTest {
protected:
    // `varying` is how many of the five questions split the cast, taken in the order hat, glasses,
    // beard, mustache, headdress. P0 keeps the plain appearance and becomes the secret.
    void Build(int varying) {
        for (int j = 0; j < 10; ++j) {
            fixture.AddCharacterTemplate("P" + std::to_string(j), [j, varying](Character& c) {
                GameFixture::CastAppearance(c, 0);
                if (j == 0) return;
                // Those with a hat answer unlike P0 and would fall. P1 and P2 have one, so 8 of 10
                // stay and the ratio is 0.8; glasses on P1 to P5 give 0.5.
                c.hat = varying >= 1 && j <= 2;
                c.glasses = varying >= 2 && j <= 5;
                c.beard = varying >= 3 && j <= 7;
                c.mustache = varying >= 4 && j <= 8;
                c.headdress = varying >= 5;
            });
        }
        board = &fixture.MakeBoard(10);
        board->Reset();
        // The deal is shuffled, so P0 has to be searched for; ten traps for ten characters make
        // sure it was dealt.
        for (const auto& trap : board->GetTraps()) {
            if (trap->character->characterName == "P0") board->characterAnswer = trap->character;
        }
        ASSERT_TRUE(board->characterAnswer);
    }
    std::vector<std::string> OfferNames(const std::vector<int>& offers) const {
        std::vector<std::string> names;
        for (int index : offers) names.push_back(board->characterAnswer->Attributes()[index].name);
        return names;
    }
    Board* board = nullptr;
};

TEST_F(OffersTest, RatiosAndValidity) {
    Build(5);
    const std::map<std::string, float> expected = {
        {"Hat?", 0.8f}, {"Glasses?", 0.5f}, {"Beard?", 0.3f}, {"Mustache?", 0.2f}, {"Headdress?", 0.1f}};
    const auto& list = board->characterAnswer->Attributes();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const auto it = expected.find(list[i].name);
        if (it != expected.end()) {
            EXPECT_TRUE(board->IsValidQuestion(i)) << list[i].name;
            EXPECT_FLOAT_EQ(board->GetQuestionRatio(i), it->second) << list[i].name;
        } else {
            // A ratio of 1 means nobody would fall, so the question tells nothing and is not
            // valid.
            EXPECT_FALSE(board->IsValidQuestion(i)) << list[i].name;
            EXPECT_FLOAT_EQ(board->GetQuestionRatio(i), 1.0f) << list[i].name;
        }
    }
}

TEST_F(OffersTest, CharactersAlreadyFallingNoLongerCount) {
    Build(5);
    // P1 and P2 are the two with a hat; P1 to P5 wear glasses.
    for (const auto& trap : board->GetTraps()) {
        const std::string& name = trap->character->characterName;
        if (name == "P1" || name == "P2") trap->character->isDying = true;
    }
    const auto& list = board->characterAnswer->Attributes();
    int checked = 0;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        if (list[i].name == "Hat?") {
            // No standing character has a hat any more, so all 8 of 8 would stay.
            EXPECT_FALSE(board->IsValidQuestion(i));
            EXPECT_FLOAT_EQ(board->GetQuestionRatio(i), 1.0f);
            ++checked;
        } else if (list[i].name == "Glasses?") {
            EXPECT_TRUE(board->IsValidQuestion(i));
            // P3, P4 and P5 still wear glasses, so five of the eight left would stay.
            EXPECT_FLOAT_EQ(board->GetQuestionRatio(i), 5.0f / 8.0f);
            ++checked;
        }
    }
    // Without this count the test would pass even if neither question were in the list.
    EXPECT_EQ(checked, 2);
}

TEST_F(OffersTest, MoreThanFourValidGiveALargeShareAboutHalfNearestHalfAndOneAtRandom) {
    Build(5);
    std::set<std::string> lastOffers;
    for (int attempt = 0; attempt < 30; ++attempt) {
        const auto names = OfferNames(board->GetRandomQuestions());
        ASSERT_EQ(names.size(), 4u);
        EXPECT_EQ(names[0], "Hat?");
        EXPECT_EQ(names[1], "Glasses?");
        // With hat and glasses taken, beard at 0.3 is nearest to half; mustache at 0.2 and
        // headdress at 0.1 are left for the draw.
        EXPECT_EQ(names[2], "Beard?");
        EXPECT_TRUE(names[3] == "Mustache?" || names[3] == "Headdress?") << names[3];
        lastOffers.insert(names[3]);
    }
    // The last offer is drawn, not fixed.
    EXPECT_EQ(lastOffers.size(), 2u);
}

// The parameter is the number of valid questions, passed on to Build.
class FewOffersTest : public OffersTest, public ::testing::WithParamInterface<int> {};

TEST_P(FewOffersTest, TwoToFourValidAreOfferedInListOrder) {
    const int varying = GetParam();
    Build(varying);
    const std::vector<std::string> all = {"Hat?", "Glasses?", "Beard?", "Mustache?"};
    const auto offers = board->GetRandomQuestions();
    ASSERT_EQ(offers.size(), static_cast<std::size_t>(varying));
    EXPECT_TRUE(std::is_sorted(offers.begin(), offers.end()));
    // Compared as sets, because the order of `all` is the order in Build and need not be that of
    // the question list.
    const auto names = OfferNames(offers);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              std::set<std::string>(all.begin(), all.begin() + varying));
}

INSTANTIATE_TEST_SUITE_P(Valid, FewOffersTest, ::testing::Values(2, 3, 4));

TEST_F(OffersTest, OneValidQuestionComesWithOneOther) {
    Build(1);
    // Repeated because the second offer may differ from call to call, while the valid one must
    // come first each time.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const auto offers = board->GetRandomQuestions();
        ASSERT_EQ(offers.size(), 2u);
        EXPECT_NE(offers[0], offers[1]);
        EXPECT_EQ(OfferNames(offers)[0], "Hat?");
    }
}

TEST_F(OffersTest, NoValidQuestionGivesTwoDifferentOnes) {
    Build(0);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const auto offers = board->GetRandomQuestions();
        ASSERT_EQ(offers.size(), 2u);
        EXPECT_NE(offers[0], offers[1]);
        for (int index : offers) {
            // Indices point into the secret's list of 32 questions.
            EXPECT_GE(index, 0);
            EXPECT_LT(index, 32);
        }
    }
}

TEST_F(OffersTest, PopQuestionByRatioTakesTheNearestAndTiesGoFirst) {
    Build(5);
    const auto& list = board->characterAnswer->Attributes();
    std::map<std::string, int> at;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) at[list[i].name] = i;

    std::vector<int> questions = {at["Headdress?"], at["Beard?"], at["Hat?"]};
    // Hat is 0.05 away from 0.75 and beard 0.45. The chosen entry is also removed from the
    // caller's list, so the next call picks among the rest.
    EXPECT_EQ(board->PopQuestionByRatio(questions, 0.75f), at["Hat?"]);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(board->PopQuestionByRatio(questions, 0.0f), at["Headdress?"]);
    EXPECT_EQ(board->PopQuestionByRatio(questions, 0.0f), at["Beard?"]);
    EXPECT_TRUE(questions.empty());

    // Questions that keep everyone share the ratio 1: the earlier entry wins.
    std::vector<int> tied = {at["Smiling?"], at["Is white?"]};
    EXPECT_EQ(board->PopQuestionByRatio(tied, 0.9f), at["Smiling?"]);
    // The same two in reverse order give the other answer, so the place in the passed list
    // decides, not the question's own index.
    tied = {at["Is white?"], at["Smiling?"]};
    EXPECT_EQ(board->PopQuestionByRatio(tied, 0.9f), at["Is white?"]);
}

TEST_F(BoardTest, ChallengerFacingTwinsGetsNoQuestionAndTheLogNamesThem) {
    fixture.AddCharacterTemplate("Twin A", [](Character& c) { GameFixture::CastAppearance(c, 3); });
    fixture.AddCharacterTemplate("Twin B", [](Character& c) { GameFixture::CastAppearance(c, 3); });
    Board& board = fixture.MakeBoard(2);
    DealWithSecret(board, 0);
    fixture.world().ClearLogs();

    // Both twins answer every question alike, so no question can drop the other one and the result
    // is empty.
    EXPECT_FALSE(board.GetRandomQuestion(0.5f).has_value());
    EXPECT_TRUE(fixture.world().HasError("Twin A"));
    EXPECT_TRUE(fixture.world().HasError("Twin B"));
    std::vector<int> empty;
    EXPECT_FALSE(board.PopQuestionByRatio(empty, 0.5f).has_value());
}

TEST_F(OffersTest, ChallengerQuestionIsNearestToItsRatioInBuiltOrder) {
    Build(5);
    Character& secret = *board->characterAnswer;
    const auto index = board->GetRandomQuestion(0.45f);
    ASSERT_TRUE(index.has_value());
    // Glasses at 0.5 is 0.05 away from 0.45, beard at 0.3 is 0.15 away.
    EXPECT_EQ(secret.Attributes()[*index].name, "Glasses?");
}

TEST_F(BoardTest, SecretCharacterNeverDropsByAnyQuestion) {
    fixture.AddCast(8);
    Board& board = fixture.MakeBoard(8);
    board.Reset();
    Character& secret = *board.characterAnswer;
    for (const auto& entry : secret.Attributes()) {
        EXPECT_FALSE(board.DeathRule(entry.name)(secret)) << entry.name;
        // Everyone else drops exactly when answering unlike the secret.
        for (const auto& c : board.GetCharacters()) {
            // `isGood` in the secret's list is its own answer, so a character falls exactly when
            // its answer differs. For the secret the two are equal, which is why it stays.
            EXPECT_EQ(board.DeathRule(entry.name)(*c), c->IsAttributeByName(entry.name) != entry.isGood);
        }
    }
}

}  // namespace
