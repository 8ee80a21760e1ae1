/*
 * Runs complete test scripts through the post-response entry point and checks the result rows they
 * report. record_with supplies a response with a fixed JSON body, and rows_of runs a script on it
 * and flattens each result to "name ok" or "name FAIL: text", so a test can compare plain strings.
 * The same path is used for Postman, Rhai and Bruno syntax. Each run gets a new run state, so
 * scripts do not influence one another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "domain/script/engine_groups.h"
#include "domain/script/post_response.h"
#include "domain/script/run_state.h"

namespace {

namespace script = domain::script;

// Status and reason vary by test, while the body is always an object with id 7, the value that the
// body and path checks below rely on.
domain::response::ResponseRecord record_with(std::uint16_t status, std::string text) {
    domain::response::ResponseRecord record;
    record.status = status;
    record.status_text = std::move(text);
    record.view.body = "{\"id\":7}";
    // Built from the body text, so it has to follow the assignment above to keep both views of the
    // body equal.
    record.view.raw = domain::response::RawBytes(record.view.body);
    return record;
}

// Takes the syntax as its last argument with Postman as the default; the Rhai and Bruno tests must
// name theirs, because the syntax decides how the code is read.
std::vector<std::string> rows_of(
    std::string code, domain::response::ResponseRecord const& record,
    domain::opencollection::ScriptSyntax syntax = domain::opencollection::ScriptSyntax::postman) {
    domain::opencollection::RuntimeScript s;
    s.kind = domain::opencollection::ScriptKind::tests;
    s.syntax = syntax;
    s.code = std::move(code);
    auto result = script::run_post_response_script(s, record, script::new_script_run_state(), {},
                                                   script::installed_engine_groups());
    std::vector<std::string> rows;
    // Keeps the order in which the run returned the rows. A failed row without an error text ends
    // right after "FAIL: ".
    for (auto const& r : result.rows)
        rows.push_back(r.name + (r.passed ? " ok" : " FAIL: " + r.error.value_or("")));
    return rows;
}

TEST(PmResponseAssertRun, StatusInAPostmanTestScript) {
    std::string code = R"(pm.test("status", function () { pm.response.to.have.status(200); });
pm.test("body", function () { pm.expect(pm.response.json()).to.have.property("id", 7); });)";
    EXPECT_EQ(rows_of(code, record_with(200, "OK")), (std::vector<std::string>{"status ok", "body ok"}));
    // The same script against a 404 response. Only the first row is compared, because the body
    // check does not depend on the status.
    auto failed = rows_of(code, record_with(404, "Not Found"));
    // Stops the test before the index below would read from an empty vector.
    ASSERT_FALSE(failed.empty());
    EXPECT_EQ(failed[0],
              "status FAIL: AssertionError: expected response to have status code 200 but got 404");
}

// What a Postman script reads of objects, assertions and functions, each
// row a test body that passes when the value is what JavaScript gives.
TEST(PmResponseAssertRun, JavaScriptValuesInAPostmanTestScript) {
    // A row passes only if its body throws nothing. Several rows depend on an assertion being
    // truthy: in the while row, n rises from 0 to 2 because the assertion keeps the condition true
    // until n < 2 fails. The named function rows check that a function can call itself by its
    // inner name: count(3) adds 1 three times to 0 and gives 3.
    struct Row {
        char const* name;
        char const* body;
    } const rows[] = {
        {"object constructor", "pm.expect({ a: 1 }.constructor === Object).to.equal(true);"},
        {"body constructor", "pm.expect(pm.response.json().constructor == Object).to.equal(true);"},
        {"array constructor",
         "const xs = [1]; pm.expect(xs.constructor === Array && [].constructor !== Object).to.equal(true);"},
        {"own constructor key", "pm.expect({ constructor: 5 }.constructor).to.equal(5);"},
        {"header list keys",
         "pm.request.headers.add({ key: 'A', value: '1' });"
         "pm.expect(Object.keys(pm.request.headers)).to.eql(['members', 'reference', 'Type']);"},
        {"header list is no array",
         "pm.request.headers.add({ key: 'A', value: '1' });"
         "pm.expect(Array.from(pm.request.headers)).to.eql([]);"},
        {"object text", "pm.expect(String(pm.response.json())).to.equal('[object Object]');"},
        {"array text", "pm.expect(String([1, [2, 3], {}])).to.equal('1,2,3,[object Object]');"},
        {"assertion in a ternary", "pm.expect(pm.expect(1).to.equal(1) ? 'ok' : 'no').to.equal('ok');"},
        {"assertion in an if",
         "let r = 0; if (pm.expect(1).to.equal(1)) { r = 1; } pm.expect(r).to.equal(1);"},
        {"assertion in a while",
         "let n = 0; while (pm.expect(1).to.be.ok && n < 2) { n++; } pm.expect(n).to.equal(2);"},
        {"assertion negated", "pm.expect(!pm.expect(1).to.equal(1)).to.equal(false);"},
        {"assertion ending in includes", "pm.expect(pm.expect([1]).to.includes(1) ? 1 : 2).to.equal(1);"},
        {"assertion and a text", "pm.expect(pm.expect(1).to.equal(1) && 'y').to.equal('y');"},
        {"function negated", "pm.expect(!function () {}).to.equal(false);"},
        {"unread status method",
         "const s = pm.response.to.have.status; pm.expect(typeof s).to.equal('function');"},
        {"status method as a condition", "pm.expect(pm.response.to.have.status ? 1 : 2).to.equal(1);"},
        {"named function sees itself",
         "const f = function named() { return named; }; pm.expect(typeof f()).to.equal('function');"},
        {"named function recursion",
         "const fact = function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); };"
         "pm.expect(fact(5)).to.equal(120);"},
        {"called named function",
         "pm.expect((function count(n) { return n ? count(n - 1) + 1 : 0; })(3)).to.equal(3);"},
    };
    for (auto const& row : rows) {
        // The name is placed between double quotes in the script, so a row name must not contain a
        // double quote or a line break.
        std::string code = std::string("pm.test(\"") + row.name + "\", function () { " + row.body + " });";
        // Comparing the whole vector also catches a script that reports no row, or more than one.
        EXPECT_EQ(rows_of(code, record_with(200, "OK")),
                  std::vector<std::string>{std::string(row.name) + " ok"})
            << row.body;
    }
}

// Both tests in the script use the same object o. The first function raises n from 1 to 3, which
// is the increase of 2 that by(2) asks for; the second does nothing, so the change check fails and
// names the property as ".n".
TEST(PmResponseAssertRun, ChangeChecksInAPostmanScript) {
    std::string code = R"(const o = { n: 1 };
pm.test("up", function () { pm.expect(function () { o.n = o.n + 2; }).to.increase(o, "n").by(2); });
pm.test("same", function () { pm.expect(function () {}).to.change(o, "n"); });)";
    EXPECT_EQ(rows_of(code, record_with(200, "OK")),
              (std::vector<std::string>{"up ok", "same FAIL: AssertionError: expected .n to change"}));
}

// Rhai scripts call chai_expect directly and pass a closure to test. The message "m" given to
// equal has to show up in the reported row, after the error name.
TEST(PmResponseAssertRun, ChaiInARhaiTestScript) {
    std::string code = R"(test("equal", || { chai_expect(2).to.equal(2); });
test("unequal", || { chai_expect(2).to.equal(3, "m"); });)";
    auto rows = rows_of(code, record_with(200, "OK"), domain::opencollection::ScriptSyntax::rhai);
    // The size is asserted first, because the lines below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "equal ok");
    EXPECT_EQ(rows[1], "unequal FAIL: AssertionError: m: expected 2 to equal 3");
}

// Here the checks apply to the parsed body value from res.getBody(), not to a response object. The
// body has only an id, so a schema that requires name must fail.
TEST(PmResponseAssertRun, BrunoBodyFormsCheckTheBodyValue) {
    std::string code = R"(test("path", function () { expect(res.getBody()).to.have.jsonBody("id", 7); });
test("schema", function () { expect(res.getBody()).to.have.jsonSchema({ type: "object", required: ["name"] }); });)";
    auto rows = rows_of(code, record_with(200, "OK"), domain::opencollection::ScriptSyntax::bruno);
    // Bruno results list failures first and show the message without the
    // error name.
    std::ranges::sort(rows);
    // Sorting puts "path" before "schema", so the indexes below do not depend on the order in
    // which the run reports results.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "path ok");
    EXPECT_EQ(rows[1],
              "schema FAIL: expected {\"id\":7} to match JSON schema, validation errors: "
              "[{\"instancePath\":\"\",\"schemaPath\":\"#/required\",\"keyword\":\"required\","
              "\"params\":{\"missingProperty\":\"name\"},\"message\":\"must have required property "
              "'name'\"}]");
}

}  // namespace
