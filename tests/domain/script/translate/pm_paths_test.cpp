// The line-based scan for "pm." and "postman." paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "domain/script/translate/pm_paths.h"

namespace domain::script::translate {
namespace {

// A path starts at pm or postman where no identifier character or dot stands before it, runs to
// the first character that can't belong to it, and loses trailing dots, so pm. gives pm. The
// comment cut comes before any look at quotes: in x = "a//b"; pm.test() everything after the
// slashes is gone and nothing is found.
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

// The scan passes over lines without a prefix; what it finds in a text is
// what it finds in the text's lines one at a time, in order, each path once.
TEST(TranslatePmPaths, WholeTextMatchesLineByLine) {
    char const* const texts[] = {
        "",
        "\n\n",
        "pm.a",
        "pm.a\n",
        "\npm.a\n\npostman.b\n",
        "x = 1;\ny = 2;\npm.c.d(1)",
        "// pm.hidden\npm.shown",
        "a; // pm.x\nb; // postman.y\n",
        "postman.z; pm.a; postman.z\npm.a.b\r\npm.c\r\n",
        "«pm.é» pm.x\n日本 postman.getGlobalVariable(\"k\")\n",
        "s = 'pm.inside'\n`pm.tick\npm.after`\n",
        "mypm.x\npm.\npm..y\n",
        "pm.a\npm.b\npm.a\npm.c",
        "no paths here\nnor here\n",
    };
    for (std::string_view text : texts) {
        // Builds the reference result from single-line calls. An empty text never enters the loop
        // and expects no paths.
        std::vector<std::string> expected;
        std::string_view rest = text;
        while (!rest.empty()) {
            auto cut = rest.find('\n');
            // For the last line cut is npos and substr takes all that remains. Filtering keeps
            // first-seen order across lines, so a, b, a, c on four lines gives a, b, c.
            for (auto& path : collect_pm_paths(rest.substr(0, cut)))
                if (std::find(expected.begin(), expected.end(), path) == expected.end())
                    expected.push_back(path);
            // Must come before remove_prefix: npos + 1 wraps to 0, nothing would be removed and
            // the loop would not end.
            if (cut == std::string_view::npos) break;
            rest.remove_prefix(cut + 1);
        }
        EXPECT_EQ(collect_pm_paths(text), expected) << text;
    }
}

}  // namespace
}  // namespace domain::script::translate
