// Script cases that one request must give alike from the collection runner
// and from a send of the window: the collection "Cases" holds the folder
// "F" with the request "R" (a GET of the echo peer's /json), the collection
// environment "local" with the peer's host, and scripts at each level. Each
// case gives the scripts and the rows of R's result ("name" for a pass,
// "name -> error" for a failure), or the error of a send that stopped.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bruno_run_support.h"
#include "domain/collection/model.h"

namespace app::runner::script_cases {

using domain::opencollection::RuntimeAssertion;
using domain::opencollection::RuntimeScript;
using domain::opencollection::ScriptKind;
using domain::opencollection::ScriptSyntax;
using Rows = std::vector<std::string>;

// Scripts of one level, in their order.
using LevelScripts = std::vector<RuntimeScript>;

struct ScriptCase {
    char const* name;
    LevelScripts collection;
    LevelScripts folder;
    LevelScripts request;
    std::vector<RuntimeAssertion> assertions;
    Rows rows;
    // The send's error, when the case stops it.
    std::optional<std::string> error_starts;
    // Makes R the request the case sends, after its scripts are in place.
    std::function<void(domain::request::RequestState&)> setup = {};
    // Requests at the collection's root beside F: name and path on the peer.
    std::vector<std::pair<std::string, std::string>> root_requests = {};
};

inline RuntimeScript pm(ScriptKind kind, std::string code) {
    return {kind, std::move(code), ScriptSyntax::postman};
}
inline RuntimeScript rhai(ScriptKind kind, std::string code) {
    return {kind, std::move(code), ScriptSyntax::rhai};
}
inline RuntimeScript bru(ScriptKind kind, std::string code) {
    return {kind, std::move(code), ScriptSyntax::bruno};
}

constexpr auto kPre = ScriptKind::before_request;
constexpr auto kPost = ScriptKind::after_response;
constexpr auto kTests = ScriptKind::tests;

// Names a value as a passing test: "label=<JSON of the value>".
inline std::string pm_show(std::string const& label, std::string const& expression) {
    return "pm.test(\"" + label + "=\" + JSON.stringify(" + expression + "), function () {});";
}

// A value set in the before-request script, read by the post-response
// script and the tests of the same request.
inline ScriptCase seen_after(char const* name, std::string const& scope) {
    std::string const get = "pm." + scope + ".get(\"greeting\")";
    return {name,
            {},
            {},
            {pm(kPre, "pm." + scope + ".set(\"greeting\", \"Hello World\");"),
             pm(kPost, pm_show("post", get)), pm(kTests, pm_show("tests", get))},
            {},
            {R"(post="Hello World")", R"(tests="Hello World")"},
            std::nullopt};
}

// JavaScript forms that scripts written for Postman and Bruno use as those
// clients run them: globals a script makes without declaring them, console
// and Object.prototype as values, names read nowhere defined inside test
// callbacks, and constructs without a translation, which fail only where
// they run.
inline void add_javascript_form_cases(std::vector<ScriptCase>& cases) {
    cases.push_back({"a global a folder script makes, seen and changed by the request's scripts",
                     {},
                     {pm(kPre, "utils = { ok: function () { return true; }, n: 1 };")},
                     {pm(kPre, "utils.n = utils.n + 1;"),
                      pm(kTests, pm_show("ok", "utils.ok()") + pm_show("n", "utils.n"))},
                     {},
                     {"ok=true", "n=2"},
                     std::nullopt});
    cases.push_back({"a name a script would assign but did not is still not defined for the next",
                     {},
                     {pm(kPre, "if (pm.info.iteration === 99) { flag = 1; }")},
                     {pm(kTests, pm_show("flag", "flag"))},
                     {},
                     {"tests script -> ReferenceError: flag is not defined"},
                     std::nullopt});
    cases.push_back(
        {"a request a script sends with an object as its raw body sends its JSON",
         {},
         {},
         {pm(kTests, R"(pm.sendRequest({ url: pm.environment.get("host") + "/echo", method: "POST",)"
                     R"( body: { mode: "raw", raw: { a: 1, b: [1, "x"] } } }, function (err, res) {)"
                     R"( pm.test("sent " + res.json().body, function () {}); });)")},
         {},
         {R"(sent {"a":1,"b":[1,"x"]})"},
         std::nullopt});
    std::string const console_value = R"(const log = console; log.log("hi");)"
                                      R"( function Ajv(opts) { this.logger = opts.logger; })"
                                      R"( const a = new Ajv({ logger: console });)";
    std::string const console_types = "[typeof log, typeof log.log, typeof a.logger.warn]";
    cases.push_back({"console as a value, Postman",
                     {},
                     {},
                     {pm(kTests, console_value + pm_show("types", console_types))},
                     {},
                     {R"(types=["object","function","function"])"},
                     std::nullopt});
    cases.push_back({"console as a value, Bruno",
                     {},
                     {},
                     {bru(kTests, console_value + R"(test("types=" + JSON.stringify()" + console_types +
                                      R"(), function () {});)")},
                     {},
                     {R"(types=["object","function","function"])"},
                     std::nullopt});
    // A callback that reads Object fails only when it runs.
    // A callback that reads Object fails only when it runs: the same tests
    // with each dialect's test function and status.
    auto own_case = [&](char const* name, RuntimeScript (*make)(ScriptKind, std::string),
                        std::string const& test, std::string const& status) {
        cases.push_back(
            {name,
             {},
             {},
             {make(kTests,
                   test +
                       R"(("first", function () {});)"
                       R"(const has = (o, k) => Object.prototype.hasOwnProperty.call(o, k);)"
                       R"( function hasOwn(o, k) { return Object.prototype.hasOwnProperty.call(o, k); })" +
                       test +
                       R"(("own " + has({ a: 1 }, "a") + " " + hasOwn({ a: 1 }, "b"), function () {});)" +
                       test + R"(("not reached", function () { if ()" + status +
                       R"( === 999) { Object.prototype.hasOwnProperty.call({}, "a"); } });)")},
             {},
             {"first", "own true false", "not reached"},
             std::nullopt});
    };
    own_case("Object.prototype.hasOwnProperty.call, Postman", pm, "pm.test", "pm.response.code");
    own_case("Object.prototype.hasOwnProperty.call, Bruno", bru, "test", "res.status");
    auto missing_name_case = [&](char const* name, RuntimeScript (*make)(ScriptKind, std::string),
                                 std::string const& test, std::string const& expect, Rows rows) {
        cases.push_back(
            {name,
             {},
             {},
             {make(kTests, test + R"(("before", function () {});)" + test + R"(("member", () => )" + expect +
                               R"((jsonData.id).to.eql(1));)" + test + R"(("after", function () {});)")},
             {},
             std::move(rows),
             std::nullopt});
    };
    missing_name_case("a name defined nowhere fails the test callback that reads it, Postman", pm, "pm.test",
                      "pm.expect", {"before", "member -> ReferenceError: jsonData is not defined", "after"});
    // The Bruno CLI lists a test that failed while the script ran before
    // those that passed.
    missing_name_case("a name defined nowhere fails the test callback that reads it, Bruno", bru, "test",
                      "expect", {"member -> 'jsonData' is not defined", "before", "after"});
    // A method named by a word Rhai keeps for itself has no translation.
    cases.push_back(
        {"a construct without a translation fails where it runs",
         {},
         {},
         {pm(kTests, R"(const o = { go: function () { return 1; } };)"
                     R"(pm.test("before", function () {});)"
                     R"(pm.test("keyword method", function () { pm.expect(o.go()).to.equal(1); });)"
                     R"(pm.test("after", function () {});)")},
         {},
         {"before", "keyword method -> Error: o.go() is not supported in translated scripts", "after"},
         std::nullopt});
    cases.push_back({"a module without an equivalent is named where it is required",
                     {},
                     {},
                     {bru(kTests, R"(test("before", function () {}); const { z } = require("zod");)"
                                  R"(test("after", function () {});)")},
                     {},
                     {"before", "tests script -> Error: module not available: zod"},
                     std::nullopt});
    auto run_ping = [](std::string const& then) { return "let r = await bru.runRequest('ping'); " + then; };
    std::string const seen =
        "JSON.stringify({ data: r?.data, statusText: r?.statusText, status: r?.status })";
    std::string const pong = R"({"data":"pong","statusText":"OK","status":200})";
    cases.push_back(
        {"runRequest's response read through optional chaining in each script",
         {},
         {},
         {bru(kPre,
              run_ping(
                  "bru.setVar('pre', { data: r?.data, statusText: r?.statusText, status: r?.status });")),
          bru(kPost, run_ping("test('post ' + " + seen + ", function () {});")),
          bru(kTests, run_ping("test('pre ' + JSON.stringify(bru.getVar('pre')), function () {});"
                               " test('tests ' + " +
                               seen + ", function () {});"))},
         {},
         {"post " + pong, "pre " + pong, "tests " + pong},
         std::nullopt,
         {},
         {{"ping", "/ping"}}});
}

inline std::vector<ScriptCase> script_cases() {
    std::vector<ScriptCase> cases = {
        seen_after("environment", "environment"),
        seen_after("collection variables", "collectionVariables"),
        seen_after("globals", "globals"),
        seen_after("runtime variables", "variables"),
    };
    auto mark = [](std::string const& who) {
        return pm(kPre, "pm.variables.set('pre', (pm.variables.get('pre') || '') + '" + who + ",');");
    };
    auto seen = [](std::string const& who) { return pm(kTests, pm_show(who, "pm.variables.get('pre')")); };
    std::string const chain = R"("collection,folder,request,")";
    cases.push_back({"script order: collection, folder, request",
                     {mark("collection"), seen("collection")},
                     {mark("folder"), seen("folder")},
                     {mark("request"), seen("request")},
                     {},
                     {"collection=" + chain, "folder=" + chain, "request=" + chain},
                     std::nullopt});
    cases.push_back({"assertions and a failing test",
                     {},
                     {},
                     {pm(kTests, R"(pm.test("num", () => pm.expect(pm.response.json().num).to.equal(41));)")},
                     {{"res.status", "eq", "200", "", false}, {"res.body.string", "eq", "bar", "", false}},
                     {"res.status eq 200", "res.body.string eq bar -> expected res.body.string eq bar",
                      "num -> AssertionError: expected 42 to equal 41"},
                     std::nullopt});
    cases.push_back({"a Postman pre-request error is a row, and the request still goes",
                     {},
                     {},
                     {pm(kPre, R"(pm.variables.set("before", "yes"); throw new Error("boom");)"),
                      pm(kTests, pm_show("before", "pm.variables.get(\"before\")") +
                                     R"(pm.test("sent", () => pm.response.to.have.status(200));)")},
                     {},
                     {"before-request script -> Error: boom", R"(before="yes")", "sent"},
                     std::nullopt});
    cases.push_back({"Rhai: an environment value set before, read in the tests",
                     {},
                     {},
                     {rhai(kPre, R"(set_env_var("greeting", "Hello World");)"),
                      rhai(kTests, R"(test("rhai sees it", get_env_var("greeting") == "Hello World");)")},
                     {},
                     {"rhai sees it"},
                     std::nullopt});
    cases.push_back(
        {"Bruno: a runtime value set before, read in the tests",
         {},
         {},
         {bru(kPre, R"(bru.setVar("greeting", "Hello World");)"),
          bru(kTests,
              R"(test("bruno sees it", () => expect(bru.getVar("greeting")).to.equal("Hello World"));)")},
         {},
         {"bruno sees it"},
         std::nullopt});
    cases.push_back(
        {"every key of the response listed",
         {},
         {},
         {pm(kTests, R"(pm.test("keys", () => pm.expect(pm.response.json()).to.have.all.keys()"
                     R"("string", "num", "float", "bool", "nil", "nested", "text", "quoted"));)")},
         {},
         {"keys"},
         std::nullopt});
    // The random identifier older collections make for themselves.
    cases.push_back(
        {"bitwise operators",
         {},
         {},
         {pm(kTests,
             R"(const id = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".replace(/[xy]/g, function (c) {)"
             R"(  const r = Math.random() * 16 | 0, v = c === "x" ? r : (r & 0x3 | 0x8); return v.toString(16); });)"
             R"(pm.test("uuid", () => pm.expect(id).to.match(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/));)"
             R"(let flags = 1; flags |= 4; flags <<= 1;)" +
                 pm_show("bits", "[5 & 3, -16 >>> 28, 2147483647 + 1 | 0, ~5, flags]"))},
         {},
         {"uuid", "bits=[1,15,-2147483648,-6,10]"},
         std::nullopt});
    // A Rhai script beside Bruno ones, as an import leaves a converted one:
    // every post-response script still runs before any tests.
    cases.push_back({"Bruno levels around a Rhai script",
                     {bru(kPost, R"(bru.setVar("order", bru.getVar("order") + "Cpost,");)"),
                      bru(kTests, R"(test("collection sees " + bru.getVar("order"), function() {});)")},
                     {},
                     {rhai(kPost, R"(set_var("order", "Rpost,");)"),
                      bru(kTests, R"(test("request sees " + bru.getVar("order"), function() {});)")},
                     {},
                     {"after-response script", "after-response script", "request sees Rpost,Cpost,",
                      "collection sees Rpost,Cpost,"},
                     std::nullopt});
    cases.push_back({"a Rhai pre-request error stops the send",
                     {},
                     {},
                     {rhai(kPre, R"(throw "no token";)"), rhai(kTests, R"(test("never", true);)")},
                     {},
                     {},
                     std::string("before-request script: ")});
    // A script that would hold gigabytes ends at the memory limit.
    cases.push_back({"Rhai: a script past the memory limit stops the send",
                     {},
                     {},
                     {rhai(kPre, R"(let s = "x"; for i in 0..28 { s += s; } let a = [];)"
                                 R"( for i in 0..40 { a.push(s + i); })"),
                      rhai(kTests, R"(test("never", true);)")},
                     {},
                     {},
                     std::string("before-request script: Script used more than 512 MB of memory")});
    add_javascript_form_cases(cases);
    return cases;
}

// The collection of the case, its requests going to the peer.
inline domain::collection::RequestCollection case_collection(ScriptCase const& c,
                                                             bruno_testing::EchoPeer const& peer) {
    using namespace app::shell::testing;
    auto request = saved("R", "R");
    request.request.url = "{{host}}/json";
    request.request.runtime.scripts = c.request;
    request.request.runtime.assertions = c.assertions;
    if (c.setup) c.setup(request.request);
    auto f = folder("F", "F", {request});
    f.runtime.scripts = c.folder;
    RequestCollection coll;
    coll.id = "cases";
    coll.name = "Cases";
    coll.items.emplace_back(std::move(f));
    for (auto const& [name, path] : c.root_requests) {
        auto root = saved(name, name);
        root.request.url = "{{host}}" + path;
        coll.items.emplace_back(std::move(root));
    }
    coll.runtime.scripts = c.collection;
    coll.environments.push_back(environment_named("cases/local", "local", {var("host", peer.origin())}));
    coll.active_environment_id = "cases/local";
    return coll;
}

// What R's run gave: its rows, and the error when it stopped.
struct CaseOutcome {
    Rows rows;
    std::optional<std::string> error;
};

inline Rows rows_of(std::vector<domain::response::TestResult> const& results) {
    Rows out;
    for (auto const& t : results) out.push_back(t.passed ? t.name : t.name + " -> " + t.error.value_or(""));
    return out;
}

}  // namespace app::runner::script_cases
