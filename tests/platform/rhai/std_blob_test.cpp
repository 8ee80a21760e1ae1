// The BLOB package: creation, byte masking, the array-like functions with
// their 0 defaults, text conversion, integer/float/text reads and writes in
// both byte orders, and the size limit.
#include <gtest/gtest.h>

#include "platform/rhai/run_helper.h"

namespace {

using rhai_test::Case;

using rhai_test::run_table;

// Each row holds a name, a script and the text its result must display as, with errors shown after
// "ERR: ". Stored values keep only their low byte: pushing 263 leaves 07, -1 leaves ff and 0x102
// leaves 02. Negative indexes count from the end and stop at the first byte, so set(-100, 5)
// writes byte 0, while a position past the end reads as 0 and a write there is dropped. insert
// differs, because position 99 appends: 0000 becomes 000700, then 00070008, and insert(-1, 0x109)
// puts 09 before the last byte.
TEST(RhaiBlob, CreationAndBytes) {
    run_table({
        {"empty", "let b = blob(); [b, b.len, b.is_empty, type_of(b)]", "[[], 0, true, \"blob\"]"},
        {"sized", "blob(3)", "[000000]"},
        {"filled and masked", "blob(2, 0x1ff)", "[ffff]"},
        {"negative size", "blob(-5).len()", "0"},
        {"push masks", "let b = blob(); b.push(256 + 7); b.push(-1); b += 0x102; b", "[07ff02]"},
        {"get", "let b = blob(3, 1); b[1] = 9; [b.get(1), b.get(-1), b.get(3), b.get(-100), blob().get(0)]",
         "[9, 1, 0, 1, 0]"},
        {"set", "let b = blob(3); b.set(-1, 0x1aa); b.set(9, 1); b.set(-100, 5); b", "[0500aa]"},
        {"to_array", "let b = blob(2, 200); b.to_array()", "[200, 200]"},
        {"contains", "let b = blob(1, 5); [b.contains(5), b.contains(6), 5 in b]", "[true, false, true]"},
        {"pop, shift, remove give 0 when empty", "let b = blob(); [b.pop(), b.shift(), b.remove(0)]",
         "[0, 0, 0]"},
        {"pop, shift, remove",
         "let b = blob(); b.append(\"abcd\"); [b.pop(), b.shift(), b.remove(-1), b.remove(5), b]",
         "[100, 97, 99, 0, [62]]"},
        {"insert", "let b = blob(2); b.insert(1, 7); b.insert(99, 8); b.insert(-1, 0x109); b",
         "[0007000908]"},
        {"pad", "let b = blob(1, 1); b.pad(3, 0x102); b.pad(1, 5); b", "[010202]"},
        {"truncate, chop, clear, reverse",
         "let b = blob(); b.append(\"abcd\"); b.truncate(3); let c = b; c.chop(2); let d = c; d.clear(); "
         "b.reverse(); [b, c, d]",
         "[[636261], [6263], []]"},
        {"equality and concatenation",
         "let a = blob(1, 1); let b = blob(1, 2); [a + b, a == blob(1, 1), a != b]", "[[0102], true, true]"},
        {"display groups eight bytes", "blob(10, 0xab)", "[abababababababab abab]"},
        {"constant receiver", "const B = blob(1); B.pop()",
         "ERR: Non-pure method 'pop' cannot be called on constant (line 1, position 22)"},
    });
}

// Text is appended as its UTF-8 bytes, so "é" adds c3 a9. Reading back never fails on bad bytes;
// it puts U+FFFD in their place, and the number of replacements matters. The start of a valid
// sequence that breaks off, such as e2 82 before 41, counts as one, whereas c0 80 ed a0 80 can
// start no valid sequence and gives five, one for each byte. The len() in that row counts
// characters, as the same text takes fifteen bytes.
TEST(RhaiBlob, AppendAndText) {
    run_table({
        {"append forms",
         "let b = blob(); b.append(1); b.append(blob(1, 2)); b.append(\"é\"); b.append('x'); b",
         "[0102c3a978]"},
        {"as_string", "let b = blob(); b.append(\"héllo\"); b.as_string()", "\"héllo\""},
        {"as_string with invalid UTF-8",
         "let b = blob(); b.push(0x61); b.push(0xff); b.push(0x62); b.as_string()",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"a cut sequence is one replacement",
         "let b = blob(); for x in [0x61, 0xe2, 0x82, 0x41] { b.push(x) } b.as_string()",
         "\"a\xEF\xBF\xBD"
         "A\""},
        {"overlong and surrogate bytes",
         "let b = blob(); for x in [0xc0, 0x80, 0xed, 0xa0, 0x80] { b.push(x) } b.as_string().len()", "5"},
        {"cut at the end", "let b = blob(); for x in [0x61, 0xf0, 0x9f, 0x98] { b.push(x) } b.as_string()",
         "\"a\xEF\xBF\xBD\""},
    });
}

// A negative start means different things in the two calling forms. extract(-1, 9) counts from the
// end and returns the last byte, but the range -1..5 starts at the first byte: after drain(1, 2)
// leaves 6164, drain(-1..5) takes both bytes and empties the BLOB. Lengths that run past the end
// are cut. drain returns what it removed, and retain returns what it did not keep, except that
// retain(0, 0) leaves everything in place. A splice that starts past the end appends.
TEST(RhaiBlob, Slices) {
    run_table({
        {"extract",
         "let b = blob(); b.append(\"abcd\"); [b.extract(1), b.extract(1, 2), b.extract(-1, 9), b.extract(1, "
         "0), b.extract(1..3), b.extract(2..=3)]",
         "[[626364], [6263], [64], [], [6263], [6364]]"},
        {"split", "let b = blob(); b.append(\"abc\"); let t = b.split(1); [b, t]", "[[61], [6263]]"},
        {"drain",
         "let b = blob(); b.append(\"abcd\"); let d = b.drain(1, 2); let e = b.drain(-1..5); [b, d, e]",
         "[[], [6263], [6164]]"},
        {"retain", "let b = blob(); b.append(\"abcd\"); let d = b.retain(1..=2); [b, d]", "[[6263], [6164]]"},
        {"retain with no length keeps all", "let b = blob(2); let d = b.retain(0, 0); [b.len(), d.len()]",
         "[2, 0]"},
        {"splice", "let b = blob(3); let x = blob(2, 1); b.splice(1, 1, x); b", "[00010100]"},
        {"splice range", "let b = blob(3); b.splice(0..2, blob(1, 9)); b", "[0900]"},
        {"splice into empty", "let b = blob(); b.splice(4, 2, blob(1, 3)); b", "[03]"},
    });
}

// Integers pass through an eight-byte form, and a short access uses its first bytes in the chosen
// order. Bytes 01 02 read as 1 + 2 * 256 = 513 in little-endian, but as 0x0102000000000000 in
// big-endian. For the same reason write_be(0, 2, 0x0102) stores the two high bytes, both 00, and
// the four-byte write needs its value shifted up to 0x0a0b0c0d00000000. The length given to
// write_utf8 counts bytes: three hold "h" and the two bytes of "é". write_ascii closes the gap
// when it skips a character, so "héllo" fills four bytes with "hllo".
TEST(RhaiBlob, BinaryAccess) {
    run_table({
        {"little-endian int",
         "let b = blob(); b.append(1); b.append(2); [b.parse_le_int(0, 2), b.parse_le_int(0..2), "
         "b.parse_le_int(1, 1)]",
         "[513, 513, 2]"},
        {"big-endian short read fills the high bytes",
         "let b = blob(); b.append(1); b.append(2); b.parse_be_int(0, 2)", "72620543991349248"},
        {"eight bytes at most", "let b = blob(10, 0xff); b.parse_le_int(0, 10)", "-1"},
        {"nothing to read",
         "let b = blob(4, 1); [b.parse_le_int(0, 0), b.parse_le_int(9, 2), blob().parse_be_int(0, 4)]",
         "[0, 0, 0]"},
        {"write_le", "let b = blob(4); b.write_le(0, 2, 0x0102); b", "[02010000]"},
        {"write_be writes the high bytes", "let b = blob(4); b.write_be(0, 2, 0x0102); b", "[00000000]"},
        {"write_be of eight",
         "let b = blob(12); b.write_be(0, 8, 0xabcdef1234567890); b.write_be(8..12, 0x0a0b0c0d00000000); b",
         "[abcdef1234567890 0a0b0c0d]"},
        {"write is cut at the end", "let b = blob(2); b.write_le(1, 8, -1); b", "[00ff]"},
        {"round trip", "let b = blob(8); b.write_be(0, 8, -12345); b.parse_be_int(0, 8)", "-12345"},
        {"floats",
         "let b = blob(16); b.write_le(0, 8, 1.5); b.write_be(8..=15, -2.25); [b.parse_le_float(0, 8), "
         "b.parse_be_float(8..16)]",
         "[1.5, -2.25]"},
        {"write_utf8", "let b = blob(5); b.write_utf8(1, 3, \"héllo\"); b", "[0068c3a900]"},
        {"write_utf8 range", "let b = blob(3); b.write_utf8(1..9, \"ab\"); b", "[006162]"},
        {"write_ascii skips non-ASCII", "let b = blob(4); b.write_ascii(0..4, \"héllo\"); b", "[686c6c6f]"},
        {"write_ascii length", "let b = blob(4); b.write_ascii(1, 2, \"xyz\"); b", "[00787900]"},
        {"write_ascii skips NUL",
         "let b = blob(3, 0x61); b.write_ascii(0, 2, blob(1).as_string() + \"x\"); b", "[786161]"},
    });
}

TEST(RhaiBlob, SizeLimit) {
    platform::rhai::Engine e;
    // The limit is inclusive: four bytes pass and a fifth is refused. The same engine serves the
    // runs below that take e, and each script builds its own BLOB.
    e.limits.max_array_size = 4;
    EXPECT_EQ(rhai_test::run(e, "blob(4).len()"), "4");
    EXPECT_EQ(rhai_test::run(e, "blob(5)"), "ERR: Size of array/BLOB too large (line 1, position 1)");
    // The BLOB is already full, so one more byte fails. Column 20 is where the method name starts,
    // so the error points at the call and not at the variable.
    EXPECT_EQ(rhai_test::run(e, "let b = blob(4); b.push(1);"),
              "ERR: Size of array/BLOB too large (line 1, position 20)");
    // The appended text counts by its bytes: 2 + 3 = 5, one over the limit.
    EXPECT_EQ(rhai_test::run(e, "let b = blob(2); b.append(\"abc\");"),
              "ERR: Size of array/BLOB too large (line 1, position 20)");
    // pad is judged by the length it is asked to reach, here 5, and not by the two bytes already
    // there.
    EXPECT_EQ(rhai_test::run(e, "let b = blob(2); b.pad(5, 0);"),
              "ERR: Size of array/BLOB too large (line 1, position 20)");
    // No engine is passed here, so the limit of four does not apply. A request for 2^40 bytes must
    // still end in the size error.
    EXPECT_EQ(rhai_test::run("blob(1 << 40)"), "ERR: Size of array/BLOB too large (line 1, position 1)");
    // A splice is judged by the size it leaves.
    EXPECT_EQ(rhai_test::run(e, "let b = blob(4); b.splice(1, 2, blob(2, 1)); b.splice(3..4, blob(1, 2)); b"),
              "[00010102]");
    // Two of the four bytes go and three come in, which leaves 4 - 2 + 3 = 5.
    EXPECT_EQ(rhai_test::run(e, "let b = blob(4); b.splice(1, 2, blob(3, 1));"),
              "ERR: Size of array/BLOB too large (line 1, position 20)");
    // A BLOB near the memory ceiling does not become an array sixteen times its size.
    EXPECT_EQ(rhai_test::run("blob((1 << 26) + 1).to_array()"),
              "ERR: Size of array/BLOB too large (line 1, position 21)");
}

TEST(RhaiBlob, TextHonoursStringLimit) {
    platform::rhai::Engine e;
    // The limit applies to the bytes of the resulting text and not to the length of the BLOB,
    // which the two cases below tell apart.
    e.limits.max_string_size = 4;
    EXPECT_EQ(rhai_test::run(e, "blob(4, 0x61).as_string()"), "\"aaaa\"");
    // Two invalid bytes become two U+FFFD characters of three bytes each, so a BLOB of two bytes
    // makes a text of six and passes the limit of four.
    EXPECT_EQ(rhai_test::run(e, "blob(2, 0xff).as_string()"),
              "ERR: Length of string too large (line 1, position 15)");
}

}  // namespace

namespace {

// With + the result is a string whichever side the BLOB is on, and invalid bytes turn into U+FFFD.
// With += the left side decides: a string stays a string, while a BLOB stays a BLOB and takes the
// UTF-8 bytes of the text or character.
TEST(RhaiBlob, TextJoinsAsUtf8Bytes) {
    run_table({
        {"string + blob", "let b = blob(); b.push(0x68); b.push(0x69); \"x\" + b", "\"xhi\""},
        {"blob + string", "let b = blob(); b.push(0x68); b.push(0x69); b + \"x\"", "\"hix\""},
        {"invalid bytes read as U+FFFD", "\"x\" + blob(1, 0xff)", "\"x\xEF\xBF\xBD\""},
        {"string += blob", "let s = \"a\"; s += blob(2, 0x62); s", "\"abb\""},
        {"blob += string", "let b = blob(1, 1); b += \"h\xC3\xA9\"; [type_of(b), b]",
         "[\"blob\", [0168c3a9]]"},
        {"blob += char", "let b = blob(); b += 'x'; b += '\xC3\xA9'; b", "[78c3a9]"},
        {"blob += int and blob", "let b = blob(); b += 0x101; b += blob(1, 2); b", "[0102]"},
    });
}

// The += operator must obey the same limit as the named methods, and the reported column is that
// of the operator.
TEST(RhaiBlob, AppendingHonoursSizeLimit) {
    platform::rhai::Engine e;
    e.limits.max_array_size = 3;
    // Two bytes plus the two of "ab" make four, one over the limit.
    EXPECT_EQ(rhai_test::run(e, "let b = blob(2); b += \"ab\"; b"),
              "ERR: Size of array/BLOB too large (line 1, position 20)");
    // A single integer adds one byte, which is enough to overflow a full BLOB.
    EXPECT_EQ(rhai_test::run(e, "let b = blob(3); b += 1; b"),
              "ERR: Size of array/BLOB too large (line 1, position 20)");
}

}  // namespace
