#include "app/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "app/autoplay_run.h"
#include "app/backends.h"
#include "app/content_root.h"
#include "app/difficulty_file.h"
#include "app/game_loop.h"
#include "app/game_languages.h"
#include "app/options.h"
#include "app/scene_hook.h"
#include "app/window_memory.h"
#include "engine/core/heap.h"
#include "engine/core/world.h"
#include "engine/data/after_write_settings_store.h"
#include "engine/data/profile_folder.h"
#include "engine/data/sqlite_settings_store.h"
#include "platform/web/browser.h"
#include "progression/content/content_check.h"

namespace app {

namespace {

// The player's folder under the data home ($XDG_DATA_HOME/trapdoor).
constexpr const char* kProfileFolderName = "trapdoor";

std::filesystem::path PrepareProfile(const Options& options) {
    const std::optional<std::string> argument =
        options.profileDir ? std::optional<std::string>(options.profileDir->string()) : std::nullopt;
    const auto folder = engine::PrepareProfileFolder(argument, kProfileFolderName);
    return folder ? *folder : std::filesystem::path();
}

std::shared_ptr<engine::ISettingsStore> OpenProfileStore(const std::filesystem::path& folder) {
    if (folder.empty()) return nullptr;
    std::shared_ptr<engine::ISettingsStore> store =
        engine::OpenSettingsStore(folder / engine::SqliteSettingsStore::FILE_NAME);
#ifdef TRAPDOOR_WEB
    // The folder lives in the page's memory: what is written is kept once the browser has a copy.
    store = std::make_shared<engine::AfterWriteSettingsStore>(std::move(store), platform::web::StoreProfileFolder);
#endif
    return store;
}

// Writes `text` to the standard output; a reader that went away or a full
// disk is a failure, never a quiet success.
int PrintOrFail(const std::string& text, const char* what) {
    errno = 0;
    std::cout << text << std::flush;
    const bool written = std::cout.good() && std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    if (written) return kExitOk;
    const int cause = errno;
    std::cerr << "trapdoor: " << what << " cannot be written to the standard output"
              << (cause != 0 ? std::string(": ") + std::strerror(cause) : std::string()) << "\n";
    return kExitFailure;
}

// --peak-memory: the file is opened before anything is built, so a path that
// cannot be written stops the run at once, and the figure is written when
// play is over; a figure that cannot be written fails the run.
class PeakMemoryReport {
public:
    explicit PeakMemoryReport(const std::string& path) : path_(path) {
        if (path.empty()) return;
        out_.open(path, std::ios::trunc);
        if (out_) engine::StartResidentPeakWatch();
    }
    bool failed() const { return !path_.empty() && !out_; }
    // Takes the last reading and writes the figures; false when they could not be written.
    bool Write() {
        if (path_.empty()) return true;
        engine::MarkResidentPeak();
        out_ << "peak_rss_kb " << engine::ResidentPeakBytes() / 1024 << "\npeak_anonymous_kb "
             << engine::ResidentPeakAnonymousBytes() / 1024 << "\nreadings " << engine::ResidentPeakReadings() << "\n"
             << std::flush;
        if (out_) return true;
        std::cerr << "trapdoor: --peak-memory file cannot be written: " << path_ << "\n";
        return false;
    }

private:
    std::string path_;
    std::ofstream out_;
};

}  // namespace

int Run(const std::vector<std::string>& args, const std::filesystem::path& executable) {
    const ParseResult parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << parsed.error << "\n";
        return parsed.exitCode;
    }
    const Options& options = parsed.options;
    if (options.help) return PrintOrFail(HelpText(), "--help");
    if (options.version) return PrintOrFail(std::string("trapdoor ") + TRAPDOOR_VERSION + "\n", "--version");
    std::string error;
    if (options.checkContent && options.checkContentDir) return Pendra::RunContentCheck(*options.checkContentDir, std::cout);
    const auto contentRoot = ChooseContentRoot(options.contentDir, executable, error);
    if (!contentRoot) {
        std::cerr << error << "\n";
        return options.contentDir ? kExitUsage : kExitFailure;
    }
    if (options.checkContent) return Pendra::RunContentCheck(*contentRoot, std::cout);
    if (!options.lang.empty()) {
        if (std::string refused = CheckGameLanguage(options.lang, *contentRoot); !refused.empty()) {
            std::cerr << refused << "\n";
            return kExitUsage;
        }
    }

    std::optional<Pendra::DifficultyTable> difficulty;
    if (options.difficulty) {
        Pendra::DifficultyTable table;
        if (!ReadDifficultyFile(*options.difficulty, table, error)) {
            std::cerr << error << "\n";
            return kExitUsage;
        }
        difficulty = table;
    }

    PeakMemoryReport peakMemory(options.peakMemory);
    if (peakMemory.failed()) {
        std::cerr << "trapdoor: --peak-memory file cannot be written: " << options.peakMemory << "\n";
        return kExitFailure;
    }
    const std::filesystem::path profileFolder = PrepareProfile(options);
    std::shared_ptr<engine::ISettingsStore> settings = OpenProfileStore(profileFolder);
    Backends backends;
    if (const int code = CreateBackends(WithKeptMsaa(WithRememberedWindow(options, settings.get()), settings.get()),
                                        *contentRoot, backends, error);
        code != kExitOk) {
        std::cerr << error << "\n";
        return code;
    }
    if (backends.window) RememberWindow(*backends.window, settings);

    engine::World world(backends.devices);
    world.MakeCurrent();
    // A player's game pauses in the background; a --fast run goes on wherever its window is.
#ifdef TRAPDOOR_WEB
    // The browser slows a hidden tab's timers itself; the canvas losing the focus is no pause.
    world.SetPauseInBackground(false);
#else
    world.SetPauseInBackground(!options.fast);
#endif
    if (backends.pump) backends.pump->SetBlockWhileAsleep(options.fast);
    if (options.seed) world.random().SetSeed(*options.seed);
    if (!options.trace.empty() && !world.trace().OpenFile(options.trace)) {
        std::cerr << "trapdoor: --trace file cannot be written: " << options.trace << "\n";
        return kExitFailure;
    }

    SceneHooks scene = BuildScene(world, AppContext{options, *contentRoot, settings, profileFolder, difficulty});
    std::string autoplayError;
    const std::unique_ptr<Autoplay> autoplay = StartAutoplay(options, world, scene, autoplayError);
    if (!autoplayError.empty()) {
        std::cerr << autoplayError << "\n";
        return kExitFailure;
    }
    const LoopResult result = RunLoop(world, backends, scene, options);
    engine::MarkResidentPeak();
    world.Quit();
    world.trace().Close();
    const int autoplayCode = autoplay ? FinishAutoplay(options, *autoplay, std::cout, std::cerr) : kExitOk;
    if (options.stats) {
        std::printf("frames: %lld\ngame seconds: %.3f\n%s", result.frames, result.gameSeconds,
                    FrameTimeLines(result.frameTimes).c_str());
    }
    if (!options.screenshot.empty() && !result.screenshotSaved) return kExitFailure;
    if (!peakMemory.Write()) return kExitFailure;
    return autoplayCode;
}

}  // namespace app
