/*
 * Reads typed fields out of one part of a JSON file and keeps only the first mistake, with the
 * path to the field. Once a mistake is held, further reads return at once, so a caller can chain
 * them and test failed() at the end. A nested part gets its own reader with a longer path, and its
 * mistake reaches the parent only through Absorb.
 */
#include "progression/content/content_reader.h"

#include <cctype>
#include <cstdlib>

namespace Pendra {

// An index joins without a dot: inside "rounds[2]", the field "tables" gives "rounds[2].tables"
// and "[0]" gives "rounds[2][0]".
std::string ContentReader::Qualify(std::string_view field) const {
    if (_where.empty()) return std::string(field);
    if (!field.empty() && field.front() == '[') return _where + std::string(field);
    return _where + "." + std::string(field);
}

void ContentReader::Fail(std::string_view field, const std::string& reason) {
    // The first mistake wins; later ones are often only its consequences.
    if (failed()) return;
    _error = "'" + Qualify(field) + "': " + reason;
}

// The returned function holds this reader by pointer, so it must not outlive it. The field name is
// copied, since the view may point to text that is gone by then.
engine::JsonErrorSink ContentReader::Sink(std::string_view field) {
    // The engine's reasons start with the quoted field; keep only what follows.
    return [this, name = std::string(field)](const std::string& reason) {
        // Fail adds the full path itself; without removing the short name, the field would be
        // quoted twice.
        const std::string quoted = "'" + name + "': ";
        if (reason.rfind(quoted, 0) == 0) {
            Fail(name, reason.substr(quoted.size()));
        } else if (reason == "'" + name + "' is missing") {
            Fail(name, "is missing");
        } else {
            Fail(name, reason);
        }
    };
}

const nlohmann::json* ContentReader::RequireObject(const nlohmann::json& json, std::string_view field) {
    if (failed()) return nullptr;
    if (!json.is_object()) {
        Fail(field, "expected inside an object, found " + engine::JsonKindName(json));
        return nullptr;
    }
    const auto found = json.find(field);
    if (found == json.end()) {
        Fail(field, "is missing");
        return nullptr;
    }
    if (!found->is_object()) {
        Fail(field, "expected an object, found " + engine::JsonKindName(*found));
        return nullptr;
    }
    // The pointer leads into the caller's JSON and is valid only while that value lives unchanged.
    return &*found;
}

const nlohmann::json* ContentReader::RequireArray(const nlohmann::json& json, std::string_view field) {
    if (failed()) return nullptr;
    if (!json.is_object()) {
        Fail(field, "expected inside an object, found " + engine::JsonKindName(json));
        return nullptr;
    }
    const auto found = json.find(field);
    if (found == json.end()) {
        Fail(field, "is missing");
        return nullptr;
    }
    if (!found->is_array()) {
        Fail(field, "expected an array, found " + engine::JsonKindName(*found));
        return nullptr;
    }
    return &*found;
}

// The match is exact in case, and index is left untouched on failure.
bool ContentReader::RequireName(const nlohmann::json& json, std::string_view field,
                                std::span<const std::string_view> names, std::size_t& index) {
    std::string value;
    if (!Require(json, field, value)) return false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == value) {
            index = i;
            return true;
        }
    }
    std::string expected;
    for (const std::string_view name : names) expected += (expected.empty() ? "" : ", ") + std::string(name);
    Fail(field, "unknown value \"" + value + "\" (expected one of " + expected + ")");
    return false;
}

std::optional<glm::vec4> ContentReader::ParseColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text.front() != '#') return std::nullopt;
    // Starting from ones makes a colour without alpha opaque: "#FF8000" gives 1, about 0.502, 0
    // and 1.
    glm::vec4 color{1.0f};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const std::string pair(text.substr(1 + i * 2, 2));
        // std::strtol alone would accept a sign or a leading space, as in "+F".
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
            return std::nullopt;
        }
        char* end = nullptr;
        const long value = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2) return std::nullopt;
        color[static_cast<int>(i)] = static_cast<float>(value) / 255.0f;
    }
    return color;
}

bool ContentReader::RequireColor(const nlohmann::json& json, std::string_view field, glm::vec4& out) {
    std::string text;
    if (!Require(json, field, text)) return false;
    const auto color = ParseColor(text);
    if (!color) {
        Fail(field, "\"" + text + "\" is not a colour #RRGGBB or #RRGGBBAA");
        return false;
    }
    out = *color;
    return true;
}

bool ContentReader::Absorb(const ContentReader& nested) {
    // The nested path already includes this reader's, so the text is taken as it is.
    if (nested.failed() && !failed()) _error = nested.error();
    return !failed();
}

}  // namespace Pendra
