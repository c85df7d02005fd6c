/*
 * Exercises the settings-backed stores from both ends: a value goes in through a store and is read
 * back raw from the settings behind it under the full stored name, or the other way round. The
 * stores share one settings object, so what one writes another can see when prefix, key and
 * version agree. Later tests swap that shared settings object, once for a plain replacement and
 * once for a file whose writes can be refused, and check that balances and trace lines stay
 * truthful. The last tests cover the JSON array helper with no game world at all.
 */
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "progression/data_manager.h"
#include "progression/ui_keys_data_manager.h"
#include "services/a_data_manager.h"
#include "services/json_utility_array.h"
#include "support/flaky_settings_file.h"
#include "support/game_fixture.h"

namespace {

using namespace Pendra;
using testing_support::GameFixture;

// A store of its own prefix and version, like the feature stores.
class PrefixedStore : public engine::ComponentT<PrefixedStore, ADataManager> {
public:
    // ObjectWith passes the arguments after the object name on to this constructor, so a test
    // picks prefix and version at the moment it makes the store.
    PrefixedStore(std::string p, std::int32_t v) : ComponentT(std::move(p), v) {}
};

// The defaulted equality compares both fields, which lets a test compare whole records, and
// vectors of them, in one expectation.
struct Record {
    std::string name;
    int count = 0;
    bool operator==(const Record&) const = default;
};
// The JSON library finds this pair by argument-dependent lookup, so both functions must stay in
// the same namespace as Record.
void to_json(nlohmann::json& j, const Record& r) { j = nlohmann::json{{"name", r.name}, {"count", r.count}}; }
// Both steps throw on bad input: at() when the field is absent, get_to() when its type does not
// fit. The broken-JSON tests lean on this, since a record such as {"name":1} parses as JSON and
// fails only here.
void from_json(const nlohmann::json& j, Record& r) {
    j.at("name").get_to(r.name);
    j.at("count").get_to(r.count);
}

class StoresTest : public ::testing::Test {
protected:
    // Has to stay the first member: the references below are initialised from it, and members are
    // initialised in the order they are declared.
    GameFixture fixture;
    DataManager& data = fixture.world().ObjectWith<DataManager>("DataManager");
    // With this prefix and version the key KEYS ends up as UIKeysKEYS1, the name that the raw
    // checks below spell out.
    PrefixedStore& keys = fixture.world().ObjectWith<PrefixedStore>("UIKeysDataManager", "UIKeys", 1);
    // The raw settings behind the stores. It adds neither prefix nor version, so tests give it the
    // full stored name.
    engine::MemorySettingsStore& settings = fixture.store();
};

TEST_F(StoresTest, StoredKeyIsPrefixKeyAndVersion) {
    struct Case {
        std::string prefix;
        std::int32_t version;
        std::string key;
        std::string stored;
    };
    // The stored name is the prefix, the key and the version number joined without separators:
    // "UIBonuses" + "BONUSlife" + 10 gives UIBonusesBONUSlife10. A prefix that the key already
    // begins with is still added, hence the doubled INVENTORY.
    const std::vector<Case> cases = {
        {"", 1, "COINS", "COINS1"},
        {"", 1, "LEVEL", "LEVEL1"},
        {"UIKeys", 1, "KEYS", "UIKeysKEYS1"},
        {"UIKeys", 2, "KEYS", "UIKeysKEYS2"},
        {"INVENTORY", 1, "INVENTORY_CARDS_baby", "INVENTORYINVENTORY_CARDS_baby1"},
        {"UIBonuses", 10, "BONUSlife", "UIBonusesBONUSlife10"},
    };
    for (const Case& c : cases) {
        PrefixedStore& store = fixture.world().ObjectWith<PrefixedStore>("Store", c.prefix, c.version);
        EXPECT_EQ(store.GetKey(c.key), c.stored) << c.prefix << " " << c.version;
        // GetKey could be right while the setters use another name, so a value is also written
        // through the store and looked up raw. The default of 0 differs from 7, so a missing entry
        // fails.
        store.SetInt(c.key, 7);
        EXPECT_EQ(settings.GetInt(c.stored, 0), 7) << c.stored;
    }
}

TEST_F(StoresTest, AnotherVersionDoesNotSeeOldValues) {
    keys.SetInt("KEYS", 2);
    // Version 2 looks for UIKeysKEYS2, which nobody has written, so the 2 stored under UIKeysKEYS1
    // stays out of its sight.
    PrefixedStore& newer = fixture.world().ObjectWith<PrefixedStore>("UIKeysV2", "UIKeys", 2);
    EXPECT_EQ(newer.GetInt("KEYS", 0), 0);
    EXPECT_FALSE(newer.HasKey("KEYS"));
    // Two stores of the same prefix and version share their values at once.
    PrefixedStore& twin = fixture.world().ObjectWith<PrefixedStore>("UIKeysTwin", "UIKeys", 1);
    EXPECT_EQ(twin.GetInt("KEYS", 0), 2);
}

TEST_F(StoresTest, BoolIsStoredAsOneOrZeroAndOnlyOneReadsTrue) {
    keys.SetBool("FLAG", true);
    // The default of -1 separates a stored 0 from a missing entry; with 0 as the default, the
    // false case below would pass even if nothing had been written.
    EXPECT_EQ(settings.GetInt("UIKeysFLAG1", -1), 1);
    keys.SetBool("FLAG", false);
    EXPECT_EQ(settings.GetInt("UIKeysFLAG1", -1), 0);
    // A present value other than 1 reads as false. The default passed next is true, so the result
    // cannot have come from the default.
    settings.SetInt("UIKeysFLAG1", 2);
    EXPECT_FALSE(keys.GetBool("FLAG", true));
    // An absent key gives the default back unchanged.
    EXPECT_TRUE(keys.GetBool("ABSENT", true));
    EXPECT_FALSE(keys.GetBool("ABSENT", false));
}

// The level counts from 1 while the other progress values start from zero, so a fresh profile must
// not read its level as 0.
TEST_F(StoresTest, FirstLaunchReadsDefaults) {
    EXPECT_EQ(data.GetLevel(), 1);
    EXPECT_EQ(data.GetCoins(), 0);
    EXPECT_EQ(data.GetNumMap(), 0);
    EXPECT_EQ(data.GetUnlockMapFill(), 0.0f);
    EXPECT_EQ(data.GetTournamentUnlock(), 0);
    EXPECT_EQ(data.GetTournamentUnlockPercentage(), 0.0f);
}

TEST_F(StoresTest, ProgressOperationsWriteTheirKeys) {
    // The call returns the level it has moved to. Nothing is stored at first, so it counts on from
    // the default of 1: first 2, then 3.
    EXPECT_EQ(data.NextLevel(), 2);
    EXPECT_EQ(data.NextLevel(), 3);
    EXPECT_EQ(settings.GetInt("LEVEL1", 0), 3);
    data.NextNumMap();
    data.NextNumMap();
    EXPECT_EQ(settings.GetInt("NUM_MAP1", 0), 2);
    // 0.75 has an exact binary form, so the exact float comparisons below are sound.
    data.SetUnlockMapFill(0.75f);
    EXPECT_EQ(settings.GetFloat("UNLOCK_MAP1", 0.0f), 0.75f);
    EXPECT_EQ(data.GetUnlockMapFill(), 0.75f);
}

TEST_F(StoresTest, NextTournamentStopsAtThree) {
    // Four wins against a limit of three: the fourth call must leave the counter at 3 and the
    // share at 1 instead of going to 4/3.
    const std::vector<int> counters = {1, 2, 3, 3};
    const std::vector<float> shares = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < counters.size(); ++i) {
        data.NextTournament();
        EXPECT_EQ(data.GetTournamentUnlock(), counters[i]);
        EXPECT_FLOAT_EQ(data.GetTournamentUnlockPercentage(), shares[i]);
    }
    data.ResetTournamentUnlock();
    // The reset stores a real 0. Were the key deleted instead, the default of -1 would come back.
    EXPECT_EQ(settings.GetInt("TOURNAMENTUNLOCK1", -1), 0);
}

TEST_F(StoresTest, AddCoinsLogsTheAmountAndStoresTheBalance) {
    data.AddCoins(250, "test");
    // Drops the lines of the first payment, so the last log line can only come from the second
    // one.
    fixture.world().ClearLogs();
    data.AddCoins(-300, "test");
    // A balance may go below zero: 250 - 300 is stored as -50, while the log line below carries
    // the amount, -300.
    EXPECT_EQ(data.GetCoins(), -50);
    EXPECT_EQ(settings.GetInt("COINS1", 0), -50);
    ASSERT_FALSE(fixture.world().logs().empty());
    EXPECT_EQ(fixture.world().logs().back().text, "coins :-300");
}

TEST_F(StoresTest, AddCoinsHoldsTheBalanceWithinStoredIntegers) {
    struct Case {
        int balance;
        int added;
        int expected;
    };
    // Sums that leave the range of int stop at its ends: INT_MAX - 10 plus 100 gives INT_MAX, and
    // INT_MIN + 5 minus 100 gives INT_MIN. The last two rows make sure that sums within the range
    // are left alone.
    const std::vector<Case> cases = {
        {INT_MAX - 10, 100, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN + 5, -100, INT_MIN},
        {INT_MAX, -1, INT_MAX - 1},
        {100, 23, 123},
    };
    for (const Case& c : cases) {
        // The balance is set raw so that a row does not depend on the one before it, and so that
        // AddCoins starts from exactly this number.
        settings.SetInt("COINS1", c.balance);
        data.AddCoins(c.added, "test");
        EXPECT_EQ(data.GetCoins(), c.expected) << c.balance << " + " << c.added;
    }
}

TEST_F(StoresTest, TheCountersReadsFollowEveryChangeOfTheStore) {
    // The real key store, which the raw writes to UIKeysKEYS1 below must reach.
    auto& keyStore = fixture.world().ObjectWith<UIKeysDataManager>("Keys");
    EXPECT_EQ(data.GetCoinsShown(), 0);
    EXPECT_EQ(keyStore.GetKeysShown(), 0);
    struct Change {
        const char* what;
        std::function<void()> apply;
        int coins;
        int keys;
    };
    // Filled before it is swapped in: it holds 7 coins and no key count, so the swap must change
    // both numbers at once, from 0 and 3 to 7 and 0.
    auto swapped = std::make_shared<engine::MemorySettingsStore>();
    swapped->SetInt("COINS1", 7);
    testing_support::FlakySettingsFile::Switches switches;
    // The steps build on one another and must run in this order; a row lists both counters after
    // its own change, including the one it did not touch. The hand-edited 9 is shown as 3.
    const std::vector<Change> changes = {
        {"coins earned", [&] { data.AddCoins(40, "win"); }, 40, 0},
        {"a key found", [&] { keyStore.AddKey(); }, 40, 1},
        {"written into the settings store directly", [&] { settings.SetInt("COINS1", 12); }, 12, 1},
        {"a hand-edited key count", [&] { settings.SetInt("UIKeysKEYS1", 9); }, 12, 3},
        {"deleted", [&] { settings.DeleteKey("COINS1"); }, 0, 3},
        {"another settings store", [&] { ADataManager::SetSettingsStore(swapped); }, 7, 0},
        {"written into that one", [&] { swapped->SetInt("UIKeysKEYS1", 2); }, 7, 2},
        // A store that cannot say when it changed is read every time.
        {"a store without stamps", [&] { ADataManager::SetSettingsStore(std::make_shared<testing_support::FlakySettingsFile>(switches)); }, 0, 0},
        {"written into that one too", [&] { ADataManager::settingsStore().SetInt("COINS1", 3); }, 3, 0},
    };
    for (const Change& change : changes) {
        change.apply();
        EXPECT_EQ(data.GetCoinsShown(), change.coins) << change.what;
        // The shown number must agree with a plain read of the balance after the change, whatever
        // route the change took.
        EXPECT_EQ(data.GetCoinsShown(), data.GetCoins()) << change.what;
        EXPECT_EQ(keyStore.GetKeysShown(), change.keys) << change.what;
    }
}

TEST_F(StoresTest, DeleteAllErasesEveryStoreOnlyWhenForced) {
    data.SetInt(DataManager::COINS, 40);
    keys.SetInt("KEYS", 2);
    // Without the force flag the call is a no-op. With it, entries written through other stores go
    // too, as the UIKeys entry shows.
    data.DeleteAll(false);
    EXPECT_TRUE(settings.HasKey("COINS1"));
    EXPECT_TRUE(settings.HasKey("UIKeysKEYS1"));
    data.DeleteAll(true);
    EXPECT_FALSE(settings.HasKey("COINS1"));
    EXPECT_FALSE(settings.HasKey("UIKeysKEYS1"));
}

TEST_F(StoresTest, DeleteKeyRemovesOnlyThatStoredKey) {
    keys.SetInt("KEYS", 2);
    keys.SetInt("OTHER", 3);
    // Erases the stored entry UIKeysKEYS1 and leaves its neighbour UIKeysOTHER1 of the same prefix
    // alone.
    keys.DeleteKey("KEYS");
    EXPECT_FALSE(keys.HasKey("KEYS"));
    EXPECT_TRUE(keys.HasKey("OTHER"));
}

TEST_F(StoresTest, StoredValueOfTheWrongTypeReadsAsDefault) {
    // Three mismatches: text where an int is read, a float where an int is read, and an int where
    // a float is read. Values are not converted, so 12.5 does not turn into 12 coins, nor 1 into a
    // gauge of 1.0. The KEYS entry read last was never written and shows the absent case.
    settings.SetString("LEVEL1", "twelve");
    settings.SetFloat("COINS1", 12.5f);
    settings.SetInt("UNLOCK_MAP1", 1);
    EXPECT_EQ(data.GetLevel(), DataManager::DEFAULT_LEVEL);
    EXPECT_EQ(data.GetCoins(), 0);
    EXPECT_EQ(data.GetUnlockMapFill(), 0.0f);
    EXPECT_EQ(keys.GetString("KEYS", "none"), "none");
}

TEST_F(StoresTest, ObjectsAndArraysRoundTripAsJsonText) {
    const Record record{"Baby", 3};
    keys.SetObject("RECORD", record);
    // The default for an object is handed over as JSON text, whereas GetArray below takes a ready
    // vector.
    EXPECT_EQ(keys.GetObject<Record>("RECORD", "{}"), record);

    const std::vector<Record> records = {{"Anna", 1}, {"Wolf", 2}};
    keys.SetArray("RECORDS", records);
    // The JSON library keeps object fields sorted by name, so count comes before name although
    // to_json lists name first.
    EXPECT_EQ(settings.GetString("UIKeysRECORDS1", ""), R"([{"count":1,"name":"Anna"},{"count":2,"name":"Wolf"}])");
    EXPECT_EQ(keys.GetArray<Record>("RECORDS", {}), records);
}

TEST_F(StoresTest, BrokenStoredJsonReadsAsDefaultWithAnError) {
    // Text cut off in the middle does not parse at all; the default text is then read in its
    // place.
    settings.SetString("UIKeysRECORD1", "{\"name\": 5");
    const Record fallback = keys.GetObject<Record>("RECORD", R"({"name":"Default","count":9})");
    // The extra parentheses keep the comma inside the braces from being taken as a separator of
    // macro arguments.
    EXPECT_EQ(fallback, (Record{"Default", 9}));
    EXPECT_TRUE(fixture.world().HasError("UIKeysRECORD1"));

    // This text is valid JSON but not a valid record, so the failure comes from from_json. The
    // error must name the full stored key in both cases.
    settings.SetString("UIKeysRECORDS1", R"([{"name":1}])");
    const std::vector<Record> defaults = {{"Kept", 1}};
    EXPECT_EQ(keys.GetArray<Record>("RECORDS", defaults), defaults);
    EXPECT_TRUE(fixture.world().HasError("UIKeysRECORDS1"));
}

// Files of earlier versions kept the gauge over all wins; a tournament now
// starts it empty, and a full gauge whose map was never opened opens it.
TEST_F(StoresTest, StartingATournamentEmptiesTheGaugeAndTakesAFullOne) {
    struct Case {
        float storedFill;
        int numMapAfter;
    };
    // Only the full gauge moves the map number, from 2 to 3; a gauge of 5/6 is emptied without
    // opening anything.
    for (const Case c : {Case{0.0f, 2}, Case{0.5f, 2}, Case{5.0f / 6.0f, 2}, Case{1.0f, 3}}) {
        // Written again for each row, because a row may have raised the map number and has emptied
        // the gauge.
        settings.SetInt("NUM_MAP1", 2);
        settings.SetFloat("UNLOCK_MAP1", c.storedFill);
        data.StartTournament();
        EXPECT_EQ(data.GetUnlockMapFill(), 0.0f) << c.storedFill;
        EXPECT_EQ(data.GetNumMap(), c.numMapAfter) << c.storedFill;
    }
}

// On a disk that refuses writes the run goes on with its own values, and the
// trace says which of them were not stored.
TEST(StoresOnAFailingDisk, KeepTheRunsValuesAndTraceThemAsUnsavedUntilTheDiskTakesThem) {
    GameFixture fixture;
    testing_support::FlakySettingsFile::Switches disk;
    auto store = testing_support::FlakyGameStore(disk);
    // Replaces the settings before the DataManager is made, so that its reads and writes go
    // through the flaky file.
    ADataManager::SetSettingsStore(store);
    DataManager& data = fixture.world().ObjectWith<DataManager>("DataManager");
    // Stored while the disk still accepts writes, so the file holds 110 when the refusals begin.
    data.AddCoins(110, "test");
    disk.refusing = true;
    // 19 payments of 10 bring the running balance from 110 to 300, while the file must stay at
    // 110.
    for (int i = 0; i < 19; ++i) data.AddCoins(10, "test");
    data.NextLevel();
    data.NextNumMap();
    EXPECT_EQ(data.GetCoins(), 300);
    EXPECT_EQ(store->file().GetInt("COINS1", 0), 110);

    std::vector<int> balances;
    std::vector<bool> saved;
    for (const auto& line : fixture.world().TraceEvents()) {
        const std::string ev = line.value("ev", "");
        if (ev == "coins") balances.push_back(line.value("balance", 0));
        // A line without the field counts as saved, so a refused write has to be marked explicitly
        // to be counted below.
        if (ev == "coins" || ev == "level" || ev == "map") saved.push_back(line.value("saved", true));
    }
    // One payment before the refusals and 19 after make 20 balances; the level and map lines bring
    // the saved flags to 22, of which all but the first are false.
    ASSERT_EQ(balances.size(), 20u);
    EXPECT_EQ(balances.front(), 110);
    EXPECT_EQ(balances.back(), 300);
    ASSERT_EQ(saved.size(), 22u);
    EXPECT_TRUE(saved.front());
    EXPECT_EQ(std::count(saved.begin(), saved.end(), false), 21);

    disk.refusing = false;
    // Only coins are touched here, yet the level and the map number must reach the file as well:
    // the first accepted write also carries the values refused earlier.
    data.AddCoins(10, "test");
    EXPECT_EQ(store->file().GetInt("COINS1", 0), 310);
    EXPECT_EQ(store->file().GetInt("LEVEL1", 0), 2);
    EXPECT_EQ(store->file().GetInt("NUM_MAP1", 0), 1);
    EXPECT_TRUE(fixture.world().TraceEvents().back().value("saved", true));
}

TEST(JsonUtilityArrayTest, EmptyArrayIsBareBrackets) {
    // The element type is spelled out because an empty list has nothing to show it by.
    EXPECT_EQ(JsonUtilityArray::ToJson(std::vector<int>{}), "[]");
    EXPECT_TRUE(JsonUtilityArray::FromJson<int>("[]").empty());
}

TEST(JsonUtilityArrayTest, RecordsRoundTripAndBadTextGivesNone) {
    const std::vector<Record> records = {{"Anna", 1}};
    const std::string text = JsonUtilityArray::ToJson(records);
    EXPECT_EQ(text, R"([{"count":1,"name":"Anna"}])");
    EXPECT_EQ(JsonUtilityArray::FromJson<Record>(text), records);
    // Covers empty text, an object in place of an array, a cut-off array, a bare string, a field
    // of the wrong type, and brackets closed before they are opened. The optional result tells a
    // failure apart from a valid empty array.
    for (const std::string bad : {"", "{}", "[1,", "\"text\"", "[{\"name\":2}]", "]}{\"x\":["}) {
        EXPECT_FALSE(JsonUtilityArray::TryFromJson<Record>(bad).has_value()) << bad;
    }
}

}  // namespace
