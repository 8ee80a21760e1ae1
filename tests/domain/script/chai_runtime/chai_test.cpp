/*
 * Runs short scripts against the chai-style assertions and compares each result with an exact
 * string, so the wording of a failure is checked as strictly as the failure itself. Most tests are
 * tables of a script and its expected text: chai_engine supplies the engine, outcome turns an
 * evaluation into "pass" or the error text, and the table runner compares the two. Response tests
 * also put a response object into the scope under the name res. Rows of one table share an engine
 * but get a new scope each, so a variable declared by one script is not seen by the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/chai_runtime/assertion.h"
#include "domain/script/chai_runtime/chai.h"
#include "domain/script/js/script_engine.h"
#include "domain/script/postman/mod.h"
#include "domain/script/postman/response.h"

namespace {

namespace rhai = platform::rhai;
namespace chai = domain::script::chai_runtime;
namespace pm = domain::script::postman;

// Starts from the script engine of the JavaScript test helpers and adds the pm object and the chai
// functions to it. Both registrations matter here: the response rows need the pm types behind res,
// and the other rows call chai_expect directly.
rhai::Engine chai_engine() {
    rhai::Engine engine = js_test::script_engine();
    pm::register_pm_object(engine);
    chai::register_chai(engine, false);
    return engine;
}

// "pass", or the thrown text.
std::string outcome(rhai::Engine& engine, rhai::Scope& scope, std::string const& script) {
    // A script that ends without an error counts as a pass whatever value it yields. The row
    // ending in type_of(f), for instance, only proves that reading a method without calling it
    // does not throw; the type name is not compared.
    auto r = engine.eval_with_scope(scope, script);
    if (!r) return js_test::error_text(r.error());
    return "pass";
}

struct ChaiCase {
    // Points at a string literal in the tables here, so copying a case copies no text and nothing
    // has to be freed.
    char const* script;
    // Either "pass" or the complete error text with its prefix, such as "AssertionError: ". Two
    // forms are looser: chai_run_cases compares text starting with "Function not found" as a
    // prefix, and HeadersAndBodies gives the bare word "error" a meaning of its own.
    char const* expected;
};

void chai_run_cases(std::vector<ChaiCase> const& cases) {
    auto engine = chai_engine();
    for (auto const& c : cases) {
        // Scripts such as "let a = chai_expect(1); ..." declare variables, and a scope shared
        // between rows would carry them over.
        rhai::Scope scope;
        // Not const, because the text may be cut to the length of the expected prefix. "Function
        // not found: within (Assertion, i64)" is 43 characters, so the first 43 are kept. Cutting
        // from position 0 is also valid when the result is shorter, for example "pass", which then
        // simply fails the comparison.
        std::string got = outcome(engine, scope, c.script);
        // The engine's own missing-function text ends with the position.
        if (std::string_view(c.expected).starts_with("Function not found"))
            got = got.substr(0, std::strlen(c.expected));
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
        // script tells which row failed.
        EXPECT_EQ(got, c.expected) << c.script;
    }
}

// Covers how messages and flags travel along a chain. A message given to the final check is used
// as the prefix, while an empty one there leaves the earlier "m" in place. As a first message, 42
// is turned into text, but 0 and false count as no message.
TEST(ChaiCore, CheckStepMessagesAndFlags) {
    // Negation is a flag that gets set, not toggled, so not.not still reports "to not equal". It
    // also belongs to the new assertion: after "let b = a.not", a.equal(1) on the value 1 passes
    // because a itself was left unchanged. For an unknown word the error may carry a hint, as with
    // foo, while qwertyuiop gets none.
    chai_run_cases({
        {"chai_expect(2).to.equal(2)", "pass"},
        {"chai_expect(2).to.equal(3)", "AssertionError: expected 2 to equal 3"},
        {"chai_expect(2).not.to.equal(2)", "AssertionError: expected 2 to not equal 2"},
        {"chai_expect(2).not.not.equal(2)", "AssertionError: expected 2 to not equal 2"},
        {"chai_expect(2, \"m\").to.equal(3)", "AssertionError: m: expected 2 to equal 3"},
        {"chai_expect(2, 42).to.equal(3)", "AssertionError: 42: expected 2 to equal 3"},
        {"chai_expect(2, \"\").to.equal(3)", "AssertionError: expected 2 to equal 3"},
        {"chai_expect(2, 0).to.equal(3)", "AssertionError: expected 2 to equal 3"},
        {"chai_expect(2, false).to.equal(3)", "AssertionError: expected 2 to equal 3"},
        {"chai_expect(2).to.equal(3, \"late\")", "AssertionError: late: expected 2 to equal 3"},
        {"chai_expect(2, \"m\").to.equal(3, \"\")", "AssertionError: m: expected 2 to equal 3"},
        {"chai_expect(1).to.equal(1.0)", "pass"},
        {"chai_expect(\"#{exp}\").to.equal(1)", "AssertionError: expected '1' to equal 1"},
        {"let a = chai_expect(1); let b = a.not; a.equal(1)", "pass"},
        // chai names the nearest word of its own.
        {"chai_expect(1).to.be.foo", "Error: Invalid Chai property: foo. Did you mean \"to\"?"},
        {"chai_expect(1).not.foo", "Error: Invalid Chai property: foo. Did you mean \"to\"?"},
        {"chai_expect(1).to.be.qwertyuiop", "Error: Invalid Chai property: qwertyuiop"},
        {"let f = chai_expect(1).to.be.equal; type_of(f)", "pass"},
    });
}

// Type names are matched without regard to case, and the message shows them in lower case: "Array"
// accepts [] and is reported as "an array". The unit value () stands for undefined. Negated type
// messages read "not to be", unlike the "to not equal" of equality, so the word order has to be
// kept per check.
TEST(ChaiCore, TypeChecks) {
    chai_run_cases({
        {"chai_expect(#{}).to.be.an(\"object\")", "pass"},
        {"chai_expect([]).to.be.an(\"Array\")", "pass"},
        {"chai_expect(\"s\").to.be.an(\"Array\")", "AssertionError: expected 's' to be an array"},
        {"chai_expect(\"s\").to.be.a(\"\")", "AssertionError: expected 's' to be a "},
        {"chai_expect(1).not.to.be.a(\"number\")", "AssertionError: expected 1 not to be a number"},
        {"chai_expect(()).to.be.an(\"undefined\")", "pass"},
        {"chai_expect(\"abc\").to.be.a.string(\"b\")", "pass"},
        {"chai_expect(3).to.be.a.string(\"b\")", "AssertionError: expected 3 to be a string"},
    });
}

// Plain equal on arrays and maps does not compare contents, so two separate [1, 2] arrays differ
// until deep or eql is used. The same holds for elements searched by include: #{a: 1} is found
// inside an array only with deep.
TEST(ChaiValues, EqualityAndInclusion) {
    // Including a map checks its entries one by one. Negated, it fails only when all entries
    // match: against {a: 1, b: 2}, the argument {a: 1, b: 3} passes although a matches, while {a:
    // 1, b: 2} fails and names the first entry, a. On a string target a number is searched as
    // text, so "a12" includes 12, and contain turns oneOf into a substring search, which finds
    // "ell" in "hello".
    chai_run_cases({
        {"chai_expect([1, 2]).to.equal([1, 2])", "AssertionError: expected [ 1, 2 ] to equal [ 1, 2 ]"},
        {"chai_expect([1, 2]).to.deep.equal([1, 2])", "pass"},
        {"chai_expect(#{a: [1, #{b: 2}]}).to.eql(#{a: [1, #{b: 2}]})", "pass"},
        {"chai_expect(#{a: 1}).to.eql(#{a: 2})",
         "AssertionError: expected { a: 1 } to deeply equal { a: 2 }"},
        {"chai_expect([1, 2, 3]).to.include(2)", "pass"},
        {"chai_expect([#{a: 1}]).to.include(#{a: 1})",
         "AssertionError: expected [ { a: 1 } ] to include { a: 1 }"},
        {"chai_expect([#{a: 1}]).to.deep.include(#{a: 1})", "pass"},
        {"chai_expect(\"a12\").to.include(12)", "pass"},
        {"chai_expect(\"abc\").to.include(\"\")", "pass"},
        {"chai_expect(\"abc\").to.include(\"x\", \"\")", "AssertionError: expected 'abc' to include 'x'"},
        {"chai_expect(\"abc\").to.include(\"x\", \"m\")", "AssertionError: m: expected 'abc' to include 'x'"},
        {"chai_expect(#{a: 1, b: 2}).to.include(#{a: 1, b: 2})", "pass"},
        {"chai_expect(#{a: 1, b: 2}).to.include(#{a: 1, b: 3})",
         "AssertionError: expected { a: 1, b: 2 } to have property 'b' of 3, but got 2"},
        {"chai_expect(#{a: 1, b: 2}).not.to.include(#{a: 1, b: 3})", "pass"},
        {"chai_expect(#{a: 1, b: 2}).not.to.include(#{a: 1, b: 2})",
         "AssertionError: expected { a: 1, b: 2 } to not have property 'a' of 1"},
        {"chai_expect(#{a: 1}).not.to.include(#{a: 1})",
         "AssertionError: expected { a: 1 } to not have property 'a' of 1"},
        {"chai_expect(5).to.include(\"a\")",
         "AssertionError: the given combination of arguments (number and string) is invalid for this "
         "assertion. "
         "You can use an array, a map, an object, a set, a string, or a weakset instead of a string"},
        {"chai_expect(2).to.be.oneOf([1, 2])", "pass"},
        {"chai_expect(2).to.be.oneOf(2)", "AssertionError: expected 2 to be an array"},
        {"chai_expect(\"hello\").to.contain.oneOf([\"x\", \"ell\"])", "pass"},
        {"chai_expect(\"abc\").to.match_(js_regexp(#{pattern: \"^a\"}))", "pass"},
        {"chai_expect(\"abc\").to.match_(js_regexp(#{pattern: \"^b\", flags: \"i\"}))",
         "AssertionError: expected 'abc' to match /^b/i"},
        {"chai_expect(\"abc\").to.match_(js_regexp(#{pattern: \"(?<=a)b\"}))",
         "AssertionError: expected 'abc' to match /(?<=a)b/"},
    });
}

// String length is counted in UTF-16 units as in JavaScript, which is why the single character
// U+1F600 has length 2. A map with a length entry is measured by that entry, and a number has no
// length at all.
TEST(ChaiValues, LengthsAndRanges) {
    // After length, a comparison applies to the length instead of the value: "abc" above 5
    // compares 3 with 5. The bound of above is exclusive, so 5 is not above 5, and the negated
    // form is worded as the opposite comparison, "at most 4". Calling within with one argument
    // finds no matching function, so the engine's own error appears instead of an assertion
    // message.
    chai_run_cases({
        {"chai_expect(\"ab\").to.have.lengthOf(2)", "pass"},
        {"chai_expect(\"\U0001F600\").to.have.lengthOf(2)", "pass"},
        {"chai_expect([1]).to.have.length(2)",
         "AssertionError: expected [ 1 ] to have a length of 2 but got 1"},
        {"chai_expect(#{length: 3}).to.have.lengthOf(3)", "pass"},
        {"chai_expect(5).to.have.lengthOf(1)", "AssertionError: expected 5 to have property 'length'"},
        {"chai_expect(5).to.be.within(1, 9)", "pass"},
        {"chai_expect(5).to.be.within(6, 9)", "AssertionError: expected 5 to be within 6..9"},
        {"chai_expect(5).to.be.within(\"1\", \"9\")",
         "AssertionError: the arguments to within must be numbers"},
        {"chai_expect(\"s\").to.be.within(1, 9)", "AssertionError: expected 's' to be a number or a date"},
        {"chai_expect(5).to.be.above(4)", "pass"},
        {"chai_expect(5).to.be.above(5)", "AssertionError: expected 5 to be above 5"},
        {"chai_expect(5).not.to.be.above(4)", "AssertionError: expected 5 to be at most 4"},
        {"chai_expect(\"abc\").to.be.above(1)", "AssertionError: expected 'abc' to be a number or a date"},
        {"chai_expect(\"abc\").to.have.length.above(5)",
         "AssertionError: expected 'abc' to have a length above 5 but got 3"},
        {"chai_expect(\"abc\").to.have.length.not.least(2)",
         "AssertionError: expected 'abc' to have a length below 2"},
        {"chai_expect(5).to.be.below(\"x\")", "AssertionError: the argument to below must be a number"},
        {"chai_expect(2).to.be.within(1)", "Function not found: within (Assertion, i64)"},
    });
}

// A successful property check moves the chain on to the property's value, which is why
// "that.equals(1)" compares with 1 and not with the map. Nested paths mix dots and indexes:
// "a.b[1]" in {a: {b: [1, 2]}} reaches 2.
TEST(ChaiValues, PropertiesAndWords) {
    // Words such as true_ carry an underscore because the bare word is a keyword of the script
    // language. Zero is printed as "+0" in messages. The argument of satisfy has to be a function;
    // the number 4 matches no registered form and ends in the engine's missing-function error.
    chai_run_cases({
        {"chai_expect(#{a: 1}).to.have.property(\"a\")", "pass"},
        {"chai_expect(#{a: 1}).to.have.property(\"b\")",
         "AssertionError: expected { a: 1 } to have property 'b'"},
        {"chai_expect(#{a: 1}).to.have.property(\"a\", 2)",
         "AssertionError: expected { a: 1 } to have property 'a' of 2, but got 1"},
        {"chai_expect(#{a: 1}).to.have.property(\"a\").that.equals(1)", "pass"},
        {"chai_expect(#{a: 1}).to.have.ownProperty(\"b\")",
         "AssertionError: expected { a: 1 } to have own property 'b'"},
        {"chai_expect(#{a: #{b: [1, 2]}}).to.have.nested.property(\"a.b[1]\", 2)", "pass"},
        {"chai_expect(()).to.have.property(\"a\")", "AssertionError: Target cannot be null or undefined."},
        {"chai_expect(true).to.be.true_", "pass"},
        {"chai_expect(1).to.be.true_", "AssertionError: expected 1 to be true"},
        {"chai_expect(()).to.not.exist", "pass"},
        {"chai_expect(0).to.be.ok", "AssertionError: expected +0 to be truthy"},
        {"chai_expect([]).to.be.empty", "pass"},
        {"chai_expect(#{a: 1}).to.be.empty", "AssertionError: expected { a: 1 } to be empty"},
        {"chai_expect(1).to.be.arguments", "AssertionError: expected 1 to be arguments but got number"},
        {"chai_expect(1).not.to.be.arguments", "pass"},
        {"chai_expect(3).to.satisfy(|x| x > 2)", "pass"},
        {"chai_expect(3).to.satisfy(4)", "Function not found: satisfy (Assertion, i64)"},
    });
}

// With two values and () as the message, chai_fail words the failure as an equality; a real
// message replaces that text entirely. The regexp row throws by itself when the flags differ,
// since a script's final value would not be compared.
TEST(ChaiCore, FailAndRegexp) {
    chai_run_cases({
        {"chai_fail()", "AssertionError: expect.fail()"},
        {"chai_fail(\"boom\")", "AssertionError: boom"},
        {"chai_fail(1, 2, ())", "AssertionError: expected 1 to equal 2"},
        {"chai_fail(1, 2, \"m\")", "AssertionError: m"},
        {"let r = js_regexp(#{pattern: \"a\"}); if r.flags != \"\" { throw \"flags\" }", "pass"},
    });
}

// The target is a map that contains itself, so comparing, searching, validating or printing it by
// plain recursion would never end. The test requires that each of these chains comes back with a
// result.
TEST(ChaiCore, CyclicTargetDoesNotOverflow) {
    auto engine = chai_engine();
    rhai::Value cell = rhai::Value::shared(rhai::Value::map());
    // The cycle depends on the shared cell: the entry refers to the same cell it is stored in.
    // With an independent copy the map would just hold a smaller map.
    cell.cell().value.entries().set("self", cell);
    for (char const* chain :
         {"chai_expect(s).to.equal(1)", "chai_expect(s).to.deep.equal(s)",
          "chai_expect(s).to.include(#{self: 1})", "chai_expect([s]).to.deep.include(s)",
          "chai_expect([s]).to.have.deep.members([s])", "chai_expect(s).to.have.keys(\"self\")",
          "chai_expect(s).to.have.jsonSchema(#{type: \"object\"})", "chai_expect(s).to.be.empty"}) {
        rhai::Scope scope;
        scope.push("s", cell);
        std::string got = outcome(engine, scope, chain);
        // Either result is accepted, since the point is that evaluation finishes. Any other error,
        // such as one from the engine itself, still fails the test.
        EXPECT_TRUE(got == "pass" || got.starts_with("AssertionError: ")) << chain << " -> " << got;
    }
    // Breaks the cycle by replacing the map, which otherwise would go on holding its own cell. It
    // has to come after the loop, because the scripts need the cyclic value.
    cell.cell().value = rhai::Value();
}

// Fills in only the status code and reason text; headers and body keep their defaults, so tests
// that read those build their own record.
pm::HostHandle response(std::uint16_t status, std::string text) {
    domain::response::ResponseRecord record;
    record.status = status;
    record.status_text = std::move(text);
    return pm::PmResponse::from_record(record);
}

// Builds a new response object for each row. Unlike chai_run_cases it compares the whole text, so
// a row expecting a missing-function error would have to include the position as well.
void run_response_cases(std::uint16_t status, char const* text, std::vector<ChaiCase> const& cases) {
    auto engine = chai_engine();
    for (auto const& c : cases) {
        rhai::Scope scope;
        scope.push("res", pm::pm_object_value(response(status, text)));
        EXPECT_EQ(outcome(engine, scope, c.script), c.expected) << c.script;
    }
}

// A number given to status is checked against the code, a string against the reason text, with
// case respected: "ok" does not match "OK". By contrast, statusCode accepts "200" as a number. On
// a target that is no response, these checks raise an assertion error of their own.
TEST(PmResponseAssert, StatusChecks) {
    run_response_cases(
        200, "OK",
        {
            {"res.to.have.status(200)", "pass"},
            {"res.to.have.status(404)",
             "AssertionError: expected response to have status code 404 but got 200"},
            {"res.to.not.have.status(200)", "AssertionError: expected response to not have status code 200"},
            {"res.to.have.status(\"OK\")", "pass"},
            {"res.to.have.status(\"ok\")",
             "AssertionError: expected response to have status reason 'ok' but got 'OK'"},
            {"res.to.be.ok", "pass"},
            {"res.to.be.success", "pass"},
            {"res.to.be.clientError", "AssertionError: expected response code to be 4XX but found 200"},
            {"res.to.have.statusCode(\"200\")", "pass"},
            {"res.to.be.postmanResponse", "pass"},
            {"res.to.be.postmanRequest",
             "AssertionError: expecting a postman request object but got PostmanResponse{ \u2026(8) }"},
            {"chai_expect(5).to.not.be.postmanRequestOrResponse", "pass"},
            {"chai_expect(5).to.have.status(200)",
             "AssertionError: expecting a postman response object but got 5"},
        });
    // The reason is compared in upper case for named statuses, so "not found" satisfies notFound.
    // The class is the first digit of the code, 4 for 404, and must be given as a number: the
    // string "4" fails even though it prints alike.
    run_response_cases(404, "not found",
                       {
                           {"res.to.be.notFound", "pass"},
                           {"res.to.have.statusCodeClass(4)", "pass"},
                           {"res.to.have.statusCodeClass(\"4\")",
                            "AssertionError: expected response code to be '4'XX but found 404"},
                           {"res.to.be.error", "pass"},
                       });
    // The code alone is not enough for a named status: 404 with the reason "Gone" fails notFound
    // on its text.
    run_response_cases(
        404, "Gone",
        {{"res.to.be.notFound",
          "AssertionError: expected response to have status reason 'NOT FOUND' but got 'GONE'"}});
    // The two spellings are separate checks, each comparing the reason with its own spelling, so
    // one response cannot satisfy both.
    run_response_cases(401, "Unauthorized",
                       {{"res.to.be.unauthorized", "pass"},
                        {"res.to.be.unauthorised",
                         "AssertionError: expected response to have status reason 'UNAUTHORISED' but got "
                         "'UNAUTHORIZED'"}});
}

}  // namespace

namespace {

// Without contain or any, keys demands the exact set: {a, b} fails for "a" alone and passes with
// contain. Names come either as one array or as separate strings, and mixing the two is an error.
TEST(ChaiValues, KeysMembersClosenessAndThrows) {
    // Members ignores order but counts duplicates, so [1, 1] and [1, 2] differ in both directions.
    // The closeTo limit is inclusive: 1.5 is 0.5 away from 1, which passes for 0.5 and fails for
    // 0.4. For assert_equal_loose the second argument decides the negation, not the chain's flag.
    // Thrown text such as "TypeError: bad id" is split into name and message; "Error" accepts a
    // TypeError, and "nope", being no error name, is searched in the message.
    chai_run_cases({
        {"chai_expect(#{a: 1, b: 2}).to.have.keys(\"a\", \"b\")", "pass"},
        {"chai_expect(#{a: 1, b: 2}).to.have.keys(\"a\")",
         "AssertionError: expected { a: 1, b: 2 } to have key 'a'"},
        {"chai_expect(#{a: 1, b: 2}).to.contain.keys(\"a\")", "pass"},
        {"chai_expect(#{a: 1}).to.have.any.keys(\"x\", \"y\", \"z\")",
         "AssertionError: expected { a: 1 } to have keys 'x', 'y', or 'z'"},
        {"chai_expect(#{a: 1}).to.have.all.keys([\"a\", \"b\"])",
         "AssertionError: expected { a: 1 } to have keys 'a', and 'b'"},
        {"chai_expect(#{a: 1}).to.have.keys([])", "AssertionError: keys required"},
        {"chai_expect(#{a: 1}).to.have.keys([\"a\"], \"b\")",
         "AssertionError: when testing keys against an object or an array you must give a single "
         "Array|Object|String argument or multiple String arguments"},
        // A response object's keys listed in full; past sixteen there is no form.
        {"chai_expect(#{a: 1, b: 2, c: 3, d: 4, e: 5, f: 6}).to.have.all.keys(\"a\", \"b\", \"c\", \"d\", "
         "\"e\", \"f\")",
         "pass"},
        {"chai_expect(#{a: 1}).to.have.keys(\"a\", \"b\", \"c\", \"d\", \"e\")",
         "AssertionError: expected { a: 1 } to have keys 'a', 'b', 'c', 'd', and 'e'"},
        {"chai_expect(#{a: 1}).to.have.keys(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17)",
         "Function not found: keys (Assertion, i64, i64, i64, i64, i64, i64, i64, i64, i64, i64, i64, i64, "
         "i64, "
         "i64, i64, i64, i64)"},
        {"chai_expect([1, 2]).to.have.members([2, 1])", "pass"},
        {"chai_expect([1, 1]).to.have.members([1, 2])",
         "AssertionError: expected [ 1, 1 ] to have the same members as [ 1, 2 ]"},
        {"chai_expect([1, 2]).to.have.members([1, 1])",
         "AssertionError: expected [ 1, 2 ] to have the same members as [ 1, 1 ]"},
        {"chai_expect([1, 2, 3]).to.include.ordered.members([1, 2])", "pass"},
        {"chai_expect([1, 2, 3]).to.include.members([4])",
         "AssertionError: expected [ 1, 2, 3 ] to be a superset of [ 4 ]"},
        {"chai_expect(1.5).to.be.closeTo(1, 0.5)", "pass"},
        {"chai_expect(1.5).to.be.closeTo(1, 0.4)", "AssertionError: expected 1.5 to be close to 1 +/- 0.4"},
        {"chai_expect(1.5).to.be.closeTo(1)",
         "AssertionError: the arguments to closeTo or approximately must be numbers, and a delta is "
         "required"},
        {"chai_expect(1).assert_equal_loose(\"1\", false)", "pass"},
        {"chai_expect(1).not.assert_equal_loose(1, false)", "pass"},
        {"chai_expect(1).assert_equal_loose(1, true)", "AssertionError: expected 1 to not equal 1"},
        {"fn f() { throw \"TypeError: bad id\" } chai_expect(Fn(\"f\")).to.throw_()", "pass"},
        {"fn f() { throw \"TypeError: bad id\" } chai_expect(Fn(\"f\")).to.throw_(\"TypeError\")", "pass"},
        {"fn f() { throw \"TypeError: bad id\" } chai_expect(Fn(\"f\")).to.throw_(\"RangeError\")",
         "AssertionError: expected [Function f] to throw 'RangeError' but 'TypeError: bad id' was thrown"},
        {"fn f() { throw \"TypeError: bad id\" } chai_expect(Fn(\"f\")).to.throw_(\"Error\", \"bad\")",
         "pass"},
        {"fn f() { throw \"TypeError: bad id\" } chai_expect(Fn(\"f\")).to.throw_(\"nope\")",
         "AssertionError: expected [Function f] to throw error including 'nope' but got 'bad id'"},
        {"fn f() { 1 } chai_expect(Fn(\"f\")).to.throw_()",
         "AssertionError: expected [Function f] to throw an error"},
        {"fn f() { 1 } chai_expect(Fn(\"f\")).not.to.throw_()", "pass"},
        {"chai_expect(5).to.throw_()", "AssertionError: expected 5 to be a function"},
    });
}

}  // namespace

namespace {

TEST(PmResponseAssert, HeadersAndBodies) {
    auto engine = chai_engine();
    domain::response::ResponseRecord record;
    record.status = 200;
    record.status_text = "OK";
    record.headers = {{"Content-Type", "application/json"}};
    // The body has an object inside an array, for the path "items[1].id", and a key with a hyphen,
    // which has to be read as one name.
    record.view.body = R"({"items":[1,{"id":7}],"first-name":"a"})";
    // One handle serves all rows here, so these scripts run against the same response object,
    // wrapped anew for each scope.
    auto host = pm::PmResponse::from_record(record);
    for (ChaiCase const& c : std::vector<ChaiCase>{
             {"res.to.have.header(\"content-type\")", "pass"},
             {"res.to.have.header(\"X-Id\")",
              "AssertionError: expected response to have header with key 'X-Id'"},
             {"res.to.have.header(\"Content-Type\", \"text/plain\")",
              "AssertionError: expected 'Content-Type' response header to be 'text/plain' but got "
              "'application/json'"},
             {"res.to.be.json", "pass"},
             {"res.to.have.jsonBody(\"items[1].id\", 7)", "pass"},
             {"res.to.have.jsonBody(\"items[1].id\", 8)",
              "AssertionError: expected response body json at \"items[1].id\" to contain 8 but got 7"},
             {"res.to.have.jsonBody(\"first-name\")", "pass"},
             {"res.to.have.jsonBody(\"nope\")",
              "AssertionError: expected { items: [ 1, { id: 7 } ], \u2026(1) } in response to contain "
              "property 'nope'"},
             {"res.to.have.body(#{\"first-name\": \"a\", items: [1, #{id: 7}]})", "pass"},
             {"res.to.have.body()", "pass"},
             {"res.to.have.body(\"x\")", "error"},
         }) {
        rhai::Scope scope;
        scope.push("res", pm::pm_object_value(host));
        std::string got = outcome(engine, scope, c.script);
        // The message goes on to print the body, so for this row only its beginning is compared,
        // up to "but got".
        if (std::string_view(c.expected) == "error")
            EXPECT_TRUE(got.starts_with("AssertionError: expected response body to equal 'x' but got"))
                << got;
        else
            EXPECT_EQ(got, c.expected) << c.script;
    }
}

}  // namespace
