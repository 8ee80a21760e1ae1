/*
 * Checks the way from Bruno scripts back to Postman at three levels: the reverse alias table, the
 * conversion of single snippets, and `ScriptConverter` working on whole script records. The table
 * tests pin the order of the rows as well as their texts. A conversion either gives a complete
 * script or is refused, and the case tables mark a refusal with a null output or a false flag. The
 * round trips feed the output of `rewrite_postman_to_bruno` into `convert_bruno_to_postman`, so a
 * change in either direction can show up there.
 */
#include "domain/script/translate/bruno_to_postman.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "domain/script/translate/convert_scripts.h"
#include "domain/script/translate/postman_to_bruno.h"
#include "domain/script/translate/translate.h"

namespace domain::script::translate {
namespace {

std::string postman_of(std::string_view bruno) {
    auto it = std::find_if(bruno_to_postman_aliases().begin(), bruno_to_postman_aliases().end(),
                           [&](auto const& e) { return e.bruno == bruno; });
    return it == bruno_to_postman_aliases().end() ? std::string("<none>") : it->postman;
}

TEST(BrunoToPostman, ReverseAliasTable) {
    auto const& aliases = bruno_to_postman_aliases();
    ASSERT_FALSE(aliases.empty());
    // Neighbours are compared, so equal lengths may follow each other but a longer text may not
    // follow a shorter one. The order matters where one text begins another: `expect(` would
    // otherwise claim the start of `expect(res.getStatus()).to.equal(`.
    for (std::size_t i = 1; i < aliases.size(); ++i)
        EXPECT_GE(aliases[i - 1].bruno.size(), aliases[i].bruno.size());
    // The later row wins when it names the member the Bruno text names.
    EXPECT_EQ(postman_of("res.headerList.get("), "pm.response.headers.get(");
    EXPECT_EQ(postman_of("bru.getEnvVar("), "pm.environment.get(");
    EXPECT_EQ(postman_of("expect(res.getStatus()).to.equal("), "pm.response.to.have.status(");
    EXPECT_EQ(postman_of("res.statusText"), "pm.response.reason()");
    // Rows with operators or captures have no reverse.
    EXPECT_EQ(postman_of("info.${1}"), "<none>");
    EXPECT_EQ(postman_of("(bru.getEnvVar($1) !== undefined && bru.getEnvVar($1) !== null)"), "<none>");
}

// The reverse table keeps only plain "pm." rows, one per Bruno text, the
// longest Bruno text first: row numbers (from 1) and the texts they hold.
TEST(BrunoToPostman, ReverseAliasRowsInOrder) {
    auto const& aliases = bruno_to_postman_aliases();
    // The exact count is pinned together with the positions below. Adding or removing a row
    // changes this number and shifts each later row number.
    EXPECT_EQ(aliases.size(), 131u);
    struct Row {
        std::size_t number;
        char const* bruno;
        char const* postman;
    } const rows[] = {
        {1, "expect(res.getBody()).to.not.have.jsonSchema(", "pm.response.to.not.have.jsonSchema("},
        {7, "expect(res.getHeaders()).to.have.property(", "pm.response.to.have.header("},
        {14, "JSON.stringify(res.getBody())", "pm.response.text()"},
        {20, "bru.runner.stopExecution()", "pm.setNextRequest(null)"},
        {73, "req.headerList.add(", "pm.request.headers.prepend("},
        {94, "bru.interpolate(", "pm.variables.replaceIn("},
        {112, "res.statusText", "pm.response.reason()"},
        {120, "res.getBody(", "pm.response.json("},
        {130, "expect(", "pm.expect("},
        {131, "test(", "pm.test("},
    };
    for (auto const& r : rows) {
        // Stops the test before an index beyond the table is read. Row numbers start at 1, so row
        // 131 is read at index 130.
        ASSERT_LE(r.number, aliases.size()) << r.bruno;
        EXPECT_EQ(aliases[r.number - 1].bruno, r.bruno) << "row " << r.number;
        EXPECT_EQ(aliases[r.number - 1].postman, r.postman) << "row " << r.number;
    }
}

// In the first case the longest alias, `expect(res.getStatus()).to.equal(`, is replaced as a whole
// and the rest, `201);`, is kept. Setting a header needs more than a text swap, as two arguments
// become the key and value of one object. Names that already follow `pm.` or another object stay
// untouched. A Bruno name that appears only in a comment or a string makes the conversion refuse,
// while a script with no Bruno names passes through unchanged.
TEST(BrunoToPostman, Conversions) {
    struct Case {
        char const* name;
        char const* input;
        char const* output;  // null: refused
    } const cases[] = {
        {"longest first", "expect(res.getStatus()).to.equal(201);", "pm.response.to.have.status(201);"},
        {"body", "const b = res.getBody();", "const b = pm.response.json();"},
        {"body text", "JSON.stringify(res.getBody())", "pm.response.text()"},
        {"set header", "req.setHeader(\"X-A\", token)",
         "pm.request.headers.upsert({ key: \"X-A\", value: token })"},
        {"stop", "bru.runner.stopExecution();", "pm.setNextRequest(null);"},
        {"env test", "if (bru.getEnvVar(\"t\") !== undefined)",
         "if (pm.environment.get(\"t\") !== undefined)"},
        {"status text", "x = res.statusText", "x = pm.response.reason()"},
        {"tests", "test(\"ok\", () => expect(res.getStatus()).to.equal(200))",
         "pm.test(\"ok\", () => pm.response.to.have.status(200))"},
        {"not again", "pm.test(\"a\", f); a.test(s); pm.expect(1)",
         "pm.test(\"a\", f); a.test(s); pm.expect(1)"},
        {"send request", "bru.sendRequest(r, cb)", "pm.sendRequest(r, cb)"},
        {"skip", "bru.runner.skipRequest()", "pm.execution.skipRequest()"},
        {"status property", "expect(res.status).to.equal(200)", nullptr},
        {"process env", "bru.getProcessEnv(\"HOME\")", nullptr},
        {"comment", "// see res.body\nlet a = 1;", nullptr},
        {"string", "log(\"req.url\")", nullptr},
        {"plain", "let a = 1;", "let a = 1;"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto got = convert_bruno_to_postman(c.input);
        if (c.output) {
            // A fatal check, because the next line dereferences the result.
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, c.output);
        } else {
            // The streamed text is evaluated only when the expectation fails, which is exactly
            // when `got` holds a value.
            EXPECT_FALSE(got.has_value()) << *got;
        }
    }
}

// One script converted as an import or the syntax switch converts it: a
// converted script takes the target's code and syntax; a refused one, one
// already in the target syntax and a Rhai one stay byte for byte.
TEST(ConvertSyntax, Directions) {
    using K = ScriptKind;
    using S = ScriptSyntax;
    struct Case {
        char const* name;
        RuntimeScript script;
        S target;
        // False covers a refusal as well as a script that needs no conversion; both must leave the
        // record untouched and the count at 0.
        bool converts;
        // What it becomes, where the test names it.
        std::optional<RuntimeScript> result = std::nullopt;
    } const cases[] = {
        {"Rhai", {K::tests, "let a = 1;", S::rhai}, S::postman, false},
        {"already Postman", {K::tests, "pm.test('a', () => {});", S::postman}, S::postman, false},
        {"Postman to Bruno",
         {K::tests, "pm.environment.set('a', 1);", S::postman},
         S::bruno,
         true,
         RuntimeScript{K::tests, "bru.setEnvVar('a', 1);", S::bruno}},
        {"Bruno to Postman",
         {K::tests, "bru.setEnvVar('a', 1);", S::bruno},
         S::postman,
         true,
         RuntimeScript{K::tests, "pm.environment.set('a', 1);", S::postman}},
        {"refused", {K::tests, "const h = bru.getProcessEnv('HOME');\r\n", S::bruno}, S::postman, false},
        // The translation calls what only the sandbox provides (`pm_test`,
        // the `pm` object), which fails in a Rhai run: kept as written.
        {"a Postman test to Rhai",
         {K::tests, "pm.test('x', () => { pm.expect(1).to.equal(1); });", S::postman},
         S::rhai,
         false},
        {"a Postman call to Rhai", {K::tests, "pm.environment.set('a', 1);", S::postman}, S::rhai, false},
        {"a Postman read to Rhai", {K::tests, "const b = pm.response.json();", S::postman}, S::rhai, false},
        {"Bruno to Rhai", {K::tests, "bru.setVar('a', 1);", S::bruno}, S::rhai, true},
        // Only calls known to behave the same convert; a declaration does not.
        {"a declaration to Rhai", {K::tests, "let a = 1;", S::bruno}, S::rhai, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RuntimeScript> scripts{c.script};
        // A new converter for each case keeps the count to one script, so it can only be 0 or 1.
        ScriptConverter converter(c.target);
        // Converts the scripts in place, which is why the case's own script is copied into the
        // vector and stays available for comparison.
        converter.convert_all(scripts, "C / R");
        EXPECT_EQ(converter.counts().converted, c.converts ? 1u : 0u);
        if (!c.converts) {
            // Compares the whole record, so a changed kind or syntax fails here as well as changed
            // code, including the `\r\n` at the end of the refused script.
            EXPECT_EQ(scripts[0], c.script);
            continue;
        }
        // Checked even when the case names no result, as with Bruno to Rhai, where the translated
        // text itself is not pinned.
        EXPECT_EQ(scripts[0].syntax, c.target);
        if (c.result) {
            EXPECT_EQ(scripts[0], *c.result);
        }
    }
}

// Postman to Bruno and back on a set of scripts.
TEST(ConvertSyntax, RoundTrips) {
    // The text that comes back need not equal the one that went in. `headers.add` returns as
    // `headers.upsert`, and the old `tests["ok"] = ...` form returns as a `pm.test` call around a
    // `Boolean(...)` check.
    struct Case {
        char const* postman;
        char const* back;  // null: the way back is refused
    } const cases[] = {
        {"pm.environment.set(\"a\", pm.environment.get(\"b\"));",
         "pm.environment.set(\"a\", pm.environment.get(\"b\"));"},
        {"pm.test(\"ok\", () => { pm.response.to.have.status(200); });",
         "pm.test(\"ok\", () => { pm.response.to.have.status(200); });"},
        {"const d = pm.response.json();\npm.expect(d.id).to.equal(1);",
         "const d = pm.response.json();\npm.expect(d.id).to.equal(1);"},
        {"pm.setNextRequest(null);", "pm.setNextRequest(null);"},
        {"tests[\"ok\"] = responseCode.code === 200;",
         "pm.test(\"ok\", function() { pm.expect(Boolean(pm.response.code === 200)).to.be.true; });"},
        {"pm.request.headers.add({ key: \"X\", value: v });",
         "pm.request.headers.upsert({ key: \"X\", value: v });"},
        // Bruno objects the way back cannot name.
        {"pm.response.to.have.header(\"a\");", "pm.response.to.have.header(\"a\");"},
        {"const t = pm.response.responseTime + pm.cookies.get('a');",
         "const t = pm.response.responseTime + pm.cookies.get('a');"},
        {"pm.response.to.be.withBody;", nullptr},
        {"if (pm.response.to.not.be.withBody) {}", nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.postman);
        // The way to Bruno gives its text directly, so only the second step can refuse. The Bruno
        // text is printed on failure to show which of the two steps went wrong.
        auto bruno = rewrite_postman_to_bruno(c.postman);
        auto back = convert_bruno_to_postman(bruno);
        if (c.back) {
            ASSERT_TRUE(back.has_value()) << bruno;
            EXPECT_EQ(*back, c.back) << bruno;
        } else {
            EXPECT_FALSE(back.has_value()) << *back;
        }
    }
}

}  // namespace
}  // namespace domain::script::translate
