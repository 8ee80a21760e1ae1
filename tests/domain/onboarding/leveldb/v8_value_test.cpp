/*
 * Checks how serialised V8 values are decoded, by building their bytes by hand and comparing the
 * result as compact JSON text. One test covers accepted values, one covers input that must be
 * refused as a whole, and one covers object keys, which have their own reader. Limits on nesting
 * and array length are tested from both sides, at the largest accepted value and just beyond it.
 */
#include "domain/onboarding/leveldb/v8_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "domain/onboarding/leveldb_writer.h"
#include "platform/json/writer.h"

namespace {

using namespace domain::onboarding::leveldb;
namespace v8 = leveldb_test::v8;
using leveldb_test::varint;

// Starts a new cursor at the first byte for each call. Bytes left over after the value are not
// checked, so a match proves the value but not that the input was used up.
std::optional<std::string> read(std::string const& bytes) {
    ValueCursor cursor{bytes, 0, 0};
    auto v = read_v8_value(cursor);
    if (!v) return std::nullopt;
    return platform::json::write_compact(*v);
}

// Wraps from the inside out: two containers around x give {"k":{"k":x}}. The inner value therefore
// sits below exactly that many objects.
std::string nested(int containers, std::string const& inner) {
    std::string v = inner;
    for (int i = 0; i < containers; ++i) v = v8::object({{v8::latin1("k"), v}});
    return v;
}

TEST(V8Value, DecodesTheTagsOfPlainData) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct Case {
        char const* name;
        std::string bytes;
        // Null means that only successful decoding is checked, for results too long to write out.
        char const* json;
    };
    // Dates are cut toward zero, so -1.5 gives -1, NaN becomes 0 and 1e300 is held at the largest
    // 64-bit integer. Two-byte strings count bytes, so a length of 5 gives two units and the odd
    // byte is dropped. In the sparse array of length 3, index 1 and "+2" are stored and index 0
    // stays null; index 3, "-1", "+", the empty key and the 20-digit number, which exceeds 64
    // bits, are ignored without failing the array.
    std::vector<Case> const cases = {
        {"latin-1", v8::latin1("caf\xe9"), "\"caf\u00e9\""},
        {"two-byte with a pair", v8::two_byte(u"a\U0001F600"), "\"a\U0001F600\""},
        {"an unpaired surrogate", v8::two_byte(std::u16string(1, u'\xD800') + u"x"), "\"\uFFFDx\""},
        {"an odd last byte", "c" + varint(5) + std::string("a\0b\0c", 5), "\"ab\""},
        {"hole, null, undefined", v8::dense({"-", "0", "_"}), "[null,null,null]"},
        {"a back-reference", "^" + varint(3), "null"},
        {"booleans", v8::dense({"T", "F"}), "[true,false]"},
        {"small integers", v8::dense({v8::integer(42), v8::integer(-42), v8::integer(0)}), "[42,-42,0]"},
        {"unsigned", "U" + varint(4'000'000'000), "4000000000"},
        {"doubles", v8::dense({v8::number(1.5), v8::number(nan), v8::number(inf)}), "[1.5,null,null]"},
        {"dates", v8::dense({v8::date(1709200800000.9), v8::date(-1.5), v8::date(nan), v8::date(1e300)}),
         "[1709200800000,-1,0,9223372036854775807]"},
        {"padding before a tag", std::string("\0\0T", 3), "true"},
        {"a repeated key keeps its place",
         v8::object({{v8::latin1("a"), v8::integer(1)},
                     {v8::latin1("b"), v8::integer(2)},
                     {v8::latin1("a"), v8::integer(3)}}),
         "{\"a\":3,\"b\":2}"},
        {"number keys", v8::object({{v8::integer(7), "T"}, {v8::number(1.5), "F"}}),
         "{\"7\":true,\"1.5\":false}"},
        {"a dense array's extra properties are dropped",
         "A" + varint(1) + v8::integer(1) + v8::latin1("x") + "T" + "$" + varint(1) + varint(1), "[1]"},
        {"a sparse array",
         v8::sparse(3, {{v8::integer(1), "T"},
                        {v8::latin1("+2"), "F"},
                        {v8::integer(3), "T"},
                        {v8::latin1("-1"), "T"},
                        {v8::latin1("+"), "T"},
                        {v8::latin1(""), "T"},
                        {v8::latin1("99999999999999999999"), "T"}}),
         "[null,true,false]"},
        {"a later pair for an index wins", v8::sparse(1, {{v8::integer(0), "T"}, {v8::latin1("+0"), "F"}}),
         "[false]"},
        {"a string inside 64 containers", nested(64, v8::latin1("deep")), nullptr},
        {"a sparse array of the largest length", v8::sparse(1'048'576, {}), nullptr},
    };
    for (auto const& c : cases) {
        auto got = read(c.bytes);
        // Stops at the first failure, because the comparison below dereferences the result.
        ASSERT_TRUE(got) << c.name;
        if (c.json) {
            EXPECT_EQ(*got, c.json) << c.name;
        }
    }
}

TEST(V8Value, RefusesWhatIsNotPlainData) {
    struct Case {
        char const* name;
        std::string bytes;
    };
    // Array lengths end at 1,048,576. The last case shows that the limit covers a whole value:
    // each array of 600,000 would pass alone, but together they reach 1,200,000. The corrupt
    // length is itself allowed, yet the input ends after a key that has no value. The list is not
    // const because the loop below extends it.
    std::vector<Case> cases = {
        {"nothing", ""},
        {"padding only", std::string("\0\0", 2)},
        {"a string past the input", "\"" + varint(5) + "ab"},
        {"a cut double", "N\x01\x02"},
        {"an object without its end", "o" + v8::latin1("a") + "T"},
        {"an object without its count", "o{"},
        {"a key that is no string or number", "oT" + std::string("T{") + varint(1)},
        {"a dense array that is too long", "A" + varint(1'048'577)},
        {"a dense array cut short", "A" + varint(2) + "T"},
        {"a sparse array that is too long", "a" + varint(1'048'577)},
        {"a sparse array of a corrupt length", "a" + varint(1'048'576) + v8::integer(1)},
        {"a sparse array without its varints", "a" + varint(1) + "@"},
        {"a string inside 65 containers", nested(65, v8::latin1("deep"))},
        {"sparse arrays past the largest length together",
         v8::dense({v8::sparse(600'000, {}), v8::sparse(600'000, {})})},
    };
    // Adds one case per tag character, each followed by a zero byte. They share one name, so the
    // failure message also prints the first byte to tell them apart.
    for (char tag : std::string("SZBR;'?yxns\\pqz\xFF"))
        cases.push_back({"an unsupported tag", std::string(1, tag) + varint(0)});
    for (auto const& c : cases)
        EXPECT_EQ(read(c.bytes), std::nullopt) << c.name << " " << c.bytes.substr(0, 1);
}

TEST(V8Value, KeysAreStringsOrNumberTexts) {
    for (auto const& [bytes, key] : std::vector<std::pair<std::string, std::optional<std::string>>>{
             {v8::latin1("name"), "name"},
             {v8::integer(-3), "-3"},
             {"U" + varint(12), "12"},
             {v8::number(0.1), "0.1"},
             {v8::number(2.0), "2.0"},
             {"T", std::nullopt},
             {"0", std::nullopt},
             {v8::dense({}), std::nullopt},
         }) {
        ValueCursor cursor{bytes, 0, 0};
        EXPECT_EQ(read_v8_key(cursor), key);
    }
}

}  // namespace
