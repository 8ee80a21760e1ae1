// Script modules: `import`, `export`, qualified access and the errors of
// missing modules and members, with an in-memory resolver.
#include <gtest/gtest.h>

#include <map>

#include "platform/rhai/run_helper.h"

namespace {

using rhai_test::Case;

// gtest builds a new fixture for every TEST_F, so the engine, the counter and the printed lines
// start fresh in each test. Within one table the engine is shared, so the tables also rely on
// imports of one run not reaching the next.
struct Modules : ::testing::Test {
    std::map<std::string, std::string, std::less<>> files{
        {"math",
         "export const PI = 3;\n"
         "let hidden = 1;\n"
         "let x = 40;\n"
         "export x as answer;\n"
         "export let count = 2;\n"
         "fn add(a, b) { a + b + helper() }\n"
         "private fn helper() { 0 }\n"
         "fn boom() { missing }\n"},
        {"outer", "import \"math\" as inner;\nexport let y = inner::answer + 1;\n"},
        {"bad_syntax", "let = 1;"},
        {"fails", "let a = 1;\nthrow \"bad\";"},
        {"self", "import \"self\" as me;"},
        {"counter", "print(\"loaded\");"},
        {"consts", "export const PI = 3;"},
        {"env",
         "import \"math\" as inner;\n"
         "export const LIST = [1];\n"
         "export const F = Fn(\"seven\");\n"
         "fn seven() { 7 }\n"
         "fn by_name() { Fn(\"seven\") }\n"
         "fn bare() { seven }\n"
         "fn closure() { || seven() + inner::PI }\n"
         "fn pi() { inner::PI }\n"
         "fn inner_boom() { inner::boom() }\n"
         "fn int.twice() { this * 2 }\n"
         "private fn int.hidden() { 0 }\n"
         "const SECRET = 42;\n"
         "fn secret() { global::SECRET }\n"
         "fn bare_method() { seven.type_of() }\n"},
    };
    // Counts resolver calls, failed lookups included, which shows whether a repeated import asks
    // for the source again.
    int resolved = 0;
    platform::rhai::Engine engine;
    // Collects what scripts print, in order, so that a test can see how often a module body ran.
    std::vector<std::string> printed;

    Modules() {
        engine.on_debug(nullptr);
        // The view is copied into a string here, so the text stays valid after the callback
        // returns.
        engine.on_print([this](std::string_view s) { printed.emplace_back(s); });
        // The resolver hands back source text or an error. It captures the fixture, so a test may
        // read the counter after a run.
        engine.set_module_resolver(
            [this](std::string_view path) -> platform::expected<std::string, platform::rhai::EvalError> {
                // Counted ahead of the early returns, so a path that fails is counted too.
                ++resolved;
                using platform::rhai::ErrorKind;
                // A System error must reach the script with its own text; the engine only adds the
                // position of the import path.
                if (path == "locked")
                    return platform::unexpected(platform::rhai::make_error(
                        ErrorKind::System, "Cannot open script file 'locked.rhai': permission denied"));
                // For an unknown path the text "gone" must not show up: the table expects "Module
                // not found: nope", which names the path instead.
                auto it = files.find(path);
                if (it == files.end())
                    return platform::unexpected(
                        platform::rhai::make_error(ErrorKind::ModuleNotFound, "gone"));
                // Returns a copy, so the stored source stays in place for another import of the
                // same path.
                return it->second;
            });
    }
    // The qualified call is needed, since this member hides the free functions of the same name.
    void run_table(std::initializer_list<Case> cases) { rhai_test::run_table(engine, cases); }
};

// Results trace back to the sources: x is 40 and leaves "math" only as answer, so y in "outer" is
// 40 + 1 = 41, and y plus the inner PI gives 44.
TEST_F(Modules, ExportedMembersAndFunctions) {
    // For the alias used twice, m must mean "outer" after the second import; "math" has no y, so a
    // lookup in the first one would fail.
    run_table({
        {"exported constant", "import \"math\" as m; m::PI", "3"},
        {"export under an alias", "import \"math\" as m; m::answer", "40"},
        {"export let", "import \"math\" as m; m::count", "2"},
        {"function calls a private one", "import \"math\" as m; m::add(1, 2)", "3"},
        {"from inside a script function", "import \"math\" as m; fn f() { m::add(m::PI, 1) } f()", "4"},
        {"sub-module path", "import \"outer\" as o; o::y + o::inner::PI", "44"},
        {"import yields unit", "import \"math\" as m", "()"},
        {"path from an expression", "let p = \"ma\" + \"th\"; import p as m; m::PI", "3"},
        {"latest alias wins", "import \"math\" as m; import \"outer\" as m; m::y", "41"},
    });
}

// An import error points at the path (position 8), an access error at the start of the qualified
// name (position 21, after the 20 characters of the import statement).
TEST_F(Modules, MissingThingsAndErrorsInside) {
    // Errors from a module carry two places: the one in the module's source, marked with @ and its
    // name, and last the one in the calling script. Each module crossed adds its own part, as the
    // case through "env" shows. The self import must end in an error instead of endless recursion,
    // and its text has no chain of "in module" lines.
    run_table({
        {"module not found", "import \"nope\" as m;", "ERR: Module not found: nope (line 1, position 8)"},
        {"alias never imported", "m::x", "ERR: Module not found: m (line 1, position 1)"},
        {"hidden variable", "import \"math\" as m; m::hidden",
         "ERR: Variable not found: m::hidden (line 1, position 21)"},
        {"private function", "import \"math\" as m; m::helper()",
         "ERR: Function not found: m::helper () (line 1, position 21)"},
        {"wrong arity", "import \"math\" as m; m::add(1)",
         "ERR: Function not found: m::add (i64) (line 1, position 21)"},
        {"error in a module function", "import \"math\" as m;\nm::boom()",
         "ERR: Variable not found: missing @ 'math' (line 8, position 13)\nin call to function 'boom' (from "
         "'math') "
         "(line 2, position 1)"},
        {"module function calling another module", "import \"env\" as e;\ne::inner_boom()",
         "ERR: Variable not found: missing @ 'math' (line 8, position 13)\nin call to function 'boom' (from "
         "'math') "
         "@ 'env' (line 9, position 19)\nin call to function 'inner_boom' (from 'env') (line 2, position 1)"},
        {"the catch message places the inner position",
         "import \"math\" as m; let r; try { m::boom() } catch (e) { r = e.message } r",
         "\"Variable not found: missing @ 'math' (line 8, position 13)\\nin call to function 'boom' (from "
         "'math')\""},
        {"the catch map names the source",
         "import \"math\" as m; let r; try { m::boom() } catch (e) { r = [e.function, e.source] } r",
         "[\"boom\", \"math\"]"},
        {"a resolver's own error is kept", "import \"locked\" as m;",
         "ERR: Cannot open script file 'locked.rhai': permission denied (line 1, position 8)"},
        {"syntax error in the module", "import \"bad_syntax\" as m;",
         "ERR: Syntax error: Expecting name of a variable (line 1, position 5)\nin module 'bad_syntax' (line "
         "1, "
         "position 8)"},
        {"run-time error in the module", "import \"fails\" as m;",
         "ERR: Runtime error: bad (line 2, position 1)\nin module 'fails' (line 1, position 8)"},
        {"caught as a module error", "let r = 0; try { import \"nope\"; } catch (e) { r = e.message } r",
         "\"Module not found: nope\""},
        {"path must be a string", "import 42 as m;",
         "ERR: Data type incorrect: i64 (expecting string) (line 1, position 8)"},
        {"self import stops", "import \"self\" as me;", "ERR: Stack overflow (line 1, position 8)"},
    });
}

// The position marks the offending token where there is one: 14 for an export after "{ let x = 1;
// ", 27 for the bang. For the assignment it is the start of the target, 21, not the equals sign.
TEST_F(Modules, ExportSyntax) {
    run_table({
        {"export inside a block", "{ let x = 1; export x; }",
         "ERR: Syntax error: Export statement can only appear at global level (line 1, position 14)"},
        {"export inside a function", "fn f() { export let x = 1; }",
         "ERR: Syntax error: Export statement can only appear at global level (line 1, position 10)"},
        {"export in the main script is harmless", "let x = 1; export x as y; x", "1"},
        {"bang on a module call", "import \"math\" as m; m::add!(1, 2)",
         "ERR: Syntax error: '!' cannot be used to call module functions (line 1, position 27)"},
        {"module variables are read-only", "import \"math\" as m; m::PI = 4;",
         "ERR: Syntax error: Expression cannot be assigned to (line 1, position 21)"},
    });
}

// An alias is looked up while the script runs, not where the function was written: f can use m
// when its caller's block has imported it, even though f is defined before that block.
TEST_F(Modules, ImportsLastToTheEndOfTheirBlock) {
    // Calling f twice gives 3 + 3 = 6, so the import in its body has to work anew on each call and
    // end with it.
    run_table({
        {"block", "{ import \"math\" as m; } m::PI", "ERR: Module not found: m (line 1, position 25)"},
        {"inside the block", "{ import \"math\" as m; m::PI }", "3"},
        {"loop body", "for i in 0..2 { import \"math\" as m; } m::PI",
         "ERR: Module not found: m (line 1, position 39)"},
        {"function body", "fn f() { import \"math\" as m; m::PI } f() + f()", "6"},
        {"function body ends", "fn f() { import \"math\" as m; m::PI } f(); m::PI",
         "ERR: Module not found: m (line 1, position 43)"},
        {"caller's block import seen by a function", "fn f() { m::PI } { import \"math\" as m; f() }", "3"},
        {"top level lasts the run", "import \"math\" as m; { { m::PI } }", "3"},
    });
}

// Names inside a module function resolve in that module, even when the caller holds the function
// pointer or closure. The closure gives 7 + 3 = 10 although the main script knows neither seven
// nor inner.
TEST_F(Modules, ModuleFunctionsKeepTheirModule) {
    // The caller's seven returns 0 and the module's returns 7, so the result tells which one was
    // found. SECRET works the same way: 1 in the caller, 42 in the module, where global:: reaches
    // it without an export.
    run_table({
        {"own import by alias", "import \"env\" as e; e::pi()", "3"},
        {"not the caller's", "import \"env\" as e; inner::PI",
         "ERR: Module not found: inner (line 1, position 20)"},
        {"pointer by name", "import \"env\" as e; let p = e::by_name(); p.call()", "7"},
        {"curried pointer by name", "import \"env\" as e; let p = e::by_name().curry(); p.call()", "7"},
        {"bare name", "import \"env\" as e; call(e::bare())", "7"},
        {"bare name as a receiver", "import \"env\" as e; e::bare_method()", "\"Fn\""},
        {"exported pointer", "import \"env\" as e; e::F.call()", "7"},
        {"closure", "import \"env\" as e; let c = e::closure(); c.call()", "10"},
        {"caller's function of the same name loses",
         "fn seven() { 0 } import \"env\" as e; e::by_name().call()", "7"},
        {"global constants are the module's", "const SECRET = 1; import \"env\" as e; e::secret()", "42"},
        {"caller's own pointers stay its own", "fn seven() { 0 } import \"env\" as e; Fn(\"seven\").call()",
         "0"},
    });
}

// A function declared with a receiver type, such as int.twice, needs no alias: 5 becomes this and
// the result is 10. It still follows the block of its import.
TEST_F(Modules, TypedMethodsAreGlobal) {
    // The "not before" case runs after two that imported "env" on the same engine, so it also
    // checks that such methods end with their run.
    run_table({
        {"after import with alias", "import \"env\" as e; 5.twice()", "10"},
        {"after import without alias", "import \"env\"; 5.twice()", "10"},
        {"not before", "5.twice()", "ERR: Function not found: twice (i64) (line 1, position 3)"},
        {"not private ones", "import \"env\"; 5.hidden()",
         "ERR: Function not found: hidden (i64) (line 1, position 17)"},
        {"not past the block", "{ import \"env\"; } 5.twice()",
         "ERR: Function not found: twice (i64) (line 1, position 21)"},
        {"not in function style", "import \"env\"; twice(5)",
         "ERR: Function not found: twice (i64) (line 1, position 15)"},
    });
}

// The limit is on methods that change the receiver: push on the exported list is refused, while
// len still reads it and gives 1.
TEST_F(Modules, ModuleVariablesAreConstant) {
    run_table({
        {"non-pure method", "import \"env\" as e; e::LIST.push(2);",
         "ERR: Non-pure method 'push' cannot be called on constant (line 1, position 28)"},
        {"pure method", "import \"env\" as e; e::LIST.len()", "1"},
    });
}

TEST_F(Modules, StrictVariablesKnowImportedModules) {
    // Must be set before the table runs. An unknown alias then becomes a syntax error, "Undefined
    // module", where the same script otherwise gives "Module not found". The engine belongs to
    // this test's fixture, so other tests are not affected.
    engine.strict_variables = true;
    run_table({
        {"never imported", "m::PI", "ERR: Syntax error: Undefined module: m (line 1, position 1)"},
        {"imported", "import \"consts\" as m; m::PI", "3"},
        {"function call", "m::add(1, 2)", "ERR: Syntax error: Undefined module: m (line 1, position 1)"},
        {"gone with its block", "{ import \"consts\" as m; } m::PI",
         "ERR: Syntax error: Undefined module: m (line 1, position 27)"},
        {"seen by later functions", "import \"consts\" as m; fn f() { m::PI } f()", "3"},
        {"inside a function", "fn f() { import \"consts\" as m; m::PI } f()", "3"},
    });
}

TEST_F(Modules, EachImportRunsTheModuleOnce) {
    EXPECT_EQ(rhai_test::run(engine, "import \"counter\" as a; import \"counter\" as b; 1"), "1");
    // The module prints once per run of its body, so two lines mean that the second import ran it
    // again.
    EXPECT_EQ(printed, (std::vector<std::string>{"loaded", "loaded"}));
    // The source is fetched again as well; a cache by path would leave this at 1.
    EXPECT_EQ(resolved, 2);
}

TEST_F(Modules, TooManyModules) {
    // The limit counts imports, not different modules: the second import of the same path already
    // exceeds 1, and the error points at its path.
    engine.limits.max_modules = 1;
    EXPECT_EQ(rhai_test::run(engine, "import \"math\" as a; import \"math\" as b;"),
              "ERR: Too many modules imported (line 1, position 28)");
}

}  // namespace
