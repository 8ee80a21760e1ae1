/*
 * Compares the one-pass pretty printer with the slower path of parsing into a tree and printing
 * that, which serves as the reference. Tables of edge cases and seeded random documents go through
 * one shared check: the printer may decline a text, but what it does print must equal the tree's
 * output byte for byte. The later tests keep numbers as they were written, so there the tree only
 * decides whether a text is valid. They also check the reported line starts and depths, and the
 * form that hands over one line at a time, from any of which printing can be taken up again.
 */
#include "platform/json/reformat.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/json/parse.h"
#include "platform/json/pretty_lines.h"
#include "platform/json/writer.h"

namespace platform::json {
namespace {

// What the tree path prints, or none where it does not parse.
std::optional<std::string> through_tree(std::string_view text) {
    auto value = parse(text);
    if (!value) return std::nullopt;
    return write_pretty(*value);
}

// The one-pass printer either agrees with the tree or leaves the text to it.
void expect_agrees(std::string_view text, bool must_take) {
    auto const tree = through_tree(text);
    auto const pass = reformat_pretty(text);
    if (pass) {
        // Checked before *tree is read. A failed ASSERT leaves only this function, so the caller's
        // loop still goes on to its next case.
        ASSERT_TRUE(tree.has_value()) << "took a text the parser refuses: " << text;
        ASSERT_EQ(*pass, *tree) << text;
    }
    // Without this demand a printer that declined everything would pass, since an empty result is
    // never compared with the tree.
    if (must_take) {
        EXPECT_TRUE(pass.has_value()) << text;
    }
}

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(ReformatPretty, AgreesWithTheTree) {
    struct Case {
        char const* name;
        std::string text;
        // True demands that the printer takes the text. False demands nothing by itself: the
        // printer may decline, or print exactly what the tree prints, but it must not print a text
        // the parser refuses.
        bool taken;
    };
    Case const cases[] = {
        {"object", R"({"a":[1,2],"b":{}})", true},
        {"scalars", R"([true,false,null,"x",0,-1,1.5])", true},
        {"numbers",
         R"([-0,1E3,1e-7,0.1,123456789012345678901,-9223372036854775808,-9223372036854775809,1.0,2.50])",
         true},
        {"doubles at the layout edges",
         R"([1e16,1e17,0.00001,0.000001,12345678901234567,5e-324,1.7976931348623157e308])", true},
        {"fractions printed as written",
         "[0.1,-0.5,12.25,0.00001,0.0001234,123456789012345.6,1.23456789012345,-98765.4321,0."
         "30000000000000004,"
         "0.000001,9.000000000000001,2.50,0.10,1.0,100.5,1234567890123456.7,0.1234567890123456,-0.0,0.0]",
         true},
        {"floats printed without their trailing zeros or in exponent form",
         "[2.500,100.000,-0.000,3e-7,1.5e20,1e16,1e15,1e-6,1e-5,1.50e-7,3E-7,1e-300,1e301]", true},
        {"escapes", R"(["\"\\\/\b\f\n\r\t","\u0001\u001f\u00e9\ud83d\ude00","plain\u0041"])", true},
        {"escaped keys", R"({"\u0061":1,"b\n":2})", true},
        {"empty containers with space", "[ [ ] , { } ,\n[\t]]", true},
        {"white space around", " \r\n\t{\"a\" : 1 }\n ", true},
        {"bytes that are not UTF-8 pass as they are", "{\"\xFF\":\"\xC0\xA0\\n\xE2\x80\"}", true},
        {"raw unicode", "[\"\xC3\xA9\xE3\x80\x80\"]", true},
        {"deepest nesting", repeat("[", 128) + repeat("]", 128), true},
        {"long exponent", "[1e0000000001]", false},
        {"repeated key", R"({"k":1,"k":2})", false},
        {"repeated key by escape", R"({"a":1,"\u0061":2})", false},
        {"repeated key among many",
         [] {
             // Each of k0 to k39 ends in a comma, so the last member can follow directly; it
             // repeats a name first seen 37 members earlier.
             std::string s = "{";
             for (int i = 0; i < 40; ++i) s += "\"k" + std::to_string(i) + "\":0,";
             return s + "\"k3\":1}";
         }(),
         false},
        {"many distinct keys",
         [] {
             // The same forty names without the repeat must be taken, so declining an object
             // merely for having many members would fail here.
             std::string s = "{";
             for (int i = 0; i < 40; ++i) s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
             return s + "}";
         }(),
         true},
        {"same key in sibling objects", R"([{"a":1},{"a":2,"b":{"a":3}}])", true},
        {"too deep", repeat("[", 129) + repeat("]", 129), false},
        {"empty", "", false},
        {"only space", "  ", false},
        {"trailing comma", "[1,]", false},
        {"trailing member comma", R"({"a":1,})", false},
        {"trailing text", "[1] x", false},
        {"two documents", "1 2", false},
        {"unclosed", R"({"a":[1)", false},
        {"unclosed string", R"(["abc)", false},
        {"control char", "[\"a\x01\"]", false},
        {"bad escape", R"(["\x"])", false},
        {"lone surrogate", R"(["\ud800"])", false},
        {"leading zero", "[01]", false},
        {"bare minus", "[-]", false},
        {"comment", "[1 // no\n]", false},
        {"missing colon", R"({"a" 1})", false},
        {"key not a string", "{1:2}", false},
        {"bad word", "[nul]", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        expect_agrees(c.text, c.taken);
    }
}

// Nesting is counted over objects and arrays together: 127 objects around an empty array make 128
// levels and must be taken, while 128 objects around it make 129. Repeated names are meant as
// decoded, so "\/" and "/" are the same name.
TEST(ReformatPretty, NumberStringAndSpaceEdgesAgreeWithTheTree) {
    struct Case {
        char const* name;
        // A std::string rather than a char pointer, so that a text can hold a zero byte: the last
        // case passes the length 4 to keep the one after [1].
        std::string text;
        bool taken;
    };
    Case const cases[] = {
        {"exponent forms", "[1E5,1e+5,0.1e-2,-1.5E-7,1e21,1e22,123e-2]", true},
        {"minus zero forms", "[-0,-0.0,-0e0,0e-5,-0.0e+3]", true},
        {"integers past 64 bits",
         "[18446744073709551616,-18446744073709551616,-18446744073709551615,"
         "340282366920938463463374607431768211456]",
         true},
        {"the 64-bit edges", "[18446744073709551615,9223372036854775807,-9223372036854775808]", true},
        {"fifteen and sixteen digits", "[0.123456789012345,1.234567890123456,99999999999999.9,0.00009]",
         true},
        {"leading zero fraction", "[00.5]", false},
        {"minus leading zero", "[-01]", false},
        {"dot without digits", "[1.]", false},
        {"exponent without digits", "[1e]", false},
        {"plus sign", "[+1]", false},
        {"nul escape and solidus", R"(["\u0000","\/","a\u0000b"])", true},
        {"escaped control in a key", R"({"\u0000":1,"\u001F":2})", true},
        {"surrogate pair in a key", R"({"\ud83d\ude00":1,"\uD83D\uDE01":2})", true},
        {"lone low surrogate", R"(["\udc00"])", false},
        {"high surrogate then a letter", R"(["\ud800\u0041"])", false},
        {"high surrogate at the end", R"(["\ud800"])", false},
        {"short unicode escape", R"(["\u12"])", false},
        {"repeated name written two ways", R"({"\/":1,"/":2})", false},
        {"byte order mark", "\xEF\xBB\xBF[1]", false},
        {"form feed is not JSON space", "\f[1]", false},
        {"no-break space is not JSON space", "[1,\xC2\xA0 2]", false},
        {"vertical tab", "[1\v]", false},
        {"garbage after a deep document", repeat("[", 50) + repeat("]", 50) + "]", false},
        {"deepest objects", repeat("{\"a\":", 127) + "[]" + repeat("}", 127), true},
        {"objects one level too deep", repeat("{\"a\":", 128) + "[]" + repeat("}", 128), false},
        {"nul byte after the value", std::string("[1]\0", 4), false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        expect_agrees(c.text, c.taken);
    }
}

// Random documents of every kind of value, written compactly or spaced out.
class RandomJson {
public:
    // The standard fixes the engine's sequence, and pick takes a plain remainder instead of a
    // library distribution, so a seed gives the same documents on every platform. Each document
    // carries on from where the last one left the engine; adding or removing a pick changes all
    // that follow.
    explicit RandomJson(unsigned seed) : rng_(seed) {}

    // The root may be a bare scalar, as kinds 0 to 3 of the seven are scalars. No white space is
    // put around the root.
    std::string document() {
        std::string out;
        value(out, 0);
        return out;
    }

private:
    // n must not be zero, as it is the divisor.
    unsigned pick(unsigned n) { return rng_() % n; }

    // Three of the seven entries are empty, so compact and spaced-out stretches mix within one
    // document.
    void space(std::string& out) {
        static char const* const spaces[] = {"", "", "", " ", "\n  ", "\t", "\r\n"};
        out += spaces[pick(std::size(spaces))];
    }

    // Up to three pieces are joined. Each piece is complete by itself, with a surrogate pair kept
    // as one piece, so no order of them can make an invalid string.
    void string(std::string& out) {
        static char const* const pieces[] = {
            "a",       "key",     "\\\"",           "\\\\",     "\\/",   "\\n",
            "\\u00e9", "\\u0007", "\\ud83d\\ude00", "\xC3\xA9", "\\t",   "\\u0041",
            " ",       "\\b",     "\xE2\x82\xAC",   "x",        "\\f\\r"};
        out += '"';
        unsigned const n = pick(4);
        for (unsigned k = 0; k < n; ++k) out += pieces[pick(std::size(pieces))];
        out += '"';
    }

    // Every spelling here is valid JSON and within the range of a double, down to 5e-324 and up to
    // 1e308, so a number never makes a document unparsable.
    void number(std::string& out) {
        static char const* const numbers[] = {"0",
                                              "-0",
                                              "7",
                                              "-42",
                                              "1.5",
                                              "-0.25",
                                              "1e3",
                                              "2E-4",
                                              "1.0",
                                              "3.140",
                                              "1e21",
                                              "1e-300",
                                              "6e-6",
                                              "123e-2",
                                              "0.1e1",
                                              "99999999999999999999",
                                              "-9223372036854775808",
                                              "-9223372036854775809",
                                              "18446744073709551615",
                                              "5e-324",
                                              "1e308"};
        out += numbers[pick(std::size(numbers))];
    }

    void value(std::string& out, int depth) {
        // Past depth 5 only the scalar kinds 0 to 3 can be drawn, which ends the recursion:
        // containers open at depths 0 to 5, so at most six are nested, far below the limit of 128.
        unsigned const kind = depth > 5 ? pick(4) : pick(7);
        switch (kind) {
            case 0: out += pick(2) ? "true" : (pick(2) ? "false" : "null"); break;
            case 1: number(out); break;
            case 2:
            case 3: string(out); break;
            case 4:
            case 5: {
                out += '{';
                unsigned const n = pick(6);
                for (unsigned k = 0; k < n; ++k) {
                    // The comma goes before each member but the first, so no trailing comma can
                    // arise, and n = 0 gives a bare {}.
                    if (k) out += ',';
                    space(out);
                    // Few distinct names, so some objects repeat one.
                    out += "\"k" + std::to_string(pick(12)) + "\"";
                    space(out);
                    out += ':';
                    space(out);
                    value(out, depth + 1);
                    space(out);
                }
                out += '}';
                break;
            }
            default: {
                out += '[';
                unsigned const n = pick(6);
                for (unsigned k = 0; k < n; ++k) {
                    if (k) out += ',';
                    space(out);
                    value(out, depth + 1);
                    space(out);
                }
                out += ']';
            }
        }
    }

    std::mt19937 rng_;
};

TEST(ReformatPretty, RandomDocumentsAgreeWithTheTree) {
    RandomJson gen(424242);
    int taken = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string const doc = gen.document();
        expect_agrees(doc, false);
        // Counted apart because expect_agrees is satisfied when the printer declines; the total
        // shows that the comparisons really took place.
        if (reformat_pretty(doc)) ++taken;
        // A cut document is not JSON; neither path may print it.
        if (doc.size() > 2) expect_agrees(std::string_view(doc).substr(0, doc.size() / 2), false);
    }
    // Most documents have no repeated name and are printed in one pass.
    EXPECT_GT(taken, 2000);
}

TEST(ReformatPretty, GrowsPastItsFirstGuess) {
    // Short numbers that print long, deep indents: the output outgrows twice
    // the text's size.
    std::string doc = repeat("[", 100) + "1e5";
    // The 3001 numbers stand at depth 100, each on its own line behind 200 spaces, so a text of
    // 12203 bytes prints to more than 600000.
    for (int i = 0; i < 3000; ++i) doc += ",1e5";
    doc += repeat("]", 100);
    expect_agrees(doc, true);
}

// Numbers kept as written are copied without being read, but must still be
// taken only where the parser takes them (and, without an exponent, always); the printed lines are reported
// where the text has them.
TEST(ReformatPretty, NumbersAsWrittenTakeWhatTheParserTakes) {
    // Well-formed and malformed spellings are mixed, and the parser decides which is which. Four
    // hundred nines exceed the largest double, about 1.8e308, yet have no exponent, so there the
    // printer must make the same choice as the parser.
    std::string const numbers[] = {"0",
                                   "-0",
                                   "01",
                                   "-",
                                   "1.",
                                   ".5",
                                   "1.5",
                                   "-12.250",
                                   "1e5",
                                   "1E400",
                                   "1e-400",
                                   "2.e3",
                                   "0.0000",
                                   "-a",
                                   "00",
                                   "-01.5",
                                   "123456789012345678901234567890",
                                   repeat("9", 100),
                                   repeat("9", 101),
                                   repeat("9", 400),
                                   "1" + repeat("0", 98) + ".5"};
    for (std::string const& number : numbers) {
        // Each number is tried as the root, as an element and as a member's value, so that it is
        // ended in turn by the end of the text, a bracket and a comma. The list lives until the
        // loop is over, which keeps the reference valid.
        for (std::string const& text :
             {number, "[" + number + "]", "{\"a\":" + number + ",\"b\":[" + number + "]}"}) {
            SCOPED_TRACE(text);
            // New for each text, so that the check for empty starts after a declined text cannot
            // be upset by an earlier one.
            PrettyLines lines;
            auto const pass = reformat_pretty(text, Numbers::AsWritten, lines);
            auto const tree = parse(text);
            if (pass) {
                EXPECT_TRUE(tree.has_value());
            }
            // Exponents the printer may leave to the tree's range rules.
            if (number.find_first_of("eE") == std::string::npos) {
                EXPECT_EQ(pass.has_value(), tree.has_value());
            }
            if (!pass) {
                EXPECT_TRUE(lines.starts.empty());
                continue;
            }
            // The spelling must survive unchanged, for instance -12.250 with its last zero.
            EXPECT_NE(pass->find(number), std::string::npos);
            EXPECT_EQ(*pass, reformat_pretty(text, Numbers::AsWritten));
            // The expected starts are worked out from the output alone. [0] prints as a bracket, a
            // line with two spaces and 0, and a bracket, which gives the starts 0, 2 and 6 with
            // the depths 0, 1 and 0. Line breaks within strings are printed as escapes, so every
            // newline byte ends a line.
            std::vector<std::uint32_t> starts{0};
            for (std::size_t k = 0; k < pass->size(); ++k)
                if ((*pass)[k] == '\n') starts.push_back(static_cast<std::uint32_t>(k + 1));
            EXPECT_EQ(lines.starts, starts);
            // Must hold before the loop below, which uses the same index for both lists.
            ASSERT_EQ(lines.depths.size(), starts.size());
            // Looks at one byte more than the indent. With too few spaces the first other byte is
            // found too early, with too many none is found, so only exactly two spaces per level
            // pass.
            for (std::size_t k = 0; k < starts.size(); ++k)
                EXPECT_EQ(pass->substr(starts[k], lines.depths[k] * 2u + 1).find_first_not_of(' '),
                          lines.depths[k] * 2u);
        }
    }
}

// One line as the sink received it: its bytes with the indent but no newline, its nesting depth,
// and the offset in the source text of its first token. The last two are all that is needed to
// start printing again from this line.
struct PrintedLine {
    std::string bytes;
    int depth = 0;
    std::size_t token = 0;
};

struct LineList final : PrettyLineSink {
    void line(std::string_view bytes, int depth, std::size_t token) override {
        // The bytes are copied, as the lines are compared long after this call has returned.
        lines.push_back({std::string(bytes), depth, token});
    }
    std::vector<PrintedLine> lines;
};

// The lines handed over are the printed text's, each with where its first
// token is; from any of them the printer prints the lines that follow.
void expect_lines_print_again(std::string_view text) {
    auto const whole = reformat_pretty(text, Numbers::AsWritten);
    LineList sink;
    bool const taken = reformat_pretty_lines(text, Numbers::AsWritten, sink);
    // Both forms must make the same choice, also for a text that turns out to be invalid only near
    // its end.
    ASSERT_EQ(taken, whole.has_value()) << text;
    // After a refusal nothing is asked of the lines the sink may already hold.
    if (!taken) return;
    std::string joined;
    for (auto const& l : sink.lines) {
        // An empty string can stand for "no line yet" because a printed line has at least one
        // token.
        if (!joined.empty()) joined += '\n';
        joined += l.bytes;
        EXPECT_EQ(l.bytes.find_first_not_of(' '), static_cast<std::size_t>(l.depth) * 2) << l.bytes;
        // Guards the index into text just below.
        ASSERT_LT(l.token, text.size());
        // The offset must be that of the token itself, not of white space before it, or a restart
        // would begin in the wrong place.
        EXPECT_EQ(std::string_view(" \n\r\t").find(text[l.token]), std::string_view::npos) << l.bytes;
    }
    ASSERT_EQ(joined, *whole) << text;
    for (std::size_t k = 0; k < sink.lines.size(); ++k) {
        // The new printer gets no list of the containers around the line, only the offset and
        // depth. For [{"k":1}] the member's line starts at offset 2 and depth 2, and from there
        // the closing brace and bracket must still come out at depths 1 and 0.
        PrettyLinePrinter printer(text, sink.lines[k].token, sink.lines[k].depth);
        // From the first line all the way; from the others a few lines.
        std::size_t const stop = k == 0 ? sink.lines.size() : std::min(sink.lines.size(), k + 6);
        // With at most six lines for each later start, the work grows with the number of lines and
        // not with its square.
        for (std::size_t j = k; j < stop; ++j) {
            // Empty for each call, so nothing here rests on whether next_line appends or replaces.
            std::string line;
            ASSERT_TRUE(printer.next_line(line)) << "line " << j << " from " << k << ": " << text;
            ASSERT_EQ(line, sink.lines[j].bytes) << "line " << j << " from " << k << ": " << text;
        }
        // Only a run that reached the last line can tell whether the printer also stops there.
        if (stop == sink.lines.size()) {
            std::string extra;
            EXPECT_FALSE(printer.next_line(extra)) << extra;
        }
    }
}

TEST(ReformatPrettyLines, AreThePrintedTextAndPrintAgainFromAnyLine) {
    // Eighty pieces of 28 bytes and two quotes make a string of 2242 bytes that mixes escapes with
    // raw UTF-8. It carries its own quotes, so it can be joined into a text below both as a key
    // and as a value.
    std::string long_escaped = "\"";
    for (int i = 0; i < 80; ++i) long_escaped += "ab\\n\\u00e9\\\"\xE2\x82\xAC\\ud83d\\ude00 ";
    long_escaped += "\"";
    std::string const cases[] = {
        R"({"a":[1,2,{"b":[]}],"c":{},"d":"x","e":[[],[{}]]})",
        "[ [ ] , { } ,\n[\t], {\"a\" : { } } ]",
        "{" + long_escaped + ":[" + long_escaped + "," + long_escaped + "]}",
        R"({"\u0061\n":1,"b":"\u0007\/"})",
        "[0,-0,1e2,-1.50E+3,12345678901234567890,0.000001,1E-7,-0.10,1e400,2.e3]",
        repeat("[{\"k\":", 60) + "1" + repeat("}]", 60),
        repeat("[", 128) + repeat("]", 128),
        "5",
        "\"only a string\"",
        " \r\n\t{\"a\" : true , \"b\":null}\n ",
        "{\"\xFF\":\"\xC0\xA0\\n\xE2\x80\"}",
        "[\"\xC3\xA9\xE3\x80\x80\"]",
        R"({"k":1,"k":2})",
        "[1,]",
        "[{\"a\":\"abc",
        "{\"a\":12",
        repeat("[", 129) + repeat("]", 129),
    };
    for (std::string const& text : cases) {
        // Cut to 60 bytes to keep the trace readable, as one case is several thousand bytes long;
        // shorter texts are shown whole.
        SCOPED_TRACE(text.substr(0, 60));
        expect_lines_print_again(text);
    }
    // Another seed than in the test above, so these are different documents.
    RandomJson gen(7171);
    for (int i = 0; i < 1500; ++i) {
        std::string const doc = gen.document();
        expect_lines_print_again(doc);
        // Half a document is mostly invalid, but half a scalar need not be: 123e-2 is cut to 123.
        // The check therefore asks only that both forms agree, whichever way they decide.
        if (doc.size() > 2) expect_lines_print_again(std::string_view(doc).substr(0, doc.size() / 2));
    }
}

}  // namespace
}  // namespace platform::json
