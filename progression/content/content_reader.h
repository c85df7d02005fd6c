#pragma once
// Reads the fields of one content file and keeps the first mistake, naming
// the field, so a factory can refuse the file with one clear reason.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/data/json_util.h"

namespace Pendra {

class ContentReader {
public:
    // `where` prefixes the field names of the reasons ("rounds[2].tables[0]").
    explicit ContentReader(std::string where = {}) : _where(std::move(where)) {}

    // A required field of type T.
    template <class T>
    bool Require(const nlohmann::json& json, std::string_view field, T& out) {
        if (failed()) return false;
        return engine::RequireField(json, field, out, Sink(field));
    }
    // An optional field: absent keeps `out`; mistyped is a mistake.
    template <class T>
    bool Optional(const nlohmann::json& json, std::string_view field, T& out) {
        if (failed()) return false;
        return engine::ReadField(json, field, out, Sink(field));
    }
    // A required object or array field; none (and a mistake) when absent or mistyped.
    const nlohmann::json* RequireObject(const nlohmann::json& json, std::string_view field);
    const nlohmann::json* RequireArray(const nlohmann::json& json, std::string_view field);

    // A required string naming one of `names` (exact); its index.
    bool RequireName(const nlohmann::json& json, std::string_view field, std::span<const std::string_view> names,
                     std::size_t& index);
    // A colour "#RRGGBB" or "#RRGGBBAA".
    bool RequireColor(const nlohmann::json& json, std::string_view field, glm::vec4& out);

    void Fail(std::string_view field, const std::string& reason);
    bool failed() const { return _error.has_value(); }
    const std::string& error() const { return *_error; }
    // The reader of a nested part ("tables[3]").
    ContentReader Nested(const std::string& part) const { return ContentReader(Qualify(part)); }
    // Takes the nested reader's mistake, if any.
    bool Absorb(const ContentReader& nested);

    static std::optional<glm::vec4> ParseColor(std::string_view text);

private:
    engine::JsonErrorSink Sink(std::string_view field);
    std::string Qualify(std::string_view field) const;

    std::string _where;
    std::optional<std::string> _error;
};

}  // namespace Pendra
