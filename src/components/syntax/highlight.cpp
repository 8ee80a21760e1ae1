// One forward pass per line for each mode; at each byte the first rule of
// the mode that matches emits at most one span and moves past it.
#include "components/syntax/highlight.h"

#include <array>
#include <cstddef>

namespace components::syntax {

namespace {

using Spans = std::vector<SyntaxSpan>;
using C = SyntaxClass;

// Tests ASCII ranges directly, so the bytes of other characters are never letters, whatever the
// locale or the sign of `char`.
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Describes which bytes may continue a number, not a valid number: "1.5e-3" is one run, and so is
// "1-2".
bool is_number_char(char c) {
    return is_digit(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool is_markup_name(char c) {
    return is_letter(c) || is_digit(c) || c == '-' || c == '.' || c == ':' || c == '_';
}

// A scanner over one line that emits spans.
struct Line {
    // Spans are half-open byte ranges into this view, not character positions.
    std::string_view s;
    Spans& out;
    std::size_t n() const { return s.size(); }
    bool at(std::size_t i, char c) const { return i < s.size() && s[i] == c; }
    void emit(std::size_t start, std::size_t end, C cls) {
        // Drops empty ranges, so callers can emit without checking that they found something.
        if (end > start) out.push_back({start, end, cls});
    }
    // Returns the first index at or after `i` that fails `pred`. A start at or past the end comes
    // back unchanged, so callers may pass one.
    template <class P>
    std::size_t run(std::size_t i, P pred) const {
        while (i < s.size() && pred(s[i])) ++i;
        return i;
    }
    std::size_t skip_blanks(std::size_t i) const { return run(i, is_blank); }
    // From just after the opening quote: a backslash skips itself and the
    // next byte; the closing quote is included; unclosed runs to the end.
    std::size_t escaped_end(std::size_t i, char q) const {
        while (i < s.size()) {
            if (s[i] == '\\') {
                // Held to the end of the line, since a backslash can be the last byte. In `a\"b"`
                // the scan jumps from 1 to 3 and returns 5, just past the closing quote.
                i = i + 2 < s.size() ? i + 2 : s.size();
                continue;
            }
            if (s[i] == q) return i + 1;
            ++i;
        }
        return s.size();
    }
    // For quotes without backslash escapes: the first matching quote closes, and an unclosed
    // string runs to the end.
    std::size_t plain_end(std::size_t i, char q) const {
        auto k = s.find(q, i);
        return k == std::string_view::npos ? s.size() : k + 1;
    }
    // `i` at the slash of "/*".
    std::size_t block_comment_end(std::size_t i) const {
        auto k = s.find("*/", i + 2);
        return k == std::string_view::npos ? s.size() : k + 2;
    }
    // Not found is reported as the line's length, so callers test the result against `n()` rather
    // than `npos`.
    std::size_t find_or_end(std::string_view what, std::size_t from) const {
        auto k = s.find(what, from);
        return k == std::string_view::npos ? s.size() : k;
    }
    std::size_t find_or_end(char what, std::size_t from) const {
        auto k = s.find(what, from);
        return k == std::string_view::npos ? s.size() : k;
    }
};

bool one_of(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

void json(Line& l) {
    std::size_t i = 0;
    while (i < l.n()) {
        char c = l.s[i];
        if (c == '"') {
            std::size_t e = l.escaped_end(i + 1, '"');
            // A string followed by a colon, blanks allowed between, is a key. In `{"a": "b"}` the
            // first string is a Property and the second a String.
            l.emit(i, e, l.at(l.skip_blanks(e), ':') ? C::Property : C::String);
            i = e;
        } else if (c == '-' || is_digit(c)) {
            // Starting after the first byte means that a lone minus still moves the scan forward.
            std::size_t e = l.run(i + 1, is_number_char);
            l.emit(i, e, C::Number);
            i = e;
        } else if (one_of(c, "{}[],:")) {
            l.emit(i, i + 1, C::Punctuation);
            ++i;
        } else if (is_letter(c)) {
            // The whole word is taken before comparing, so "nullable" does not yield a "null"
            // keyword.
            std::size_t e = l.run(i, is_letter);
            std::string_view w = l.s.substr(i, e - i);
            if (w == "true" || w == "false" || w == "null") l.emit(i, e, C::Keyword);
            i = e;
        } else {
            ++i;
        }
    }
}

// Alternates between text, which gets no spans, and the inside of a tag. In `<a href="x">` the
// bracket is Punctuation, `a` the Tag, `href` a Property and `"x"` a String; the closing bracket
// returns to text.
void markup(Line& l) {
    std::size_t i = 0;
    bool in_tag = false;
    while (i < l.n()) {
        char c = l.s[i];
        if (!in_tag) {
            if (c != '<') {
                ++i;
                continue;
            }
            // Must come before the general tag rule, which would otherwise take the "<!" as
            // Punctuation and read the comment's words as attributes.
            if (i + 3 < l.n() && l.s[i + 1] == '!' && l.s[i + 2] == '-' && l.s[i + 3] == '-') {
                std::size_t k = l.s.find("-->", i + 4);
                std::size_t e = k == std::string_view::npos ? l.n() : k + 3;
                l.emit(i, e, C::Comment);
                i = e;
                continue;
            }
            l.emit(i, i + 1, C::Punctuation);
            ++i;
            // Takes the mark of a closing tag, a declaration or a processing instruction, so that
            // the name after it still counts as the Tag.
            if (i < l.n() && one_of(l.s[i], "!/?")) {
                l.emit(i, i + 1, C::Punctuation);
                ++i;
            }
            if (i < l.n() && (is_letter(l.s[i]) || l.s[i] == '_' || l.s[i] == ':')) {
                std::size_t e = l.run(i, is_markup_name);
                l.emit(i, e, C::Tag);
                i = e;
            }
            // Set whether or not a name followed; it lasts until a ">" outside quotes or the end
            // of the line.
            in_tag = true;
            continue;
        }
        if (c == '"' || c == '\'') {
            // Taking the value whole keeps a ">" inside quotes from ending the tag.
            std::size_t e = l.plain_end(i + 1, c);
            l.emit(i, e, C::String);
            i = e;
        } else if (c == '/' || c == '=') {
            l.emit(i, i + 1, C::Punctuation);
            ++i;
        } else if (c == '>') {
            l.emit(i, i + 1, C::Punctuation);
            ++i;
            in_tag = false;
        } else if (is_letter(c) || c == ':' || c == '_') {
            std::size_t e = l.run(i, is_markup_name);
            l.emit(i, e, C::Property);
            i = e;
        } else {
            ++i;
        }
    }
}

void css(Line& l) {
    auto word_char = [](char c) { return is_letter(c) || is_digit(c) || c == '-' || c == '_'; };
    // Decides whether "#", "." or "@" introduces a name; digits are left out, so the dot of ".5"
    // gets no span.
    auto starts_name = [](char c) { return is_letter(c) || c == '-' || c == ':' || c == '_'; };
    std::size_t i = 0;
    while (i < l.n()) {
        char c = l.s[i];
        if (c == '"' || c == '\'') {
            std::size_t e = l.escaped_end(i + 1, c);
            l.emit(i, e, C::String);
            i = e;
        } else if (c == '#') {
            // Hex digits are tried first: "#fff" is one Number, while in "#main" the "#" is
            // Punctuation and the name is scanned as a word.
            if (i + 1 < l.n() && is_hex(l.s[i + 1])) {
                std::size_t e = l.run(i + 1, is_hex);
                l.emit(i, e, C::Number);
                i = e;
            } else {
                if (i + 1 < l.n() && starts_name(l.s[i + 1])) l.emit(i, i + 1, C::Punctuation);
                ++i;
            }
        } else if (one_of(c, "(),:;[]{}")) {
            l.emit(i, i + 1, C::Punctuation);
            ++i;
        } else if (c == '-' || is_digit(c)) {
            std::size_t e = l.run(c == '-' ? i + 1 : i, is_number_char);
            // The second run adds the unit. For "1.5em" the first takes "1.5e", as `e` may be an
            // exponent, and the second adds "m"; "50%" ends before the percent sign.
            e = l.run(e, is_letter);
            l.emit(i, e, C::Number);
            i = e;
        } else if (c == '.' || c == '@') {
            if (i + 1 < l.n() && starts_name(l.s[i + 1])) l.emit(i, i + 1, C::Punctuation);
            ++i;
        } else if (c == '/') {
            if (l.at(i + 1, '*')) {
                std::size_t e = l.block_comment_end(i);
                l.emit(i, e, C::Comment);
                i = e;
            } else {
                ++i;
            }
        } else if (is_letter(c) || c == '_') {
            std::size_t e = l.run(i, word_char);
            // The colon decides the class: in "color: red" the first word is a Property and the
            // second a Keyword. Hyphens belong to the word, so "margin-top" is a single span.
            l.emit(i, e, l.at(l.skip_blanks(e), ':') ? C::Property : C::Keyword);
            i = e;
        } else {
            ++i;
        }
    }
}

// The array's size is spelled out, so it must grow with the list: one word more than the size does
// not compile.
constexpr std::array<std::string_view, 39> kScriptKeywords = {
    "const", "let",     "var",     "function",  "return", "if",         "else",   "for",
    "while", "do",      "switch",  "case",      "break",  "continue",   "new",    "this",
    "class", "extends", "import",  "export",    "from",   "default",    "async",  "await",
    "try",   "catch",   "finally", "throw",     "typeof", "instanceof", "in",     "of",
    "true",  "false",   "null",    "undefined", "fn",     "loop",       "private"};

// Compares exactly, case included, in a linear scan of the table for each identifier.
bool is_script_keyword(std::string_view w) {
    for (auto k : kScriptKeywords)
        if (k == w) return true;
    return false;
}

void script(Line& l) {
    auto ident = [](char c) { return is_letter(c) || is_digit(c) || c == '_' || c == '$'; };
    std::size_t i = 0;
    while (i < l.n()) {
        char c = l.s[i];
        if (c == '"' || c == '\'' || c == '`') {
            // Strings are tried before comments, so the "//" in a quoted address starts none. A
            // template literal is one String, with its embedded expressions.
            std::size_t e = l.escaped_end(i + 1, c);
            l.emit(i, e, C::String);
            i = e;
        } else if (c == '/' && l.at(i + 1, '*')) {
            std::size_t e = l.block_comment_end(i);
            l.emit(i, e, C::Comment);
            i = e;
        } else if (c == '/' && l.at(i + 1, '/')) {
            l.emit(i, l.n(), C::Comment);
            return;
        } else if (one_of(c, "!%&()*+,-.:;=?[]{|}<>/")) {
            l.emit(i, i + 1, C::Punctuation);
            ++i;
        } else if (is_digit(c)) {
            std::size_t e = l.run(i, is_number_char);
            l.emit(i, e, C::Number);
            i = e;
        } else if (is_letter(c) || c == '_' || c == '$') {
            // Taking the whole identifier keeps "for" from being found inside "format"; names that
            // are not keywords are skipped without a span.
            std::size_t e = l.run(i, ident);
            if (is_script_keyword(l.s.substr(i, e - i))) l.emit(i, e, C::Keyword);
            i = e;
        } else {
            ++i;
        }
    }
}

// Scans from `i`, so that `markdown` can handle a line's leading marker first and pass on only the
// rest.
void markdown_inline(Line& l, std::size_t i) {
    while (i < l.n()) {
        char c = l.s[i];
        if (c == '*' || c == '_') {
            // A run of one marker is one span: "**" gives a single span, "*_" two.
            std::size_t e = l.run(i, [c](char d) { return d == c; });
            l.emit(i, e, C::Punctuation);
            i = e;
        } else if (c == '[') {
            // For "[a](b)" the bracket closes at 2, the parenthesis follows at 3 and closes at 5,
            // so bytes 0 to 6 form one Property. "[a]" alone is one as well, and an unclosed part
            // runs to the end.
            std::size_t e = l.find_or_end(']', i + 1);
            if (e < l.n()) ++e;
            if (l.at(e, '(')) {
                e = l.find_or_end(')', e + 1);
                if (e < l.n()) ++e;
            }
            l.emit(i, e, C::Property);
            i = e;
        } else if (c == '`') {
            std::size_t open_end = l.run(i, [](char d) { return d == '`'; });
            // Only a backtick run of the same length closes the code. In "``a`b``" the single one
            // at 3 is passed over, and the pair at 5 closes at 7.
            std::size_t width = open_end - i;
            std::size_t k = open_end, close_end = l.n();
            bool closed = false;
            while (k < l.n() && open_end < l.n()) {
                if (l.s[k] != '`') {
                    ++k;
                    continue;
                }
                std::size_t r = l.run(k, [](char d) { return d == '`'; });
                if (r - k == width) {
                    close_end = r;
                    closed = true;
                    break;
                }
                // Skips a run of another length as a whole, so that part of a longer run cannot
                // pass for the closing one.
                k = r;
            }
            l.emit(i, close_end, C::String);
            // The String already covers the rest of the line, so there is nothing left to scan.
            if (!closed) return;
            i = close_end;
        } else {
            ++i;
        }
    }
}

void markdown(Line& l) {
    std::size_t i = l.skip_blanks(0);
    if (i == l.n()) return;
    char c = l.s[i];
    // A block marker counts only when a blank or the line's end follows it. This is what tells "#
    // Title" from "#tag" and "1. x" from "1.5".
    auto ends_or_blank = [&](std::size_t k) { return k == l.n() || is_blank(l.s[k]); };
    if (c == '#') {
        std::size_t e = l.run(i, [](char d) { return d == '#'; });
        if (ends_or_blank(e)) {
            l.emit(i, l.n(), C::Title);
            return;
        }
        return markdown_inline(l, i);
    }
    // Tested before the inline scan, which would take the star of "* item" for emphasis; "*word*"
    // fails the test and goes there.
    if ((c == '-' || c == '*' || c == '+') && ends_or_blank(i + 1)) {
        l.emit(i, i + 1, C::Punctuation);
        return markdown_inline(l, i + 1);
    }
    if (is_digit(c)) {
        std::size_t e = l.run(i, is_digit);
        // For "12. x" the span covers the digits and the dot; other lines that start with a digit
        // fall through to the inline scan.
        if (l.at(e, '.') && ends_or_blank(e + 1)) {
            l.emit(i, e + 1, C::Punctuation);
            return markdown_inline(l, e + 1);
        }
    }
    markdown_inline(l, i);
}

void yaml(Line& l) {
    std::size_t i = l.skip_blanks(0);
    if (i == l.n()) return;
    if (l.s[i] == '#') {
        l.emit(i, l.n(), C::Comment);
        return;
    }
    // A dash directly before other text, as in "-5", is not a list marker and is left to the value
    // loop.
    if (l.s[i] == '-' && (i + 1 == l.n() || is_blank(l.s[i + 1]))) {
        l.emit(i, i + 1, C::Punctuation);
        i = l.skip_blanks(i + 1);
        if (i == l.n()) return;
    }
    if (is_letter(l.s[i]) || l.s[i] == ':' || l.s[i] == '_') {
        // Looks for whichever comes first, so a colon inside a comment makes no key: "a # b: c"
        // has none. "name : x" gives a Property over 0 to 4, with the blank trimmed, and the colon
        // at 5; the value scan starts at 6.
        std::size_t k = l.s.find_first_of("#:", i);
        if (k != std::string_view::npos && l.s[k] == ':') {
            std::size_t e = k;
            while (e > i && is_blank(l.s[e - 1])) --e;
            l.emit(i, e, C::Property);
            l.emit(k, k + 1, C::Punctuation);
            i = k + 1;
        }
    }
    auto word_char = [](char c) { return is_letter(c) || is_digit(c) || c == '_' || c == '-'; };
    while (i < l.n()) {
        char c = l.s[i];
        if (c == '"') {
            std::size_t e = l.escaped_end(i + 1, '"');
            l.emit(i, e, C::String);
            i = e;
        } else if (c == '\'') {
            // A doubled quote needs no rule of its own: 'it''s' comes out as two adjacent Strings
            // that cover the whole.
            std::size_t e = l.plain_end(i + 1, '\'');
            l.emit(i, e, C::String);
            i = e;
        } else if (c == '#') {
            l.emit(i, l.n(), C::Comment);
            return;
        } else if (one_of(c, ",[]{}")) {
            l.emit(i, i + 1, C::Punctuation);
            ++i;
        } else if (c == '-' || is_digit(c)) {
            std::size_t e = l.run(i + 1, is_number_char);
            // A Number must be followed by a blank, a delimiter or the end. In "12px" the digits
            // get no span, and "px" is then read as a word.
            if (e == l.n() || one_of(l.s[e], " \t#,]}")) l.emit(i, e, C::Number);
            i = e;
        } else if (is_letter(c)) {
            std::size_t e = l.run(i, word_char);
            std::string_view w = l.s.substr(i, e - i);
            bool keyword = w == "no" || w == "on" || w == "yes" || w == "off" || w == "true" || w == "null" ||
                           w == "false";
            // Bare words are Strings unless they are one of these lowercase literals.
            l.emit(i, e, keyword ? C::Keyword : C::String);
            i = e;
        } else {
            ++i;
        }
    }
}

void csv(Line& l) {
    std::size_t i = 0;
    while (i < l.n()) {
        char c = l.s[i];
        if (c == '"') {
            // `e` starts at the line's end, so an unclosed field is a String up to there.
            std::size_t j = i + 1, e = l.n();
            while (j < l.n()) {
                if (l.s[j] != '"') {
                    ++j;
                } else if (l.at(j + 1, '"')) {
                    // A doubled quote is an escaped one and stays in the field: `"a""b"` is a
                    // single String that ends at 6.
                    j += 2;
                } else {
                    e = j + 1;
                    break;
                }
            }
            l.emit(i, e, C::String);
            i = e;
        } else if (c == ',') {
            l.emit(i, i + 1, C::Punctuation);
            ++i;
        } else if (c == '-' || is_digit(c)) {
            std::size_t e = l.run(i + 1, is_number_char);
            // The number must fill the rest of its field; for "12ab" the scan jumps to the next
            // comma without a span.
            if (e == l.n() || l.s[e] == ',') {
                l.emit(i, e, C::Number);
                i = e;
            } else {
                i = l.find_or_end(',', e);
            }
        } else if (is_letter(c)) {
            std::size_t k = l.find_or_end(',', i);
            // Trailing whitespace is trimmed before comparing, so a carriage return left at the
            // line's end does not hide a "true".
            std::size_t e = k;
            while (e > i && is_space(l.s[e - 1])) --e;
            std::string_view w = l.s.substr(i, e - i);
            if (w == "true" || w == "false" || w == "null") l.emit(i, e, C::Keyword);
            // Stops on the comma itself, so that the next turn emits it.
            i = k;
        } else {
            ++i;
        }
    }
}

}  // namespace

// Nothing is remembered between calls, so a comment or string left open on one line does not carry
// into the next. Spans come back in ascending order without overlap, and bytes without a class
// have none; a Plain or empty line gives an empty vector.
std::vector<SyntaxSpan> highlight_syntax(SyntaxMode mode, std::string_view line) {
    Spans out;
    if (line.empty()) return out;
    Line l{line, out};
    switch (mode) {
        case SyntaxMode::Json: json(l); break;
        case SyntaxMode::Html:
        case SyntaxMode::Xml: markup(l); break;
        case SyntaxMode::Css: css(l); break;
        case SyntaxMode::Script: script(l); break;
        case SyntaxMode::Markdown: markdown(l); break;
        case SyntaxMode::Yaml: yaml(l); break;
        case SyntaxMode::Csv: csv(l); break;
        case SyntaxMode::Plain: break;
    }
    return out;
}

}  // namespace components::syntax
