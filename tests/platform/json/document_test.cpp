#include "platform/json/document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json/parse.h"
#include "platform/json/writer.h"

namespace json = platform::json;

namespace {

std::string nested(int depth, char open, char close) {
    return std::string(static_cast<std::size_t>(depth), open) +
           std::string(static_cast<std::size_t>(depth), close);
}

// Objects nested `depth` deep, the innermost empty.
std::string deep_objects(int depth) {
    std::string s;
    for (int d = 1; d < depth; ++d) s += "{\"a\":";
    return s + "{}" + std::string(static_cast<std::size_t>(depth - 1), '}');
}

// An object of `n` members "k0".."k<n-1>" with values 0..n-1, followed by
// `extra` members as written.
std::string wide_document(int n, std::string const& extra = "") {
    std::string s = "{";
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + std::string("\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return s + extra + "}";
}

// The compact document must read every text exactly as the tree parser does:
// the same values in the same member order, or the same error.
void expect_same_reading(std::string const& text, json::Options options, bool bytes) {
    SCOPED_TRACE(text.substr(0, 200));
    auto tree = bytes ? json::parse_bytes(text, options) : json::parse(text, options);
    auto doc = bytes ? json::Document::parse_bytes(text, options) : json::Document::parse(text, options);
    ASSERT_EQ(tree.has_value(), doc.has_value()) << (tree ? doc.error().message : tree.error().message);
    if (!tree) {
        EXPECT_EQ(doc.error().message, tree.error().message);
        return;
    }
    json::View root = doc->root();
    EXPECT_EQ(root.to_value(), *tree);
    std::string pretty, compact;
    json::write_pretty(root, pretty);
    json::write_compact(root, compact);
    EXPECT_EQ(pretty, json::write_pretty(*tree));
    EXPECT_EQ(compact, json::write_compact(*tree));
    // A document copied from the tree reads the same.
    auto copy = json::Document::from_value(*tree);
    std::string copied;
    json::write_compact(copy.root(), copied);
    EXPECT_EQ(copied, compact);
}

TEST(JsonDocument, ReadsAsTheTreeParserDoes) {
    std::vector<std::string> const texts = {
        // Scalars and numbers at the edges.
        "null",
        "true",
        "false",
        "0",
        "-0",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        // Either side of the widest integers a node holds itself.
        "[1152921504606846975,1152921504606846976,99999999999999999]",
        "[-576460752303423488,-576460752303423489,-99999999999999999]",
        "1.5e308",
        "1e309",
        "-1e-400",
        "4.9e-324",
        "0.1",
        // Floats on either side of the ones printed as written.
        "[1.5,-1.5,10.25,1.50,1.0,-2.000,0.5,0.00001,0.000001,-0.25,99.990]",
        "[12345678901234.5,-12345678901234.5,123456789012345.6,1234567890123456.7,1.23456789012345]",
        "[1.2e5,1.5e-7,25.5e1,1.0e16,-3e-7,7E+20]",
        "123456789012345678901234567890",
        "1e999999999999",
        "  7  ",
        // Strings: escapes, surrogate pairs, non-ASCII, long plain runs.
        R"("")",
        R"("a\"b\\c\/d\b\f\n\r\t")",
        R"("\u00e9\u20ac\ud83d\ude00")",
        "\"d\xc3\xa9j\xc3\xa0\"",
        "\"" + std::string(100, 'x') + "\\n" + std::string(40, 'y') + "\"",
        R"("\u0000")",
        // Containers, white space, member order.
        "[]",
        "{}",
        "[1,[2,[3,{}]],{\"a\":[]}]",
        " { \"b\" : 1 , \"a\" : [ true , null ] } ",
        R"({"z":1,"a":2,"m":{"y":3,"b":4}})",
        // Repeated keys keep the first place and take the last value, in
        // small and indexed objects, also when the value's size changes.
        R"({"a":1,"b":2,"a":3})",
        R"({"a":[1,2,{"x":1}],"b":2,"a":"s","c":{"a":1,"a":[2]}})",
        wide_document(30),
        wide_document(30, R"(,"k3":{"deep":[1,2]},"k29":"last")"),
        wide_document(10, R"(,"k3":[1,2,3])") + "",
        "[" + wide_document(40, R"(,"k0":[)" + wide_document(25, R"(,"k1":9)") + "]") + "]",
        // Nesting at and past the limit.
        nested(128, '[', ']'),
        deep_objects(128),
        deep_objects(129),
        "[[],{},[ ],{ },[[]],{\"a\":{}},[{}]]",
        "[[]",
        "[{]",
        nested(129, '[', ']'),
        nested(127, '[', ']'),
        // Errors and their positions.
        "",
        "   ",
        "[",
        "[1,]",
        "[1 2]",
        "{\"a\" 1}",
        "{\"a\":1,}",
        "{1:2}",
        "nul",
        "tru",
        "f",
        "fals",
        "[fals]",
        "[true,falsE]",
        "{\"a\":nulx}",
        "[null,truex]",
        "[01]",
        "-",
        "1.",
        "1e",
        "\"abc",
        "\"a\\x\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\u12\"",
        "\"a\tb\"",
        "[1] 2",
        "{\"a\":1}}",
        "\xff",
        "\"\xc3\x28\"",
        "[\"ok\", \"\xed\xa0\x80\"]",
        "// c\n[1]",
        "[1, /* c */ 2,]",
        "{\"a\":1,\n\"b\":\n}",
    };
    for (auto const& text : texts)
        for (bool bytes : {false, true})
            for (auto options : {json::strict_options, json::lenient_options, json::script_options})
                expect_same_reading(text, options, bytes);
}

// The paths that read plain numbers and \u escapes in one pass, and texts
// that end where a block of the UTF-8 check ends.
TEST(JsonDocument, ReadsNumbersEscapesAndBlockEndsAsTheTreeParserDoes) {
    std::vector<std::string> const texts = {
        "[-12.5,0.5,0.000012,12.50,12345678901234567,123456789012345678,-0.0,1.5E3,-0,-7,0]",
        "[1x]",
        "[-]",
        "[1.]",
        "[00.5]",
        R"("\uD83D\uDE00\u00C9\u0041\u07ff\u0800\uffff")",
        R"(["\u00e9", "a\u00g9"])",
        "\"a\\",
        "\"a\\u00e",
        "[\"" + std::string(28, 'a') + "\"]",
        "[\"" + std::string(60, 'a') + "\"]",
        "\"" + std::string(31, 'a'),
        // Floats whose text the writer prints again, whole or without its
        // trailing zeros, and their neighbours that it prints otherwise.
        "[2.50,100.000,0.000,-0.000,3.0,1234567890123.4500,123456789012345.0,1234567890123456.0,0.00001000,"
        "0.000001000,0.1234567890123450,1.0000000000000000000000000000001]",
        "[3e-7,-3e-7,1.5e-7,1.50e-7,3E-7,3e-07,3e+20,3e20,1e16,1e15,9.99e-6,1e-5,1e-6,1e-300,1e-301,1e300,"
        "1e301,2.5e-310,123456789012345e-20,1.23456789012345e-20,1.234567890123456e-20,0e-7]",
        "[3e-7e1]",
        "[3.5.1]",
        // Digit runs of every length around eight, also at the very end.
        "[1,12,1234567,12345678,123456789,1234567890123456,12345678901234567,123456789012345678,"
        "-12345678901234567,-123456789012345678,12345678.87654321]",
        "12345678",
        "123456789",
        "-12345678901234567",
        "12.5",
        "1e-7",
        // Surrogate pairs cut short or mismatched, and escaped strings larger
        // than the room reserved for them.
        R"(["\ud83d\ude00x", "\ud83d\u0041"])",
        R"("\ud83d\ude0")",
        R"("\ud83d\")",
        R"("\ud83dx\ude00")",
        "\"" + std::string(3000, 'a') + "\\n\"",
        "[\"" + std::string(5u << 20, 'b') + "\\t\", \"\\u00e9" + std::string(70000, 'c') + "\"]",
    };
    for (auto const& text : texts)
        for (bool bytes : {false, true})
            for (auto options : {json::strict_options, json::lenient_options})
                expect_same_reading(text, options, bytes);
}

// Strings whose end, escape, control byte or broken UTF-8 falls either side
// of the sixteen bytes read first, inside the text and at its end; keys
// that share their length and first and last bytes, repeated or not.
TEST(JsonDocument, ReadsStringsAroundTheFirstBlockAndLookAlikeKeys) {
    std::vector<std::string> texts = {
        R"({"abcd":1,"abcd":2})",
        R"({"abc":1,"abc":2,"ab":3,"a":4,"":5,"":6})",
        R"({"abcdXefgh":1,"abcdYefgh":2})",
        R"({"abcdXefgh":1,"abcdYefgh":2,"abcdXefgh":3})",
        R"({"abcdefgh":{"x":1},"abcd":[2],"efgh":3,"abcdefgh":4})",
        R"({"abcd":1,"abcd":2})",
    };
    for (std::size_t n = 12; n <= 19; ++n) {
        std::string const run(n, 'a');
        texts.push_back("\"" + run + "\"");
        texts.push_back("[\"" + run + "\",\"" + run + "\"]");
        texts.push_back("{\"" + run + "\":1,\"" + run + "\":2}");
        texts.push_back("[\"" + run + "\\n\"]");
        texts.push_back("[\"" + run + "\t\"]");
        texts.push_back("[\"" + run + "\xc3\"]");
        texts.push_back("[\"" + run + "\xc3\xa9\"]");
        texts.push_back("\"" + run);
        texts.push_back("[" + std::string(n, '7') + "]");
        texts.push_back("[" + std::string(n % 9 + 1, '4') + "." + std::string(n - 11, '5') + "]");
    }
    for (auto const& text : texts)
        for (bool bytes : {false, true}) expect_same_reading(text, json::strict_options, bytes);
}

// Strings held decoded, whose bytes to escape on writing fall at the last
// bytes, at block edges and past sixteen, as values and keys, with other
// decoded strings after them and as the last one decoded.
TEST(JsonDocument, WritesDecodedStringsWithEscapesAtTheirLastBytes) {
    std::vector<std::string> texts;
    std::vector<std::string> const escapes = {"\\n", "\\u0001", "\\\"", "\\\\", "\\u00e9", "\\u007f"};
    for (std::size_t n = 1; n <= 40; ++n) {
        for (auto const& e : escapes) {
            for (std::size_t at : {std::size_t{0}, n / 2, n - 1, n}) {
                std::string const str = std::string(at, 'x') + e + std::string(n - at, 'y');
                texts.push_back("\"" + str + "\"");
                texts.push_back("[\"" + str + "\",\"" + str + "\"]");
                texts.push_back("{\"" + str + "\":\"" + str + "\",\"k\":{\"" + str + "\":1}}");
                texts.push_back("[{\"a\":[\"" + str + "\"]},\"z\\t\"]");
            }
        }
    }
    for (auto const& text : texts) expect_same_reading(text, json::strict_options, false);
}

// Integers either side of every power of ten, of both signs and at the
// ends of their ranges, held in their nodes or beside them.
TEST(JsonDocument, WritesIntegersOfEveryLengthAsTheTreeDoes) {
    std::string list = "[0,-1,18446744073709551615,-9223372036854775808,9223372036854775807";
    std::uint64_t power = 1;
    for (int k = 1; k < 20; ++k) {
        power *= 10;
        for (std::uint64_t v : {power - 1, power, power + 1}) {
            list += "," + std::to_string(v);
            if (v <= 9223372036854775808ull) list += ",-" + std::to_string(v);
        }
    }
    list += "]";
    for (auto const& text : {list, "{\"a\":" + list + ",\"b\":-42,\"c\":7}", std::string("-5"),
                             std::string("18446744073709551615")})
        expect_same_reading(text, json::strict_options, false);
}

TEST(JsonDocument, ViewsFindIterateAndDescribe) {
    std::string const text =
        wide_document(100, R"(,"k7":"seven","nested":{"list":[1,-2,2.5,"s",null,true]})");
    auto doc = json::Document::parse(text);
    ASSERT_TRUE(doc);
    json::View root = doc->root();
    ASSERT_TRUE(root.is_object());
    EXPECT_EQ(root.size(), 101u);
    // Indexed lookup, a repeated key's last value, and a missing key.
    ASSERT_TRUE(root.find("k99"));
    EXPECT_EQ(root.find("k99")->as_uint(), 99u);
    EXPECT_EQ(root.find("k7")->as_string(), "seven");
    EXPECT_FALSE(root.find("k100"));
    EXPECT_FALSE(root.find("list"));
    // Member order: the repeated key stays where it first stood.
    std::vector<std::string> keys;
    for (auto m : root.members()) keys.emplace_back(m.key);
    ASSERT_EQ(keys.size(), 101u);
    EXPECT_EQ(keys[7], "k7");
    EXPECT_EQ(keys.back(), "nested");

    auto list = root.find("nested")->find("list");
    ASSERT_TRUE(list && list->is_array());
    std::vector<json::Kind> kinds;
    for (json::View e : list->elements()) kinds.push_back(e.kind());
    EXPECT_EQ(kinds, (std::vector<json::Kind>{json::Kind::UInt, json::Kind::Int, json::Kind::Float,
                                              json::Kind::String, json::Kind::Null, json::Kind::Bool}));
    auto it = list->elements().begin();
    EXPECT_EQ((*++it).as_int(), -2);
    EXPECT_EQ((*++it).to_double(), 2.5);
    // Scalars have no members or elements, and lookups on them find nothing.
    EXPECT_EQ(list->size(), 6u);
    EXPECT_FALSE(list->find("a"));
    EXPECT_TRUE((*list->elements().begin()).members().begin() == (*list->elements().begin()).members().end());
}

TEST(JsonDocument, IndexedObjectsKeepTheirIndexWhenARepeatedKeyMovesThem) {
    // The outer object's repeated "k0" takes the later value, which holds an
    // indexed object of its own; laying the members out again moves it.
    std::string const text = wide_document(
        40, R"(,"k0":[)" + wide_document(25, R"(,"k1":"nine")") + R"(],"k39":)" + wide_document(30));
    auto doc = json::Document::parse(text);
    ASSERT_TRUE(doc) << doc.error().message;
    json::View root = doc->root();
    auto inner = root.find("k0");
    ASSERT_TRUE(inner && inner->is_array());
    json::View moved = *inner->elements().begin();
    EXPECT_EQ(moved.size(), 25u);
    EXPECT_EQ(moved.find("k1")->as_string(), "nine");
    EXPECT_EQ(moved.find("k24")->as_uint(), 24u);
    EXPECT_FALSE(moved.find("k25"));
    EXPECT_EQ(root.find("k39")->find("k29")->as_uint(), 29u);
    EXPECT_EQ(root.members().begin().operator*().key, "k0");
}

TEST(JsonDocument, LargeDocumentsMatchTheTree) {
    // Many records with escapes, repeated keys and indexed objects.
    std::string text = "[";
    for (int i = 0; i < 2000; ++i) {
        if (i) text += ",";
        text += R"({"id":)" + std::to_string(i) + R"(,"name":"n\u00e9\n)" + std::to_string(i) + R"(","f":)" +
                std::to_string(i) + ".25,\"id\":" + std::to_string(-i) +
                ",\"obj\":" + (i % 50 == 0 ? wide_document(30, R"(,"k5":"again")") : std::string("{}")) + "}";
    }
    text += "]";
    expect_same_reading(text, json::strict_options, true);
}

// Texts of several megabytes parsed into new storage have its pages mapped
// on a thread of their own; the nodes and strings outgrowing the room
// reserved for them move it while that runs, and a late error drops it.
TEST(JsonDocument, LargeTextsIntoNewStorageMatchTheTree) {
    std::string dense = "[";
    for (int i = 0; i < 1200000; ++i) dense += i % 7 ? "1," : "[2.5,-3],";
    std::string records = "[";
    for (int i = 0; i < 30000; ++i) {
        if (i) records += ",";
        records += R"({"id":)" + std::to_string(i) + R"(,"s":"\t)" + std::string(100, 'x') + R"(","id":)" +
                   std::to_string(-i) +
                   (i % 500 == 0 ? R"(,"w":)" + wide_document(30, R"(,"k2":"two")") : "") + "}";
    }
    std::vector<std::string> const texts = {
        dense + "0]",
        dense + "0,]",
        records + "]",
        "[\"" + std::string(9u << 20, 'e') + "\\n\"]",
    };
    for (auto const& text : texts) expect_same_reading(text, json::strict_options, false);
    // Into a document whose storage is too small, then into the same again.
    json::Document doc;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(json::Document::parse_into(doc, texts[2]));
        std::string compact;
        json::write_compact(doc.root(), compact);
        EXPECT_EQ(compact, json::write_compact(*json::parse(texts[2])));
    }
}

// Documents of some hundred thousand nodes are written on several threads,
// a run of the root's children each: every kind of value, escaped keys and
// texts, numbers of every width and lines of every depth must come out as
// the tree's writers give them, wherever the runs split.
TEST(JsonDocument, LargeDocumentsWriteAsTheTreeDoes) {
    std::string const record =
        R"({"id":12345678901234567890,"neg":-9223372036854775808,"d":-7,"z":0,"t":true,"f":false,"n":null,)"
        R"("k\"ey\u0001":"c\u001f\b\f\/\r\t\"\\ é \ud83d\ude00","x":[1e2,0.1000,-0.0,2.5e-300,1.5,3e-7],)"
        R"("e":[],"o":{},"deep":[[[[[[[[[[[[[[[[[[[[{"a":[1]}]]]]]]]]]]]]]]]]]]]],)"
        R"("plain":"some text that is long enough to pass sixteen bytes"})";
    auto many = [&](char open, char close, int count, bool keyed) {
        std::string text(1, open);
        for (int i = 0; i < count; ++i) {
            if (i) text += ",";
            if (keyed) text += "\"m" + std::to_string(i) + "\":";
            text += i % 3 ? record : std::to_string(i);
        }
        return text + close;
    };
    std::vector<std::string> const texts = {
        many('[', ']', 12000, false),
        many('{', '}', 12000, true),
        // Two children only, one far larger than the other.
        "{\"small\":1,\"big\":" + many('[', ']', 12000, false) + "}",
    };
    for (auto const& text : texts) expect_same_reading(text, json::strict_options, false);
}

}  // namespace

// One document parsed into again and again reads each text as a fresh parse
// does: nothing of the previous text's nodes, strings or indexes is left.
TEST(JsonDocument, ParsingIntoAUsedDocumentReadsAsAFreshOne) {
    struct Case {
        std::string text;
        json::Options options;
    };
    std::vector<Case> const cases = {
        {wide_document(40, R"(,"k3":{"a":"\n","a":[1.25]})"), json::strict_options},
        {R"(["\u00e9x", {"b":1,"b":2}, 0.5])", json::strict_options},
        {"[1] 2", json::strict_options},
        {"{}", json::strict_options},
        {"// c\n[\"t\\tu\", 1.5e3, /* c */ 2,]", json::lenient_options},
        {wide_document(30), json::strict_options},
        {"\"a\\\"b\"", json::strict_options},
        {"{\"a\":1,}", json::strict_options},
        {"\"\xc3\x28\"", json::strict_options},
    };
    json::Document doc;
    for (bool bytes : {false, true})
        for (auto const& c : cases) {
            SCOPED_TRACE(c.text);
            auto fresh = bytes ? json::Document::parse_bytes(c.text, c.options)
                               : json::Document::parse(c.text, c.options);
            auto into = bytes ? json::Document::parse_bytes_into(doc, c.text, c.options)
                              : json::Document::parse_into(doc, c.text, c.options);
            ASSERT_EQ(fresh.has_value(), into.has_value());
            if (!fresh) {
                EXPECT_EQ(into.error().message, fresh.error().message);
                EXPECT_EQ(doc.used_bytes(), 0u);
                continue;
            }
            EXPECT_EQ(doc.used_bytes(), fresh->used_bytes());
            EXPECT_EQ(doc.root().to_value(), fresh->root().to_value());
            std::string a, b;
            json::write_pretty(doc.root(), a);
            json::write_pretty(fresh->root(), b);
            EXPECT_EQ(a, b);
            if (doc.root().is_object() && doc.root().size() >= 30) {
                auto found = doc.root().find("k7");
                ASSERT_TRUE(found);
                EXPECT_EQ(found->as_uint(), 7u);
            }
        }
}
