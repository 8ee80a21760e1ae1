// The syntax highlighter: each mode's rules as tables of lines and the spans
// they give, written "text=class" joined by " | ".
#include "components/syntax/highlight.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using components::syntax::highlight_syntax;
using components::syntax::SyntaxClass;
using components::syntax::SyntaxMode;

std::string_view class_name(SyntaxClass c) {
    switch (c) {
        case SyntaxClass::Property: return "prop";
        case SyntaxClass::String: return "str";
        case SyntaxClass::Number: return "num";
        case SyntaxClass::Keyword: return "kw";
        case SyntaxClass::Punctuation: return "punct";
        case SyntaxClass::Comment: return "comment";
        case SyntaxClass::Tag: return "tag";
        case SyntaxClass::Title: return "title";
    }
    return "?";
}

std::string spans_text(SyntaxMode mode, std::string_view line) {
    std::string out;
    for (auto const& s : highlight_syntax(mode, line)) {
        if (!out.empty()) out += " | ";
        out += std::string(line.substr(s.start, s.end - s.start)) + "=" + std::string(class_name(s.cls));
    }
    return out;
}

struct Case {
    char const* name;
    SyntaxMode mode;
    std::string_view line;
    char const* spans;
};

void run_cases(std::initializer_list<Case> cases) {
    for (auto const& c : cases) EXPECT_EQ(spans_text(c.mode, c.line), c.spans) << c.name;
}

constexpr SyntaxMode kAllModes[] = {SyntaxMode::Json, SyntaxMode::Html,   SyntaxMode::Xml,
                                    SyntaxMode::Css,  SyntaxMode::Script, SyntaxMode::Markdown,
                                    SyntaxMode::Yaml, SyntaxMode::Csv,    SyntaxMode::Plain};

TEST(syntax_highlight, EmptyLinesAndPlainGiveNoSpans) {
    for (auto m : kAllModes) EXPECT_TRUE(highlight_syntax(m, "").empty()) << static_cast<int>(m);
    EXPECT_TRUE(highlight_syntax(SyntaxMode::Plain, R"({"a": [1, true]} <b> // x)").empty());
}

TEST(syntax_highlight, Json) {
    using M = SyntaxMode;
    run_cases({
        {"key before spaced colon", M::Json, R"("name"   : "x")", R"("name"=prop | :=punct | "x"=str)"},
        {"same word before comma", M::Json, R"("name", 1)", R"("name"=str | ,=punct | 1=num)"},
        {"keywords are exact", M::Json, "[true, false, null, True]",
         "[=punct | true=kw | ,=punct | false=kw | ,=punct | null=kw | ,=punct | ]=punct"},
        {"escaped quote stays inside", M::Json, R"("a\"b" x)", R"("a\"b"=str)"},
        {"unclosed string runs on", M::Json, R"(["abc)", R"([=punct | "abc=str)"},
        {"numbers and a lone minus", M::Json, "-1.5e+3 - 7", "-1.5e+3=num | -=num | 7=num"},
        {"trailing backslash", M::Json, "\"ab\\", "\"ab\\=str"},
    });
}

TEST(syntax_highlight, Script) {
    using M = SyntaxMode;
    run_cases({
        {"declaration and line comment", M::Script, "let x = 1; // set x",
         "let=kw | ==punct | 1=num | ;=punct | // set x=comment"},
        {"identifiers get nothing", M::Script, "foo bar_1 $baz", ""},
        {"minus is punctuation", M::Script, "-1", "-=punct | 1=num"},
        {"subtraction without spaces is one number", M::Script, "3-2", "3-2=num"},
        {"hex literal", M::Script, "0x1F", "0=num"},
        {"unclosed block comment", M::Script, "a /* open", "/* open=comment"},
        {"closed block comment", M::Script, "/* c */ if", "/* c */=comment | if=kw"},
        {"strings of three quotes", M::Script, R"('a' "b\"" `t${x}`)",
         R"('a'=str | "b\""=str | `t${x}`=str)"},
        {"a keyword inside a string", M::Script, R"("return")", R"("return"=str)"},
        {"slash alone", M::Script, "a / b", "/=punct"},
        {"rhai words", M::Script, "fn loop private", "fn=kw | loop=kw | private=kw"},
        {"skipped bytes", M::Script, "#@\\^~ \xC3\xA9", ""},
    });
}

TEST(syntax_highlight, Markup) {
    using M = SyntaxMode;
    run_cases({
        {"comparison stays in a tag", M::Html, "a < b", "<=punct | b=prop"},
        {"self-closing break", M::Html, "<br/>", "<=punct | br=tag | /=punct | >=punct"},
        {"unclosed comment", M::Xml, "x <!-- open", "<!-- open=comment"},
        {"closed comment", M::Xml, "<!-- c -->text", "<!-- c -->=comment"},
        {"attributes and strings", M::Xml, R"(<a href="x" n='y'>t</a>)",
         R"(<=punct | a=tag | href=prop | ==punct | "x"=str | n=prop | ==punct | 'y'=str | >=punct | <=punct | /=punct | a=tag | >=punct)"},
        {"declaration", M::Xml, "<?xml v?>", "<=punct | ?=punct | xml=tag | v=prop | >=punct"},
        {"short comment start is a tag", M::Html, "<!-", "<=punct | !=punct"},
    });
}

TEST(syntax_highlight, Css) {
    using M = SyntaxMode;
    run_cases({
        {"hex colour", M::Css, "#fff", "#fff=num"},
        {"id selector", M::Css, "#main", "#=punct | main=kw"},
        {"colour declaration", M::Css, "color: red;", "color=prop | :=punct | red=kw | ;=punct"},
        {"length with unit", M::Css, "10px", "10px=num"},
        {"vendor prefix", M::Css, "-webkit-box", "-webkit=num | -box=num"},
        {"class and at rule", M::Css, ".a @media", ".=punct | a=kw | @=punct | media=kw"},
        {"comment and lone slash", M::Css, "/ /* c */", "/* c */=comment"},
        {"escaped string", M::Css, R"("a\"b")", R"("a\"b"=str)"},
    });
}

TEST(syntax_highlight, Markdown) {
    using M = SyntaxMode;
    run_cases({
        {"heading", M::Markdown, "# Title *x*", "# Title *x*=title"},
        {"hashes alone", M::Markdown, "  ##", "##=title"},
        {"hash then word", M::Markdown, "#tag", ""},
        {"numbered item", M::Markdown, "12. item", "12.=punct"},
        {"bold", M::Markdown, "**bold**", "**=punct | **=punct"},
        {"bullet", M::Markdown, "- item", "-=punct"},
        {"link", M::Markdown, "see [a](b) now", "[a](b)=prop"},
        {"unclosed link", M::Markdown, "[a", "[a=prop"},
        {"code span", M::Markdown, "a `x` b", "`x`=str"},
        {"code span with a shorter closer", M::Markdown, "``code` rest", "``code` rest=str"},
    });
}

TEST(syntax_highlight, Yaml) {
    using M = SyntaxMode;
    run_cases({
        {"list item with key, value and comment", M::Yaml, "- name: web # c",
         "-=punct | name=prop | :=punct | web=str | # c=comment"},
        {"number followed by a letter", M::Yaml, "v: 3x", "v=prop | :=punct | x=str"},
        {"on and yes", M::Yaml, "on: yes", "on=prop | :=punct | yes=kw"},
        {"comment line", M::Yaml, "  # all", "# all=comment"},
        {"quotes", M::Yaml, R"(k: "a\"" 'it''s')", R"(k=prop | :=punct | "a\""=str | 'it'=str | 's'=str)"},
        {"flow list", M::Yaml, "[1, -2]", "[=punct | 1=num | ,=punct | -2=num | ]=punct"},
        {"hash before colon means no key", M::Yaml, "a # b: c", "a=str | # b: c=comment"},
        {"dash alone", M::Yaml, "-", "-=punct"},
    });
}

TEST(syntax_highlight, Csv) {
    using M = SyntaxMode;
    run_cases({
        {"doubled quotes", M::Csv, R"("a ""b"" c",1)", R"("a ""b"" c"=str | ,=punct | 1=num)"},
        {"keyword with a trailing space", M::Csv, "true ,x", "true=kw | ,=punct"},
        {"digit then letter", M::Csv, "1a,2", ",=punct | 2=num"},
        {"ordinary words", M::Csv, "hello world,null", ",=punct | null=kw"},
        {"unclosed quote", M::Csv, R"("abc)", R"("abc=str)"},
    });
}

// Every mode over many byte patterns: spans stay ordered, disjoint, non-empty
// and inside the line.
TEST(syntax_highlight, SpansStayInsideTheLineForAnyBytes) {
    std::string alphabet = "\"'`\\/*-#<>!?=:,;[]{}()._@ \t\r0123456789eEabcxyzTF\x80\xC3\xA9\xFF";
    std::uint32_t seed = 12345;
    for (int round = 0; round < 4000; ++round) {
        std::string line;
        std::size_t len = round % 40;
        for (std::size_t i = 0; i < len; ++i) {
            seed = seed * 1664525u + 1013904223u;
            line += alphabet[(seed >> 16) % alphabet.size()];
        }
        for (auto m : kAllModes) {
            std::uint64_t last = 0;
            for (auto const& s : highlight_syntax(m, line)) {
                ASSERT_LT(s.start, s.end) << line;
                ASSERT_LE(s.end, line.size()) << line;
                ASSERT_GE(s.start, last) << line;
                last = s.end;
            }
        }
    }
}

}  // namespace
