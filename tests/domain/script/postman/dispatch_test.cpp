/*
 * Checks how property reads, writes, method calls and direct calls on pm values reach the host
 * object behind them. Plain shows what an object does when it overrides nothing but its name, and
 * the script cases show the same rules from the script side, where unknown properties read as
 * undefined but unknown methods raise a TypeError. The last tests cover the helpers for property
 * access, percent decoding and calling built-in functions.
 */
#include <gtest/gtest.h>

#include "domain/script/postman/access.h"
#include "domain/script/postman/members.h"
#include "domain/script/postman/pm.h"
#include "pm_fixture.h"

namespace {

using platform::rhai::Value;
using pm_test::PmRun;
namespace pm = domain::script::postman;

// A type that keeps every default of the interface.
class Plain : public pm::HostObject {
public:
    std::string_view type_name() const override { return "Plain"; }
};

TEST(PmHostObject, DefaultsOfEverySlot) {
    auto host = std::make_shared<Plain>();
    pm::HostHandle handle = host;
    EXPECT_TRUE(host->get(handle, "x")->is_unit());
    // The default write reports success but stores nothing, which the read after it confirms.
    EXPECT_TRUE(host->set(handle, "x", Value::integer(1)).has_value());
    EXPECT_TRUE(host->get(handle, "x")->is_unit());
    EXPECT_TRUE(host->method_names().empty());
    EXPECT_TRUE(host->keys().empty());
    EXPECT_EQ(host->to_json().kind(), platform::rhai::Kind::Map);
    EXPECT_EQ(*host->to_display(), "[object Object]");
    EXPECT_FALSE(host->is_callable());
    // An empty result means the object gives no answer to an instance check, which differs from
    // answering false.
    EXPECT_FALSE(host->has_instance(Value()).has_value());
    EXPECT_FALSE(host->as_array().has_value());
    // Wrapping and unwrapping must give back the very same object. A wrong type or a plain number
    // gives null, so callers can use as_host as a type test.
    EXPECT_EQ(pm::as_host<Plain>(pm::pm_object_value(host)), host);
    EXPECT_EQ(pm::as_host<pm::PmRoot>(pm::pm_object_value(host)), nullptr);
    EXPECT_EQ(pm::as_host<Plain>(Value::integer(3)), nullptr);
}

TEST(PmDispatch, PropertiesMethodsAndCalls) {
    // The flag gives the run a response to work on; a run built without it has no pm.response, as
    // the KeyInAHostObject cases show.
    PmRun run(true);
    struct Case {
        std::string script;
        std::string expected;
    };
    // Writing pm.info.x raises nothing and leaves no trace. Errors name the host type and not the
    // script's variable, so pm.response.get() complains about Response.get. Six arguments still
    // reach that message, which marks the widest call tested here that gets as far as the object.
    Case const cases[] = {
        {"pm.nothing_here", "()"},
        {"pm[0]", "()"},
        {"pm.info.x = 5; pm.info.x", "()"},
        {"pm.response.json()", "error: JSONError: Unexpected token at 1:0"},
        {"pm.response.get()", "error: TypeError: Response.get is not a function"},
        {"to_string(pm.response, 16)", "error: TypeError: Response.toString is not a function"},
        {"pm_invoke(pm.response)", "error: TypeError: Response is not a function"},
        {"pm_invoke(File)", "error: TypeError: Class constructor File cannot be invoked without 'new'"},
        {"pm.environment.get(\"a\")", "()"},
        {"let f = pm.setNextRequest; f.anything", "()"},
        {"to_string(pm.info)", "\"[object Object]\""},
        {"`${pm.cookies}`", "\"\""},
        {"pm_call_method(pm.response, \"frobnicate\")",
         "error: TypeError: Response.frobnicate is not a function"},
        {"js_search(pm.response, \"indexOf\", 1, ())",
         "error: TypeError: Response.indexOf is not a function"},
        {"pm.response.get(1, 2, 3, 4, 5, 6)", "error: TypeError: Response.get is not a function"},
        {"pm.execution.setNextRequest(\"b\"); 1", "1"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
    // Seven arguments after the receiver match no registration.
    std::string seven = run.run("pm.response.get(1, 2, 3, 4, 5, 6, 7)");
    EXPECT_TRUE(seven.starts_with("error: ")) << seven;
    // The engine rejects the call itself, so the object's own message must be absent.
    EXPECT_EQ(seven.find("is not a function"), std::string::npos) << seven;
}

// `key in object` and hasOwnProperty: a key the object lists, or a property
// that reads as something other than undefined.
TEST(PmDispatch, KeyInAHostObject) {
    PmRun run;
    struct Case {
        char const* script;
        char const* expected;
    } const cases[] = {
        {"\"eventName\" in pm.info", "true"}, {"\"requestName\" in pm.info", "false"},
        {"\"setNextRequest\" in pm", "true"}, {"\"response\" in pm", "false"},
        {"\"nope\" in pm.request", "false"},  {"0 in pm.info", "false"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
}

TEST(PmDispatch, ReceiverWithoutHostObject) {
    PmRun run;
    // The value has the host object type but no object inside. Property read, method call and
    // direct call must each turn that into a script error instead of following the null pointer.
    run.scope.push("empty", pm::pm_object_value(nullptr));
    EXPECT_EQ(run.run("empty.x"), "error: not a Postman object");
    EXPECT_EQ(run.run("empty.get()"), "error: not a Postman object");
    EXPECT_EQ(run.run("pm_invoke(empty)"), "error: not a Postman object");
}

TEST(PmDispatch, BoundMethodCallsLikeTheDirectCall) {
    PmRun run;
    // The method is taken off pm before it is called, so it must remember its receiver for the
    // choice to reach the journal.
    EXPECT_EQ(run.run("let f = pm.setNextRequest; f.call(\"next\"); 0"), "0");
    // Taken only after the script has finished, and needed because contents is read directly here.
    std::lock_guard lock(run.journal->journal_lock);
    EXPECT_EQ(run.journal->contents.next_request, domain::response::NextRequestChoice::named("next"));
}

TEST(PmAccess, PropertyHelpers) {
    auto map = Value::map();
    map.entries().set("u", Value());
    map.entries().set("n", Value::integer(2));
    // A key that is present but holds undefined still gives a value; only a missing key gives
    // none.
    EXPECT_TRUE(pm::js_get_property(map, "u").has_value());
    EXPECT_FALSE(pm::js_get_property(map, "missing").has_value());
    auto object = pm::pm_object_value(std::make_shared<Plain>());
    // js_get_property finds nothing on this host object, whereas host_property returns the
    // object's own answer, here undefined. It gives none only when the value is not a host object.
    EXPECT_FALSE(pm::js_get_property(object, "u").has_value());
    EXPECT_FALSE(pm::host_property(Value::integer(1), "x").has_value());
    ASSERT_TRUE(pm::host_property(object, "x").has_value());
    EXPECT_TRUE(pm::host_property(object, "x")->is_unit());
    EXPECT_TRUE(pm::is_callable_value(Value::fn("f")));
    // Two kinds of value count as callable: a script function pointer and a host object that says
    // it is callable. Plain keeps the default and is refused.
    EXPECT_TRUE(pm::is_callable_value(pm::pm_object_value(std::make_shared<pm::PmFunction>("atob"))));
    EXPECT_FALSE(pm::is_callable_value(object));
}

TEST(PmAccess, PercentDecode) {
    struct Case {
        std::string text;
        std::optional<std::string> expected;
    };
    // Decoding is all or nothing: one malformed escape, as in 100% or %%41, fails the whole text.
    // %FF is well formed but its byte is not valid UTF-8, so it fails too, while %C3%A9 makes one
    // character. A plus sign is not turned into a space.
    Case const cases[] = {
        {"%41", "A"},           {"%C3%A9", "\xC3\xA9"}, {"a+b", "a+b"}, {"%4", std::nullopt},
        {"%zz", std::nullopt},  {"%FF", std::nullopt},  {"", ""},       {"100%", std::nullopt},
        {"%%41", std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(pm::percent_decode(c.text), c.expected) << c.text;
}

TEST(PmAccess, InvokeCallback) {
    PmRun run;
    EXPECT_EQ(run.run("pm_invoke(btoa, \"hi\")"), "\"aGk=\"");
    // Here the function is found by name and its arguments come as one array, unlike pm_invoke,
    // which takes the function value and separate arguments.
    EXPECT_EQ(run.run("js_call_global(\"atob\", [\"aGk=\"])"), "\"hi\"");
    // String(atob) reads as a native function does in JavaScript.
    EXPECT_EQ(run.run("to_string(atob)"), "\"function atob() { [native code] }\"");
    EXPECT_EQ(run.run("to_string(btoa)"), "\"function btoa() { [native code] }\"");
    // Leaving the argument out is not an error: btoa still encodes something and returns a text.
    EXPECT_EQ(run.run("pm_invoke(btoa)"), "\"dW5kZWZpbmVk\"");
}

}  // namespace
