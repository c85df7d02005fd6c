#pragma once
// The value record of a gift: its key ("coins-100", "life", "half", "reload",
// "bonus"), its picture and its name.

#include <memory>
#include <string>

namespace engine {
struct Sprite;
}

namespace Pendra {

struct ResourceGift {
    std::string key;
    std::shared_ptr<const engine::Sprite> sprite;
    std::string name;
};

}  // namespace Pendra
