/*
 * Turns the command-line options into a running bot and, once the run is over, its results into a
 * table, a JSON report and an exit code. StartAutoplay builds the bot and hangs it on the scene's
 * hooks; FinishAutoplay later reads its settings, failure and report. The hooks hold a bare
 * pointer, so the returned bot has to outlive every call made through them.
 */
#include "app/autoplay_run.h"

#include <fstream>
#include <ostream>

#include "app/autoplay_sdl_pad.h"

namespace app {

namespace {

std::string ReportError(const Options& options) {
    return "trapdoor: --report file cannot be written: " + options.report;
}

}  // namespace

std::unique_ptr<Autoplay> StartAutoplay(const Options& options, engine::World& world, SceneHooks& scene,
                                        std::string& error) {
    if (!options.autoplay) return nullptr;
    // Opening with trunc creates or empties the file, so an earlier report at that path is gone
    // even if the run later stops.
    if (!options.report.empty() && !std::ofstream(options.report, std::ios::out | std::ios::trunc)) {
        error = ReportError(options);
        return nullptr;
    }
    AutoplaySettings settings;
    settings.matches = *options.autoplay;
    // A name that matches no kind falls back to Random here without an error.
    settings.bot = BotKindFromName(options.bot).value_or(BotKind::Random);
    settings.seed = options.seed.value_or(0u);
    settings.input = InputKindFromName(options.input).value_or(InputKind::Pointer);
    // In a window the pad is one SDL hears, so its presses take a real controller's way in.
    std::unique_ptr<PadOutput> pad;
    if (settings.input == InputKind::Pad && !options.headless) {
        pad = SdlPad::Attach(error);
        if (!pad) return nullptr;
    }
    auto autoplay = std::make_unique<Autoplay>(world, settings, std::move(pad));
    // Moving the unique_ptr out to the caller leaves the object in place, so this pointer stays
    // good for the hooks.
    Autoplay* bot = autoplay.get();
    scene.beforeFrame = [bot](engine::InputFrame& input) { bot->BeforeFrame(input); };
    scene.finished = [bot] { return bot->Finished(); };
    scene.quietSeconds = [bot] { return bot->QuietSeconds(); };
    return autoplay;
}

int FinishAutoplay(const Options& options, const Autoplay& autoplay, std::ostream& out, std::ostream& err) {
    const std::string bot = BotKindName(autoplay.settings().bot);
    out << autoplay.report().Table(bot);
    int code = kExitOk;
    if (!autoplay.failure().empty()) {
        err << autoplay.failure() << "\n";
        code = kExitFailure;
    } else if (autoplay.report().finishedMatches() < autoplay.settings().matches) {
        err << "autoplay: the run ended after " << autoplay.report().finishedMatches() << " of "
            << autoplay.settings().matches << " matches\n";
        code = kExitFailure;
    }
    // The report is written after a failed or shortened run too, and a write error then adds its
    // own message.
    if (!options.report.empty()) {
        std::ofstream file(options.report, std::ios::out | std::ios::trunc);
        file << autoplay.report().ToJson(bot, static_cast<long long>(autoplay.settings().seed)).dump(2) << "\n";
        // Flushing brings buffered write errors, such as a full disk, into the stream state tested
        // next.
        file.flush();
        if (!file) {
            err << ReportError(options) << "\n";
            return kExitFailure;
        }
    }
    return code;
}

}  // namespace app
