/*
 * Works out, for the player's cards, a box on screen and a point where a tap would name the card.
 * PlayerCards checks that the match can take a move, lists the UI once and calls TargetOf for each
 * character. TargetOf projects the trap's box colliders through the camera and lets Aim try
 * candidate points. Aim asks Controller::CharacterUnder, the same lookup a real touch goes
 * through, so the focus and the finger agree on which card a point names.
 */
#include "presentation/card_focus.h"

#include <array>

#include "core/board.h"
#include "core/character.h"
#include "core/game.h"
#include "core/map.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/collider.h"
#include "engine/ui/event_system.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_render.h"
#include "presentation/cam.h"
#include "presentation/controller.h"
#include "presentation/trap.h"

namespace Pendra {

namespace {

// Where on its trap a finger lands first: the middle, then about it, for a
// card a panel covers in part.
constexpr std::array<float, 5> kSpread{0.0f, -0.35f, 0.35f, -0.7f, 0.7f};

// A point behind the camera can still project to plausible x and y, so depth is tested too. The
// far edges are excluded: at a width of 1920, x = 1920 is already off screen.
bool OnScreen(const glm::vec3& point) {
    return point.z > 0.0f && point.x >= 0.0f && point.y >= 0.0f && point.x < static_cast<float>(engine::Screen::width()) &&
           point.y < static_cast<float>(engine::Screen::height());
}

// The UI of the frame, listed once for every card's aims.
struct UiOverlay {
    std::vector<engine::UiElement> elements;
    float height = 0.0f;
    // The result is an index, so 0 is a hit as well; only a negative value means no element lies
    // there.
    bool Covers(glm::vec2 point) const { return engine::EventSystem::TopHitIndex(elements, point, height) >= 0; }
};

// Whether a tap at `world` would name `card`: on screen, on the board rather
// than a panel, and on this card; the point becomes the target's press point.
bool Aim(const UiOverlay& ui, const engine::Camera& eye, Character& card, const glm::vec3& world,
         engine::FocusTarget& target) {
    const glm::vec3 p = eye.WorldToScreenPoint(world);
    if (!OnScreen(p)) return false;
    const glm::vec2 q(p.x, p.y);
    // CharacterUnder casts into the scene and knows nothing of panels, so the UI has to be asked
    // separately.
    if (ui.Covers(q) || Controller::CharacterUnder(q) != &card) return false;
    target.pressPoint = q;
    return true;
}

// Gives nothing when the card has no trap, when no collider corner lies in front of the camera, or
// when no candidate point passes Aim.
std::optional<engine::FocusTarget> TargetOf(const UiOverlay& ui, const engine::Camera& eye, Character& card) {
    Trap* trap = card.trap.get();
    if (!trap) return std::nullopt;
    engine::FocusTarget target;
    target.owner = engine::Ref<engine::Object>(static_cast<engine::Object&>(card));
    target.inWorld = true;
    bool boxed = false;
    bool aimed = false;
    for (const engine::BoxCollider* box : trap->gameObject().GetComponentsInChildren<engine::BoxCollider>()) {
        const engine::Transform& frame = box->gameObject().transform();
        // The eight corners of the collider, each half the size away from the centre: a size of 2
        // gives offsets of -1 and 1 on that axis.
        for (const float fx : {-1.0f, 1.0f}) {
            for (const float fy : {-1.0f, 1.0f}) {
                for (const float fz : {-1.0f, 1.0f}) {
                    const glm::vec3 p =
                        eye.WorldToScreenPoint(frame.TransformPoint(box->center + glm::vec3(fx, fy, fz) * box->size * 0.5f));
                    // A corner behind the camera would project to a misleading place and stretch
                    // the box.
                    if (p.z <= 0.0f) continue;
                    const glm::vec2 q(p.x, p.y);
                    // The first corner sets both ends, so the box's initial value never enters the
                    // min and max.
                    target.box.min = boxed ? glm::min(target.box.min, q) : q;
                    target.box.max = boxed ? glm::max(target.box.max, q) : q;
                    boxed = true;
                }
            }
        }
        // Up to 75 points per collider (5 x 5 x 3), as fractions of half its size: with a size of
        // 2, 0.35 lies 0.35 from the centre. The centre comes first, and once a point passes,
        // `aimed` stops further raycasts.
        for (const float fy : kSpread) {
            for (const float fx : kSpread) {
                for (const float fz : {0.0f, -0.45f, 0.45f}) {
                    if (!aimed) aimed = Aim(ui, eye, card, frame.TransformPoint(box->center + glm::vec3(fx, fy, fz) * box->size * 0.5f), target);
                }
            }
        }
    }
    // The card itself and its trap's middle, where nothing of the collider shows.
    if (!aimed) aimed = Aim(ui, eye, card, card.gameObject().transform().position(), target);
    if (!aimed) aimed = Aim(ui, eye, card, trap->gameObject().transform().position(), target);
    // A card with a box but no free point, such as one wholly behind a panel, is left out.
    if (!boxed || !aimed) return std::nullopt;
    return target;
}

}  // namespace

std::vector<engine::FocusTarget> CardFocus::PlayerCards() {
    std::vector<engine::FocusTarget> out;
    Game* game = PDBehaviour::GAME.get();
    const Cam* cam = PDBehaviour::CAM.get();
    const engine::Camera* eye = cam ? cam->camera() : nullptr;
    if (!game || !eye || !game->map || game->state() != Game::States::Playing) return out;
    Map& map = *game->map;
    if (!map.IsPlayersMove() || !map.boardPlayer) return out;
    UiOverlay ui;
    const engine::ScreenSize screen = engine::Screen::size();
    engine::CollectUi(game->gameObject().world(), screen, ui.elements);
    ui.height = static_cast<float>(screen.height);
    for (const engine::Ref<Character>& character : map.boardPlayer->GetCharacters()) {
        // Controller ignores a tap on a dying character, so focus on one would lead to a press
        // that does nothing.
        if (!character || character->isDying) continue;
        if (auto target = TargetOf(ui, *eye, *character)) out.push_back(std::move(*target));
    }
    return out;
}

}  // namespace Pendra
