/*
 * Runs short scripts through the engines used before and after a request and compares the error
 * kind, the error text or the value they give. The Built fixture makes one engine with its own
 * journal, test results, event loop and sender. Its run and message helpers execute a script and
 * then drain that loop, so callbacks the script left behind run before the outcome is read. Tests
 * that need a plain value call the engine's eval directly. InstalledStandIns, where a test uses
 * it, is created before the first Built, because the constructor reads the installed function
 * groups.
 */
#include "domain/script/engine_build.h"

#include <gtest/gtest.h>

#include "domain/script/run_script.h"
#include "stand_ins.h"

namespace domain::script {
namespace {

namespace rhai = platform::rhai;
using testing::InstalledStandIns;
using testing::SenderStandIn;

enum class Which { pre, post, post_without_sender };

// Members are initialised in the order written: loop takes results, so results has to be declared
// above it. The journal and results are shared with the engine, which lets a test read what a
// script left there.
struct Built {
    SharedJournal journal = std::make_shared<ScriptVarJournal>();
    SharedTestResults results = std::make_shared<TestResultList>();
    event_loop::SharedEventLoop loop = std::make_shared<event_loop::EventLoop>(results);
    SenderStandIn sender;
    rhai::Engine engine;

    // The run state is filled in before either register call, because the engine built from it
    // takes its syntax and memory limit from there. The default turns megabytes into bytes by
    // shifting left by 20.
    Built(Which which, ScriptSyntax syntax = ScriptSyntax::rhai,
          std::size_t memory = std::size_t{kDefaultScriptMemoryMb} << 20) {
        auto state = new_script_run_state();
        state.syntax = syntax;
        state.script_memory_bytes = memory;
        auto groups = installed_engine_groups();
        if (which == Which::pre)
            engine = register_request_api(journal, results, sender.sender(), state, loop, groups);
        else
            engine =
                register_response_api(results, journal, state,
                                      which == Which::post ? sender.sender() : SharedSender(), loop, groups);
    }
    // The error's kind, or "ok".
    std::string run(std::string_view text) {
        // A new scope for each call, so one script's variables are not visible to the next one run
        // on the same engine.
        rhai::Scope scope;
        auto ran = run_script_and_drain(engine, scope, text, loop, {});
        if (ran) return "ok";
        // A failure inside a script function can arrive wrapped in a call error, so the kind comes
        // from the innermost error. A stack overflow then reads ErrorStackOverflow however many
        // calls surround it.
        return std::string(ran.error().innermost().variant_name());
    }
    // The error's text, or "ok".
    std::string message(std::string_view text) {
        rhai::Scope scope;
        auto ran = run_script_and_drain(engine, scope, text, loop, {});
        // Unlike run, this keeps the whole error text with its line and position, which the
        // nesting test compares.
        return ran ? "ok" : ran.error().to_string();
    }
};

// Each pass of the loop costs about three operations. 50,000 passes come to about 150,000 and
// 100,000 passes to about 300,000, so the before-request budget lies between those two and the
// other budget below the first.
TEST(ScriptEngine, OperationBudgetsDifferByPhase) {
    InstalledStandIns stand_ins;
    // About 150,000 operations: within the before-request budget only.
    std::string loop = "let n = 0; for i in 0..50000 { n += 1; }";
    EXPECT_EQ(Built(Which::pre).run(loop), "ok");
    EXPECT_EQ(Built(Which::post).run(loop), "ErrorTooManyOperations");
    EXPECT_EQ(Built(Which::pre).run("let n = 0; for i in 0..100000 { n += 1; }"), "ErrorTooManyOperations");
}

TEST(ScriptEngine, CallsNestNinetySixDeep) {
    InstalledStandIns stand_ins;
    // down(depth) makes depth + 1 nested calls, from n = depth down to n = 0. A depth of 90 gives
    // 91 levels, which fit in 96; a depth of 120 gives 121, which do not.
    auto recurse = [](int depth) {
        return "fn down(n) { if n > 0 { down(n - 1) } else { 0 } } down(" + std::to_string(depth) + ");";
    };
    for (auto which : {Which::pre, Which::post}) {
        EXPECT_EQ(Built(which).run(recurse(90)), "ok");
        EXPECT_EQ(Built(which).run(recurse(120)), "ErrorStackOverflow");
    }
    // A call back into the script from a native function counts as a level too.
    std::string through_native =
        "fn down(n) { if n > 0 { js_await(js_async(|| down(n - 1))) } else { 0 } } down(60);";
    // 61 calls of down alone would fit. Each round also enters the closure, so down(60) needs 60
    // closure calls on top, at least 121 levels in all.
    EXPECT_EQ(Built(Which::pre).run(through_native), "ErrorStackOverflow");
}

// Expressions nest 64 levels deep at the top level and 64 inside a function
// or a closure (the engine alone stops at 32 there): each pair of
// parentheses is a level, the innermost literal one more, a block body one
// more. One level past the limit fails to parse, at the level's place.
TEST(ScriptEngine, ExpressionsNestSixtyFourDeepAtTheTopAndInsideFunctions) {
    InstalledStandIns stand_ins;
    using Script = std::string (*)(std::string const& nested);
    // A function body or a closure's block spends one level on the block, so 62 pairs parse there
    // and 63 elsewhere. The closure inside a function still gets 63: its count starts anew and
    // leaves out the function around it.
    struct Case {
        char const* name;
        Script script;
        std::size_t deepest;  // the most parentheses that parse
        // The position, counted from 1, is the length of the text before the parentheses, plus the
        // opening parentheses, plus one for the literal. For the let at the top that is 8 + 64 + 1
        // = 73, for the function body 9 + 63 + 1 = 73.
        int position_past;    // where one pair more fails
    } const cases[] = {
        {"a bare expression", [](std::string const& e) { return e; }, 63, 65},
        {"a let at the top", [](std::string const& e) { return "let x = " + e + ";"; }, 63, 73},
        {"a function body", [](std::string const& e) { return "fn f() { " + e + " } f();"; }, 62, 73},
        {"a closure's block", [](std::string const& e) { return "let f = || { " + e + " }; f.call();"; }, 62,
         77},
        {"a closure's expression", [](std::string const& e) { return "let f = || " + e + "; f.call();"; }, 63,
         76},
        {"a closure inside a function",
         [](std::string const& e) { return "fn g() { let f = || " + e + "; f.call() } g();"; }, 63, 85},
    };
    auto nested = [](std::size_t n) { return std::string(n, '(') + "1" + std::string(n, ')'); };
    for (auto which : {Which::pre, Which::post})
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (which == Which::pre ? ", before the request" : ", after it"));
            EXPECT_EQ(Built(which).message(c.script(nested(c.deepest))), "ok");
            EXPECT_EQ(Built(which).message(c.script(nested(c.deepest + 1))),
                      "Syntax error: Expression exceeds maximum complexity (line 1, position " +
                          std::to_string(c.position_past) + ")");
        }
}

// Rhai scripts keep Rhai's own texts and bounds; translated ones join,
// write, split and index as JavaScript does.
TEST(ScriptEngine, TranslatedScriptsTreatTextsAndIndexesAsJavaScriptDoes) {
    InstalledStandIns stand_ins;
    // A few rows differ in small ways. Translated, () joins as undefined on its own but as nothing
    // inside an array, which explains the trailing comma of the nested to_string row. A split
    // limit of 2 keeps the remainder in the last piece in Rhai, while translated scripts drop it.
    struct Case {
        char const* script;
        // An index of -1 counts from the end in Rhai and finds the 2, hence i64. Translated, it
        // finds no element and gives ().
        char const* rhai;
        // Translated callbacks may also take the array: map over [1, 2] gives 1 + 0 + 2 = 3 and 2
        // + 1 + 2 = 5, and reduce over [1, 2, 3] gives 3 + 6 + 9 = 18. Both translated syntaxes
        // share this column.
        char const* translated;
    } const cases[] = {
        {R"("n=" + 42.0)", "n=42.0", "n=42"},
        {R"(1.5 * 2 + "x")", "3.0x", "3x"},
        {R"("v" + 0.25 + 1)", "v0.251", "v0.251"},
        {R"("big " + 1e21)", "big 1e21", "big 1e+21"},
        {R"("i" + 7)", "i7", "i7"},
        {R"("u=" + ())", "u=", "u=undefined"},
        {R"(() + "|")", "|", "undefined|"},
        {R"("a=" + [1, [2, 3]])", "a=[1, [2, 3]]", "a=1,2,3"},
        {R"("o=" + #{k: 1})", "o=#{\"k\": 1}", "o=[object Object]"},
        {R"("b=" + true)", "b=true", "b=true"},
        {R"("n=" + js_null())", "n=null", "n=null"},
        {R"(to_json("abc".split("")))", R"(["","a","b","c",""])", R"(["a","b","c"])"},
        {R"(to_json("".split("")))", R"([""])", "[]"},
        {R"(to_json("a,b,c".split(",", 2)))", R"(["a","b,c"])", R"(["a","b"])"},
        {R"(to_json("a,b".split(",", 0)))", R"(["a,b"])", "[]"},
        {R"(to_json("a,,b".split(",")))", R"(["a","","b"])", R"(["a","","b"])"},
        {R"([3, [4, ()]].to_string())", "[3, [4, ()]]", "3,4,"},
        {R"((3.0).to_string())", "3.0", "3"},
        {R"((1e21).to_string())", "1e21", "1e+21"},
        {R"((2.5).to_string())", "2.5", "2.5"},
        {R"(type_of([1, 2][2]))", "error", "()"},
        {R"(type_of([1, 2][-1]))", "i64", "()"},
        {R"(type_of("ab"[5]))", "error", "()"},
        {R"(type_of(#{a: 1}["b"]))", "()", "()"},
        {R"(to_json([1, 2].map(|x, i, a| x + i + a.len())))", "error", "[3,5]"},
        {R"(to_json([1, 2].map(|x, i| x * i)))", "[0,2]", "[0,2]"},
        {R"(to_json([1, 2, 3].reduce(|acc, x, i, a| acc + x * a.len(), 0)))", "error", "18"},
        {R"(to_json([1, 2, 3].reduce(|acc, x| acc + x, 0)))", "6", "6"},
        // Writing past the end still fails: it cannot grow the array here.
        {R"(let a = [1]; a[3] = 2; a.len())", "error", "error"},
    };
    for (auto syntax : {ScriptSyntax::rhai, ScriptSyntax::postman, ScriptSyntax::bruno})
        for (auto which : {Which::pre, Which::post})
            for (auto const& c : cases) {
                Built built(which, syntax);
                auto r = built.engine.eval(c.script);
                // The value is read as text, so a script that succeeds has to end in a text; hence
                // type_of and to_json in the table. A failure of any kind becomes the word error.
                EXPECT_EQ(r ? r->deref().text() : std::string("error"),
                          syntax == ScriptSyntax::rhai ? c.rhai : c.translated)
                    << c.script;
            }
}

TEST(ScriptEngine, ATranslatedSplitStopsAtTheArrayLimit) {
    InstalledStandIns stand_ins;
    Built built(Which::post, ScriptSyntax::postman);
    // Lowered on the finished engine, so that a text of four pieces is enough to exceed it.
    built.engine.limits.max_array_size = 3;
    EXPECT_TRUE(built.engine.eval(R"("a,b,c".split(","))"));
    // The split's own limit applies first: four pieces are possible, three are made, and three
    // fit.
    EXPECT_TRUE(built.engine.eval(R"("a,b,c,d".split(",", 3))"));
    // One script for each way of splitting: at a text, into single characters and at a regular
    // expression. Each would give the four pieces a, b, c and d.
    for (char const* script : {R"("a,b,c,d".split(","))", R"("abcd".split(""))",
                               R"("a1b2c3d".split(js_regexp(#{pattern: "[0-9]", flags: ""})))"}) {
        auto r = built.engine.eval(script);
        ASSERT_FALSE(r) << script;
        EXPECT_NE(r.error().to_string().find("Invalid array length"), std::string::npos)
            << script << ": " << r.error().to_string();
    }
}

TEST(ScriptEngine, EachEngineHasItsOwnFunctionGroups) {
    InstalledStandIns stand_ins;
    struct Case {
        char const* script;
        Which which;
        // Functions are looked up by argument types as well as by name, so set_header with an
        // integer counts as not found even in the engine that has set_header.
        char const* expected;
    } const cases[] = {
        {"set_header(\"a\", \"b\"); set_url(\"u\"); remove_header(\"a\");", Which::pre, "ok"},
        {"set_header(\"a\", \"b\");", Which::post, "ErrorFunctionNotFound"},
        {"set_url(\"u\");", Which::post, "ErrorFunctionNotFound"},
        {"test_index();", Which::pre, "ErrorFunctionNotFound"},
        {"skip_test(\"x\");", Which::pre, "ErrorFunctionNotFound"},
        {"test_index(); skip_test(\"x\");", Which::post, "ok"},
        {"http(\"http://example.test/\");", Which::pre, "ok"},
        {"http(\"http://example.test/\");", Which::post, "ok"},
        {"http(\"http://example.test/\");", Which::post_without_sender, "ErrorFunctionNotFound"},
        {"set_header(\"a\", 5);", Which::pre, "ErrorFunctionNotFound"},
        {"sleep(0); set_next_request(\"x\"); stop_execution(); skip_request();", Which::post, "ok"},
        {"cookie_count(); cookie_jar_all();", Which::post, "ok"},
    };
    for (auto const& c : cases) EXPECT_EQ(Built(c.which).run(c.script), c.expected) << c.script;
}

TEST(ScriptEngine, BrunoScriptsSendWithTheImmediateForm) {
    InstalledStandIns stand_ins;
    // The deferred form calls back from a timer, after the script's body.
    std::string script = R"(
        let order = [];
        js_send_request(#{url: "http://example.test/"}, |err, res| order.push("callback"));
        order.push("body");
        set_var("order", order);
    )";
    // set_var stores the array as the JSON text it has at that moment. With a deferred callback it
    // holds just the body entry by then, and the later push does not change what was stored.
    for (auto [syntax, expected] :
         {std::pair{ScriptSyntax::bruno, R"(["callback","body"])"},
          std::pair{ScriptSyntax::rhai, R"(["body"])"}, std::pair{ScriptSyntax::postman, R"(["body"])"}}) {
        Built built(Which::pre, syntax);
        ASSERT_EQ(built.run(script), "ok");
        EXPECT_EQ(built.journal->contents.runtime.values.at(0).second, expected) << static_cast<int>(syntax);
    }
}

TEST(ScriptEngine, GrowingAValuePastItsLimitFailsBeforeMemoryRunsOut) {
    InstalledStandIns stand_ins;
    // The memory limit comes before the size limits.
    EXPECT_EQ(Built(Which::post).run("let s = \"x\"; loop { s += s; }"), "ErrorTooMuchMemory");
    EXPECT_EQ(Built(Which::post).run("let a = [0]; loop { a += a; }"), "ErrorTooMuchMemory");
    // One tebibyte, far more than the doubling text reaches, so the limit on the size of a single
    // text is what ends the loop.
    std::size_t const unbounded = std::size_t{1} << 40;
    EXPECT_EQ(Built(Which::post, ScriptSyntax::rhai, unbounded).run("let s = \"x\"; loop { s += s; }"),
              "ErrorDataTooLarge");
    // A map grows one entry per operation: the budget ends it first.
    EXPECT_EQ(Built(Which::post).run("let m = #{}; let i = 0; loop { m[`k${i}`] = i; i += 1; }"),
              "ErrorTooManyOperations");
}

// Each engine holds its values to the run state's memory limit, which the
// settings set; the size of one value alone stays far below it.
TEST(ScriptEngine, TheRunStateSetsTheMemoryLimit) {
    InstalledStandIns stand_ins;
    // 22 doublings make a text of 4 MiB, and each s + i is a new text of about that size. The 40
    // pushed texts hold about 160 MiB, above the 64 MiB limit and below the 256 MiB one.
    std::string const grow =
        "let s = \"x\"; for i in 0..22 { s += s; } let a = [];"
        " for i in 0..40 { a.push(s + i); }";
    std::size_t const mib = std::size_t{1} << 20;
    for (auto which : {Which::pre, Which::post}) {
        EXPECT_EQ(Built(which, ScriptSyntax::rhai, 64 * mib).run(grow), "ErrorTooMuchMemory");
        EXPECT_EQ(Built(which, ScriptSyntax::rhai, 256 * mib).run(grow), "ok");
    }
}

// Text a script hands over is kept until the run ends, so it counts too:
// console lines and variable changes pile up, a variable set again replaces
// what it held. The engines' own variable and console functions.
TEST(ScriptEngine, WhatAScriptHandsOverCountsAgainstTheMemoryLimit) {
    // 20 doublings make a text of 1 MiB. A hundred kept copies pass the 64 MiB limit and ten do
    // not. Setting one name a hundred times keeps one copy at a time, so that fits as well.
    std::string const mb = "let s = \"x\"; for i in 0..20 { s += s; } ";
    struct Case {
        char const* name;
        std::string script;
        char const* outcome;
    } const cases[] = {
        {"console lines", mb + "for i in 0..100 { log(s); }", "ErrorTooMuchMemory"},
        {"JavaScript console lines", mb + "for i in 0..100 { js_console(\"log\", [s]); }",
         "ErrorTooMuchMemory"},
        {"variable changes", mb + "for i in 0..100 { set_env_var(`k${i}`, s); }", "ErrorTooMuchMemory"},
        {"one variable set again", mb + "for i in 0..100 { set_var(\"x\", s); }", "ok"},
        {"a few lines", mb + "for i in 0..10 { log(s); }", "ok"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Built(Which::pre, ScriptSyntax::rhai, std::size_t{64} << 20).run(c.script), c.outcome)
            << c.name;
}

}  // namespace
}  // namespace domain::script
