/*
 * Turns each match event into a text line, and for some kinds also keeps a copy of the event.
 * Listen subscribes one handler for each event type through Hear, and the handlers write to the
 * log they are given. Call Listen before the match starts announcing, since the log is filled only
 * as events arrive. Tests then read the lines through Lines and Find, or look into the typed lists
 * for details that a line leaves out.
 */
#pragma once
// Listens to every announcement of a match, as the screens would, and keeps
// them in order: one short line each ("StateChanged Showing->End",
// "Offered 4", ...) and the values themselves. It can stand in for the
// rescue panel by answering the offer at once.

#include <optional>
#include <string>
#include <vector>

#include "core/map.h"
#include "core/match_events.h"
#include "engine/core/scene_object.h"

namespace testing_support {

// Being a component, it has to sit on a scene object, and it passes itself to the channel as the
// subscriber.
class MatchLog : public engine::ComponentT<MatchLog> {
public:
    // Holds all kinds of events in one list, so this is where the order between different kinds
    // can be checked.
    std::vector<std::string> lines;
    // This list and the five after it each keep the order of one kind of event. They grow together
    // with the matching lines: offers[1] belongs to the second "Offered" line.
    std::vector<Pendra::MatchEvent::Offered> offers;
    std::vector<Pendra::MatchEvent::Asked> asks;
    std::vector<Pendra::MatchEvent::Answered> answers;
    std::vector<Pendra::MatchEvent::Dropped> drops;
    std::vector<Pendra::MatchEvent::Message> messages;
    std::vector<Pendra::MatchEvent::Ended> ends;
    // Set: rescue offers are answered with it at once; none: they wait.
    std::optional<bool> rescueAnswer;
    // Reply functions of offers that came while `rescueAnswer` was empty. A test calls one with
    // true or false to answer; nothing here removes it afterwards.
    std::vector<std::function<void(bool)>> pendingRescues;

    void Listen(Pendra::MatchEvents& events) {
        using namespace Pendra::MatchEvent;
        using Pendra::Map;
        // Both states are written by name, so a test can look for one exact transition.
        Hear<StateChanged>(events, [](MatchLog& log, const StateChanged& e) {
            log.Line(std::string("StateChanged ") + Map::StateName(e.from) + "->" + Map::StateName(e.to));
        });
        Hear<StateUpdated>(events, [](MatchLog& log, const StateUpdated& e) {
            log.Line(std::string("StateUpdated ") + Map::StateName(e.state));
        });
        Hear<RoundStarted>(events, [](MatchLog& log, const RoundStarted& e) { log.Line("RoundStarted " + e.name); });
        Hear<Dealt>(events, [](MatchLog& log, const Dealt& e) { log.Line("Dealt " + e.board); });
        Hear<Offered>(events, [](MatchLog& log, const Offered& e) {
            log.offers.push_back(e);
            log.Line("Offered " + std::to_string(e.questions.size()));
        });
        Hear<Asked>(events, [](MatchLog& log, const Asked& e) {
            log.asks.push_back(e);
            // Any side other than Player is written as the challenger.
            log.Line(std::string("Asked ") + (e.side == Side::Player ? "player" : "challenger"));
        });
        Hear<Guessed>(events, [](MatchLog& log, const Guessed& e) {
            log.Line(std::string("Guessed ") + (e.side == Side::Player ? "player " : "challenger ") + e.character);
        });
        Hear<AnswerAwaited>(events, [](MatchLog& log, const AnswerAwaited&) { log.Line("AnswerAwaited"); });
        Hear<AnswerButtons>(events, [](MatchLog& log, const AnswerButtons& e) {
            log.Line(std::string("AnswerButtons ") + (e.up ? "up" : "down"));
        });
        Hear<Answered>(events, [](MatchLog& log, const Answered& e) {
            log.answers.push_back(e);
            log.Line(std::string("Answered ") + (e.accepted ? "accepted" : "refused"));
        });
        Hear<AnswerTaken>(events, [](MatchLog& log, const AnswerTaken&) { log.Line("AnswerTaken"); });
        Hear<Dropped>(events, [](MatchLog& log, const Dropped& e) {
            log.drops.push_back(e);
            log.Line("Dropped " + e.board);
        });
        Hear<Message>(events, [](MatchLog& log, const Message& e) {
            log.messages.push_back(e);
            log.Line("Message " + e.text);
        });
        Hear<RescueOffered>(events, [](MatchLog& log, const RescueOffered& e) {
            // Logged before the reply is given, so that whatever the reply sets off at once comes
            // after this line.
            log.Line("RescueOffered");
            // Tests whether an answer is set, not what it is: a stored false still replies at
            // once, with a refusal. It is read when the offer arrives, so setting it later does
            // not answer offers already waiting.
            if (log.rescueAnswer) {
                e.reply(*log.rescueAnswer);
            } else {
                log.pendingRescues.push_back(e.reply);
            }
        });
        Hear<Ended>(events, [](MatchLog& log, const Ended& e) {
            log.ends.push_back(e);
            log.Line(std::string("Ended ") + (e.won ? "won" : "lost"));
        });
        Hear<Replayed>(events, [](MatchLog& log, const Replayed&) { log.Line("Replayed"); });
    }

    // The lines that start with `prefix`, in order.
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : lines) {
            // Searching backwards from position 0 can match only at the start of the line. A short
            // prefix catches several kinds: "Answer" finds "AnswerAwaited" as well as "Answered
            // accepted", while "Answered " with its space finds only the latter kind. An empty
            // prefix returns all lines.
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        }
        return found;
    }
    // Position of the first line equal to `line` at or after `from`; lines.size() when none.
    std::size_t Find(const std::string& line, std::size_t from = 0) const {
        // The whole line has to match. To check that one line follows another, pass the first
        // result plus 1 as `from`; a start past the end gives lines.size() too.
        for (std::size_t i = from; i < lines.size(); ++i) {
            if (lines[i] == line) return i;
        }
        return lines.size();
    }

private:
    // E has to be named by the caller, because it cannot be deduced from a lambda that is
    // converted to std::function.
    template <class E>
    void Hear(Pendra::MatchEvents& events, std::function<void(MatchLog&, const E&)> call) {
        events.Subscribe<E, MatchLog>(*this, std::move(call));
    }
    void Line(std::string line) { lines.push_back(std::move(line)); }
};

}  // namespace testing_support
