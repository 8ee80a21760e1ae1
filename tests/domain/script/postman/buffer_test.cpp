/*
 * Checks the Buffer that Postman scripts use, on two levels. The byte functions for encodings,
 * indexes, number conversion and ranges are called straight from C++, and the script-facing calls
 * run as short scripts through PmRun, whose printed result or error text is compared. Within a
 * script table one PmRun serves all rows, so the rows that use variables declare their own with
 * let. The last test also questions the native class objects directly, to check instance tests and
 * member lists.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "domain/script/postman/buffer.h"
#include "domain/script/postman/members.h"
#include "pm_fixture.h"

namespace {

using platform::rhai::Value;
using pm_test::PmRun;
namespace pm = domain::script::postman;

// Both helpers copy by range and not up to a zero byte, so binary data with zeros inside survives.
std::string text_of(pm::Bytes const& bytes) { return std::string(bytes.begin(), bytes.end()); }
pm::Bytes bytes_of(std::string_view text) { return pm::Bytes(text.begin(), text.end()); }

TEST(PmBuffer, DecodeEveryEncoding) {
    struct Case {
        std::string text;
        std::string encoding;
        std::string bytes;
    };
    // Hex is read in pairs and stops at the first bad or incomplete one: nine digits give four
    // bytes, and "4865zz6c" ends after "He". A pair such as "+1" is read as the number 1. Base64
    // skips the space, takes - and _ for + and /, and ignores what follows the padding. latin1 and
    // ascii keep the low byte of a code point, so U+20AC becomes AC. An unknown encoding is
    // treated as utf8.
    Case const cases[] = {
        {"48656c6c6f", "hex", "Hello"},     {"48656c6c6", "hex", "Hell"},
        {"4865zz6c", "hex", "He"},          {"zz", "hex", ""},
        {"+1+2", "hex", "\x01\x02"},        {"SGVs bG8-_w==AAAA", "base64", "Hello>\xff"},
        {"SGVsbG8", "base64url", "Hello"},  {"\xE2\x82\xAC", "latin1", "\xAC"},
        {"\xE2\x82\xAC", "ascii", "\xAC"},  {"A\xE2\x82\xAC", "utf16le", std::string("A\0\xAC\x20", 4)},
        {"h\xC3\xA9", "utf8", "h\xC3\xA9"}, {"h\xC3\xA9", "nonsense", "h\xC3\xA9"},
    };
    for (auto const& c : cases) EXPECT_EQ(text_of(pm::buffer_decode(c.text, c.encoding)), c.bytes) << c.text;
}

TEST(PmBuffer, EncodeEveryEncoding) {
    struct Case {
        std::string bytes;
        std::string encoding;
        std::string text;
    };
    // C3 opens a two-byte UTF-8 sequence that 28 cannot continue, so it becomes the replacement
    // character. As ascii the top bit is cleared and C3 turns into 43, the letter C. base64url
    // leaves out the padding. In the last row the unit D800 is a lone surrogate and is replaced,
    // and the odd fifth byte is dropped. That text needs an explicit length because it contains
    // zero bytes.
    Case const cases[] = {
        {"\xC3\x28", "utf8", "\xEF\xBF\xBD("},
        {"\xC3\x28", "latin1", "\xC3\x83("},
        {"\xC3\x28", "ascii", "C("},
        {"\xfb\xff", "base64", "+/8="},
        {"\xfb\xff", "base64url", "-_8"},
        {"\x01\xAB", "hex", "01ab"},
        {std::string("A\0\x00\xD8!", 5), "utf16le", "A\xEF\xBF\xBD"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(pm::buffer_encode(bytes_of(c.bytes), c.encoding), c.text) << c.encoding;
}

TEST(PmBuffer, NamesIndexesBytesAndRanges) {
    // Names match without regard to case and several spellings lead to one canonical name. A name
    // that is not known gives nullopt and no default, which leaves the choice to the caller.
    EXPECT_EQ(pm::normalize_encoding("UTF-8"), "utf8");
    EXPECT_EQ(pm::normalize_encoding("UCS-2"), "utf16le");
    EXPECT_EQ(pm::normalize_encoding("Binary"), "latin1");
    EXPECT_EQ(pm::normalize_encoding("utf_8"), std::nullopt);
    EXPECT_EQ(pm::normalize_encoding("utf-16be"), std::nullopt);
    EXPECT_EQ(pm::normalize_encoding(""), std::nullopt);
    EXPECT_EQ(pm::parse_array_index("0"), 0u);
    EXPECT_EQ(pm::parse_array_index("15"), 15u);
    // Only the canonical decimal form is an index, so leading zeros, signs and fractions are
    // refused. The last text is 2 to the power of 64, one more than 64 bits can hold; the largest
    // value that fits is accepted next.
    for (std::string bad : {"015", "+1", "-1", "1.0", "", "18446744073709551616"})
        EXPECT_EQ(pm::parse_array_index(bad), std::nullopt) << bad;
    EXPECT_EQ(pm::parse_array_index("18446744073709551615"), UINT64_MAX);
    // Numbers are cut towards zero and then reduced modulo 256: 300.7 becomes 300 and then 44,
    // -1.5 becomes -1 and then 255. Strings and NaN count as 0.
    auto bytes = pm::bytes_from_numbers(
        std::vector<Value>{Value::integer(256), Value::integer(-1), Value::floating(1.9), Value::string("x"),
                           Value::floating(300.7), Value::floating(std::nan("")), Value::floating(-1.5)});
    EXPECT_EQ(bytes, (pm::Bytes{0, 255, 1, 0, 44, 0, 255}));
    using Range = std::pair<std::size_t, std::size_t>;
    // A negative bound counts from the end, so -3 of 10 is 7, and a missing end means the length.
    // An end before the start gives an empty range at the start, NaN counts as 0, and bounds
    // outside the buffer are clamped.
    EXPECT_EQ(pm::resolve_byte_range(10, Value::integer(-3), Value()), (Range{7, 10}));
    EXPECT_EQ(pm::resolve_byte_range(10, Value::integer(4), Value::integer(2)), (Range{4, 4}));
    EXPECT_EQ(pm::resolve_byte_range(10, Value::floating(std::nan("")), Value::floating(std::nan(""))),
              (Range{0, 0}));
    EXPECT_EQ(pm::resolve_byte_range(10, Value::integer(-30), Value::integer(99)), (Range{0, 10}));
}

// Covers creation of buffers, both as a plain call of Buffer and through alloc and from, along
// with the exact error texts.
TEST(PmBuffer, ScriptCallsAndErrors) {
    PmRun run;
    struct Case {
        std::string script;
        std::string expected;
    };
    // Fill text repeats until the buffer is full, so "ab" over five bytes is "ababa", and an empty
    // fill leaves zeros. The size 9007199254740991 passes the range check and fails only at
    // allocation, hence its different error. An encoding wrapped in its own quotes is accepted by
    // buffer_from. Writing 300 stores 44, and a write past the end is ignored, so b[5] reads as
    // ().
    Case const cases[] = {
        {"js_call_global(\"Buffer\", [3]).length", "3"},
        {"buffer_to_string(Buffer.alloc(5, \"ab\"), \"utf8\")", "\"ababa\""},
        {"let b = Buffer.alloc(4, 257); [b[0], b[3], b.length]", "[1, 1, 4]"},
        {"let b = Buffer.alloc(2, \"\"); [b[0], b[1]]", "[0, 0]"},
        {"js_call_global(\"Buffer\", [-1])",
         "error: RangeError: The value of \"size\" is out of range. It must be >= 0 && <= 9007199254740991. "
         "Received -1"},
        {"js_call_global(\"Buffer\", [-1.5])",
         "error: RangeError: The value of \"size\" is out of range. It must be >= 0 && <= 9007199254740991. "
         "Received -1.5"},
        {"js_call_global(\"Buffer\", [])",
         "error: TypeError: The first argument must be of type string or an instance of Buffer, ArrayBuffer, "
         "or "
         "Array or an Array-like Object."},
        {"Buffer.alloc(\"5\")",
         "error: TypeError: The \"size\" argument must be of type number. Received string"},
        {"js_call_global(\"Buffer\", [9007199254740991])",
         "error: RangeError: Array buffer allocation failed"},
        {"Buffer.from(\"hi\", \"klingon\")", "error: TypeError: Unknown encoding: klingon"},
        {"buffer_to_string(buffer_from(\"aGk=\", \"\\\"base64\\\"\"), \"hex\")", "\"6869\""},
        {"buffer_to_string(Buffer.from(#{type: \"Buffer\", data: [104, 105]}), \"utf8\")", "\"hi\""},
        {"buffer_to_string(Buffer.from(Buffer.from([1, 2])), \"hex\")", "\"0102\""},
        {"Buffer.isBuffer(js_call_global(\"Buffer\", [1]))", "true"},
        {"Buffer.isBuffer([1])", "false"},
        {"let b = js_call_global(\"Buffer\", [2]); b[1] = 300; b[5] = 1; [b[1], b[5]]", "[44, ()]"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
}

// Instance methods are reached either directly or through pm_call_method, which takes the method
// name as a string and passes the remaining arguments on.
TEST(PmBuffer, InstanceMethodsAndStatics) {
    PmRun run;
    struct Case {
        std::string script;
        std::string expected;
    };
    // subarray returns a copy, so writing to s leaves b as "ab", while fill returns the same
    // buffer and f[0] = 9 shows in b. Comparison goes byte by byte, and a shorter prefix sorts
    // first. readUInt8 cuts 1.9 to 1, and reads the first byte for "1" and -1. For an empty buffer
    // its error names 0 as the upper limit. The total given to concat cuts or pads with zeros: "a"
    // with length 3 is 97, 0, 0. A negative total gives an empty buffer, and a string is ignored.
    Case const cases[] = {
        {"pm_call_method(Buffer.from(\"hello\"), \"toString\")", "\"hello\""},
        {"pm_call_method(Buffer.from(\"hello\"), \"toString\", \"hex\", 1, 3)", "\"656c\""},
        {"pm_call_method(Buffer.from(\"hello\"), \"toString\", \"klingon\")",
         "error: TypeError: Unknown encoding: klingon"},
        {"Buffer.from([1, 2]).toJSON()", "#{\"type\": \"Buffer\", \"data\": [1, 2]}"},
        {"pm_call_method(Buffer.from(\"hello\"), \"slice\", -3).to_string()", "\"llo\""},
        {"Buffer.from(\"hello\").subarray(1, 2).to_string()", "\"e\""},
        {"let b = Buffer.from(\"ab\"); let s = b.subarray(0, 1); s[0] = 120; b.to_string()", "\"ab\""},
        {"Buffer.from(\"ab\").equals(Buffer.from(\"ab\"))", "true"},
        {"Buffer.from(\"ab\").equals(\"ab\")",
         "error: TypeError: The \"otherBuffer\" argument must be an instance of Buffer or Uint8Array."},
        {"[Buffer.compare(Buffer.from(\"a\"), Buffer.from(\"b\")), Buffer.compare(Buffer.from(\"b\"), "
         "Buffer.from(\"a\")), Buffer.compare(Buffer.from(\"ab\"), Buffer.from(\"a\")), "
         "Buffer.compare(Buffer.from(\"a\"), Buffer.from(\"ab\"))]",
         "[-1, 1, 1, -1]"},
        {"Buffer.compare(Buffer.from(\"a\"), \"a\")",
         "error: TypeError: The \"buf1\" argument must be an instance of Buffer or Uint8Array."},
        {"Buffer.from(\"a\").compare(Buffer.from(\"a\"))", "error: TypeError: buf.compare is not a function"},
        {"Buffer.alloc(5).fill(\"ab\").to_string()", "\"ababa\""},
        {"Buffer.alloc(4).fill(7, 1, 3).toJSON().data", "[0, 7, 7, 0]"},
        {"Buffer.alloc(4).fill(\"6869\", \"hex\").to_string()", "\"hihi\""},
        {"let b = Buffer.alloc(2); let f = b.fill(1); f[0] = 9; b[0]", "9"},
        {"Buffer.from([5, 6]).readUInt8(1)", "6"},
        {"Buffer.from([5, 6]).readUInt8()", "5"},
        {"Buffer.from([5, 6]).readUInt8(2)",
         "error: RangeError: The value of \"offset\" is out of range. It must be >= 0 and <= 1. Received 2"},
        {"[Buffer.from([5, 6]).readUInt8(\"1\"), Buffer.from([5, 6]).readUInt8(-1), "
         "Buffer.from([5, 6]).readUInt8(1.9)]",
         "[5, 5, 6]"},
        {"Buffer.from([1, 2, 3, 4, 5]).readUInt8(5)",
         "error: RangeError: The value of \"offset\" is out of range. It must be >= 0 and <= 4. Received 5"},
        {"Buffer.alloc(0).readUInt8(0)",
         "error: RangeError: The value of \"offset\" is out of range. It must be >= 0 and <= 0. Received 0"},
        {"Buffer.allocUnsafe(3).length", "3"},
        {"Buffer.allocUnsafeSlow(-1)",
         "error: RangeError: The value of \"size\" is out of range. It must be >= 0 && <= 9007199254740991. "
         "Received -1"},
        {"[Buffer.isEncoding(\"UTF-8\"), Buffer.isEncoding(\"utf_8\"), Buffer.isEncoding(5)]",
         "[true, false, false]"},
        {"[Buffer.byteLength(\"\u00e9\"), Buffer.byteLength(\"6869\", \"hex\"), "
         "Buffer.byteLength(Buffer.alloc(4))]",
         "[2, 2, 4]"},
        {"Buffer.byteLength(5)",
         "error: TypeError: The \"string\" argument must be of type string or an instance of Buffer or "
         "ArrayBuffer."},
        {"Buffer.byteLength(\"ab\", \"klingon\")", "error: TypeError: Unknown encoding: klingon"},
        {"Buffer.compare(Buffer.from(\"a\"), Buffer.from(\"a\"))", "0"},
        {"Buffer.concat([Buffer.from(\"ab\"), Buffer.from(\"c\")]).to_string()", "\"abc\""},
        {"Buffer.concat([Buffer.from(\"ab\"), Buffer.from(\"c\")], 2).to_string()", "\"ab\""},
        {"Buffer.concat([Buffer.from(\"a\")], 3).toJSON().data", "[97, 0, 0]"},
        {"Buffer.concat([Buffer.from(\"a\"), 1])",
         "error: TypeError: The \"list[0]\" argument must be an instance of Buffer or Uint8Array."},
        {"Buffer.concat(5)", "error: TypeError: The \"list\" argument must be an instance of Array."},
        {"[Buffer.concat([Buffer.from(\"ab\")], -3).length, Buffer.concat([Buffer.from(\"ab\")], "
         "\"1\").length, "
         "Buffer.concat([Buffer.from(\"a\"), Buffer.from(\"b\")], 10).length]",
         "[0, 2, 10]"},
        {"Buffer.concat([Buffer.from(\"a\")], 9007199254740991)",
         "error: RangeError: Array buffer allocation failed"},
        {"pm_call_method(Buffer, \"nothing\")", "error: TypeError: Buffer.nothing is not a function"},
        {"type_of(Buffer.from(\"a\").toString)", "\"Fn\""},
    };
    // The script is the label of a failing row, since these rows have no name.
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
}

}  // namespace

namespace {

// Looks at the same calls from the side of names, keys and the class object: spelling of
// encodings, which strings work as an index, and what SlowBuffer lacks compared with Buffer.
TEST(PmBuffer, EncodingsIndexesAndTheClassObject) {
    PmRun run;
    struct Case {
        std::string script;
        std::string expected;
    };
    // Buffer.from refuses the number 5, but calling or constructing Buffer with it makes five zero
    // bytes. The keys "+0" and "00" give () because only the canonical "0" is an index. slice(-2)
    // copies the bytes 4 and 5, so clearing s[0] gives 0, 5 while b[3] is still 4. SlowBuffer
    // offers neither poolSize nor from.
    Case const cases[] = {
        {"pm_call_method(Buffer.from(\"aGk=\", \"BASE64\"), \"toString\", \"base64\")", "\"aGk=\""},
        {"pm_call_method(Buffer.from(\"aGk=\", \"base64\"), \"toString\", \"base64url\")", "\"aGk\""},
        {"pm_call_method(Buffer.from(\"aGk=\", \"base64\"), \"toString\", \"hex\")", "\"6869\""},
        {"Buffer.from(\"h\u00e9\", \"utf-16le\").toJSON().data", "[104, 0, 233, 0]"},
        {"Buffer.from(5)",
         "error: TypeError: The first argument must be of type string or an instance of Buffer, ArrayBuffer, "
         "or Array or an Array-like Object."},
        {"[js_call_global(\"Buffer\", [5]).length, js_new(Buffer, [5]).toJSON().data]",
         "[5, [0, 0, 0, 0, 0]]"},
        {"Buffer.alloc(2.9).length", "2"},
        {"let b = Buffer.alloc(3); b[0] = -1; b[1] = \"7\"; b[2] = 3.7; [b[0], b[1], b[2]]", "[255, 0, 3]"},
        {"let b = Buffer.from([1, 2]); [b[\"+0\"], b[\"00\"], b[\"1\"], b.byteLength]", "[(), (), 2, 2]"},
        {"let b = Buffer.from([1, 2, 3, 4, 5]); let s = pm_call_method(b, \"slice\", -2); s[0] = 0; "
         "[s.toJSON().data, b[3]]",
         "[[0, 5], 4]"},
        {"[Buffer.poolSize, type_of(Buffer.from)]", "[8192, \"Fn\"]"},
        {"let slow = pm_require_module(\"buffer\").SlowBuffer; [slow.poolSize, type_of(slow.from)]",
         "[(), \"()\"]"},
        {"pm_call_method(pm_require_module(\"buffer\").SlowBuffer, \"from\", \"x\")",
         "error: TypeError: Buffer.from is not a function"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;

    // The result is dereferenced without a check, so pass only scripts that succeed. They run in
    // the engine and scope of the same PmRun.
    auto made = [&](std::string const& script) { return *run.engine.eval_with_scope(run.scope, script); };
    pm::PmNativeClass buffer(pm::PmClassKind::buffer), slow(pm::PmClassKind::slow_buffer);
    for (auto const* script :
         {"Buffer.from(\"a\")", "Buffer.alloc(1)", "Buffer.concat([])", "js_new(Buffer, [1])"}) {
        Value b = made(script);
        EXPECT_EQ(buffer.has_instance(b), true) << script;
        // Every way of making a buffer must satisfy both classes, because buffers are not told
        // apart by the class that made them.
        EXPECT_EQ(slow.has_instance(b), true) << script;
    }
    // A Blob gets a definite no, whereas a plain integer gets nullopt, so callers must keep "not
    // an instance" and "no answer" apart.
    EXPECT_EQ(buffer.has_instance(made("js_new(Blob, [[]])")), false);
    EXPECT_EQ(buffer.has_instance(Value::integer(1)), std::nullopt);
    EXPECT_EQ(buffer.method_names().front(), "alloc");
    // The empty list agrees with the script rows above, where SlowBuffer has no from.
    EXPECT_TRUE(slow.method_names().empty());
    // Methods are not listed as keys, so a class object with many methods still has none.
    EXPECT_TRUE(buffer.keys().empty());
}

}  // namespace
