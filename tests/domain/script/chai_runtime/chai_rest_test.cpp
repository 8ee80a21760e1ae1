/*
 * Checks the chai assertions that scripts use on plain values and on postman requests and
 * responses, mainly by comparing exact failure messages. Most tests hand a table of scripts to
 * `run_cases`, which evaluates each one on an engine from `chai_engine` and reports either "pass"
 * or the error text. A flag decides whether the Bruno forms of the body and schema checks replace
 * the response ones. The probe tests call the C++ helpers directly, without a script, and one test
 * counts the registered functions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/chai_runtime/body_path.h"
#include "domain/script/chai_runtime/chai.h"
#include "domain/script/chai_runtime/probes.h"
#include "domain/script/js/null.h"
#include "domain/script/js/script_engine.h"
#include "domain/script/postman/mod.h"
#include "domain/script/postman/request.h"
#include "domain/script/postman/response.h"
#include "domain/script/schema/validation.h"

namespace {

namespace rhai = platform::rhai;
namespace chai = domain::script::chai_runtime;
namespace pm = domain::script::postman;

// `bruno` picks the meaning of `jsonBody`, `json` and `jsonSchema`, so a test for one dialect must
// not reuse an engine made for the other.
rhai::Engine chai_engine(bool bruno) {
    rhai::Engine engine = js_test::script_engine();
    pm::register_pm_object(engine);
    chai::register_chai(engine, bruno);
    return engine;
}

// Both members are borrowed pointers. Tables that use `c_str()` on a temporary string rely on
// being written inside the `run_cases` call, because such a string lives until the end of that
// full expression. Moved into a separate variable, the table would be left with dangling pointers.
struct Case {
    char const* script;
    char const* expected;
};

// Each script runs with `res` holding the response when one is given.
void run_cases(std::vector<Case> const& cases, bool bruno = false, pm::HostHandle response = nullptr) {
    // The engine is shared by the whole table, but each case gets a new scope, so a `let` in one
    // script cannot be seen by the next. The object behind `res` is the same for all of them.
    auto engine = chai_engine(bruno);
    for (auto const& c : cases) {
        rhai::Scope scope;
        if (response) scope.push("res", pm::pm_object_value(response));
        auto r = engine.eval_with_scope(scope, c.script);
        // Any script that ends without an error counts as "pass", whatever value it returns. A
        // case that has to test a value must therefore throw by itself.
        std::string got = r ? "pass" : js_test::error_text(r.error());
        // For an unknown function the message is compared only as far as the expected text goes,
        // so a case may stop before the list of argument types, as `change (Assertion` does.
        if (std::string_view(c.expected).starts_with("Function not found"))
            got = got.substr(0, std::strlen(c.expected));
        EXPECT_EQ(got, c.expected) << c.script;
    }
}

std::shared_ptr<pm::PmResponse> response(std::uint16_t status, std::string text, std::string body,
                                         std::vector<std::pair<std::string, std::string>> headers = {}) {
    domain::response::ResponseRecord record;
    record.status = status;
    record.status_text = std::move(text);
    record.view.body = std::move(body);
    // This fixed duration is what the response time cases measure against: 120 is below 1000 but
    // not below 100.
    record.duration_ms = 120;
    // Headers are added one by one in the given order, so repeated names stay separate entries.
    for (auto& [k, v] : headers) record.headers.push_back({k, v});
    return pm::PmResponse::from_record(record);
}

// The failure text names the place as a JavaScript path from `data`: a list index gives
// `data.items[1]`, and a key with a hyphen needs the quoted form `data['first-name']`. A schema
// that is not an object fails with and without `not`. The second argument, 5 here, has no effect
// on the outcome.
TEST(PmResponseAssert, JsonSchemaPostmanForm) {
    auto res = response(200, "OK", R"({"id":"x","items":[1,"two"],"first-name":3})");
    run_cases(
        {
            {R"(res.to.have.jsonSchema(#{type: "object", required: ["id"]}))", "pass"},
            {R"(res.to.have.jsonSchema(#{properties: #{id: #{type: "integer"}}}))",
             "AssertionError: expected data to satisfy schema but found following errors: \n"
             "data.id should be integer"},
            {R"(res.to.have.jsonSchema(#{properties: #{items: #{items: #{type: "number"}}}}))",
             "AssertionError: expected data to satisfy schema but found following errors: \n"
             "data.items[1] should be number"},
            {R"(res.to.have.jsonSchema(#{properties: #{"first-name": #{type: "string"}}}))",
             "AssertionError: expected data to satisfy schema but found following errors: \n"
             "data['first-name'] should be string"},
            {R"(res.to.have.jsonSchema(#{type: "array"}))",
             "AssertionError: expected data to satisfy schema but found following errors: \n"
             "data should be array"},
            {R"(res.to.not.have.jsonSchema(#{type: "object"}))",
             "AssertionError: expected data to not satisfy schema"},
            {R"(res.to.have.jsonSchema([1]))", "AssertionError: expected [ 1 ] to be an object"},
            {R"(res.to.not.have.jsonSchema([1]))", "AssertionError: expected [ 1 ] to be an object"},
            {R"(res.to.have.jsonSchema(#{type: "object"}, 5))", "pass"},
            {R"(chai_expect(5).to.have.jsonSchema(#{type: "integer"}))", "pass"},
            {R"(chai_expect("a").to.have.jsonSchema(#{type: "string", format: "email"}))", "pass"},
        },
        false, res);
    // The body `nope` fails at its second character, since `n` could still begin `null` but `no`
    // cannot. The parse error is raised before the schema is looked at, so `not` does not turn it
    // into a pass.
    run_cases(
        {{R"(res.to.have.jsonSchema(#{type: "object"}))", "JSONError: Unexpected token 'o' at 1:2"},
         {R"(res.to.not.have.jsonSchema(#{type: "object"}))", "JSONError: Unexpected token 'o' at 1:2"}},
        false, response(200, "OK", "nope"));
}

TEST(ChaiBruno, JsonSchemaWithOptions) {
    // An unknown keyword such as `foo` is a compile error by default, and neither `not` nor the
    // custom message "m" changes that. Turning `strict` off with false, 0 or null lets the schema
    // through. With `coerceTypes` the string "12" passes as an integer; without it the same string
    // fails. Validation errors are printed as a JSON list.
    run_cases(
        {
            {R"(chai_expect(#{id: 1}).to.have.jsonSchema(#{type: "object"}))", "pass"},
            {R"(chai_expect(#{id: "x"}).to.have.jsonSchema(#{properties: #{id: #{type: "integer"}}}))",
             "AssertionError: expected {\"id\":\"x\"} to match JSON schema, validation errors: "
             "[{\"instancePath\":\"/id\",\"schemaPath\":\"#/properties/id/type\",\"keyword\":\"type\","
             "\"params\":{\"type\":\"integer\"},\"message\":\"must be integer\"}]"},
            {R"(chai_expect(#{id: 1}).not.to.have.jsonSchema(#{type: "object"}))",
             "AssertionError: expected {\"id\":1} to not match JSON schema"},
            {R"(chai_expect(1).to.have.jsonSchema(#{foo: 1}))",
             "AssertionError: JSON schema compile error: strict mode: unknown keyword: \"foo\""},
            {R"(chai_expect(1, "m").not.to.have.jsonSchema(#{foo: 1}))",
             "AssertionError: JSON schema compile error: strict mode: unknown keyword: \"foo\""},
            {R"(chai_expect(1).to.have.jsonSchema(#{foo: 1}, #{strict: false}))", "pass"},
            {R"(chai_expect(1).to.have.jsonSchema(#{foo: 1}, #{strict: 0}))", "pass"},
            {R"(chai_expect(1).to.have.jsonSchema(#{foo: 1}, #{strict: js_null()}))", "pass"},
            {R"(chai_expect("12").to.have.jsonSchema(#{type: "integer"}, #{coerceTypes: true}))", "pass"},
            {R"(chai_expect("12").to.have.jsonSchema(#{type: "integer"}))",
             "AssertionError: expected \"12\" to match JSON schema, validation errors: "
             "[{\"instancePath\":\"\",\"schemaPath\":\"#/type\",\"keyword\":\"type\","
             "\"params\":{\"type\":\"integer\"},\"message\":\"must be integer\"}]"},
            {R"(chai_expect("nope").to.have.jsonSchema(#{format: "email"}))",
             "AssertionError: expected \"nope\" to match JSON schema, validation errors: "
             "[{\"instancePath\":\"\",\"schemaPath\":\"#/format\",\"keyword\":\"format\","
             "\"params\":{\"format\":\"email\"},\"message\":\"must match format \\\"email\\\"\"}]"},
        },
        true);
}

TEST(ChaiBruno, JsonSchemaKeepsErrorCountAndFormatSwitch) {
    auto engine = chai_engine(true);
    std::string schema =
        R"(#{properties: #{a: #{type: "string"}, b: #{type: "string"}, c: #{type: "string"}}})";
    // All three properties have the wrong type. With empty options the check reports one error,
    // and with `allErrors` it reports all 3.
    for (auto [options, count] : {std::pair{"#{}", 1}, std::pair{"#{allErrors: true}", 3}}) {
        rhai::Scope scope;
        auto r = engine.eval_with_scope(
            scope, "chai_expect(#{a: 1, b: 2, c: 3}).to.have.jsonSchema(" + schema + ", " + options + ")");
        ASSERT_FALSE(r);
        std::string text = js_test::error_text(r.error());
        std::size_t n = 0;
        // Each reported error has one `instancePath` key, so counting that word counts the errors.
        // The search goes on one character after the last match, which keeps the loop moving
        // forward.
        for (auto at = text.find("instancePath"); at != std::string::npos;
             at = text.find("instancePath", at + 1))
            ++n;
        EXPECT_EQ(n, static_cast<std::size_t>(count)) << text;
        // Failed or not, the check leaves the thread without format tests.
        EXPECT_FALSE(domain::script::schema::format_checks_enabled());
    }
}

TEST(ChaiBruno, CyclicTargetGivesAResult) {
    auto engine = chai_engine(true);
    rhai::Value cell = rhai::Value::shared(rhai::Value::map());
    // The map's `self` entry is the very cell that holds the map, so a walk that does not track
    // where it has been would never end.
    cell.cell().value.entries().set("self", cell);
    for (char const* chain :
         {"chai_expect(s).to.have.jsonSchema(#{type: \"array\"})",
          "chai_expect(s).to.have.jsonBody(\"self.self.self\")", "chai_expect(s).to.have.jsonBody(s)"}) {
        rhai::Scope scope;
        scope.push("s", cell);
        auto r = engine.eval_with_scope(scope, chain);
        std::string got = r ? "pass" : js_test::error_text(r.error());
        // Either outcome will do here. What matters is that each check comes back with a result,
        // and that a failure is an ordinary assertion error.
        EXPECT_TRUE(got == "pass" || got.starts_with("AssertionError: ")) << chain << " -> " << got;
    }
    // Overwriting the map drops its reference to its own cell, which would otherwise still be in
    // place when the test ends.
    cell.cell().value = rhai::Value();
}

TEST(PmResponseAssert, ResponseTimeAndSize) {
    auto res = response(200, "OK", "12345", {{"A", "b"}});
    // The expected size is header plus body, taken from the response itself, so the cases hold no
    // fixed total that a change in how headers are counted would upset.
    auto size_record = res->size();
    auto const& m = size_record.entries();
    std::int64_t total = m.find("header")->as_int() + m.find("body")->as_int();
    std::string total_text = std::to_string(total);
    // Without an argument `responseTime` and `responseSize` check that there is a valid number;
    // with one they compare, and 120.0 equals 120. `below` and `equal` chain on the number itself,
    // which is why their messages differ. A plain map with a `responseTime` key is not taken for a
    // response, and two arguments match no registered form.
    run_cases(
        {
            {"res.to.have.responseTime.below(1000)", "pass"},
            {"res.to.have.responseTime.below(100)", "AssertionError: expected 120 to be below 100"},
            {"res.to.have.responseTime()", "pass"},
            {"res.to.have.responseTime(120)", "pass"},
            {"res.to.have.responseTime(120.0)", "pass"},
            {"res.to.have.responseTime(100)",
             "AssertionError: expected response to have a valid response time but got 120"},
            {"res.to.not.have.responseTime()",
             "AssertionError: expected response to not have a valid response time but got 120"},
            {"res.to.have.responseSize()", "pass"},
            {"res.to.not.have.responseSize()",
             ("AssertionError: expected response to not have a valid response size but got " + total_text)
                 .c_str()},
            {("res.to.have.responseSize(" + total_text + ")").c_str(), "pass"},
            {"res.to.have.responseSize(1234)",
             ("AssertionError: expected response size to equal 1234 but got " + total_text).c_str()},
            {("res.to.have.responseSize.equal(" + total_text + ")").c_str(), "pass"},
            {"chai_expect(#{responseTime: 5}).to.have.responseTime()",
             "AssertionError: expecting a postman response object but got { responseTime: 5 }"},
            {"res.to.have.responseTime(1, 2)", "Function not found: responseTime (Assertion, i64, i64)"},
        },
        false, res);
}

TEST(PmResponseAssert, OkComparesTheReasonExactlyThenTheCode) {
    run_cases({{"res.to.be.ok", "pass"}}, false, response(200, "OK", ""));
    // The reason is compared by case, so "ok" is not "OK" and the plain check stops there. Under
    // `not` the reason differs as wanted, the check moves on to the code, and 200 is what makes it
    // fail.
    run_cases({{"res.to.be.ok", "AssertionError: expected response to have status reason 'OK' but got 'ok'"},
               {"res.to.not.be.ok", "AssertionError: expected response to not have status code 200"}},
              false, response(200, "ok", ""));
    // Both the reason and the code differ from "OK" and 200, and the negated check needs both to
    // differ in order to pass.
    run_cases({{"res.to.not.be.ok", "pass"}}, false, response(201, "ok", ""));
    run_cases(
        {{"res.to.be.ok", "AssertionError: expected response to have status reason 'OK' but got 'Created'"}},
        false, response(201, "Created", ""));
    // This is the reverse mix. The reason matches, so the plain check goes on and fails on code
    // 201, while the negated one already fails on the reason.
    run_cases({{"res.to.be.ok", "AssertionError: expected response to have status code 200 but got 201"},
               {"res.to.not.be.ok", "AssertionError: expected response to not have status reason 'OK'"}},
              false, response(201, "OK", ""));
}

TEST(PmResponseAssert, HeaderOnRequestsAndRepeatedNames) {
    domain::request::RequestState request;
    request.method = "get";
    request.url = "https://x.test/";
    request.headers = {{"X-Id", "1", "", true}};
    // Header names match in any case, but values are compared with their type, so the number 1 is
    // not the string "1". Under `not` a present name is enough to fail: `X-Id` with value "2" is
    // refused although the header's value is "1". A request has no status, so `status` asks for a
    // response.
    run_cases(
        {{"res.to.have.header(\"x-id\", \"1\")", "pass"},
         {"res.to.have.header(\"x-id\", 1)",
          "AssertionError: expected 'x-id' request header to be 1 but got '1'"},
         {"res.to.not.have.header(\"X-Id\", \"2\")",
          "AssertionError: expected request to not have header with key 'X-Id'"},
         {"res.to.have.header(\"Y\")", "AssertionError: expected request to have header with key 'Y'"},
         {"res.to.be.postmanRequestOrResponse", "pass"},
         {"res.to.have.status(200)", "AssertionError: expecting a postman response object but got Object"}},
        false, pm::PmRequest::from_state(request));
    // `A: 1` and `a: 2` are one name to the check, and the value of the second entry satisfies it.
    run_cases({{"res.to.have.header(\"a\", \"2\")", "pass"}, {"res.to.not.have.header(\"b\")", "pass"}},
              false, response(200, "OK", "", {{"A", "1"}, {"a", "2"}}));
    // Having a `headers` key does not make a plain map a request or response.
    run_cases({{"chai_expect(#{headers: []}).to.have.header(\"a\")",
                "AssertionError: expecting a postman request or response object but got { headers: [] }"}});
}

TEST(PmResponseAssert, MissingCodeFailsInThePropertyCheck) {
    domain::response::ResponseRecord record;
    auto res = pm::PmResponse::from_record(record);
    // The code is cleared after the response is built. The status check must then report the
    // absent property, and not go on to compare nothing with 200.
    res->code = rhai::Value();
    run_cases({{"res.to.have.status(200)",
                "AssertionError: expected PostmanResponse{ \u2026(5) } to have property 'code'"}},
              false, res);
}

TEST(ChaiBruno, BodyFormsReplaceTheResponseOnes) {
    // With no argument `jsonBody` wants a map or a list. A single string is taken as a path and
    // any other single value is compared deeply; with two arguments the value at the path must
    // equal the second. A null at the end of a path counts as present, so `a.b` passes. The last
    // case shows that `json` still accepts a response.
    std::vector<Case> bruno_cases = {
        {"chai_expect(#{a: 1}).to.have.jsonBody()", "pass"},
        {"chai_expect(\"text\").to.have.jsonBody()",
         "AssertionError: expected body to be a JSON object or array"},
        {"chai_expect(#{a: #{b: js_null()}}).to.have.jsonBody(\"a.b\")", "pass"},
        {"chai_expect(#{a: #{b: 2}}).to.have.jsonBody(\"a.c\")",
         "AssertionError: expected body to have nested property 'a.c'"},
        {"chai_expect(5).to.have.jsonBody(5)", "pass"},
        {"chai_expect(5).to.have.jsonBody(6)", "AssertionError: expected body to deeply equal given value"},
        {"chai_expect(#{a: #{b: 2}}).to.have.jsonBody(\"a.b\", 1)",
         "AssertionError: expected body to have nested property 'a.b' equal to given value"},
        {"chai_expect(#{a: #{b: 2}}).not.to.have.jsonBody(\"a.b\", 1)", "pass"},
        {"chai_expect([1]).to.be.json", "pass"},
        {"chai_expect(1).to.be.json", "AssertionError: expected 1 to be json"},
        {"res.to.be.json", "pass"},
    };
    // The content type is written in mixed case to show that the response is still recognised as
    // JSON.
    run_cases(bruno_cases, true, response(200, "OK", "[]", {{"Content-Type", "Application/JSON"}}));
    // Without the Bruno syntax the same names check a response.
    run_cases({{"chai_expect(#{a: 1}).to.have.jsonBody()",
                "AssertionError: expecting a postman response object but got { a: 1 }"},
               {"chai_expect([1]).to.be.json",
                "AssertionError: expecting a postman response object but got [ 1 ]"}});
}

TEST(ChaiRegistration, CountsAndBrunoOverride) {
    // Builds a table with the given registrar alone and returns its number of entries. A form that
    // takes the name and argument count of an earlier one replaces it and does not raise the size.
    auto size_of = [](auto registrar) { return rhai::Engine::build_shared_natives(registrar)->size(); };
    std::size_t response = size_of([](rhai::Engine& e) { chai::register_pm_response_assertions(e); });
    std::size_t chai_only = size_of([](rhai::Engine& e) { chai::register_chai(e, false); });
    std::size_t bruno_forms = size_of([](rhai::Engine& e) { chai::register_bruno_body_assertions(e); });
    std::size_t with_bruno = size_of([](rhai::Engine& e) { chai::register_chai(e, true); });
    EXPECT_EQ(response, 39u);
    // `keys` and `key` take up to sixteen keys: 34 of these forms.
    EXPECT_EQ(chai_only - response, 200u);
    // The Bruno forms number 206 - 200 = 6 when registered alone.
    EXPECT_EQ(chai_only - response + bruno_forms, 206u);
    // The Bruno forms take the place of response forms of the same names and
    // counts instead of adding entries.
    EXPECT_EQ(with_bruno, chai_only);
    // Registering the six Bruno forms after the 39 response forms leaves 39 entries, not 45, so
    // each of the six lands on an existing one.
    std::size_t both = size_of([](rhai::Engine& e) {
        chai::register_pm_response_assertions(e);
        chai::register_bruno_body_assertions(e);
    });
    EXPECT_EQ(both, response);
}

TEST(ChaiValues, InstanceAndIntegrity) {
    // A constructor can be given as a name or as a map with `__js_name`. A string such as
    // "TypeError: bad" counts as an error of the kind before the colon, so it is an `Error` but
    // not a `RangeError`. A number like 3 has no name to print. Primitives count as frozen, and a
    // sealed object is not extensible. `empty` refuses null, numbers and functions, and `not` does
    // not turn that refusal into a pass.
    run_cases({
        {"chai_expect([]).to.be.an.instanceof(\"Array\")", "pass"},
        {"chai_expect([]).to.be.instanceOf(\"Object\")", "pass"},
        {"chai_expect(js_null()).to.be.instanceof(\"Object\")",
         "AssertionError: expected null to be an instance of Object"},
        {"chai_expect(\"TypeError: bad\").to.be.instanceof(\"Error\")", "pass"},
        {"chai_expect(\"TypeError: bad\").to.be.instanceof(\"RangeError\")",
         "AssertionError: expected 'TypeError: bad' to be an instance of RangeError"},
        {"chai_expect(#{__js_proto: #{__js_name: \"Child\", __js_proto: #{__js_name: \"Base\"}}})"
         ".to.be.instanceof(#{__js_name: \"Child\"})",
         "pass"},
        {"chai_expect(#{__js_proto: #{__js_name: \"Child\", __js_proto: #{__js_name: \"Base\"}}})"
         ".not.to.be.instanceof(\"Base\")",
         "pass"},
        {"chai_expect(1).to.be.instanceof(3, \"m\")",
         "AssertionError: m: expected 1 to be an instance of an unnamed constructor"},
        {"chai_expect(#{a: 1}).to.be.extensible", "pass"},
        {"chai_expect(#{a: 1}).to.be.sealed", "AssertionError: expected { a: 1 } to be sealed"},
        {"chai_expect(js_object_integrity(#{a: 1}, \"frozen\")).to.be.frozen", "pass"},
        {"chai_expect(js_object_integrity(#{a: 1}, \"sealed\")).to.not.be.extensible", "pass"},
        {"chai_expect(5).to.be.frozen", "pass"},
        {"chai_expect(js_null()).to.be.empty", "AssertionError: .empty was passed non-string primitive null"},
        {"chai_expect(5).not.to.be.empty", "AssertionError: .empty was passed non-string primitive 5"},
        {"fn f() { 1 } chai_expect(Fn(\"f\")).to.be.empty", "AssertionError: .empty was passed a function f"},
    });
}

TEST(ChaiValues, ChangeAndBy) {
    // A closure shares the object it captures; `s` hands that shared object
    // to the check, as translated scripts hold their objects.
    std::string counter = "let o = #{count: 5}; let s = || o; let f = || { o.count = 3; }; ";
    // The number sits in a list so that both closures work on the same element. It goes from 1 to
    // 2, hence `by(1)` passes and `by(2)` fails.
    std::string getter = "let n = [1]; let g = || n[0]; let f = || { n[0] += 1; }; ";
    // With `counter` the count goes from 5 to 3, and that drop satisfies `by(-2)` after `decrease`
    // as well as `by(2)` after `change`. `increase` insists on numbers, so the string "5" fails,
    // while `change` also takes a list. A subject that is not a function fails even under `not`,
    // and an error thrown by the function reaches the caller unchanged. `by` with no change
    // measured before it passes.
    run_cases({
        {(getter + "chai_expect(f).to.increase(g)").c_str(), "pass"},
        {(getter + "chai_expect(f).to.increase(g).by(1)").c_str(), "pass"},
        {(getter + "chai_expect(f).to.increase(g).by(2)").c_str(),
         "AssertionError: expected 1 to increase by 2"},
        {(getter + "chai_expect(f).to.decrease(g)").c_str(), "AssertionError: expected 1 to decrease"},
        {(counter + "chai_expect(f).to.decrease(s, \"count\")").c_str(), "pass"},
        {(counter + "chai_expect(f).to.decrease(s, \"count\").by(-2)").c_str(), "pass"},
        {(counter + "chai_expect(f).to.change(s, \"count\").by(2)").c_str(), "pass"},
        {(counter + "chai_expect(f).to.increases(s, \"count\")").c_str(),
         "AssertionError: expected .count to increase"},
        {(counter + "chai_expect(f).not.to.increase(s, \"count\")").c_str(), "pass"},
        {"let o = #{count: 5}; let f = || 1; chai_expect(f).to.change(o, \"count\")",
         "AssertionError: expected .count to change"},
        {"let o = #{count: 5}; let f = || 1; chai_expect(f).not.to.change(o, \"count\")", "pass"},
        {"let o = #{count: \"5\"}; let f = || 1; chai_expect(f).to.increase(o, \"count\")",
         "AssertionError: expected '5' to be a number"},
        // The same list before and after has not changed, as in chai.
        {"let o = #{list: []}; let f = || 1; chai_expect(f).to.change(o, \"list\")",
         "AssertionError: expected .list to change"},
        {"let o = #{}; let f = || 1; chai_expect(f).to.change(o, \"count\")",
         "AssertionError: expected {} to have property 'count'"},
        {"let o = #{count: 1}; chai_expect(5).not.to.change(o, \"count\")",
         "AssertionError: expected 5 to be a function"},
        {"let o = #{count: 1}; let f = || throw \"boom\"; chai_expect(f).to.change(o, \"count\")", "boom"},
        {"let o = #{count: 1}; let f = || 1; chai_expect(f).to.change(5)",
         "AssertionError: expected 5 to be a function"},
        {"chai_expect(1).to.be.by(5)", "pass"},
        {"let o = #{count: 1}; let f = || 1; chai_expect(f).to.change(o, \"count\", 3)",
         "Function not found: change (Assertion"},
    });
}

TEST(ChaiValues, ThrowOfObjectsAndEngineErrors) {
    // A thrown map with `name` and `message` is treated as an error of that kind, and so is an
    // error from the engine itself, such as a call to an unknown function. A bare string like
    // "boom" is not an `Error`. After `throw_` the chain goes on with the thrown value, which is
    // why `equal("boom")` passes. An earlier `not` stays in force: with nothing thrown,
    // `equal(())` compares undefined with undefined and fails.
    run_cases({
        {"fn f() { throw #{name: \"TypeError\", message: \"bad id\"} } "
         "chai_expect(Fn(\"f\")).to.throw_(\"TypeError\", \"bad\")",
         "pass"},
        {"fn f() { throw #{name: \"TypeError\", message: \"bad id\"} } "
         "chai_expect(Fn(\"f\")).to.throw_(\"RangeError\")",
         "AssertionError: expected [Function f] to throw 'RangeError' but 'TypeError: bad id' was thrown"},
        {"fn f() { no_such_fn() } chai_expect(Fn(\"f\")).to.throw_(\"Error\")", "pass"},
        {"fn f() { throw \"boom\" } chai_expect(Fn(\"f\")).to.throw_(\"Error\")",
         "AssertionError: expected [Function f] to throw 'Error' but 'boom' was thrown"},
        {"fn f() { throw \"boom\" } chai_expect(Fn(\"f\")).not.to.throw_(\"Error\")", "pass"},
        {"fn f() { throw \"boom\" } chai_expect(Fn(\"f\")).to.throw_(js_regexp(#{pattern: \"(?<=b)o\"}))",
         "AssertionError: expected [Function f] to throw error matching /(?<=b)o/ but got 'boom'"},
        {"fn f() { throw \"boom\" } chai_expect(Fn(\"f\")).to.throw_().and.equal(\"boom\")", "pass"},
        {"fn f() { 1 } chai_expect(Fn(\"f\")).not.to.throw_().and.equal(())",
         "AssertionError: expected undefined to not equal undefined"},
        // A null expected error is none, as in chai.
        {"fn f() { throw \"boom\" } chai_expect(Fn(\"f\")).to.throw_(js_null())", "pass"},
        {"fn f() { 1 } chai_expect(Fn(\"f\")).to.throw_(js_null())",
         "AssertionError: expected [Function f] to throw an error"},
    });
}

TEST(ChaiValues, ChangeCallsTheSubjectFunctionThreeTimes) {
    // The counter is kept in a list so that the closure changes the same element the script reads
    // afterwards. The script throws on any count other than 3, as a wrong count would otherwise
    // still give "pass". Getters with side effects depend on this number.
    run_cases(
        {{"let calls = [0]; let o = #{count: 1}; let s = || { calls[0] += 1; o };"
          "let f = || { o.count = 2; }; chai_expect(f).to.increase(s, \"count\");"
          "if calls[0] != 3 { throw `calls ${calls[0]}` }",
          "pass"}});
}

TEST(ChaiProbes, ValuesAndPaths) {
    using rhai::Value;
    namespace js = domain::script::js;
    // Unit, JavaScript null and a shared cell that holds unit are nullish. Other values that count
    // as false, such as 0 and the empty string, are not.
    EXPECT_TRUE(chai::is_nullish(Value()));
    EXPECT_TRUE(chai::is_nullish(js::js_null()));
    EXPECT_TRUE(chai::is_nullish(Value::shared(Value())));
    for (Value v : {Value::boolean(false), Value::integer(0), Value::string(""), Value::map()})
        EXPECT_FALSE(chai::is_nullish(v));
    // An index may be written as a number with a plus sign, so "+2" reads the third element. An
    // index past the end, a negative one, text with trailing letters and the empty string all give
    // unit.
    Value three = Value::array({Value::integer(1), Value::integer(2), Value::integer(3)});
    EXPECT_EQ(chai::get_property(three, "length").as_int(), 3);
    EXPECT_EQ(chai::get_property(three, "2").as_int(), 3);
    EXPECT_EQ(chai::get_property(three, "+2").as_int(), 3);
    for (char const* name : {"3", "-1", "02x", ""})
        EXPECT_TRUE(chai::get_property(three, name).is_unit()) << name;
    EXPECT_TRUE(chai::has_property(three, "+0"));
    EXPECT_FALSE(chai::has_property(three, "3"));
    // Text is measured in UTF-16 units as in JavaScript: one for the letter and two for the emoji
    // make 3. Index 1 is half of a surrogate pair, which cannot be a string by itself, so it reads
    // as unit.
    Value text = Value::string("a\U0001F600");
    EXPECT_EQ(chai::get_property(text, "length").as_int(), 3);
    EXPECT_EQ(chai::get_property(text, "0").text(), "a");
    EXPECT_TRUE(chai::get_property(text, "1").is_unit());
    // A key whose value is unit is still present. Reading it gives the same result as reading an
    // absent key, so callers have to ask `has_property` to tell them apart.
    rhai::Map holder;
    holder.set("k", Value());
    EXPECT_TRUE(chai::has_property(Value::map(holder), "k"));
    EXPECT_TRUE(chai::get_property(Value::map(holder), "k").is_unit());
    // A blob is not an `Array`, although it too is a sequence. For text, a prefix such as
    // "MyError:" is what makes it an `Error`; plain words do not.
    EXPECT_FALSE(chai::instance_of_name(Value::blob({1}), "Array"));
    EXPECT_TRUE(chai::instance_of_name(Value::string("MyError: x"), "Error"));
    EXPECT_FALSE(chai::instance_of_name(Value::string("no kind"), "Error"));
    // A value that is not a response gives an error text and leaves `json` as unit, so callers
    // should look at `error` first.
    auto not_response = chai::response_json(Value::integer(1));
    EXPECT_EQ(not_response.error, "not a response");
    EXPECT_TRUE(not_response.json.is_unit());
    // A map tagged with another type, here "Date", must not yield regexp parts.
    rhai::Map date;
    date.set("__js_type", Value::string("Date"));
    EXPECT_FALSE(chai::regexp_parts(Value::map(date)));

    Value body = Value::map();
    // The body is built from the inside out, because each map is finished before it goes into its
    // parent. Besides plain keys it holds one with a dot in its name and one whose value is unit,
    // for the path cases below.
    rhai::Map data;
    rhai::Map item;
    item.set("id", Value::integer(7));
    data.set("items", Value::array({Value::map(item)}));
    data.set("a.b", Value::integer(1));
    data.set("x", Value::integer(2));
    data.set("gone", Value());
    data.set("list", Value::array({Value::integer(0), Value::integer(1), Value::integer(2)}));
    rhai::Map root;
    root.set("data", Value::map(data));
    body = Value::map(root);
    EXPECT_EQ(chai::resolve_body_path(body, "data.items[0].id")->as_int(), 7);
    // Quotes keep the dot inside the key. Without them `a.b` would be read as `b` within `a`.
    EXPECT_EQ(chai::resolve_body_path(body, "data['a.b']")->as_int(), 1);
    EXPECT_EQ(chai::resolve_body_path(body, "data[\"a.b\"]")->as_int(), 1);
    EXPECT_EQ(chai::resolve_body_path(body, "data.list[ 2 ]")->as_int(), 2);
    // A bare word in brackets is used as a key, so `data[x]` gives 2 like `data.x`. Spaces around
    // an index are ignored as well.
    EXPECT_EQ(chai::resolve_body_path(body, "data[x]")->as_int(), 2);
    // An unclosed quote, or text between the closing quote and the bracket, makes the path resolve
    // to nothing; no part of it is used.
    EXPECT_FALSE(chai::resolve_body_path(body, "data['a]"));
    EXPECT_FALSE(chai::resolve_body_path(body, "data['a.b'x"));
    EXPECT_FALSE(chai::resolve_body_path(body, "[0]"));
    // A key that holds unit resolves to nothing, unlike in `has_property`, where it counts as
    // present.
    EXPECT_FALSE(chai::resolve_body_path(body, "data.gone"));
    // An empty path still resolves, so callers cannot treat it as a path that was not found.
    EXPECT_TRUE(chai::resolve_body_path(body, ""));
}

TEST(ChaiValues, NestedPropertyPaths) {
    // The doubled escapes reach the path parser as one backslash before the dot, which makes `a.b`
    // a single key. A path may start with an index, and it may end in a value that is undefined
    // but cannot go on through one. `property` passes its value down the chain, so element 1 of
    // the list is then compared with 2. Under `not` with a value, a present key with a different
    // value passes, unlike in the header check.
    run_cases({
        {"chai_expect(#{a: #{b: [1, #{c: 3}]}}).to.have.nested.property(\"a.b[1].c\", 3)", "pass"},
        {"chai_expect([#{x: 1}]).to.have.nested.property(\"[0].x\")", "pass"},
        {"chai_expect(#{\"a.b\": 1}).to.have.nested.property(\"a\\\\.b\", 1)", "pass"},
        {"chai_expect(#{a: #{k: ()}}).to.have.nested.property(\"a.k\")", "pass"},
        {"chai_expect(#{a: ()}).to.have.nested.property(\"a.b\")",
         "AssertionError: expected { a: undefined } to have nested property 'a.b'"},
        {"chai_expect(#{a: \"xy\"}).to.have.nested.property(\"a.length\", 2)", "pass"},
        {"chai_expect(#{a: 1}).to.have.own.nested.property(\"a\")",
         "AssertionError: The \"nested\" and \"own\" flags cannot be combined."},
        {"chai_expect([1, 2]).to.have.property(1).that.equals(2)", "pass"},
        {"chai_expect(#{a: 1}).not.to.have.property(\"a\", 2)", "pass"},
    });
}

TEST(ChaiProbes, ResponseJsonKeepsTheFirstLine) {
    // The body stops after the colon, so parsing must fail. The error has to stay on one line,
    // with no line feed in it and no carriage return left at its end, and `json` must stay unit.
    auto res = response(200, "OK", "{\"a\":");
    auto parsed = chai::response_json(pm::pm_object_value(res));
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->find('\n'), std::string::npos);
    EXPECT_FALSE(parsed.error->ends_with('\r'));
    EXPECT_TRUE(parsed.json.is_unit());
}

}  // namespace
