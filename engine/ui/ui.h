#pragma once
// The engine's UI in one include: screen, canvas, rect transforms, graphics,
// buttons, the event system and the UI part of the render list.

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_render.h"
