#pragma once
// Arrays of records as bare JSON array text. The stores only know how to keep
// one record per key, so an array travels wrapped in a record with one field,
// `data`, and the wrapper is cut off again: ToJson gives "[...]".

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace Pendra {
namespace GameUtils {

class JsonUtilityArray {
public:
    template <class T>
    struct ObjectJson {
        std::vector<T> data;
    };

    // The compact text of `data` as a JSON array.
    template <class T>
    static std::string ToJson(const std::vector<T>& data) {
        const ObjectJson<T> wrapper{data};
        nlohmann::json record = nlohmann::json::object();
        record["data"] = wrapper.data;
        const std::string text = record.dump();
        // The compact form starts with {"data": and ends with the closing brace.
        return text.substr(kWrapperHead.size(), text.size() - kWrapperHead.size() - 1);
    }

    // The array in `str`, or none when `str` is not a JSON array of T.
    template <class T>
    static std::optional<std::vector<T>> TryFromJson(const std::string& str) {
        const nlohmann::json record = nlohmann::json::parse(std::string(kWrapperHead) + str + "}", nullptr, false);
        if (record.is_discarded() || !record.is_object() || !record.contains("data") ||
            !record["data"].is_array()) {
            return std::nullopt;
        }
        ObjectJson<T> wrapper;
        // Stored text comes from outside the program: a record of the wrong
        // shape is refused here instead of reaching the game.
        try {
            wrapper.data = record["data"].get<std::vector<T>>();
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
        return wrapper.data;
    }

    // The array in `str`; an empty array, with one error line, when `str` is
    // not a JSON array of T.
    template <class T>
    static std::vector<T> FromJson(const std::string& str) {
        auto parsed = TryFromJson<T>(str);
        if (!parsed) {
            engine::Log::Error("JsonUtilityArray: not a JSON array of records: " + Shorten(str));
            return {};
        }
        return std::move(*parsed);
    }

private:
    static constexpr std::string_view kWrapperHead = "{\"data\":";

    static std::string Shorten(const std::string& text) {
        constexpr std::size_t kMax = 80;
        return text.size() <= kMax ? text : text.substr(0, kMax) + "...";
    }
};

}  // namespace GameUtils

using GameUtils::JsonUtilityArray;

}  // namespace Pendra
