/*
 * Checks word arrays, which hold bytes packed four to a 32-bit word, first through the C++
 * functions and then through scripts. The word list and the byte count are separate values that
 * may disagree, so much of the testing is about which one wins: the count decides how many bytes
 * are read, and clamp cuts the words to fit it. Scripts see words as signed numbers, whereas the
 * C++ helpers return them unsigned.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "domain/script/js/null.h"
#include "domain/script/postman/cryptowords.h"
#include "domain/script/postman/mod.h"
#include "pm_fixture.h"

namespace {

using platform::rhai::Value;
using pm_test::PmRun;
namespace pm = domain::script::postman;

// Takes 64-bit integers so that a word with its top bit set, such as 0x99aabbcc, goes in as a
// positive number.
Value ints(std::vector<std::int64_t> const& values) {
    std::vector<Value> items;
    for (auto v : values) items.push_back(Value::integer(v));
    return Value::array(std::move(items));
}

// as_host gives null when the value holds another type, and the tests dereference the result
// directly, so this suits only inputs that do create a word array.
std::shared_ptr<pm::PmWordArray> make(Value words, Value sig_bytes) {
    return pm::as_host<pm::PmWordArray>(pm::word_array_from(words, sig_bytes));
}

TEST(PmWordArray, CreationCountsAndHex) {
    // Bytes come from the high end of each word: 48 65 6c 6c from the first, then only 6f from the
    // second, because the count is 5.
    auto hello = make(ints({0x48656c6c, 0x6f000000}), Value::integer(5));
    EXPECT_EQ(*pm::word_array_hex(*hello), "48656c6c6f");
    // With no count given, each word stands for four bytes: 2 * 4 = 8.
    EXPECT_EQ(pm::word_array_sig_bytes(*make(ints({1, 2}), Value())), 8u);
    // A text is not a word list, so the count worked out for it is NaN. Readers of the count treat
    // that as 0, and the hex is empty instead of an error.
    auto text = make(Value::string("abc"), Value());
    EXPECT_TRUE(std::isnan(text->sig_bytes.as_float()));
    EXPECT_EQ(pm::word_array_sig_bytes(*text), 0u);
    EXPECT_EQ(*pm::word_array_hex(*text), "");
    for (Value empty : {Value(), domain::script::js::js_null(), Value::integer(0), Value::string("")}) {
        auto a = make(empty, Value());
        EXPECT_EQ(pm::word_array_sig_bytes(*a), 0u);
        EXPECT_TRUE(pm::word_array_words(a->words).empty());
    }
    // Words convert as JavaScript does for 32-bit numbers: -1 wraps to 4294967295, 4294967296.5
    // loses its fraction and then wraps to 0, and NaN and "x" become 0.
    std::vector<Value> odd{Value::integer(-1), Value::floating(4294967296.5), Value::floating(std::nan("")),
                           Value::string("x")};
    EXPECT_EQ(pm::word_array_words(Value::array(odd)), (std::vector<std::uint32_t>{4294967295u, 0, 0, 0}));
    struct Case {
        Value sig;
        std::uint64_t n;
    };
    // A usable count is truncated (6.9 gives 6). Negative, NaN and infinite counts give 0, but a
    // finite one too big for 64 bits stops at the largest value.
    Case const counts[] = {{Value::floating(6.9), 6},
                           {Value::integer(-3), 0},
                           {Value::floating(std::nan("")), 0},
                           {Value::floating(INFINITY), 0},
                           {Value::floating(1e30), UINT64_MAX}};
    for (auto const& c : counts) EXPECT_EQ(pm::word_array_sig_bytes(*make(ints({1}), c.sig)), c.n);
    // The count asks for 6 bytes and the word has 4, so the last two read as zeros.
    EXPECT_EQ(*pm::word_array_hex(*make(ints({0x01020304}), Value::integer(6))), "010203040000");
}

TEST(PmWordArray, ClampAndHugeCounts) {
    auto a = make(ints({0x11223344, 0x55667788, 0x99aabbcc}), Value::integer(5));
    // Five bytes need two words. The third word is dropped and the second keeps only its top byte:
    // 0x55667788 becomes 0x55000000.
    pm::word_array_clamp(*a);
    EXPECT_EQ(pm::word_array_words(a->words), (std::vector<std::uint32_t>{0x11223344u, 0x55000000u}));
    // The size is judged by the count and not by the single word present, so an absurd count must
    // come back as a script error. The hex conversion fails as well.
    auto huge = make(ints({1}), Value::floating(1e15));
    auto bytes = pm::word_array_bytes(*huge);
    ASSERT_FALSE(bytes.has_value());
    EXPECT_EQ(bytes.error().value.text(),
              "RangeError: sigBytes 1000000000000000 is larger than a script may hold");
    EXPECT_FALSE(pm::word_array_hex(*huge).has_value());
}

TEST(PmWordArray, ScriptMethods) {
    PmRun run;
    run.scope.push("WordArray", pm::pm_object_value(std::make_shared<pm::PmWordArrayClass>()));
    run.scope.push("Cipher", pm::cipher_member_object());
    struct Case {
        std::string script;
        std::string expected;
    };
    // The clone case replaces the original's words and still reads the old bytes from the copy.
    // Random arrays are checked by size alone: 6 bytes take 2 words and 12 hex digits, and a count
    // of 5.5 is kept as given while the words round up to 2.
    Case const cases[] = {
        {"let w = WordArray.create([0x48656c6c, 0x6f000000], 5); `${w}`", "\"48656c6c6f\""},
        {"let w = WordArray.create([0x48656c6c], 4); w.concat(WordArray.create([0x6f000000], 1)); "
         "[w.sigBytes, "
         "to_string(w)]",
         "[5, \"48656c6c6f\"]"},
        {"let w = WordArray.create([0x11223344, 0x55667788], 5); let c = w.clone(); w.words = [0]; "
         "to_string(c, ())",
         "\"1122334455\""},
        {"let w = WordArray.create([1]); w.sigBytes = 2; w.sigBytes", "2"},
        {"to_string(WordArray.create([1], 1e15))",
         "error: RangeError: sigBytes 1000000000000000 is larger than a script may hold"},
        {"to_string(WordArray.create([0x68690000], 2), \"Base64\")", "\"aGk=\""},
        {"Cipher.keys()", "[\"encrypt\", \"decrypt\"]"},
        {"let w = WordArray.random(6); [w.sigBytes, w.words.len(), to_string(w).len()]", "[6, 2, 12]"},
        {"let w = WordArray.random(5.5); [w.sigBytes, w.words.len()]", "[5.5, 2]"},
        {"let w = WordArray.random(); [w.sigBytes, w.words.len()]", "[0, 0]"},
        {"WordArray.random(1e15)",
         "error: RangeError: WordArray.random(1000000000000000) is larger than a script may hold"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
    // Expected words are signed, so 0xff000000 reads as -16777216. concat changes its receiver and
    // returns it: setting x.sigBytes to 4 also changes w. Joining 3 bytes and 2 bytes fills the
    // gap in the last word, giving 61626364 before the cut is seen. Joining an array to itself
    // turns 0x61000000 into 0x61610000, or 1633746944.
    Case const edges[] = {
        {"let w = WordArray.create([0x61626364], 3); w.clamp(); w.words", "[1633837824]"},
        {"let w = WordArray.create([0xff112233], 1); w.clamp(); w.words", "[-16777216]"},
        {"let w = WordArray.create([0x61626300], 3); let x = w.concat(WordArray.create([0x64650000], 2)); "
         "x.sigBytes = 4; [w.sigBytes, to_string(w)]",
         "[4, \"61626364\"]"},
        {"let w = WordArray.create([0x61000000], 1); [w.clamp(), w.concat(w).sigBytes, w.words]",
         "[(), 2, [1633746944]]"},
        {"WordArray.create([0xff000000], 1).concat(WordArray.create()).words", "[-16777216]"},
        {"WordArray.create([1], 4).concat([1])",
         "error: TypeError: Cannot read properties of undefined (reading 'words')"},
        {"let w = WordArray.create([0x61626364]); [to_string(w, \"utf8\"), to_string(w, #{})]",
         "[\"61626364\", \"61626364\"]"},
        {"let w = WordArray.create([0x61626364]); w.sigBytes = \"4\"; to_string(w)", "\"\""},
        {"let w = WordArray.create(); [w.words.len(), w.sigBytes]", "[0, 0]"},
        {"[WordArray.random(-1).words.len(), WordArray.random(0.0 / 0.0).words.len()]", "[0, 0]"},
        {"let w = WordArray.create([-1, 1.9, \"x\"], 12); to_string(w)", "\"ffffffff0000000100000000\""},
    };
    for (auto const& c : edges) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
    // The legacy global holds the same class and cipher members.
    PmRun legacy;
    EXPECT_EQ(legacy.run("to_string(CryptoJS.lib.WordArray.create([0x61000000], 1))"), "\"61\"");
    EXPECT_EQ(legacy.run("CryptoJS.AES.keys()"), "[\"encrypt\", \"decrypt\"]");
    PmRun modern;
    // The directive in the script text takes the CryptoJS global away; only the error prefix is
    // compared, so the wording may vary.
    EXPECT_TRUE(modern.run("\"use sandbox2\"; CryptoJS").starts_with("error: "));
}

}  // namespace
