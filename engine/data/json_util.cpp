#include "engine/data/json_util.h"

namespace engine {
namespace {

// The library's own tree builder, keeping the parser's message (which names
// the line and column) instead of throwing it.
class ReasonKeepingParser : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    explicit ReasonKeepingParser(nlohmann::json& root)
        : nlohmann::detail::json_sax_dom_parser<nlohmann::json>(root, /*allow_exceptions=*/false) {}

    template <class Exception>
    bool parse_error(std::size_t /*position*/, const std::string& /*lastToken*/, const Exception& error) {
        reason = error.what();
        return false;
    }

    std::string reason;
};

}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& reason) {
    nlohmann::json root;
    ReasonKeepingParser parser(root);
    if (nlohmann::json::sax_parse(text, &parser) && parser.reason.empty()) return root;
    reason = parser.reason.empty() ? "malformed JSON" : parser.reason;
    return std::nullopt;
}

std::string JsonKindName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::binary: return "binary data";
        case nlohmann::json::value_t::discarded: return "nothing";
    }
    return "an unknown value";
}

}  // namespace engine
