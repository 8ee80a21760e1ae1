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
        // Bruno's own globals, in JavaScript that Rhai cannot read.
        {"test(\"ok\", () => expect(res.getStatus()).to.equal(200));", "This is Bruno JavaScript", 0},
        {"if (req.getHeader(\"a\") === undefined) { req.setHeader(\"a\", \"b\"); }",
         "This is Bruno JavaScript", 0},
        // Parses as Rhai: a map or method call named pm is the user's own.
        {"let pm = #{x: 1}; pm.x", "", std::nullopt},
        {"test(\"ok\", res.status == 200);", "", std::nullopt},
        // Fails to parse but calls neither object: the parse error is the story.
        {"let = ;", "", std::nullopt},
        {"npm.run(function () {});", "", std::nullopt},
        // Names Bruno's test, but is not JavaScript either.
        {"test(\"ok\", res.status == 200", "", std::nullopt},
    };
    for (auto const& c : cases) {
        auto found = javascript_in_rhai(c.code);
        if (*c.starts == '\0') {
            EXPECT_FALSE(found) << c.code;
            continue;
        }
        ASSERT_TRUE(found) << c.code;
        auto const message = foreign_dialect_message(*found);
        EXPECT_TRUE(message.starts_with(c.starts)) << message;
        EXPECT_EQ(found->line, c.line) << c.code;
    }
    // The way out is the script's own switch, not the default of new scripts.
    auto found = javascript_in_rhai("pm.test(\"t\", () => {});");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->syntax, opencollection::ScriptSyntax::postman);
    EXPECT_EQ(dialect_switch_label(found->syntax), "Switch to Postman");
    EXPECT_TRUE(foreign_dialect_message(*found).ends_with(
        "Press \"Switch to Postman\" above the script editor to run it as written."))
        << foreign_dialect_message(*found);
}

}  // namespace
}  // namespace domain::script::translate
