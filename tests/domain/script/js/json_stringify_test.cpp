/*
 * Pins the JSON text that scripts get from stringify, including key order, dropped members and
 * indentation. The local helper turns the function's bool result and output string into an
 * optional, so a value that has no JSON text can be told from one that writes an empty string.
 * Number forms differ from those of js_value_to_json_text.
 */
#include "domain/script/js/json_stringify.h"

#include <gtest/gtest.h>

#include "domain/script/event_loop/event_loop.h"

#include "domain/script/js/support.h"

namespace {

using namespace js_test;
using namespace domain::script::js;

std::optional<std::string> stringify(Value const& v, std::string_view unit = "") {
    std::string out;
    if (!json_stringify_into(v, unit, "", out)) return std::nullopt;
    return out;
}

TEST(ScriptValueJsonStringify, WritesAsJavaScriptDoes) {
    struct Case {
        char const* name;
        Value value;
        char const* text;
    };
    // Index-like keys move to the front, so "2" is written before "b" and "a". Undefined and
    // functions become null in arrays, where positions count, but are dropped from maps. A float
    // 1.0 loses its fraction and -0 loses its sign.
    Case const cases[] = {
        {"index keys first", obj({{"b", num(1)}, {"a", arr({num(1), str("x")})}, {"2", boolean(true)}}),
         R"({"2":true,"b":1,"a":[1,"x"]})"},
        {"undefined and functions in arrays", arr({undef(), fn("f")}), "[null,null]"},
        {"undefined and functions in maps", obj({{"a", undef()}, {"f", fn("f")}}), "{}"},
        {"float one", flt(1.0), "1"},
        {"1e21", flt(1e21), "1e+21"},
        {"NaN", flt(kNaN), "null"},
        {"negative zero", flt(-0.0), "0"},
        {"escapes", str("\t\"é\x1f"), R"("\t\"é\u001f")"},
        {"empty containers", arr({arr(), obj()}), "[[],{}]"},
        {"hidden keys", obj({{"__js_class", arr()}, {"__js_proto", obj()}, {"x", num(1)}}), R"({"x":1})"},
        {"null", null(), "null"},
        {"blob", Value::blob({0, 255}), "[0,255]"},
        {"promise", domain::script::event_loop::promise_value(1), "{}"},
        {"char", Value::character('c'), R"("c")"},
        {"host object by its JSON form", make_host([](TestHost& h) {
             h.json = obj({{"code", num(200)}, {"f", fn("f")}});
         }),
         R"({"code":200})"},
        {"shared cells", cell(obj({{"a", cell(num(1))}})), R"({"a":1})"},
        {"function in a cell", obj({{"f", cell(fn("f"))}, {"y", num(2)}}), R"({"y":2})"},
        {"timestamp by display text", Value::timestamp(0), R"("<timestamp>")"},
    };
    for (auto const& c : cases) EXPECT_EQ(stringify(c.value), c.text) << c.name;
    // A bare undefined, or a function even inside a cell, has no JSON text, and the writer returns
    // false.
    EXPECT_EQ(stringify(undef()), std::nullopt);
    EXPECT_EQ(stringify(cell(fn("f"))), std::nullopt);
}

TEST(ScriptValueJsonStringify, IndentsEachLevel) {
    Value v = obj({{"a", num(1)}, {"b", arr({num(1), num(2)})}});
    EXPECT_EQ(stringify(v, "  "), "{\n  \"a\": 1,\n  \"b\": [\n    1,\n    2\n  ]\n}");
    // Empty containers stay on one line, and the dropped "u" leaves no comma behind.
    EXPECT_EQ(stringify(obj({{"a", arr()}, {"b", obj()}, {"u", undef()}}), "\t"),
              "{\n\t\"a\": [],\n\t\"b\": {}\n}");
    EXPECT_EQ(stringify(obj({{"u", undef()}}), "  "), "{}");
    EXPECT_EQ(stringify(arr(), "  "), "[]");
    std::string out = "x=";
    // Output is appended, so "x=" survives. The third argument is the indentation already in
    // force: items get 4 + 2 = 6 blanks and the closing bracket gets 4, while the opening bracket
    // gets none.
    EXPECT_TRUE(json_stringify_into(arr({num(1)}), "  ", "    ", out));
    EXPECT_EQ(out, "x=[\n      1\n    ]");
}

}  // namespace
