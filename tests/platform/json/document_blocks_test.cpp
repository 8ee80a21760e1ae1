#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/document.h"
#include "platform/json/parse.h"
#include "platform/json/scan.h"
#include "platform/json/writer.h"

namespace json = platform::json;

namespace {

// The document reads `text` as the tree parser does: the same values and
// printed text, or the same error at the same place; as text and as bytes.
void expect_read_as_tree(std::string const& text) {
    SCOPED_TRACE(text.substr(0, 240));
    for (bool bytes : {false, true}) {
        auto tree = bytes ? json::parse_bytes(text) : json::parse(text);
        auto doc = bytes ? json::Document::parse_bytes(text) : json::Document::parse(text);
        ASSERT_EQ(tree.has_value(), doc.has_value()) << (tree ? doc.error().message : tree.error().message);
        if (!tree) {
            EXPECT_EQ(doc.error().message, tree.error().message);
            continue;
        }
        EXPECT_EQ(doc->root().to_value(), *tree);
        std::string pretty, compact;
        json::write_pretty(doc->root(), pretty);
        json::write_compact(doc->root(), compact);
        EXPECT_EQ(pretty, json::write_pretty(*tree));
        EXPECT_EQ(compact, json::write_compact(*tree));
    }
}

// `text`, an array ending in a plain string, is read in one pass, as only
// the reader's way round keeps that string in the text rather than a copy.
void expect_read_in_one_pass(std::string const& text) {
    SCOPED_TRACE(text);
    auto doc = json::Document::parse(text);
    ASSERT_TRUE(doc);
    std::optional<json::View> last;
    for (json::View e : doc->root().elements()) last = e;
    ASSERT_TRUE(last && last->is_string());
    std::string_view const s = last->as_string();
    EXPECT_TRUE(s.data() > text.data() && s.data() + s.size() < text.data() + text.size());
}

// Every text of `bodies` alone, in an array after other values, as a
// member's value and at the very end of a longer text.
void expect_each_read_as_tree(std::vector<std::string> const& bodies) {
    for (auto const& b : bodies) {
        expect_read_as_tree(b);
        expect_read_as_tree("[1, " + b + ", 2]");
        expect_read_as_tree("{\"k\": " + b + ", \"z\": [" + b + "]}");
        expect_read_as_tree("[true,\n  " + b);
    }
}

}  // namespace

// Floats with an exponent, either side of each rule that decides whether
// they print as written: one leading digit that is not 0, fraction digits
// (fourteen at most, no trailing zero), the exponent's sign, case, leading
// zero, width and range.
TEST(JsonDocumentBlocks, ReadsExponentFloatsAsTheTreeParserDoes) {
    std::vector<std::string> const mantissas = {"3",
                                                "-3",
                                                "9",
                                                "0",
                                                "-0",
                                                "12",
                                                "1.5",
                                                "-1.5",
                                                "1.50",
                                                "1.05",
                                                "0.5",
                                                "1.2345678901234",
                                                "1.23456789012345",
                                                "1.234567890123456",
                                                "1.234567890123450"};
    std::vector<std::string> const exponents = {
        "e-5",   "e-6",   "e-7",   "e-07",   "e+7",  "E-7",  "e-10", "e-99",       "e-100", "e-299",
        "e-300", "e-301", "e-999", "e-1000", "e-0",  "e0",   "e5",   "e15",        "e16",   "e+16",
        "E16",   "e016",  "e17",   "e99",    "e100", "e300", "e301", "e308",       "e309",  "e1000",
        "e-",    "e",     "e+",    "e-7.5",  "e-7e", "e--7", "e-7x", "e1234567890"};
    std::vector<std::string> bodies;
    for (auto const& m : mantissas)
        for (auto const& e : exponents) bodies.push_back(m + e);
    expect_each_read_as_tree(bodies);
}

namespace {

// Sets the scans' block width for one scope, and back to the widest after.
struct BlockWidth {
    explicit BlockWidth(bool wide) { json::use_wide_blocks(wide); }
    ~BlockWidth() { json::use_wide_blocks(true); }
    BlockWidth(BlockWidth const&) = delete;
    BlockWidth& operator=(BlockWidth const&) = delete;
};

// Plain runs of `n` bytes, not all alike, so that a block read from the
// wrong place reads other bytes.
std::string plain_run(std::size_t n) {
    std::string s;
    for (std::size_t k = 0; k < n; ++k) s += static_cast<char>('a' + k % 23);
    return s;
}

}  // namespace

// Strings whose escape, control byte, cut or whole UTF-8 sequence, or
// closing quote falls at each place of the first, second and third block of
// sixteen and thirty-two bytes, before the first escape and after one;
// strings and texts that end at each of those places. Both with the wide
// scans and with the sixteen-byte ones.
TEST(JsonDocumentBlocks, ReadsStringsWhoseSpecialBytesFallAtEachPlaceOfABlock) {
    std::vector<std::string> const specials = {"\\n",      "\\u00e9", "\\ud83d\\ude00", "\\\"", "\\",
                                               "\\x",      "\t",      "\x1f",           "\x7f", "\xc3\xa9",
                                               "\xe2\x82", "\xc3",    "\xff",           "\""};
    std::vector<std::string> bodies;
    for (std::size_t n = 0; n <= 100; ++n) {
        std::string const run = plain_run(n);
        for (auto const& s : specials) {
            bodies.push_back("\"" + run + s + "xyz\"");
            bodies.push_back("\"\\t" + run + s + "xyz\"");
            bodies.push_back("\"" + run + "\\n" + run + s + "\"");
        }
        bodies.push_back("\"" + run + "\"");
        bodies.push_back("\"\\n" + run + "\"");
        bodies.push_back("\"" + run);
        bodies.push_back("\"\\u00e9" + run);
        bodies.push_back("\"" + run + "\\");
    }
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide blocks" : "sixteen-byte blocks");
        BlockWidth const width(wide);
        for (auto const& b : bodies) {
            expect_read_as_tree(b);
            expect_read_as_tree("[0," + b + "," + b + "]");
            expect_read_as_tree("{" + b + ": [" + b + "], \"k\": 1, " + b + ": 2}");
            expect_read_as_tree("[true,\n  " + b);
            if (json::parse(b)) expect_read_in_one_pass("[" + b + ",\"s\"]");
        }
    }
}

// Runs of space between tokens of every length around a block of sixteen,
// mixed of the four kinds, ended by a token, by a byte that is not JSON
// space, or by the end of the text.
TEST(JsonDocumentBlocks, SkipsSpaceRunsOfEveryLengthAsTheTreeParserDoes) {
    std::string const kinds = " \n\t\r";
    std::vector<std::string> const enders = {"", "\f", "\v", std::string(1, '\0'), "\xc2\xa0", "/"};
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string run;
        for (std::size_t k = 0; k < n; ++k) run += kinds[(k * 7 + n) % 4];
        std::string const ind = "\n" + std::string(n, ' ');
        for (auto const& end : enders) {
            expect_read_as_tree(run + end + "[1]");
            expect_read_as_tree("[1," + run + end + "2]");
            expect_read_as_tree("{\"a\"" + run + ":" + run + end + "1" + run + "}");
        }
        expect_read_as_tree("[" + run + "1" + run + "," + run + "{" + run + "}" + run + "]" + run);
        expect_read_as_tree("[" + ind + "1," + ind + "[" + ind + "]," + ind + "{" + ind + "\"k\": 2" + ind +
                            "}" + ind + "]" + ind);
        expect_read_in_one_pass("[" + run + "1" + run + "," + run + "[" + run + "]" + run + "," + run +
                                "\"s\"" + run + "]" + run);
        expect_read_in_one_pass("[" + ind + "{" + ind + "\"k\":" + ind + "2" + ind + "}," + ind + "\"s\"" +
                                ind + "]");
        expect_read_as_tree("[1," + run);
        expect_read_as_tree(run);
    }
}

// Objects whose keys of one to five bytes differ in a single byte at each
// place, or repeat, so that the repeated-key check sees every byte.
TEST(JsonDocumentBlocks, FindsRepeatedShortKeysByEveryByte) {
    for (std::size_t n = 1; n <= 5; ++n) {
        std::string const key(n, 'k');
        for (std::size_t at = 0; at < n; ++at) {
            std::string other = key;
            other[at] = 'q';
            expect_read_as_tree("{\"" + key + "\":1,\"" + other + "\":2}");
            expect_read_as_tree("{\"" + key + "\":1,\"" + other + "\":2,\"" + key + "\":3}");
            expect_read_as_tree("{\"" + other + "\":1,\"" + key + "\":2,\"x\":0,\"" + other + "\":[3]}");
        }
        expect_read_as_tree("{\"" + key + "\":1,\"" + key + "k\":2,\"" + key + "\":3}");
        // The same key written with an escape, held decoded elsewhere.
        expect_read_as_tree("{\"" + key + "\":1,\"\\u006b" + key.substr(1) + "\":2}");
        expect_read_as_tree("{\"" + key.substr(1) + "\\u006b\":1,\"y\":0,\"" + key + "\":2}");
    }
}

// A backslash followed by every byte, in strings held in place before it
// and decoded after: only the JSON escapes are read, each as its byte.
TEST(JsonDocumentBlocks, ReadsEveryByteAfterABackslashAsTheTreeParserDoes) {
    for (int c = 0; c < 256; ++c) {
        std::string const escape = "\\" + std::string(1, static_cast<char>(c));
        std::string const text = "[\"" + plain_run(20) + escape + plain_run(3) + "\", \"\\n" + escape + "\"]";
        expect_read_as_tree(text);
        if (json::parse(text)) expect_read_in_one_pass(text.substr(0, text.size() - 1) + ",\"s\"]");
    }
}
