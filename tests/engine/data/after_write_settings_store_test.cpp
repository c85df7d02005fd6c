/*
 * Checks a settings store that wraps another one and runs a callback after writes. A table of
 * writes goes through the wrapper, and the callback looks into the inner store to learn whether
 * the write has already landed. A second test reads through the wrapper and expects the inner
 * store's answers with no callback at all.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/after_write_settings_store.h"

namespace engine {
namespace {

struct WriteCase {
    const char* name;
    std::function<void(ISettingsStore&)> write;
    std::function<bool(const ISettingsStore&)> landed;  // what the inner store holds once written
};

// The callback copies the store's file elsewhere, so it must see each write already made.
TEST(AfterWriteSettingsStoreTest, RunsAfterEveryKindOfWriteWithTheWriteInPlace) {
    const std::vector<WriteCase> cases = {
        {"SetInt", [](ISettingsStore& s) { s.SetInt("coins", 7); },
         [](const ISettingsStore& s) { return s.GetInt("coins") == 7; }},
        {"SetFloat", [](ISettingsStore& s) { s.SetFloat("volume", 0.5f); },
         [](const ISettingsStore& s) { return s.GetFloat("volume") == 0.5f; }},
        {"SetString", [](ISettingsStore& s) { s.SetString("lang", "fr"); },
         [](const ISettingsStore& s) { return s.GetString("lang") == "fr"; }},
        {"DeleteKey", [](ISettingsStore& s) { s.DeleteKey("keep"); },
         [](const ISettingsStore& s) { return !s.HasKey("keep"); }},
        {"DeleteAll", [](ISettingsStore& s) { s.DeleteAll(); },
         [](const ISettingsStore& s) { return !s.HasKey("keep"); }},
        {"Save", [](ISettingsStore& s) { s.Save(); }, [](const ISettingsStore& s) { return s.HasKey("keep"); }},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto inner = std::make_shared<MemorySettingsStore>();
        // Puts a key in place directly on the inner store, so the two deletes have something to
        // remove and Save has something to find, without setting off the callback.
        inner->SetInt("keep", 1);
        std::vector<bool> seen;
        AfterWriteSettingsStore store(inner, [&] { seen.push_back(c.landed(*inner)); });
        c.write(store);
        // One comparison covers two rules: a second callback would give two entries, and a
        // callback run before the write would give false.
        EXPECT_EQ(seen, std::vector<bool>{true});
    }
}

TEST(AfterWriteSettingsStoreTest, ReadsPassThroughWithoutTheCallback) {
    auto inner = std::make_shared<MemorySettingsStore>();
    inner->SetString("name", "Ada");
    int calls = 0;
    const AfterWriteSettingsStore store(inner, [&] { ++calls; });
    EXPECT_EQ(store.GetString("name"), "Ada");
    EXPECT_EQ(store.GetInt("missing", 3), 3);
    EXPECT_TRUE(store.HasKey("name"));
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace engine
