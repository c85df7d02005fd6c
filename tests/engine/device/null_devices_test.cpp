/*
 * Checks the null devices, which record calls instead of playing, vibrating or opening anything,
 * together with the date arithmetic and the clocks. A test calls a device as a game would and then
 * reads its records back; these are bounded, keep the latest call, and for audio hold the source
 * settings as they were at that call. AddDays is tested by itself and then used to work out the
 * date expected of the system clock, so a fault in it can surface in both. The time zone cases
 * change TZ for the whole process and restore it after each case.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>

#include "engine/core/world.h"
#include "engine/device/null_devices.h"

namespace engine {
namespace {

AudioClipPtr Clip(const std::string& name) {
    auto clip = std::make_shared<AudioClipData>();
    clip->name = name;
    clip->samples.assign(100, 0);
    return clip;
}

TEST(NullAudioDeviceTest, RecordsPlaysWithTheSourceSettingsOfTheirMoment) {
    NullAudioDevice audio;
    const AudioSourceId music = audio.CreateSource();
    const AudioSourceId effects = audio.CreateSource();
    EXPECT_NE(music, effects);

    AudioSourceParams params;
    params.volume = 0.5f;
    params.pitch = 1.25f;
    params.loop = true;
    // The recorded play must keep the settings of this moment: the volume goes to 0.2 further
    // down, yet the first record still says 0.5.
    audio.SetParams(music, params);
    audio.Play(music, Clip("Game"));
    audio.PlayOneShot(effects, Clip("button"), 0.5f);
    audio.PlayOneShot(effects, Clip("button"), 1.0f);
    params.volume = 0.2f;
    audio.SetParams(music, params);

    const auto plays = audio.plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].call, AudioCall::Play);
    EXPECT_EQ(plays[0].clip, "Game");
    EXPECT_EQ(plays[0].volume, 0.5f);
    EXPECT_EQ(plays[0].pitch, 1.25f);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(plays[1].call, AudioCall::PlayOneShot);
    EXPECT_EQ(plays[1].source, effects);
    // This source never had SetParams called, so its volume comes from the default and the scale
    // given with the call: 0.5 here and 1.0 for the next shot.
    EXPECT_EQ(plays[1].volume, 0.5f);
    EXPECT_EQ(plays[1].volumeScale, 0.5f);
    EXPECT_EQ(plays[2].volume, 1.0f) << "one-shots overlap; each keeps its own volume";
    EXPECT_EQ(audio.params(music)->volume, 0.2f);
}

TEST(NullAudioDeviceTest, PlayingFollowsPauseStopAndFinishedClips) {
    NullAudioDevice audio;
    const AudioSourceId voice = audio.CreateSource();
    const AudioSourceId music = audio.CreateSource();
    AudioSourceParams looping;
    looping.loop = true;
    audio.SetParams(music, looping);
    EXPECT_FALSE(audio.IsPlaying(voice));

    audio.Play(voice, Clip("Yes"));
    audio.Play(music, Clip("Home"));
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.Pause(voice);
    EXPECT_FALSE(audio.IsPlaying(voice));
    audio.UnPause(voice);
    EXPECT_TRUE(audio.IsPlaying(voice));

    // Ends clips on demand, as if they had played through: the one that doesn't loop stops, the
    // looping one goes on.
    audio.FinishClips();
    EXPECT_FALSE(audio.IsPlaying(voice));
    EXPECT_TRUE(audio.IsPlaying(music)) << "a looping clip never runs out";
    audio.UnPause(voice);
    EXPECT_FALSE(audio.IsPlaying(voice)) << "a finished clip does not resume";

    audio.Stop(music);
    EXPECT_FALSE(audio.IsPlaying(music));
    audio.Play(music, nullptr);
    EXPECT_FALSE(audio.IsPlaying(music)) << "no clip, nothing plays";

    audio.DestroySource(voice);
    EXPECT_FALSE(audio.params(voice).has_value());
    EXPECT_FALSE(audio.IsPlaying(voice));
    EXPECT_EQ(audio.liveSources(), 1u);

    std::vector<AudioCall> calls;
    for (const auto& record : audio.records()) calls.push_back(record.call);
    // Calls without effect are listed as well, such as the second UnPause and the Play without a
    // clip. Queries and FinishClips leave no record.
    EXPECT_EQ(calls, (std::vector<AudioCall>{AudioCall::CreateSource, AudioCall::CreateSource, AudioCall::SetParams,
                                             AudioCall::Play, AudioCall::Play, AudioCall::Pause, AudioCall::UnPause,
                                             AudioCall::UnPause, AudioCall::Stop, AudioCall::Play,
                                             AudioCall::DestroySource}));
}

TEST(NullAudioDeviceTest, CallsOnUnknownSourcesAreRecordedAndHarmless) {
    NullAudioDevice audio;
    audio.Play(42, Clip("ghost"));
    audio.Pause(42);
    audio.DestroySource(42);
    EXPECT_FALSE(audio.IsPlaying(42));
    // Play, Pause and DestroySource make three records; IsPlaying makes none. No source 42 was
    // ever created.
    EXPECT_EQ(audio.records().size(), 3u);
    EXPECT_EQ(audio.plays().at(0).clip, "ghost");
}

TEST(NullDevicesTest, HapticsUrlsAndLanguageAreRecorded) {
    NullHaptics haptics;
    haptics.Play(HapticPreset::Light);
    haptics.Play(HapticPreset::Failure);
    EXPECT_EQ(haptics.played, (std::vector<HapticPreset>{HapticPreset::Light, HapticPreset::Failure}));

    NullUrlOpener opener;
    EXPECT_TRUE(opener.Open("https://example.org/privacy"));
    // Sets what Open returns. The address is recorded either way, character for character, even
    // with a shell command in it.
    opener.result = false;
    EXPECT_FALSE(opener.Open("https://example.org/terms; rm -rf ~"));
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.org/privacy", "https://example.org/terms; rm -rf ~"}));

    EXPECT_EQ(FixedLanguage("pt").LanguageCode(), "pt");
}

// A headless run of a thousand matches asks for sounds and vibrations all
// along: the devices keep only their latest records.
TEST(NullDevicesTest, RecordsStayBoundedAndKeepTheLatest) {
    NullAudioDevice audio;
    NullHaptics haptics;
    NullUrlOpener opener;
    const AudioSourceId source = audio.CreateSource();
    const AudioClipPtr coin = Clip("coin");
    // Three times the limit and some more, so old records have to be dropped. The last call gets
    // values of its own, to show that the newest one survives.
    const std::size_t calls = RECORD_LIMIT * 3 + 7;
    for (std::size_t i = 0; i < calls; ++i) {
        audio.PlayOneShot(source, i + 1 == calls ? Clip("last") : coin, 1.0f);
        haptics.Play(i + 1 == calls ? HapticPreset::Failure : HapticPreset::Light);
        opener.Open(i + 1 == calls ? "https://last" : "https://example.org");
    }
    EXPECT_LE(audio.records().size(), RECORD_LIMIT);
    // A device may drop older records in blocks, but at least half the limit has to remain after
    // this many calls.
    EXPECT_GE(audio.records().size(), RECORD_LIMIT / 2);
    EXPECT_EQ(audio.records().back().clip, "last");
    EXPECT_LE(haptics.played.size(), RECORD_LIMIT);
    EXPECT_EQ(haptics.played.back(), HapticPreset::Failure);
    EXPECT_LE(opener.opened.size(), RECORD_LIMIT);
    EXPECT_EQ(opener.opened.back(), "https://last");
}

// The game's own null devices are told to keep few records: at most that
// many, the latest always among them, one at the least.
TEST(NullDevicesTest, MadeWithARecordLimitTheDevicesKeepNoMoreAndTheLatest) {
    for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{64}}) {
        const Devices devices = MakeNullDevices(limit);
        // Devices hands out interfaces, while the records are members of the null types, so the
        // test casts back. A slot filled with another type gives null and stops the test.
        const auto audio = std::dynamic_pointer_cast<NullAudioDevice>(devices.audio);
        const auto haptics = std::dynamic_pointer_cast<NullHaptics>(devices.haptics);
        const auto opener = std::dynamic_pointer_cast<NullUrlOpener>(devices.urlOpener);
        ASSERT_TRUE(audio && haptics && opener);
        const AudioSourceId source = audio->CreateSource();
        const std::size_t calls = 3 * 64 + 5;
        for (std::size_t i = 0; i < calls; ++i) {
            const bool last = i + 1 == calls;
            audio->PlayOneShot(source, Clip(last ? "last" : "coin"), 1.0f);
            haptics->Play(last ? HapticPreset::Failure : HapticPreset::Light);
            opener->Open(last ? "https://last" : "https://example.org");
        }
        // A limit of 0 still keeps one record: the limits 0, 1, 2 and 64 allow 1, 1, 2 and 64. The
        // haptics must also have at least half of that left, which is 1, 1, 1 and 32.
        const std::size_t kept = std::max<std::size_t>(limit, 1);
        EXPECT_LE(audio->records().size(), kept) << limit;
        EXPECT_LE(haptics->played.size(), kept) << limit;
        EXPECT_LE(opener->opened.size(), kept) << limit;
        EXPECT_GE(haptics->played.size(), std::max<std::size_t>(kept / 2, 1)) << limit;
        ASSERT_FALSE(audio->records().empty());
        EXPECT_EQ(audio->records().back().clip, "last") << limit;
        EXPECT_EQ(haptics->played.back(), HapticPreset::Failure) << limit;
        EXPECT_EQ(opener->opened.back(), "https://last") << limit;
        EXPECT_EQ(audio->plays().back().clip, "last") << limit;
    }
}

TEST(NullDevicesTest, EveryHapticPresetHasItsOwnName) {
    const HapticPreset all[] = {HapticPreset::Light,   HapticPreset::Medium,    HapticPreset::Heavy,
                                HapticPreset::Soft,    HapticPreset::Rigid,     HapticPreset::Failure,
                                HapticPreset::Selection, HapticPreset::Success, HapticPreset::Warning};
    std::set<std::string> names;
    for (const HapticPreset preset : all) names.insert(HapticPresetName(preset));
    // A set drops duplicates, so its size equals the array's only if no two names agree. A new
    // preset has to be added to the array by hand to be covered.
    EXPECT_EQ(names.size(), std::size(all));
    EXPECT_STREQ(HapticPresetName(HapticPreset::Selection), "Selection");
}

struct DayCase {
    LocalDate from;
    int days;
    LocalDate to;
};

class AddDaysTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(AddDaysTest, FollowsTheCalendar) {
    const DayCase& c = GetParam();
    const LocalDate got = AddDays(c.from, c.days);
    EXPECT_EQ(got.year, c.to.year);
    EXPECT_EQ(got.month, c.to.month);
    EXPECT_EQ(got.day, c.to.day);
}

// The leap year rule is covered from both sides: 2024 and 2000 have a 29 February, 1900 and 2100
// don't. A day that doesn't exist rolls over, so 30 February 2026 plus 0 gives 2 March, two days
// past the 28th. The steps from 29 March and 25 October 2026, when European clocks change, make
// sure that a step is a calendar day and not 24 hours of local time.
INSTANTIATE_TEST_SUITE_P(Calendar, AddDaysTest,
                         ::testing::Values(DayCase{{2026, 12, 31}, 1, {2027, 1, 1}},
                                           DayCase{{2024, 2, 28}, 1, {2024, 2, 29}},
                                           DayCase{{2023, 2, 28}, 1, {2023, 3, 1}},
                                           DayCase{{2000, 3, 1}, -1, {2000, 2, 29}},
                                           DayCase{{1900, 2, 28}, 1, {1900, 3, 1}},
                                           DayCase{{2026, 1, 31}, 30, {2026, 3, 2}},
                                           DayCase{{2026, 12, 23}, 0, {2026, 12, 23}},
                                           DayCase{{1970, 1, 1}, 20445, {2025, 12, 23}},
                                           DayCase{{2027, 1, 6}, -14, {2026, 12, 23}},
                                           DayCase{{2027, 1, 1}, -1, {2026, 12, 31}},
                                           DayCase{{2026, 4, 30}, 1, {2026, 5, 1}},
                                           DayCase{{2026, 3, 1}, -1, {2026, 2, 28}},
                                           DayCase{{2100, 2, 28}, 1, {2100, 3, 1}},
                                           DayCase{{2026, 2, 30}, 0, {2026, 3, 2}},
                                           DayCase{{2026, 3, 29}, 1, {2026, 3, 30}},
                                           DayCase{{2026, 10, 25}, -1, {2026, 10, 24}},
                                           DayCase{{1970, 1, 1}, -1, {1969, 12, 31}},
                                           DayCase{{2026, 12, 23}, -20445 - 365, {1970, 1, 1}}));

// Sets the time zone for one test and puts the old one back.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone) {
        // The old value is copied into a string first, because the pointer from getenv may become
        // invalid once setenv changes the variable.
        if (const char* old = std::getenv("TZ")) _old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneScope() {
        if (_old) {
            setenv("TZ", _old->c_str(), 1);
        } else {
            // TZ wasn't set before. Setting it to an empty string would not be the same thing, so
            // it is removed.
            unsetenv("TZ");
        }
        tzset();
    }
    // A copy would restore the old zone a second time, possibly in the middle of another scope.
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    std::optional<std::string> _old;
};

struct LocalDateCase {
    const char* zone;
    std::int64_t utcSeconds;
    LocalDate local;
    const char* why;
};

TEST(LocalDateTest, FollowsTheTimeZoneAcrossDaylightSavingSwitches) {
    // The first two cases lie 3600 seconds apart on either side of a local midnight, so the date
    // moves from the 28th to the 29th while both are still the 28th in UTC. The last case is
    // negative: rounding towards zero would wrongly keep it in 1970.
    const std::vector<LocalDateCase> cases{
        // Paris springs forward at 01:00 UTC on 2026-03-29 and falls back at 01:00 UTC on 2026-10-25.
        {"Europe/Paris", 1774737000, {2026, 3, 28}, "22:30 UTC is 23:30 winter time, still the 28th"},
        {"Europe/Paris", 1774740600, {2026, 3, 29}, "23:30 UTC is 00:30 winter time, the 29th"},
        {"Europe/Paris", 1774747800, {2026, 3, 29}, "01:30 UTC is 03:30 summer time"},
        {"Europe/Paris", 1792879200, {2026, 10, 25}, "22:00 UTC the 24th is midnight summer time"},
        {"Europe/Paris", 1792875600, {2026, 10, 24}, "21:00 UTC is 23:00 summer time"},
        {"Europe/Paris", 1798758000, {2027, 1, 1}, "23:00 UTC on New Year's Eve is midnight in Paris"},
        // Sao Paulo's clocks went from 00:00 straight to 01:00 on 2018-11-04: the day began an hour late.
        {"America/Sao_Paulo", 1541300340, {2018, 11, 3}, "02:59 UTC is 23:59 standard time"},
        {"America/Sao_Paulo", 1541300400, {2018, 11, 4}, "03:00 UTC is 01:00 summer time"},
        {"UTC", 0, {1970, 1, 1}, "the epoch"},
        {"UTC", -1, {1969, 12, 31}, "a second before it"},
    };
    for (const LocalDateCase& c : cases) {
        // For an unknown zone the C library would quietly use UTC, and the dates would come out
        // wrong for no fault of the code. The skip leaves the test at once, so the remaining cases
        // don't run either.
        if (!std::filesystem::exists(std::filesystem::path("/usr/share/zoneinfo") / c.zone)) {
            GTEST_SKIP() << "no time zone data for " << c.zone << " (the tzdata package)";
        }
        const TimeZoneScope zone(c.zone);
        const LocalDate got = LocalDateAt(c.utcSeconds);
        EXPECT_EQ(got.year, c.local.year) << c.zone << ": " << c.why;
        EXPECT_EQ(got.month, c.local.month) << c.zone << ": " << c.why;
        EXPECT_EQ(got.day, c.local.day) << c.zone << ": " << c.why;
    }
}

TEST(ManualClockTest, AdvancesDateAndUtcTogether) {
    ManualClock clock({2026, 12, 30}, 1'800'000'000);
    clock.AdvanceDays(3);
    EXPECT_EQ(clock.Today().year, 2027);
    EXPECT_EQ(clock.Today().month, 1);
    EXPECT_EQ(clock.Today().day, 2);
    // Three days are 3 * 86400 = 259200 seconds, so both halves of the clock move by the same
    // span.
    EXPECT_EQ(clock.UtcSeconds(), 1'800'000'000 + 3 * 86400);
    clock.SetToday({2026, 6, 1});
    // The two halves are set independently: putting the seconds at 5 doesn't drag the date back to
    // 1970.
    clock.SetUtcSeconds(5);
    clock.AdvanceSeconds(10);
    EXPECT_EQ(clock.Today().month, 6);
    EXPECT_EQ(clock.UtcSeconds(), 15);
}

TEST(SystemClockTest, LocalDateAgreesWithUtcSecondsAndTheLocalOffset) {
    const SystemClock clock;
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t utc = clock.UtcSeconds();
    const LocalDate today = clock.Today();
    EXPECT_GE(utc, before);
    EXPECT_LE(utc, before + 2);
    // The local date is the UTC day shifted by the local offset.
    const std::time_t now = static_cast<std::time_t>(utc);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is the offset in seconds east of UTC, daylight saving included.
    const std::int64_t localSeconds = utc + local.tm_gmtoff;
    // Division truncates towards zero, so negative values are shifted first to round down: -1
    // gives (-1 - 86399) / 86400 = -1, the day before the epoch, where plain division would give
    // 0.
    const std::int64_t localDays = localSeconds >= 0 ? localSeconds / 86400 : (localSeconds - 86399) / 86400;
    const LocalDate expected = AddDays({1970, 1, 1}, static_cast<int>(localDays));
    EXPECT_EQ(today.year, expected.year);
    EXPECT_EQ(today.month, expected.month);
    EXPECT_EQ(today.day, expected.day);
}

TEST(NullRendererTest, KeepsTheLastFrameAndSavesNoScreenshot) {
    World world;
    world.logger().SetStderr(false);
    std::vector<std::string> errors;
    world.logger().AddSink([&](const LogLine& line) {
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    });
    NullRenderer renderer;
    RenderList first;
    first.screenWidth = 1080;
    RenderList second;
    second.screenWidth = 720;
    second.ui.push_back(UiText{});
    renderer.Render(first);
    renderer.Render(second);
    EXPECT_EQ(renderer.frames, 2);
    EXPECT_EQ(renderer.last.screenWidth, 720);
    EXPECT_EQ(renderer.last.ui.size(), 1u);
    // There is no picture to save: the call has to return false and log one error that names the
    // path, so a caller isn't left believing in a file.
    EXPECT_FALSE(renderer.SaveScreenshot("/tmp/shot.png"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/tmp/shot.png"), std::string::npos);
}

TEST(NullDevicesTest, MakeNullDevicesFillsEverySlot) {
    const Devices devices = MakeNullDevices();
    EXPECT_NE(devices.audio, nullptr);
    EXPECT_NE(devices.haptics, nullptr);
    EXPECT_NE(devices.urlOpener, nullptr);
    EXPECT_NE(devices.language, nullptr);
    EXPECT_NE(devices.clock, nullptr);
    EXPECT_NE(devices.renderer, nullptr);
    EXPECT_EQ(devices.language->LanguageCode(), "en");

    NullDevices typed;
    const Devices shared = typed.devices();
    // The call goes through the interface and shows up in the typed member, which proves that both
    // point to the same object.
    shared.haptics->Play(HapticPreset::Success);
    EXPECT_EQ(typed.haptics->played, std::vector<HapticPreset>{HapticPreset::Success});
}

}  // namespace
}  // namespace engine
