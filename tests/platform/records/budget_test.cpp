/*
 * Holds the YAML and JSON readers to their limits on nesting and on repeated aliases. Small
 * helpers build texts that sit exactly on a limit or just past it, and these are read into records
 * and, for nesting, also by the plain parsers, which must stop at the same place. Values under
 * unknown keys are skipped and do not count towards the limits.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "platform/json/parse.h"
#include "platform/records/test_records.h"
#include "platform/yaml/parse.h"

namespace platform::records::testing {
namespace {

std::string repeat(std::string const& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A kept value nested so that the whole document has `levels` collections.
std::string kept_depth(int levels) {
    // The outer mapping is a level itself, hence levels - 1 brackets: 128 levels need 127 of them.
    return "data: " + repeat("[", levels - 1) + repeat("]", levels - 1) + "\n";
}

// Records nesting records: `pairs` mappings, each holding a sequence.
std::string tree_depth(int pairs) { return repeat("{children: [", pairs) + repeat("]}", pairs); }

TEST(YamlBudget, NestingOf128ReadsAnd129Fails) {
    EXPECT_EQ(outcome(read_yaml<Request>(kept_depth(128))).substr(0, 2), "ok");
    // The brackets start at column 7, after "data: ". The 128th one opens level 129 and stands at
    // column 7 + 127 = 134.
    EXPECT_EQ(outcome(read_yaml<Request>(kept_depth(129))),
              "error recursion limit exceeded at line 1 column 134");
    // The value path's budget is the parser's.
    EXPECT_TRUE(yaml::parse(kept_depth(128)));
    EXPECT_EQ(yaml::parse(kept_depth(129)).error().message, "recursion limit exceeded at line 1 column 134");
}

TEST(YamlBudget, RecordsTakeLevelsToo) {
    // Each pair is a mapping and a sequence, so 64 pairs make exactly 128 levels.
    EXPECT_EQ(outcome(read_yaml<Tree>(tree_depth(64))).substr(0, 2), "ok");
    auto deep = read_yaml<Tree>(tree_depth(64) + "\n");
    ASSERT_TRUE(deep);
    // One more pair gives 130 levels. The check below compares only the start of the message,
    // leaving the column open.
    auto too_deep = read_yaml<Tree>("{children: [" + tree_depth(64) + "]}");
    ASSERT_FALSE(too_deep);
    EXPECT_EQ(too_deep.error().message.rfind("recursion limit exceeded at line 1 column ", 0), 0u)
        << too_deep.error().message;
}

TEST(YamlBudget, DeepValuesUnderUnknownKeysArePassedOver) {
    // Depths of 1000 and 500 are far above 128, yet the known key after them must still be read.
    std::string text = "other: " + repeat("[", 1000) + repeat("]", 1000) + "\nmore: " + repeat("{a: ", 500) +
                       "1" + repeat("}", 500) + "\ntext: a\n";
    EXPECT_EQ(outcome(read_yaml<Kinds>(text)), "ok text=\"a\"");
}

TEST(YamlBudget, AliasBombHitsTheRepetitionLimit) {
    std::string text = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    char prev = 'a';
    // Each line repeats the one before ten times. Line a holds 10 items, b stands for 100, and i
    // for 10^9, from only nine short lines.
    for (char c = 'b'; c <= 'i'; ++c) {
        text +=
            fmt::format("{0}: &{0} [*{1}, *{1}, *{1}, *{1}, *{1}, *{1}, *{1}, *{1}, *{1}, *{1}]\n", c, prev);
        prev = c;
    }
    // The limit has to hold both for a value kept as it is and for the elements of a record's
    // list.
    EXPECT_EQ(outcome(read_yaml<Request>(text + "data: *i\n")), "error repetition limit exceeded");
    EXPECT_EQ(outcome(read_yaml<Request>(text + "examples: [*i]\n")), "error repetition limit exceeded");
    // Passed over, the same aliases cost nothing.
    EXPECT_EQ(outcome(read_yaml<Request>(text + "other: *i\n")), "ok {}");
}

TEST(YamlBudget, AliasesInRecordFieldsAreCounted) {
    // Each alias below replays a mapping; a few hundred are fine.
    std::string text = "base: &h {name: n}\nhttp:\n  headers: [" + repeat("*h, ", 300) + "*h]\n";
    auto r = read_yaml<Request>(text);
    ASSERT_TRUE(r) << r.error().message;
    // The 300 repeated aliases and the final one make 301 headers.
    EXPECT_EQ(r->http->headers.size(), 301u);
}

TEST(JsonBudget, NestingOf128ReadsAnd129Fails) {
    auto doc = [](int levels) {
        // The text before the first bracket is 20 characters long, so the 128th bracket stands at
        // column 21 + 127 = 148, where level 129 is refused.
        return "{\"kind\":\"k\",\"extra\":" + repeat("[", levels - 1) + repeat("]", levels - 1) + "}";
    };
    EXPECT_EQ(outcome(read_json<JsonDoc>(doc(128))), "ok kind=\"k\" extra=sequence");
    EXPECT_EQ(outcome(read_json<JsonDoc>(doc(129))), "error recursion limit exceeded at line 1 column 148");
    EXPECT_EQ(json::parse(doc(129)).error().message, "recursion limit exceeded at line 1 column 148");
    // Skipped values are not nested reads.
    std::string skipped = "{\"x\":" + repeat("[", 1000) + repeat("]", 1000) + ",\"kind\":\"k\"}";
    EXPECT_EQ(outcome(read_json<JsonDoc>(skipped)), "ok kind=\"k\"");
}

}  // namespace
}  // namespace platform::records::testing
