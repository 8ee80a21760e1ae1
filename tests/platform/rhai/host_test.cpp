// What the host sees: scopes, native functions by name and kinds, by-reference
// receivers, call-backs into script code, custom values and compiled programs.
#include <gtest/gtest.h>

#include "platform/rhai/run_helper.h"

namespace rhai = platform::rhai;
using P = rhai::ParamType;

namespace {

// Checks what a host shares with scripts: native functions, scope variables, custom values and
// compiled programs. Most tests build their engine with host_engine, run a script on it and
// compare the result text or the error. Counter is the custom type, held by shared pointer, so
// that scripts change the same object the getters read. The later tests build tables of native
// functions once, attach them to several engines and check which function wins and whose data it
// sees.
struct Counter {
    int64_t n = 0;
};

rhai::Engine host_engine() {
    rhai::Engine e;
    e.on_print(nullptr);
    e.on_debug(nullptr);
    // Together with the any-value overload that follows, this shows which one a call picks;
    // neither looks at its argument.
    e.register_fn("describe", {P::of(rhai::Kind::Int)},
                  [](rhai::CallContext&, std::span<rhai::Value* const>) -> rhai::NativeResult {
                      return rhai::Value::string("int");
                  });
    e.register_fn("describe", {P::any_value()},
                  [](rhai::CallContext&, std::span<rhai::Value* const>) -> rhai::NativeResult {
                      return rhai::Value::string("any");
                  });
    // Assigns through the argument pointer, and the final true makes that pointer refer to the
    // caller's variable.
    e.register_fn(
        "bump", {P::of(rhai::Kind::Int)},
        [](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
            *a[0] = rhai::Value::integer(a[0]->as_int() + 1);
            return rhai::Value();
        },
        true);
    // Feeds the result of the first call into the second. A failed first call is returned at once,
    // so the second does not run.
    e.register_fn("twice", {P::of(rhai::Kind::Fn), P::any_value()},
                  [](rhai::CallContext& c, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                      auto first = c.call_fn_ptr(*a[0], {*a[1]});
                      if (!first) return first;
                      return c.call_fn_ptr(*a[0], {*first});
                  });
    // The string travels as the value of the error, so a catch in the script receives the string
    // itself.
    e.register_fn("fail_with", {P::of(rhai::Kind::String)},
                  [](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                      return platform::unexpected(rhai::runtime_error(*a[0]));
                  });
    // Gives the type name with the value, without registering the type on the engine first.
    e.register_fn("counter", {}, [](rhai::CallContext&, auto) -> rhai::NativeResult {
        return rhai::Value::custom("Counter", std::make_shared<Counter>());
    });
    // Property reads look for a function named get$ plus the property, and writes for set$ plus
    // the property. c.n += 1 uses both.
    e.register_fn("get$n", {P::custom_type("Counter")},
                  [](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                      return rhai::Value::integer(a[0]->custom_as<Counter>()->n);
                  });
    e.register_fn("set$n", {P::custom_type("Counter"), P::of(rhai::Kind::Int)},
                  [](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                      a[0]->custom_as<Counter>()->n = a[1]->as_int();
                      return rhai::Value();
                  });
    // Used when a Counter is put into an interpolated string.
    e.register_fn(
        "to_string", {P::custom_type("Counter")},
        [](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
            return rhai::Value::string("Counter(" + std::to_string(a[0]->custom_as<Counter>()->n) + ")");
        });
    return e;
}

TEST(RhaiHost, NativeOverloadsByKind) {
    auto e = host_engine();
    EXPECT_EQ(rhai_test::run(e, "[describe(1), describe(\"x\"), describe(1.5)]"), R"(["int", "any", "any"])");
}

TEST(RhaiHost, ByReferenceReceiver) {
    auto e = host_engine();
    // Method style and plain call style both change x, so 1 becomes 3.
    EXPECT_EQ(rhai_test::run(e, "let x = 1; x.bump(); bump(x); x"), "3");
    EXPECT_EQ(rhai_test::run(e, "let a = [1, 2]; a[1].bump(); a"), "[1, 3]");
    EXPECT_EQ(rhai_test::run(e, "let m = #{k: 5}; m.k.bump(); m.k"), "6");
    // A constant can be the receiver without an error, but it keeps its value, so the result is
    // still 1.
    EXPECT_EQ(rhai_test::run(e, "const C = 1; C.bump(); C"), "1");
}

TEST(RhaiHost, NativeCallsBackIntoScript) {
    auto e = host_engine();
    // The closure carries its captured k through the native function: 2 * 3 is 6, then 6 * 3 is
    // 18.
    EXPECT_EQ(rhai_test::run(e, "let k = 3; twice(|v| v * k, 2)"), "18");
    EXPECT_EQ(rhai_test::run(e, "fn sq(x) { x * x } twice(Fn(\"sq\"), 3)"), "81");
    // The first call fails, as the 2 in the message shows, and the error comes out of the native
    // function with the position of the twice call.
    EXPECT_EQ(rhai_test::run(e, "twice(|v| v / 0, 2)"),
              "ERR: Division by zero: 2 / 0\nin closure call (line 1, position 1)");
}

TEST(RhaiHost, NativeRecursionIsCountedInCallLevels) {
    auto e = host_engine();
    // f calls itself through twice without end, so calls made from native code must count towards
    // the same limit.
    e.limits.max_call_levels = 20;
    auto r = rhai_test::run(e, "fn f(v) { twice(Fn(\"f\"), v) } f(1)");
    // Compares the start alone, which leaves open how the calls behind the error are listed.
    EXPECT_TRUE(r.starts_with("ERR: Stack overflow")) << r;
}

TEST(RhaiHost, StringErrorsBecomeRuntimeErrors) {
    auto e = host_engine();
    EXPECT_EQ(rhai_test::run(e, "fail_with(\"nope\")"), "ERR: Runtime error: nope (line 1, position 1)");
    // The catch variable holds "nope", without the prefix that the uncaught error shows.
    EXPECT_EQ(rhai_test::run(e, "let r; try { fail_with(\"nope\"); } catch (err) { r = err; } r"),
              R"("nope")");
}

TEST(RhaiHost, CustomTypeGettersSettersAndText) {
    auto e = host_engine();
    EXPECT_EQ(rhai_test::run(e, "let c = counter(); c.n = 4; c.n += 1; c.n"), "5");
    EXPECT_EQ(rhai_test::run(e, "let c = counter(); c.n = 2; `${c}`"), "\"Counter(2)\"");
    EXPECT_EQ(rhai_test::run(e, "type_of(counter())"), R"("Counter")");
    EXPECT_EQ(rhai_test::run(e, "counter().missing"),
              "ERR: Unknown property 'missing' - a getter is not registered for type 'Counter' (line 1, "
              "position 11)");
}

TEST(RhaiHost, ScopeVariablesAndTopLevelPersistence) {
    auto e = host_engine();
    rhai::Scope scope;
    scope.push("base", rhai::Value::integer(10));
    scope.push_constant("LIMIT", rhai::Value::integer(3));
    // total takes 10 + 3 before base grows to 11. A let at the top level stays in the host's scope
    // after the run, so total can be read from there.
    auto r = e.eval_with_scope(scope, "let total = base + LIMIT; base += 1; total");
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(r->as_int(), 13);
    EXPECT_EQ(scope.get("base")->as_int(), 11);
    EXPECT_EQ(scope.get("total")->as_int(), 13);
    auto c = e.eval_with_scope(scope, "LIMIT = 4;");
    ASSERT_FALSE(c);
    EXPECT_EQ(c.error().to_string(), "Cannot modify constant LIMIT (line 1, position 1)");
    // A closure captures a host variable as a shared cell.
    auto f = e.eval_with_scope(scope, "let add = |d| base += d; add.call(5); base");
    ASSERT_TRUE(f) << f.error().to_string();
    // base was 11 after the first script, and the closure adds 5 to the host's variable, not to a
    // copy.
    EXPECT_EQ(f->as_int(), 16);
}

// A host's text handed in without a copy reads as any string; whatever a
// script changes is its own copy, and the host's text stays as it was.
TEST(RhaiHost, SharedHostTextReadsAsAStringAndIsNeverChanged) {
    // Rows cover reading, appending, changing in place and changing a copy. With t changed to
    // "abcd", body + t gives "abcabcd", so the change to t does not show in body.
    struct Case {
        char const* script;
        char const* result;
    } const cases[] = {
        {"body", R"("abc")"},
        {"body.len()", "3"},
        {"body += body; body", R"("abcabc")"},
        {"body += \"d\"; body", R"("abcd")"},
        {"body.make_upper(); body", R"("ABC")"},
        {"body.replace(\"b\", \"x\"); body", R"("axc")"},
        {"body.truncate(1); body", R"("a")"},
        {"let t = body; t += \"d\"; body + t", R"("abcabcd")"},
        {"let m = #{b: body}; m.b += \"!\"; body + m.b", R"("abcabc!")"},
    };
    auto const host = std::make_shared<std::string const>("abc");
    auto e = host_engine();
    for (auto const& c : cases) {
        // A new scope for each row keeps the change made by one script out of the next.
        rhai::Scope scope;
        scope.push("body", rhai::Value::shared_string(host));
        auto r = e.eval_with_scope(scope, c.script);
        ASSERT_TRUE(r) << c.script << ": " << r.error().to_string();
        EXPECT_EQ(e.debug(*r), c.result) << c.script;
        EXPECT_EQ(*host, "abc") << c.script;
    }
}

TEST(RhaiHost, RunWithFunctionsOfAnotherProgram) {
    auto e = host_engine();
    auto lib = e.compile("fn helper(x) { x * 3 }");
    auto main = e.compile("helper(4)");
    ASSERT_TRUE(lib && main);
    // The third argument lends the functions of lib to main, which has none of its own.
    auto r = e.eval_ast(*main, nullptr, &*lib);
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(r->as_int(), 12);
    auto called = e.call_fn(*lib, "helper", {rhai::Value::integer(5)});
    ASSERT_TRUE(called);
    EXPECT_EQ(called->as_int(), 15);
}

TEST(RhaiHost, SelfCapturingClosuresAreReleasedAfterTheRun) {
    auto e = host_engine();
    auto held = std::make_shared<Counter>();
    std::weak_ptr<Counter> watch = held;
    // Captures held by reference, so the function owns no Counter itself. A captured copy would
    // keep the object alive for as long as the engine, and the check at the end would fail.
    e.register_fn("held", {}, [&held](rhai::CallContext&, auto) -> rhai::NativeResult {
        return rhai::Value::custom("Counter", held);
    });
    // f is declared before the closure is assigned to it, so the closure captures its own variable
    // and the two hold each other. It also holds c, so the Counter lives until that loop is
    // broken.
    auto r =
        e.eval("let c = held(); let f = (); f = |n| { c; if n > 0 { f.call(n - 1) } else { 0 } }; f.call(3)");
    ASSERT_TRUE(r) << r.error().to_string();
    // Gives up the test's own reference. The result still held in r is the number 0, so only a
    // leftover closure could keep the Counter alive.
    held.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(RhaiHost, TranslatedScriptShapes) {
    auto e = host_engine();
    // x starts as unit, so the inner if takes its else branch, sets x to 5 and yields it as the
    // value of the block.
    EXPECT_EQ(rhai_test::run(
                  e, "let x = (); let v = ({ let __t = x; if __t != () { __t } else { x = 5; x } }); [v, x]"),
              "[5, 5]");
    EXPECT_EQ(
        rhai_test::run(e,
                       "let log = []; try {\n  log.push(1);\n} catch(err) {\n  log.push(2);\n}\nfinally {\n  "
                       "log.push(3);\n}\nlog"),
        "[1, 3]");
    // The selector 2 matches the one test, which sets the start index to 1 before the loop is
    // left.
    EXPECT_EQ(
        rhai_test::run(e,
                       "let __switch_start = -1; let __sw = 2; loop { if __switch_start < 0 && (__sw == 2) { "
                       "__switch_start = 1; } break; } __switch_start"),
        "1");
    // 0xF0 shifted right by 4 is 15, and by 1 more is 7.
    EXPECT_EQ(rhai_test::run(e, "let n = 0xF0; n >>>= 4; n >>> 1"), "7");
}

}  // namespace

namespace {

// Keeps the pointer and does not copy the text, so the argument must outlive the function; the
// calls here pass string literals.
rhai::NativeFn answer(char const* text) {
    return [text](rhai::CallContext&, std::span<rhai::Value* const>) -> rhai::NativeResult {
        return rhai::Value::string(text);
    };
}

TEST(RhaiHost, SharedTableFunctionsReadEachEnginesRunData) {
    struct Tag {
        std::string text;
    };
    auto table = rhai::Engine::build_shared_natives([](rhai::Engine& e) {
        e.register_fn("tag", {},
                      [](rhai::CallContext& ctx, std::span<rhai::Value* const>) -> rhai::NativeResult {
                          // Asks the calling engine from the context, so one shared function gives
                          // each engine its own answer. The pointer is null when that engine has
                          // no data, and the type asked for matches the one stored, const
                          // included.
                          auto const* tag = ctx.engine().run_data<Tag const>();
                          return rhai::Value::string(tag ? tag->text : "none");
                      });
    });
    rhai::Engine a;
    rhai::Engine b;
    a.share_natives(table);
    b.share_natives(table);
    a.set_run_data(std::make_shared<Tag const>(Tag{"a"}));
    // a already has its data while b has none, so nothing leaks through the shared table.
    EXPECT_EQ(b.eval("tag()")->deref().text(), "none");
    b.set_run_data(std::make_shared<Tag const>(Tag{"b"}));
    // A second call replaces the data of the first.
    b.set_run_data(std::make_shared<Tag const>(Tag{"b2"}));
    EXPECT_EQ(a.eval("tag()")->deref().text(), "a");
    EXPECT_EQ(b.eval("tag()")->deref().text(), "b2");
    // Copies and moves carry the data along.
    rhai::Engine c = a;
    rhai::Engine d = std::move(b);
    EXPECT_EQ(c.eval("tag()")->deref().text(), "a");
    EXPECT_EQ(d.eval("tag()")->deref().text(), "b2");
}

}  // namespace

TEST(RhaiHost, SharedTablesSitBetweenTheEnginesOwnFunctionsAndThePackages) {
    auto shared = rhai::Engine::build_shared_natives([](rhai::Engine& e) {
        e.register_fn("who", {}, answer("shared"));
        e.register_fn("kind", {P::any_value()}, answer("shared any"));
        e.register_fn("len", {P::of(rhai::Kind::String)}, answer("shared len"));
        e.register_fn("only_shared", {P::of(rhai::Kind::Int)}, answer("shared int"));
    });
    // Counts the four signatures registered above, so the standard functions are not part of the
    // table.
    ASSERT_EQ(shared->size(), 4u);
    rhai::Engine e;
    e.share_natives(shared);
    e.register_fn("who", {}, answer("own"));
    e.register_fn("kind", {P::of(rhai::Kind::Int)}, answer("own int"));
    struct Case {
        char const* script;
        char const* expected;
    } const cases[] = {
        {"who()", "own"},        // the engine's own first
        {"kind(1)", "own int"},  // an exact kind beats the shared any-value one
        {"kind(\"x\")", "shared any"},
        {"\"abc\".len()", "shared len"},  // shared tables come before the packages
        {"only_shared(1)", "shared int"},
        {"[1, 2].len()", "2"},  // the packages still serve what the tables lack
    };
    // kind(1) fits both the shared any-value function and the engine's own Int one, and takes the
    // latter. kind("x") fits just the shared one.
    for (auto const& c : cases) {
        auto r = e.eval(c.script);
        ASSERT_TRUE(r) << c.script;
        EXPECT_EQ(rhai::display_text(*r), c.expected) << c.script;
    }
    EXPECT_TRUE(e.has_native("only_shared"));
    // A copy keeps the attached tables.
    rhai::Engine copy = e;
    EXPECT_EQ(rhai::display_text(*copy.eval("only_shared(2)")), "shared int");
    // Attaching a table affects one engine, so a new one does not know the function.
    EXPECT_FALSE(rhai::Engine().has_native("only_shared"));
}
