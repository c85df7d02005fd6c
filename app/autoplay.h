#pragma once
// A bot that plays the game through its real interface, the way a player
// does: each frame it looks at what the screen shows and, when a screen waits
// for a press, puts one finger down on the button's centre (or on a standing
// card of the player's board) and lifts it in the next frame, through the
// engine's input path. It closes popups, opens gifts, takes or declines ads
// with its own seeded draws, answers the challenger truthfully from the
// player's own card, and plays its own turns with its strategy. It never
// calls a game method to move the game on. The monkey bot adds a careless
// hand (app/autoplay_monkey.h) that taps and hits keys between these presses.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "app/autoplay_input.h"
#include "app/autoplay_monkey.h"
#include "app/autoplay_report.h"
#include "app/autoplay_strategy.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/device/input.h"

namespace Pendra {
class Game;
class Character;
namespace GameUtils {
class LocalAdNetwork;
}
}  // namespace Pendra

namespace engine::ui {
class Button;
}

namespace app {

struct AutoplaySettings {
    int matches = 1;
    BotKind bot = BotKind::Random;
    std::uint32_t seed = 0;
    // Game seconds without anything to press, or without the game moving on
    // whatever the bot presses, before the bot gives up.
    double patienceSeconds = 300.0;
    // A finger, or the keys or a pad alone through the focus.
    InputKind input = InputKind::Pointer;
};

class Autoplay {
public:
    // A press waits until its target has stood still this long (five fixed
    // frames), so a button that is still growing into view or a card the
    // camera is still turning to is never missed.
    static constexpr double SETTLE_SECONDS = 5.0 * engine::World::FIXED_STEP;
    // How long the bot waits after lifting its finger before it looks again.
    static constexpr double AFTER_TAP_SECONDS = 3.0 * engine::World::FIXED_STEP;
    static constexpr int FINGER = 7;

    // `pad`: where the presses of --input pad go; the engine-level pad when none.
    Autoplay(engine::World& world, AutoplaySettings settings, std::unique_ptr<PadOutput> pad = nullptr);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Adds the bot's finger to the frame's input; called before each frame.
    // Its waits count the game time of the frames it looks at.
    void BeforeFrame(engine::InputFrame& input);
    // Unscaled seconds the game may run on without the bot looking: 0 when it
    // acts in the next frame (a finger to lift, the monkey's hand, which may
    // act in any frame); while it waits, the time left of its wait, then one
    // frame more; infinity while it only waits for the game to show something.
    // It looks in the frames the game needs: after a change, only when
    // something in the game would act on it, so what shows between two of
    // them (a button passing its full size while it still grows) it sees in
    // the next frame that comes.
    double QuietSeconds() const;
    // The matches are played, or the bot gave up (see failure()).
    bool Finished() const;
    // Why the bot gave up; empty while it plays or when it finished well.
    const std::string& failure() const { return _failure; }
    const AutoplayReport& report() const { return _report; }
    const AutoplaySettings& settings() const { return _settings; }
    // Presses made, for the log of a run.
    long long presses() const { return _presses; }

private:
    struct Tap {
        std::string what;  // names the target; a press waits until it is the same a few frames
        glm::vec2 point{0.0f};
        // The button or card the press is for, within the frame that decided it.
        const engine::Object* target = nullptr;
    };
    enum class Waiting { Nothing, Busy };

    std::optional<Tap> Decide();
    std::optional<Tap> Overlays();
    // Screens only a careless press opens: the settings panel and the ad network's debugger.
    std::optional<Tap> StrayScreens();
    std::optional<Tap> Menus(Pendra::Game& game);
    std::optional<Tap> Match(Pendra::Game& game);
    std::optional<Tap> PlayerTurn(Pendra::Game& game);
    std::optional<Tap> AnswerChallenger(Pendra::Game& game);
    std::optional<Tap> GiftScreen(Pendra::Game& game);
    std::optional<Tap> Collection();

    // A press on `button` when it shows, can be pressed and would get the press.
    std::optional<Tap> Press(const engine::ui::Button* button, const std::string& what) const;
    std::optional<Tap> TapCard(Pendra::Game& game, Pendra::Character& card) const;
    // The bot's own yes/no, drawn once per offer named `offer`.
    bool Choose(const std::string& offer);

    Pendra::Game* FindGame();
    Pendra::GameUtils::LocalAdNetwork* FindAds();
    // The monkey's trace line of a sensible press, so a run shows every input it was given.
    void TracePress(const Tap& tap);

    engine::World& _world;
    AutoplaySettings _settings;
    BotRandom _random;
    AutoplayReport _report;
    // The monkey's careless hand; none for the other bots.
    std::unique_ptr<MonkeyHand> _hand;
    // Presses by the focus, for --input keys and pad; none for a finger.
    std::unique_ptr<FocusHand> _focusHand;
    engine::Ref<Pendra::Game> _game;
    engine::Ref<Pendra::GameUtils::LocalAdNetwork> _ads;

    std::optional<glm::vec2> _fingerDown;
    // Game seconds still to wait after a press, and how long the target of
    // the next press has stood still.
    double _cooldown = 0.0;
    std::string _candidate;
    double _settled = 0.0;
    long long _presses = 0;
    double _lastPress = 0.0;
    // When the bot last looked, and whether it looks again in the next frame.
    double _lastLook = 0.0;
    bool _lookSoon = false;
    std::string _lastAim;
    // When a trace line last said the game moved on.
    double _lastProgress = 0.0;
    std::string _failure;
    // What the bot looked for last, named when it gives up.
    std::string _waiting;
    // Offers already decided (the ad of this rescue, this win's claim, ...).
    std::string _offer;
    bool _offerChoice = false;
    // The move of the current player's turn, kept until the turn ends.
    long long _turnFrame = -1;
    std::optional<Move> _move;
    std::string _moveCard;
};

}  // namespace app
