/*
 * Turns script text into a flat vector of tokens in one left-to-right pass. run() picks between
 * two scanners by the top of modes_: token() reads code, and backtick_body() reads the text of a
 * back-tick string up to a block or the closing back-tick. Both move one shared cursor through
 * advance(), which keeps the line and column in step with it. A scanner that fails leaves an Error
 * token and returns false, which ends the loop, so an Error is the last token of its vector.
 */
#include "platform/rhai/lexer.h"

#include <cmath>
#include <cstdlib>

#include "platform/rhai/format.h"

namespace platform::rhai {

namespace {

// Longest first, so a prefix never wins over a longer symbol.
constexpr std::string_view kSymbols[] = {
    ">>>=", "...", "..=", "<<=", ">>>", ">>=", "**=", "===", "!==", "::<", "==", "!=", "<=", ">=", "&&",
    "||",   "??",  "?.",  "?[",  "..",  "::",  "=>",  "+=",  "-=",  "*=",  "/=", "%=", "&=", "|=", "^=",
    "**",   "<<",  ">>",  "->",  "<-",  ":=",  ":;",  "++",  "--",  "#{",  "(*", "*)", "<|", "|>", "!.",
    "+",    "-",   "*",   "/",   "%",   "=",   "<",   ">",   "!",   "&",   "|",  "^",  "(",  ")",  "[",
    "]",    "{",   "}",   ",",   ";",   ":",   ".",   "?",   "#",   "@",   "$",  "~",
};

bool ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool ident_char(char c) { return ident_start(c) || (c >= '0' && c <= '9'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

class Lexer {
public:
    Lexer(std::string_view s, size_t max_string) : s_(s), max_string_(max_string) {}

    std::vector<Token> run() {
        while (true) {
            // Tested before skip_space(), because blanks, line breaks and `//` inside back-tick
            // text belong to the string.
            if (!modes_.empty() && modes_.back() == -1) {
                if (!backtick_body()) break;
                continue;
            }
            skip_space();
            if (failed_) break;
            if (i_ >= s_.size()) {
                push(Tok::End, pos());
                break;
            }
            if (!token()) break;
        }
        // After a failure Error stays last and gets no End behind it, so a reader of the tokens
        // has to stop at either kind.
        if (out_.empty() || (out_.back().kind != Tok::End && out_.back().kind != Tok::Error))
            push(Tok::End, pos());
        return std::move(out_);
    }

private:
    Position pos() const { return {line_, col_}; }

    // Past the end this gives '\0', so look-ahead needs no bounds test. A NUL byte in the text
    // reads the same, so the end of the text has to be told by i_.
    char peek(size_t k = 0) const { return i_ + k < s_.size() ? s_[i_ + k] : '\0'; }

    void advance() {
        if (i_ >= s_.size()) return;
        char c = s_[i_++];
        if (c == '\n') {
            ++line_;
            col_ = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            // Continuation bytes of UTF-8 (10xxxxxx) do not come here, so a column counts code
            // points: `é` takes two bytes and one column.
            ++col_;
        }
    }

    Token& push(Tok k, Position p, std::string text = {}) {
        out_.push_back(Token{k, p, std::move(text)});
        return out_.back();
    }

    bool error(Position p, std::string msg) {
        push(Tok::Error, p, std::move(msg));
        failed_ = true;
        return false;
    }

    void skip_space() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
                advance();
            } else if (c == '/' && peek(1) == '/') {
                while (i_ < s_.size() && s_[i_] != '\n') advance();
            } else if (c == '/' && peek(1) == '*') {
                advance();
                advance();
                int depth = 1;
                while (i_ < s_.size() && depth > 0) {
                    if (s_[i_] == '/' && peek(1) == '*') {
                        advance();
                        ++depth;
                    } else if (s_[i_] == '*' && peek(1) == '/') {
                        advance();
                        --depth;
                    }
                    advance();
                }
            } else {
                break;
            }
        }
    }

    bool token() {
        Position p = pos();
        char c = s_[i_];
        if (digit(c)) return number(p);
        if (ident_start(c)) return identifier(p);
        if (c == '"') return quoted_string(p);
        if (c == '\'') return character(p);
        if (c == '`') {
            advance();
            push(Tok::InterpBegin, p);
            // A line break right after the opening back-tick is dropped.
            if (peek() == '\r' && peek(1) == '\n') advance();
            if (peek() == '\n') advance();
            modes_.push_back(-1);
            part_.clear();
            part_pos_ = pos();
            return true;
        }
        if (c == '#' && (peek(1) == '"' || peek(1) == '#')) {
            // Any number of hashes before a quote opens a raw string. Without the quote, as in
            // `##`, nothing has been consumed yet and the symbol table below gets its turn.
            size_t k = 0;
            while (peek(k) == '#') ++k;
            if (peek(k) == '"') return raw_string(p, k);
        }
        // Tried ahead of the table since it needs a word boundary: `!in` is one symbol, while
        // `!index` is `!` followed by the identifier `index`.
        if (c == '!' && s_.substr(i_, 3) == "!in" && !ident_char(peek(3))) {
            advance();
            advance();
            advance();
            push(Tok::Symbol, p, "!in");
            return true;
        }
        for (auto sym : kSymbols) {
            if (s_.substr(i_, sym.size()) == sym) {
                for (size_t k = 0; k < sym.size(); ++k) advance();
                if (!modes_.empty()) {
                    // Braces are counted so that a block ends at its own `}`. In `${ #{a: 1} }`
                    // the `#{` raises the depth from 0 to 1, the first `}` lowers it to 0, and the
                    // second finds 0 and closes the block.
                    if (sym == "{" || sym == "#{") ++modes_.back();
                    if (sym == "}") {
                        if (modes_.back() == 0) {
                            modes_.back() = -1;
                            push(Tok::InterpClose, p);
                            // part_ was moved from when the block opened, so it is cleared before
                            // text is added again.
                            part_.clear();
                            part_pos_ = pos();
                            return true;
                        }
                        --modes_.back();
                    }
                }
                push(Tok::Symbol, p, std::string(sym));
                return true;
            }
        }
        size_t start = i_;
        advance();
        while (i_ < s_.size() && (static_cast<unsigned char>(s_[i_]) & 0xC0) == 0x80) advance();
        return error(p, "Unexpected '" + std::string(s_.substr(start, i_ - start)) + "'");
    }

    bool identifier(Position p) {
        size_t start = i_;
        while (i_ < s_.size() && ident_char(s_[i_])) advance();
        std::string name(s_.substr(start, i_ - start));
        if (name == "_") {
            push(Tok::Underscore, p, name);
            return true;
        }
        // A leading underscore needs a letter before any digit.
        size_t k = 0;
        while (k < name.size() && name[k] == '_') ++k;
        // So `_a1` and `__x` pass, while `_1` and `__` are refused.
        if (k > 0 && (k == name.size() || digit(name[k])))
            return error(p, "Variable name is not proper: '" + name + "'");
        push(Tok::Ident, p, std::move(name));
        return true;
    }

    bool number(Position p) {
        size_t start = i_;
        if (s_[i_] == '0' && (peek(1) == 'x' || peek(1) == 'X' || peek(1) == 'o' || peek(1) == 'O' ||
                              peek(1) == 'b' || peek(1) == 'B')) {
            char r = static_cast<char>(peek(1) | 0x20);
            int base = r == 'x' ? 16 : r == 'o' ? 8 : 2;
            advance();
            advance();
            std::string digits;
            while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) {
                if (s_[i_] != '_') digits += s_[i_];
                advance();
            }
            uint64_t v = 0;
            bool ok = !digits.empty();
            for (char d : digits) {
                int dv = digit(d)                                 ? d - '0'
                         : (d | 0x20) >= 'a' && (d | 0x20) <= 'z' ? (d | 0x20) - 'a' + 10
                                                                  : 99;
                // Solves v * base + dv <= UINT64_MAX for v, so the test itself cannot overflow.
                // Letters stand for 10 to 35, and a digit at or above the base is refused, such as
                // the 8 in `0o8`.
                if (dv >= base || v > (UINT64_MAX - dv) / base) {
                    ok = false;
                    break;
                }
                v = v * base + dv;
            }
            if (!ok) return error(p, "Invalid number: '" + digits + "'");
            auto& t = push(Tok::Int, p, std::string(s_.substr(start, i_ - start)));
            // All 64 bits may be used, so `0xFFFFFFFFFFFFFFFF` becomes -1.
            t.i = static_cast<int64_t>(v);
            return true;
        }
        std::string clean;
        while (i_ < s_.size() && (digit(s_[i_]) || s_[i_] == '_')) {
            if (s_[i_] != '_') clean += s_[i_];
            advance();
        }
        bool is_float = false;
        // The point is taken here only with a digit behind it. In `1..5` and `1.abs()` it is left
        // for the next token, which keeps ranges and method calls on numbers apart from fractions.
        if (peek() == '.' && digit(peek(1))) {
            is_float = true;
            clean += '.';
            advance();
            while (i_ < s_.size() && (digit(s_[i_]) || s_[i_] == '_')) {
                if (s_[i_] != '_') clean += s_[i_];
                advance();
            }
        } else if (peek() == '.' && !ident_start(peek(1)) && peek(1) != '.' && !(peek(1) & 0x80)) {
            // `1.` reads as 1.0.
            is_float = true;
            advance();
        }
        // Without digits behind it the `e` starts the next token: `2em` gives Int 2 and the
        // identifier `em`.
        if ((peek() == 'e' || peek() == 'E') &&
            (digit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && digit(peek(2))))) {
            is_float = true;
            clean += 'e';
            advance();
            if (peek() == '+' || peek() == '-') {
                clean += peek();
                advance();
            }
            while (i_ < s_.size() && (digit(s_[i_]) || s_[i_] == '_')) {
                if (s_[i_] != '_') clean += s_[i_];
                advance();
            }
        }
        if (!is_float) {
            // strtoll marks overflow in errno and leaves errno alone on success, hence the reset.
            // A decimal number past 9223372036854775807 is not refused but falls through and
            // becomes a Float.
            errno = 0;
            char* end = nullptr;
            long long v = std::strtoll(clean.c_str(), &end, 10);
            if (errno != ERANGE) {
                auto& t = push(Tok::Int, p, clean);
                t.i = v;
                return true;
            }
        }
        auto& t = push(Tok::Float, p, clean);
        t.f = std::strtod(clean.c_str(), nullptr);
        return true;
    }

    // Reads one escape after the backslash; appends to out.
    bool escape(std::string& out, Position p) {
        char e = peek();
        auto hex = [&](int n) -> bool {
            uint32_t v = 0;
            std::string seq(1, e);
            advance();
            for (int k = 0; k < n; ++k) {
                char h = peek();
                if (!std::isxdigit(static_cast<unsigned char>(h))) {
                    if (h != '\0' && h != '"' && h != '\'') seq += h;
                    return error(p, "Invalid escape sequence: '\\" + seq + "'");
                }
                seq += h;
                v = v * 16 + (digit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
                advance();
            }
            // Values past 0x10FFFF and surrogates are no Unicode characters and have no UTF-8
            // form. `\x` goes through here too, so it names a code point and not a raw byte.
            if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
                return error(p, "Invalid escape sequence: '\\" + seq + "'");
            utf8_append(out, v);
            return true;
        };
        switch (e) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            case '"': out += '"'; break;
            case '\'': out += '\''; break;
            case 'x': return hex(2);
            case 'u': return hex(4);
            case 'U': return hex(8);
            default: {
                std::string seq;
                if (i_ < s_.size()) {
                    size_t j = i_;
                    utf8_next(s_, j);
                    seq = std::string(s_.substr(i_, j - i_));
                }
                return error(p, "Invalid escape sequence: '\\" + seq + "'");
            }
        }
        advance();
        return true;
    }

    // The limit is in bytes, not characters, and counts the decoded text, so `\n` counts as one.
    bool check_size(std::string const& s, Position p) {
        if (max_string_ && s.size() > max_string_)
            return error(p,
                         "Length of string exceeds the maximum limit (" + std::to_string(max_string_) + ")");
        return true;
    }

    bool quoted_string(Position p) {
        // A continued line loses its blanks through this column. With the quote in column 5 and
        // seven blanks on the next line, the five in columns 1 to 5 go and two stay.
        uint32_t open_col = col_;
        advance();
        std::string out;
        while (true) {
            if (i_ >= s_.size()) return error(p, "Open string is not terminated");
            char c = s_[i_];
            if (c == '"') {
                if (peek(1) == '"') {
                    out += '"';
                    advance();
                    advance();
                    continue;
                }
                advance();
                break;
            }
            if (c == '\n') return error(p, "Open string is not terminated");
            if (c == '\\') {
                Position ep = pos();
                advance();
                if (peek() == '\n' || (peek() == '\r' && peek(1) == '\n')) {
                    // Line continuation: skip leading blanks up to the opening quote's column.
                    if (peek() == '\r') advance();
                    advance();
                    while ((peek() == ' ' || peek() == '\t') && col_ <= open_col) advance();
                    continue;
                }
                if (!escape(out, ep)) return false;
                continue;
            }
            if (c == '\r' && peek(1) == '\n') {
                advance();
                continue;
            }
            out += c;
            advance();
        }
        if (!check_size(out, p)) return false;
        push(Tok::String, p, std::move(out));
        return true;
    }

    bool raw_string(Position p, size_t hashes) {
        for (size_t k = 0; k <= hashes; ++k) advance();
        std::string out;
        while (true) {
            if (i_ >= s_.size()) return error(p, "Open string is not terminated");
            if (s_[i_] == '"') {
                // A quote closes the string only with as many hashes behind it as opened it: in
                // `##"a"#b"##` the quote after a has one hash and is text, so the string holds
                // a"#b.
                size_t k = 0;
                while (k < hashes && peek(1 + k) == '#') ++k;
                if (k == hashes) {
                    for (size_t j = 0; j <= hashes; ++j) advance();
                    break;
                }
            }
            out += s_[i_];
            advance();
        }
        if (!check_size(out, p)) return false;
        push(Tok::String, p, std::move(out));
        return true;
    }

    // Collects everything up to the closing quote and then tests that it decodes to a single code
    // point, so `'é'` passes with two bytes and `'ab'` is refused.
    bool character(Position p) {
        advance();
        std::string out;
        size_t start = i_;
        while (i_ < s_.size() && s_[i_] != '\'' && s_[i_] != '\n') {
            if (s_[i_] == '\\') {
                Position ep = pos();
                advance();
                if (!escape(out, ep)) return false;
                continue;
            }
            out += s_[i_];
            advance();
        }
        if (peek() != '\'') return error(p, "Open string is not terminated");
        std::string raw(s_.substr(start, i_ - start));
        advance();
        size_t k = 0;
        if (out.empty() || (utf8_next(out, k), k != out.size()))
            return error(p, "Invalid character: '" + raw + "'");
        k = 0;
        auto& t = push(Tok::Char, p, raw);
        t.c = utf8_next(out, k);
        return true;
    }

    // Inside a back-tick string: text up to `${` or the closing back-tick.
    bool backtick_body() {
        // A backslash is ordinary text here except in `\${`, which gives a literal `${`. Line
        // breaks are kept, with `\r\n` stored as `\n`.
        while (true) {
            if (i_ >= s_.size()) return error(part_pos_, "Open string is not terminated");
            char c = s_[i_];
            if (c == '`') {
                if (peek(1) == '`') {
                    part_ += '`';
                    advance();
                    advance();
                    continue;
                }
                advance();
                if (!check_size(part_, part_pos_)) return false;
                // A part is pushed even when it is empty. `a${x}` gives InterpBegin, String "a",
                // InterpOpen, Ident x, InterpClose, String "", InterpEnd, so texts and blocks
                // alternate with a text at both ends.
                push(Tok::String, part_pos_, std::move(part_));
                push(Tok::InterpEnd, pos());
                // Uncovers the mode of the code around the string: when it stood in another
                // string's `${ }` block, that block's brace count goes on where it was.
                modes_.pop_back();
                return true;
            }
            if (c == '\\' && peek(1) == '$' && peek(2) == '{') {
                part_ += "${";
                advance();
                advance();
                advance();
                continue;
            }
            if (c == '$' && peek(1) == '{') {
                push(Tok::String, part_pos_, std::move(part_));
                Position p = pos();
                advance();
                advance();
                push(Tok::InterpOpen, p);
                modes_.back() = 0;
                return true;
            }
            if (c == '\r' && peek(1) == '\n') {
                advance();
                continue;
            }
            part_ += c;
            advance();
        }
    }

    std::string_view s_;
    size_t max_string_;
    size_t i_ = 0;
    uint32_t line_ = 1;
    uint32_t col_ = 1;
    bool failed_ = false;
    std::vector<Token> out_;
    // One entry per open back-tick string: -1 while in its text, else the
    // brace depth inside its current `${ }` block.
    std::vector<int> modes_;
    std::string part_;
    Position part_pos_;
};

}  // namespace

// Tokens own copies of their text, so `text` needs to live only for this call.
std::vector<Token> tokenize(std::string_view text, size_t max_string_size) {
    return Lexer(text, max_string_size).run();
}

}  // namespace platform::rhai
