// The settings store opened on a damaged file and write-ahead log, then read
// and written as the game does. The input is a 4-byte little-endian length,
// that many bytes of store file, and the rest as its write-ahead log.
#include "engine/data/sqlite_settings_store.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder profile;
    if (size < 4) return 0;
    const std::size_t declared = static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8 |
                                 static_cast<std::size_t>(data[2]) << 16 | static_cast<std::size_t>(data[3]) << 24;
    const std::string_view rest = fuzz::Text(data + 4, size - 4);
    const std::size_t storeBytes = std::min(declared, rest.size());
    profile.Clear();
    const std::string name = engine::SqliteSettingsStore::FILE_NAME;
    const auto file = profile.Write(name, rest.substr(0, storeBytes));
    if (storeBytes < rest.size()) profile.Write(name + "-wal", rest.substr(storeBytes));
    fuzz::QuietWorld world;
    const auto store = engine::OpenSettingsStore(file);
    if (!store) return 0;
    (void)store->GetInt("PDManager.coins", 0);
    (void)store->GetFloat("trapdoor.volume", 1.0f);
    (void)store->GetString("lang", "EN");
    (void)store->HasKey("cards");
    store->SetInt("PDManager.coins", 12);
    store->SetString("lang", "FR");
    store->DeleteKey("cards");
    store->Save();
    (void)store->GetString("lang", "EN");
    return 0;
}
