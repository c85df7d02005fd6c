/*
 * Seats challengers at a table and runs the automatic match between two of them. Awake finds the
 * seats, Reset fills them, and Play waits a random moment before it deals and starts the first
 * Turn. From there the match is a chain of callbacks: Turn leads to Eliminate, which either ends
 * the match or calls Turn with the roles swapped. Each callback holds Refs and tests them again,
 * because the table or a challenger may be gone by the time it runs.
 */
#include "core/table.h"

#include "core/board.h"
#include "core/challenger.h"
#include "engine/core/engine.h"
#include "progression/resources_manager.h"

namespace Pendra {

namespace {

void FindIfUnwired(engine::Ref<engine::SceneObject>& ref, const engine::SceneObject& root, const char* name) {
    if (ref) return;
    if (engine::SceneObject* found = root.FindDescendant(name)) ref = engine::Ref<engine::SceneObject>(*found);
}

}  // namespace

void Table::Awake() {
    PDBehaviour::Awake();
    FindIfUnwired(challengerPos1, gameObject(), SEAT1_NAME);
    FindIfUnwired(challengerPos2, gameObject(), SEAT2_NAME);
}

void Table::Reset() { LoadCharacters(); }

void Table::LoadCharacters() {
    // A filled challenger1 marks the table as seated, so repeated calls do nothing. If seating it
    // failed, the next call tries again.
    if (challenger1) return;
    challenger1 = Seat(challengerPos1, SEAT1_NAME);
    if (isPlayerTable) return;
    challenger2 = Seat(challengerPos2, SEAT2_NAME);
}

engine::Ref<Challenger> Table::Seat(const engine::Ref<engine::SceneObject>& seat, const char* seatName) {
    if (!RESOURCESMANAGER) {
        engine::Log::Error("Table " + gameObject().name + ": no resource catalogue to seat a challenger");
        return {};
    }
    const ResourcesManager::Template skin = RESOURCESMANAGER->GetChallengerSkin();
    engine::SceneObject* copy = skin ? engine::Instantiate(skin, &gameObject()) : nullptr;
    if (!copy) {
        engine::Log::Error("Table " + gameObject().name + ": no challenger appearance to seat at " + seatName);
        return {};
    }
    // A missing seat is logged but does not stop the seating: the copy stays where it was
    // instantiated and is still returned.
    if (seat) {
        copy->transform().SetPosition(seat->transform().position());
        copy->transform().SetEulerAngles(seat->transform().eulerAngles());
    } else {
        engine::Log::Error("Table " + gameObject().name + " do not have object " + seatName);
    }
    Challenger* challenger = copy->GetComponent<Challenger>();
    if (!challenger) {
        engine::Log::Error("Table " + gameObject().name + ": the appearance " + skin->name + " has no challenger");
        return {};
    }
    return engine::Ref<Challenger>(*challenger);
}

void Table::Play() {
    if (!challenger1) return;
    if (!challenger2) {
        engine::Log::Error("Table " + gameObject().name + ": one challenger only; no automatic match");
        return;
    }
    _isPlaying = true;
    const engine::Ref<Table> self(this);
    // The match starts 0.1 to 2 seconds from now, so isPlaying() is already true before any card
    // is dealt.
    InvokeCallback(engine::Random::Range(PLAY_DELAY_MIN, PLAY_DELAY_MAX), [self] {
        if (!self) return;
        self->LoadBoards();
        self->Turn(self->challenger1, self->challenger2);
    });
}

void Table::LoadBoards() {
    if (!challenger1 || !challenger2 || !playerBoard || !challengerBoard) {
        engine::Log::Error("Table " + gameObject().name + ": missing a board or a challenger; nothing dealt");
        return;
    }
    // The first challenger takes challengerBoard and the second playerBoard. Both boards are reset
    // before either characterAnswer is read, because each challenger is given the answer of the
    // other one's board. Reading it earlier would hand over the card from before the reset.
    challenger1->Init(*challengerBoard);
    challenger2->Init(*playerBoard);
    NameBoardsForTrace();
    challengerBoard->Reset();
    playerBoard->Reset();
    challenger1->Reset(challenger2->boardChallenger->characterAnswer);
    challenger2->Reset(challenger1->boardChallenger->characterAnswer);
    challenger2->RevertBubble();
}

// A table at sibling index 2 names its boards "table2a" and "table2b". A name that is already set
// is kept.
void Table::NameBoardsForTrace() const {
    const std::string prefix = "table" + std::to_string(gameObject().GetSiblingIndex());
    if (playerBoard && playerBoard->traceName.empty()) playerBoard->traceName = prefix + "a";
    if (challengerBoard && challengerBoard->traceName.empty()) challengerBoard->traceName = prefix + "b";
}

void Table::Turn(const engine::Ref<Challenger>& a, const engine::Ref<Challenger>& b) {
    if (!a || !b) return;
    const engine::Ref<Table> self(this);
    // `a` and `b` are captured by value: the parameters are references and may no longer exist
    // when the delay ends.
    InvokeCallback(engine::Random::Range(0.0f, TURN_DELAY_MAX), [self, a, b] {
        if (!self || !a) return;
        a->StartTurn([self, a, b] {
            if (!self || !a || !b) return;
            // The other tables act a match out: the answer is a coin toss.
            const bool yes = engine::Random::value() < 0.5f;
            // The answer is only played. It is not passed on to Eliminate, which draws its own
            // number of cards.
            b->PlayAnswer(yes).OnComplete([self, a, b] {
                if (!self || !a) return;
                a->PlayTurn();
                self->InvokeCallback(ELIMINATION_DELAY, [self, a, b] {
                    if (self) self->Eliminate(a, b);
                });
            });
        });
    });
}

void Table::Eliminate(const engine::Ref<Challenger>& a, const engine::Ref<Challenger>& b) {
    if (!a || !a->boardChallenger) return;
    const int k = engine::Random::Range(1, MAX_ELIMINATIONS + 1);
    const engine::Ref<Table> self(this);
    a->boardChallenger->RemoveCharacters(
        k,
        [self, a, b] {
            if (!self || !a || !a->boardChallenger) return;
            // With one card left no further Turn is scheduled, which is what stops the chain. With
            // any other count `b` asks next and `a` answers.
            if (a->boardChallenger->GetCharacters().size() == 1) {
                // `a` is down to its card: it has found it.
                self->InvokeCallback(END_DELAY, [a, b] {
                    if (a) a->PlayerLose();
                    if (b) b->PlayerWin();
                });
                return;
            }
            self->Turn(b, a);
        },
        1);
}

}  // namespace Pendra
