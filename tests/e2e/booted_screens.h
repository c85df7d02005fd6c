#pragma once
// The shipped game booted headless (the real content, a settings store in
// memory), with what the text and layout checks need on top of it: the
// translations of the seven languages, the game's real fonts, and a text's
// layout measured exactly as the renderer draws it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/game.h"
#include "engine/data/resources.h"
#include "engine/data/settings_store.h"
#include "engine/scene3d/mesh.h"
#include "engine/ui/ui.h"
#include "platform/gl/text/font.h"
#include "platform/gl/text_drawer.h"
#include "progression/a_resources_manager.h"
#include "progression/content/content_factories.h"
#include "progression/daily_popup.h"
#include "scene/game_boot.h"
#include "services/a_data_manager.h"
#include "services/i18n_manager.h"
#include "services/pd_manager.h"
#include "support/test_world.h"
#include "support/game_resources.h"

namespace screens_test {

inline const std::vector<std::string> LANGUAGES = {"EN", "FR", "ES", "DE", "IT", "PT", "RU"};

inline std::filesystem::path Content() { return std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content"; }

// The game font with its fallback, as the renderer loads them; one per run.
inline platform::text::Font& GameFont() {
    static std::unique_ptr<platform::text::Font> font = [] {
        std::string error;
        auto loaded = platform::text::Font::Load(Content() / "Fonts/Comfortaa-Bold.ttf",
                                                 Content() / "Fonts/DejaVuSans-Bold.ttf", error);
        if (!loaded) {
            // Nothing can be measured without the game's font.
            std::fprintf(stderr, "the game's font: %s\n", error.c_str());
            std::abort();
        }
        return loaded;
    }();
    return *font;
}

// The keys of tools/i18n/keys.txt, each with the screen group it is listed under.
struct ListedKey {
    std::string key;
    std::string group;
};
inline std::vector<ListedKey> ListedKeys() {
    std::ifstream in(std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "tools/i18n/keys.txt");
    std::vector<ListedKey> keys;
    std::string line, group;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line[0] == '#') {
            group = line.substr(line.find_first_not_of("# "));
            continue;
        }
        keys.push_back({line, group});
    }
    return keys;
}

// A text as the renderer lays it out: `shown` in the box of `text` (its rect
// of `box` canvas units, `scale` screen pixels a unit, its top-left at
// `topLeft` on the screen), in its size, best fit, wrap, alignment and outline.
inline std::optional<platform::gl::PlacedUiText> Measure(const engine::Text& text, const std::string& shown,
                                                          glm::vec2 box, float scale, glm::vec2 topLeft = {0, 0}) {
    engine::UiText draw;
    draw.utf8 = shown;
    const glm::vec2 size = box * scale;
    draw.corners = {topLeft, topLeft + glm::vec2(size.x, 0.0f), topLeft + size, topLeft + glm::vec2(0.0f, size.y)};
    const int maxSize = text.resizeTextForBestFit ? std::max(text.resizeTextMaxSize, text.resizeTextMinSize)
                                                  : text.fontSize;
    draw.fontSize = static_cast<float>(std::max(maxSize, 1)) * scale;
    draw.bestFit = text.resizeTextForBestFit;
    draw.minSize = static_cast<float>(std::max(std::min(text.resizeTextMinSize, maxSize), 1)) * scale;
    draw.wrap = text.wrap;
    draw.align = text.alignment;
    if (const auto* outline = text.GetComponent<engine::ui::Outline>(); outline && outline->enabled()) {
        draw.outlineWidth =
            std::max(std::fabs(outline->effectDistance.x), std::fabs(outline->effectDistance.y)) * scale;
    }
    return platform::gl::PlaceUiText(draw, GameFont());
}

// The ink of a laid-out text on the screen, outline included: from the pen
// of each line's first glyph to that line's end, and from the first line's
// ascender to the last line's descender; screen pixels.
struct Ink {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
inline std::optional<Ink> InkOf(const platform::gl::PlacedUiText& placed) {
    const auto& layout = placed.layout;
    if (layout.glyphs.empty()) return std::nullopt;
    std::vector<float> lefts(layout.lineWidths.size(), 1e9f);
    float firstBaseline = 1e9f, lastBaseline = -1e9f;
    for (const auto& glyph : layout.glyphs) {
        float& left = lefts[static_cast<std::size_t>(glyph.line)];
        left = std::min(left, glyph.pen.x);
        firstBaseline = std::min(firstBaseline, glyph.pen.y);
        lastBaseline = std::max(lastBaseline, glyph.pen.y);
    }
    Ink ink{1e9f, 0, -1e9f, 0};
    for (std::size_t l = 0; l < lefts.size(); ++l) {
        if (lefts[l] > 1e8f) continue;
        ink.x0 = std::min(ink.x0, lefts[l]);
        ink.x1 = std::max(ink.x1, lefts[l] + layout.lineWidths[l]);
    }
    const float ascender = GameFont().Ascender(layout.pixelSize);
    const float descender = GameFont().LineHeight(layout.pixelSize) - ascender;
    ink.y0 = firstBaseline - ascender;
    ink.y1 = lastBaseline + descender;
    ink.x0 += placed.origin.x - placed.outline;
    ink.x1 += placed.origin.x + placed.outline;
    ink.y0 += placed.origin.y - placed.outline;
    ink.y1 += placed.origin.y + placed.outline;
    return ink;
}

// A store in memory whose file, when `refusing`, takes no write: what the
// banner that says progress cannot be saved comes up for.
class RefusingStore final : public engine::ISettingsStore {
public:
    bool refusing = false;

    int GetInt(const std::string& key, int value) const override { return _values.GetInt(key, value); }
    float GetFloat(const std::string& key, float value) const override { return _values.GetFloat(key, value); }
    std::string GetString(const std::string& key, const std::string& value) const override {
        return _values.GetString(key, value);
    }
    bool SetInt(const std::string& key, int value) override { return _values.SetInt(key, value); }
    bool SetFloat(const std::string& key, float value) override { return _values.SetFloat(key, value); }
    bool SetString(const std::string& key, const std::string& value) override {
        return _values.SetString(key, value);
    }
    bool HasKey(const std::string& key) const override { return _values.HasKey(key); }
    bool DeleteKey(const std::string& key) override { return _values.DeleteKey(key); }
    bool DeleteAll() override { return _values.DeleteAll(); }
    bool Save() override { return !refusing; }
    std::size_t UnsavedCount() const override { return refusing ? 1 : 0; }

private:
    engine::MemorySettingsStore _values;
};

class BootedScreens {
public:
    static constexpr std::uint32_t SEED = 3;

    BootedScreens() {
        world_.world().random().SetSeed(SEED);
        resources_ = testing_support::DefaultGameResources(Content());
        settings_ = std::make_shared<RefusingStore>();
        Pendra::GameUtils::ServicesSetup services;
        services.resources = resources_;
        scene_ = Pendra::BootGame(world_.world(), settings_, services);
    }
    ~BootedScreens() {
        Pendra::AResourcesManager::SetDefaultResources(nullptr);
        Pendra::ADataManager::SetSettingsStore(nullptr);
    }
    BootedScreens(const BootedScreens&) = delete;
    BootedScreens& operator=(const BootedScreens&) = delete;

    // The first frame, with the first day's popup closed as a player would.
    void FirstFrame() {
        world_.Step();
        if (game().dailyPopup && game().dailyPopup->isDisplayed) game().dailyPopup->Hide();
        world_.StepSeconds(1.5f);
    }

    TestWorld& world() { return world_; }
    Pendra::Game& game() { return *scene_.game; }
    Pendra::GameUtils::I18nManager& i18n() { return *Pendra::GameUtils::PDManager::Get()->i18nManager; }
    engine::Resources& resources() { return *resources_; }
    RefusingStore& settings() { return *settings_; }

private:
    TestWorld world_;
    std::shared_ptr<engine::Resources> resources_;
    std::shared_ptr<RefusingStore> settings_;
    Pendra::GameScene scene_;
};

}  // namespace screens_test
