/*
 * Lets keys and a gamepad drive the UI by keeping one pressable thing focused and turning a press
 * into pointer events added to the same input frame. HandleInput starts a fresh look at the
 * screen, notes the device in use, then hands key and pad presses to Act and ActPad. The actions
 * that move or press the focus scan for candidates and run Settle first, so they start from a
 * target that still exists. FocusRing::LateUpdate repeats that look later in the frame and draws
 * around the result. A world's input handler owns its navigator; the registry here only observes
 * it.
 */
#include "engine/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_render.h"

namespace engine::ui {

namespace {

// Worlds with a navigator; an entry expires with its world's handler list.
std::vector<std::pair<const World*, std::weak_ptr<FocusNavigator>>>& Registry() {
    // Weak pointers matter here: a navigator holds its world by reference, so the registry must
    // not keep one alive after that world's handlers are gone.
    static std::vector<std::pair<const World*, std::weak_ptr<FocusNavigator>>> registry;
    return registry;
}

// Rows of reading order: centres this close in height read as one row.
constexpr float kRowPixels = 40.0f;
// A move prefers what lies straight that way over what lies nearer but aside.
constexpr float kAsideWeight = 2.0f;

// A rotated rect yields the upright box around its four corners. Both ends start at a real corner
// rather than at zero, which would stretch the box to the screen's origin.
ScreenBox BoxOf(const RectTransform& rect) {
    const auto corners = rect.GetScreenCorners();
    ScreenBox box{corners[0], corners[0]};
    for (const glm::vec2& c : corners) {
        box.min = glm::min(box.min, c);
        box.max = glm::max(box.max, c);
    }
    return box;
}

// The button's own rect wins over its target graphic's. Null means it has neither, and ReachableOf
// then leaves the button out.
const RectTransform* RectOfButton(const Button& button) {
    if (const auto* rect = button.GetComponent<RectTransform>()) return rect;
    return button.targetGraphic ? button.targetGraphic->rectTransform() : nullptr;
}

// The scope a button belongs to: the nearest enabled one at or above it.
const FocusScope* ScopeOf(const SceneObject& object) {
    // The walk includes the object itself and passes over a disabled scope, so buttons inside one
    // count for the next enabled scope above it.
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (const auto* scope = o->GetComponent<FocusScope>(); scope && scope->isActiveAndEnabled()) return scope;
    }
    return nullptr;
}

// Rows are fixed bands, not a distance between two centres, because the sorts need a consistent
// ordering and "close to" is not transitive. Centres at y 45 and 75 both floor to row 1, so x
// decides; one at y 35 is in row 0 and comes before both.
bool ReadsBefore(const FocusTarget& a, const FocusTarget& b) {
    const float rowA = std::floor(a.box.center().y / kRowPixels);
    const float rowB = std::floor(b.box.center().y / kRowPixels);
    if (rowA != rowB) return rowA < rowB;
    return a.box.center().x < b.box.center().x;
}

// Compares by identity. The early return for null matters: a target whose owner has been destroyed
// also reads as null and would otherwise match.
int IndexOf(const std::vector<FocusTarget>& targets, const Object* owner) {
    if (!owner) return -1;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].owner.get() == owner) return static_cast<int>(i);
    }
    return -1;
}

// Returns -1 for an empty list. On equal distances the earlier target stays, because the
// comparison is strict.
int Nearest(const std::vector<FocusTarget>& targets, glm::vec2 point) {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const float d = glm::length(targets[i].box.center() - point);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Counts the group object itself as well as its descendants. The button must not be null.
bool ButtonUnder(const Button* button, const SceneObject& group) {
    for (const SceneObject* o = &button->gameObject(); o; o = o->parent()) {
        if (o == &group) return true;
    }
    return false;
}

}  // namespace

// ---- the reachable buttons ----

std::vector<FocusTarget> ReachableButtons(World& world, const SceneObject* root) {
    return ReachableOf(world, root ? root->GetComponentsInChildren<Button>() : world.FindObjectsOfType<Button>());
}

// One CollectUi listing serves the whole call, and each drawIndex is a position in that listing.
// Compare draw indices only between targets returned by the same call. The buttons passed in must
// not be null.
std::vector<FocusTarget> ReachableOf(World& world, const std::vector<Button*>& buttons) {
    std::vector<FocusTarget> out;
    if (buttons.empty()) return out;
    const ScreenSize screen = Screen::size();
    std::vector<UiElement> elements;
    CollectUi(world, screen, elements);
    for (Button* button : buttons) {
        if (!button->IsInteractable()) continue;
        const RectTransform* rect = RectOfButton(*button);
        if (!rect) continue;
        const ScreenBox box = BoxOf(*rect);
        // Drops a button less than one pixel wide or high, such as one scaled down to nothing by
        // an animation.
        if (box.max.x - box.min.x < 1.0f || box.max.y - box.min.y < 1.0f) continue;
        const glm::vec2 centre = box.center();
        // Only what a tap on its centre would press.
        const int hit = EventSystem::TopHitIndex(elements, centre, static_cast<float>(screen.height));
        // The hit graphic may be a child of the button, such as its label, so it is mapped back to
        // a button before comparing. A panel or another button over the centre gives a different
        // result and rules this one out. The sign test must come first, since -1 is no valid
        // index.
        if (hit < 0 || EventSystem::ButtonFor(*elements[static_cast<std::size_t>(hit)].graphic) != button) continue;
        out.push_back(FocusTarget{Ref<Object>(static_cast<Object&>(*button)), box, centre, false, hit});
    }
    return out;
}

// ---- scope ----

void FocusScope::Awake() { FocusNavigator::For(gameObject().world()).Register(*this); }

// Dead references are purged first, and a scope already known is not added twice. Disabled scopes
// stay listed, because LookAtScreen checks at each look which ones are active.
void FocusNavigator::Register(FocusScope& scope) {
    std::erase_if(_scopes, [](const Ref<FocusScope>& known) { return !known; });
    for (const Ref<FocusScope>& known : _scopes) {
        if (known.get() == &scope) return;
    }
    _scopes.emplace_back(scope);
}

// ---- navigator ----

FocusNavigator& FocusNavigator::For(World& world) {
    auto& registry = Registry();
    // Clearing expired entries keeps the list from growing as worlds come and go, and drops
    // entries whose world address may since have been reused.
    std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
    if (FocusNavigator* found = Find(world)) return *found;
    auto navigator = std::make_shared<FocusNavigator>(world);
    registry.emplace_back(&world, navigator);
    // The lambda's copy of the shared pointer is what keeps the navigator alive once this function
    // returns. The returned reference is good only while the world keeps this handler.
    world.AddInputHandler(INPUT_PRIORITY, [navigator](InputFrame& input) { navigator->HandleInput(input); });
    return *navigator;
}

// Creates nothing, unlike For. The returned pointer does not extend the navigator's life, so
// callers should look it up again rather than store it.
FocusNavigator* FocusNavigator::Find(const World& world) {
    for (const auto& [w, navigator] : Registry()) {
        if (w != &world) continue;
        if (auto live = navigator.lock()) return live.get();
    }
    return nullptr;
}

InputDevice FocusNavigator::LastDevice() {
    const World* world = World::Current();
    const FocusNavigator* navigator = world ? Find(*world) : nullptr;
    return navigator ? navigator->lastDevice() : InputDevice::Pointer;
}

FocusNavigator::Scan FocusNavigator::ScanScreen() {
    // What the screen offers changes only as the frame runs: one look per
    // stage of a frame serves every move, peek and press of that stage.
    const long long frame = _world.clock().frameCount();
    // Both keys are needed: the epoch separates stages within one frame, and the frame number
    // retires a scan when nobody called Invalidate in between.
    if (_cached && _cachedEpoch == _epoch && _cachedFrame == frame) {
        // Objects can be destroyed after the scan was stored, so the copy handed out is filtered
        // again on each use.
        Scan scan = *_cached;
        std::erase_if(scan.candidates, [](const FocusTarget& target) { return !target.owner; });
        // The scan holds its owner as a raw pointer, which cannot tell that the scope died. The
        // reference kept beside it can, so the pointer is cleared before anyone follows it.
        if (scan.owner && !_cachedOwner) scan.owner = nullptr;
        return scan;
    }
    Scan scan = LookAtScreen();
    _cached = scan;
    _cachedOwner = scan.owner ? Ref<FocusScope>(*scan.owner) : Ref<FocusScope>();
    _cachedEpoch = _epoch;
    _cachedFrame = frame;
    return scan;
}

FocusNavigator::Scan FocusNavigator::LookAtScreen() {
    Scan scan;
    // The screens' own buttons: a look through the shown scopes, not the whole scene.
    std::vector<FocusScope*> scopes;
    std::vector<Button*> buttons;
    for (const Ref<FocusScope>& known : _scopes) {
        FocusScope* scope = known.get();
        if (!scope || !scope->isActiveAndEnabled()) continue;
        scopes.push_back(scope);
        for (Button* button : scope->gameObject().GetComponentsInChildren<Button>()) {
            // A nested scope's buttons also turn up under the outer scope. This test gives each
            // button to its nearest scope alone, so none is listed twice.
            if (ScopeOf(button->gameObject()) == scope) buttons.push_back(button);
        }
    }
    // The buttons of all the scopes go through one call so that their draw indices can be compared
    // below.
    const std::vector<FocusTarget> reachable = ReachableOf(_world, buttons);
    if (scopes.empty()) {
        scan.candidates = ReachableButtons(_world, nullptr);
        return scan;
    }
    // The top-most scope with a candidate: the one whose buttons draw last.
    // A scope's own targets (cards) are looked for only when it wins that way,
    // or when no scope has a button to offer: they cost a look into the 3D scene.
    int bestRank = std::numeric_limits<int>::min();
    // A scope ranks by its highest draw index. If one has buttons at 12 and 40 and another a
    // single button at 31, the ranks are 40 and 31 and the first takes the focus. A scope with no
    // reachable button is skipped.
    for (FocusScope* scope : scopes) {
        std::vector<FocusTarget> own;
        int rank = -1;
        for (const FocusTarget& target : reachable) {
            const auto* button = dynamic_cast<const Button*>(target.owner.get());
            if (!button || ScopeOf(button->gameObject()) != scope) continue;
            own.push_back(target);
            rank = std::max(rank, target.drawIndex);
        }
        if (own.empty() || rank < bestRank) continue;
        bestRank = rank;
        scan.owner = scope;
        scan.candidates = std::move(own);
    }
    // Appends a scope's additional targets after its buttons and discards those whose owner is
    // already gone. The callback is optional.
    const auto addExtras = [&scan](FocusScope& scope) {
        if (!scope.extraTargets) return;
        for (FocusTarget& extra : scope.extraTargets()) {
            if (extra.owner) scan.candidates.push_back(std::move(extra));
        }
    };
    if (scan.owner) {
        addExtras(*scan.owner);
        return scan;
    }
    // With no button to rank by, scopes are tried in the order they registered, and the first
    // whose extra targets yield something becomes the owner.
    for (FocusScope* scope : scopes) {
        addExtras(*scope);
        if (!scan.candidates.empty()) {
            scan.owner = scope;
            return scan;
        }
    }
    // Nothing of the screens can be reached: what lies over them (an overlay with no scope) may be.
    scan.candidates = ReachableButtons(_world, nullptr);
    return scan;
}

// Updates the focus state as well as returning an index, so even a query such as Focused or Peek
// can change what is focused. The index is valid only for the candidates of this scan, in their
// present order.
int FocusNavigator::Settle(const Scan& scan) {
    const std::vector<FocusTarget>& candidates = scan.candidates;
    // The starting point is the scope's firstSelected if it is a candidate, else the first target
    // in reading order, else -1 when there are none.
    const auto start = [&] {
        int index = scan.owner ? IndexOf(candidates, scan.owner->firstSelected.get()) : -1;
        if (index < 0 && !candidates.empty()) {
            index = static_cast<int>(std::min_element(candidates.begin(), candidates.end(), ReadsBefore) -
                                     candidates.begin());
        }
        return index;
    };
    int index = -1;
    // The focus passes to another scope, as when a popup opens or closes. The old scope's focus is
    // stored first, so coming back can restore it. A scope that has been destroyed reads as null
    // here and stores nothing.
    if (scan.owner != _scope.get()) {
        if (_scope) _remembered[_scope.get()] = _current;
        _scope = scan.owner ? Ref<FocusScope>(*scan.owner) : Ref<FocusScope>();
        _moved = false;
        const auto remembered = _remembered.find(scan.owner);
        if (remembered != _remembered.end()) index = IndexOf(candidates, remembered->second.get());
        // A restored focus counts as moved by the player; otherwise the next call would pull it
        // back to firstSelected.
        _moved = index >= 0;
        if (index < 0) index = start();
    } else {
        // Until the player moves it, the focus waits on the main action, which may grow into view late.
        if (!_moved && scan.owner) index = IndexOf(candidates, scan.owner->firstSelected.get());
        // Looking up the current owner afresh keeps the focus on the same thing when candidates
        // are added, removed or reordered between scans.
        if (index < 0) index = IndexOf(candidates, _current.get());
        // The focused thing went away (a card fell, a button hid): the nearest one takes it.
        if (index < 0) index = _settled ? Nearest(candidates, _lastPoint) : start();
    }
    // With nothing to rest on, _current and _lastPoint keep their values, so a later scan of the
    // same scope can find the old target or the one nearest to where it was.
    if (index < 0) return -1;
    _current = candidates[static_cast<std::size_t>(index)].owner;
    _lastPoint = candidates[static_cast<std::size_t>(index)].box.center();
    _settled = true;
    return index;
}

FocusScope* FocusNavigator::Owner() { return ScanScreen().owner; }

std::vector<FocusTarget> FocusNavigator::Candidates() { return ScanScreen().candidates; }

std::optional<FocusTarget> FocusNavigator::Focused() {
    const Scan scan = ScanScreen();
    const int index = Settle(scan);
    if (index < 0) return std::nullopt;
    return scan.candidates[static_cast<std::size_t>(index)];
}

// `from` must be a valid index and `direction` must not be zero, since normalizing divides by its
// length. The starting candidate is never returned.
int FocusNavigator::Toward(const std::vector<FocusTarget>& candidates, int from, glm::vec2 direction) {
    const glm::vec2 here = candidates[static_cast<std::size_t>(from)].box.center();
    const glm::vec2 way = glm::normalize(direction);
    // What lies more aside than along (a bonus at the screen's edge, seen from
    // the cards, is to the right of them, not below) is taken only when
    // nothing lies within the cone, so every candidate stays reachable.
    int best = -1;
    bool bestInCone = false;
    float bestScore = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (static_cast<int>(i) == from) continue;
        const glm::vec2 d = candidates[i].box.center() - here;
        const float along = glm::dot(d, way);
        // Skips what lies behind, level with the start, or no more than a pixel ahead.
        if (along <= 1.0f) continue;
        // The size of the 2D cross product with a unit vector is the perpendicular distance from
        // the line of travel.
        const float aside = std::abs(d.x * way.y - d.y * way.x);
        const bool inCone = aside <= along;
        const float score = along + kAsideWeight * aside;
        // Being in the cone beats any score, and scores decide only between candidates on the same
        // side of that test. Moving right, offsets (100, 30) and (60, 40) score 160 and 140, so
        // the second wins. An offset of (20, 30) scores just 80 but lies outside the cone, so it
        // loses to both.
        if ((inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
            bestInCone = inCone;
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool FocusNavigator::Move(glm::vec2 direction) {
    const Scan scan = ScanScreen();
    const int from = Settle(scan);
    if (from < 0) return false;
    const int best = Toward(scan.candidates, from, direction);
    if (best < 0) return false;
    // Set only when the move succeeds. From here on Settle follows _current instead of returning
    // to firstSelected.
    _moved = true;
    _current = scan.candidates[static_cast<std::size_t>(best)].owner;
    _lastPoint = scan.candidates[static_cast<std::size_t>(best)].box.center();
    return true;
}

// Uses the same scan and the same choice as Move, so the answer matches what a move at this stage
// would do. The focus may be settled by the call but does not advance.
std::optional<FocusTarget> FocusNavigator::Peek(glm::vec2 direction) {
    const Scan scan = ScanScreen();
    const int from = Settle(scan);
    if (from < 0) return std::nullopt;
    const int to = Toward(scan.candidates, from, direction);
    if (to < 0) return std::nullopt;
    return scan.candidates[static_cast<std::size_t>(to)];
}

bool FocusNavigator::Next(bool backwards) {
    Scan scan = ScanScreen();
    if (Settle(scan) < 0) return false;
    // The scan is a private copy, so sorting leaves the cached order alone. The index from Settle
    // no longer fits after the sort, which is why the position is looked up again.
    std::stable_sort(scan.candidates.begin(), scan.candidates.end(), ReadsBefore);
    const int from = IndexOf(scan.candidates, _current.get());
    const int count = static_cast<int>(scan.candidates.size());
    // The remainder of a negative number is negative in C++, hence the added count. Going
    // backwards from 0 among 3: -1 % 3 is -1, plus 3 is 2, so the last one is next. A single
    // candidate leads to itself, and the result is then false.
    const int to = ((from + (backwards ? -1 : 1)) % count + count) % count;
    _moved = true;
    _current = scan.candidates[static_cast<std::size_t>(to)].owner;
    _lastPoint = scan.candidates[static_cast<std::size_t>(to)].box.center();
    return to != from;
}

bool FocusNavigator::Shoulder(bool backwards) {
    Scan scan = ScanScreen();
    if (Settle(scan) < 0 || !scan.owner || !scan.owner->shoulderGroup) return false;
    const SceneObject& group = *scan.owner->shoulderGroup;
    std::vector<FocusTarget> column;
    for (const FocusTarget& target : scan.candidates) {
        const auto* button = dynamic_cast<const Button*>(target.owner.get());
        // Extra targets fail the cast and stay out of the column, even when their objects sit
        // under the group.
        if (button && ButtonUnder(button, group)) column.push_back(target);
    }
    if (column.empty()) return false;
    std::stable_sort(column.begin(), column.end(), ReadsBefore);
    const int from = IndexOf(column, _current.get());
    const int count = static_cast<int>(column.size());
    int to = 0;
    // When the focus is outside the column, the press enters it at the near end: the first button
    // going forwards, the last going backwards.
    if (from < 0) {
        to = backwards ? count - 1 : 0;
    } else {
        to = ((from + (backwards ? -1 : 1)) % count + count) % count;
    }
    _moved = true;
    _current = column[static_cast<std::size_t>(to)].owner;
    _lastPoint = column[static_cast<std::size_t>(to)].box.center();
    return true;
}

// Down and up share one point and one pointer id, so the UI sees a complete click on one button.
// The reserved id also lets NoteDevice tell these taps from the player's own pointer.
void FocusNavigator::Tap(glm::vec2 point, InputFrame& input) {
    input.pointers.push_back(PointerEvent{PRESS_POINTER, PointerPhase::Down, point});
    input.pointers.push_back(PointerEvent{PRESS_POINTER, PointerPhase::Up, point});
}

bool FocusNavigator::Submit(InputFrame& input) {
    const std::optional<FocusTarget> target = Focused();
    if (!target) return false;
    Tap(target->pressPoint, input);
    return true;
}

// Searches the whole world, so the button may lie outside the scope that names it. If a tap could
// not reach it now, nothing is added and the result is false.
bool FocusNavigator::TapButton(Button* button, InputFrame& input) {
    if (!button) return false;
    for (const FocusTarget& target : ReachableButtons(_world, nullptr)) {
        if (target.owner.get() != button) continue;
        Tap(target.pressPoint, input);
        return true;
    }
    return false;
}

bool FocusNavigator::Cancel(InputFrame& input) {
    FocusScope* scope = Owner();
    if (!scope) return false;
    // A cancel button that is set takes the place of onCancel entirely: if it cannot be reached,
    // the listeners are not called instead.
    if (scope->cancelButton) return TapButton(scope->cancelButton.get(), input);
    if (scope->onCancel.listenerCount() == 0) return false;
    scope->onCancel.Invoke();
    return true;
}

// Follows the same rule as Cancel: a menu button that is set decides the result, and onMenu runs
// only without one.
bool FocusNavigator::Menu(InputFrame& input) {
    FocusScope* scope = Owner();
    if (!scope) return false;
    if (scope->menuButton) return TapButton(scope->menuButton.get(), input);
    if (scope->onMenu.listenerCount() == 0) return false;
    scope->onMenu.Invoke();
    return true;
}

// Pointer, wheel, keys and pads are read in that order, so when one frame holds several kinds, the
// later kind decides the device. Pointer use hides the ring here, while showing it is left to Act
// and ActPad.
void FocusNavigator::NoteDevice(const InputFrame& input) {
    for (const PointerEvent& e : input.pointers) {
        if (e.phase == PointerPhase::Down && e.pointerId != PRESS_POINTER) {
            _device = InputDevice::Pointer;
            _shown = false;
        }
    }
    if (!input.wheels.empty()) {
        _device = InputDevice::Pointer;
        _shown = false;
    }
    for (const KeyEvent& e : input.keys) {
        // A key going down counts even if the focus has no use for it, since this records the
        // device and not an action.
        if (e.down) _device = InputDevice::Keys;
    }
    for (const PadEvent& e : input.pads) {
        switch (e.kind) {
            case PadEvent::Kind::Added: ++_pads; break;
            case PadEvent::Kind::Removed:
                // The floor at zero keeps a removal with no matching arrival from making the count
                // negative.
                _pads = std::max(0, _pads - 1);
                // The pad's glyphs go with the last pad: the pointer is what is left.
                if (_pads == 0 && _device == InputDevice::Pad) {
                    _device = InputDevice::Pointer;
                    _shown = false;
                }
                break;
            case PadEvent::Kind::Button:
                if (e.down) _device = InputDevice::Pad;
                break;
        }
    }
}

void FocusNavigator::HandleInput(InputFrame& input) {
    // The screen may have changed since the last look, so the first action of this frame must scan
    // again. Later actions in the same call share that scan.
    Invalidate();
    // Runs before the actions so that a pointer press hides the ring first and a key in the same
    // frame can show it again.
    NoteDevice(input);
    std::vector<KeyEvent> kept;
    kept.reserve(input.keys.size());
    for (const KeyEvent& key : input.keys) {
        // Releases and chords with Alt or Ctrl are passed on. The game can therefore receive the
        // release of a key whose press was consumed here.
        const bool acted = key.down && !key.alt && !key.ctrl && Act(key.key, key.shift, input);
        if (!acted) kept.push_back(key);
    }
    input.keys = std::move(kept);
    // Pad events stay in the frame whether or not the focus acted on them, and ActPad's result is
    // not used.
    for (const PadEvent& pad : input.pads) {
        if (pad.kind == PadEvent::Kind::Button && pad.down) ActPad(pad.button, input);
    }
}

namespace {

// Unit steps in screen axes, the same as the target boxes use: y grows downwards, so Up is
// negative.
std::optional<glm::vec2> Direction(const std::string& key) {
    if (key == "Left") return glm::vec2(-1.0f, 0.0f);
    if (key == "Right") return glm::vec2(1.0f, 0.0f);
    if (key == "Up") return glm::vec2(0.0f, -1.0f);
    if (key == "Down") return glm::vec2(0.0f, 1.0f);
    return std::nullopt;
}

// Buttons outside the D-pad give no direction, which ActPad takes as nothing to do.
std::optional<glm::vec2> Direction(PadButton button) {
    switch (button) {
        case PadButton::DPadLeft: return glm::vec2(-1.0f, 0.0f);
        case PadButton::DPadRight: return glm::vec2(1.0f, 0.0f);
        case PadButton::DPadUp: return glm::vec2(0.0f, -1.0f);
        case PadButton::DPadDown: return glm::vec2(0.0f, 1.0f);
        default: return std::nullopt;
    }
}

// Looks for an existing ring among the world's root objects, so it can be called on each action
// and adds one only when none is there. The canvas sits on the ring's own object because Place
// reads its scale from there.
void EnsureRing(World& world) {
    for (SceneObject* root : world.SceneRoots()) {
        if (root && root->GetComponent<FocusRing>()) return;
    }
    SceneObject& object = world.CreateObject("FocusRing");
    object.AddComponent<Canvas>().sortingOrder = FocusRing::SORTING_ORDER;
    object.AddComponent<FocusRing>();
}

}  // namespace

// The result says whether the key is consumed, not whether anything changed: an arrow with nothing
// that way is still kept from the game.
bool FocusNavigator::Act(const std::string& key, bool shift, InputFrame& input) {
    const std::optional<glm::vec2> direction = Direction(key);
    const bool navigation = direction || key == "Tab";
    if (!navigation && key != "Return" && key != "Space" && key != "Escape") return false;
    // Escape neither shows the ring nor needs it. It is consumed if it cancelled something or if a
    // scope owns the focus, so the game receives it only when neither holds.
    if (key == "Escape") return Cancel(input) || Owner() != nullptr;
    const bool wasShown = _shown;
    _shown = true;
    EnsureRing(_world);
    // Confirming acts at once, even while the ring is hidden; only movement has a first press that
    // just reveals.
    if (key == "Return" || key == "Space") {
        Submit(input);
        return true;
    }
    // The first key shows where the focus is; the next ones move it.
    if (!wasShown) {
        // Called for its side effect: it settles the focus so that the next key has a place to
        // move from.
        Focused();
        return true;
    }
    if (direction) {
        Move(*direction);
    } else {
        Next(shift);
    }
    return true;
}

// Any pad button going down shows the ring, including one with no action here. A, B, Start and the
// shoulders act immediately, while the first D-pad press only reveals the focus.
bool FocusNavigator::ActPad(PadButton button, InputFrame& input) {
    const bool wasShown = _shown;
    _shown = true;
    EnsureRing(_world);
    switch (button) {
        case PadButton::A: return Submit(input);
        case PadButton::B: return Cancel(input);
        case PadButton::Start: return Menu(input);
        case PadButton::LeftShoulder: return Shoulder(true);
        case PadButton::RightShoulder: return Shoulder(false);
        default: break;
    }
    const std::optional<glm::vec2> direction = Direction(button);
    if (!direction) return false;
    if (!wasShown) return Focused().has_value();
    return Move(*direction);
}

// ---- ring ----

const glm::vec4 FocusRing::BUTTON_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 FocusRing::CARD_COLOR{1.0f, 0.84f, 0.2f, 1.0f};

// Creates the ring's parts once; a filled _bars marks it as done. The order matters: Place treats
// entries 0 to 3 as the outer bars and 4 to 7 as the inner edges.
void FocusRing::Build() {
    SceneObject& root = gameObject();
    // Four bars of the ring's colour, four thin dark ones inside them, so the
    // ring reads on light and dark screens alike.
    for (int i = 0; i < 8; ++i) {
        SceneObject& bar = root.CreateChild(i < 4 ? "Bar" : "Edge");
        auto& rect = bar.AddComponent<RectTransform>();
        // With anchors and pivot centred, an anchored position is an offset from the canvas's
        // centre, the form Place computes.
        rect.anchorMin = rect.anchorMax = rect.pivot = glm::vec2(0.5f);
        auto& image = bar.AddComponent<Image>();
        // The ring's canvas sorts above the screens, so a part that took raycasts would block
        // presses and make buttons beneath it look covered to the focus.
        image.raycastTarget = false;
        image.color = i < 4 ? BUTTON_COLOR : glm::vec4(0.1f, 0.08f, 0.16f, 0.9f);
        _bars.emplace_back(bar);
    }
    SceneObject& badge = root.CreateChild("Badge");
    auto& badgeRect = badge.AddComponent<RectTransform>();
    badgeRect.anchorMin = badgeRect.anchorMax = badgeRect.pivot = glm::vec2(0.5f);
    auto& back = badge.AddComponent<Image>();
    back.raycastTarget = false;
    back.color = glm::vec4(0.1f, 0.08f, 0.16f, 0.92f);
    SceneObject& label = badge.CreateChild("Label");
    auto& labelRect = label.AddComponent<RectTransform>();
    // Anchors at both corners with no size difference stretch the label over the badge, so it
    // follows each resize.
    labelRect.anchorMin = glm::vec2(0.0f);
    labelRect.anchorMax = glm::vec2(1.0f);
    labelRect.sizeDelta = glm::vec2(0.0f);
    auto& text = label.AddComponent<Text>();
    text.raycastTarget = false;
    text.color = glm::vec4(1.0f);
    text.alignment = TextAlign::MiddleCenter;
    text.wrap = false;
    _badgeObject = Ref<SceneObject>(badge);
    SceneObject& glyph = root.CreateChild("Glyph");
    auto& glyphRect = glyph.AddComponent<RectTransform>();
    glyphRect.anchorMin = glyphRect.anchorMax = glyphRect.pivot = glm::vec2(0.5f);
    auto& picture = glyph.AddComponent<Image>();
    picture.raycastTarget = false;
    picture.preserveAspect = true;
    glyph.SetActive(false);
    _glyphObject = Ref<SceneObject>(glyph);
}

void FocusRing::LateUpdate() {
    // The parts are made on the first LateUpdate, before anything below refers to them.
    if (_bars.empty()) Build();
    FocusNavigator* navigator = FocusNavigator::Find(gameObject().world());
    std::optional<FocusTarget> target;
    // The game may have moved or hidden things since input was handled, so the ring needs its own
    // look or it would be drawn around an outdated box.
    if (navigator) navigator->Invalidate();
    if (navigator && navigator->shown()) target = navigator->Focused();
    for (const Ref<SceneObject>& bar : _bars) {
        if (bar) bar->SetActive(target.has_value());
    }
    const bool pad = navigator && navigator->lastDevice() == InputDevice::Pad;
    // The picture needs a target, a pad as the last device and a sprite that has been set.
    // Otherwise the text badge is shown, so the two are never switched on together.
    const bool glyph = target && pad && navigator->padPressGlyph();
    if (_badgeObject) _badgeObject->SetActive(target.has_value() && !glyph);
    if (_glyphObject) _glyphObject->SetActive(glyph);
    // This exit must follow the visibility changes above, or the ring would stay on screen after
    // the focus is hidden.
    if (!target) return;
    _badge = pad ? "A" : "Enter";
    if (glyph) {
        if (auto* picture = _glyphObject->GetComponent<Image>()) picture->sprite = navigator->padPressGlyph();
    }
    Place(target->box, target->inWorld);
}

void FocusRing::Place(const ScreenBox& box, bool inWorld) {
    const auto* canvas = GetComponent<Canvas>();
    const ScreenSize screen = Screen::size();
    const float scale = canvas ? canvas->ScaleFactor(screen) : 1.0f;
    // Screen pixels (y down, origin top-left) to the canvas's units about its centre.
    const auto toCanvas = [&](glm::vec2 p) {
        // On a 1920 x 1080 screen at scale 2, the point (1160, 440) becomes ((1160 - 960) / 2,
        // (540 - 440) / 2), that is (100, 50).
        return glm::vec2((p.x - screen.width * 0.5f) / scale, (screen.height * 0.5f - p.y) / scale);
    };
    // The y axis flips, so the box's bottom edge, its larger y, goes into the lower corner. This
    // keeps lo below hi and the size positive.
    const glm::vec2 lo = toCanvas({box.min.x, box.max.y});
    const glm::vec2 hi = toCanvas({box.max.x, box.min.y});
    // Dividing by the scale keeps the ring at WIDTH screen pixels on any canvas scale; the inner
    // edge is 0.4 of that, or 4 pixels.
    const float w = WIDTH / scale;
    const float edge = w * 0.4f;
    const glm::vec2 size = hi - lo;
    const glm::vec2 mid = (lo + hi) * 0.5f;
    struct Bar {
        glm::vec2 at;
        glm::vec2 size;
    };
    // The first four bars lie just outside the box and the last four just inside. Top and bottom
    // are longer by two widths to fill the corners: around a 200 x 100 box with w = 10 they are
    // 220 x 10, and the sides 10 x 100.
    const Bar bars[8] = {
        {{mid.x, hi.y + w * 0.5f}, {size.x + 2.0f * w, w}},
        {{mid.x, lo.y - w * 0.5f}, {size.x + 2.0f * w, w}},
        {{lo.x - w * 0.5f, mid.y}, {w, size.y}},
        {{hi.x + w * 0.5f, mid.y}, {w, size.y}},
        {{mid.x, hi.y - edge * 0.5f}, {size.x, edge}},
        {{mid.x, lo.y + edge * 0.5f}, {size.x, edge}},
        {{lo.x + edge * 0.5f, mid.y}, {edge, size.y}},
        {{hi.x - edge * 0.5f, mid.y}, {edge, size.y}},
    };
    for (std::size_t i = 0; i < _bars.size() && i < 8; ++i) {
        SceneObject* bar = _bars[i].get();
        if (!bar) continue;
        auto* rect = bar->GetComponent<RectTransform>();
        rect->SetSize(bars[i].size);
        rect->SetAnchoredPosition(bars[i].at);
        // Only the outer bars take the target's colour; the inner edges keep the dark one from
        // Build.
        if (i < 4) {
            if (auto* image = bar->GetComponent<Image>()) image->color = inWorld ? CARD_COLOR : BUTTON_COLOR;
        }
    }
    if (SceneObject* glyph = _glyphObject.get(); glyph && glyph->activeSelf()) {
        // This size is in canvas units, so the picture grows with the canvas scale while the bars
        // keep their pixel width.
        constexpr float GLYPH = 72.0f;
        auto* rect = glyph->GetComponent<RectTransform>();
        rect->SetSize({GLYPH, GLYPH});
        // Puts the picture on top of the ring, its right side flush with the ring's outer right
        // edge and its bottom on the outer top edge.
        rect->SetAnchoredPosition({hi.x - GLYPH * 0.5f + w, hi.y + GLYPH * 0.5f + w});
    }
    if (SceneObject* badge = _badgeObject.get()) {
        // A single character gets the narrow badge, 60 units wide; a longer text such as "Enter"
        // gets 110.
        const glm::vec2 badgeSize(_badge.size() > 1 ? 110.0f : 60.0f, 56.0f);
        auto* rect = badge->GetComponent<RectTransform>();
        rect->SetSize(badgeSize);
        rect->SetAnchoredPosition({hi.x - badgeSize.x * 0.5f + w, hi.y + badgeSize.y * 0.5f + w});
        // The name must match the child created in Build, or the badge keeps its old text.
        if (auto* label = badge->FindDescendant("Label")) {
            if (auto* text = label->GetComponent<Text>()) {
                text->text = _badge;
                text->fontSize = 38;
            }
        }
    }
}

}  // namespace engine::ui
