#pragma once
// Safe typed reads from JSON for the content factories and stores: a field
// that is missing keeps the caller's default, a field of the wrong type keeps
// it too and says why. Nothing here throws.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace engine {

// Receives one reason a value could not be read ("'coins': expected an integer, found a string").
using JsonErrorSink = std::function<void(const std::string& reason)>;

// Parses `text`; none on malformed text, with the parser's reason (and the
// line and column where it stopped) in `reason`.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& reason);

// `text` in single quotes for a message: printable ASCII as it is, every other
// byte as \xNN, and only its first 40 bytes, so a binary or huge file shows
// as a short readable excerpt.
std::string QuoteForMessage(std::string_view text);

// "an integer", "a string"...: the kind of a JSON value, for messages.
std::string JsonKindName(const nlohmann::json& value);

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
std::string ExpectedName() {
    if constexpr (std::is_same_v<T, bool>) return "a boolean";
    else if constexpr (std::is_integral_v<T>) return "an integer";
    else if constexpr (std::is_floating_point_v<T>) return "a number";
    else if constexpr (std::is_same_v<T, std::string>) return "a string";
    else if constexpr (std::is_same_v<T, glm::vec2>) return "an object {x, y}";
    else if constexpr (std::is_same_v<T, glm::vec3>) return "an object {x, y, z}";
    else if constexpr (std::is_same_v<T, glm::vec4>) return "an object {x, y, z, w}";
    else if constexpr (IsVector<T>::value) return "an array";
    else return "a value";
}

// Converts `value` into `out`; false (out untouched) with `reason` set on mismatch.
template <class T>
bool Convert(const nlohmann::json& value, T& out, std::string& reason);

template <int N>
bool ConvertVector(const nlohmann::json& value, glm::vec<N, float, glm::defaultp>& out, std::string& reason) {
    static constexpr const char* AXES[] = {"x", "y", "z", "w"};
    if (!value.is_object()) {
        reason = "expected " + ExpectedName<glm::vec<N, float, glm::defaultp>>() + ", found " + JsonKindName(value);
        return false;
    }
    glm::vec<N, float, glm::defaultp> result = out;
    for (int i = 0; i < N; ++i) {
        const auto axis = value.find(AXES[i]);
        if (axis == value.end()) continue;
        if (!axis->is_number()) {
            reason = "'" + std::string(AXES[i]) + "': expected a number, found " + JsonKindName(*axis);
            return false;
        }
        result[i] = axis->get<float>();
    }
    out = result;
    return true;
}

template <class T>
bool Convert(const nlohmann::json& value, T& out, std::string& reason) {
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        out = value;
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) {
            reason = "expected a boolean, found " + JsonKindName(value);
            return false;
        }
        out = value.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                reason = "integer " + value.dump() + " is out of range";
                return false;
            }
            out = static_cast<T>(number);
            return true;
        }
        if (value.is_number_integer()) {
            const auto number = value.get<std::int64_t>();
            if (number < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (number > 0 && static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
                reason = "integer " + value.dump() + " is out of range";
                return false;
            }
            out = static_cast<T>(number);
            return true;
        }
        reason = "expected an integer, found " + JsonKindName(value);
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) {
            reason = "expected a number, found " + JsonKindName(value);
            return false;
        }
        out = value.get<T>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) {
            reason = "expected a string, found " + JsonKindName(value);
            return false;
        }
        out = value.get<std::string>();
        return true;
    } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                         std::is_same_v<T, glm::vec4>) {
        return ConvertVector(value, out, reason);
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array()) {
            reason = "expected an array, found " + JsonKindName(value);
            return false;
        }
        T result;
        result.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            typename T::value_type item{};
            std::string itemReason;
            if (!Convert(value[i], item, itemReason)) {
                reason = "[" + std::to_string(i) + "]: " + itemReason;
                return false;
            }
            result.push_back(std::move(item));
        }
        out = std::move(result);
        return true;
    } else {
        static_assert(sizeof(T) == 0, "ReadField: no conversion for this type");
    }
}

}  // namespace json_detail

// Reads `json[key]` into `out`. True when the field was there and of the right
// type. A missing field keeps `out` silently; a mistyped one keeps `out` and
// sends the reason to `errors`. `json` that is not an object is a mistake too.
template <class T>
bool ReadField(const nlohmann::json& json, std::string_view key, T& out, const JsonErrorSink& errors = {}) {
    if (!json.is_object()) {
        if (errors) errors("expected an object holding '" + std::string(key) + "', found " + JsonKindName(json));
        return false;
    }
    const auto found = json.find(key);
    if (found == json.end()) return false;
    std::string reason;
    if (json_detail::Convert(*found, out, reason)) return true;
    if (errors) errors("'" + std::string(key) + "': " + reason);
    return false;
}

// As ReadField, but a missing field is a mistake too.
template <class T>
bool RequireField(const nlohmann::json& json, std::string_view key, T& out, const JsonErrorSink& errors = {}) {
    if (json.is_object() && !json.contains(key)) {
        if (errors) errors("'" + std::string(key) + "' is missing");
        return false;
    }
    return ReadField(json, key, out, errors);
}

// The field, or `defaultValue` when it is missing or mistyped (the reason goes to `errors`).
template <class T>
T FieldOr(const nlohmann::json& json, std::string_view key, T defaultValue, const JsonErrorSink& errors = {}) {
    ReadField(json, key, defaultValue, errors);
    return defaultValue;
}

}  // namespace engine
