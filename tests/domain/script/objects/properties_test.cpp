/*
 * Runs small Rhai scripts and compares their printed result with an expected text, to pin how
 * script values behave when read, written, listed, copied and marked frozen or sealed. Most rules
 * sit in tables of name, script and result that go through run_script, where undefined prints as
 * () and a thrown error prints with "error: " in front. Where a test needs a shared cell, a host
 * object or a locked cell, it builds the value in C++ and calls the domain functions directly. The
 * name of a row is streamed into the check so that a failure says which row broke.
 */
#include "domain/script/objects/properties.h"

#include <gtest/gtest.h>

#include "domain/script/js/script_engine.h"
#include "domain/script/js/support.h"
#include "domain/script/objects/integrity.h"

namespace {

using namespace js_test;
using domain::script::objects::js_object_integrity;
using domain::script::objects::js_object_integrity_of;

// Reads go through js_get or js_index and writes through js_set. A __js_get_x or __js_set_x entry
// is called in place of the plain key x.
TEST(ScriptValueProperties, ReadsWritesAndDestructuring) {
    struct Case {
        char const* name;
        char const* script;
        char const* result;
    };
    // Length counts UTF-16 units: the letter a is one and the emoji a surrogate pair, so 3. A
    // setter's own result is dropped, so r is 5 and not 99. On an array js_index takes digits with
    // an optional plus, so "+1" finds 20, while "-1", "1.0", "" and "+" give (). Undefined throws
    // when destructured, but null gives (). A getter on a plain object works on a copy, so o.n
    // stays 0.
    Case const cases[] = {
        {"a getter wins over a plain key", "js_get(#{ x: 1, __js_get_x: || 2 }, \"x\")", "2"},
        {"a getter that returns nothing", "js_get(#{ __js_get_x: || {} }, \"x\")", "()"},
        {"a key named length", "js_get(#{ length: 9 }, \"length\")", "9"},
        {"length of a string", "js_get(\"a\U0001F600\", \"length\")", "3"},
        {"length of an array", "js_get([1, 2], \"length\")", "2"},
        {"a property numbers lack", "js_get(5, \"nope\")", "()"},
        {"a property a type's getter gives", "js_get(\"abc\", \"len\")", "3"},
        {"a throwing getter", "js_get(#{ __js_get_x: || { throw \"Error: g\" } }, \"x\")", "error: Error: g"},
        {"a getter changing a plain object loses it",
         "let o = #{ n: 0, __js_get_x: || { this.n += 1; this.n } }; js_get(o, \"x\"); o.n", "0"},
        {"a setter gets the value, the result is the value",
         "let o = #{ __js_set_x: |v| { this.seen = v; 99 } }; let r = o.js_set(\"x\", 5); [r, o.seen]",
         "[5, 5]"},
        {"a plain write", "let o = #{ a: 1 }; o.js_set(\"b\", 2); o.js_set(\"a\", 3); o",
         R"(#{"a": 3, "b": 2})"},
        {"a write on a string", "let s = \"x\"; s.js_set(\"x\", 1)",
         "error: TypeError: cannot set property 'x'"},
        {"a write on a number", "let n = 5; n.js_set(\"x\", 1)", "error: TypeError: cannot set property 'x'"},
        {"destructuring an element", "js_index([10, 20], \"1\")", "20"},
        {"with a plus sign", "js_index([10, 20], \"+1\")", "20"},
        {"a negative index", "js_index([10, 20], \"-1\")", "()"},
        {"a fraction", "js_index([10, 20], \"1.0\")", "()"},
        {"an empty key", "js_index([10, 20], \"\")", "()"},
        {"a lone plus", "js_index([10, 20], \"+\")", "()"},
        {"past the end", "js_index([10, 20], 99)", "()"},
        {"from undefined", "js_index((), \"id\")",
         "error: TypeError: Cannot destructure property 'id' of undefined"},
        {"from null", "js_index(js_null(), \"id\")", "()"},
        {"an object key", "js_index(#{ id: 4 }, \"id\")", "4"},
    };
    for (auto const& c : cases) EXPECT_EQ(run_script(c.script), c.result) << c.name;
}

// The counterpart of the plain-object row above: when the object sits in a shared cell, the
// getter's changes to this must reach the cell.
TEST(ScriptValueProperties, GettersOnSharedObjectsKeepTheirChanges) {
    auto engine = script_engine();
    Value shared = cell(Value());
    auto r = with_context(engine, "fn make() { #{ n: 0, __js_get_x: || { this.n += 1; this.n } } }",
                          [&](rhai::CallContext& ctx) -> rhai::NativeResult {
                              // The object is made by a script function so that its getter is a
                              // real script closure. A failed call is returned at once and shows
                              // up in the ASSERT after the lambda.
                              auto made = ctx.call_fn("make", {});
                              if (!made) return made;
                              shared.cell().value = *made;
                              // This read raises n from 0 to 1 and the next one from 1 to 2.
                              // Returning the second result shows that the first change was kept;
                              // with a copy both reads would give 1.
                              auto first = domain::script::objects::js_property_get(ctx, shared, "x");
                              if (!first) return first;
                              return domain::script::objects::js_property_get(ctx, shared, "x");
                          });
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(r->as_int(), 2);
    EXPECT_EQ(shared.cell().value.entries().find("n")->as_int(), 2);
    shared.cell().value = Value();
}

// Key lists are arrays of strings in insertion order, which is why b comes before a in the
// expected text.
TEST(ScriptValueProperties, KeysAndCreate) {
    struct Case {
        char const* name;
        char const* script;
        char const* result;
    };
    // The word "héllo" has five code points though é takes two bytes, so the keys run from 0 to 4.
    // Entries such as __js_proto stay hidden, and with __js_class present the function m is left
    // out too. Object.create copies the entries instead of linking to the prototype, so setting
    // p.a to 2 leaves o.a at 1.
    Case const cases[] = {
        {"a text by code points", "js_object_keys(\"héllo\")", R"(["0", "1", "2", "3", "4"])"},
        {"a number", "js_object_keys(5)", "[]"},
        {"an array", "js_object_keys([7, 8])", R"(["0", "1"])"},
        {"hidden keys left out", "js_object_keys(#{ __js_proto: #{}, b: 1, a: 2 })", R"(["b", "a"])"},
        {"an instance's methods left out", "js_object_keys(#{ m: Fn(\"m\"), __js_class: [\"A\"], x: 1 })",
         R"(["x"])"},
        {"Object.create copies every entry", "js_object_create(#{ __js_name: \"P\", f: 1 })",
         R"(#{"__js_name": "P", "f": 1})"},
        {"Object.create of null", "js_object_create(js_null())", "#{}"},
        {"a later change of the prototype is not seen",
         "let p = #{ a: 1 }; let o = js_object_create(p); p.a = 2; o.a", "1"},
        {"js_object_with", "js_object_with(#{ a: 1, b: 2 }, \"a\", 5)", R"(#{"a": 5, "b": 2})"},
        {"chai_assert_check passing", "chai_assert_check(true, \"m\")", "true"},
        {"chai_assert_check failing", "chai_assert_check(false, \"expected 1 to equal 2\")",
         "error: AssertionError: expected 1 to equal 2"},
    };
    for (auto const& c : cases) EXPECT_EQ(run_script(c.script), c.result) << c.name;

    // Host objects take one of two paths: an array yields its positions as keys, a key list yields
    // its names unchanged.
    Value host_list = make_host([](TestHost& h) { h.array = std::vector<Value>{num(1), num(2), num(3)}; });
    Value host_keys = make_host([](TestHost& h) { h.key_list = {"url", "method"}; });
    EXPECT_EQ(rhai::debug_text(domain::script::objects::js_object_keys(host_list)), R"(["0", "1", "2"])");
    EXPECT_EQ(rhai::debug_text(domain::script::objects::js_object_keys(host_keys)), R"(["url", "method"])");
}

// The three questions are asked of every value because the levels imply each other: frozen
// includes sealed, and both rule out extensible.
TEST(ScriptValueIntegrity, MarkersAndQuestions) {
    struct Case {
        char const* name;
        Value value;
        bool frozen, sealed, extensible;
    };
    // Several rows mark this one value, which works only because marking a plain object returns a
    // marked copy.
    Value one_key = obj({{"a", num(1)}});
    // Without extensibility an object that still has a key is neither sealed nor frozen, but an
    // empty one counts as both, having no entry left to protect. The level "anything" acts like
    // "extensible" here. Numbers, strings and null answer as frozen; arrays, functions and host
    // objects stay extensible, even after a call to freeze an array.
    Case const cases[] = {
        {"plain object", one_key, false, false, true},
        {"frozen", js_object_integrity(one_key, "frozen"), true, true, false},
        {"sealed", js_object_integrity(one_key, "sealed"), false, true, false},
        {"not extensible with a key", js_object_integrity(one_key, "extensible"), false, false, false},
        {"empty and not extensible", js_object_integrity(obj(), "anything"), true, true, false},
        {"number", num(5), true, true, false},
        {"string", str("s"), true, true, false},
        {"null", null(), true, true, false},
        {"array", arr(), false, false, true},
        {"frozen array", js_object_integrity(arr(), "frozen"), false, false, true},
        {"function", fn("f"), false, false, true},
        {"host object", make_host([](TestHost&) {}), false, false, true},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(js_object_integrity_of(c.value, "frozen"), c.frozen) << c.name;
        EXPECT_EQ(js_object_integrity_of(c.value, "sealed"), c.sealed) << c.name;
        EXPECT_EQ(js_object_integrity_of(c.value, "extensible"), c.extensible) << c.name;
    }
    // The plain object the markers went onto copies is unchanged.
    EXPECT_TRUE(js_object_integrity_of(one_key, "extensible"));

    // A shared object is marked in place; writes still work afterwards.
    Value shared = cell(obj({{"a", num(1)}}));
    // The result can be ignored because the mark lands in the map inside the cell.
    js_object_integrity(shared, "frozen");
    // The mark only answers questions and does not block writes, so adding b must leave the object
    // frozen.
    shared.cell().value.entries().set("b", num(2));
    EXPECT_TRUE(js_object_integrity_of(shared, "frozen"));
    EXPECT_TRUE(js_object_integrity_of(shared, "sealed"));
    EXPECT_FALSE(js_object_integrity_of(shared, "extensible"));
    // A cell being written holds no map for the question.
    shared.cell().locked = true;
    // With the lock set the answers match those for a value without entries, such as the number
    // row: frozen and not extensible.
    EXPECT_TRUE(js_object_integrity_of(shared, "frozen"));
    EXPECT_FALSE(js_object_integrity_of(shared, "extensible"));
    shared.cell().locked = false;
    EXPECT_EQ(
        run_script(
            "let o = js_object_integrity(#{ a: 1 }, \"frozen\"); o.b = 2;\n"
            "[js_object_is(o, \"frozen\"), js_object_is(o, \"sealed\"), js_object_is(o, \"extensible\"), "
            "o.b, js_object_is(5, \"frozen\"), js_object_is([], \"extensible\")]"),
        "[true, true, false, 2, true, true]");
    // The mark must not show up as a key of the object.
    EXPECT_EQ(run_script("let o = js_object_integrity(#{ a: 1 }, \"sealed\"); js_object_keys(o)"),
              R"(["a"])");
}

}  // namespace
