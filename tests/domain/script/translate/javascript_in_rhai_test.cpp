#include "domain/script/translate/javascript_in_rhai.h"

#include <gtest/gtest.h>

namespace domain::script::translate {
namespace {

using opencollection::ScriptKind;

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
        auto found = javascript_in_rhai(c.code, ScriptKind::tests);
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
    auto found = javascript_in_rhai("pm.test(\"t\", () => {});", ScriptKind::tests);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->syntax, opencollection::ScriptSyntax::postman);
    EXPECT_EQ(dialect_switch_label(found->syntax), "Switch to Postman");
    EXPECT_TRUE(foreign_dialect_message(*found).ends_with(
        "Press \"Switch to Postman\" above the script editor to run it as written."))
        << foreign_dialect_message(*found);
}

// Text that parses as Rhai yet reads another dialect's objects where a Rhai
// run has none: the same notice, pointing at the line that reads it.
TEST(JavascriptInRhai, WarnsForDialectObjectsThatRhaiScriptsDoNotHave) {
    struct Case {
        char const* name;
        char const* code;
        ScriptKind kind;
        // Empty: no warning.
        char const* starts;
        std::optional<std::size_t> line;
    } const cases[] = {
        {"postman environment set", "pm.environment.set(\"greeting\",\"Hello World\");",
         ScriptKind::before_request,
         "This is Postman JavaScript, not Rhai (it uses pm, which a Rhai script does not have)", 0},
        {"legacy postman", "let a = 1;\npostman.setGlobalVariable(\"a\", a);", ScriptKind::tests,
         "This is Postman JavaScript, not Rhai (it uses postman", 1},
        {"bruno runtime variable", "bru.setVar(\"a\",1)", ScriptKind::before_request,
         "This is Bruno JavaScript, not Rhai (it uses bru", 0},
        {"inside a Rhai function", "fn f() { pm.x }\nf()", ScriptKind::after_response,
         "This is Postman JavaScript", 0},
        {"bruno response before the request", "let s = res.getStatus();", ScriptKind::before_request,
         "This is Bruno JavaScript, not Rhai (it uses res", 0},
        {"bruno expect", "expect(res.status).to.equal(200);", ScriptKind::tests,
         "This is Bruno JavaScript, not Rhai (it calls expect", std::nullopt},
        // A Rhai script's own names and the values a Rhai run hands it.
        {"declared res", "let res = 1;\nres + 1", ScriptKind::before_request, "", std::nullopt},
        {"declared pm", "let pm = #{environment: #{}};\npm.environment", ScriptKind::before_request, "",
         std::nullopt},
        {"parameter named bru", "fn g(bru) { bru.x }\ng(#{x: 1})", ScriptKind::before_request, "",
         std::nullopt},
        {"closure parameter", "let f = |pm| pm.x;", ScriptKind::tests, "", std::nullopt},
        {"rhai response after the request", "test(\"ok\", res.status == 200);", ScriptKind::tests, "",
         std::nullopt},
        {"rhai request", "req.headers[\"a\"] = \"b\";", ScriptKind::before_request, "", std::nullopt},
        {"own expect", "fn expect(x) { x }\nexpect(1);", ScriptKind::tests, "", std::nullopt},
        {"other unknown name", "npm.run();", ScriptKind::before_request, "", std::nullopt},
        {"a member named pm", "let o = #{pm: 1}; o.pm", ScriptKind::tests, "", std::nullopt},
    };
    for (auto const& c : cases) {
        auto found = javascript_in_rhai(c.code, c.kind);
        if (*c.starts == '\0') {
            EXPECT_FALSE(found) << c.name << ": " << foreign_dialect_message(*found);
            continue;
        }
        ASSERT_TRUE(found) << c.name;
        auto const message = foreign_dialect_message(*found);
        EXPECT_TRUE(message.starts_with(c.starts)) << c.name << ": " << message;
        EXPECT_EQ(found->line, c.line) << c.name;
    }
}

}  // namespace
}  // namespace domain::script::translate
