// Script modules: `import`, `export`, qualified access and the errors of
// missing modules and members, with an in-memory resolver.
#include <gtest/gtest.h>

#include <map>

#include "platform/rhai/run_helper.h"

namespace {

using rhai_test::Case;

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
    };
    int resolved = 0;
    platform::rhai::Engine engine;
    std::vector<std::string> printed;

    Modules() {
        engine.on_debug(nullptr);
        engine.on_print([this](std::string_view s) { printed.emplace_back(s); });
        engine.set_module_resolver([this](std::string_view path) -> platform::Result<std::string> {
            ++resolved;
            auto it = files.find(path);
            if (it == files.end()) return platform::fail("no such module");
            return it->second;
        });
    }
    void run_table(std::initializer_list<Case> cases) {
        for (auto const& c : cases)
            EXPECT_EQ(rhai_test::run(engine, c.script), c.expected) << c.name << ": " << c.script;
    }
};

TEST_F(Modules, ExportedMembersAndFunctions) {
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

TEST_F(Modules, MissingThingsAndErrorsInside) {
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
         "ERR: Variable not found: missing (line 8, position 13)\nin call to function 'boom' (line 2, "
         "position 1)"},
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

TEST_F(Modules, EachImportRunsTheModuleOnce) {
    EXPECT_EQ(rhai_test::run(engine, "import \"counter\" as a; import \"counter\" as b; 1"), "1");
    EXPECT_EQ(printed, (std::vector<std::string>{"loaded", "loaded"}));
    EXPECT_EQ(resolved, 2);
}

TEST_F(Modules, TooManyModules) {
    engine.limits.max_modules = 1;
    EXPECT_EQ(rhai_test::run(engine, "import \"math\" as a; import \"math\" as b;"),
              "ERR: Too many modules imported (line 1, position 28)");
}

}  // namespace
