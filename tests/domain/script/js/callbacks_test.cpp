/*
 * Checks how native code calls script functions with JavaScript's loose rules for arguments,
 * `this` and errors. Most tests define script functions, enter a native call through `run` and
 * compare the debug text of what the body returns. They go from single calls to array-style and
 * Node-style callbacks and on to walks over header rows. The last tests cover plain list and text
 * conversions and need no engine.
 */
#include "domain/script/js/callbacks.h"

#include <gtest/gtest.h>

#include "domain/script/js/array_text.h"
#include "domain/script/js/header_rows.h"
#include "domain/script/js/support.h"
#include "domain/script/js/value_lists.h"

namespace {

using namespace js_test;
using namespace domain::script::js;

// Runs `body` inside a native call of a script that defines `defs`; the
// script function `seen` returns what the callbacks recorded.
std::string run(std::string const& defs, std::function<rhai::NativeResult(rhai::CallContext&)> body) {
    // A new engine for each call keeps the functions of one test out of the next. Errors become
    // text with the prefix "error: ", so callers can compare or search either outcome as a string.
    rhai::Engine engine;
    auto r = with_context(engine, defs, std::move(body));
    if (!r) return "error: " + r.error().to_string();
    return rhai::debug_text(*r);
}

TEST(ScriptValueCallbacks, FitsArgumentsToParameters) {
    // Script functions normally need an exact argument count, so the call has to fit the list
    // first: missing arguments become undefined and extra ones are dropped. A parameter whose name
    // starts with `__rest` collects what is left over, so 1, 2, 3 arrive as 1 and [2, 3], and no
    // arguments at all give an empty array.
    char const* defs = "fn three(a, b, c) { [a, b, c] }\n fn rest(a, __rest_more) { [a, __rest_more] }\n";
    struct Case {
        char const* name;
        char const* fn;
        std::vector<Value> args;
        char const* result;
    };
    Case const cases[] = {
        {"one argument of three", "three", {num(1)}, "[1, (), ()]"},
        {"five arguments of three", "three", {num(1), num(2), num(3), num(4), num(5)}, "[1, 2, 3]"},
        {"rest parameter", "rest", {num(1), num(2), num(3)}, "[1, [2, 3]]"},
        {"rest without arguments", "rest", {}, "[(), []]"},
    };
    for (auto const& c : cases) {
        std::string got = run(defs, [&](rhai::CallContext& ctx) {
            // The null pointer means the function is called without a `this`.
            return call_js_function_with_this(ctx, fn(c.fn), nullptr, c.args);
        });
        EXPECT_EQ(got, c.result) << c.name;
    }
    // Curried values fill the parameters: no further argument is passed.
    std::string curried = run("fn two(a, b) { [a, b] }", [](rhai::CallContext& ctx) {
        return call_js_function_with_this(ctx, fn("two", {num(1), num(2)}), nullptr, {num(9)});
    });
    EXPECT_EQ(curried, "[1, 2]");
}

TEST(ScriptValueCallbacks, ThisChangesStayWithTheCaller) {
    Value object = obj({{"x", num(1)}});
    std::string got = run("fn setter(v) { this.x = v; 0 }", [&](rhai::CallContext& ctx) {
        // The object is passed by pointer because the script's changes to `this` have to land in
        // the caller's value. The function itself answers 0, so returning `object` afterwards
        // shows the write and not the answer.
        auto r = call_js_function_with_this(ctx, fn("setter"), &object, {num(5)});
        if (!r) return r;
        return rhai::NativeResult(object);
    });
    EXPECT_EQ(got, R"(#{"x": 5})");
    // A closure defined in the script gets `this` as well.
    std::string closure = run("fn make() { |v| { this.y = v; } }", [&](rhai::CallContext& ctx) {
        // The closure exists only as a value returned by `make`, so it has to be fetched before it
        // can be called. Its error, if there is one, is passed on so that the test shows the real
        // cause.
        auto f = ctx.call_fn("make", {});
        if (!f) return f;
        Value o = obj();
        auto r = call_js_function_with_this(ctx, *f, &o, {str("set")});
        if (!r) return r;
        return rhai::NativeResult(o);
    });
    EXPECT_EQ(closure, R"(#{"y": "set"})");
}

TEST(ScriptValueCallbacks, IterationCallbacksGetTheWantedArguments) {
    char const* defs = "fn all3(a, b, c) { [a, b, c] }\n fn two(a, b) { [a, b] }\n fn none() { 0 }";
    struct Case {
        char const* fn;
        int64_t wanted;
        char const* result;
    };
    // The wanted count may lie outside 0 to 3. A count of 7 still passes just element, index and
    // array, and -1 can be used with a function that takes no parameters.
    Case const cases[] = {{"two", 2, R"(["e", 4])"}, {"all3", 7, R"(["e", 4, ["e"]])"}, {"none", -1, "0"}};
    for (auto const& c : cases) {
        std::string got = run(defs, [&](rhai::CallContext& ctx) {
            return call_js_iteration_callback(ctx, fn(c.fn), str("e"), 4, arr({str("e")}), c.wanted);
        });
        EXPECT_EQ(got, c.result) << c.fn << " " << c.wanted;
    }
}

TEST(ScriptValueCallbacks, NodeCallbacksGiveTheValueBack) {
    // The callback's own answer, 99, is ignored and the value handed in is returned.
    EXPECT_EQ(run("fn cb(err, v) { 99 }",
                  [](rhai::CallContext& ctx) { return call_node_callback(ctx, fn("cb"), str("value")); }),
              R"("value")");
    // The first argument has to be null and not undefined, as Node.js does for success. With
    // another type the function would throw "no" and the search below would fail.
    std::string thrown =
        run("fn cb(err, v) { if type_of(err) != \"null\" { throw \"no\" } throw \"thrown: \" + v }",
            [](rhai::CallContext& ctx) { return call_node_callback(ctx, fn("cb"), str("v")); });
    // Searches for a part of the text, since the error also carries the prefix added by `run`.
    EXPECT_NE(thrown.find("Runtime error: thrown: v"), std::string::npos) << thrown;
}

TEST(ScriptValueCallbacks, HeaderRowsStopAtTheFirstError) {
    Value response = obj({{"headerRows", arr({obj({{"key", str("A")}, {"value", str("1")}}),
                                              obj({{"key", str("B")}, {"value", str("2")}}),
                                              obj({{"key", str("C")}, {"value", str("3")}})})}});
    // The callback throws on the second row. The answer of the first row is then lost too, because
    // the whole walk returns the error in place of a list.
    std::string defs = "let calls = [];\n fn cb(row, i) { if i == 1 { throw \"stop\" } i * 10 }";
    std::vector<int64_t> indexes;
    std::string got = run(defs, [&](rhai::CallContext& ctx) -> rhai::NativeResult {
        auto r = header_rows_iterate(ctx, response, fn("cb"));
        // The walk and the body return different result types, so the error has to be wrapped
        // again before it can leave the body.
        if (!r) return platform::unexpected(r.error());
        return Value::integer(static_cast<int64_t>(r->size()));
    });
    EXPECT_NE(got.find("stop"), std::string::npos) << got;

    std::string ok = run("fn cb(row, i) { row.key + i }", [&](rhai::CallContext& ctx) -> rhai::NativeResult {
        auto r = header_rows_iterate(ctx, response, fn("cb"));
        if (!r) return platform::unexpected(r.error());
        std::vector<Value> answers;
        // Each step holds the callback's answer for one row. The answers come in row order, with
        // indexes counted from 0, which gives "A0", "B1", "C2".
        for (auto& step : *r) answers.push_back(step.answer);
        return arr(std::move(answers));
    });
    EXPECT_EQ(ok, R"(["A0", "B1", "C2"])");

    // The walk step itself: the index starts where the caller says and the
    // error lands in the slot.
    std::string step = run("fn cb(row, i) { if i == 6 { throw \"at six\" } i }", [&](rhai::CallContext& ctx) {
        // Row r0 runs with index 5 and counts as one call. Row r1 runs with index 6 and throws, so
        // the step fills `error` and returns false, which ends the loop before r2. Position and
        // index have moved past the failing row as well, hence 2 and 7 in the result.
        std::vector<Value> rows{str("r0"), str("r1"), str("r2")};
        size_t pos = 0;
        int64_t index = 5;
        std::optional<rhai::EvalError> error;
        int calls = 0;
        while (next_callback_row(rows, pos, ctx, fn("cb"), index, error)) ++calls;
        return rhai::NativeResult(
            arr({num(calls), num(index), boolean(error.has_value()), num(int64_t(pos))}));
    });
    EXPECT_EQ(step, "[1, 7, true, 2]");
}

TEST(ScriptValueCallbacks, HeaderRowLines) {
    EXPECT_EQ(header_row_line(obj({{"key", str("Accept")}, {"value", str("*/*")}})), "Accept: */*\n");
    // A row without a value still gives a full line with an empty value, and each line brings its
    // own newline so that lines can simply be appended.
    EXPECT_EQ(header_row_line(obj({{"key", str("X")}})), "X: \n");
    EXPECT_EQ(header_row_line(obj({{"key", str("N")}, {"value", num(3)}})), "N: 3\n");
}

TEST(ScriptValueCallbacks, ArraySliceAndJoin) {
    std::vector<Value> five{num(1), num(2), num(3), num(4), num(5)};
    // An undefined end means up to the end of the list, and -2 counts back from five elements to
    // index 3.
    EXPECT_EQ(rhai::debug_text(arr(js_array_slice_values(five, num(-2), undef()))), "[4, 5]");
    EXPECT_TRUE(js_array_slice_values(five, num(3), num(1)).empty());
    // Undefined and null join as empty texts but keep their separators, which gives the three
    // dashes after 1. Nested arrays are joined with commas at every depth, whatever the outer
    // separator is, so [2, [3, 4]] becomes 2,3,4.
    std::vector<Value> mixed{num(1), undef(), null(), arr({num(2), arr({num(3), num(4)})}), str("a")};
    EXPECT_EQ(js_join_values(mixed, "-"), "1---2,3,4-a");
    EXPECT_EQ(js_join_values({}, "-"), "");
}

TEST(ScriptValueLists, ElementConversions) {
    std::vector<uint8_t> bytes{0, 7, 255};
    // Bytes are written as unsigned numbers, not as characters: 255 gives "255" and 0 gives "0".
    EXPECT_EQ(bytes_to_decimal_texts(bytes), (std::vector<std::string>{"0", "7", "255"}));
    EXPECT_EQ(rhai::debug_text(arr(bytes_to_int_values(bytes))), "[0, 7, 255]");
    // A shared cell holding undefined has to be treated like undefined itself, which is why both
    // forms are in the list.
    std::vector<Value> values{undef(), cell(undef()), null(), num(1), arr({num(1), num(2)})};
    EXPECT_EQ(values_to_join_texts(values), (std::vector<std::string>{"", "", "", "1", "1,2"}));
    auto json = values_to_json(values);
    // Undefined elements become JSON null and are not left out, so all five positions survive. The
    // fatal check guards the indexing that follows.
    ASSERT_EQ(json.size(), 5u);
    EXPECT_TRUE(json[0].is_null());
    EXPECT_TRUE(json[2].is_null());
    EXPECT_TRUE(json[4].is_array());
}

}  // namespace
