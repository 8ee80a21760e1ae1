// The core package: take, sleep, parse_json, function metadata, tags and exit.
#include <gtest/gtest.h>

#include "platform/rhai/run_helper.h"

namespace {

// The rows pin results that are easy to change by accident. take leaves () behind and hands over
// the old value. The sleep row includes 1.0 / 0.0 * 0.0, which is NaN, and the script must still
// run on to 1. The JSON number 18446744073709551615 does not fit a signed 64-bit integer, so it
// arrives as a float. exit(42) ends the script with 42, and the 1 after it is not reached.
TEST(RhaiStdCore, Functions) {
    // The metadata row expects bar, baz, foo, m, which is name order and not the order of
    // declaration; "this_type" appears just for the function bound to a type. In the tag row t is
    // copied before s grows, and both must still report 7.
    rhai_test::Case cases[] = {
        {"take", "let x = [1, 2]; let y = take(x); [x, y]", "[(), [1, 2]]"},
        {"take as method", "let m = #{a: 1}; let y = m.a.take(); [m, y]", R"([#{"a": ()}, 1])"},
        {"take on a constant", "const X = 5; X.take()",
         "ERR: Non-pure method 'take' cannot be called on constant (line 1, position 16)"},
        {"sleep", "sleep(0); sleep(-1.0); sleep(0.001); sleep(1.0 / 0.0 * 0.0); 1", "1"},
        {"parse_json",
         "parse_json(\"{\\\"a\\\": 1, \\\"b\\\": [true, null, 1.5, \\\"s\\\"], \\\"c\\\": {}}\")",
         R"(#{"a": 1, "b": [true, (), 1.5, "s"], "c": #{}})"},
        {"parse_json keeps key order", "parse_json(\"{\\\"z\\\": 1, \\\"a\\\": 2}\")",
         R"(#{"z": 1, "a": 2})"},
        {"parse_json big integer", "parse_json(\"{\\\"n\\\": 18446744073709551615}\").n",
         "1.8446744073709552e19"},
        {"parse_json not an object", "parse_json(\"[1, 2]\")",
         "ERR: Syntax error: Expecting '{' to start a JSON object hash (line 1, position 1)"},
        {"parse_json malformed", "parse_json(\"{\\\"a\\\": }\")",
         "ERR: Syntax error: expected value at line 1 column 7 (line 1, position 1)"},
        {"metadata", "fn foo(a, b) {} fn bar() {} private fn baz(x) {} fn i64.m(y) {} get_fn_metadata_list()",
         R"([#{"access": "public", "is_anonymous": false, "name": "bar", "params": []}, )"
         R"(#{"access": "private", "is_anonymous": false, "name": "baz", "params": ["x"]}, )"
         R"(#{"access": "public", "is_anonymous": false, "name": "foo", "params": ["a", "b"]}, )"
         R"(#{"access": "public", "is_anonymous": false, "name": "m", "params": ["y"], "this_type": "i64"}])"},
        {"metadata by name and count", "fn foo(a, b) {} fn foo(a) {} get_fn_metadata_list(\"foo\", 1)",
         R"([#{"access": "public", "is_anonymous": false, "name": "foo", "params": ["a"]}])"},
        {"metadata by name", "fn foo(a, b) {} fn foo(a) {} fn bar() {} get_fn_metadata_list(\"foo\").len()",
         "2"},
        {"metadata of closures", "let f = |x| x; get_fn_metadata_list()[0].is_anonymous", "true"},
        {"tag", "let x = 5; x.tag = 3; [x.tag, tag(x)]", "[3, 3]"},
        {"a string keeps its tag when it grows",
         "let s = \"ab\"; s.tag = 7; let t = s; s += \"c\"; s += 1; [s, s.tag, t.tag]", R"(["abc1", 7, 7])"},
        {"exit", "exit(42); 1", "42"},
    };
    // A named array is passed here, where other tests hand over a braced list directly.
    rhai_test::run_table(cases);
}

}  // namespace
