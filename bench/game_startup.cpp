// Start-up of the game, headless, from nothing to the first frame where the
// home screen's play button can be pressed (shown, full size, nothing over
// it), against reading and decoding exactly what that frame shows: the
// pictures it draws and the opening of the music it plays, as the windowed
// game would need them. Both run in one program, the second on the list of
// files the first one found; tearing the game down is not timed.

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench/game_bench.h"
#include "engine/audio/audio_source.h"
#include "engine/data/decoders.h"
#include "engine/data/encoded_clip.h"
#include "engine/data/picture_source.h"
#include "engine/render/scene_render.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "progression/menu_home.h"

namespace {

// The files the interactive home frame needs, found by the start-up run.
struct HomeAssets {
    std::set<std::string> pictures;
    std::set<std::string> musics;
};

HomeAssets& Shown() {
    static HomeAssets assets;
    return assets;
}

bool HomeIsInteractive(bench::GameRun& run) {
    const Pendra::Game* game = run.game();
    if (!game || game->state() != Pendra::Game::States::Home || !game->menuHome) return false;
    const engine::ui::Button* play = game->menuHome->bPlay.get();
    if (!play || !play->IsInteractable() || !play->gameObject().activeInHierarchy()) return false;
    const glm::vec3 scale = play->gameObject().transform().lossyScale();
    if (scale.x < 0.9f || scale.y < 0.9f) return false;
    const auto* rect = play->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    engine::ui::Graphic* top = engine::EventSystem::RaycastTop(*run.world, rect->ScreenCenter());
    return top && engine::EventSystem::ButtonFor(*top) == play;
}

// What the frame draws and plays, as the files it comes from.
HomeAssets AssetsOfFrame(engine::World& world) {
    HomeAssets assets;
    engine::RenderList list;
    engine::BuildRenderList(world, engine::ScreenSize{1080, 1920}, list);
    const auto add = [&](const engine::TexturePtr& texture) {
        if (texture && texture->picture) assets.pictures.insert(texture->picture->file());
    };
    for (const engine::CameraView& camera : list.cameras) {
        for (const engine::DrawMesh& mesh : camera.meshes) add(mesh.texture);
        for (const engine::DrawSprite& sprite : camera.sprites) add(sprite.texture);
    }
    for (const engine::UiDraw& draw : list.ui) {
        if (const auto* quad = std::get_if<engine::UiQuad>(&draw)) add(quad->texture);
    }
    for (const engine::AudioSource* source : world.FindObjectsOfType<engine::AudioSource>()) {
        if (source->isPlaying() && source->clip && source->clip->encoded) {
            assets.musics.insert(source->clip->encoded->file());
        }
    }
    return assets;
}

void BM_StartupToInteractiveHome(benchmark::State& state) {
    double frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = bench::WallClock::now();
        auto run = std::make_unique<bench::GameRun>(bench::HeadlessOptions(1));
        if (!run->ok()) {
            state.SkipWithError("the game did not boot");
            return;
        }
        // The daily popup of a fresh profile covers the home screen until it is closed.
        run->bot = std::make_unique<app::Autoplay>(*run->world, app::AutoplaySettings{1, app::BotKind::Best, 1});
        bool ready = false;
        for (int i = 0; i < 3000 && !(ready = HomeIsInteractive(*run)); ++i) {
            // Only popups are closed: the bot never gets to press play here,
            // since home counts as ready before its press lands.
            run->Step();
            frames += 1;
        }
        const double took = bench::SecondsSince(start);
        if (!ready) {
            state.SkipWithError("the home screen never became interactive");
            return;
        }
        state.SetIterationTime(took);
        seconds += took;
        if (Shown().pictures.empty()) Shown() = AssetsOfFrame(*run->world);
        run.reset();  // outside the timing: SetIterationTime is all that counts
    }
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["pictures"] = static_cast<double>(Shown().pictures.size());
    bench::Means()["start-up"] = seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartupToInteractiveHome)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();

std::vector<std::uint8_t> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The music's first stream buffers: what a player hears before the next frame.
constexpr std::size_t MUSIC_OPENING_SAMPLES = 4 * 8192 * 2;

void BM_ReadAndDecodeHomeAssets(benchmark::State& state) {
    const HomeAssets assets = Shown();
    if (assets.pictures.empty()) {
        state.SkipWithError("the start-up run found no picture on the home screen");
        return;
    }
    const auto start = bench::WallClock::now();
    double bytes = 0;
    std::vector<std::int16_t> opening(MUSIC_OPENING_SAMPLES);
    for (auto _ : state) {
        for (const std::string& file : assets.pictures) {
            const std::vector<std::uint8_t> data = ReadFile(file);
            std::string reason;
            const auto image = engine::DecodePng(engine::Bytes(data.data(), data.size()), reason);
            if (!image) {
                state.SkipWithError((file + ": " + reason).c_str());
                return;
            }
            bytes += static_cast<double>(data.size());
            benchmark::DoNotOptimize(image->rgba.data());
        }
        for (const std::string& file : assets.musics) {
            auto data = std::make_shared<const std::vector<std::uint8_t>>(ReadFile(file));
            bytes += static_cast<double>(data->size());
            std::string reason;
            const auto stream = engine::OggStream::Open(data, reason);
            if (!stream) {
                state.SkipWithError((file + ": " + reason).c_str());
                return;
            }
            std::size_t got = 0;
            while (got < opening.size()) {
                const long read = stream->Read(opening.data() + got, opening.size() - got, reason);
                if (read <= 0) break;
                got += static_cast<std::size_t>(read);
            }
            benchmark::DoNotOptimize(opening.data());
        }
    }
    state.counters["MB"] = bytes / 1e6 / static_cast<double>(state.iterations());
    state.counters["pictures"] = static_cast<double>(assets.pictures.size());
    state.counters["musics"] = static_cast<double>(assets.musics.size());
    bench::Record("home assets", bench::SecondsSince(start), state.iterations());
}
BENCHMARK(BM_ReadAndDecodeHomeAssets)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The whole content folder, read, for scale.
void BM_ReadContentFolder(benchmark::State& state) {
    const auto start = bench::WallClock::now();
    std::vector<char> buffer;
    double bytes = 0;
    for (auto _ : state) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(bench::ContentRoot())) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            buffer.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            bytes += static_cast<double>(buffer.size());
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.counters["MB"] = bytes / 1e6 / static_cast<double>(state.iterations());
    bench::Record("content read", bench::SecondsSince(start), state.iterations());
}
BENCHMARK(BM_ReadContentFolder)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::PrintRatio("start-up to the interactive home / reading and decoding what it shows", "start-up",
                      "home assets");
    bench::PrintRatio("start-up to the interactive home / reading the content folder", "start-up", "content read");
    for (const std::string& file : Shown().pictures) std::printf("  shown: %s\n", file.c_str());
    for (const std::string& file : Shown().musics) std::printf("  played: %s\n", file.c_str());
    return 0;
}
