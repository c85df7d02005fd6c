/*
 * Carries out a press without a pointer: it moves the interface's focus to the target by arrow
 * keys or a pad's directions, then confirms there. Reach is called again with the same walk name
 * until it returns true, and each call adds at most one press to the frame's input. Nothing of the
 * route is stored; every call plans again from where the focus stands, so a screen that changes
 * midway is taken as it is. FirstWay supplies the shortest route, and when it finds none Reach
 * feels its way by distance, with the stops in _visited to keep it from circling.
 */
#include "app/autoplay_input.h"

#include <array>
#include <deque>
#include <limits>
#include <utility>

#include "engine/ui/focus.h"

namespace app {

namespace {

// Left, right, up, down, with y growing downwards. FirstWay returns an index into this array and
// Reach uses index 3 as down, so the order matters; it also settles ties, the earlier way winning.
constexpr std::array<glm::vec2, 4> kWays{glm::vec2(-1.0f, 0.0f), glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, -1.0f),
                                         glm::vec2(0.0f, 1.0f)};

}  // namespace

std::optional<InputKind> InputKindFromName(const std::string& name) {
    if (name == "pointer") return InputKind::Pointer;
    if (name == "keys") return InputKind::Keys;
    if (name == "pad") return InputKind::Pad;
    return std::nullopt;
}

std::string InputKindName(InputKind kind) {
    switch (kind) {
        case InputKind::Pointer: return "pointer";
        case InputKind::Keys: return "keys";
        case InputKind::Pad: return "pad";
    }
    return "pointer";
}

void FramePad::Plug(engine::InputFrame& input) { input.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Added, 0}); }

void FramePad::Press(engine::PadButton button, engine::InputFrame& input) {
    // Down and up go into the same frame, so no button stays held into the next one.
    input.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Button, 0, button, true});
    input.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Button, 0, button, false});
}

FocusHand::FocusHand(InputKind kind, std::unique_ptr<PadOutput> pad) : _kind(kind), _pad(std::move(pad)) {
    // Direction and Press use _pad unchecked when the kind is Pad; this fallback guarantees that
    // it is there.
    if (_kind == InputKind::Pad && !_pad) _pad = std::make_unique<FramePad>();
}

void FocusHand::BeforeFrame() {
    if (_pad) _pad->BeforeFrame();
}

void FocusHand::Direction(glm::vec2 way, engine::InputFrame& input) const {
    if (_kind == InputKind::Pad) {
        const engine::PadButton button = way.x < 0.0f   ? engine::PadButton::DPadLeft
                                         : way.x > 0.0f ? engine::PadButton::DPadRight
                                         : way.y < 0.0f ? engine::PadButton::DPadUp
                                                        : engine::PadButton::DPadDown;
        _pad->Press(button, input);
        return;
    }
    const char* key = way.x < 0.0f ? "Left" : way.x > 0.0f ? "Right" : way.y < 0.0f ? "Up" : "Down";
    input.keys.push_back(engine::KeyEvent{key, true});
    input.keys.push_back(engine::KeyEvent{key, false});
}

void FocusHand::Press(engine::InputFrame& input) const {
    if (_kind == InputKind::Pad) {
        _pad->Press(engine::PadButton::A, input);
        return;
    }
    input.keys.push_back(engine::KeyEvent{"Return", true});
    input.keys.push_back(engine::KeyEvent{"Return", false});
}

// Breadth-first search over the candidates. The starting stop is never tested as the goal, so the
// caller must first rule out that the focus is already there. Empty when the focus is not among
// the candidates or no chain of arrows reaches the target.
std::optional<std::size_t> FocusHand::FirstWay(engine::FocusNavigator& navigator, const engine::FocusTarget& focused,
                                               const engine::Object* wanted, glm::vec2 aim) {
    // The fewest arrows from the focus to the target, over the moves the
    // screen offers now: a hand that heads for the nearest next stop can go
    // round a ring of cards for ever while the button lies beyond them.
    const std::vector<engine::FocusTarget> candidates = navigator.Candidates();
    const auto isGoal = [&](const engine::FocusTarget& target) {
        return wanted ? target.owner.get() == wanted : target.box.Contains(aim);
    };
    int start = -1;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].owner.get() == focused.owner.get()) start = static_cast<int>(i);
    }
    if (start < 0) return std::nullopt;
    // For each candidate reached, the first way of the walk that reached it.
    std::vector<int> firstWay(candidates.size(), -1);
    std::vector<bool> seen(candidates.size(), false);
    std::deque<int> queue{start};
    seen[static_cast<std::size_t>(start)] = true;
    while (!queue.empty()) {
        const int at = queue.front();
        queue.pop_front();
        for (std::size_t w = 0; w < kWays.size(); ++w) {
            const int next = engine::FocusNavigator::Toward(candidates, at, kWays[w]);
            if (next < 0 || seen[static_cast<std::size_t>(next)]) continue;
            seen[static_cast<std::size_t>(next)] = true;
            // Only the first step is kept, since the route is planned anew after it. If right (1)
            // leads from the start to A, and down leads from A to the target, A gets 1, the target
            // inherits 1, and the result is right.
            firstWay[static_cast<std::size_t>(next)] = at == start ? static_cast<int>(w) : firstWay[static_cast<std::size_t>(at)];
            if (isGoal(candidates[static_cast<std::size_t>(next)])) return static_cast<std::size_t>(firstWay[static_cast<std::size_t>(next)]);
            queue.push_back(next);
        }
    }
    return std::nullopt;
}

bool FocusHand::Visited(const engine::Object* object) const {
    for (const engine::Ref<engine::Object>& seen : _visited) {
        if (seen.get() == object) return true;
    }
    return false;
}

bool FocusHand::Reach(engine::World& world, const engine::Object* wanted, const std::string& walk, glm::vec2 aim,
                      engine::InputFrame& input) {
    // Plugging in takes a call of its own, before any button is sent, and happens once in the
    // hand's life.
    if (_kind == InputKind::Pad && !_plugged) {
        _pad->Plug(input);
        _plugged = true;
        return false;
    }
    // The last press has not reached the game yet: the focus is not where it will be.
    if (_pad && !_pad->ready()) return false;
    engine::FocusNavigator& navigator = engine::FocusNavigator::For(world);
    if (walk != _walk) {
        _walk = walk;
        _visited.clear();
    }
    // The first key only shows the focus.
    if (!navigator.shown()) {
        Direction(kWays[3], input);
        return false;
    }
    const std::optional<engine::FocusTarget> focused = navigator.Focused();
    if (!focused) return false;
    // Without a wanted object, the focus counts as arrived when its box contains the aim.
    const bool there = wanted ? focused->owner.get() == wanted : focused->box.Contains(aim);
    if (there) {
        Press(input);
        _walk.clear();
        _visited.clear();
        return true;
    }
    if (const std::optional<std::size_t> way = FirstWay(navigator, *focused, wanted, aim)) {
        Direction(kWays[*way], input);
        return false;
    }
    // The current stop is marked before the ways are compared, so a way that leads back to it does
    // not count as fresh.
    if (!Visited(focused->owner.get())) _visited.push_back(focused->owner);
    // No arrows lead there: the way whose next stop lies nearest the aim, among stops not yet visited
    // on this walk; when every way leads back, the nearest all the same.
    int best = -1;
    bool bestFresh = false;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < kWays.size(); ++i) {
        const std::optional<engine::FocusTarget> next = navigator.Peek(kWays[i]);
        if (!next) continue;
        const bool fresh = !Visited(next->owner.get());
        const bool hit = wanted ? next->owner.get() == wanted : next->box.Contains(aim);
        const float distance = hit ? -1.0f : glm::length(next->box.center() - aim);
        // Freshness outranks distance: a fresh stop 500 away beats a visited one 20 away. Between
        // equals the nearer wins, and a hit's -1 undercuts every real distance.
        if ((fresh && !bestFresh) || (fresh == bestFresh && distance < bestDistance)) {
            best = static_cast<int>(i);
            bestFresh = fresh;
            bestDistance = distance;
        }
    }
    if (best < 0) {
        // Nowhere to go by the arrows: the keyboard still has Tab.
        if (_kind == InputKind::Keys) {
            input.keys.push_back(engine::KeyEvent{"Tab", true});
            input.keys.push_back(engine::KeyEvent{"Tab", false});
        }
        return false;
    }
    // Every way led to a visited stop, so the memory starts over; otherwise no stop of this walk
    // could count as fresh again.
    if (!bestFresh) _visited.clear();
    Direction(kWays[static_cast<std::size_t>(best)], input);
    return false;
}

}  // namespace app
