#pragma once
// What the match announces, and the channel it announces it on. The match
// (the map, its boards, characters and challengers) is a model: it says what
// happens and never calls a panel. The in-match screens, the camera and the
// trace listen; the scene wires them. The channel sits on an object above the
// map (the game object), so every part of a match finds it by looking up its
// parents, and a match built in a test world without any screen still runs
// and announces.
//
// Listeners run in the order they were wired; an announcement nobody hears
// does nothing.

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/map.h"
#include "engine/core/event.h"
#include "engine/core/scene_object.h"

namespace Pendra {

namespace MatchEvent {

enum class Side { Player, Challenger };

// The map's state was assigned; its entry has not run yet.
struct StateChanged {
    Map::States from;
    Map::States to;
};
// The state's entry has run (offers dealt, the end decided), or what the
// state shows has changed (a life brings the questions back): the panels
// follow the state now.
struct StateUpdated {
    Map::States state;
};
// The match of a round starts.
struct RoundStarted {
    std::string map;
    int round;
    std::string name;
};
// A board was dealt: its characters in trap order and its secret one.
struct Dealt {
    std::string board;
    std::vector<std::string> characters;
    std::string secret;
};
// The player is offered these questions, in button order: positions in the
// secret character's list, and their names.
struct Offered {
    std::vector<int> questions;
    std::vector<std::string> names;
};
// A question was asked, with its truthful answer; the challenger's carries
// its drawn target share and the share its question keeps.
struct Asked {
    Side side;
    std::string question;
    bool answer;
    std::optional<float> target;
    std::optional<float> ratio;
};
// A character was named.
struct Guessed {
    Side side;
    std::string character;
    bool correct;
};
// The challenger's question or name is up and waits for the player's
// answer: the player's card shows.
struct AnswerAwaited {};
// The yes and no buttons come up, or go.
struct AnswerButtons {
    bool up;
};
// The player answered the challenger; a lie is refused.
struct Answered {
    bool answer;
    bool accepted;
};
// The accepted answer is taken in: the player's card goes.
struct AnswerTaken {};
// A character was marked dying on a board.
struct Dropped {
    std::string board;
    std::string character;
};
// A line for the player: a round's name, praise for a good drop.
struct Message {
    std::string text;
    float duration;
};
// The match is lost and may be played again after a rescue: `reply` takes
// the player's answer (true: rescued). Unheard, the offer counts as declined.
struct RescueOffered {
    std::function<void(bool)> reply;
};
// The match is over; `secret` is the player's board's secret character.
struct Ended {
    bool won;
    int choices;
    int round;
    std::string secret;
};

// The game's own announcements about the match's screens.
// The match's screens come up as play starts, and go on every transition.
struct ScreenShown {
    bool shown;
};
// The lost match was rebuilt after a rescue: the player's new card shows.
struct Replayed {};
// An opened gift held a bonus of the match ("life", "half", "reload").
struct BonusWon {
    std::string key;
};

}  // namespace MatchEvent

class MatchEvents : public engine::ComponentT<MatchEvents> {
public:
    // `call(listener, event)` hears every announced E while `listener` lives.
    template <class E, class T>
    void Subscribe(T& listener, std::function<void(T&, const E&)> call) {
        Channel<E>().AddPersistentListener(listener, std::move(call));
    }
    // A listener that needs no event value.
    template <class E, class T>
    void Subscribe(T& listener, void (T::*method)()) {
        Subscribe<E, T>(listener, [method](T& target, const E&) { (target.*method)(); });
    }

    template <class E>
    void Announce(const E& event) const {
        Channel<E>().Invoke(event);
    }
    // Someone listens to E.
    template <class E>
    bool IsHeard() const {
        return Channel<E>().listenerCount() > 0;
    }

    // The channel on `component`'s object or above it; nullptr when none.
    static MatchEvents* Of(const engine::Component& component);
    // Announces on the channel above `from`; nothing when there is none.
    template <class E>
    static void Announce(const engine::Component& from, const E& event) {
        if (const MatchEvents* events = Of(from)) events->Announce(event);
    }

private:
    template <class... E>
    using Channels = std::tuple<engine::Event<const E&>...>;

    template <class E>
    engine::Event<const E&>& Channel() {
        return std::get<engine::Event<const E&>>(_channels);
    }
    template <class E>
    const engine::Event<const E&>& Channel() const {
        return std::get<engine::Event<const E&>>(_channels);
    }

    Channels<MatchEvent::StateChanged, MatchEvent::StateUpdated, MatchEvent::RoundStarted, MatchEvent::Dealt,
             MatchEvent::Offered, MatchEvent::Asked, MatchEvent::Guessed, MatchEvent::AnswerAwaited,
             MatchEvent::AnswerButtons, MatchEvent::Answered, MatchEvent::AnswerTaken, MatchEvent::Dropped,
             MatchEvent::Message, MatchEvent::RescueOffered, MatchEvent::Ended, MatchEvent::ScreenShown,
             MatchEvent::Replayed, MatchEvent::BonusWon>
        _channels;
};

}  // namespace Pendra
