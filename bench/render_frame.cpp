// Frame time of a full tournament hall against an empty frame at 1080 x 1920,
// offscreen: 32 tables x 2 boards x 24 textured cards, 64 figures and a full
// UI canvas. Both in the same run, so the ratio says what the hall costs.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/gl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// The window is declared first so that it is destroyed last: the renderer is torn down while its
// window still exists.
struct Context {
    std::unique_ptr<platform::sdl::SdlWindow> window;
    std::unique_ptr<platform::gl::GlRenderer> renderer;
};

// Built once, on the first call, and kept until the program ends, so both benchmarks draw through
// the same window and renderer. A failed set-up is kept too and not tried again. The renderer
// stays null whichever step failed, so callers need to test only that.
Context& Shared() {
    static Context context = [] {
        Context c;
        platform::sdl::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        // With vsync on, a swap could wait for the display's refresh, and that wait would be timed
        // as frame cost.
        options.vsync = false;
        platform::sdl::WindowError kind{};
        std::string error;
        c.window = platform::sdl::SdlWindow::Create(options, kind, error);
        if (!c.window) {
            std::fprintf(stderr, "no OpenGL 3.3 window: %s\n", error.c_str());
            return c;
        }
        platform::gl::RendererOptions rendererOptions;
        // Two parent steps from bench/render_frame.cpp reach the project root, so the fonts come
        // from the source tree, not from the working directory.
        rendererOptions.fonts.contentRoot = std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
        c.renderer = platform::gl::GlRenderer::Create(rendererOptions, error);
        return c;
    }();
    return context;
}

// A cube of side 1 around the origin. Faces share no vertices, since each needs its own normal and
// texture corners: 6 x 4 = 24 vertices and 36 indices.
std::shared_ptr<const engine::MeshData> Box() {
    auto mesh = std::make_shared<engine::MeshData>();
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // The helper axis must not be parallel to the normal, or the cross product would be zero;
        // hence x for the top and bottom faces. As u x v equals n, the corners run
        // counter-clockwise seen from outside.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        // Taken before the four corners are added: the second face has base 4 and indices 4, 5, 6,
        // 4, 6, 7.
        const auto base = static_cast<std::uint32_t>(mesh->positions.size());
        for (const glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            mesh->positions.push_back(0.5f * (n + c.x * u + c.y * v));
            mesh->normals.push_back(n);
            mesh->uvs.push_back((c + glm::vec2(1.0f)) * 0.5f);
        }
        mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh->boundsMin = glm::vec3(-0.5f);
    mesh->boundsMax = glm::vec3(0.5f);
    return mesh;
}

// The seed alone decides the pattern, and blue, seed * 10, fits a byte up to seed 25. With seed 2,
// the pixel at x 10, y 20 gives v = 10 * 5 + 20 * 7 = 190, so its colour is 190, 65, 20.
engine::TexturePtr Portrait(int seed) {
    auto image = std::make_shared<engine::Image>();
    image->width = image->height = 128;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const auto v = static_cast<std::uint8_t>((x * (seed + 3) + y * 7) & 0xFF);
            image->rgba.insert(image->rgba.end(), {v, static_cast<std::uint8_t>(255 - v),
                                                   static_cast<std::uint8_t>(seed * 10), 255});
        }
    }
    auto texture = std::make_shared<engine::Texture>();
    texture->width = texture->height = 128;
    texture->pixels = image;
    return texture;
}

std::array<glm::vec2, 4> Rect(float x, float y, float w, float h) {
    return {glm::vec2(x, y), glm::vec2(x + w, y), glm::vec2(x + w, y + h), glm::vec2(x, y + h)};
}

// Meshes and textures are static, so every list refers to the same objects; the list itself is
// built anew. It holds 1,536 cards, 64 figures and 38 canvas entries.
engine::RenderList HallFrame() {
    static const auto card = Box();
    static const auto figure = Box();
    static const std::vector<engine::TexturePtr> portraits = [] {
        std::vector<engine::TexturePtr> all;
        for (int i = 0; i < 24; ++i) all.push_back(Portrait(i));
        return all;
    }();
    engine::RenderList list;
    list.screenWidth = kWidth;
    list.screenHeight = kHeight;
    engine::CameraView camera;
    camera.position = {0, 30, 40};
    camera.view = glm::lookAt(camera.position, glm::vec3(0), glm::vec3(0, 1, 0));
    // The cast matters: as integers, 1080 / 1920 would be 0 instead of 0.5625.
    camera.projection = glm::perspective(glm::radians(50.0f), kWidth / static_cast<float>(kHeight), 0.1f, 200.0f);
    camera.lights.push_back({engine::LightKind::Directional, {}, glm::normalize(glm::vec3(-0.3f, -1, -0.5f)), {1, 1, 1}, 1});
    for (int table = 0; table < 32; ++table) {
        // Eight columns by four rows, centred on the point the camera looks at. Table 10 is in
        // column 2, row 1, so x = 12 - 21 = -9 and z = 8 - 12 = -4.
        const glm::vec3 tableAt{(table % 8) * 6.0f - 21.0f, 0.0f, (table / 8) * 8.0f - 12.0f};
        for (int board = 0; board < 2; ++board) {
            for (int i = 0; i < 24; ++i) {
                engine::DrawMesh mesh;
                mesh.mesh = card;
                mesh.texture = portraits[static_cast<std::size_t>(i)];
                // Six cards across and four deep. The first board spans z from -2 to -0.5 around
                // the table, the second from 0.5 to 2, so they don't overlap.
                const glm::vec3 at = tableAt + glm::vec3((i % 6) * 0.5f - 1.25f, 0.3f, (i / 6) * 0.5f + board * 2.5f - 2.0f);
                // The scale applies to the box first, then the translation, so the card shrinks in
                // place without its position being scaled.
                mesh.model = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(0.4f, 0.5f, 0.05f));
                camera.meshes.push_back(mesh);
            }
        }
    }
    for (int i = 0; i < 64; ++i) {
        engine::DrawMesh mesh;
        mesh.mesh = figure;
        mesh.color = {0.8f, 0.4f, 0.3f, 1.0f};
        mesh.model = glm::translate(glm::mat4(1.0f), glm::vec3((i % 16) * 2.5f - 20.0f, 1.0f, (i / 16) * 6.0f - 10.0f));
        camera.meshes.push_back(mesh);
    }
    list.cameras.push_back(camera);

    // The canvas: a HUD, the question panel with four buttons, 24 portraits, texts.
    engine::UiQuad panel;
    panel.corners = Rect(0, 1400, 1080, 520);
    panel.color = {1, 0.95f, 0.85f, 0.95f};
    list.ui.push_back(panel);
    for (int i = 0; i < 24; ++i) {
        engine::UiQuad portrait;
        // Twelve to a row: the last ends at 20 + 11 * 88 + 80 = 1068, inside the 1080 width, and
        // the second row ends at 1610, above the buttons' 1650.
        portrait.corners = Rect(20.0f + (i % 12) * 88.0f, 1420.0f + (i / 12) * 100.0f, 80, 90);
        portrait.texture = portraits[static_cast<std::size_t>(i)];
        list.ui.push_back(portrait);
    }
    for (int i = 0; i < 4; ++i) {
        engine::UiQuad button;
        button.corners = Rect(40.0f + i * 255.0f, 1650, 235, 110);
        button.color = {0.3f, 0.6f, 0.9f, 1};
        list.ui.push_back(button);
        engine::UiText label;
        label.utf8 = i % 2 == 0 ? "Glasses?" : "Blond hair?";
        label.corners = button.corners;
        label.fontSize = 44;
        label.bestFit = true;
        label.color = {1, 1, 1, 1};
        label.outlineWidth = 3;
        list.ui.push_back(label);
    }
    engine::UiQuad gauge;
    gauge.corners = Rect(900, 60, 140, 140);
    gauge.filled = true;
    gauge.fillMethod = engine::FillMethod::Radial360;
    gauge.fillAmount = 0.7f;
    list.ui.push_back(gauge);
    for (const char* line : {"Quarterfinal", "Is it Baby?", "Perfect", "12,345"}) {
        engine::UiText text;
        text.utf8 = line;
        // The row follows from the entries already listed. There are 34 before the first line, so
        // the four lines take rows 2, 3, 0 and 1; adding entries earlier shifts them.
        text.corners = Rect(40, 40 + 90.0f * static_cast<float>(list.ui.size() % 4), 800, 80);
        text.fontSize = 64;
        text.color = {1, 1, 1, 1};
        text.outlineWidth = 4;
        list.ui.push_back(text);
    }
    return list;
}

// glFinish blocks until the GL commands are complete. Without it the loop could time little more
// than queuing them.
void Finish(Context& c) {
    c.window->Swap();
    glFinish();
}

// The list has no cameras and no canvas, but goes through the same render, swap and wait as the
// hall, so it measures the fixed cost of a frame.
void BM_EmptyFrame(benchmark::State& state) {
    Context& c = Shared();
    if (!c.renderer) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    engine::RenderList list;
    list.screenWidth = kWidth;
    list.screenHeight = kHeight;
    for (auto _ : state) {
        c.renderer->Render(list);
        Finish(c);
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TournamentHallFrame(benchmark::State& state) {
    Context& c = Shared();
    if (!c.renderer) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    // Built before the loop, so the time covers drawing the list and not assembling it.
    const engine::RenderList list = HallFrame();
    for (auto _ : state) {
        c.renderer->Render(list);
        Finish(c);
    }
    state.counters["draw_calls"] = c.renderer->lastFrame().drawCalls;
}
BENCHMARK(BM_TournamentHallFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints both frame times and the ratio after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Results may arrive in separate calls, so the times are kept in fields until Finalize.
    // Benchmarks are recognised by a part of their name, so renaming one can lose the ratio. The
    // times are in each benchmark's own unit, which must stay milliseconds for the printed text to
    // hold.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double ms = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("Empty") != std::string::npos) _empty = ms;
            if (run.benchmark_name().find("Hall") != std::string::npos) _hall = ms;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // A time stays 0 when its benchmark was filtered out or skipped; then no ratio is printed,
        // which also avoids dividing by zero.
        if (_empty > 0 && _hall > 0) {
            std::printf("empty frame %.3f ms, tournament hall frame %.3f ms, ratio %.2f\n", _empty, _hall, _hall / _empty);
        }
    }

private:
    double _empty = 0, _hall = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
