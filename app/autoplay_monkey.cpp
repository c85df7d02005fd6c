/*
 * Rolls dice on each idle frame for whether a careless action starts, then plays the action out
 * one frame at a time. Start picks the kind of action by weight, settles what it hits, writes the
 * trace line and queues a script of pointer or key events; BeforeFrame hands out one entry of that
 * script per call until it is empty. Targets come from Choose, which looks for a button or a card
 * and falls back to a random point on the screen. The draws share one generator, so their order
 * and number matter for a run that should repeat.
 */
#include "app/autoplay_monkey.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/board.h"
#include "core/game.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "interface/menu_game.h"
#include "presentation/cam.h"
#include "presentation/trap.h"

namespace app {

namespace {

// The hand's own generator never shares a seed with the game's nor the sensible hand's.
constexpr std::uint32_t kHandSeedSalt = 0x85ebca6bu;
// Frames between the two taps of a double tap, and the frames of a swipe.
constexpr int kSwipeFrames = 6;
// How far a swipe goes and how far the second tap of a double tap lands from the first, in pixels.
constexpr float kSwipeReach = 360.0f;
constexpr float kDoubleTapReach = 6.0f;

// The keys of the match (questions, yes, no) and others a player might hit.
constexpr std::array<const char*, 6> kGameKeys{"1", "2", "3", "4", "Y", "N"};
constexpr std::array<const char*, 10> kOtherKeys{"Return", "Space", "Backspace", "Left", "Right",
                                                 "Up",     "Down",  "A",         "Q",    "5"};

// Weights are relative: Start sums them, so an entry can be added or changed without keeping the
// total at 100.
struct Weighted {
    MonkeyHand::Action action;
    int weight;
};
// The roll walks down this table, subtracting as it goes. With the total at 100, a roll of 70
// passes Tap (70 - 65 = 5) and lands in DoubleTap, since 5 is below 12.
constexpr std::array<Weighted, 4> kActions{{
    {MonkeyHand::Action::Tap, 65},
    {MonkeyHand::Action::DoubleTap, 12},
    {MonkeyHand::Action::Swipe, 6},
    {MonkeyHand::Action::Key, 17},
}};

// A point inside the quad of screen corners (top-left, top-right, bottom-right, bottom-left).
glm::vec2 InsideQuad(const std::array<glm::vec2, 4>& c, float u, float v) {
    // Blends along the top and bottom edges by u, then between those two points by v, so a rotated
    // or slanted quad works as well as an upright one. u and v must stay within 0 to 1.
    const glm::vec2 top = c[0] + (c[1] - c[0]) * u;
    const glm::vec2 bottom = c[3] + (c[2] - c[3]) * u;
    return top + (bottom - top) * v;
}

// Zero is on the screen, the full width or height is not: at a width of 800, x may reach 799.9 but
// not 800.
bool OnScreen(const glm::vec2& p) {
    return p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(engine::Screen::width()) &&
           p.y < static_cast<float>(engine::Screen::height());
}

// The match's quit button, while a match screen exists.
const engine::Button* QuitButton(engine::World& world) {
    // Null without a game, its menu or the button; AnyButton then finds no button equal to it and
    // leaves none out.
    const Pendra::Game* game = world.FindObjectOfType<Pendra::Game>(true);
    const Pendra::MenuGame* hud = game ? game->menuGame.get() : nullptr;
    return hud ? hud->bBack.get() : nullptr;
}

// The board a trap stands on, named as the trace names it ("player",
// "challenger", "table3a"), or the collection's.
std::string BoardOf(const Pendra::Trap& trap) {
    const auto* board = trap.gameObject().GetComponentInParent<Pendra::Board>();
    return board ? board->TraceName() : "collection";
}

}  // namespace

// 123.456 becomes 123.5. The value is widened to double first, so the result is the double nearest
// to that tenth and prints short.
double TracePixel(float value) { return std::round(static_cast<double>(value) * 10.0) / 10.0; }

const char* MonkeyActionName(MonkeyHand::Action action) {
    switch (action) {
        case MonkeyHand::Action::Tap: return "tap";
        case MonkeyHand::Action::DoubleTap: return "double_tap";
        case MonkeyHand::Action::Swipe: return "swipe";
        case MonkeyHand::Action::Key: return "key";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can still warn when a new action lacks its name.
    return "tap";
}

MonkeyHand::MonkeyHand(std::uint32_t seed) : _random(seed ^ kHandSeedSalt) {}

// An action runs to its end before another can start, because the dice are rolled only while the
// script is empty.
bool MonkeyHand::BeforeFrame(engine::World& world, engine::InputFrame& input) {
    if (_script.empty()) {
        // The frame before this one says how long this one will be: frames
        // follow the clock in a window and are fixed in a fast run.
        const double seconds = std::clamp(world.clock().unscaledDeltaTimeExact(), 0.0, 0.1);
        // Chance of at least one event in this time at a steady average rate, so the pace hardly
        // depends on the frame rate: 1/60 s gives about 0.013. The clamp holds a long stall to 0.1
        // s, about 0.077.
        const double chance = 1.0 - std::exp(-ACTIONS_PER_SECOND * seconds);
        if (!std::bernoulli_distribution(chance)(_random)) return false;
        Start(world);
    }
    // Start queues at least two frames, so there is a front here. It is moved out before pop_front
    // destroys it, and its events are appended, keeping what the input already holds.
    FrameInput frame = std::move(_script.front());
    _script.pop_front();
    input.pointers.insert(input.pointers.end(), frame.pointers.begin(), frame.pointers.end());
    input.keys.insert(input.keys.end(), frame.keys.begin(), frame.keys.end());
    return true;
}

// Plans the whole action at once. Points are fixed from the screen as it stands now, so a card or
// button that moves while the script plays is not followed.
void MonkeyHand::Start(engine::World& world) {
    ++_actions;
    int total = 0;
    for (const Weighted& w : kActions) total += w.weight;
    int roll = Index(total);
    Action action = Action::Tap;
    for (const Weighted& w : kActions) {
        if (roll < w.weight) {
            action = w.action;
            break;
        }
        roll -= w.weight;
    }
    // The trace line goes with the frame that gets the input.
    const auto trace = [&](nlohmann::ordered_json fields) {
        if (!world.trace().IsOpen()) return;
        nlohmann::ordered_json line{{"hand", "careless"}, {"action", MonkeyActionName(action)}};
        for (auto& [key, value] : fields.items()) line[key] = value;
        // The count still belongs to the frame before, hence the plus one.
        world.trace().Write("input", line, world.clock().timeExact(), world.clock().frameCount() + 1);
    };
    // Keys need no point, so this returns before Choose makes any draws. Press and release go in
    // separate frames.
    if (action == Action::Key) {
        const std::string key = AnyKey();
        _script.push_back(FrameInput{{}, {engine::KeyEvent{key, true}}});
        _script.push_back(FrameInput{{}, {engine::KeyEvent{key, false}}});
        trace({{"key", key}});
        return;
    }
    // Only the first point is traced; the second tap of a double tap and the end of a swipe are
    // drawn afterwards.
    const Target target = Choose(world);
    trace({{"aim", target.aim}, {"x", TracePixel(target.point.x)}, {"y", TracePixel(target.point.y)}});
    switch (action) {
        case Action::Tap: Tap(target.point); break;
        // Four frames in a row: down, up, down, up.
        case Action::DoubleTap: {
            Tap(target.point);
            Tap(Near(target.point, kDoubleTapReach));
            break;
        }
        // Eight frames: down, six even moves, up. The third move is halfway (3 / 6), and the sixth
        // already reaches the end, so the finger lifts where it rests.
        case Action::Swipe: {
            const glm::vec2 end = Near(target.point, kSwipeReach);
            _script.push_back(FrameInput{{{FINGER, engine::PointerPhase::Down, target.point}}, {}});
            for (int i = 1; i <= kSwipeFrames; ++i) {
                const glm::vec2 p = target.point + (end - target.point) * (static_cast<float>(i) / kSwipeFrames);
                _script.push_back(FrameInput{{{FINGER, engine::PointerPhase::Move, p}}, {}});
            }
            _script.push_back(FrameInput{{{FINGER, engine::PointerPhase::Up, end}}, {}});
            break;
        }
        case Action::Key: break;
    }
}

// Each aim has one chance in three, but a failed button or card search also ends up anywhere, so a
// point always comes back.
MonkeyHand::Target MonkeyHand::Choose(engine::World& world) {
    Target target;
    // The cast relies on Aim having three values numbered from 0; a new aim needs a larger Index.
    switch (static_cast<Aim>(Index(3))) {
        case Aim::Button:
            if (AnyButton(world, target)) return target;
            break;
        case Aim::Card:
            if (AnyCard(world, target)) return target;
            break;
        case Aim::Anywhere: break;
    }
    return AnyPoint();
}

MonkeyHand::Target MonkeyHand::AnyPoint() {
    return Target{"anywhere", {Uniform(0.0f, static_cast<float>(engine::Screen::width()) - 1.0f),
                               Uniform(0.0f, static_cast<float>(engine::Screen::height()) - 1.0f)}};
}

bool MonkeyHand::AnyButton(engine::World& world, Target& target) {
    const engine::Button* quit = QuitButton(world);
    // Drawn once per call, whether or not a quit button exists. When it succeeds the button merely
    // joins the list: among five buttons its chance is 1/40 times 1/5, or 1 in 200.
    const bool mayQuit = OneIn(QUIT_BUTTON_ONE_IN);
    std::vector<const engine::Button*> buttons;
    for (const engine::Button* button : world.FindObjectsOfType<engine::Button>()) {
        if (button == quit && !mayQuit) continue;
        const auto* rect = button->GetComponent<engine::RectTransform>();
        if (!rect && button->targetGraphic) rect = button->targetGraphic->rectTransform();
        if (rect) buttons.push_back(button);
    }
    if (buttons.empty()) return false;
    const engine::Button& button = *buttons[static_cast<std::size_t>(Index(static_cast<int>(buttons.size())))];
    const auto* rect = button.GetComponent<engine::RectTransform>();
    // Cannot be null: the loop kept only buttons with a rect of their own or a graphic that has
    // one.
    if (!rect) rect = button.targetGraphic->rectTransform();
    const glm::vec2 point = InsideQuad(rect->GetScreenCorners(), Uniform(0.1f, 0.9f), Uniform(0.1f, 0.9f));
    // A button may lie partly or wholly outside the screen. No other button is tried; Choose takes
    // a random point instead.
    if (!OnScreen(point)) return false;
    target = Target{"button " + button.gameObject().name, point};
    return true;
}

bool MonkeyHand::AnyCard(engine::World& world, Target& target) {
    const Pendra::Cam* cam = Pendra::PDBehaviour::CAM.get();
    const engine::Camera* eye = cam ? cam->camera() : nullptr;
    if (!eye) return false;
    struct Seen {
        const Pendra::Trap* trap;
        glm::vec2 point;
    };
    std::vector<Seen> seen;
    for (const Pendra::Trap* trap : world.FindObjectsOfType<Pendra::Trap>()) {
        const glm::vec3 p = eye->WorldToScreenPoint(trap->transform().position());
        // A trap behind the camera can still project onto screen coordinates, so the depth must be
        // positive too.
        if (p.z > 0.0f && OnScreen({p.x, p.y})) seen.push_back(Seen{trap, {p.x, p.y}});
    }
    if (seen.empty()) return false;
    const Seen& pick = seen[static_cast<std::size_t>(Index(static_cast<int>(seen.size())))];
    // Somewhere over the tile, not always its middle.
    glm::vec2 point = pick.point;
    if (const auto* box = pick.trap->gameObject().GetComponentInChildren<engine::BoxCollider>()) {
        // The offset scales with the box and stays within its inner 90 percent: a size of 2 along
        // x allows 0.9 to either side of the centre. Height stays at the centre's.
        const glm::vec3 local = box->center + glm::vec3(Uniform(-0.45f, 0.45f), 0.0f, Uniform(-0.45f, 0.45f)) *
                                                  box->size;
        const glm::vec3 p = eye->WorldToScreenPoint(box->gameObject().transform().TransformPoint(local));
        // Otherwise the trap's own position stands, already known to be on the screen.
        if (p.z > 0.0f && OnScreen({p.x, p.y})) point = {p.x, p.y};
    }
    target = Target{"card " + BoardOf(*pick.trap), point};
    return true;
}

std::string MonkeyHand::AnyKey() {
    if (OneIn(ESCAPE_ONE_IN)) return "Escape";
    // The game's keys twice as often as the others.
    const int roll = Index(static_cast<int>(kGameKeys.size() * 2 + kOtherKeys.size()));
    // 22 slots: rolls 0 to 11 cover the six game keys in pairs, so 7 gives "4"; 12 to 21 cover the
    // others, so 15 gives "Left".
    if (roll < static_cast<int>(kGameKeys.size() * 2)) return kGameKeys[static_cast<std::size_t>(roll / 2)];
    return kOtherKeys[static_cast<std::size_t>(roll) - kGameKeys.size() * 2];
}

// Down and up go in separate frames, so the game sees a press before its release.
void MonkeyHand::Tap(const glm::vec2& point) {
    _script.push_back(FrameInput{{{FINGER, engine::PointerPhase::Down, point}}, {}});
    _script.push_back(FrameInput{{{FINGER, engine::PointerPhase::Up, point}}, {}});
}

// Each axis is drawn on its own, so the result lies in a square around the point, then is clamped
// to the screen. Near an edge a swipe can come out shorter.
glm::vec2 MonkeyHand::Near(const glm::vec2& point, float reach) {
    const glm::vec2 p = point + glm::vec2(Uniform(-reach, reach), Uniform(-reach, reach));
    return glm::clamp(p, glm::vec2(0.0f),
                      glm::vec2(static_cast<float>(engine::Screen::width()) - 1.0f,
                                static_cast<float>(engine::Screen::height()) - 1.0f));
}

float MonkeyHand::Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(_random); }

// Callers index arrays with the result, so it must stay below count, and count must be above zero;
// they check for empty lists first.
int MonkeyHand::Index(int count) { return engine::UniformInt(_random, 0, count); }

bool MonkeyHand::OneIn(int n) { return Index(n) == 0; }

}  // namespace app
