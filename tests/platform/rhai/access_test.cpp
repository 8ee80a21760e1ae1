// Integers as bit fields, string slices as assignment targets, and value tags.
#include <gtest/gtest.h>

#include "platform/rhai/run_helper.h"

namespace {

using rhai_test::Case;

using rhai_test::run_table;

// Index 0 is the lowest bit and negative indexes count down from bit 63. The expression -1 -
// 9223372036854775807 is the smallest i64, which has only bit 63 set, so n[-1] is true.
TEST(RhaiAccess, BitFields) {
    // A range read shifts the field down: bits 4 to 7 of 0xabcd are 0xc, or 12, and 4..=11 gives
    // 0xbc, or 188. A write masks the value to the field's width, so 0xff into four bits leaves
    // 15. "+= 1" on bits 4..8 of 0x30 reads 3 and stores 4, giving 0x40, or 64. An exclusive end
    // may be 64, an inclusive one at most 63. An empty or reversed range reads as 0, and a range
    // refuses negative bounds although a single index takes them.
    run_table({
        {"bit read", "let n = 0b1010; [n[0], n[1], n[3]]", "[false, true, true]"},
        {"negative bit counts from the top", "let n = -1 - 9223372036854775807; n[-1]", "true"},
        {"bit write", "let n = 0; n[4] = true; n[0] = true; n", "17"},
        {"bit clear", "let n = 0xff; n[7] = false; n", "127"},
        {"bit write needs a bool", "let n = 0; n[1] = 1;",
         "ERR: Data type incorrect: i64 (expecting bool) (line 1, position 14)"},
        {"exclusive range read", "let n = 0xabcd; n[4..8]", "12"},
        {"inclusive range read", "let n = 0xabcd; n[4..=11]", "188"},
        {"range to the top", "let n = -1; n[60..]", "15"},
        {"whole word", "let n = -2; n[0..64]", "-2"},
        {"end past the top is out of bounds", "let n = -1; n[62..100]",
         "ERR: Bit-field index 100 out of bounds: only 64 bits in bit-field (line 1, position 17)"},
        {"inclusive end past bit 63", "let n = -1; n[0..=64]",
         "ERR: Bit-field index 64 out of bounds: only 64 bits in bit-field (line 1, position 16)"},
        {"an exclusive end at the top", "let n = -1; n[62..64]", "3"},
        {"an open end reaches the top", "let n = -1; [n[62..], n[60..=]]", "[3, 15]"},
        {"empty range", "let n = -1; [n[5..5], n[6..2]]", "[0, 0]"},
        {"range write", "let n = 0xffff; n[4..8] = 0; n", "65295"},
        {"range write keeps the field's bits only", "let n = 0; n[0..=3] = 0xff; n", "15"},
        {"range write shifts into place", "let n = 0; n[8..16] = 0xab; n", "43776"},
        {"range write needs an integer", "let n = 0; n[0..2] = true;",
         "ERR: Data type incorrect: bool (expecting integer) (line 1, position 15)"},
        {"range start past the top", "let n = 1; n[64..70]",
         "ERR: Bit-field index 64 out of bounds: only 64 bits in bit-field (line 1, position 16)"},
        {"negative range bound", "let n = 1; n[-3..2]",
         "ERR: Bit-field index -3 out of bounds: only 64 bits in bit-field (line 1, position 16)"},
        {"op-assign through a bit range", "let n = 0x30; n[4..8] += 1; n", "64"},
        {"bits of an array element", "let a = [0]; a[0][2] = true; a", "[4]"},
        {"bits of a constant stay", "const N = 0; N[1] = true;",
         "ERR: Cannot modify constant N (line 1, position 14)"},
    });
}

// Bounds count characters and not bytes, so 1..2 in "añb" is exactly ñ. Negative bounds count from
// the end, and bounds past the end are cut to it, which turns a write there into an append.
TEST(RhaiAccess, StringSlices) {
    // The new text may be longer or shorter than the slice: "ipp" over "el" turns "hello" into
    // "hipplo". An inclusive read with equal ends gives an empty string, while 1..=2 gives both
    // characters.
    run_table({
        {"slice read", "let s = \"hello\"; s[1..3]", R"("el")"},
        {"slice write", "let s = \"hello\"; s[1..3] = \"ipp\"; s", R"("hipplo")"},
        {"inclusive slice write", "let s = \"hello\"; s[0..=1] = \"J\"; s", R"("Jllo")"},
        {"inclusive slice read", "let s = \"hello\"; [s[1..=2], s[-3..=-1], s[3..=100]]",
         R"(["el", "llo", "lo"])"},
        {"one-character inclusive slice reads as empty",
         "let s = \"hello\"; [s[1..=1], s[-2..=-2], s[0..=0]]", R"(["", "", ""])"},
        {"slice write with a char", "let s = \"abc\"; s[1..2] = 'X'; s", R"("aXc")"},
        {"negative bounds count from the end", "let s = \"abcdef\"; s[-2..] = \"!\"; s", R"("abcd!")"},
        {"slice past the end appends", "let s = \"ab\"; s[5..9] = \"c\"; s", R"("abc")"},
        {"multibyte characters", "let s = \"añb\"; s[1..2] = \"n\"; s", R"("anb")"},
        {"slice write needs text", "let s = \"ab\"; s[0..1] = 1;",
         "ERR: Data type incorrect: i64 (expecting string) (line 1, position 18)"},
        {"char write still works", "let s = \"abc\"; s[1] = 'Z'; s", R"("aZc")"},
    });
}

// A tag travels beside the value and does not change it: x is still 42 after x.tag = 7. It must
// fit a signed 32-bit integer, so 2147483648 is one too many.
TEST(RhaiAccess, Tags) {
    // On a map, ".tag" is an ordinary key, so m.tag becomes 2 while tag(m), which reads the map's
    // own tag, still gives 0. set_tag(x, -3) changes the variable x itself even when called as a
    // function.
    run_table({
        {"default tag", "let x = 42; x.tag", "0"},
        {"set by property", "let x = 42; x.tag = 7; [x.tag, x]", "[7, 42]"},
        {"set by function", "let x = \"a\"; set_tag(x, -3); tag(x)", "-3"},
        {"copies keep the tag", "let x = [1]; x.tag = 5; let y = x; y.tag", "5"},
        {"element tags", "let a = [1, 2]; a[1].tag = 9; [a[0].tag, a[1].tag]", "[0, 9]"},
        {"map key named tag is a key", "let m = #{tag: 1}; m.tag = 2; [m.tag, tag(m)]", "[2, 0]"},
        {"too large", "let x = 1; x.tag = 2147483648;",
         "ERR: 2147483648 is too large to fit into a tag (must be between -2147483648 and 2147483647) (line "
         "1, "
         "position 14)"},
        {"too small", "let x = 1; set_tag(x, -2147483649);",
         "ERR: -2147483649 is too small to fit into a tag (must be between -2147483648 and 2147483647) (line "
         "1, "
         "position 12)"},
    });
}

}  // namespace
