/*
 * Estimates in one pass, without building a tree, how much a parser would have to keep pending for
 * the text, and stops with an error once a limit is passed. run() cuts the text into rough tokens
 * that raise the count of the innermost bracket level; separators clear that count and closing
 * brackets drop the level. Template literals alternate between text and code, so the level opened
 * by a `${` is marked, and its closing brace leads back into template text.
 */
#include "platform/js/prescan.h"

#include <fmt/format.h>

#include <cstdint>
#include <vector>

namespace platform::js {

namespace {

// The number is written out here, so it has to change together with max_nesting.
constexpr std::string_view too_deep_brackets = "nesting deeper than 1000 levels";
constexpr std::string_view too_deep_tokens = "nesting too deep to parse";

// Bytes from 0x80 up count as word bytes, which keeps a multi-byte UTF-8 character in one token;
// `#` and the backslash do the same for private names and escaped identifiers.
bool is_word_byte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '#' || c == '\\' || c >= 0x80;
}

struct Scanner {
    std::string_view text;
    std::size_t i = 0;
    std::uint32_t line = 0;
    std::size_t line_start = 0;
    // Unfinished tokens per open bracket level, outermost first; `total` is
    // their sum plus one for each bracket.
    std::vector<std::uint32_t> levels{0};
    // Open templates among the brackets, so that `}` can resume one.
    std::vector<bool> template_level{false};
    // For `a(b` it is 3: two tokens and one bracket. Closing the bracket takes off b and the
    // bracket, leaving 1.
    std::uint64_t total = 0;
    std::uint32_t saved_for_else = 0;
    bool after_reset = false;

    SyntaxError error_at(std::size_t at, std::string_view what) const {
        auto pos = static_cast<std::uint32_t>(at);
        return {fmt::format("{} at line {}, column {}", what, line + 1, at - line_start + 1), {pos, pos}};
    }

    void newline_at(std::size_t at) {
        ++line;
        line_start = at + 1;
    }

    void token() {
        ++levels.back();
        ++total;
    }

    // A separator ends the pending tokens of its level, except that `else`
    // keeps an `if` chain going.
    void reset() {
        // In `if (a) b; else c` the semicolon saves 2, for `if` and `b`. The `else` restores them
        // and counts itself, so a long else-if chain keeps growing although each branch ends in a
        // separator.
        saved_for_else = levels.back();
        total -= levels.back();
        levels.back() = 0;
        after_reset = true;
    }

    void word(std::string_view w) {
        // Applies just when `else` is the first token after the separator; spaces and comments in
        // between leave after_reset as it is.
        if (after_reset && w == "else") {
            levels.back() += saved_for_else;
            total += saved_for_else;
        }
        after_reset = false;
        token();
    }

    void open(bool is_template) {
        // Both vectors grow and shrink together, so their last entries describe the same bracket.
        levels.push_back(0);
        template_level.push_back(is_template);
        ++total;
        after_reset = false;
    }

    // Returns true when the closed level was a template substitution.
    bool close() {
        after_reset = false;
        // A closing bracket without a partner is ignored. The base level must stay, since token()
        // and reset() use levels.back() unchecked.
        if (levels.size() <= 1) return false;
        total -= levels.back() + 1;
        levels.pop_back();
        bool was_template = template_level.back();
        template_level.pop_back();
        return was_template;
    }

    void skip_quoted(char quote) {
        ++i;
        while (i < text.size()) {
            char c = text[i];
            if (c == '\\') {
                // This can step past the end of the text when the backslash is the last byte; the
                // loops test i against the size before reading.
                i += 2;
                continue;
            }
            // An unclosed string ends with its line. The newline is left in place for run() to
            // count.
            if (c == '\n') return;
            ++i;
            if (c == quote) return;
        }
    }

    // Skips template text up to and including the closing backtick, or up to
    // a `${`, which opens a level.
    void skip_template_text() {
        while (i < text.size()) {
            char c = text[i];
            if (c == '\\') {
                if (i + 1 < text.size() && text[i + 1] == '\n') newline_at(i + 1);
                i += 2;
                continue;
            }
            if (c == '\n') newline_at(i);
            if (c == '`') {
                ++i;
                return;
            }
            if (c == '$' && i + 1 < text.size() && text[i + 1] == '{') {
                i += 2;
                // Control goes back to run(), which scans the substitution as code. In
                // `x${f({})}y` the inner braces have their own unmarked level, so the last `}` is
                // the one that resumes the text.
                open(true);
                return;
            }
            ++i;
        }
    }

    std::optional<SyntaxError> run() {
        while (i < text.size()) {
            auto c = static_cast<unsigned char>(text[i]);
            std::size_t start = i;
            if (c == '\n') {
                newline_at(i);
                ++i;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
                continue;
            }
            if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
                while (i < text.size() && text[i] != '\n') ++i;
                continue;
            }
            if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
                i += 2;
                while (i < text.size() && !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/')) {
                    if (text[i] == '\n') newline_at(i);
                    ++i;
                }
                i += 2;
                continue;
            }
            if (c == '"' || c == '\'') {
                token();
                after_reset = false;
                skip_quoted(static_cast<char>(c));
                continue;
            }
            if (c == '`') {
                token();
                after_reset = false;
                ++i;
                skip_template_text();
            } else if (c == '(' || c == '[' || c == '{') {
                ++i;
                open(false);
            } else if (c == ')' || c == ']' || c == '}') {
                ++i;
                if (close()) {
                    skip_template_text();
                } else if (c == '}') {
                    // A closing brace ends a statement as a semicolon does, so the tokens before
                    // the block stop counting. `)` and `]` do not, because an expression can go on
                    // after them.
                    reset();
                }
            } else if (c == ';' || c == ',') {
                ++i;
                reset();
            } else if (is_word_byte(c)) {
                while (i < text.size() && is_word_byte(static_cast<unsigned char>(text[i]))) ++i;
                word(text.substr(start, i - start));
            } else {
                ++i;
                after_reset = false;
                // Punctuation is counted by the byte, so `===` adds 3.
                token();
            }
            // The base level is in the size too, hence the + 1: 1000 open brackets pass and the
            // next one is refused.
            if (levels.size() > max_nesting + 1) return error_at(start, too_deep_brackets);
            if (total > max_pending_tokens) return error_at(start, too_deep_tokens);
        }
        return std::nullopt;
    }
};

}  // namespace

// No value means that the scan reached the end of the text within both limits; otherwise the error
// describes the first excess found.
std::optional<SyntaxError> check_nesting(std::string_view text) {
    Scanner s;
    s.text = text;
    return s.run();
}

}  // namespace platform::js
