/*
 * Checks query parameters kept as plain script maps, and the conversion between byte arrays,
 * encoded text and strings. A parameter that occurs once is stored as a bare value and a repeated
 * one as an array, and the lookup functions hide that difference from the caller. Functions that
 * change parameters return a new map, so the tests can keep using the same p throughout.
 */
#include "domain/script/js/params_builtins.h"

#include <gtest/gtest.h>

#include "domain/script/js/script_engine.h"
#include "domain/script/js/support.h"
#include "domain/script/postman/buffer_text.h"

namespace {

using namespace js_test;
using namespace domain::script::js;

TEST(ScriptValueUrlParams, ParamsAsMaps) {
    // Outer blanks, both question marks and the empty pair between the ampersands are dropped. In
    // b the plus becomes a blank and %21 an exclamation mark, c has no equals sign and gets empty
    // text, and the invalid escape %zz stays as written.
    rhai::Map p = url_search_params("  ??a=1&&b=x+y%21&a=2&c&d=%zz ");
    EXPECT_EQ(rhai::debug_text(Value::map(p)), R"(#{"a": ["1", "2"], "b": "x y!", "c": "", "d": "%zz"})");
    EXPECT_EQ(rhai::debug_text(url_params_get(p, str("a"))), R"("1")");
    EXPECT_EQ(rhai::debug_text(url_params_get(p, str("b"))), R"("x y!")");
    EXPECT_EQ(rhai::debug_text(url_params_get(p, str("zz"))), "()");
    // get_all answers with an array in all three cases: the stored one, a single value wrapped, or
    // an empty one for a missing key.
    EXPECT_EQ(rhai::debug_text(url_params_get_all(p, str("a"))), R"(["1", "2"])");
    EXPECT_EQ(rhai::debug_text(url_params_get_all(p, str("b"))), R"(["x y!"])");
    EXPECT_EQ(rhai::debug_text(url_params_get_all(p, str("zz"))), "[]");
    EXPECT_TRUE(url_params_has(p, str("c")));
    EXPECT_FALSE(url_params_has(p, undef()));
    // Setting a replaces both of its values with one. The next call starts from p again and still
    // finds the pair, so p was not altered.
    EXPECT_EQ(rhai::debug_text(Value::map(url_params_set(p, str("a"), str("9")))),
              R"(#{"a": "9", "b": "x y!", "c": "", "d": "%zz"})");
    EXPECT_EQ(rhai::debug_text(Value::map(url_params_set(p, str("e"), num(1)))),
              R"(#{"a": ["1", "2"], "b": "x y!", "c": "", "d": "%zz", "e": 1})");
    EXPECT_EQ(rhai::debug_text(Value::map(url_params_delete(p, str("a")))),
              R"(#{"b": "x y!", "c": "", "d": "%zz"})");
    EXPECT_EQ(rhai::debug_text(Value::map(url_params_delete(p, str("zz")))), rhai::debug_text(Value::map(p)));
    rhai::Map appended;
    // Appending extends one flat list; three rounds give [0, 1, 2] and not lists within lists.
    for (int i = 0; i < 3; ++i) appended = url_params_append(appended, str("n"), num(i));
    EXPECT_EQ(rhai::debug_text(Value::map(appended)), R"(#{"n": [0, 1, 2]})");
    // The key is turned into text, so a null key is stored and found under "null".
    EXPECT_EQ(rhai::debug_text(url_params_get(url_params_set({}, null(), num(1)), str("null"))), "1");
    // Every change gives a new map.
    EXPECT_EQ(run_script(R"(let p = url_search_params("a=1"); let q = url_params_append(p, "a", "2");
                            [p, url_params_get(q, "a"), js_object_with(p, 5, true)])"),
              R"([#{"a": "1"}, "1", #{"a": "1", "5": true}])");
}

TEST(ScriptValueUrlParams, Buffers) {
    struct Case {
        char const* name;
        Value value;
        char const* encoding;
        std::string text;
    };
    // Array elements are cut to whole numbers and held within 0 to 255: 300 gives 255, -5 and NaN
    // give 0, 7.9 gives 7. The expected text has zero bytes in it, so its length of 7 is passed
    // explicitly; a plain literal would end at the first one. Hex is read in pairs, a bad pair is
    // skipped and a digit left over is dropped.
    Case const cases[] = {
        {"an array of bytes", arr({num(72), num(300), num(-5), num(105), flt(kNaN), flt(7.9)}), "utf8",
         std::string("H\u00ff\0i\0\x07", 7)},
        {"hex in capitals", str("48656c6c6f"), "HEX", "Hello"},
        {"hex skips bad pairs", str("48zz69"), "hex", "Hi"},
        {"hex with a plus digit", str("+a"), "hex", "\n"},
        {"hex drops an odd byte", str("486"), "hex", "H"},
        {"hex that is not UTF-8", str("ff41"), "hex", "\uFFFDA"},
        {"base64", str(" SGk= "), "base64", "Hi"},
        {"base64 without its padding", str("SGk"), "base64", ""},
        {"base64 in quotes", str("SGk="), "\"base64\"", "Hi"},
        {"utf8 keeps the text", str("x+y"), "utf8", "x+y"},
        {"another encoding keeps the text", str("x+y"), "latin1", "x+y"},
        {"a number", num(12), "utf8", "12"},
    };
    for (auto const& c : cases) EXPECT_EQ(buffer_from(c.value, c.encoding), c.text) << c.name;

    using domain::script::postman::buffer_bytes_to_string;
    EXPECT_EQ(buffer_bytes_to_string(arr({num(72), num(105)}), "hex"), "4869");
    EXPECT_EQ(buffer_bytes_to_string(arr({num(300), num(-5), flt(1.7)}), "hex"), "ff0001");
    EXPECT_EQ(buffer_bytes_to_string(str("Hi"), "\"base64\""), "SGk=");
    EXPECT_EQ(buffer_bytes_to_string(arr({num(0xE2), num(0x82)}), "utf16le"), "\uFFFD\uFFFD");
    EXPECT_EQ(buffer_bytes_to_string(undef(), "hex"), "");
}

}  // namespace
