// The cost of laying out a screen's texts with the game font, as the renderer
// does every frame: 60 translated texts, wrapped, best fit from 40 px down.
// "Repeated" lays out the same texts each frame (a screen standing still);
// "Fresh" gives every frame texts it has not seen (a counter ticking in each).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/util/utf8.h"
#include "platform/gl/text/font.h"
#include "platform/gl/text/text_layout.h"

namespace {

// Times LayoutText over up to 60 strings of the French table, with the font and the strings loaded
// before the loop starts. The repeated case also decodes its strings beforehand, while the fresh
// case builds and decodes them inside the loop, so its figure includes that work. The content
// folder is found from this source's path as the compiler saw it, so the tree must still be there
// when the benchmark runs.
const std::filesystem::path kContent = std::filesystem::path(__FILE__).parent_path().parent_path() / "content";

// The JSON object iterates in key order, so the same table gives the same texts on each run. A
// file that cannot be opened or a value that is not a string ends in an exception from the JSON
// library.
std::vector<std::string> ScreenTexts() {
    std::ifstream file(kContent / "I18n" / "FR.json");
    const nlohmann::json table = nlohmann::json::parse(file);
    std::vector<std::string> texts;
    for (const auto& [key, value] : table.items()) {
        if (texts.size() == 60) break;
        texts.push_back(value.get<std::string>());
    }
    return texts;
}

// Returns null after printing the loader's message; both benchmarks test for that before they
// dereference the font.
std::unique_ptr<platform::text::Font> GameFont() {
    std::string error;
    auto font = platform::text::Font::Load(kContent / "Fonts" / "Comfortaa-Bold.ttf",
                                           kContent / "Fonts" / "DejaVuSans-Bold.ttf", error);
    if (!font) std::fprintf(stderr, "%s\n", error.c_str());
    return font;
}

platform::text::LayoutRequest Request() {
    platform::text::LayoutRequest request;
    request.fontSize = 40;
    request.rectSize = {300, 80};
    request.bestFit = true;
    request.minSize = 10;
    return request;
}

void BM_LayoutRepeatedTexts(benchmark::State& state) {
    const auto font = GameFont();
    if (!font) return state.SkipWithError("no game font");
    std::vector<std::vector<char32_t>> texts;
    for (const std::string& text : ScreenTexts()) texts.push_back(engine::utf8::Decode(text));
    const platform::text::LayoutRequest request = Request();
    std::size_t glyphs = 0;
    for (auto _ : state) {
        // Summing the glyph counts gives the layouts a result that DoNotOptimize can keep alive
        // after the loop.
        for (const auto& text : texts) glyphs += platform::text::LayoutText(text, request, *font).glyphs.size();
    }
    benchmark::DoNotOptimize(glyphs);
    state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_LayoutRepeatedTexts)->Unit(benchmark::kMicrosecond);

void BM_LayoutFreshTexts(benchmark::State& state) {
    const auto font = GameFont();
    if (!font) return state.SkipWithError("no game font");
    const std::vector<std::string> texts = ScreenTexts();
    const platform::text::LayoutRequest request = Request();
    std::size_t glyphs = 0;
    long long frame = 0;
    for (auto _ : state) {
        ++frame;
        for (const std::string& text : texts) {
            // The frame number makes each string differ from those of earlier iterations: "Text
            // 1", then "Text 2". Counting restarts with each call of the benchmark, but so does
            // the font, which is loaded anew.
            const auto codepoints = engine::utf8::Decode(text + " " + std::to_string(frame));
            glyphs += platform::text::LayoutText(codepoints, request, *font).glyphs.size();
        }
    }
    benchmark::DoNotOptimize(glyphs);
    state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_LayoutFreshTexts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
