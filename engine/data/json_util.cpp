/*
 * Parses JSON without throwing and builds short, printable messages about what went wrong.
 * ParseJson feeds the library's parser into a tree builder that stores the error text, and the
 * tree is handed out only if none was stored. Text taken from input passes through Escape, which
 * bounds its length.
 */
#include "engine/data/json_util.h"

namespace engine {
namespace {

// A parser message names the token it stopped at; a token can be a whole
// string or binary bytes, so only its start is kept.
constexpr std::size_t QUOTED_TOKEN_BYTES = 40;
// Counts bytes before escaping: each escaped byte grows to four characters, so 300 bytes can give
// 1200 plus the dots.
constexpr std::size_t MESSAGE_BYTES = 300;

std::string Escape(std::string_view text, std::size_t limit) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7f) {
            out.push_back(static_cast<char>(byte));
        } else {
            out += "\\x";
            // High half first: byte 0x0a becomes \x0a.
            out.push_back(HEX[byte >> 4]);
            out.push_back(HEX[byte & 0xf]);
        }
    }
    if (text.size() > limit) out += "...";
    return out;
}

// The library's own tree builder, keeping the parser's message (which names
// the line and column) instead of throwing it.
class ReasonKeepingParser : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    explicit ReasonKeepingParser(nlohmann::json& root)
        : nlohmann::detail::json_sax_dom_parser<nlohmann::json>(root, /*allow_exceptions=*/false) {}

    // Hides the base class's handler; sax_parse is a template on the handler's type, so it calls
    // this one without a virtual function.
    template <class Exception>
    bool parse_error(std::size_t /*position*/, const std::string& lastToken, const Exception& error) {
        std::string message = error.what();
        const std::string raw = "'" + lastToken + "'";
        // Searches from the end because the token is quoted late in the message. It is shortened
        // before the overall cut, so a huge token does not push out the words after it.
        if (const std::size_t at = lastToken.empty() ? std::string::npos : message.rfind(raw);
            at != std::string::npos) {
            message.replace(at, raw.size(), QuoteForMessage(lastToken));
        }
        // Backslashes are printable, so escapes already made in the token are not escaped again.
        reason = Escape(message, MESSAGE_BYTES);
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

// The dots fall inside the quotes: a 50-byte text shows its first 40 bytes, then '...', then the
// closing quote.
std::string QuoteForMessage(std::string_view text) { return "'" + Escape(text, QUOTED_TOKEN_BYTES) + "'"; }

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
