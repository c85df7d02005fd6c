/*
 * Checks the desktop side of three small services: the language picked from the environment, the
 * opening of web addresses through an outside program, and the rumble given to a haptic preset.
 * The language tests change the process environment, so they go through a guard object that puts
 * the old values back. The opener tests run a real child program and read what it wrote to a file,
 * so they depend on the build folder being writable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "platform/sdl/gamepad_haptics.h"
#include "platform/sdl/locale_language.h"
#include "platform/sdl/xdg_url_opener.h"

namespace platform::sdl {
namespace {

TEST(LocaleLanguage, LocaleNamesBecomeLanguageCodes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"fr_FR.UTF-8", "fr"}, {"de_DE", "de"}, {"pt_BR.utf8", "pt"}, {"en_US.UTF-8@euro", "en"},
        {"C", "en"},           {"POSIX", "en"}, {"C.UTF-8", "en"},    {"sr@latin", "sr"},
        {"", ""},              {"1234", ""},
    };
    for (const auto& [locale, code] : cases) EXPECT_EQ(LanguageFromLocale(locale), code) << locale;
}

// Holds an environment variable at a chosen value for one scope and puts back what was there
// before. Only the pointer to the name is kept, so the name must outlive the object; the string
// literals used below do.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old value is copied because a later setenv may overwrite the memory getenv points
        // to. An empty optional means the variable was not set, which differs from being set to an
        // empty string.
        if (const char* old = std::getenv(name)) _old = old;
        // A null value removes the variable for the scope, while "" leaves it set but empty; the
        // tests below use both.
        if (value) setenv(name, value, 1); else unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old) setenv(_name, _old->c_str(), 1); else unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST(LocaleLanguage, FirstNonEmptyVariableWins) {
    {
        // LC_ALL is set but empty here and must count as absent, so the choice falls to
        // LC_MESSAGES and gives "es" before LANG is looked at.
        ScopedEnv all("LC_ALL", ""), messages("LC_MESSAGES", "es_ES.UTF-8"), lang("LANG", "fr_FR.UTF-8");
        EXPECT_EQ(LocaleLanguage().LanguageCode(), "es");
    }
    {
        ScopedEnv all("LC_ALL", "it_IT"), messages("LC_MESSAGES", "es_ES.UTF-8"), lang("LANG", "fr_FR.UTF-8");
        EXPECT_EQ(LocaleLanguage().LanguageCode(), "it");
    }
    {
        ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "ru_RU.UTF-8");
        EXPECT_EQ(LocaleLanguage().LanguageCode(), "ru");
    }
}

TEST(UrlOpener, OnlyWebAddressesAreOpened) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://Example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@b.c", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"--help", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(IsOpenableWebAddress(url), ok) << url;
}

TEST(UrlOpener, RefusedAddressStartsNothing) {
    XdgUrlOpener opener("/nonexistent/never-run");
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
}

TEST(UrlOpener, AddressReachesTheProgramAsOneArgumentWithoutAShell) {
    const auto folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "url_opener_test";
    std::filesystem::create_directories(folder);
    const auto script = folder / "fake-open";
    const auto record = folder / "args.txt";
    const auto planted = folder / "planted";
    // Leftovers of an earlier run must go first: an old record would end the wait below at once,
    // and an old planted file would fail the last check.
    std::filesystem::remove(record);
    std::filesystem::remove(planted);
    {
        std::ofstream out(script);
        // The script writes the number of its arguments on one line and the first argument on the
        // next.
        out << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > '" << record.string() << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // A shell would run the touch and create the planted file. ${IFS} stands for the space in that
    // command, since an address with a real space is refused before the program starts.
    const std::string url = "https://example.com/?q=$(touch${IFS}" + planted.string() + ")&x=`id`;echo";
    XdgUrlOpener opener(script.string());
    ASSERT_TRUE(opener.Open(url));
    // The script may still be running after Open returns, so its file is waited for, at most 200
    // times 10 ms, or about two seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The shell creates the file before printf fills it, so a file that exists may still be empty
    // for a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(record);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);
    EXPECT_FALSE(std::filesystem::exists(planted));
}

TEST(UrlOpener, MissingProgramIsReportedAsFailure) {
    XdgUrlOpener opener("trapdoor-no-such-opener-program");
    EXPECT_FALSE(opener.Open("https://example.com"));
}

TEST(GamepadHaptics, EveryPresetHasARumbleOfItsOwn) {
    const engine::HapticPreset presets[] = {
        engine::HapticPreset::Light,   engine::HapticPreset::Medium,    engine::HapticPreset::Heavy,
        engine::HapticPreset::Soft,    engine::HapticPreset::Rigid,     engine::HapticPreset::Failure,
        engine::HapticPreset::Selection, engine::HapticPreset::Success, engine::HapticPreset::Warning};
    // Equal triples collapse in the set, so its size matches the number of presets just when no
    // two rumbles are alike.
    std::set<std::tuple<int, int, int>> seen;
    for (const engine::HapticPreset preset : presets) {
        const Rumble r = RumbleFor(preset);
        EXPECT_GT(r.milliseconds, 0u);
        EXPECT_LE(r.milliseconds, 300u) << "a haptic tap stays short";
        // One of the two motors may stay still, but not both.
        EXPECT_GT(r.lowFrequency + r.highFrequency, 0);
        seen.insert({r.lowFrequency, r.highFrequency, static_cast<int>(r.milliseconds)});
    }
    EXPECT_EQ(seen.size(), std::size(presets));
    EXPECT_GT(RumbleFor(engine::HapticPreset::Heavy).lowFrequency, RumbleFor(engine::HapticPreset::Light).lowFrequency);
}

}  // namespace
}  // namespace platform::sdl
