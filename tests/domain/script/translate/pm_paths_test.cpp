// The line-based scan for "pm." and "postman." paths.
#include <gtest/gtest.h>

#include "domain/script/translate/pm_paths.h"

namespace domain::script::translate {
namespace {

TEST(TranslatePmPaths, Scan) {
    using Paths = std::vector<std::string>;
    struct Case {
        char const* name;
        char const* text;
        Paths paths;
    } const cases[] = {
        {"a path inside a string is skipped", R"(pm.environment.get("pm.x"))", {"pm.environment.get"}},
        {"a line comment ends the scan", R"(pm.globals.set("a", 1); // pm.test("x"))", {"pm.globals.set"}},
        {"the cut is plain text", R"(x = "a//b"; pm.test())", {}},
        {"identifier characters before pm", "mypm.x; a.pm.x", {}},
        {"boundaries", "(pm.x); $pm.y", {"pm.x", "pm.y"}},
        {"a parenthesis ends the run", "pm.response.json().id", {"pm.response.json"}},
        {"trailing dots are dropped", "pm.", {"pm"}},
        {"strings do not continue onto the next line", "x = `a\npm.b`", {"pm.b"}},
        {"block comments are scanned", "/* pm.c */", {"pm.c"}},
        {"non-ASCII text is passed over", "é pm.a // x\n«pm.b»", {"pm.a", "pm.b"}},
        {"the same path once", "pm.a\npm.a\npm.a", {"pm.a"}},
        {"postman paths", "postman.setEnvironmentVariable(\"a\", 1)", {"postman.setEnvironmentVariable"}},
        {"a backslash skips a quote", R"(x = "\"pm.a"; pm.b)", {"pm.b"}},
    };
    for (auto const& c : cases) EXPECT_EQ(collect_pm_paths(c.text), c.paths) << c.name;
}

}  // namespace
}  // namespace domain::script::translate
