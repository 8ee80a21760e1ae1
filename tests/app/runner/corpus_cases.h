// Script cases of forms that public collections lean on: reading a property
// a value does not have, helpers a folder script keeps in a global, a
// value pm.variables set ranking above the wider scopes, chai taken from
// `require('chai')` in Bruno scripts, and the script limits as RangeErrors.
// Every row is what newman 6.2.2 or the Bruno CLI 4.3.0 gave for the same
// scripts against the same routes, but for the limits: past limits of
// their own the clients give "RangeError: Invalid string length" (the
// CLI's developer sandbox; its safe one builds the text).
#pragma once

#include <string>
#include <vector>

#include "script_cases.h"

namespace app::runner::script_cases {

// A folder's helpers: functions that take arguments, reach `pm` and fail
// the test that calls them.
inline std::string const kCorpusHelpers = R"(utils = {
    check_keys: function (o, keys) {
        keys.forEach(function (k) { pm.expect(o).to.have.property(k); });
        return keys.length;
    },
    greet: function (who) { return "hi " + who; }
};
helper = function (x) { return x * 2; };)";

inline std::string const kCorpusHelperTests = R"(var jsonData = pm.response.json();
pm.test("keys", function () { utils.check_keys(jsonData, ["string", "num"]); });
pm.test("count " + utils.check_keys(jsonData, ["nested"]), function () {});
pm.test("greet " + utils.greet("you") + " " + helper(21), function () {});
pm.test("missing key", function () { utils.check_keys(jsonData, ["nope"]); });)";

inline Rows const kCorpusHelperRows = {
    "keys", "count 1", "greet hi you 42",
    "missing key -> AssertionError: expected { string: 'foo', num: 42, …(6) } to have property 'nope'"};

// Reads of properties an array, a string, a number and a boolean lack,
// beside reads they have and errors that still carry their message.
inline std::string const kCorpusMissingReads =
    R"(var a = JSON.parse('[{"field":"user"}]');
var s = "abc";
pm.test("reads " + JSON.stringify([typeof a.id, a.length, a[0].field, typeof s.message, s.length, s.toUpperCase(), typeof (5).foo, typeof true.bar, typeof pm.response.json().nested.a.id]), function () {});
pm.test("body message", function () { pm.expect(responseBody.message).to.be.undefined; });
try { null.x; } catch (e) { pm.test("caught " + e.name + ": " + e.message, function () {}); }
new Promise(function () { null.x; }).catch(function (e) { pm.test("rejected " + e.message, function () {}); });)";

inline std::string const kCorpusReads =
    R"(reads ["undefined",1,"user","undefined",3,"ABC","undefined","undefined","undefined"])";
inline Rows const kCorpusMissingRows = {kCorpusReads, "body message",
                                        "caught TypeError: Cannot read properties of null (reading 'x')",
                                        "rejected Cannot read properties of null (reading 'x')"};
inline Rows const kCorpusBrunoMissingRows = {kCorpusReads, "body message",
                                             "caught cannot read property 'x' of null"};

inline std::string const kCorpusBrunoMissingReads =
    R"(const a = JSON.parse('[{"field":"user"}]');
const s = "abc";
test("reads " + JSON.stringify([typeof a.id, a.length, a[0].field, typeof s.message, s.length, s.toUpperCase(), typeof (5).foo, typeof true.bar, typeof res.getBody().nested.a.id]), function () {});
test("body message", function () { expect(res.getBody().message).to.be.undefined; });
try { null.x; } catch (e) { test("caught " + e.message, function () {}); })";

inline std::string const kCorpusBrunoChai = R"(const chai = require('chai');
const { expect } = chai;
const { assert: check } = chai;
const should = chai.assert;
test("expect from chai", function () { expect(res.getStatus()).to.equal(200); });
test("chai.expect", function () { chai.expect(res.getBody().num).to.equal(42); });
test("assert from chai", function () { check.equal(res.getBody().string, "foo"); should.isTrue(true); });
test("failing", function () { expect(res.getBody().num).to.equal(41); });
test("types " + typeof chai.expect + " " + typeof expect, function () {});)";

// The Bruno CLI lists a failed test before those that passed.
inline Rows const kCorpusBrunoChaiRows = {"failing -> expected 42 to equal 41", "expect from chai",
                                          "chai.expect", "assert from chai", "types function function"};

// A text far past what a script may hold, caught, inside a test and at the
// top of the script.
inline std::string corpus_limits(std::string const& test) {
    return test + R"(("before", function () {});
try { "x".repeat(600 * 1024 * 1024); } catch (e) { )" +
           test + R"(("caught " + e.name, function () {}); }
)" + test + R"(("in a test", function () { "x".repeat(600 * 1024 * 1024); });
"x".repeat(600 * 1024 * 1024);
)" + test + R"(("not reached", function () {});)";
}

inline std::string const kRepeatLimit = "RangeError: String.repeat count exceeds the script limit";
// A Bruno test shows its error's message; the script's own error keeps its
// kind. The CLI lists the failed test first and names the script's row
// "Test Script Error".
inline Rows const kCorpusLimitRows = {"before", "caught RangeError", "in a test -> " + kRepeatLimit,
                                      "tests script -> " + kRepeatLimit};
inline Rows const kCorpusBrunoLimitRows = {"before", "caught RangeError",
                                           "in a test -> String.repeat count exceeds the script limit",
                                           "tests script -> " + kRepeatLimit};

inline std::vector<ScriptCase> corpus_cases() {
    std::vector<ScriptCase> cases;
    cases.push_back({"a folder's helpers in a global, called with arguments from the tests",
                     {},
                     {pm(kPre, kCorpusHelpers)},
                     {pm(kTests, kCorpusHelperTests)},
                     {},
                     kCorpusHelperRows,
                     std::nullopt});
    cases.push_back({"Postman: properties a value lacks read as undefined",
                     {},
                     {},
                     {pm(kTests, kCorpusMissingReads)},
                     {},
                     kCorpusMissingRows,
                     std::nullopt});
    cases.push_back({"Bruno: properties a value lacks read as undefined",
                     {},
                     {},
                     {bru(kTests, kCorpusBrunoMissingReads)},
                     {},
                     kCorpusBrunoMissingRows,
                     std::nullopt});
    // Set in one script: each value ranks in its own scope, the environment
    // above the collection, pm.variables above the globals.
    cases.push_back(
        {"Postman: values set before the send rank by their scopes",
         {},
         {},
         {pm(kPre, R"(pm.environment.set("a", "env"); pm.collectionVariables.set("a", "collection");)"
                   R"( pm.variables.set("b", "local"); pm.globals.set("b", "global");)"),
          pm(kTests, pm_show("sent", "pm.response.json().url"))},
         {},
         {R"(sent="/echo?a=env&b=local")"},
         std::nullopt,
         [](domain::request::RequestState& r) { r.url = "{{host}}/echo?a={{a}}&b={{b}}"; }});
    cases.push_back({"Bruno: chai from require('chai')",
                     {},
                     {},
                     {bru(kTests, kCorpusBrunoChai)},
                     {},
                     kCorpusBrunoChaiRows,
                     std::nullopt});
    cases.push_back({"Postman: the script limits are RangeErrors",
                     {},
                     {},
                     {pm(kTests, corpus_limits("pm.test"))},
                     {},
                     kCorpusLimitRows,
                     std::nullopt});
    cases.push_back({"Bruno: the script limits are RangeErrors",
                     {},
                     {},
                     {bru(kTests, corpus_limits("test"))},
                     {},
                     kCorpusBrunoLimitRows,
                     std::nullopt});
    return cases;
}

}  // namespace app::runner::script_cases
