/*
 * Checks the rewriting of Postman script text into Bruno calls, both as one conversion and pass by
 * pass. The tests hand pairs of input and expected output to a shared helper together with the
 * function to run, so the same kind of row serves the full conversion and a single pass. A pass
 * run alone may leave pm. names in its output, because turning those into bru., req. and res.
 * calls is the work of the replacement table. The table itself is checked by position, and the
 * routine that splices edits into the source has a test of its own. The tests share no state.
 */
#include "domain/script/translate/postman_to_bruno.h"

#include <gtest/gtest.h>

#include "domain/script/translate/tree_passes.h"

namespace domain::script::translate {
namespace {

// Plain pointers to string literals, which live for the whole program. The name serves only to
// label a failure.
struct Case {
    char const* name;
    char const* input;
    char const* output;
};

// Takes the function under test as a plain pointer, so the full conversion and each pass with the
// same signature can share it. The braced list lives until the call returns, which is long enough
// because nothing here keeps it.
void expect_cases(std::initializer_list<Case> cases, std::string (*fn)(std::string_view)) {
    for (auto const& c : cases) {
        // Adds the case name to a failure message for this turn of the loop only. Without it a
        // failure would show two texts but not which row they came from.
        SCOPED_TRACE(c.name);
        // A non-fatal check, so one wrong row doesn't hide the results of the rows after it. The
        // returned std::string is compared with the literal by content.
        EXPECT_EQ(fn(c.input), c.output);
    }
}

// Spot checks at fixed positions, so a row added, removed or moved ahead of one of them shows up
// here. Order counts where patterns overlap: pm.setNextRequest(null) has to become stopExecution()
// before the general form of setNextRequest can claim it, and pm.request.url.getHost() has to be
// taken before the shorter pm.request.url.
TEST(PostmanToBruno, TableHasEveryRowInOrder) {
    auto rows = postman_to_bruno_replacements();
    // Fatal on purpose: the checks below index up to rows[182], which exists only with 183 rows.
    ASSERT_EQ(rows.size(), 183u);
    // The pattern stops at the opening parenthesis, so the arguments and the closing parenthesis
    // stay as the script wrote them.
    EXPECT_EQ(rows[0].pattern, R"(pm\.environment\.get\()");
    // Either place for the negation is optional and captured. The closing \b keeps longer names
    // out, which is why pm.response.to.be.okay stays unchanged in the row families.
    EXPECT_EQ(rows[26].pattern, R"(pm\.response\.to\.(not\.)?be\.(not\.)?ok\b)");
    // The groups put a captured "not." back where it stood and add nothing when it was absent.
    // Without a negation this gives to.be.equal(429), with one before be it gives
    // to.not.be.equal(429). The braces keep the group number apart from the text after it.
    EXPECT_EQ(rows[38].replacement, "expect(res.getStatus()).to.${1}be.${2}equal(429)");
    EXPECT_EQ(rows[62].pattern, R"(pm\.request\.headers\.get\()");
    EXPECT_EQ(rows[79].replacement, "req.headerList.assimilate(");
    EXPECT_EQ(rows[82].replacement, "req.headerList.add(");
    EXPECT_EQ(rows[96].pattern, R"(pm\.response\.headers\.toJSON\()");
    EXPECT_EQ(rows[97].pattern, R"(pm\.response\.to\.have\.jsonSchema\()");
    EXPECT_EQ(rows[97].replacement, "expect(res.getBody()).to.have.jsonSchema(");
    // The negation is part of the fixed replacement here, in the place between have and jsonBody;
    // the row families show another form, with not ahead of to, that also keeps its place.
    EXPECT_EQ(rows[104].replacement, "expect(res.getBody()).to.have.not.jsonBody(");
    EXPECT_EQ(rows[136].pattern, R"(pm\.setEnvironmentVariable\()");
    EXPECT_EQ(rows[152].pattern, R"(pm\.iterationData\.get\()");
    EXPECT_EQ(rows[167].replacement, "bru.cookies.delete(");
    EXPECT_EQ(rows[179].pattern, R"(pm\.cookies\.upsert\()");
    EXPECT_EQ(rows[182].pattern, R"(pm\.cookies\.insertAfter\()");
}

// One family of rows at a time, on small inputs.
TEST(PostmanToBruno, RowFamilies) {
    // Some rows choose by argument or reverse a negation. A number in have.status(200) is compared
    // with res.getStatus(), while quoted text is compared with res.statusText. withBody is
    // expressed through empty, so the plain form gains a not and the negated form loses it:
    // to.not.be.withBody becomes to.be.empty.
    expect_cases(
        {
            {"variables", "pm.variables.get('a'); pm.variables.replaceIn(t); pm.globals.replaceIn(t)",
             "bru.getVar('a'); bru.interpolate(t); bru.interpolate(t)"},
            {"collection variables", "pm.collectionVariables.clear(); pm.collectionVariables.toObject()",
             "bru.deleteAllCollectionVars(); bru.getAllCollectionVars()"},
            {"next request", "pm.setNextRequest(null); pm.setNextRequest(\"b\")",
             "bru.runner.stopExecution(); bru.runner.setNextRequest(\"b\")"},
            {"vault", "pm.vault.get('k'); pm.vault.unset('k')", "vault_get('k'); vault_unset('k')"},
            {"status code", "pm.response.to.have.status(200)", "expect(res.getStatus()).to.equal(200)"},
            {"status text", "pm.response.to.have.status(\"Created\")",
             "expect(res.statusText).to.equal(\"Created\")"},
            {"not status text", "pm.response.to.not.have.status('OK')",
             "expect(res.statusText).to.not.equal('OK')"},
            {"status names", "pm.response.to.not.be.ok; pm.response.to.be.notFound; pm.response.to.be.error",
             "expect(res.getStatus()).to.not.be.within(200, 299); expect(res.getStatus()).to.be.equal(404); "
             "expect(res.getStatus()).to.be.at.least(400)"},
            {"a longer name is not a status", "pm.response.to.be.okay", "pm.response.to.be.okay"},
            {"with body", "pm.response.to.be.withBody; pm.response.to.not.be.withBody",
             "expect(res.text).to.not.be.empty; expect(res.text).to.be.empty"},
            {"json", "const data = pm.response.json();", "const data = res.getBody();"},
            {"text", "pm.response.text()", "JSON.stringify(res.getBody())"},
            {"request headers", "pm.request.headers.get('a'); pm.request.headers.insertAfter(h)",
             "req.headerList.get('a'); req.headerList.add(h)"},
            {"response headers", "pm.response.headers.toObject(); pm.response.headers",
             "res.headerList.toObject(); res.getHeaders()"},
            {"json body", "pm.response.not.to.have.jsonBody('a')",
             "expect(res.getBody()).not.to.have.jsonBody('a')"},
            {"sizes", "pm.response.size().body; pm.response.size()", "res.getSize().body; res.getSize()"},
            {"request parts", "pm.request.url.getHost(); pm.request.url; pm.request.method",
             "req.getHost(); req.getUrl(); req.getMethod()"},
            {"info", "pm.info.iteration; pm.info.eventName; pm.info.requestName",
             "info.iteration; info.postmanEventName; req.getName()"},
            {"legacy request", "request.url + request.name", "req.getUrl() + req.getName()"},
            {"legacy functions", "pm.clearGlobalVariables(); pm.getGlobalVariable('g')",
             "bru.deleteAllGlobalEnvVars(); bru.getGlobalEnvVar('g')"},
            {"execution", "pm.execution.setNextRequest(null); pm.execution.skipRequest",
             "bru.runner.stopExecution(); bru.runner.skipRequest"},
            {"iteration data", "pm.iterationData.toJSON()", "bru.iterationData.toJSON()"},
            {"cookie jar", "pm.cookies.jar().set(u, 'a', 1); pm.cookies.jar().getAll(u)",
             "bru.cookies.jar().setCookie(u, 'a', 1); bru.cookies.jar().getCookies(u)"},
            {"cookies", "pm.cookies.remove('a'); pm.cookies.prepend(c); pm.cookies.idx(0)",
             "bru.cookies.delete('a'); bru.cookies.add(c); bru.cookies.idx(0)"},
        },
        rewrite_postman_to_bruno);
}

TEST(PostmanToBruno, EdgeCasesAndMendedRows) {
    // The outer parentheses around the has test matter: without them a leading ! would bind to the
    // first getEnvVar call alone and not to the whole condition. A bare request counts as the
    // legacy global only when no identifier character, $ or dot precedes it, and it must also
    // match at the very start of the text. Text that doesn't parse still gets the pattern
    // rewrites, so both lines around the stray +* are converted.
    expect_cases(
        {
            {"legacy postman object", "postman.setEnvironmentVariable(\"a\", 1);",
             "bru.setEnvVar(\"a\", 1);"},
            // Only the code form of the word changes.
            {"postman in a string or comment", "let u = \"https://postman.example/x\"; // postman.x",
             "let u = \"https://postman.example/x\"; // postman.x"},
            {"has", "if (pm.environment.has(\"t\"))",
             "if ((bru.getEnvVar(\"t\") !== undefined && bru.getEnvVar(\"t\") !== null))"},
            {"negated has stays a negation of the whole test", "!pm.environment.has(k)",
             "!(bru.getEnvVar(k) !== undefined && bru.getEnvVar(k) !== null)"},
            {"another object's request", "myrequest.url; x.request.url; $request.body",
             "myrequest.url; x.request.url; $request.body"},
            {"start of text", "request.method", "req.getMethod()"},
            {"legacy test", "tests[\"Status code is 200\"] = responseCode.code === 200;",
             "test(\"Status code is 200\", function() { expect(Boolean(res.getStatus() === 200)).to.be.true; "
             "});"},
            {"does not parse", "pm.environment.get('a') +* ;\npostman.getEnvironmentVariable('b')",
             "bru.getEnvVar('a') +* ;\nbru.getEnvVar('b')"},
        },
        rewrite_postman_to_bruno);
}

TEST(PostmanToBruno, LegacyTests) {
    // The assigned expression ends at a semicolon outside strings, or at a line feed unless an
    // operator at the end of the line, an operator or dot at the start of the next, or an open
    // bracket carries it on. For f(a,\nb)\nc the first line feed lies inside the parentheses, so
    // the expression is f(a,\nb) and c is left alone. Boolean() is needed because the old form
    // accepts truthy values, while to.be.true wants true itself. A single-quoted name is written
    // in double quotes, so double quotes inside it gain a backslash.
    expect_cases(
        {
            {"single quotes", "tests['it says \"hi\"'] = ok",
             "test(\"it says \\\"hi\\\"\", function() { expect(Boolean(ok)).to.be.true; });"},
            {"back quotes", "tests[`t`] = a;", "test(`t`, function() { expect(Boolean(a)).to.be.true; });"},
            {"ends at the line feed", "tests[\"a\"] = x\nnext();",
             "test(\"a\", function() { expect(Boolean(x)).to.be.true; });\nnext();"},
            {"trailing operator continues", "tests[\"x\"] = a &&\n  b;\nc",
             "test(\"x\", function() { expect(Boolean(a &&\n  b)).to.be.true; });\nc"},
            {"leading operator continues", "tests[\"x\"] = a\n  .length > 0\nc",
             "test(\"x\", function() { expect(Boolean(a\n  .length > 0)).to.be.true; });\nc"},
            {"open brackets continue", "tests[\"x\"] = f(a,\nb)\nc",
             "test(\"x\", function() { expect(Boolean(f(a,\nb))).to.be.true; });\nc"},
            {"a semicolon in a string", "tests[\"x\"] = s === \"a;b\"; y",
             "test(\"x\", function() { expect(Boolean(s === \"a;b\")).to.be.true; }); y"},
            {"an equals sign in the name", "tests[\"a=b\"] = c;",
             "test(\"a=b\", function() { expect(Boolean(c)).to.be.true; });"},
            {"comparison untouched", "tests[\"x\"] == 1", "tests[\"x\"] == 1"},
            {"empty expression untouched", "tests[\"x\"] = ;", "tests[\"x\"] = ;"},
            {"two in a row", "tests[\"a\"] = 1;tests[\"b\"] = 2;",
             "test(\"a\", function() { expect(Boolean(1)).to.be.true; });test(\"b\", function() { "
             "expect(Boolean(2)).to.be.true; });"},
            {"trailing operator before a blank rest", "tests[\"x\"] = a &&\n  ",
             "test(\"x\", function() { expect(Boolean(a &&)).to.be.true; });\n  "},
        },
        rewrite_legacy_tests);
}

TEST(PostmanToBrunoTreePasses, Aliases) {
    // Aliases are known for the whole program before uses are replaced, so b in the "declared
    // later" row resolves through a to pm.response.code although a is declared after it. The
    // declarations themselves stay. A shorthand { env } has to become { env: pm.environment },
    // since a dotted path can't stand as a shorthand property. Operands of new and await and
    // bodies of function declarations are left alone, but arrow callbacks are entered. Without a
    // syntax tree the text comes back unchanged.
    expect_cases(
        {
            {"chained aliases", "const res0 = pm.response; const h = res0.headers; h.get(\"a\");",
             "const res0 = pm.response; const h = res0.headers; pm.response.headers.get(\"a\");"},
            {"simple", "const env = pm.environment; env.set(\"a\", 1);",
             "const env = pm.environment; pm.environment.set(\"a\", 1);"},
            {"object pattern", "const { environment: env, globals } = pm; env.get('a'); globals.get('b');",
             "const { environment: env, globals } = pm; pm.environment.get('a'); pm.globals.get('b');"},
            {"declared later", "function f() {}\nconst b = a.code;\nconst a = pm.response;\nlog(b);",
             "function f() {}\nconst b = a.code;\nconst a = pm.response;\nlog(pm.response.code);"},
            {"two declarators", "const a = pm.response, b = a.code;",
             "const a = pm.response, b = pm.response.code;"},
            {"not in new, await or function declarations",
             "const env = pm.environment; new X(env); await env.get('a'); function f() { return env; }",
             "const env = pm.environment; new X(env); await env.get('a'); function f() { return env; }"},
            {"inside a test callback", "pm.test('t', () => { const r = pm.response; r.json(); });",
             "pm.test('t', () => { const r = pm.response; pm.response.json(); });"},
            {"shorthand property keeps its key", "const env = pm.environment; send({ env });",
             "const env = pm.environment; send({ env: pm.environment });"},
            {"assignment target not visited", "let e = pm.environment; e = 1; x = e;",
             "let e = pm.environment; e = 1; x = pm.environment;"},
            {"no aliases", "foo.bar(1);", "foo.bar(1);"},
            {"does not parse", "const env = pm.environment; env.set(",
             "const env = pm.environment; env.set("},
        },
        resolve_pm_aliases);
    // Shows why aliases are resolved before the table is applied: env.set( matches no pm. pattern,
    // but pm.environment.set( does. The declaration survives because bare pm.environment is not a
    // call the table replaces.
    EXPECT_EQ(rewrite_postman_to_bruno("const env = pm.environment; env.set(\"a\", 1);"),
              "const env = pm.environment; bru.setEnvVar(\"a\", 1);");
}

TEST(PostmanToBrunoTreePasses, LegacyGlobals) {
    // A legacy global is rewritten only where the script hasn't bound the name itself. A var
    // inside a top-level if is hoisted, so it shields the name in the whole program, even in lines
    // above it. A parameter shields only its own function: in the arrow row the inner responseBody
    // stays and the one after it becomes res.getBody(). JSON.parse(responseBody) is replaced as a
    // whole, parse call included, by the same target that pm.response.json() gets.
    expect_cases(
        {
            {"parse", "var data = JSON.parse(responseBody);", "var data = res.getBody();"},
            {"declared at the top level",
             "var data = JSON.parse(responseBody);\nif (x) { var responseBody = \"{}\"; }",
             "var data = JSON.parse(responseBody);\nif (x) { var responseBody = \"{}\"; }"},
            {"parameter", "function f(responseTime) { return responseTime; }",
             "function f(responseTime) { return responseTime; }"},
            {"other member of responseCode", "x = responseCode.detail + responseCode.name",
             "x = responseCode.detail + res.statusText"},
            {"headers and time", "log(responseHeaders, `${responseTime} ms`)",
             "log(res.getHeaders(), `${res.getResponseTime()} ms`)"},
            {"arrow scope", "[1].map((responseBody) => { return responseBody; }); y = responseBody",
             "[1].map((responseBody) => { return responseBody; }); y = res.getBody()"},
            // A top-level catch parameter counts for the whole program.
            {"catch parameter", "try { a(); } catch (responseTime) { log(responseTime); } log(responseTime)",
             "try { a(); } catch (responseTime) { log(responseTime); } log(responseTime)"},
            {"catch parameter in a function",
             "function f() { try {} catch (responseTime) {} } g(responseTime)",
             "function f() { try {} catch (responseTime) {} } g(res.getResponseTime())"},
            {"does not parse", "JSON.parse(responseBody", "JSON.parse(responseBody"},
        },
        rewrite_legacy_globals);
}

TEST(PostmanToBrunoTreePasses, HeaderMutations) {
    // An object literal is split into two arguments only when it has both key and value; with a
    // key alone it is passed on whole. A quoted 'key' counts as key, and a repeated key follows
    // the JavaScript rule that the last one wins, hence b and not a. Other arguments are kept as
    // written.
    expect_cases(
        {
            {"key and value", "pm.request.headers.add({ key: \"X-Id\", value: id })",
             "req.setHeader(\"X-Id\", id)"},
            {"string keys, later wins", "pm.request.headers.upsert({ 'key': a, key: b, value: c })",
             "req.setHeader(b, c)"},
            {"key only", "pm.request.headers.upsert({ key: k })", "req.setHeader({ key: k })"},
            {"text argument", "pm.request.headers.add(\"X-A: 1\")", "req.setHeader(\"X-A: 1\")"},
            {"inside a callback", "if (a) { list.forEach(h => pm.request.headers.add(h, 1)); }",
             "if (a) { list.forEach(h => req.setHeader(h, 1)); }"},
            {"other calls untouched", "pm.request.headers.remove('a')", "pm.request.headers.remove('a')"},
        },
        rewrite_header_mutations);
}

TEST(PostmanToBrunoTreePasses, EditsApplyFromTheEnd) {
    // Offsets are half-open and refer to the original text, so working from the end keeps the
    // earlier ones valid when a replacement changes the length. {4, 6} turns abcdef into abcdYZW,
    // then {0, 1} gives XbcdYZW. The empty range {3, 3} inserts nothing, and {5, 9} is dropped
    // because it reaches beyond the six characters.
    EXPECT_EQ(apply_source_edits("abcdef", {{0, 1, "X"}, {4, 6, "YZW"}, {3, 3, "dropped"}, {5, 9, "past"}}),
              "XbcdYZW");
}

}  // namespace
}  // namespace domain::script::translate
