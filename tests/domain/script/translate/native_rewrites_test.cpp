// The native Bruno-dialect rewrites: cookie and jar aliases, runRequest,
// automatic library imports, and the code mask they search in.
#include <gtest/gtest.h>

#include "domain/script/translate/native_rewrites.h"

namespace domain::script::translate {
namespace {

// An alias declaration disappears and leaves only its line feed, and calls through the alias
// become plain functions. A library gets a require line at the top only if code mentions it and
// the script neither declares nor requires it. Those lines have a fixed order, CryptoJS, lodash,
// moment, even where the script uses moment first.
TEST(TranslateNative, Rewrites) {
    struct Case {
        char const* name;
        char const* text;
        char const* rewritten;
    } const cases[] = {
        {"a jar alias", "const jar = bru.cookies.jar();\njar.getCookie(url, \"sid\")",
         "\ncookie_jar_get(url, \"sid\")"},
        {"jar methods on the jar itself",
         "bru.cookies.jar().setCookie(url, \"a\", \"1\"); f(bru.cookies.jar());",
         "cookie_jar_set_object(url, \"a\", \"1\"); f(cookie_jar);"},
        {"a cookie alias", "let c = bru.cookies\nc.toObject()", "\ncookie_to_object()"},
        {"cookie methods", "bru.cookies.get(\"a\"); bru.cookies .remove (\"b\")",
         "cookie_get(\"a\"); cookie_delete(\"b\")"},
        {"runRequest outside strings and comments",
         "await bru.runRequest (\"a/b\"); x = \"bru.runRequest(\"; // bru.runRequest(",
         "await run_request(\"a/b\"); x = \"bru.runRequest(\"; // bru.runRequest("},
        {"CryptoJS is required for the script", "x = CryptoJS.SHA256(a);",
         "const CryptoJS = require(\"crypto-js\");\nx = CryptoJS.SHA256(a);"},
        {"a mention in a comment only", "// CryptoJS\nx = 1;", "// CryptoJS\nx = 1;"},
        {"lodash by its identifier", "_.map(list, f);", "const _ = require(\"lodash\");\n_.map(list, f);"},
        {"names that only contain an underscore", "a_b; __x;", "a_b; __x;"},
        {"moment when it is called", "moment().format();",
         "const moment = require(\"moment\");\nmoment().format();"},
        {"moment already required", "const moment = require(\"moment\");\nmoment();",
         "const moment = require(\"moment\");\nmoment();"},
        {"CryptoJS declared by the script", "const CryptoJS = lib; CryptoJS.MD5(a);",
         "const CryptoJS = lib; CryptoJS.MD5(a);"},
        {"several libraries in order", "moment(); _.x; CryptoJS.y;",
         "const CryptoJS = require(\"crypto-js\");\nconst _ = require(\"lodash\");\nconst moment = "
         "require(\"moment\");\nmoment(); _.x; CryptoJS.y;"},
    };
    // The whole text is compared, so spacing counts: the spaces around .remove are dropped from
    // the rewritten call.
    for (auto const& c : cases) EXPECT_EQ(rewrite_native_declarations(c.text), c.rewritten) << c.name;
}

// Each hidden character becomes one space and line feeds stay, so a position found in the mask is
// the same position in the script. Whether a slash divides or opens a regular expression depends
// on what precedes it: a value in b / c, a keyword in return /x/.
TEST(TranslateNative, Mask) {
    struct Case {
        char const* name;
        char const* text;
        char const* masked;
    } const cases[] = {
        {"division is no regular expression", "a = b / c / d", "a = b / c / d"},
        {"a regular expression literal", "x = /a\\/b[/]c/g.test(s)", "x =           g.test(s)"},
        {"strings and comments", "a(\"x\", 'y') // z\n/* w */b", "a(   ,    )     \n       b"},
        {"template substitutions stay visible", "`a${ {k: 1}.k }b`", "     {k: 1}.k    "},
        {"a regular expression after a keyword", "return /x/", "return    "},
        {"line feeds in templates stay", "`a\nb`", "  \n  "},
        {"an unclosed string ends at the line", "\"abc\nd", "    \nd"},
    };
    // In the regular expression row neither the escaped slash nor the one in brackets ends the
    // literal, and the flag g stays visible. The template row has to pair the braces of {k: 1}
    // before it can find the end of the substitution.
    for (auto const& c : cases) EXPECT_EQ(mask_non_code(c.text), c.masked) << c.name;
}

TEST(TranslateNative, Helpers) {
    // The replacement goes in literally, so $1 is not read as a capture group, and the quoted a.b
    // stays as it is.
    EXPECT_EQ(rewrite_code_only("f(\"a.b\"); a.b;", "a\\.b", "$1x"), "f(\"a.b\"); $1x;");
    EXPECT_EQ(capture_names("let a = 1; let b = 2;", "let (\\w+)"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(mentions_identifier("x + y1", "y1"));
    EXPECT_FALSE(mentions_identifier("x + y12", "y1"));
    EXPECT_FALSE(mentions_identifier("a.b", "a.c"));
    EXPECT_TRUE(declares_identifier("function  go(", "go"));
    EXPECT_TRUE(mentions_require("require ( 'crypto-js' )", "crypto-js"));
    // The closing quote must follow the library's name directly, or crypto-jsx would pass for
    // crypto-js.
    EXPECT_FALSE(mentions_require("require('crypto-jsx')", "crypto-js"));
    EXPECT_EQ(rewrite_cookie_alias("j.set(a, b); jj.set(1);", "j", true), "cookie_jar_set(a, b); jj.set(1);");
}

}  // namespace
}  // namespace domain::script::translate
