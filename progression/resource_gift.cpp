/*
 * Turns the gift table's JSON into gift records. Load fetches the file and passes it to Read,
 * which checks each entry through GiftReader, keeps the good ones in file order and logs the rest.
 * A bad entry does not stop the reading, and whatever goes wrong the caller gets a table whose
 * special gift has its fixed key.
 */
#include "progression/resource_gift.h"

#include <array>
#include <optional>
#include <string_view>

#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/data/resources.h"
#include "engine/data/sprite.h"

namespace Pendra {

namespace {

// Read's message for a refused key spells this list out again, so a change here has to be made
// there too.
constexpr std::array<std::string_view, 4> ORDINARY_KEYS{"coins-100", "life", "half", "reload"};

class GiftReader {
public:
    // `pictures` is borrowed, not owned, and may be null; entries are then read without loading a
    // sprite or reporting one as missing.
    GiftReader(std::string file, engine::Resources* pictures) : file_(std::move(file)), pictures_(pictures) {}

    // The fields are checked in the order key, sprite, name, and only the first one missing is
    // logged. A picture that cannot be loaded does not reject the entry: the gift is kept with a
    // null sprite.
    std::optional<ResourceGift> Entry(const nlohmann::json& entry, const std::string& where) const {
        if (!entry.is_object()) return Fail(where, "is not an object");
        const auto key = Text(entry, "key");
        const auto sprite = Text(entry, "sprite");
        const auto name = Text(entry, "name");
        if (!key) return Fail(where, "has no text \"key\"");
        if (!sprite) return Fail(where, "has no text \"sprite\"");
        if (!name) return Fail(where, "has no text \"name\"");
        ResourceGift gift{*key, nullptr, *name};
        if (pictures_) {
            gift.sprite = pictures_->Load<engine::Sprite>(*sprite);
            if (!gift.sprite) engine::Log::Error(file_ + ": " + where + " names the missing picture " + *sprite);
        }
        return gift;
    }

    // Returns nullopt so that a caller can log the problem and give up the entry in a single
    // return statement.
    std::nullopt_t Fail(const std::string& where, const std::string& why) const {
        engine::Log::Error(file_ + ": " + where + " " + why + "; left out");
        return std::nullopt;
    }

    const std::string& file() const { return file_; }

private:
    // A field that is absent and one that is not a string give the same answer; numbers are not
    // converted. An empty string is accepted.
    static std::optional<std::string> Text(const nlohmann::json& entry, const char* field) {
        const auto it = entry.find(field);
        if (it == entry.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    }

    std::string file_;
    engine::Resources* pictures_;
};

}  // namespace

bool GiftTable::IsOrdinaryKey(const std::string& key) {
    for (const std::string_view known : ORDINARY_KEYS) {
        if (key == known) return true;
    }
    return false;
}

GiftTable GiftTable::Read(const nlohmann::json& json, const std::string& file, engine::Resources* pictures) {
    GiftTable table;
    // Set before any early return, so even an unreadable table has a special gift with its key.
    table.specialGift.key = ResourceGift::SPECIAL_KEY;
    const GiftReader reader(file, pictures);
    if (!json.is_object()) {
        engine::Log::Error(file + ": the gift table is not a JSON object; no gifts");
        return table;
    }
    const auto gifts = json.find("gifts");
    if (gifts == json.end() || !gifts->is_array()) {
        engine::Log::Error(file + ": no array \"gifts\"; no ordinary gifts");
    } else {
        for (std::size_t i = 0; i < gifts->size(); ++i) {
            // The number is the position in the file. After a refused entry it no longer matches
            // the position in `table.gifts`: if gifts[1] is left out, gifts[2] is stored at 1.
            const std::string where = "gifts[" + std::to_string(i) + "]";
            std::optional<ResourceGift> gift = reader.Entry((*gifts)[i], where);
            if (!gift) continue;
            if (!IsOrdinaryKey(gift->key)) {
                reader.Fail(where, "gives \"" + gift->key + "\", not one of coins-100, life, half, reload");
                continue;
            }
            table.gifts.push_back(std::move(*gift));
        }
    }
    const auto special = json.find("specialGift");
    if (special == json.end()) {
        engine::Log::Error(file + ": no \"specialGift\"; the special box shows no picture");
    } else if (std::optional<ResourceGift> gift = reader.Entry(*special, "specialGift")) {
        // A different key is only logged; the picture and name are still used and the key is put
        // back below.
        if (gift->key != ResourceGift::SPECIAL_KEY) {
            engine::Log::Error(file + ": specialGift gives \"" + gift->key + "\"; it always gives the special character");
        }
        table.specialGift = std::move(*gift);
        table.specialGift.key = ResourceGift::SPECIAL_KEY;
    }
    return table;
}

GiftTable GiftTable::Load(engine::Resources& resources) {
    const std::string file = std::string(PATH) + ".json";
    const std::shared_ptr<const engine::JsonAsset> asset = resources.Load<engine::JsonAsset>(PATH);
    if (!asset) {
        // The caller still gets a usable table, with no ordinary gifts and a special gift that has
        // no picture.
        engine::Log::Error(file + ": the gift table is missing or broken; the gift boxes stay empty");
        GiftTable empty;
        empty.specialGift.key = ResourceGift::SPECIAL_KEY;
        return empty;
    }
    return Read(asset->json, file, &resources);
}

}  // namespace Pendra
