/*
 * Runs table-driven checks over the three stages of a response assertion: an expression such as
 * res.body.n is resolved to a JSON value, an operator compares that value with optional expected
 * text, and a whole row yields a name, a verdict and an optional error. A check that cannot be
 * evaluated returns an error with exact text, which the tables keep apart from a check that ran
 * and gave false. The remaining tests cover the helpers around those stages: row labels, target
 * suggestions, previews, list membership and list splitting. Each test builds its own records, so
 * the tests share no state and can run in any order.
 */
#include "domain/script/assertions/assertions.h"

#include <gtest/gtest.h>

#include "platform/json/parse.h"

namespace domain::script::assertions {
namespace {

// Changing a value here shifts expectations in the target, error and row tests, which all resolve
// against this record.
response::ResponseRecord sample() {
    response::ResponseRecord r;
    r.status = 200;
    r.status_text = "OK";
    r.duration_ms = 42;
    r.size = 1234;
    // Two names differ only in case, so a lookup that ignores case has to settle on the first:
    // res.headers.x-trace gives "a", not "b". The name a.b can be told from a path only when
    // written in brackets.
    r.headers = {{"Content-Type", "application/json"}, {"X-Trace", "a"}, {"x-trace", "b"}, {"a.b", "dotted"}};
    // Several keys are chosen to collide with path syntax. The flat key "a.b" sits beside the
    // nested a and b, and "length" is a real key with the value 3, while the object itself has 14
    // keys.
    r.view.body =
        R"({"items":[{"id":7,"name":"one"},{"id":8}],"name":"héllo","emoji":"😀","n":123,"s":"123",)"
        R"("f":1.5,"nil":null,"t":true,"e":"","obj":{"k":1},"a":{"b":"ab"},"a.b":"flat","length":3,)"
        R"("arr":[1,2,3]})";
    return r;
}

// Dereferences the parse result without a check, so pass only literals known to be valid JSON.
Value json(char const* text) { return *platform::json::parse(text); }

TEST(ScriptAssertionTargets, ResolvesResponseFields) {
    auto r = sample();
    struct Case {
        char const* expression;
        char const* value;  // compact JSON
    };
    // Text length counts UTF-16 units, so the emoji gives 2 and the accented name gives 5. Empty
    // segments are skipped, as in res.body..n, and +1 is accepted as an index. Brackets in a body
    // path are still split at dots, so [ a.b ] reaches the nested "ab" and not "flat", whereas a
    // header name in brackets is taken whole.
    Case const cases[] = {
        {"res.status", "200"},
        {"  res.status  ", "200"},
        {"res.statusText", "\"OK\""},
        {"res.status_text", "\"OK\""},
        {"res.responseTime", "42"},
        {"res.response_time", "42"},
        {"res.time", "42"},
        {"res.size", "1234"},
        {"res.body.items.0.id", "7"},
        {"res.body.items[1].id", "8"},
        {"res.body.items.+1.id", "8"},
        {"res.body.items.length", "2"},
        {"res.body.name.length", "5"},
        {"res.body.emoji.length", "2"},
        {"res.body.length", "3"},
        {"res.body[ a.b ]", "\"ab\""},
        {"res.body['items'].0.name", "\"one\""},
        {"res.body..n", "123"},
        {"res.body.n.", "123"},
        {"res.headers.CONTENT-TYPE", "\"application/json\""},
        {"res.headers.x-trace", "\"a\""},
        {"res.headers[a.b]", "\"dotted\""},
        {"res.headers", R"({"Content-Type":"application/json","X-Trace":"a","x-trace":"b","a.b":"dotted"})"},
    };
    for (auto const& c : cases) {
        auto v = resolve_response_target(c.expression, r);
        // Stops before the dereference below, which needs a resolved value.
        ASSERT_TRUE(v) << c.expression << ": " << v.error().message;
        // Comparing compact JSON also checks the type: the number 123 and the text "123" differ by
        // their quotes.
        EXPECT_EQ(compact_json(*v), c.value) << c.expression;
    }
    response::ResponseRecord failed;
    // A record that never got a status still resolves, giving 0 instead of an error.
    EXPECT_EQ(compact_json(*resolve_response_target("res.status", failed)), "0");
    failed.view.body = "not json";
    // A body that does not parse as JSON resolves to its raw text as a string.
    EXPECT_EQ(compact_json(*resolve_response_target("res.body", failed)), "\"not json\"");
}

TEST(ScriptAssertionTargets, ErrorTexts) {
    auto r = sample();
    struct Case {
        char const* expression;
        char const* error;
    };
    // Field names are case-sensitive although header names are not, so res.Status is unknown. An
    // index may not be negative, and one of twenty digits is reported as no index at all instead
    // of wrapping round. Index 5 is well formed but items holds two elements, so it gets the range
    // message. In the indexing errors the value reached so far is quoted, as with 123 for
    // res.body.n.x.
    Case const cases[] = {
        {"response.status", "unsupported expression root: response.status"},
        {"res", "res alone is not a value"},
        {"resx", "unsupported expression root: resx"},
        {"res[0]", "unknown path: res[0]"},
        {"res.", "unknown path: res."},
        {"res..", "unknown path: res.."},
        {"res.body[]", "malformed path: res.body[]"},
        {"res.body[0", "malformed path: res.body[0"},
        {"res.body]", "malformed path: res.body]"},
        {"res.body['']", "malformed path: res.body['']"},
        {"res.foo", "unknown res field: foo"},
        {"res.Status", "unknown res field: Status"},
        {"res.status.code", "unknown path: res.status.code"},
        {"res.headers.missing", "missing header: missing"},
        {"res.body.items.-1", "array index expected, got: -1"},
        {"res.body.items.+", "array index expected, got: +"},
        {"res.body.items.x", "array index expected, got: x"},
        {"res.body.items.99999999999999999999", "array index expected, got: 99999999999999999999"},
        {"res.body.items.5", "index 5 out of range"},
        {"res.body.absent", "missing field: absent"},
        {"res.body.n.x", "cannot index into 123 with x"},
        {"res.body.t.length", "cannot index into true with length"},
        {"res.body.nil.x", "cannot index into null with x"},
    };
    for (auto const& c : cases) {
        auto v = resolve_response_target(c.expression, r);
        ASSERT_FALSE(v) << c.expression;
        EXPECT_EQ(v.error().message, c.error) << c.expression;
    }
}

// The target is parsed as JSON, while the expected value stays raw text as a user would type it.
// An empty optional means no value was given, which differs from an empty text; the tables write
// it as {}.
struct OpCase {
    char const* op;
    char const* target;  // JSON
    std::optional<std::string_view> expected;
    bool passes;
};

// A case whose operator returns an error ends the table at once, since a false in the last column
// means evaluated and not met. The fatal assertion returns only from this helper, so statements
// after the call in the test still run.
void check_table(std::initializer_list<OpCase> cases) {
    for (auto const& c : cases) {
        auto result = check_assertion(c.op, json(c.target), c.expected);
        ASSERT_TRUE(result) << c.op << " " << c.target << ": " << result.error().message;
        EXPECT_EQ(*result, c.passes) << c.op << " " << c.target << " " << c.expected.value_or("<none>");
    }
}

TEST(ScriptAssertionOperators, Equality) {
    // Expected text is trimmed and read in the light of the target's type: the text "123" equals
    // both 123 and "123" in quotes, but the number 123 does not equal the quoted form. Numbers
    // accept forms such as +200 and .5, yet 200 and 200.0 stay different. Key order in objects is
    // ignored and element order in arrays counts. Text that is not valid JSON, such as [x, is
    // compared as plain text.
    check_table({
        {"eq", "200", "200", true},      {"eq", "200", "\"200\"", false},
        {"eq", "200", "200.0", false},   {"eq", "200", " 200 ", true},
        {"eq", "\"123\"", "123", true},  {"eq", "\"123\"", "\"123\"", true},
        {"eq", "123", "\"123\"", false}, {"eq", "null", "null", true},
        {"eq", "null", "", true},        {"eq", "true", "true", true},
        {"eq", "false", "true", false},  {"eq", "200", "+200", true},
        {"eq", "0.5", ".5", true},       {"eq", "1.0", "inf", false},
        {"eq", "200", "abc", false},     {"eq", "{\"a\":1,\"b\":2}", "{\"b\":2,\"a\":1}", true},
        {"eq", "[1,2]", "[1, 2]", true}, {"eq", "[1,2]", "[2,1]", false},
        {"eq", "\"a b\"", "a b", true},  {"eq", "\"[x\"", "[x", true},
        {"neq", "200", "201", true},     {"neq", "200", "200", false},
        {"equals", "1", "1", true},      {" equal ", "1", "1", true},
        {"notEqual", "1", "2", true},    {"notEquals", "1", "1", false},
    });
    // Operator names are trimmed but case-sensitive, so "Eq" is refused while " equal " works
    // above. The message carries the trimmed name.
    auto unsupported = check_assertion("Eq", json("1"), "1");
    ASSERT_FALSE(unsupported);
    EXPECT_EQ(unsupported.error().message, "unsupported operator: Eq");
    EXPECT_EQ(check_assertion(" bogus ", json("1"), "1").error().message, "unsupported operator: bogus");
}

TEST(ScriptAssertionOperators, NumbersAndRanges) {
    // Text that holds a number counts as one. A nan on either side makes the comparison false
    // without an error. The bounds of between are inclusive, so 10 lies within 1 to 10 and 5
    // within 5 to 5, and they may be separated by a comma, by whitespace including the wide space
    // U+3000, or by both.
    check_table({
        {"gt", "200", "100", true},
        {"gt", "\"250\"", "200", true},
        {"gte", "200", "200", true},
        {"lt", "1.5", "2", true},
        {"lte", "3", "2", false},
        {"gt", "\"nan\"", "1", false},
        {"lt", "1", "nan", false},
        {"between", "5", "1,10", true},
        {"between", "5", "1 10", true},
        {"between", "5", "1, 10", true},
        {"between", "10", "1\u3000 10", true},
        {"between", "11", "1,10", false},
        {"between", "\"5\"", "5 5", true},
    });
    struct ErrorCase {
        char const* op;
        char const* target;
        std::optional<std::string_view> expected;
        char const* error;
    };
    // The message shows the expected value quoted and escaped, or None when absent, so a stray
    // space in " 1" is visible. For between, the target is checked before the bounds: true with "x
    // y" complains about true. The bounds must be exactly two, and length takes only a whole
    // number that is not negative.
    ErrorCase const errors[] = {
        {"gt", "200", std::nullopt, "expected a number, got None"},
        {"gt", "200", "abc", "expected a number, got Some(\"abc\")"},
        {"gt", "200", " 1", "expected a number, got Some(\" 1\")"},
        {"gt", "200", "a\"b\\c\n", "expected a number, got Some(\"a\\\"b\\\\c\\n\")"},
        {"gte", "\"abc\"", "1", "not a number: abc"},
        {"lt", "[1]", "1", "not a number: [1]"},
        {"lte", "\" 1\"", "1", "not a number:  1"},
        {"between", "5", "1", "between expects two numbers: min max"},
        {"between", "5", std::nullopt, "between expects two numbers: min max"},
        {"between", "5", "1 2 3", "between expects two numbers: min max"},
        {"between", "5", "x 10", "invalid min in between"},
        {"between", "5", "1 y", "invalid max in between"},
        {"between", "true", "x y", "not a number: true"},
        {"length", "\"ab\"", "x", "length expects a number, got Some(\"x\")"},
        {"length", "\"ab\"", " 2", "length expects a number, got Some(\" 2\")"},
        {"length", "\"ab\"", "-2", "length expects a number, got Some(\"-2\")"},
        {"length", "\"ab\"", "2.0", "length expects a number, got Some(\"2.0\")"},
        {"length", "\"ab\"", std::nullopt, "length expects a number, got None"},
        {"length", "5", "1", "length not defined for 5"},
        {"length", "null", "0", "length not defined for null"},
    };
    for (auto const& e : errors) {
        auto r = check_assertion(e.op, json(e.target), e.expected);
        ASSERT_FALSE(r) << e.op << " " << e.target;
        EXPECT_EQ(r.error().message, e.error) << e.op << " " << e.target;
    }
    // `eq` trims the value that `gt` refuses.
    EXPECT_TRUE(*check_assertion("eq", json("1"), " 1"));
}

TEST(ScriptAssertionOperators, TextsListsAndKinds) {
    // Null reads as empty text for the text operators, yet it still counts as defined. On an array
    // contains looks at elements, on an object at keys, and on a number at its digits, so 1234
    // contains 23. Empty arrays and objects are truthy, as in JavaScript, and 0 and false are not
    // empty. The list for in may be a JSON array or comma-separated text, whose empty pieces
    // count, so the empty text is in "a,,b". Elements also match by text: the number 200 is found
    // in ["200", "201"].
    check_table({
        {"contains", "\"application/json\"", "json", true},
        {"contains", "\"\"", "", true},
        {"contains", "\"\"", "a", false},
        {"contains", "null", "", true},
        {"contains", "[1,\"two\"]", "two", true},
        {"contains", "[1,2]", " 2", true},
        {"contains", "{\"k\":1}", "k", true},
        {"contains", "{\"k\":1}", " \"k\" ", true},
        {"contains", "{\"k\":1}", "x", false},
        {"contains", "1234", "23", true},
        {"notContains", "\"abc\"", "z", true},
        {"startsWith", "\"abc\"", "ab", true},
        {"startsWith", "\"abc\"", " ab", false},
        {"endsWith", "123", "23", true},
        {"endsWith", "null", "", true},
        {"length", "\"héllo\"", "5", true},
        {"length", "\"😀\"", "2", true},
        {"length", "[1,2,3]", "+3", true},
        {"length", "{\"a\":1}", "1", true},
        {"isEmpty", "null", {}, true},
        {"isEmpty", "\"\"", {}, true},
        {"isEmpty", "[]", {}, true},
        {"isEmpty", "{}", {}, true},
        {"isEmpty", "0", {}, false},
        {"isEmpty", "false", {}, false},
        {"isNotEmpty", "[1]", {}, true},
        {"isNull", "null", {}, true},
        {"isDefined", "null", {}, true},
        {"isUndefined", "1", {}, false},
        {"isTruthy", "[]", {}, true},
        {"isTruthy", "{}", {}, true},
        {"isTruthy", "0", {}, false},
        {"isTruthy", "\"0\"", {}, true},
        {"isFalsy", "0.0", {}, true},
        {"isNumber", "1.5", {}, true},
        {"isString", "\"1\"", {}, true},
        {"isBoolean", "false", {}, true},
        {"isArray", "{}", {}, false},
        {"isJson", "{}", {}, true},
        {"isJson", "\"{}\"", {}, false},
        {"in", "200", "200, 201", true},
        {"in", "200", "[200, 201]", true},
        {"in", "200", "[\"200\", \"201\"]", true},
        {"in", "202", "200, 201", false},
        {"in", "\"b\"", "a,b", true},
        {"in", "\"b\"", "[a, b]", true},
        {"in", "\"\"", "a,,b", true},
        {"in", "\"\"", "", true},
        // A null element reads as the empty text, as it does for "matches".
        {"in", "\"\"", "[null]", true},
        {"notIn", "\"\"", "[null]", false},
        {"in", "null", "[null]", true},
        {"in", "2", "[1, 2]", true},
        {"in", "{\"a\":1}", "[{\"a\":1}]", true},
        {"notIn", "3", "1,2", true},
        {"notIn", "1", "[1]", false},
    });
}

TEST(ScriptAssertionOperators, RegularExpressions) {
    // A pattern between slashes may carry flags, and g and u are accepted without changing the
    // match. A lone slash is a literal pattern: taken as an empty one it would match "x", and the
    // case expects false. Patterns search anywhere in the text unless anchored, and numbers and
    // null are matched by their text.
    check_table({
        {"matches", "\"ABC\"", "/^ab/i", true},
        {"matches", "\"ABC\"", "/^ab/", false},
        {"matches", "\"/ab/x\"", "/ab/x", true},
        {"matches", "\"xab\"", "/ab/gu", true},
        {"matches", "\"a\\nb\"", "/a.b/s", true},
        {"matches", "\"x\\nab\"", "/^ab/m", true},
        {"matches", "123", "^\\d+$", true},
        {"matches", "null", "^$", true},
        {"matches", "\"x\"", "/", false},
        {"notMatches", "\"abc\"", "z", true},
    });
    // Backreferences and lookahead are refused just like unbalanced brackets, because matching in
    // linear time rules them out. Only the prefix is compared, since the detail after it varies
    // with the pattern.
    for (char const* bad : {"(", "/(/i", "(a)\\1", "a(?=b)"}) {
        auto r = check_assertion("matches", json("\"abc\""), bad);
        ASSERT_FALSE(r) << bad;
        EXPECT_TRUE(r.error().message.starts_with("invalid regex: ")) << r.error().message;
    }
    // Matching stays linear on a pattern that backtracking engines blow up on.
    std::string long_text(200000, 'a');
    // The final b keeps $ from matching after 200000 letters, so a backtracking engine would try
    // every way of dividing them between the two plus signs.
    EXPECT_FALSE(*check_assertion("matches", Value(long_text + "b"), "(a+)+$"));
    // The wrapped flags compile as an inline group, repeats included.
    EXPECT_TRUE(parse_assertion_regex("/ab/ii"));
}

TEST(ScriptAssertionRows, LabelsAndResults) {
    auto r = sample();
    using opencollection::RuntimeAssertion;
    // The row keeps its value as written, while expected is the value after substitution, handed
    // to the evaluation separately.
    struct Case {
        RuntimeAssertion row;
        std::optional<std::string> expected;
        char const* name;
        bool passed;
        std::optional<std::string> error;
    };
    // With a blank name, the label joins target, operator and written value with single spaces and
    // trims only the ends, so " res.body.n " and " bogus " leave three spaces in the middle. The
    // label therefore shows {{code}} where the error shows 201. A field missing from the body is
    // no error for isUndefined or isFalsy, which pass, but isDefined fails with the path's own
    // message.
    Case const cases[] = {
        {{"res.status", "eq", "200", "", false}, "200", "res.status eq 200", true, std::nullopt},
        {{"res.status", "eq", "{{code}}", "", false},
         "201",
         "res.status eq {{code}}",
         false,
         "expected res.status eq 201"},
        {{"res.status", "eq", "200", "Status is fine", false}, "200", "Status is fine", true, std::nullopt},
        {{"res.body.absent", "isUndefined", std::nullopt, "", false},
         std::nullopt,
         "res.body.absent isUndefined",
         true,
         std::nullopt},
        {{"res.body.absent", "isFalsy", std::nullopt, "  ", false},
         std::nullopt,
         "res.body.absent isFalsy",
         true,
         std::nullopt},
        {{"res.body.absent", "isDefined", std::nullopt, "", false},
         std::nullopt,
         "res.body.absent isDefined",
         false,
         "missing field: absent"},
        {{"res.body.n", "gt", "x", "", false},
         "x",
         "res.body.n gt x",
         false,
         "expected a number, got Some(\"x\")"},
        {{" res.body.n ", " bogus ", std::nullopt, "", false},
         std::nullopt,
         "res.body.n   bogus",
         false,
         "unsupported operator: bogus"},
    };
    for (auto const& c : cases) {
        auto result = evaluate_assertion(c.row, r, c.expected);
        EXPECT_EQ(result.name, c.name);
        // The label computed on its own must equal the name in the result, so a row reads the same
        // before and after it runs.
        EXPECT_EQ(assertion_label(c.row), c.name);
        EXPECT_EQ(result.passed, c.passed) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        // Evaluation leaves these two at their neutral values for failing rows as well as passing
        // ones.
        EXPECT_TRUE(result.via.empty());
        EXPECT_FALSE(result.skipped);
    }
}

TEST(ScriptAssertionRows, TargetSuggestions) {
    response::ResponseRecord r;
    r.status = 201;
    r.status_text = "Created";
    r.headers = {{"Server", "x"}};
    r.view.body = R"({"list":[1,2,3,4,5,6,7],"long":")" + std::string(70, 'z') + R"(","deep":{"a":{"b":1}}})";
    auto rows = assertion_target_suggestions(r);
    std::vector<std::string> targets;
    for (auto const& row : rows) targets.push_back(row.target);
    // Fixed fields come first, then the body and the headers, then the body's paths depth first
    // with a parent before its children. Only the first five of the seven list elements are
    // offered.
    std::vector<std::string> expected{
        "res.status",      "res.statusText",     "res.responseTime", "res.size",
        "res.body",        "res.headers.Server", "res.body.list",    "res.body.list.0",
        "res.body.list.1", "res.body.list.2",    "res.body.list.3",  "res.body.list.4",
        "res.body.long",   "res.body.deep",      "res.body.deep.a",  "res.body.deep.a.b"};
    EXPECT_EQ(targets, expected);
    EXPECT_EQ(rows[0].preview, "201");
    // Row 12 is res.body.long, whose 70 letters are cut to 56 with an ellipsis after them.
    EXPECT_EQ(rows[12].preview, std::string(56, 'z') + "\u2026");
    // The ellipsis takes three bytes in UTF-8, so a cut preview of plain ASCII is 59 bytes long.
    EXPECT_EQ(rows[4].preview.size(), 56 + 3u);

    response::ResponseRecord wide;
    wide.status = 200;
    std::string body = "{";
    // Each of the 300 keys could offer itself and two elements, 900 rows on top of the fixed ones,
    // so the overall cap has to cut the list.
    for (int i = 0; i < 300; ++i) body += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":[1,2]";
    wide.view.body = body + "}";
    EXPECT_EQ(assertion_target_suggestions(wide).size(), kMaxSuggestions);

    response::ResponseRecord nested;
    nested.status = 200;
    // Twenty nested arrays allow 19 levels below the body, but only 11 rows are expected after the
    // five fixed ones, so the walk stops at a depth limit.
    nested.view.body = std::string(20, '[') + std::string(20, ']');
    EXPECT_EQ(assertion_target_suggestions(nested).size(), 5u + 11u);

    response::ResponseRecord errored;
    // A failed transfer offers nothing, not even the fixed fields.
    errored.error = "connection refused";
    EXPECT_TRUE(assertion_target_suggestions(errored).empty());

    // The accented letter takes two bytes, at positions 56 and 57. A cut at 56 bytes would split
    // it, so the preview backs up to 55 and drops the whole letter.
    EXPECT_EQ(assertion_value_preview(Value(std::string(55, 'a') + "é")), std::string(55, 'a') + "\u2026");
}

TEST(ScriptAssertionRows, Membership) {
    auto elements = json(R"([1, "two", null, {"a":1}])").as_array();
    struct Case {
        char const* target;
        bool member;
    };
    // Matching by text lets "1" find the number 1 and the empty text find null, while objects
    // match by content.
    Case const cases[] = {{"1", true},    {"\"1\"", true},     {"\"two\"", true}, {"null", true},
                          {"\"\"", true}, {"{\"a\":1}", true}, {"3", false}};
    for (auto const& c : cases)
        EXPECT_EQ(assertion_membership(elements, json(c.target)), c.member) << c.target;
    // Commas, spaces and tabs all separate here and empty pieces are dropped, unlike the comma
    // list of the in operator, where "a,,b" holds an empty item.
    EXPECT_EQ(split_list_items(" 1,, 2\t3 ,"), (std::vector<std::string>{"1", "2", "3"}));
}

}  // namespace
}  // namespace domain::script::assertions
