#pragma once
// Playing without a pointer: a focus that rests on one thing of the screen at
// a time, moved by the arrows, Tab, the D-pad or the left stick, and pressed
// with Enter, Space or the pad's A.
//
// Screens. A FocusScope on a screen's root names its main action (where the
// focus starts), what Escape and the pad's B do (a back button, or a listener),
// the button Start presses and a column the shoulder buttons walk. The scope
// that owns the focus is the top-most one, in drawing order, that has
// something the focus can rest on; a scope nested in another owns its own
// buttons. With no scope at all, every reachable button is a candidate.
//
// What the focus rests on: a button that is active, enabled and interactable
// and that a tap on its centre would reach (no graphic of another button or
// panel drawn over it); or a target the scope adds itself (a card of the 3D
// board), which is only offered while a tap on it could act. Nothing hidden,
// shrunk to nothing or covered is ever focused.
//
// A press is a tap: Enter puts a finger down and up on the focused thing's
// press point in the same frame, before the UI takes the frame's pointers, so
// the press goes through the same path as a player's finger and obeys the
// same rules (a button not interactable, a screen covered by an ad or a
// popup, a move out of turn: nothing happens). The keys the focus acted on
// are taken out of the frame; the game sees the others.
//
// The focus shows (a ring, FocusRing) once a key or a pad button moved or
// pressed it, and hides again when the pointer is used.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/sprite.h"
#include "engine/device/input.h"
#include "engine/ui/button.h"

namespace engine::ui {

// What the player used last: the hints on screen follow it.
enum class InputDevice { Pointer, Keys, Pad };

// A screen rect in pixels, origin top-left, y down.
struct ScreenBox {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(const glm::vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

struct FocusTarget {
    // The button, or the component the target stands for (a card).
    Ref<Object> owner;
    ScreenBox box;
    // Where the tap of a press lands.
    glm::vec2 pressPoint{0.0f};
    // A thing of the 3D scene: drawn as a highlight of its own colour.
    bool inWorld = false;
    // The draw index of the graphic a tap reaches (buttons), for the scopes' order.
    int drawIndex = -1;
};

class FocusScope : public ComponentT<FocusScope> {
public:
    // The screen's main action: where the focus starts.
    Ref<Button> firstSelected;
    // Escape and the pad's B press it; without it, `onCancel` runs.
    Ref<Button> cancelButton;
    Event<> onCancel;
    // The pad's Start presses it (the settings); without it, `onMenu` runs.
    Ref<Button> menuButton;
    Event<> onMenu;
    // The shoulder buttons walk the reachable buttons under it, top to bottom.
    Ref<SceneObject> shoulderGroup;
    // Targets besides the buttons, each one a tap could act on now.
    std::function<std::vector<FocusTarget>()> extraTargets;

    void Awake() override;
};

class FocusNavigator {
public:
    // Before the UI's handler: a press adds its tap to the frame's pointers.
    static constexpr int INPUT_PRIORITY = -2000;
    // The pointer id of the taps the focus makes.
    static constexpr int PRESS_POINTER = 4000;
    // The left stick counts as the D-pad past this deflection (the platform's side).
    static constexpr float STICK_THRESHOLD = 0.5f;

    // The navigator of `world`, made and registered as an input handler on first use.
    static FocusNavigator& For(World& world);
    static FocusNavigator* Find(const World& world);
    // The device the current world's player used last (Pointer without a navigator).
    static InputDevice LastDevice();

    explicit FocusNavigator(World& world) : _world(world) {}

    void HandleInput(InputFrame& input);
    // A scope that woke: the navigator looks through the shown ones.
    void Register(FocusScope& scope);
    // The screen has changed since the focus last looked (a new stage of the frame).
    void Invalidate() { ++_epoch; }

    InputDevice lastDevice() const { return _device; }
    // A controller is plugged in (as the pad's events told).
    bool padConnected() const { return _pads > 0; }
    // The focus shows: a key or the pad moved it since the pointer was last used.
    bool shown() const { return _shown; }
    // The picture of the pad's button that presses (A), shown by the ring while a pad is in use.
    void SetPadPressGlyph(SpritePtr glyph) { _padPressGlyph = std::move(glyph); }
    const SpritePtr& padPressGlyph() const { return _padPressGlyph; }

    // The scope that owns the focus now, or nullptr (none, or no scope has a candidate).
    FocusScope* Owner();
    // What the focus can rest on now, in the owner scope (or everywhere without one).
    std::vector<FocusTarget> Candidates();
    // The target the focus rests on now, settled against the current candidates.
    std::optional<FocusTarget> Focused();

    // The actions, as the keys and the pad call them. Each says whether it did anything.
    // Moves to the nearest candidate in `direction` (screen axes, y down).
    bool Move(glm::vec2 direction);
    // Where Move(direction) would go, without going; none when nothing lies that way.
    std::optional<FocusTarget> Peek(glm::vec2 direction);
    // The candidate a move from `from` in `direction` goes to, or -1: the
    // nearest that way, preferring what lies within 45 degrees of it.
    static int Toward(const std::vector<FocusTarget>& candidates, int from, glm::vec2 direction);
    // The next candidate in reading order (top to bottom, left to right), wrapping.
    bool Next(bool backwards);
    // The shoulder buttons: the next button of the owner's shoulder group.
    bool Shoulder(bool backwards);
    // Taps the focused target, adding the tap to `input`.
    bool Submit(InputFrame& input);
    bool Cancel(InputFrame& input);
    bool Menu(InputFrame& input);

private:
    struct Scan {
        FocusScope* owner = nullptr;
        std::vector<FocusTarget> candidates;
    };
    // The screen as the current stage of the frame shows it (looked at once a stage).
    Scan ScanScreen();
    Scan LookAtScreen();
    // Settles the focus on the scan's candidates; -1 when there is none.
    int Settle(const Scan& scan);
    bool TapButton(Button* button, InputFrame& input);
    static void Tap(glm::vec2 point, InputFrame& input);
    void NoteDevice(const InputFrame& input);
    bool Act(const std::string& key, bool shift, InputFrame& input);
    bool ActPad(PadButton button, InputFrame& input);

    World& _world;
    InputDevice _device = InputDevice::Pointer;
    SpritePtr _padPressGlyph;
    int _pads = 0;
    bool _shown = false;
    Ref<Object> _current;
    bool _settled = false;
    bool _moved = false;  // the player moved the focus since its scope took it  // the focus has rested somewhere in the current scope
    glm::vec2 _lastPoint{0.0f};
    Ref<FocusScope> _scope;
    // Where the focus was when each scope lost it.
    std::map<const FocusScope*, Ref<Object>> _remembered;
    std::vector<Ref<FocusScope>> _scopes;
    std::optional<Scan> _cached;
    Ref<FocusScope> _cachedOwner;
    long long _epoch = 0;
    long long _cachedEpoch = -1;
    long long _cachedFrame = -1;
};

// Draws the ring around the focused thing: made by the navigator the first
// time the focus shows, on a canvas over every screen.
class FocusRing : public ComponentT<FocusRing> {
public:
    static constexpr int SORTING_ORDER = 32000;
    static constexpr float WIDTH = 10.0f;  // pixels
    static const glm::vec4 BUTTON_COLOR;
    static const glm::vec4 CARD_COLOR;

    void LateUpdate() override;
    // What the badge at the ring's corner says presses it ("Enter", "A").
    const std::string& badgeText() const { return _badge; }

private:
    void Build();
    void Place(const ScreenBox& box, bool inWorld);

    std::vector<Ref<SceneObject>> _bars;
    Ref<SceneObject> _badgeObject;
    Ref<SceneObject> _glyphObject;
    std::string _badge;
};

// Lists every button a tap on its centre reaches now, with the draw index of
// the graphic it reaches; buttons under `root` only when it is given.
std::vector<FocusTarget> ReachableButtons(World& world, const SceneObject* root);
// The same for a list of buttons.
std::vector<FocusTarget> ReachableOf(World& world, const std::vector<Button*>& buttons);

}  // namespace engine::ui

namespace engine {
using ui::FocusNavigator;
using ui::FocusScope;
using ui::FocusTarget;
using ui::InputDevice;
}  // namespace engine
