#pragma once
// The value record of a gift: its key ("coins-100", "life", "half", "reload",
// "bonus"), its picture and its name; and the gift table of the content
// folder (Gifts/Gifts.json) that fills the gift screen's boxes.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
struct Sprite;
class Resources;
}  // namespace engine

namespace Pendra {

struct ResourceGift {
    static constexpr const char* SPECIAL_KEY = "bonus";

    std::string key;
    std::shared_ptr<const engine::Sprite> sprite;
    std::string name;
};

struct GiftTable {
    static constexpr const char* PATH = "Gifts/Gifts";

    std::vector<ResourceGift> gifts;
    ResourceGift specialGift;

    // Reads the table; each problem is logged with the file and the entry,
    // and the entry is left out (the special gift keeps its "bonus" key).
    static GiftTable Read(const nlohmann::json& json, const std::string& file, engine::Resources* pictures);
    static GiftTable Load(engine::Resources& resources);
    // The keys an ordinary gift may give.
    static bool IsOrdinaryKey(const std::string& key);
};

}  // namespace Pendra
