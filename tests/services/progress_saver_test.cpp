// A run on a disk that refuses writes: the player is told once, in their
// language, that progress cannot be saved; the run keeps its values; and
// once the disk takes writes again, what the run kept reaches it without
// waiting for the next write.

#include "services/progress_saver.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "services/pd_data_manager.h"
#include "support/flaky_settings_file.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using Pendra::GameUtils::ProgressSaver;
using testing_support::FlakySettingsFile;

// The name without the version suffix. The data manager adds the "1" itself, so tests that read
// the file directly have to append it.
const std::string KEY = Pendra::GameUtils::PDDataManager::LEVEL_PLAYED;

class ProgressSaverTest : public ::testing::Test {
protected:
    ProgressSaverTest() {
        // The English text is its own key, so only the French table can show that the message was
        // really translated.
        content.WriteJson("I18n/EN.json", {{ProgressSaver::MESSAGE, ProgressSaver::MESSAGE}});
        content.WriteJson("I18n/FR.json", {{ProgressSaver::MESSAGE, "La progression ne peut pas être enregistrée"}});
        // Built here and not in an initializer, because the tables must be on disk before the
        // services start. The step gets the first frame's own writes done while the disk still
        // takes them.
        run = std::make_unique<GameRun>(content, store, "fr");
        run->Step();
    }
    // The data manager holds its store statically. This body runs before the members are
    // destroyed, so the next test does not start with this one's store.
    ~ProgressSaverTest() override { Pendra::ADataManager::SetSettingsStore(nullptr); }

    ProgressSaver& saver() { return *run->facade().GetComponent<ProgressSaver>(); }
    Pendra::GameUtils::PDDataManager& stats() { return *run->facade().dataManager; }
    int Shown() const {
        int shown = 0;
        for (const auto& line : run->Trace("screen")) {
            // Counts only the records of the banner being shown, since a record without shown set
            // to true is no new telling.
            if (line.value("name", "") == ProgressSaver::SCREEN_NAME && line.value("shown", false)) ++shown;
        }
        return shown;
    }
    // What has really reached the file, without the values the store keeps for the run.
    const engine::ISettingsStore& file() const { return store->file(); }

    Content content;
    // Declared before the store, whose initializer takes it. Changing refusing in a test changes
    // how the store's file behaves from then on.
    FlakySettingsFile::Switches disk;
    std::shared_ptr<engine::WriteBackSettingsStore> store = testing_support::FlakyGameStore(disk);
    std::unique_ptr<GameRun> run;
};

TEST_F(ProgressSaverTest, NothingIsShownWhileEveryWriteIsTaken) {
    stats().SetInt(KEY, 3);
    run->StepSeconds(1.0f);
    EXPECT_FALSE(saver().banner());
    EXPECT_EQ(Shown(), 0);
}

TEST_F(ProgressSaverTest, ARefusedWriteIsToldOnceInThePlayersLanguageAndPlayKeepsTheValue) {
    disk.refusing = true;
    stats().SetInt(KEY, 3);
    run->Step();
    ASSERT_TRUE(saver().IsShown());
    const auto* label = saver().banner()->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "La progression ne peut pas être enregistrée");
    EXPECT_EQ(stats().GetInt(KEY, 0), 3);

    // More refused writes while it is up, and after it has gone: told once.
    run->StepSeconds(ProgressSaver::SHOW_SECONDS + 0.5f);
    EXPECT_FALSE(saver().IsShown());
    stats().SetInt(KEY, 4);
    // Long enough for two retries, which fail too and must not bring the banner back.
    run->StepSeconds(ProgressSaver::RETRY_SECONDS * 2);
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(stats().GetInt(KEY, 0), 4);
}

TEST_F(ProgressSaverTest, WhatTheRunKeptReachesTheDiskOnTheRetryWithoutAnotherWrite) {
    disk.refusing = true;
    stats().SetInt(KEY, 7);
    run->StepSeconds(1.0f);
    // The key is missing from the file, so the default of 0 comes back although the run itself
    // holds 7.
    EXPECT_EQ(file().GetInt(Pendra::GameUtils::PDDataManager::LEVEL_PLAYED + "1", 0), 0);
    disk.refusing = false;
    // Just over one retry period, with no new value set in between.
    run->StepSeconds(ProgressSaver::RETRY_SECONDS + 0.1f);
    EXPECT_EQ(file().GetInt(Pendra::GameUtils::PDDataManager::LEVEL_PLAYED + "1", 0), 7);
    EXPECT_EQ(store->UnsavedCount(), 0u);
}

// The first fault is cleared by a retry, and a second one soon after stays silent. Only after a
// further wait of the retry and retell times together is a new fault told again, which makes two.
TEST_F(ProgressSaverTest, ADiskThatTakesSomeWritesIsToldOnceAndAFaultLongAfterAgain) {
    disk.refusing = true;
    stats().SetInt(KEY, 1);
    run->Step();
    disk.refusing = false;
    run->StepSeconds(ProgressSaver::RETRY_SECONDS + 0.1f);
    ASSERT_EQ(store->UnsavedCount(), 0u);
    disk.refusing = true;
    stats().SetInt(KEY, 2);
    run->Step();
    EXPECT_EQ(Shown(), 1);

    disk.refusing = false;
    run->StepSeconds(ProgressSaver::RETRY_SECONDS + ProgressSaver::RETELL_SECONDS + 0.5f);
    disk.refusing = true;
    stats().SetInt(KEY, 3);
    run->Step();
    EXPECT_EQ(Shown(), 2);
}

TEST_F(ProgressSaverTest, QuittingTriesOnceMoreToWriteWhatTheRunKept) {
    disk.refusing = true;
    stats().SetInt(KEY, 9);
    run->Step();
    // No frame is stepped between the disk's recovery and Quit, so the value can only get there
    // through the write made on quitting.
    disk.refusing = false;
    run->world()->Quit();
    EXPECT_EQ(file().GetInt(Pendra::GameUtils::PDDataManager::LEVEL_PLAYED + "1", 0), 9);
}

}  // namespace
}  // namespace services_test
