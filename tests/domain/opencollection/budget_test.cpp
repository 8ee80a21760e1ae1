// Nesting and alias budgets on both paths: a value parsed before it is read
// gets the same budgets as the text path, so crafted documents fail with an
// error instead of exhausting the stack or memory.
#include <gtest/gtest.h>

#include <string>

#include "domain/opencollection/request_file.h"
#include "platform/yaml/parse.h"

namespace domain::opencollection {
namespace {

std::string nested(std::size_t n) { return std::string(n, '[') + std::string(n, ']'); }

// The two paths of a request file; the value path parses first.
struct Both {
    platform::Result<OcRequestFile> text;
    platform::Result<OcRequestFile> value;
};

Both read_both(std::string const& doc) {
    auto parsed = platform::yaml::parse(doc);
    return Both{read_request_yaml(doc),
                parsed ? parse_request_value(*parsed)
                       : platform::Result<OcRequestFile>(platform::unexpected(parsed.error()))};
}

// The top mapping takes one of the 128 levels, the `examples` list another.
TEST(Budget, Nesting128LevelsAreReadAndThe129thFails) {
    auto fits = read_both("examples: " + nested(127) + "\n");
    EXPECT_TRUE(fits.text.has_value()) << fits.text.error().message;
    EXPECT_TRUE(fits.value.has_value()) << fits.value.error().message;

    auto deep = read_both("examples: " + nested(128) + "\n");
    ASSERT_FALSE(deep.text.has_value());
    ASSERT_FALSE(deep.value.has_value());
    EXPECT_EQ(deep.text.error().message, "recursion limit exceeded at line 1 column 138");
    EXPECT_EQ(deep.value.error().message, deep.text.error().message);
}

TEST(Budget, DepthUnderAnUnknownKeyIsPassedOverOnTheTextPath) {
    auto r = read_request_yaml("docs: " + nested(1000) + "\n");
    EXPECT_TRUE(r.has_value()) << r.error().message;
}

// Past the parser's own limit even unread values fail, quickly.
TEST(Budget, NestingPastTheParserLimitFailsEvenUnread) {
    auto r = read_request_yaml("docs: " + nested(1025) + "\n");
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message, "recursion limit exceeded at line 1 column 1030");
}

// Values first parsed whole inside the text path (auth, scripts, kept
// values) share the document's budget.
TEST(Budget, ValuesParsedWholeShareTheDocumentBudget) {
    char const* places[] = {
        "http:\n  auth: ", "runtime:\n  scripts: ", "http:\n  body:\n    data: ", "settings:\n  timeout: "};
    for (auto const* place : places) {
        SCOPED_TRACE(place);
        auto r = read_both(place + nested(200) + "\n");
        ASSERT_FALSE(r.text.has_value());
        ASSERT_FALSE(r.value.has_value());
        EXPECT_TRUE(r.text.error().message.starts_with("recursion limit exceeded at line "))
            << r.text.error().message;
        EXPECT_TRUE(r.value.error().message.starts_with("recursion limit exceeded at line "))
            << r.value.error().message;
    }
}

TEST(Budget, VeryDeepDocumentsFailOnBothPaths) {
    std::string doc = "examples: " + std::string(200000, '[') + "\n";
    auto r = read_both(doc);
    EXPECT_FALSE(r.text.has_value());
    EXPECT_FALSE(r.value.has_value());
    std::string maps;
    for (int i = 0; i < 50000; ++i) maps += "{a: ";
    r = read_both("examples: [" + maps + "\n");
    EXPECT_FALSE(r.text.has_value());
    EXPECT_FALSE(r.value.has_value());
}

// Nine levels of ten aliases each would expand to 10^9 nodes.
std::string alias_bomb(std::string const& place) {
    std::string doc = "docs:\n  a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
    for (int i = 1; i < 9; ++i) {
        std::string prev = "*a" + std::to_string(i - 1);
        doc += "  a" + std::to_string(i) + ": &a" + std::to_string(i) + " [";
        for (int k = 0; k < 10; ++k) doc += (k ? ", " : "") + prev;
        doc += "]\n";
    }
    return doc + place + "*a8\n";
}

TEST(Budget, AliasBombsFailWithTheRepetitionLimit) {
    char const* places[] = {
        "examples: ", "http:\n  auth: ", "runtime:\n  scripts: ", "http:\n  body:\n    data: "};
    for (auto const* place : places) {
        SCOPED_TRACE(place);
        auto r = read_both(alias_bomb(place));
        ASSERT_FALSE(r.text.has_value());
        ASSERT_FALSE(r.value.has_value());
        EXPECT_EQ(r.text.error().message, "repetition limit exceeded");
        EXPECT_EQ(r.value.error().message, "repetition limit exceeded");
    }
}

TEST(Budget, AliasesUnderAnUnknownKeyAreNotFollowed) {
    std::string doc = alias_bomb("other: ");
    // The whole-value parse of the value path follows every alias; the text
    // path passes the unknown keys over.
    EXPECT_TRUE(read_request_yaml(doc).has_value());
    auto parsed = platform::yaml::parse(doc);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().message, "repetition limit exceeded");
}

}  // namespace
}  // namespace domain::opencollection
