// A translation table and its base table ("I18n/EN.json", "I18nBase/EN.json"),
// then every text of them upper-cased as titles are. The input is the main
// table, a NUL byte, and the base table.
#include <cstring>

#include "engine/data/resources.h"
#include "fuzz_support.h"
#include "services/i18n_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder content;
    const std::string_view input = fuzz::Text(data, size);
    const std::size_t split = input.find('\0');
    content.Clear();
    content.Write("I18n/EN.json", input.substr(0, split));
    if (split != std::string_view::npos) content.Write("I18nBase/EN.json", input.substr(split + 1));
    fuzz::QuietWorld world;
    engine::Resources resources(content.path());
    const auto tables = Pendra::GameUtils::I18nResourcesManager::Load(resources);
    for (const auto& [code, table] : tables.languages) {
        for (const auto& [key, text] : table) (void)Pendra::GameUtils::I18nManager::ToUpper(text);
    }
    (void)Pendra::GameUtils::I18nManager::ToUpper(input);
    (void)Pendra::GameUtils::I18nManager::MapSystemLanguage(input.substr(0, 64));
    return 0;
}
