/*
 * Tests the state a script run is given and the helpers that carry results from one script to the
 * next: writing variables back, merging runtime values, reading cookies, deciding on skips and
 * trimming error texts. Copies of a state share its jar and run control through pointers.
 * Variables work the other way: a write makes a new set and swaps the pointer, so whoever holds
 * the old set keeps the old values.
 */
#include "domain/script/run_state.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace domain::script {
namespace {

using variables::VariableChange;
using variables::VariableKind;
using variables::VarScope;

TEST(ScriptRunState, FreshStateHasItsOwnSharedPartsAndNoRunRequestHook) {
    auto a = new_script_run_state();
    auto b = new_script_run_state();
    EXPECT_TRUE(a.label.empty() && a.request_id.empty() && a.url.empty() && a.inherited_chain.empty());
    EXPECT_TRUE(a.event_name.empty() && a.tags.empty());
    ASSERT_TRUE(a.variables && a.cookie_jar && a.run_control && a.iteration_data && a.interpolator);
    // Unlike the parts above, these are empty in a fresh state, so code that uses them has to test
    // them first.
    EXPECT_FALSE(a.sent_request || a.run_request || a.stop);
    EXPECT_EQ(a.iteration, 0u);
    EXPECT_EQ(a.iteration_count, 0u);
    EXPECT_EQ(a.syntax, ScriptSyntax::rhai);
    // Separate runs must not share these objects, or one would see the writes of the other.
    EXPECT_NE(a.variables, b.variables);
    EXPECT_NE(a.cookie_jar, b.cookie_jar);
    EXPECT_NE(a.run_control, b.run_control);
    EXPECT_TRUE(a.cookie_jar->jar.cookies.empty());
    // The interpolator is present from the start and returns its text unchanged.
    EXPECT_EQ((*a.interpolator)("{{name}} stays"), "{{name}} stays");

    // A copy shares the jar and the run-control record.
    auto copy = a;
    EXPECT_EQ(copy.cookie_jar, a.cookie_jar);
    EXPECT_EQ(copy.run_control, a.run_control);
}

TEST(ScriptRunState, DynamicPlaceholdersAreResolvedAndOthersStay) {
    EXPECT_EQ(resolve_dynamic_placeholders("no braces"), "no braces");
    EXPECT_EQ(resolve_dynamic_placeholders("Bearer {{token}}"), "Bearer {{token}}");
    auto stamped = resolve_dynamic_placeholders("t={{$timestamp}} u={{user}}");
    // ASSERT, because the substr below counts on this prefix.
    ASSERT_TRUE(stamped.starts_with("t=")) << stamped;
    EXPECT_TRUE(stamped.ends_with(" u={{user}}")) << stamped;
    // Cuts off the 2 characters of "t=" and the 11 of " u={{user}}", which leaves the timestamp.
    // Its value depends on the time of the run, so just its form is checked.
    auto digits = stamped.substr(2, stamped.size() - 2 - std::string_view(" u={{user}}").size());
    EXPECT_FALSE(digits.empty());
    EXPECT_TRUE(std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        << stamped;
}

// Both the error kind and the exact string value have to match. A trailing space, a number as
// value, or a runtime error with the same string is not a skip.
TEST(ScriptRunState, OnlyTheSkipTerminationIsTheSkipSignal) {
    namespace rhai = platform::rhai;
    auto terminated = [](rhai::Value value) {
        auto e = rhai::make_error(rhai::ErrorKind::Terminated, "");
        e.value = std::move(value);
        return e;
    };
    EXPECT_TRUE(is_skip_request_signal(terminated(rhai::Value::string("pm.execution.skipRequest"))));
    EXPECT_FALSE(is_skip_request_signal(terminated(rhai::Value::string("pm.execution.skipRequest "))));
    EXPECT_FALSE(is_skip_request_signal(terminated(rhai::Value::integer(1))));
    EXPECT_FALSE(
        is_skip_request_signal(rhai::runtime_error(rhai::Value::string("pm.execution.skipRequest"))));
}

TEST(ApplyScriptVariableChanges, NothingToWriteLeavesTheHolderAlone) {
    auto state = new_script_run_state();
    // Kept to compare pointers and not contents: with nothing to write, no copy may be made.
    auto before = state.variables;
    apply_script_variable_changes(state.variables, {}, {});
    EXPECT_EQ(state.variables, before);
}

TEST(ApplyScriptVariableChanges, WritesIntoACopyAndSwapsTheHolder) {
    variables::ScriptVariables seed;
    seed.environment.insert("host", "old");
    seed.request.insert("id", "7");
    // id starts out typed, so that the test can show its kind being dropped.
    seed.kinds[{VarScope::Request, "id"}] = VariableKind::Number;
    SharedScriptVariables holder = std::make_shared<variables::ScriptVariables const>(seed);
    // A second owner of the first set of values, which would show a write made in place.
    auto old = holder;

    std::vector<VariableChange> changes(1);
    changes[0].name = "host";
    changes[0].value = "new";
    changes[0].scope = VarScope::Environment;
    RuntimeValues values;
    // id is already in the request scope and comes without a kind; count is new and typed.
    values.values = {{"id", "plain now"}, {"count", "3"}};
    values.kinds = {{"count", VariableKind::Number}};

    apply_script_variable_changes(holder, changes, values);

    ASSERT_NE(holder, old);
    EXPECT_EQ(*old->environment.find("host"), "old");  // other holders keep the old values
    EXPECT_EQ(*holder->environment.find("host"), "new");
    EXPECT_EQ(*holder->request.find("id"), "plain now");
    // A new name goes to request_declared, while the known id was updated in `request`. kind_of
    // finds both under the Request scope.
    EXPECT_EQ(*holder->request_declared.find("count"), "3");
    // The seeded Number is gone, because "plain now" came without a kind.
    EXPECT_EQ(holder->kind_of(VarScope::Request, "id"), VariableKind::Plain);
    EXPECT_EQ(holder->kind_of(VarScope::Request, "count"), VariableKind::Number);
}

TEST(CookieJarFromLines, KeepsTheLinesThatGiveCookies) {
    // Tab-separated fields: domain, whether subdomains match, path, secure, expiry, name and
    // value. An expiry of 0 marks a session cookie, so sid does not count as expired.
    std::vector<std::string> lines = {
        "example.com\tFALSE\t/\tFALSE\t0\tsid\tone",
        "# a comment",
        "too\tfew\tfields",
        "",
        ".example.com\tTRUE\t/api\tTRUE\t4102444800\ttoken\tabc",
        "example.com\tFALSE\t/\tFALSE\t0\tsid\ttwo",  // same name, domain and path: replaces
    };
    auto jar = cookie_jar_from_lines(lines, 1'000'000);
    // Six lines give two cookies: the comment, the short line and the empty line are passed over,
    // and the second sid replaces the first.
    ASSERT_EQ(jar.cookies.size(), 2u);
    auto find = [&](std::string_view name) -> cookies::Cookie const* {
        for (auto const& c : jar.cookies)
            if (c.name == name) return &c;
        return nullptr;
    };
    auto const* sid = find("sid");
    auto const* token = find("token");
    ASSERT_TRUE(sid && token);
    EXPECT_EQ(sid->value, "two");
    // FALSE in the subdomain field means that the cookie belongs to that host alone; token has
    // TRUE there.
    EXPECT_TRUE(sid->host_only);
    EXPECT_EQ(token->path, "/api");
    EXPECT_TRUE(token->secure);
    EXPECT_FALSE(token->host_only);
}

TEST(CookieJarFromLines, AnExpiredLineGivesNoCookie) {
    // An expiry of 1 is a real time, unlike 0, and it lies before the current time passed below.
    std::vector<std::string> lines = {"example.com\tFALSE\t/\tFALSE\t1\told\tx"};
    EXPECT_TRUE(cookie_jar_from_lines(lines, 10'000).cookies.empty());
}

TEST(MergeRuntimeValues, KnownNamesKeepTheirPlaceAndNewOnesGoLast) {
    std::vector<std::pair<std::string, std::string>> target = {{"a", "1"}, {"b", "2"}};
    // b is overwritten where it stands, and c is appended.
    merge_runtime_values(target, {{"b", "3"}, {"c", "4"}});
    std::vector<std::pair<std::string, std::string>> expected = {{"a", "1"}, {"b", "3"}, {"c", "4"}};
    EXPECT_EQ(target, expected);
    merge_runtime_values(target, {});
    EXPECT_EQ(target, expected);
}

TEST(MergeRuntimeValues, AnUntypedValueDropsTheKindItReplaces) {
    RuntimeValues target;
    target.values = {{"m", R"({"a":1})"}, {"n", "5"}};
    target.kinds = {{"m", variables::VariableKind::Json}, {"n", variables::VariableKind::Number}};
    RuntimeValues later;
    // No kind comes with the new m. If the old Json kind stayed, later readers would take "text"
    // for JSON, which it is not.
    later.values = {{"m", "text"}};
    merge_runtime_values(target, std::move(later));
    EXPECT_FALSE(target.kinds.contains("m"));
    EXPECT_EQ(target.kinds.at("n"), variables::VariableKind::Number);
}

TEST(SkipsInherited, MatchesTheOwnerAndTheKindName) {
    using opencollection::ScriptKind;
    opencollection::RequestRuntime runtime;
    // Entries have the form "owner|kind". No owner means the collection, so std::nullopt and
    // "collection" match the same entry.
    runtime.skip_inherited = {"collection|before-request", "f-42|tests"};
    struct Case {
        std::optional<std::string_view> owner;
        ScriptKind kind;
        bool skipped;
    } const cases[] = {
        {std::nullopt, ScriptKind::before_request, true},
        {std::nullopt, ScriptKind::after_response, false},  // the collection's after scripts still run
        {"f-42", ScriptKind::tests, true},
        {"f-42", ScriptKind::before_request, false},
        {"Folder Name", ScriptKind::tests, false},  // the folder's id counts, not its name
        {"collection", ScriptKind::before_request, true},
    };
    for (auto const& c : cases)
        EXPECT_EQ(skips_inherited(runtime, c.owner, c.kind), c.skipped)
            << c.owner.value_or("(collection)") << " " << static_cast<int>(c.kind);
}

// The prefix goes when it is one word that starts with a capital, ends in "Error" and is followed
// by a colon and a space. "E2Error" fits, "RangeError2" does not. Just the first prefix is cut, so
// "TypeError: a: b" leaves "a: b".
TEST(StripErrorKindPrefix, RemovesOnlyAnErrorKindWord) {
    struct Case {
        std::string_view message;
        std::string_view expected;
    } const cases[] = {
        {"TypeError: x is not a function", "x is not a function"},
        {"Error: boom", "boom"},
        {"Err: short", "Err: short"},
        {"typeError: lower case", "typeError: lower case"},
        {"Type Error: a space", "Type Error: a space"},
        {"RangeError2: digits after", "RangeError2: digits after"},
        {"E2Error: digits inside", "digits inside"},
        {"no colon at all", "no colon at all"},
        {"SyntaxError:no space", "SyntaxError:no space"},
        {"TypeError: a: b", "a: b"},
        {"", ""},
    };
    for (auto const& c : cases) EXPECT_EQ(strip_error_kind_prefix(c.message), c.expected) << c.message;
}

}  // namespace
}  // namespace domain::script
