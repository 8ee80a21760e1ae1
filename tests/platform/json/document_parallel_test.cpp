#include "platform/json/document_parallel.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/document.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"

namespace json = platform::json;

namespace {

// Sets the size from which documents are parsed in ranges, for one test.
class RangesFrom {
public:
    explicit RangesFrom(std::size_t bytes) : old_(json::detail::parse_in_ranges_from.exchange(bytes)) {}
    ~RangesFrom() { json::detail::parse_in_ranges_from.store(old_); }
    RangesFrom(RangesFrom const&) = delete;
    RangesFrom& operator=(RangesFrom const&) = delete;

private:
    std::size_t old_;
};

// A root array of `count` elements made by `element`.
std::string array_of(int count, std::function<std::string(int)> const& element,
                     std::string const& sep = ",") {
    std::string text = "[";
    for (int i = 0; i < count; ++i) text += (i ? sep : "") + element(i);
    return text + "]";
}

std::string wide_object(int n, std::string const& extra = "") {
    std::string s = "{";
    for (int i = 0; i < n; ++i) s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return s + extra + "}";
}

// Every member of every object is found through the object's lookup, which
// for large objects goes through their index slots.
void expect_members_found(json::View v) {
    if (v.is_array()) {
        for (json::View e : v.elements()) expect_members_found(e);
    } else if (v.is_object()) {
        for (auto m : v.members()) {
            auto found = v.find(m.key);
            ASSERT_TRUE(found) << m.key;
            EXPECT_TRUE(*found == m.value) << m.key;
            expect_members_found(m.value);
        }
    }
}

// The document read in ranges holds what the parse in one go gives, node for
// node, and prints the same.
void expect_same_document(json::Document const& ranged, json::Document const& whole) {
    auto const& a = ranged.nodes();
    auto const& b = whole.nodes();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(json::Node)), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != json::Kind::String) continue;
        ASSERT_EQ(ranged.text(a[i]), whole.text(b[i])) << "node " << i;
    }
    EXPECT_EQ(ranged.used_bytes(), whole.used_bytes());
    EXPECT_EQ(ranged.root().to_value(), whole.root().to_value());
    std::string p1, p2;
    json::write_pretty(ranged.root(), p1);
    json::write_pretty(whole.root(), p2);
    EXPECT_EQ(p1, p2);
    expect_members_found(ranged.root());
}

struct Shape {
    char const* name;
    std::string text;
    json::Options options = {};
};

std::vector<Shape> shapes() {
    std::string const deep_element = std::string(127, '[') + "1" + std::string(127, ']');
    return {
        {"escapes and strings in the buffer", array_of(60,
                                                       [](int i) {
                                                           return R"({"a":"x\ny\u00e9)" + std::to_string(i) +
                                                                  R"(","b":"plain )" + std::to_string(i) +
                                                                  R"(","c":"\ud83d\ude00\t"})";
                                                       })},
        {"large objects with index slots",
         array_of(40, [](int i) { return wide_object(24 + i % 10, ",\"tail\":\"t\\n\""); })},
        {"repeated keys inside elements", array_of(50,
                                                   [](int i) {
                                                       return i % 3 ? R"({"a":1,"b":"\n","a":[2,{"c":3}]})"
                                                                    : wide_object(30, R"(,"k4":"again")");
                                                   })},
        {"nesting at the limit", array_of(30, [&](int) { return deep_element; })},
        {"numbers as written", array_of(80,
                                        [](int i) {
                                            return "[1.50,-0,2e10,1E5,-0.0,12345678901234567890,-" +
                                                   std::to_string(i) + ",3.25e-7,1.5e308]";
                                        })},
        {"guesses inside strings that look like a boundary",
         array_of(60,
                  [](int i) {
                      return R"({"s":"a}, {b}, [1, 2], [3","t":["}, [", "], {\"x\": 1}, {"],"n":)" +
                             std::to_string(i) + "}";
                  })},
        {"nested arrays of containers", array_of(50,
                                                 [](int i) {
                                                     return R"({"h":[["Content-Type","json"], ["X", ")" +
                                                            std::to_string(i) + R"("]],"m":[{}, {"b":[]}]})";
                                                 })},
        {"pretty printed",
         array_of(
             50, [](int i) { return "{\n    \"id\": " + std::to_string(i) + ",\n    \"v\": [] }"; },
             ",\n  ")},
        // Enough nodes that each range's room is mostly its guessed share,
        // so ranges move down over the end of the range before.
        {"many records", array_of(30000,
                                  [](int i) {
                                      return R"({"id":)" + std::to_string(i) + R"(,"s":"\t)" +
                                             std::to_string(i * 7) + R"(","v":[)" + std::to_string(i % 13) +
                                             (i % 500 ? "]}" : "],\"w\":" + wide_object(30) + "}");
                                  })},
        {"a depth limit that the elements just fit",
         array_of(40, [](int) { return std::string("[[[{}]]]"); }), json::Options{false, 5}},
    };
}

TEST(JsonDocumentRanges, ReadsAsTheParseInOneGo) {
    for (auto const& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        auto whole = json::Document::parse(shape.text, shape.options);
        ASSERT_TRUE(whole) << whole.error().message;
        for (std::size_t ranges : {2u, 3u, 4u}) {
            SCOPED_TRACE(ranges);
            for (bool utf8 : {false, true}) {
                json::Document ranged;
                ASSERT_TRUE(json::detail::parse_in_ranges(ranged, shape.text, shape.options, utf8, ranges));
                expect_same_document(ranged, *whole);
            }
        }
        // And through the public parse, into fresh and into used storage.
        RangesFrom always(0);
        auto fresh = json::Document::parse(shape.text, shape.options);
        ASSERT_TRUE(fresh);
        expect_same_document(*fresh, *whole);
        json::Document reused;
        std::string_view const earlier = R"([{"a":"\n"}, 1])";
        ASSERT_TRUE(json::Document::parse_into(reused, earlier));
        ASSERT_TRUE(json::Document::parse_into(reused, shape.text, shape.options));
        expect_same_document(reused, *whole);
    }
}

// Values drawn at random: integers on both sides of each width a number can
// be held in, floats, escaped and plain texts, objects of a few members and
// of enough to be indexed, repeated keys, nesting. Each seed's document
// reads as the tree parser reads it, prints as the tree prints, and reads
// the same in ranges.
std::string drawn_value(std::mt19937_64& rng, int depth) {
    static char const* const numbers[] = {"0",
                                          "-0",
                                          "7",
                                          "-7",
                                          "1152921504606846975",
                                          "1152921504606846976",
                                          "-576460752303423488",
                                          "-576460752303423489",
                                          "18446744073709551615",
                                          "18446744073709551616",
                                          "-9223372036854775808",
                                          "-9223372036854775809",
                                          "9223372036854775807",
                                          "1.5",
                                          "-0.0",
                                          "2.50",
                                          "1.5e308",
                                          "3.25e-7",
                                          "1E5"};
    static char const* const texts[] = {"",
                                        "a",
                                        "plain text past sixteen bytes",
                                        "e\\u00e9\\n",
                                        "\\ud83d\\ude00",
                                        "q\\\"t\\\\",
                                        "tab\\tbed",
                                        "\xc3\xa9t\xc3\xa9"};
    auto const pick = rng() % (depth > 4 ? 5 : 8);
    switch (pick) {
        case 0: return numbers[rng() % std::size(numbers)];
        case 1: return std::string("\"") + texts[rng() % std::size(texts)] + "\"";
        case 2: return (rng() & 1) ? "true" : "false";
        case 3: return "null";
        case 4: return std::to_string(static_cast<std::int64_t>(rng()) >> (rng() % 64));
        case 5: {
            std::string out = "[";
            auto const elements = rng() % 6;
            for (std::uint64_t i = 0; i < elements; ++i) out += (i ? "," : "") + drawn_value(rng, depth + 1);
            return out + "]";
        }
        default: {
            // Few members, or enough that the object is indexed; keys from a
            // small set so that some repeat.
            auto const members = (rng() % 4 == 0) ? 20 + rng() % 20 : rng() % 6;
            auto const names = 1 + rng() % (members + 2);
            std::string out = "{";
            for (std::uint64_t i = 0; i < members; ++i)
                out += (i ? ",\"k" : "\"k") + std::to_string(rng() % names) +
                       "\":" + drawn_value(rng, depth + 1);
            return out + "}";
        }
    }
}

TEST(JsonDocumentRanges, DrawnDocumentsReadAsTheTreeAndAsInOneGo) {
    int read_in_ranges = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937_64 rng(seed);
        std::string text = "[";
        for (int i = 0, n = 40 + static_cast<int>(rng() % 200); i < n; ++i)
            text += (i ? "," : "") + drawn_value(rng, 0);
        text += "]";
        auto tree = json::parse(text);
        ASSERT_TRUE(tree) << tree.error().message;
        auto whole = json::Document::parse(text);
        ASSERT_TRUE(whole) << whole.error().message;
        EXPECT_EQ(whole->root().to_value(), *tree);
        std::string pretty;
        json::write_pretty(whole->root(), pretty);
        EXPECT_EQ(pretty, json::write_pretty(*tree));
        expect_members_found(whole->root());
        for (std::size_t ranges : {2u, 3u}) {
            json::Document ranged;
            if (json::detail::parse_in_ranges(ranged, text, {}, false, ranges)) {
                ++read_in_ranges;
                expect_same_document(ranged, *whole);
            }
        }
    }
    EXPECT_GT(read_in_ranges, 20);
}

// Where no guess lines up (one huge element, no boundaries between
// containers, too few elements, elements of very different sizes) the parse
// in ranges gives up, and the public
// parse still reads the text in one go.
TEST(JsonDocumentRanges, GivesUpWhereTheGuessesDoNotLineUp) {
    std::vector<std::string> const texts = {
        "[" + array_of(200, [](int i) { return "[" + std::to_string(i) + "]"; }) + "]",
        array_of(300, [](int i) { return std::to_string(i); }),
        R"([{"a":"}, {\"b\": 1}, {"}])",
        "{\"a\":" + array_of(100, [](int) { return std::string("{}"); }) + "}",
        // A first element far larger than the rest: the elements read to
        // size the ranges outgrow their room.
        "[" + array_of(20000, [](int i) { return std::to_string(i); }) + "," +
            array_of(100, [](int i) { return R"({"a":)" + std::to_string(i) + "}"; }).substr(1),
        "[]",
        "  [ ]  ",
    };
    for (auto const& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        json::Document ranged;
        EXPECT_FALSE(json::detail::parse_in_ranges(ranged, text, {}, false, 4));
        EXPECT_TRUE(ranged.nodes().empty());
        auto whole = json::Document::parse(text);
        ASSERT_TRUE(whole);
        RangesFrom always(0);
        auto fresh = json::Document::parse(text);
        ASSERT_TRUE(fresh);
        expect_same_document(*fresh, *whole);
    }
}

// An invalid text gives the error the parse in one go gives, wherever in the
// ranges the fault is.
TEST(JsonDocumentRanges, ErrorsAreThoseOfTheParseInOneGo) {
    auto records = [](int count, int bad, std::string const& fault) {
        return array_of(count, [=](int i) {
            return i == bad ? fault : R"({"id":)" + std::to_string(i) + R"(,"s":"a\tb","v":[1,2]})";
        });
    };
    std::string const deep = std::string(130, '[') + std::string(130, ']');
    // The root closed after an element in the middle of the text.
    std::string closed_early = records(80, -1, "");
    closed_early.insert(closed_early.find("},{", closed_early.size() / 2) + 1, "]");
    struct Case {
        std::string text;
        json::Options options;
        bool bytes;
    };
    std::vector<Case> const cases = {
        {records(80, 70, R"({"id":1,"s":"\x"})"), {}, false},
        {records(80, 10, R"({"id":01})"), {}, false},
        {records(80, 79, deep), {}, false},
        {records(80, 40, "[[[[[[{}]]]]]]"), json::Options{false, 5}, false},
        {records(80, 60, "{\"s\":\"caf\xc3\"}"), {}, true},
        {records(80, 50, R"({"a":1,})"), {}, false},
        {records(80, 50, R"({"a":1,})"), json::lenient_options, false},
        {records(80, 30, "{\"a\": /* note */ 1}"), json::lenient_options, false},
        {records(80, 30, "{\"a\": /* note */ 1}"), {}, false},
        {records(80, -1, "") + " x", {}, false},
        {records(80, -1, "").substr(0, 1000), {}, false},
        {records(80, -1, "") + ",", {}, false},
        {closed_early, {}, false},
        {records(80, 70, "tru"), {}, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        auto parse = [&] {
            return c.bytes ? json::Document::parse_bytes(c.text, c.options)
                           : json::Document::parse(c.text, c.options);
        };
        auto whole = parse();
        RangesFrom always(0);
        auto ranged = parse();
        ASSERT_EQ(ranged.has_value(), whole.has_value());
        if (whole)
            expect_same_document(*ranged, *whole);
        else
            EXPECT_EQ(ranged.error().message, whole.error().message);
        // Read in ranges directly, none of them is taken.
        json::Document into;
        EXPECT_FALSE(json::detail::parse_in_ranges(into, c.text, c.options, c.bytes, 4));
    }
}

// A process held to one processor (taskset, a launcher's mask) reads a
// large document in one go: ranges on threads would only take turns on it.
TEST(DocumentParallelTest, OneUsableProcessorReadsInOneRange) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    std::size_t const held = json::detail::parse_ranges_for(std::size_t{64} << 20);
    sched_setaffinity(0, sizeof before, &before);
    EXPECT_EQ(held, 1u);
    if (CPU_COUNT(&before) > 1) {
        EXPECT_GT(json::detail::parse_ranges_for(std::size_t{64} << 20), 1u);
    }
}

}  // namespace
