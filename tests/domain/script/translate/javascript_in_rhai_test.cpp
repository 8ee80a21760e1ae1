#include "domain/script/translate/javascript_in_rhai.h"

#include <gtest/gtest.h>

namespace domain::script::translate {
namespace {

TEST(JavascriptInRhai, WarnsOnlyForDialectCodeThatDoesNotParse) {
    struct Case {
        char const* code;
        // Empty: no warning.
        char const* starts;
        std::optional<std::size_t> line;
    } const cases[] = {
        {"pm.test(\"ok\", function () {\n  pm.response.to.have.status(200);\n});",
         "This is Postman JavaScript, not Rhai (", 0},
        {"let a = 1;\nvar b = bru.getVar(\"x\");", "This is Bruno JavaScript, not Rhai (", 1},
        {"postman.setEnvironmentVariable(\"a\", 1); var x = {a: 1};", "This is Postman JavaScript", 0},
        // Parses as Rhai: a map or method call named pm is the user's own.
        {"let pm = #{x: 1}; pm.x", "", std::nullopt},
        {"test(\"ok\", res.status == 200);", "", std::nullopt},
        // Fails to parse but calls neither object: the parse error is the story.
        {"let = ;", "", std::nullopt},
        {"npm.run(function () {});", "", std::nullopt},
    };
    for (auto const& c : cases) {
        auto warning = javascript_in_rhai(c.code);
        if (*c.starts == '\0') {
            EXPECT_FALSE(warning) << c.code;
            continue;
        }
        ASSERT_TRUE(warning) << c.code;
        EXPECT_TRUE(warning->message.starts_with(c.starts)) << warning->message;
        EXPECT_EQ(warning->line, c.line) << c.code;
    }
    auto warning = javascript_in_rhai("pm.test(\"t\", () => {});");
    ASSERT_TRUE(warning);
    EXPECT_TRUE(warning->message.ends_with("choose Postman as the script syntax in Settings"))
        << warning->message;
}

}  // namespace
}  // namespace domain::script::translate
