/*
 * Checks the parser that splits Bru text into named blocks holding a dictionary, a list or plain
 * text. Most tests feed small inputs through check, which parses them and compares a compact dump
 * with the expected string. The last three call the multiline collector, the list splitter and the
 * lookups directly, where counts, null results and flags matter.
 */
#include "domain/import/bru/blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bru_text.h"

namespace domain::import::bru {
namespace {

using testing::dump;

struct Case {
    char const* name;
    char const* text;
    // Expected dump: name{key=value; ...} for a dictionary, name[a|b] for a list and name"..." for
    // text, with line breaks written as \n. A leading tilde marks a disabled entry and (d:...) a
    // description.
    char const* blocks;
};

void check(std::vector<Case> const& cases) {
    for (auto const& c : cases) {
        // Adds the case name to a failure, since the cases share one assertion line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dump(parse_blocks(c.text)), c.blocks);
    }
}

// A block ends only at a closing character alone at the very start of a line. In the nesting case
// the first such brace therefore ends meta, and "b: 2" falls outside and is dropped. In the
// unclosed case "get {" is just a line without a colon, so its url lands in meta. The opening
// bracket decides that a block is a list, even for a name like docs that otherwise holds text.
TEST(BruBlocks, HeadsEndsAndLines) {
    check({
        {"empty text", "", ""},
        {"lone carriage returns split lines", "meta {\r  name: a\r}\r", "meta{name=a}"},
        {"indented head, space before the brace", "   meta   {\n  a: 1\n}", "meta{a=1}"},
        {"name with a space is no head; its lines are outside", "my block {\n  a: 1\n}\nx {\n b: 2\n}",
         "x{b=2}"},
        {"name starting with a digit is no head", "1x {\n a: 1\n}", ""},
        {"byte-order mark hides the first head", "\xEF\xBB\xBFmeta {\n a: 1\n}\nget {\n url: u\n}",
         "get{url=u}"},
        {"indented or padded close does not end the block", "meta {\n a: 1\n  }\n} \n b: 2\n}\nafter {\n}",
         "meta{a=1; b=2} after{}"},
        {"unclosed block runs to the end", "meta {\n a: 1\nget {\n url: u", "meta{a=1; url=u}"},
        {"names with colons, hyphens and braces", "auth:oauth2:x-y{z {\n a: 1\n}", "auth:oauth2:x-y{z{a=1}"},
        {"blocks do not nest", "meta {\n inner {\n a: 1\n}\nb: 2\n}", "meta{a=1}"},
        {"list opener and closer", "vars:secret [\n a, b,\n ,c\n]\n", "vars:secret[a|b|c]"},
        {"a text name written with a bracket is a list", "docs [\n x\n]", "docs[x]"},
        {"repeated names are all kept", "vars {\n a: 1\n}\nvars {\n b: 2\n}", "vars{a=1} vars{b=2}"},
    });
}

TEST(BruBlocks, CarriageReturnConventionsGiveTheSameBlocks) {
    std::string lf = "meta {\n  name: A\n}\n\nbody:json {\n  {\n    \"a\": 1\n  }\n}\n";
    std::string crlf, cr;
    for (char c : lf) {
        // Both branches must have the same type, hence the one-character string.
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    auto expected = parse_blocks(lf);
    EXPECT_EQ(parse_blocks(crlf), expected);
    EXPECT_EQ(parse_blocks(cr), expected);
    // Pins the content as well, since three equally wrong results would still compare equal.
    EXPECT_EQ(dump(expected), "meta{name=A} body:json\"{\\n  \"a\": 1\\n}\"");
}

// Exactly two leading spaces are removed from a line that has them; a tab or a single space stays.
// This indentation also protects the content: an unindented brace of the JSON itself ends the
// block, and the rest is lost. The name selects the text form, so body:form-urlencoded is still
// read as a dictionary.
TEST(BruBlocks, TextBodies) {
    check({
        {"two-space indentation goes", "body:json {\n  {\n    \"a\": 1\n  }\n}",
         "body:json\"{\\n  \"a\": 1\\n}\""},
        {"leading blank lines drop, trailing ones stay", "docs {\n\n  \n  hello\n\n}", "docs\"hello\\n\""},
        {"tab and single space stay", "tests {\n\tx\n y\n  z\n}", "tests\"\tx\\n y\\nz\""},
        {"blank body is empty", "script:pre-request {\n   \n}", "script:pre-request\"\""},
        {"own closing brace at line start ends the block", "body:json {\n{\n  \"a\": 1\n}\n}",
         "body:json\"{\\n\"a\": 1\""},
        {"other names are dictionaries", "body:form-urlencoded {\n  a: 1\n}", "body:form-urlencoded{a=1}"},
    });
}

// In a quoted key a colon does not split, and a backslash is dropped while the character after it
// stays, so \n becomes a plain n. A quoted key without its closing quote or colon drops the line.
// A value that is just an opening bracket starts a list, whose closing bracket may be indented,
// unlike that of a block. If it is missing, the list runs to the end of the block and "seq: 2"
// becomes an item.
TEST(BruBlocks, DictionaryLines) {
    check({
        {"split at the first colon", "get {\n  url: http://h:8080/a?t=10:30\n}",
         "get{url=http://h:8080/a?t=10:30}"},
        {"tilde disables; a tilde and space keep the space", "vars {\n  ~a: 1\n  ~ b: 2\n}",
         "vars{~a=1; ~ b=2}"},
        {"lines without a colon and blank lines are skipped", "vars {\n  junk\n\n  a: 1\n}", "vars{a=1}"},
        {"empty key", "vars {\n  : v\n}", "vars{=v}"},
        {"quoted key with escapes", "headers {\n  \"a\\\"b\\n:c\" : v\n}", "headers{a\"bn:c=v}"},
        {"disabled quoted key, tilde inside quotes", "headers {\n  ~\"x y\": 1\n  \"~z\": 2\n}",
         "headers{~x y=1; ~z=2}"},
        {"unclosed quote, trailing backslash, no colon", "headers {\n  \"a: 1\n  \"b\\\n  \"c\" d\n}",
         "headers{}"},
        {"values keep quotes and backslashes", "vars {\n  a: \"q\\n\"\n}", "vars{a=\"q\\n\"}"},
        {"bracketed list on one line is a string", "meta {\n  tags: [a, b]\n}", "meta{tags=[a, b]}"},
        {"list value", "meta {\n  tags: [\n    a, b\n    c\n    ]\n  seq: 2\n}", "meta{tags=[a|b|c]; seq=2}"},
        {"list value without its close takes the rest", "meta {\n  tags: [\n  a\n  seq: 2\n}",
         "meta{tags=[a|seq: 2]}"},
    });
}

// Four characters are cut from each continuation line whatever they are. In the last case "  b: 2"
// loses its two spaces, the b and the colon, which leaves " 2". In the first, "  x" is shorter
// than four and vanishes, and the blank end is trimmed.
TEST(BruBlocks, TripleQuotedValues) {
    check({
        {"four characters go from each line",
         "body:multipart-form {\n  a: '''\n    line 1\n      line 2\n  x\n  '''\n}",
         "body:multipart-form{a=line 1\\n  line 2}"},
        {"closing quotes on the same line", "vars {\n  a: '''  one  '''\n}", "vars{a=one}"},
        {"tail after the closing quotes is appended",
         "body:multipart-form {\n  a: '''\n    t\n  ''' @contentType(text/plain)\n}",
         "body:multipart-form{a=t @contentType(text/plain)}"},
        {"missing closing quotes take the rest", "vars {\n  a: '''\n    x\n  b: 2\n}", "vars{a=x\\n 2}"},
    });
}

// A description waits for the next entry, and a newer one replaces it. The line must end after the
// closing parenthesis, or it is read as an ordinary dictionary line and split at its first colon.
// Over several lines the common indentation is removed, not a fixed four: "first" has six spaces
// and "second" eight, so two remain. If the parenthesis is missing after the closing quotes, the
// following lines must be left unread, which is why "a: 1" survives.
TEST(BruBlocks, Annotations) {
    check({
        {"description goes to the next entry past blank and colon-less lines",
         "vars {\n  @description(d1)\n\n  junk\n  a: 1\n  b: 2\n}", "vars{(d:d1)a=1; b=2}"},
        {"description before the end is lost", "vars {\n  a: 1\n  @description(x)\n}", "vars{a=1}"},
        {"later description replaces", "vars {\n  @description(x)\n  @description(y)\n  a: 1\n}",
         "vars{(d:y)a=1}"},
        {"empty argument", "vars {\n  @description   \n  a: 1\n}", "vars{(d:)a=1}"},
        {"other annotations are dropped", "vars {\n  @contentType(x)\n  a: 1\n}", "vars{a=1}"},
        {"plain argument as written", "vars {\n  @description( a b )\n  a: 1\n}", "vars{(d: a b )a=1}"},
        {"double quotes with escapes", "vars {\n  @description(\"a\\\")b\\n\") \n  a: 1\n}",
         "vars{(d:a\")bn)a=1}"},
        {"single quotes without escapes", "vars {\n  @description('a\\')\n  a: 1\n}", "vars{(d:a\\)a=1}"},
        {"text between quote and paren ignored", "vars {\n  @description(\"a\" junk)\n  a: 1\n}",
         "vars{(d:a)a=1}"},
        {"text after the paren makes an ordinary line", "vars {\n  @description(x) y: 1\n}",
         "vars{@description(x) y=1}"},
        {"unterminated quote is an ordinary line", "vars {\n  @description(\"x: 1\n}",
         "vars{@description(\"x=1}"},
        {"a colon right after the name is an ordinary line", "vars {\n  @description: 1\n}",
         "vars{@description=1}"},
        {"lone at sign is an ordinary line", "vars {\n  @: 1\n}", "vars{@=1}"},
        {"triple-quoted on one line as written", "vars {\n  @description('''  a  ''')\n  k: v\n}",
         "vars{(d:  a  )k=v}"},
        {"triple-quoted over lines dedented",
         "vars {\n  @description('''\n      first\n\n        second\n    ''')\n  k: v\n}",
         "vars{(d:first\\n\\n  second)k=v}"},
        {"triple-quoted without a paren after is ordinary, nothing consumed",
         "vars {\n  @description('''\n  a: 1\n  ''' x\n}", "vars{a=1}"},
    });
}

// The result holds the collected lines, the trimmed text after the closing quotes and how many
// following lines were used. Closing on the first line uses 0. In the second call the closing line
// counts, giving 2, and "after" is left alone. Without closing quotes all lines are taken.
TEST(BruBlocks, MultilineCollector) {
    std::vector<std::string> following = {"  one", "  two ''' tail ", "after"};
    EXPECT_EQ(read_multiline("x ''' y", following), (MultilineText{{"x "}, "y", 0}));
    EXPECT_EQ(read_multiline("", following), (MultilineText{{"", "  one", "  two "}, "tail", 2}));
    std::vector<std::string> open = {"a", "b"};
    EXPECT_EQ(read_multiline("r", open), (MultilineText{{"r", "a", "b"}, "", 2}));
}

// Commas and line ends both separate items, and empty ones are dropped. Tildes and quotes have no
// special meaning here and stay in the text.
TEST(BruBlocks, ListItems) {
    std::vector<std::string> lines = {" a,, b ,", "~c ,\"d\"", ""};
    EXPECT_EQ(parse_list_items(lines), (BruList{"a", "b", "~c", "\"d\""}));
}

TEST(BruBlocks, FirstBlockAndEntryLookups) {
    auto blocks = parse_blocks("headers [\n a\n]\nheaders {\n  x: 1\n}\nvars {\n  ~k: 1\n  k: 2\n}");
    // Only the first block of that name is considered. It is a list, so the result is null
    // although a dictionary named headers follows.
    EXPECT_EQ(first_dictionary(blocks, "headers"), nullptr);
    EXPECT_NE(first_block(blocks, "headers")->list(), nullptr);
    auto const* e = first_entry(first_dictionary(blocks, "vars"), "k");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->value, "1");
    // The lookup does not skip disabled entries: ~k is found under k before the enabled one, so
    // callers must check the flag.
    EXPECT_FALSE(e->enabled);
    // A null dictionary is accepted, so the result of first_dictionary can be passed on unchecked.
    EXPECT_EQ(first_entry(nullptr, "k"), nullptr);
}

}  // namespace
}  // namespace domain::import::bru
