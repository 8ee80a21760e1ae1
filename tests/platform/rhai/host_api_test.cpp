// The embedding side beyond the basics: overload choice with any-value
// parameters, custom types with names, getters, setters, indexers and
// operators, native function pointers, parameter lists of function pointers,
// scope operations, AST merging and splitting, calls by name with options,
// termination and engines that are copied or moved.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/rhai/run_helper.h"
#include "platform/thread/named_thread.h"

namespace rhai = platform::rhai;
using P = rhai::ParamType;
using rhai::Kind;
using rhai::Value;
using Args = std::span<Value* const>;

namespace {

// Drives the engine from the embedding side: functions, types and operators are registered in C++,
// scripts call them, and results or error texts are compared. Most tests start from quiet or from
// point_engine, which adds the Point type and its operations on top of quiet. Script values hold a
// Point through a shared pointer, and the native functions reach it by reference through the point
// helper, so a write there is a write to the script's object. Tables of cases share one engine per
// table, and expected texts use the debug form, with quotes around strings and ERR: before errors.
// The last tests cover copied and moved engines, threads and modules read from a temporary folder.
struct Point {
    int64_t x = 0, y = 0;
};

// Ignores its arguments and returns a fixed label, so the result of a call tells which overload
// ran. The text is captured by value and lives as long as the function.
rhai::NativeFn answer(std::string text) {
    return [text](rhai::CallContext&, Args) -> rhai::NativeResult { return Value::string(text); };
}

rhai::Engine quiet() {
    rhai::Engine e;
    e.on_print(nullptr);
    e.on_debug(nullptr);
    return e;
}

// Looks through a shared cell first, because a captured variable holds its value in one. The
// pointer is used without a check, so callers must have a signature or a type name that guarantees
// a Point.
Point& point(Value* v) { return *v->deref().custom_as<Point>(); }

// Registrations below refer to the type by the string "Point", which must match the name given
// here. Several error rows rely on what is left out: there is no property y, no string index, no
// minus operator and no += overload.
rhai::Engine point_engine() {
    auto e = quiet();
    e.register_type_with_name<Point>("Point");
    // Both parameters are declared as Int, so as_int needs no check here. make_custom receives
    // just the pointer, and the value still reports the type name registered with this engine.
    e.register_fn("point", {P::of(Kind::Int), P::of(Kind::Int)}, [](rhai::CallContext& c, Args a) {
        auto p = std::make_shared<Point>(Point{a[0]->as_int(), a[1]->as_int()});
        return rhai::NativeResult(c.engine().make_custom(std::move(p)));
    });
    e.register_getter("Point", "x", [](rhai::CallContext&, Args a) -> rhai::NativeResult {
        return Value::integer(point(a[0]).x);
    });
    e.register_setter("Point", "x", P::of(Kind::Int), [](rhai::CallContext&, Args a) -> rhai::NativeResult {
        point(a[0]).x = a[1]->as_int();
        return Value();
    });
    // Index 0 reads x and any other integer reads y; no index is out of range.
    e.register_indexer_get("Point", P::of(Kind::Int), [](rhai::CallContext&, Args a) -> rhai::NativeResult {
        return Value::integer(a[1]->as_int() == 0 ? point(a[0]).x : point(a[0]).y);
    });
    // The arguments are receiver, index and new value, in that order. The conditional yields a
    // reference to the chosen field, so the assignment writes into the Point itself.
    e.register_indexer_set("Point", P::of(Kind::Int), P::of(Kind::Int),
                           [](rhai::CallContext&, Args a) -> rhai::NativeResult {
                               (a[1]->as_int() == 0 ? point(a[0]).x : point(a[0]).y) = a[2]->as_int();
                               return Value();
                           });
    // Builds a new Point and leaves both operands alone. This operator also serves p += q, since
    // no += is registered for two Points.
    e.register_fn("+", {P::custom_type("Point"), P::custom_type("Point")},
                  [](rhai::CallContext& c, Args a) -> rhai::NativeResult {
                      auto p = std::make_shared<Point>(
                          Point{point(a[0]).x + point(a[1]).x, point(a[0]).y + point(a[1]).y});
                      return c.engine().make_custom(std::move(p));
                  });
    e.register_fn("==", {P::custom_type("Point"), P::custom_type("Point")},
                  [](rhai::CallContext&, Args a) -> rhai::NativeResult {
                      return Value::boolean(point(a[0]).x == point(a[1]).x && point(a[0]).y == point(a[1]).y);
                  });
    // The final true marks a function that changes its first argument in place. Both coordinates
    // move, so point(5, 6) -= 2 leaves 3 and 4.
    e.register_fn(
        "-=", {P::custom_type("Point"), P::of(Kind::Int)},
        [](rhai::CallContext&, Args a) -> rhai::NativeResult {
            point(a[0]).x -= a[1]->as_int();
            point(a[0]).y -= a[1]->as_int();
            return Value();
        },
        true);
    // Moves x alone and returns unit, so tests read the effect from the variable afterwards and
    // not from the result.
    e.register_fn(
        "shift", {P::custom_type("Point"), P::of(Kind::Int)},
        [](rhai::CallContext&, Args a) -> rhai::NativeResult {
            point(a[0]).x += a[1]->as_int();
            return Value();
        },
        true);
    return e;
}

TEST(RhaiHostApi, OverloadChoice) {
    auto e = quiet();
    // A call may fit several of these. pick(1, 2) fits all four with two parameters and takes the
    // one without a wildcard; pick(1, "b") fits (Int, any) and (any, any) and takes the one with
    // fewer wildcards.
    e.register_fn("pick", {P::of(Kind::Int), P::of(Kind::Int)}, answer("int int"));
    e.register_fn("pick", {P::any_value(), P::of(Kind::Int)}, answer("any int"));
    e.register_fn("pick", {P::of(Kind::Int), P::any_value()}, answer("int any"));
    e.register_fn("pick", {P::any_value(), P::any_value()}, answer("any any"));
    e.register_fn("pick", {P::of(Kind::String)}, answer("string"));
    e.register_fn("pick", {}, answer("none"));
    // pick(1) fails although an overload with one parameter exists, because that one wants a
    // string and the integer is not converted. The long row shows how each kind is named in the
    // error.
    rhai_test::Case cases[] = {
        {"exact kinds", "pick(1, 2)", R"("int int")"},
        {"last argument is the first wildcard", "pick(1, \"b\")", R"("int any")"},
        {"then the one before it", "pick(\"a\", 2)", R"("any int")"},
        {"then both", "pick(\"a\", \"b\")", R"("any any")"},
        {"by count", "[pick(), pick(\"s\")]", R"(["none", "string"])"},
        {"no overload fits", "pick(1)", "ERR: Function not found: pick (i64) (line 1, position 1)"},
        {"signature names", "pick(1, 2, \"s\", [], #{}, 'c', 1.5, ())",
         "ERR: Function not found: pick (i64, i64, &str | ImmutableString | String, array, map, char, f64, "
         "()) "
         "(line 1, position 1)"},
    };
    rhai_test::run_table(e, cases);
    // The same signature again replaces the function.
    e.register_fn("pick", {P::of(Kind::Int), P::of(Kind::Int)}, answer("replaced"));
    // This engine has already answered the same call with "int int", so an earlier choice must not
    // outlive the new registration.
    EXPECT_EQ(rhai_test::run(e, "pick(1, 2)"), R"("replaced")");
}

TEST(RhaiHostApi, HostFunctionsOverrideStandardOnes) {
    auto e = quiet();
    EXPECT_EQ(rhai_test::run(e, "let r = 1..4; r.contains(2)"), "true");
    // The standard function has already run on this engine by now, so the override must also win
    // after earlier use.
    e.register_fn("contains", {P::of(Kind::Range), P::of(Kind::Int)}, answer("mine"));
    EXPECT_EQ(rhai_test::run(e, "let r = 1..4; r.contains(2)"), R"("mine")");
    // Other engines keep the standard one.
    EXPECT_EQ(rhai_test::run("let r = 1..4; r.contains(2)"), "true");
}

TEST(RhaiHostApi, CustomTypes) {
    auto e = point_engine();
    // Rows fall into uses that work and errors that name the type and the missing operation. p.x
    // += 1 reads through the getter and writes through the setter, giving 8. p += point(1, 1) has
    // no overload and becomes p = p + point(1, 1), giving 2 and 3. a[0].shift(2) must reach the
    // element in the array and not a copy, so 1 becomes 3.
    rhai_test::Case cases[] = {
        {"type name", "type_of(point(1, 2))", R"("Point")"},
        {"default text is the name", "`${point(1, 2)}`", R"("Point")"},
        {"getter and setter", "let p = point(1, 2); p.x = 7; p.x += 1; p.x", "8"},
        {"indexer", "let p = point(1, 2); p[1] = 5; [p[0], p[1]]", "[1, 5]"},
        {"operators", "let p = point(1, 2) + point(3, 4); [p.x, p[1], p == point(4, 6)]", "[4, 6, true]"},
        {"method by reference", "let p = point(1, 2); p.shift(10); p.x", "11"},
        {"op-assignment overload", "let p = point(5, 6); p -= 2; [p.x, p[1]]", "[3, 4]"},
        {"op-assignment falls back to the operator", "let p = point(1, 2); p += point(1, 1); [p.x, p[1]]",
         "[2, 3]"},
        {"method in a container", "let a = [point(1, 2)]; a[0].shift(2); a[0].x", "3"},
        {"missing getter", "point(1, 2).z",
         "ERR: Unknown property 'z' - a getter is not registered for type 'Point' (line 1, position 13)"},
        {"missing setter", "let p = point(1, 2); p.y = 1.5",
         "ERR: No writable property 'y' - a setter is not registered for type 'Point' to handle 'f64' (line "
         "1, "
         "position 24)"},
        {"missing indexer", "let p = point(1, 2); p[\"k\"]",
         "ERR: Indexer unavailable: Point [string] (line 1, position 24)"},
        {"missing index setter", "let p = point(1, 2); p[\"k\"] = 1.5",
         "ERR: Indexer unavailable: Point [string] = f64 (line 1, position 24)"},
        {"signature", "point(1, 2) - 1", "ERR: Function not found: - (Point, i64) (line 1, position 13)"},
        {"setter on a constant", "const P = point(1, 2); P.x = 3",
         "ERR: Cannot modify constant P (line 1, position 24)"},
    };
    rhai_test::run_table(e, cases);
}

TEST(RhaiHostApi, IndexSetterWithoutGetter) {
    auto e = point_engine();
    // Joins the indexer for integer keys, and the kind of the index picks between them. Any string
    // key writes y.
    e.register_indexer_set("Point", P::of(Kind::String), P::of(Kind::Int),
                           [](rhai::CallContext&, Args a) -> rhai::NativeResult {
                               point(a[0]).y = a[2]->as_int();
                               return Value();
                           });
    // The write through the string key is read back through the integer indexer, where index 1 is
    // y.
    EXPECT_EQ(rhai_test::run(e, "let p = point(1, 2); p[\"y\"] = 7; p[1]"), "7");
    // Having a setter for string keys does not make them readable.
    EXPECT_EQ(rhai_test::run(e, "let p = point(1, 2); p[\"y\"]"),
              "ERR: Indexer unavailable: Point [string] (line 1, position 24)");
}

TEST(RhaiHostApi, NativeFunctionPointers) {
    auto e = quiet();
    Value add = rhai::native_fn_ptr(
        "add",
        [](rhai::CallContext&, Args a) -> rhai::NativeResult {
            return Value::integer(a[0]->as_int() + a[1]->as_int());
        },
        std::vector<std::string>{"a", "b"});
    // Writes through deref_mut, so the change lands in the variable the pointer was called on:
    // n.call(grow) turns 4 into 40. This pointer carries no parameter names.
    Value grow = rhai::native_fn_ptr("grow", [](rhai::CallContext&, Args a) -> rhai::NativeResult {
        a[0]->deref_mut() = Value::integer(a[0]->as_int() * 10);
        return Value();
    });
    rhai::Scope scope;
    scope.push("add", add);
    scope.push("grow", grow);
    // Curried arguments go in front of those of the call, so inc.call(5) adds 1 and 5. call(inc,
    // 1) is the same call in function style and gives 2. n comes last in the array and shows the
    // 40 left by grow.
    auto r = e.eval_with_scope(
        scope,
        "let inc = add.curry(1); let n = 4; n.call(grow); [add.call(2, 3), inc.call(5), call(inc, 1), n]");
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(e.debug(*r), "[5, 6, 2, 40]");
}

TEST(RhaiHostApi, FunctionPointerParameters) {
    auto e = quiet();
    std::vector<std::string> seen;
    e.register_fn("params_of", {P::of(Kind::Fn)},
                  [&seen](rhai::CallContext& c, Args a) -> rhai::NativeResult {
                      // Empty when the parameters cannot be told, as for a name with two overloads
                      // or with no function at all.
                      auto p = c.fn_params(*a[0]);
                      // The count is dereferenced only when the names are known, so the engine
                      // must be able to give both for the same pointer.
                      std::string text = p ? std::to_string(*c.fn_param_count(*a[0])) + ":" : "?";
                      // value_or returns a temporary, which the range loop keeps alive until it
                      // ends; for an unknown list the loop runs zero times.
                      for (auto const& n : p.value_or(std::vector<std::string>{})) text += " " + n;
                      seen.push_back(text);
                      return Value();
                  });
    auto r = e.eval(
        "fn two(a, b) {} fn over(a) {} fn over(a, b) {}\n"
        "let k = 1;\n"
        "params_of(|x, y| x); params_of(|x| x + k); params_of(Fn(\"two\")); "
        "params_of(Fn(\"two\").curry(1));\n"
        "params_of(Fn(\"over\")); params_of(Fn(\"nowhere\"));");
    ASSERT_TRUE(r) << r.error().to_string();
    // A captured variable is not counted, so |x| x + k reports x alone. Currying removes
    // parameters from the front, which leaves b of a and b.
    std::vector<std::string> want{"2: x y", "1: x", "2: a b", "1: b", "?", "?"};
    EXPECT_EQ(seen, want);
}

TEST(RhaiHostApi, CallContextCallsByNameAndMethodStyle) {
    auto e = point_engine();
    e.register_fn("via_name", {P::of(Kind::String), P::any_value()},
                  [](rhai::CallContext& c, Args a) { return c.call_fn(a[0]->text(), {*a[1]}); });
    // The receiver goes on by reference at both steps: the final true brings in the script's
    // variable, and deref_mut hands its inner value to the method. A copy at either step would
    // lose the shift.
    e.register_fn(
        "via_method", {P::any_value(), P::of(Kind::String), P::any_value()},
        [](rhai::CallContext& c, Args a) { return c.call_method(a[1]->text(), a[0]->deref_mut(), {*a[2]}); },
        true);
    e.register_fn("read_prop", {P::any_value(), P::of(Kind::String)},
                  [](rhai::CallContext& c, Args a) { return c.get_property(*a[0], a[1]->text()); });
    // The called function changes a local copy through its this pointer. Returning the result
    // together with that copy makes both visible: 5 times 2 leaves 10 in this, and the result is
    // 11.
    e.register_fn("with_this", {P::of(Kind::Fn), P::any_value()}, [](rhai::CallContext& c, Args a) {
        Value self = *a[1];
        auto r = c.call_fn_ptr(*a[0], {Value::integer(2)}, &self);
        if (!r) return r;
        return rhai::NativeResult(Value::array({*r, self}));
    });
    // Errors raised through the context take the position of the native call, so the missing name
    // is reported at column 1. In the last row each with_this passes 2 to f, and both runs add to
    // the same captured total, which ends at 4.
    rhai_test::Case cases[] = {
        {"script function by name", "fn twice(x) { x * 2 } via_name(\"twice\", 21)", "42"},
        {"native function by name", "via_name(\"to_string\", 1)", R"("1")"},
        {"missing name", "via_name(\"nothing\", 1)",
         "ERR: Function not found: nothing (i64) (line 1, position 1)"},
        {"method style changes the receiver", "let p = point(1, 2); via_method(p, \"shift\", 5); p.x", "6"},
        {"script method sees this", "fn add(n) { this += n; this } let v = 1; via_method(v, \"add\", 2)",
         "3"},
        {"getter by name", "read_prop(point(3, 4), \"x\")", "3"},
        {"map key by name", "read_prop(#{a: 9}, \"a\")", "9"},
        {"pointer with this", "with_this(|n| { this *= n; this + 1 }, 5)", "[11, 10]"},
        {"closure re-entry sees captures",
         "let total = 0; let f = |n| { total += n; total }; "
         "with_this(|n| f.call(n), 0); with_this(|n| f.call(n), 0); total",
         "4"},
    };
    rhai_test::run_table(e, cases);
}

TEST(RhaiHostApi, ScopeOperations) {
    rhai::Scope s;
    s.push("a", Value::integer(1));
    s.push_constant("K", Value::integer(2));
    // A second push of a name shadows the first and does not replace it, so the length is 3 and
    // lookups find the newest entry.
    s.push("a", Value::integer(3));
    EXPECT_EQ(s.len(), 3u);
    EXPECT_EQ(s.get("a")->as_int(), 3);
    EXPECT_EQ(s.is_constant("K"), std::optional<bool>(true));
    EXPECT_EQ(s.is_constant("a"), std::optional<bool>(false));
    // The answer has three states, and an unknown name is kept apart from a variable that is not
    // constant.
    EXPECT_EQ(s.is_constant("none"), std::nullopt);
    auto refused = s.set_value("K", Value::integer(5));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, rhai::ErrorKind::AssignmentToConstant);
    // No script ran, so the message carries no position.
    EXPECT_EQ(refused.error().to_string(), "Cannot modify constant K");
    // Changes the newest a in place, while the next call, with an unknown name, adds a variable.
    ASSERT_TRUE(s.set_value("a", Value::integer(4)));
    ASSERT_TRUE(s.set_value("new", Value::integer(6)));
    EXPECT_EQ(s.get("new")->as_int(), 6);
    auto removed = s.remove("a");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->as_int(), 4);
    EXPECT_EQ(s.get("a")->as_int(), 1);  // the older one is visible again
    EXPECT_FALSE(s.remove("none"));
    // Keeps the first entry and drops the rest, here K and new.
    s.rewind(1);
    EXPECT_EQ(s.len(), 1u);
    EXPECT_FALSE(s.contains("K"));
}

TEST(RhaiHostApi, MergeAndSplitPrograms) {
    auto e = quiet();
    auto a = e.compile("fn f() { 1 } fn g() { 10 } let x = f();");
    auto b = e.compile("fn f() { 2 } x + f() + g()");
    ASSERT_TRUE(a && b);
    // a's statements then b's, with b's `f` replacing a's.
    auto merged = a->merge(*b);
    auto r = e.eval_ast(merged);
    ASSERT_TRUE(r) << r.error().to_string();
    // The replaced f also serves a's own statement, so x is 2 and the sum is 2 + 2 + 10. With a's
    // f kept for that statement it would be 13.
    EXPECT_EQ(r->as_int(), 2 + 2 + 10);
    EXPECT_TRUE(merged.has_function("g", 0));

    // Statements of one with the functions of another.
    auto stmts = e.compile("f() * 100");
    ASSERT_TRUE(stmts);
    // Takes f from a, so the result is 1 * 100. The later run of the same statements with b as the
    // function source gives 200.
    auto run = a->functions_only().merge(stmts->statements_only());
    r = e.eval_ast(run);
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(r->as_int(), 100);
    r = e.eval_ast(*stmts, nullptr, &*b);
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(r->as_int(), 200);

    auto bare = stmts->statements_only();
    EXPECT_FALSE(bare.has_function("f", 0));
    EXPECT_EQ(e.eval_ast(bare).error().to_string(), "Function not found: f () (line 1, position 1)");
    auto fns = a->functions_only();
    // A program without statements succeeds and yields unit.
    r = e.eval_ast(fns);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->is_unit());
    // Works on a copy because clear_statements and combine change the program they are called on,
    // unlike merge.
    auto combined = *a;
    combined.clear_statements();
    combined.combine(*stmts);
    EXPECT_EQ(e.eval_ast(combined)->as_int(), 100);
}

TEST(RhaiHostApi, DrainStatementRunsAmongTheScriptsFunctionsAndVariables) {
    auto e = quiet();
    rhai::Scope scope;
    auto script = e.compile("let seen = 0; fn later(v) { v + 1 }", &scope);
    ASSERT_TRUE(script);
    // Leaves seen in the scope with the value 0, where the next program finds it.
    ASSERT_TRUE(e.eval_ast(*script, &scope));
    auto drain = e.compile("seen = later(seen); seen");
    ASSERT_TRUE(drain);
    // Draws on two sources: seen comes from the scope, and later comes from the program passed as
    // the third argument. later(0) gives 1, which is stored back into the scope.
    auto r = e.eval_ast(*drain, &scope, &*script);
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(r->as_int(), 1);
    EXPECT_EQ(scope.get("seen")->as_int(), 1);
}

TEST(RhaiHostApi, CallFunctionByNameWithOptions) {
    auto e = quiet();
    // add needs names from two places: base is set by the program's own statements, offset must
    // come from the caller's scope.
    auto ast = e.compile(
        "let base = 100;\n"
        "fn add(x) { base + x + offset }\n"
        "fn bump() { this += 1; this }\n"
        "fn fail() { throw \"bad\" }\n"
        "fn leave() { exit(7); 1 }");
    ASSERT_TRUE(ast);
    rhai::Scope scope;
    scope.push("offset", Value::integer(5));
    // The statements run first, and the function sees the scope.
    auto r = e.call_fn_with({}, *ast, "add", {Value::integer(1)}, &scope);
    ASSERT_TRUE(r) << r.error().to_string();
    // 100 from the statements, 1 from the argument and 5 from the scope.
    EXPECT_EQ(r->as_int(), 106);
    EXPECT_EQ(scope.len(), 1u);  // rewound
    // With rewinding off, the variables that the statements create stay in the caller's scope
    // after the call.
    rhai::CallFnOptions keep;
    keep.rewind_scope = false;
    ASSERT_TRUE(e.call_fn_with(keep, *ast, "add", {Value::integer(1)}, &scope));
    EXPECT_EQ(scope.get("base")->as_int(), 100);
    // Without running the statements first `base` comes from the scope.
    scope.set_or_push("base", Value::integer(1));
    // Gives 1 + 1 + 5. Had the statements run, base would be 100 and the result 106.
    EXPECT_EQ(e.call_fn(*ast, "add", {Value::integer(1)}, &scope)->as_int(), 7);

    // The function works on this very value through the pointer, so it must outlive the call, and
    // the change shows in it afterwards.
    Value self = Value::integer(41);
    rhai::CallFnOptions with_this;
    with_this.eval_ast = false;
    with_this.this_ptr = &self;
    EXPECT_EQ(e.call_fn_with(with_this, *ast, "bump", {}, &scope)->as_int(), 42);
    EXPECT_EQ(self.as_int(), 42);

    auto failed = e.call_fn(*ast, "fail", {});
    ASSERT_FALSE(failed);
    // A throw inside a function called by the host keeps its own kind and value; it is not wrapped
    // as InFunctionCall, as a failing call within a script is.
    EXPECT_EQ(failed.error().kind, rhai::ErrorKind::Runtime);
    EXPECT_EQ(failed.error().value.text(), "bad");
    // exit ends the run as a success with its argument as the result, so the 1 after it is never
    // reached.
    EXPECT_EQ(e.call_fn(*ast, "leave", {})->as_int(), 7);
    // The number of arguments is part of finding a function, so add without its one argument
    // counts as not found.
    auto missing = e.call_fn(*ast, "add", {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().to_string(), "Function not found: add");
}

TEST(RhaiHostApi, TerminationAndErrorKinds) {
    auto e = quiet();
    // Returning a value stops the run and puts that value into the error; nullopt lets it go on.
    // Without the stop, the loop in the script would not end.
    e.on_progress([](uint64_t ops) -> std::optional<Value> {
        if (ops > 1000) return Value::string("stop token");
        return std::nullopt;
    });
    // The script's catch must not swallow a termination. If it did, the run would succeed with -1.
    auto r = e.eval("let n = 0; try { loop { n += 1; } } catch { n = -1 } n");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, rhai::ErrorKind::Terminated);
    EXPECT_EQ(r.error().value.text(), "stop token");
    EXPECT_EQ(r.error().variant_name(), "ErrorTerminated");

    auto plain = quiet();
    struct Want {
        char const* script;
        rhai::ErrorKind kind;
    } cases[] = {
        {"throw #{code: 3}", rhai::ErrorKind::Runtime},
        {"nope", rhai::ErrorKind::VariableNotFound},
        {"nope()", rhai::ErrorKind::FunctionNotFound},
        {"1.prop", rhai::ErrorKind::DotExpr},
        {"const C = [1]; C[0] = 2", rhai::ErrorKind::AssignmentToConstant},
        {"fn f() { nope } f()", rhai::ErrorKind::InFunctionCall},
        {"let x = ;", rhai::ErrorKind::Parsing},
        {"import \"velmor_no_such_module\" as m;", rhai::ErrorKind::ModuleNotFound},
    };
    for (auto const& c : cases) {
        auto res = plain.eval(c.script);
        ASSERT_FALSE(res) << c.script;
        EXPECT_EQ(res.error().kind, c.kind) << c.script << ": " << res.error().to_string();
    }
    auto strict = quiet();
    strict.fail_on_missing_property = true;
    strict.limits.max_operations = 50;
    // Answers each path with the same source, which itself fails. The module is therefore found,
    // and the error is InModule and not ModuleNotFound.
    strict.set_module_resolver([](std::string_view) -> platform::expected<std::string, rhai::EvalError> {
        return std::string("let x = nope;");
    });
    Want more[] = {
        {"#{a: 1}.b", rhai::ErrorKind::PropertyNotFound},
        {"loop {}", rhai::ErrorKind::TooManyOperations},
        {"import \"m\" as m;", rhai::ErrorKind::InModule},
    };
    for (auto const& c : more) {
        auto res = strict.eval(c.script);
        ASSERT_FALSE(res) << c.script;
        EXPECT_EQ(res.error().kind, c.kind) << c.script << ": " << res.error().to_string();
    }
    // A thrown map reaches the host as the value itself, not as text.
    auto thrown = plain.eval("throw #{code: 3}");
    EXPECT_EQ(plain.debug(thrown.error().value), R"(#{"code": 3})");
}

TEST(RhaiHostApi, HostResultsObeyTheSizeLimits) {
    auto e = quiet();
    // The limits are inclusive: four characters and two elements pass, five and three do not. They
    // apply to what native functions return, not just to values built by script code.
    e.limits.max_string_size = 4;
    e.limits.max_array_size = 2;
    e.limits.max_map_size = 1;
    // The count must not be negative, since the cast would turn it into a huge size.
    e.register_fn("text", {P::of(Kind::Int)}, [](rhai::CallContext&, Args a) -> rhai::NativeResult {
        return Value::string(std::string(static_cast<size_t>(a[0]->as_int()), 'x'));
    });
    e.register_fn("list", {P::of(Kind::Int)}, [](rhai::CallContext&, Args a) -> rhai::NativeResult {
        return Value::array(std::vector<Value>(static_cast<size_t>(a[0]->as_int()), Value::integer(1)));
    });
    // The keys "0", "1" and so on are distinct, so the map has as many entries as the argument
    // says.
    e.register_fn("record", {P::of(Kind::Int)}, [](rhai::CallContext&, Args a) -> rhai::NativeResult {
        rhai::Map m;
        for (int64_t i = 0; i < a[0]->as_int(); ++i) m.set(std::to_string(i), Value());
        return Value::map(std::move(m));
    });
    rhai_test::run_table(
        e,
        {
            {"string within", "text(4)", "\"xxxx\""},
            {"string over", "text(5)", "ERR: Length of string too large (line 1, position 1)"},
            {"array within", "list(2)", "[1, 1]"},
            {"array over", "list(3)", "ERR: Size of array/BLOB too large (line 1, position 1)"},
            {"map over", "record(2)", "ERR: Size of object map too large (line 1, position 1)"},
            {"method style", "let n = 5; n.text()", "ERR: Length of string too large (line 1, position 14)"},
        });
}

TEST(RhaiHostApi, EnginesCopyAndMove) {
    auto e = point_engine();
    auto ast = e.compile("let p = point(1, 2); p.shift(1); `${p.x} ${type_of(p)}`");
    ASSERT_TRUE(ast);
    EXPECT_EQ(e.eval_ast(*ast)->text(), "2 Point");
    // Registered after the program was compiled. The program prints p.x and the type name but
    // never the Point itself, so its output stays "2 Point".
    e.register_fn("to_string", {P::custom_type("Point")},
                  [](rhai::CallContext&, Args a) -> rhai::NativeResult {
                      return Value::string("P" + std::to_string(point(a[0]).x));
                  });
    rhai::Engine moved = std::move(e);
    // The program was compiled by the engine moved from, and runs on the one moved to.
    EXPECT_EQ(moved.eval_ast(*ast)->text(), "2 Point");
    // Texts of custom values come from the engine they now live in.
    EXPECT_EQ(rhai_test::run(moved, "`${point(5, 6)}`"), R"("P5")");
    EXPECT_EQ(moved.display(moved.make_custom(std::make_shared<Point>(Point{7, 0}))), "P7");
    rhai::Engine copy = moved;
    // Replaces shift in the copy with one that changes nothing, so x stays 1 there and becomes 2
    // in the engine it was copied from. This shows that a copy's registrations are its own.
    copy.register_fn("shift", {P::custom_type("Point"), P::of(Kind::Int)}, answer("copy's"), true);
    // The same compiled program finds each engine's own functions.
    EXPECT_EQ(copy.eval_ast(*ast)->text(), "1 Point");
    EXPECT_EQ(moved.eval_ast(*ast)->text(), "2 Point");
    // A raw engine offers fewer functions: range is absent while len works.
    auto raw = rhai::Engine::raw();
    raw.on_print(nullptr);
    EXPECT_EQ(rhai_test::run(raw, "range(1, 2)"),
              "ERR: Function not found: range (i64, i64) (line 1, position 1)");
    EXPECT_EQ(rhai_test::run(raw, "len([1, 2])"), "2");
}

TEST(RhaiHostApi, EnginesOnSeveralThreadsShareTheStandardTable) {
    std::vector<std::thread> threads;
    // Written by all the threads, hence atomic; matching runs are counted there and compared once
    // at the end.
    std::atomic<int> right{0};
    for (int t = 0; t < 4; ++t) {
        auto th = platform::thread::start_named_thread("rhai test " + std::to_string(t), [&right] {
            for (int i = 0; i < 200; ++i) {
                // A new engine in each round makes construction overlap between threads, not just
                // evaluation. The steps 0, 3, 6 and 9 add up to 18, and four threads of 200 rounds
                // give 800.
                rhai::Engine e;
                if (rhai_test::run(e, "let r = 0; for i in range(0, 10, 3) { r += i } r") == "18") ++right;
            }
        });
        ASSERT_TRUE(th);
        threads.push_back(std::move(*th));
    }
    // Joining comes before reading the count, and it also keeps the counter alive for the threads,
    // which hold a reference to it.
    for (auto& t : threads) t.join();
    EXPECT_EQ(right.load(), 800);
    EXPECT_EQ(rhai::standard_table().get(), rhai::standard_table().get());
}

class RhaiModuleFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Built from the random seed and the address of the fixture, to keep runs from sharing a
        // folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("velmor_rhai_modules_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir_ / "sub");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a script imports it. Writing to an existing name replaces its text.
    void write(std::string const& name, std::string const& text) { std::ofstream(dir_ / name) << text; }
    std::filesystem::path dir_;
};

TEST_F(RhaiModuleFiles, ResolvesCachesAndReports) {
    write("tools.rhai", "export const NAME = \"tools\"; fn twice(x) { x * 2 }");
    write("sub/inner.rhai", "fn f() { missing_thing }");
    write("broken.rhai", "let = ;");
    auto e = quiet();
    e.set_module_resolver(rhai::file_module_resolver(dir_));
    // An import of tools.js reads tools.rhai. The row for the sub-folder imports without trouble
    // and fails at the call, so its error names the module for both the variable and the function.
    // The broken module fails on import, and its error gives both the place inside the module and
    // the place of the import.
    rhai_test::Case cases[] = {
        {"plain", "import \"tools\" as t; [t::NAME, t::twice(4)]", R"(["tools", 8])"},
        {"extension is forced", "import \"tools.js\" as t; t::twice(1)", "2"},
        {"sub-folder", "import \"sub/inner\" as i; i::f()",
         "ERR: Variable not found: missing_thing @ 'sub/inner' (line 1, position 10)\nin call to function "
         "'f' "
         "(from 'sub/inner') (line 1, position 26)"},
        {"missing file", "import \"absent\" as a;", "ERR: Module not found: absent (line 1, position 8)"},
        {"error inside", "import \"broken\" as b;",
         "ERR: Syntax error: Expecting name of a variable (line 1, position 5)\nin module 'broken' (line 1, "
         "position 8)"},
    };
    rhai_test::run_table(e, cases);
    // The text is kept after the first read.
    write("tools.rhai", "fn twice(x) { 0 }");
    // Gives 4 * 2 from the old text; the file on disk would now give 0.
    EXPECT_EQ(rhai_test::run(e, "import \"tools\" as t; t::twice(4)"), "8");
    auto fresh = quiet();
    // A new resolver starts without kept texts and reads the changed file.
    fresh.set_module_resolver(rhai::file_module_resolver(dir_));
    EXPECT_EQ(rhai_test::run(fresh, "import \"tools\" as t; t::twice(4)"), "0");
}

}  // namespace
