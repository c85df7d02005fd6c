/*
 * Checks how JSON text is parsed and how typed fields are read out of the tree. ParseJson returns
 * a tree or fills in a reason, while ReadField writes into a variable that already holds its
 * default and reports mistakes to a sink. The tests hold to one rule: a field that can't be read
 * leaves the variable as it was. An absent field is silent, whereas a wrong type, a number out of
 * range or a parent that is no object gives a reason. Parse reasons must also stay short and
 * printable whatever bytes came in.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/data/json_util.h"

namespace engine {
namespace {

using nlohmann::json;

struct Errors {
    std::vector<std::string> reasons;
    // The returned function keeps a pointer to this object, so it must not outlive it. Separate
    // sinks made from one Errors add to the same list, in call order.
    JsonErrorSink sink() {
        return [this](const std::string& reason) { reasons.push_back(reason); };
    }
};

TEST(ParseJsonTest, GivesTheTreeOrTheReasonWithLineAndColumn) {
    std::string reason;
    const auto good = ParseJson(R"({"coins": 300, "name": "Baby"})", reason);
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ((*good)["coins"], 300);
    EXPECT_TRUE(reason.empty());

    // The colon after "name" is left out on the third line of the text, so the reason must point
    // there and not at the start of the document.
    const auto bad = ParseJson("{\n  \"coins\": 300,\n  \"name\" \"Baby\"\n}", reason);
    EXPECT_FALSE(bad.has_value());
    EXPECT_NE(reason.find("line 3"), std::string::npos) << reason;
    EXPECT_NE(reason.find("column"), std::string::npos) << reason;
}

TEST(ParseJsonTest, RejectsTruncatedAndEmptyText) {
    // The last text begins with a complete object, so it fails only if the parser insists on
    // reaching the end of the input.
    for (const char* text : {"", "{", "[1, 2", "{\"a\": tru}", "{} trailing"}) {
        std::string reason;
        EXPECT_FALSE(ParseJson(text, reason).has_value()) << text;
        EXPECT_FALSE(reason.empty()) << text;
    }
}

TEST(ReadFieldTest, ReadsEachTypeWhenItMatches) {
    // "fi" and the axes of "v4" are written as whole numbers but read into floats: an integer is
    // accepted where a float is wanted. The reverse is refused, as the FloatForInt case below
    // shows.
    const json data = json::parse(R"({"i": -4, "u": 7, "f": 2.5, "fi": 3, "b": true, "s": "hi",
        "v2": {"x": 0.25, "y": 0.75}, "v4": {"x": 1, "y": 2, "z": 3, "w": 4}, "list": [1, 2, 3]})");
    int i = 0;
    unsigned u = 0;
    float f = 0;
    float fromInteger = 0;
    bool b = false;
    std::string s;
    glm::vec2 v2{0};
    glm::vec4 v4{0};
    std::vector<int> list;
    Errors errors;
    EXPECT_TRUE(ReadField(data, "i", i, errors.sink()));
    EXPECT_TRUE(ReadField(data, "u", u, errors.sink()));
    EXPECT_TRUE(ReadField(data, "f", f, errors.sink()));
    EXPECT_TRUE(ReadField(data, "fi", fromInteger, errors.sink()));
    EXPECT_TRUE(ReadField(data, "b", b, errors.sink()));
    EXPECT_TRUE(ReadField(data, "s", s, errors.sink()));
    EXPECT_TRUE(ReadField(data, "v2", v2, errors.sink()));
    EXPECT_TRUE(ReadField(data, "v4", v4, errors.sink()));
    EXPECT_TRUE(ReadField(data, "list", list, errors.sink()));
    EXPECT_EQ(i, -4);
    EXPECT_EQ(u, 7u);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(fromInteger, 3.0f);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "hi");
    EXPECT_EQ(v2, glm::vec2(0.25f, 0.75f));
    EXPECT_EQ(v4, glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(errors.reasons.empty());
}

TEST(ReadFieldTest, MissingFieldKeepsTheDefaultQuietly) {
    Errors errors;
    int coins = 42;
    EXPECT_FALSE(ReadField(json::object(), "coins", coins, errors.sink()));
    EXPECT_EQ(coins, 42);
    EXPECT_TRUE(errors.reasons.empty());
    // FieldOr returns its fallback for an absent field and takes no sink.
    EXPECT_EQ(FieldOr(json::object(), "coins", 9), 9);
}

struct MismatchCase {
    const char* name;
    const char* document;
    const char* expectedInReason;
};

class ReadFieldMismatchTest : public ::testing::TestWithParam<MismatchCase> {};

// All four reads run on each document, but a document holds just one of the fields. The other
// three are absent and so silent, which is why exactly one reason is expected.
TEST_P(ReadFieldMismatchTest, KeepsTheDefaultAndSaysWhy) {
    const json data = json::parse(GetParam().document);
    Errors errors;
    int number = 11;
    std::string text = "default";
    std::vector<int> list = {5};
    glm::vec2 pivot{0.5f};
    ReadField(data, "number", number, errors.sink());
    ReadField(data, "text", text, errors.sink());
    ReadField(data, "list", list, errors.sink());
    ReadField(data, "pivot", pivot, errors.sink());
    EXPECT_EQ(number, 11);
    EXPECT_EQ(text, "default");
    EXPECT_EQ(list, std::vector<int>{5});
    EXPECT_EQ(pivot, glm::vec2(0.5f));
    ASSERT_EQ(errors.reasons.size(), 1u);
    EXPECT_NE(errors.reasons[0].find(GetParam().expectedInReason), std::string::npos) << errors.reasons[0];
}

// Both range cases are 2^32 away from zero, so a plain cast to a 32-bit int would quietly give 0
// instead of a reason. In BadListItem the first item is good and in BadAxis x is good, yet the
// list stays {5} and the pivot stays (0.5, 0.5): nothing is half written. A null counts as a wrong
// type, not as an absent field.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFieldMismatchTest,
    ::testing::Values(MismatchCase{"StringForInt", R"({"number": "3"})", "'number': expected an integer, found a string"},
                      MismatchCase{"FloatForInt", R"({"number": 2.5})", "expected an integer, found a number"},
                      MismatchCase{"OutOfRange", R"({"number": 4294967296})", "out of range"},
                      MismatchCase{"NegativeOutOfRange", R"({"number": -4294967296})", "out of range"},
                      MismatchCase{"NumberForString", R"({"text": 12})", "'text': expected a string"},
                      MismatchCase{"BadListItem", R"({"list": [1, "two"]})", "'list': [1]: expected an integer"},
                      MismatchCase{"BadAxis", R"({"pivot": {"x": 0.1, "y": "top"}})", "'pivot': 'y': expected a number"},
                      MismatchCase{"NullForObject", R"({"pivot": null})", "found null"}),
    [](const auto& info) { return std::string(info.param.name); });

// An array in place of the object is reported even though an absent field is not. RequireField
// differs from ReadField in that absence itself is a mistake.
TEST(ReadFieldTest, NonObjectAndRequiredFieldsAreMistakes) {
    Errors errors;
    int value = 1;
    EXPECT_FALSE(ReadField(json::array({1}), "coins", value, errors.sink()));
    EXPECT_FALSE(RequireField(json::object(), "coins", value, errors.sink()));
    EXPECT_EQ(value, 1);
    ASSERT_EQ(errors.reasons.size(), 2u);
    EXPECT_NE(errors.reasons[0].find("expected an object"), std::string::npos);
    EXPECT_NE(errors.reasons[1].find("'coins' is missing"), std::string::npos);
}

}  // namespace
}  // namespace engine

TEST(ParseJsonTest, ReasonQuotesWhatItReadEscapedAndShort) {
    struct Case {
        const char* name;
        std::string text;
    };
    std::string binary("\x89PNG\r\n\x1a\n", 8);
    // 37 shares no factor with 256, so the steps 0, 37, 74 and so on go through all 256 byte
    // values before repeating, and 3000 bytes cover them many times.
    for (int i = 0; i < 3000; ++i) binary.push_back(static_cast<char>(i * 37 % 256));
    const Case cases[] = {
        {"binary", binary},
        {"long string cut by a control byte", "{\"a\": \"" + std::string(5000, 'x') + "\x01\"}"},
        {"invalid UTF-8", "[\"caf\xc3\x28\"]"},
        {"long bare word", "[" + std::string(4000, 't') + "]"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(engine::ParseJson(c.text, reason)) << c.name;
        // The long string and the long bare word run to thousands of characters, so a reason under
        // 400 shows that the quoted text was cut.
        EXPECT_LT(reason.size(), 400u) << c.name << ": " << reason;
        // Bytes from 0x80 up fail this test whether char is signed (they are negative) or unsigned
        // (they are above 0x7e). A newline fails too, so the reason stays on one log line.
        EXPECT_TRUE(std::all_of(reason.begin(), reason.end(), [](char ch) { return ch >= 0x20 && ch < 0x7f; }))
            << c.name << ": " << reason;
        EXPECT_NE(reason.find("line 1"), std::string::npos) << c.name << ": " << reason;
    }
    std::string reason;
    engine::ParseJson(binary, reason);
    EXPECT_NE(reason.find("'\\x89'"), std::string::npos) << "the byte it stopped at, escaped: " << reason;
}
