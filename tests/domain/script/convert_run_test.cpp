// Scripts of the shapes real Postman and Bruno collections hold, converted
// the way an import under the default Rhai setting converts them, give the
// same test rows as the same scripts run in their own dialect; and how deep
// expressions nest in a translated script.
#include <gtest/gtest.h>

#include <algorithm>

#include "domain/script/engine_groups.h"
#include "domain/script/phases.h"
#include "domain/script/post_response.h"
#include "domain/script/translate/convert_scripts.h"
#include "platform/thread/stack_thread.h"

namespace domain::script {
namespace {

using opencollection::RuntimeScript;

response::ResponseRecord json_record() {
    response::ResponseRecord record;
    record.status = 200;
    record.status_text = "OK";
    record.ok = true;
    record.headers = {{"Content-Type", "application/json"}};
    std::string body = R"({"id": 7, "name": "Ada", "tags": ["a", "b"]})";
    record.size = body.size();
    record.view.raw = response::RawBytes(body);
    record.view.body = std::move(body);
    return record;
}

// The rows of the script run after the JSON response, on a script thread.
std::vector<response::TestResult> rows_of(RuntimeScript const& script) {
    auto sender = std::make_shared<SendCallback const>([](request::RequestState) { return json_record(); });
    auto state = new_script_run_state();
    auto sent = std::make_shared<request::RequestState>();
    sent->url = "http://api.test/items/7";
    state.sent_request = sent;
    std::vector<response::TestResult> rows;
    platform::thread::run_with_stack(kScriptThreadName, kScriptStackBytes, [&] {
        rows = run_post_response_script(script, json_record(), state, sender, installed_engine_groups()).rows;
    });
    return rows;
}

// "<name> ok" or "<name> FAIL" per row.
std::vector<std::string> outcomes(RuntimeScript const& script) {
    std::vector<std::string> rows;
    for (auto const& row : rows_of(script)) rows.push_back(row.name + (row.passed ? " ok" : " FAIL"));
    return rows;
}

struct Shape {
    char const* name;
    ScriptSyntax syntax;
    char const* code;
};

TEST(ConvertedScriptsRun, AsInTheirDialect) {
    Shape const shapes[] = {
        {"legacy tests and responseCode", ScriptSyntax::postman,
         R"(tests["Status code is 200"] = responseCode.code === 200;)"},
        {"legacy responseBody", ScriptSyntax::postman,
         "var data = JSON.parse(responseBody);\ntests[\"has id\"] = data.id === 7;\ntests[\"wrong name\"] = "
         "data.name === \"Bob\";"},
        {"pm.test with chai", ScriptSyntax::postman,
         R"(pm.test("Status is 200", function () { pm.response.to.have.status(200); });
pm.test("Body", () => { pm.expect(pm.response.json().tags).to.have.lengthOf(2); });
pm.test("Wrong", () => { pm.expect(pm.response.json().id).to.eql(8); });)"},
        {"pm.environment.set", ScriptSyntax::postman,
         R"(pm.environment.set("token", pm.response.json().name);
pm.test("token", () => pm.expect(pm.environment.get("token")).to.equal("Ada"));)"},
        {"pm.sendRequest", ScriptSyntax::postman,
         R"(pm.sendRequest("http://api.test/other", (err, res) => {
  pm.test("sent", () => pm.expect(res.code).to.equal(200));
});)"},
        {"plain status test", ScriptSyntax::postman,
         R"(pm.test("code", function () { pm.expect(pm.response.code).to.equal(200); });)"},
        {"Bruno res.getBody()", ScriptSyntax::bruno,
         R"(test("body", function () { expect(res.getBody().id).to.equal(7); });)"},
        {"bru.setVar", ScriptSyntax::bruno,
         R"(bru.setVar("who", res.body.name);
test("var", function () { expect(bru.getVar("who")).to.equal("Ada"); });)"},
        {"expect(res.status)", ScriptSyntax::bruno,
         R"(test("status", function () { expect(res.status).to.equal(200); });
test("not found", function () { expect(res.status).to.equal(404); });)"},
        {"top-level expect", ScriptSyntax::bruno, "expect(res.status).to.equal(200);"},
        {"Bruno variables and console lines", ScriptSyntax::bruno,
         "bru.setVar(\"who\", \"Ada\");\nconsole.log(\"set\", 1);\nbru.setEnvVar(\"n\", 2);"},
    };
    std::size_t converted = 0;
    for (auto const& shape : shapes) {
        RuntimeScript const original{ScriptKind::tests, shape.code, shape.syntax};
        std::vector<RuntimeScript> imported{original};
        translate::ScriptConverter converter(ScriptSyntax::rhai);
        converter.convert_all(imported, "Collection / Request");
        auto const& counts = converter.counts();
        ASSERT_EQ(counts.converted + counts.kept, 1u) << shape.name;
        if (counts.converted == 1) {
            ++converted;
            EXPECT_EQ(imported[0].syntax, ScriptSyntax::rhai) << shape.name;
        } else {
            // Refused: the script keeps its code and dialect, and says why.
            EXPECT_EQ(imported[0], original) << shape.name;
            ASSERT_EQ(counts.refused.size(), 1u) << shape.name;
            EXPECT_FALSE(counts.refused[0].reason.empty()) << shape.name;
        }
        // A Bruno run lists its tests in its own order; names and outcomes
        // are what must agree.
        auto expected = outcomes(original);
        auto got = outcomes(imported[0]);
        std::ranges::sort(expected);
        std::ranges::sort(got);
        EXPECT_FALSE(expected.empty()) << shape.name;
        EXPECT_EQ(got, expected) << shape.name << "\n" << imported[0].code;
    }
    // Not every shape may be refused: those with a Rhai equivalent convert.
    EXPECT_GT(converted, 0u);
}

// A test callback is a closure once translated: an expression in it nests
// as deep as one inside a function, 60 parentheses in the callback's text,
// and as deep as at the top level outside it; one more fails the script
// with the engine's text, at the place in the translated code.
TEST(ConvertedScriptsRun, ExpressionsNestAsDeepInACallbackAsInAFunction) {
    auto nested = [](std::size_t n) { return std::string(n, '(') + "1" + std::string(n, ')'); };
    struct Case {
        char const* name;
        ScriptSyntax syntax;
        std::string (*code)(std::string const& nested);
        std::size_t deepest;
        char const* past;
    } const cases[] = {
        {"in a Postman test callback", ScriptSyntax::postman,
         [](std::string const& e) {
             return "pm.test(\"deep\", function () { pm.expect(" + e + ").to.equal(1); });";
         },
         60, "line 2, position 78"},
        {"in a Bruno test callback", ScriptSyntax::bruno,
         [](std::string const& e) {
             return "test(\"deep\", function () { expect(" + e + ").to.equal(1); });";
         },
         60, "line 2, position 78"},
        {"at the top of a Postman script", ScriptSyntax::postman,
         [](std::string const& e) {
             return "const x = " + e + ";\npm.test(\"deep\", function () { pm.expect(x).to.equal(1); });";
         },
         63, "line 1, position 73"},
        {"at the top of a Bruno script", ScriptSyntax::bruno,
         [](std::string const& e) {
             return "const x = " + e + ";\ntest(\"deep\", function () { expect(x).to.equal(1); });";
         },
         63, "line 1, position 73"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcomes({ScriptKind::tests, c.code(nested(c.deepest)), c.syntax}),
                  std::vector<std::string>{"deep ok"});
        auto const past = rows_of({ScriptKind::tests, c.code(nested(c.deepest + 1)), c.syntax});
        ASSERT_EQ(past.size(), 1u);
        EXPECT_FALSE(past[0].passed);
        EXPECT_EQ(past[0].error,
                  std::string("Syntax error: Expression exceeds maximum complexity (") + c.past + ")");
    }
}

}  // namespace
}  // namespace domain::script
