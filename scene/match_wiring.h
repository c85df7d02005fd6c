#pragma once
// Puts the channel of match events and the match's trace on the game object,
// and wires the listeners of the match: the trace first, so a line is
// written before what the event sets off, then the in-match screen and its
// panels, then the camera rig. A part the scene left out is logged and
// simply not wired; the match goes on without it.

#include "engine/core/scene_object.h"

namespace Pendra {

class Cam;
class MatchEvents;
class MenuGame;

// The channel on `gameRoot`, made with its trace when it has none yet.
MatchEvents& BuildMatchEvents(engine::SceneObject& gameRoot);
// The in-match screen and its panels listen to `events`.
void WireMatchScreen(MatchEvents& events, MenuGame& hud);
// The camera rig listens to `events`.
void WireMatchCamera(MatchEvents& events, Cam& cam);

}  // namespace Pendra
