// Scripts of the shapes real Postman and Bruno collections hold, converted
// the way an import under the default Rhai setting converts them, give the
// same test rows as the same scripts run in their own dialect.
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

// "<name> ok" or "<name> FAIL" per row.
std::vector<std::string> outcomes(RuntimeScript const& script) {
    auto sender = std::make_shared<SendCallback const>([](request::RequestState) { return json_record(); });
    auto state = new_script_run_state();
    auto sent = std::make_shared<request::RequestState>();
    sent->url = "http://api.test/items/7";
    state.sent_request = sent;
    std::vector<std::string> rows;
    platform::thread::run_with_stack(kScriptThreadName, kScriptStackBytes, [&] {
        auto result =
            run_post_response_script(script, json_record(), state, sender, installed_engine_groups());
        for (auto const& row : result.rows) rows.push_back(row.name + (row.passed ? " ok" : " FAIL"));
    });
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

}  // namespace
}  // namespace domain::script
