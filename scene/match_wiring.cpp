/*
 * Connects the match's event channel to the parts that show the match. BuildMatchEvents makes the
 * channel and its trace; WireMatchScreen and WireMatchCamera then subscribe the screen, its panels
 * and the camera. The handlers capture nothing: each gets its listener as an argument and turns
 * the event into a call on it.
 */
#include "scene/match_wiring.h"

#include "core/match_events.h"
#include "core/match_trace.h"
#include "engine/core/log.h"
#include "interface/menu_game.h"
#include "interface/my_card.h"
#include "interface/ui_bonuses.h"
#include "interface/ui_questions.h"
#include "presentation/cam.h"

namespace Pendra {

namespace {

using namespace MatchEvent;

// Offered questions fill the panel, while the guess bar has two sources: the player's own guess
// and, after a win, the secret.
void WireQuestions(MatchEvents& events, UIQuestions& panel) {
    events.Subscribe<Offered, UIQuestions>(panel,
                                           [](UIQuestions& p, const Offered& e) { p.SetQuestions(e.questions); });
    events.Subscribe<Guessed, UIQuestions>(panel, [](UIQuestions& p, const Guessed& e) {
        // Guesses of the other side are ignored, so they never overwrite the player's guess bar.
        if (e.side == Side::Player) p.SetQuestionsPlayer(e.character);
    });
    events.Subscribe<Ended, UIQuestions>(panel, [](UIQuestions& p, const Ended& e) {
        // The guess bar shows the card found.
        if (e.won && !e.secret.empty()) p.SetQuestionsPlayer(e.secret);
    });
    events.Subscribe<AnswerButtons, UIQuestions>(panel, [](UIQuestions& p, const AnswerButtons& e) {
        if (e.up) {
            p.DisplayAnswer();
        } else {
            p.HideAnswer();
        }
    });
}

// The card is up while an answer is awaited and goes down once it is taken; a replay brings it up
// again.
void WireCard(MatchEvents& events, MyCard& card) {
    events.Subscribe<AnswerAwaited>(card, &MyCard::Display);
    events.Subscribe<AnswerTaken>(card, &MyCard::Hide);
    events.Subscribe<Replayed>(card, &MyCard::Display);
}

}  // namespace

// Can be called again for the same object: an existing channel is returned as it is, without a
// second trace.
MatchEvents& BuildMatchEvents(engine::SceneObject& gameRoot) {
    if (MatchEvents* existing = gameRoot.GetComponent<MatchEvents>()) return *existing;
    MatchEvents& events = gameRoot.AddComponent<MatchEvents>();
    // The trace listens before the channel is handed out, which puts it ahead of the listeners
    // wired later.
    gameRoot.AddComponent<MatchTrace>().Listen(events);
    return events;
}

// The panel references are read once, here, so they must be set on `hud` before this call. Each is
// checked on its own: one that is null is logged and the rest are still wired.
void WireMatchScreen(MatchEvents& events, MenuGame& hud) {
    events.Subscribe<StateUpdated, MenuGame>(hud,
                                             [](MenuGame& h, const StateUpdated& e) { h.MapStateUpdate(e.state); });
    events.Subscribe<Message, MenuGame>(hud,
                                        [](MenuGame& h, const Message& e) { h.ShowMessage(e.text, nullptr, e.duration); });
    // Only a refused answer has an effect here; the camera reacts to the same case in
    // WireMatchCamera.
    events.Subscribe<Answered, MenuGame>(hud, [](MenuGame& h, const Answered& e) {
        if (!e.accepted) h.WrongAnswer();
    });
    events.Subscribe<RescueOffered, MenuGame>(hud,
                                              [](MenuGame& h, const RescueOffered& e) { h.ShowRescue(e.reply); });
    events.Subscribe<ScreenShown, MenuGame>(hud, [](MenuGame& h, const ScreenShown& e) {
        if (e.shown) {
            h.Display();
        } else {
            h.Hide();
        }
    });

    if (UIQuestions* panel = hud.uiQuestion.get()) {
        WireQuestions(events, *panel);
    } else {
        engine::Log::Error("Scene: the match's screen has no question panel; its offers and answers go unseen");
    }
    if (MyCard* card = hud.myCard.get()) {
        WireCard(events, *card);
    } else {
        engine::Log::Error("Scene: the match's screen has no player's card; it is never shown");
    }
    if (UIBonuses* bonuses = hud.bonuses.get()) {
        // Each event adds exactly one bonus, under the key it carries.
        events.Subscribe<BonusWon, UIBonuses>(*bonuses, [](UIBonuses& b, const BonusWon& e) { b.AddBonus(e.key, 1); });
    } else {
        engine::Log::Error("Scene: the match's screen has no bonuses bar; a bonus won in a gift is lost");
    }
}

void WireMatchCamera(MatchEvents& events, Cam& cam) {
    events.Subscribe<Answered, Cam>(cam, [](Cam& c, const Answered& e) {
        if (e.accepted) return;
        c.Shake(Cam::LIE_SHAKE_TIME, Cam::LIE_SHAKE_STRENGTH, Cam::LIE_SHAKE_VIBRATO, Cam::LIE_SHAKE_RANDOMNESS);
    });
}

}  // namespace Pendra
