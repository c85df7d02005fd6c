#pragma once
// The autoplay in a run of the program: started from --autoplay, --bot and
// --seed, fed each frame by the loop, and at the end its table printed and
// its report written to --report.

#include <iosfwd>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "app/options.h"
#include "app/scene_hook.h"
#include "engine/core/world.h"

namespace app {

// None when --autoplay was not asked for; otherwise the bot, hooked into
// `scene`. None with `error` when --report cannot be written: said before any
// match is played rather than after.
std::unique_ptr<Autoplay> StartAutoplay(const Options& options, engine::World& world, SceneHooks& scene,
                                        std::string& error);

// Prints the summary table to `out`, writes --report, and says how the run
// ended: kExitOk when every match was played and the report written.
int FinishAutoplay(const Options& options, const Autoplay& autoplay, std::ostream& out, std::ostream& err);

}  // namespace app
