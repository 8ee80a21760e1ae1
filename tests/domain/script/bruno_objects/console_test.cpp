/*
 * Runs console calls inside a script engine and compares the lines they leave in the run. The
 * short functions and `js_console` both write to that list, and what a value looks like there
 * depends on the syntax the run was made with.
 */
#include "bruno_run.h"

namespace bruno_test {
namespace {

// Plain `log` adds no level tag, so `log(())` leaves an empty line rather than no line.
TEST(ScriptConsole, LevelFunctions) {
    BrunoRun run(ScriptSyntax::rhai);
    run.eval("warn(3); log(()); error(js_null()); log(1.5); log(2); info(\"i\"); debug(true)");
    EXPECT_EQ(run.lines(), (std::vector<std::string>{"[WARN] 3", "", "[ERROR] null", "1.5", "2", "[INFO] i",
                                                     "[DEBUG] true"}));
}

TEST(ScriptConsole, JsConsoleLines) {
    struct LineCase {
        ScriptSyntax syntax;
        std::string call;
        std::string line;
    };
    // The level is matched by exact case: "Warn" gets no tag. An empty argument list still leaves
    // the tag and its space. `()` prints as null under Bruno syntax but as undefined under Postman
    // syntax.
    for (auto const& c : std::vector<LineCase>{
             {ScriptSyntax::bruno, R"(js_console("log", ["a", 1, true, js_null(), #{x: 1}]))",
              R"(a 1 true null {"x":1})"},
             {ScriptSyntax::bruno, R"(js_console("info", []))", "[INFO] "},
             {ScriptSyntax::bruno, R"(js_console("Warn", ["w"]))", "w"},
             {ScriptSyntax::bruno, R"(js_console("error", [2.0, 0.1, 0.0/0.0]))", "[ERROR] 2 0.1 NaN"},
             {ScriptSyntax::bruno, R"(js_console("debug", [()]))", "[DEBUG] null"},
             {ScriptSyntax::postman, R"(js_console("log", [(), |x| x]))", "undefined [Function (anonymous)]"},
             {ScriptSyntax::postman, R"(js_console("log", [1e21, [1, "a"]]))", R"(1e+21 [1,"a"])"},
         }) {
        BrunoRun run(c.syntax);
        EXPECT_EQ(run.eval(c.call), "()") << c.call;
        EXPECT_EQ(run.lines(), std::vector<std::string>{c.line}) << c.call;
    }
}

// The inner reference back to the bound value is written as null, which ends the recursion and
// gives `[1,null]`.
TEST(ScriptConsole, AValueThatHoldsItselfIsWrittenWithoutOverflow) {
    BrunoRun run(ScriptSyntax::bruno);
    run.bind_cycle("o");
    EXPECT_EQ(run.eval("js_console(\"log\", [o])"), "()");
    EXPECT_EQ(run.lines(), std::vector<std::string>{"[1,null]"});
}

}  // namespace
}  // namespace bruno_test
