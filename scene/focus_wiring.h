#pragma once
// Every screen of the game as a focus scope, so keys and a pad reach all that
// a finger does: where the focus starts, what going back presses, the column
// the shoulder buttons walk (the bonuses) and, in the match, the player's
// standing cards. Builds the home screen's "Quit the game?" prompt.

#include "scene/game_scene.h"

namespace Pendra {

class QuitPrompt;

// The prompt's own screen under `parent`, hidden.
QuitPrompt& BuildQuitPrompt(engine::SceneObject& parent);
// Puts a scope on each screen of `scene` (and on the settings panel, when the
// services facade has been built). A screen the scene left out is skipped.
void WireFocus(const GameScene& scene, QuitPrompt* quitPrompt);

}  // namespace Pendra
