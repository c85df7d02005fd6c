#pragma once
// The plain text kinds of asset in the resource folders.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// A .txt or .json file as it is.
struct TextAsset {
    std::string name;
    std::string text;
};

// A .json file, parsed.
struct JsonAsset {
    std::string name;
    nlohmann::json json;
};

}  // namespace engine
