/*
 * Pulls JSON values one at a time from a text held as a view, with index_ as the single cursor
 * that the methods here share. A caller opens a container, asks for the next element or member
 * until the answer is false, reads a value after each true, and closes the container; a key must
 * be read before its member's value. The state between calls is small: depth_ counts open
 * containers, first_ says no comma is due yet, and pending_colon_ says a key still waits for its
 * colon. Skipping a value takes a separate path that builds nothing. Failures come back as results
 * whose message carries a line and column worked out only then.
 */
#include "platform/json/reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/json/scan.h"

namespace platform::json {

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

Value Number::to_value() const {
    switch (kind) {
        case Kind::UInt: return Value(u);
        case Kind::Int: return Value(i);
        default: return Value(f);
    }
}

// Integers above 2^53 can round here, since a double has no room for all their digits.
double Number::to_double() const {
    switch (kind) {
        case Kind::UInt: return static_cast<double>(u);
        case Kind::Int: return static_cast<double>(i);
        default: return f;
    }
}

// Only the view is stored, so the text must outlive the reader and the string views it hands out.
Reader::Reader(std::string_view text, Options options) : text_(text), options_(options) {}

// The flag makes read_string_body validate each string it returns, keys included.
Reader Reader::over_bytes(std::string_view bytes, Options options) {
    Reader r(bytes, options);
    r.check_utf8_ = true;
    return r;
}

Position Reader::position_of(std::size_t index) const {
    index = std::min(index, text_.size());
    auto head = text_.substr(0, index);
    auto nl = head.rfind('\n');
    std::size_t line_start = nl == std::string_view::npos ? 0 : nl + 1;
    Position p;
    p.line = 1 + static_cast<std::size_t>(std::count(head.begin(), head.begin() + line_start, '\n'));
    p.column = index - line_start;
    return p;
}

// One past the cursor, so that the column names the byte being looked at as if it had been
// consumed; at the end of the text it stays at the end.
Position Reader::peek_position() const { return position_of(std::min(text_.size(), index_ + 1)); }

Error Reader::error_at(std::string_view message, Position position) {
    return Error(fmt::format("{} at line {} column {}", message, position.line, position.column));
}

Error Reader::error(std::string_view message) const { return error_at(message, position()); }
Error Reader::peek_error(std::string_view message) const { return error_at(message, peek_position()); }

// The two differ in where they point: JSON_FAIL is for a byte already consumed, JSON_PEEK_FAIL for
// one that index_ still stands on. Moving a ++index_ across either of them shifts the reported
// column.
#define JSON_FAIL(msg) return ::platform::unexpected(error(msg))
#define JSON_PEEK_FAIL(msg) return ::platform::unexpected(peek_error(msg))

// Returns the next significant byte without consuming it, or -1 at the end of the text. The outer
// loop is there for lenient texts, where white space and comments can alternate any number of
// times.
Result<int> Reader::skip_space_slow() {
    std::size_t n = text_.size();
    for (;;) {
        while (index_ < n) {
            char c = text_[index_];
            if (c == ' ' || c == '\n' || c == '\t' || c == '\r')
                ++index_;
            else
                break;
        }
        if (index_ == n) return -1;
        char c = text_[index_];
        // In strict mode a slash is handed back like any other byte, and the caller rejects it as
        // whatever it expected instead.
        if (c != '/' || !options_.lenient) return static_cast<unsigned char>(c);
        // A slash outside a string can only open a comment.
        if (index_ + 1 == n || (text_[index_ + 1] != '/' && text_[index_ + 1] != '*')) {
            // Steps over the slash so that the error points at the byte after it, the one that is
            // wrong.
            ++index_;
            JSON_PEEK_FAIL(messages::expected_comment_slash_or_star);
        }
        char next = text_[index_ + 1];
        if (next == '/') {
            // A line comment may end with the text, without a line feed.
            auto nl = text_.find('\n', index_ + 2);
            index_ = nl == std::string_view::npos ? n : nl + 1;
        } else {
            auto end = text_.find("*/", index_ + 2);
            if (end == std::string_view::npos) {
                index_ = n;
                JSON_FAIL(messages::eof_block_comment);
            }
            index_ = end + 2;
        }
    }
}

// Completes what read_key began: takes the colon and returns the first byte of the member's value,
// or -1 where the text ends. That end is left for the caller to report, as each caller does for a
// value at the top level.
Result<int> Reader::value_start_after_key() {
    pending_colon_ = false;
    int c = TRY(skip_space());
    if (c < 0) JSON_PEEK_FAIL(messages::eof_object);
    if (c != ':') JSON_PEEK_FAIL(messages::expected_colon);
    ++index_;
    return skip_space();
}

// Judges by the first byte alone and leaves the value unread, so a misspelt "nul" is still
// Peek::Null and fails when it is read. White space before the value, and a pending colon, are
// consumed.
Result<Peek> Reader::peek() {
    int c = TRY(value_start());
    switch (c) {
        case -1: JSON_PEEK_FAIL(messages::eof_value);
        case 'n': return Peek::Null;
        case 't':
        case 'f': return Peek::Bool;
        case '"': return Peek::String;
        case '[': return Peek::Array;
        case '{': return Peek::Object;
        default:
            if (c == '-' || is_digit(c)) return Peek::Number;
            JSON_PEEK_FAIL(messages::expected_value);
    }
}

// Takes the rest of a word whose first letter the caller has consumed. The byte is consumed before
// it is compared, so a mismatch is reported at that byte. What follows the word is not looked at:
// in "nullx" the x is left for the next call to reject.
Result<void> Reader::scan_ident(std::string_view rest) {
    for (char expected : rest) {
        if (index_ == text_.size()) JSON_FAIL(messages::eof_value);
        if (text_[index_++] != expected) JSON_FAIL(messages::expected_ident);
    }
    return {};
}

Result<void> Reader::read_null() {
    int c = TRY(value_start());
    if (c < 0) JSON_PEEK_FAIL(messages::eof_value);
    // index_ must still be at the value's first byte here, because invalid_type reads the value
    // itself to describe it.
    if (c != 'n') return unexpected(invalid_type("unit"));
    ++index_;
    return scan_ident("ull");
}

Result<bool> Reader::read_bool() {
    int c = TRY(value_start());
    if (c < 0) JSON_PEEK_FAIL(messages::eof_value);
    if (c == 't') {
        ++index_;
        TRY(scan_ident("rue"));
        return true;
    }
    if (c == 'f') {
        ++index_;
        TRY(scan_ident("alse"));
        return false;
    }
    return unexpected(invalid_type("a boolean"));
}

Result<Number> Reader::read_number() {
    int c = TRY(value_start());
    if (c < 0) JSON_PEEK_FAIL(messages::eof_value);
    if (c == '-') {
        ++index_;
        return parse_number_after_sign(false);
    }
    if (is_digit(c)) return parse_number_after_sign(true);
    return unexpected(invalid_type("a number"));
}

// Scans the number grammar of RFC 8259 from just after an optional "-".
// Integers that fit stay integers; the rest is converted as one text so the
// double is correctly rounded.
Result<Number> Reader::parse_number_after_sign(bool positive) {
    std::size_t const n = text_.size();
    // Goes back over the sign, so that the conversion at the end sees it and rounds the signed
    // number as a whole.
    std::size_t const start = positive ? index_ : index_ - 1;
    auto peek_byte = [&]() -> int { return index_ < n ? static_cast<unsigned char>(text_[index_]) : -1; };

    if (index_ == n) JSON_FAIL(messages::eof_value);
    char first = text_[index_++];
    std::uint64_t sig = 0;
    bool overflow = false;
    std::size_t int_begin = index_ - 1;
    if (first == '0') {
        // A zero must stand alone before the point or exponent: "0.5" passes, "01" fails at the 1.
        if (is_digit(peek_byte())) JSON_PEEK_FAIL(messages::invalid_number);
    } else if (first >= '1' && first <= '9') {
        sig = static_cast<std::uint64_t>(first - '0');
        while (is_digit(peek_byte())) {
            auto d = static_cast<std::uint64_t>(text_[index_] - '0');
            // Tests for overflow before it happens: sig * 10 + d fits exactly when sig <=
            // (UINT64_MAX - d) / 10. For 18446744073709551615 the last digit 5 gives a limit of
            // 1844674407370955161, which sig equals, so it fits; with a last digit of 6 the limit
            // is one lower and the number overflows. The remaining digits are still consumed, but
            // sig is meaningless from then on.
            if (!overflow && sig > (UINT64_MAX - d) / 10) overflow = true;
            if (!overflow) sig = sig * 10 + d;
            ++index_;
        }
    } else {
        JSON_FAIL(messages::invalid_number);
    }
    std::size_t int_end = index_;

    // An integer too large for 64 bits is not an error; it is converted to a double from its text.
    bool is_float = overflow;
    std::size_t frac_begin = index_, frac_end = index_;
    if (peek_byte() == '.') {
        is_float = true;
        ++index_;
        frac_begin = index_;
        while (is_digit(peek_byte())) ++index_;
        frac_end = index_;
        if (frac_begin == frac_end) {
            if (index_ == n) JSON_PEEK_FAIL(messages::eof_value);
            JSON_PEEK_FAIL(messages::invalid_number);
        }
    }

    std::int64_t exp = 0;
    if (peek_byte() == 'e' || peek_byte() == 'E') {
        is_float = true;
        ++index_;
        bool exp_positive = true;
        if (peek_byte() == '+') {
            ++index_;
        } else if (peek_byte() == '-') {
            exp_positive = false;
            ++index_;
        }
        if (index_ == n) JSON_FAIL(messages::eof_value);
        char d = text_[index_++];
        if (!is_digit(d)) JSON_FAIL(messages::invalid_number);
        exp = d - '0';
        // Matters only for exponents past 32 bits: "0.0e99999999999" is zero and must not be
        // reported as out of range.
        bool zero_significand = std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(int_begin),
                                            text_.begin() + static_cast<std::ptrdiff_t>(frac_end),
                                            [](char ch) { return ch == '0' || ch == '.'; });
        while (is_digit(peek_byte())) {
            ++index_;
            exp = exp * 10 + (text_[index_ - 1] - '0');
            // Checked after each digit, which also keeps exp itself from overflowing: it is at
            // most INT32_MAX before each multiplication by 10.
            if (exp > INT32_MAX) {
                // An exponent beyond 32 bits: a huge value is out of range, a
                // tiny one (or zero) reads as zero.
                if (!zero_significand && exp_positive) JSON_FAIL(messages::number_out_of_range);
                while (is_digit(peek_byte())) ++index_;
                Number num;
                num.kind = Kind::Float;
                num.f = positive ? 0.0 : -0.0;
                return num;
            }
        }
        if (!exp_positive) exp = -exp;
    }

    Number num;
    if (!is_float) {
        if (positive) {
            num.kind = Kind::UInt;
            num.u = sig;
        } else if (sig == 0) {
            // "-0" becomes a double because no integer can keep its sign; a plain "0" stays an
            // unsigned integer.
            num.kind = Kind::Float;
            num.f = -0.0;
        } else if (sig <= static_cast<std::uint64_t>(INT64_MAX) + 1) {
            num.kind = Kind::Int;
            num.i = static_cast<std::int64_t>(0 - sig);
        } else {
            num.kind = Kind::Float;
            num.f = -static_cast<double>(sig);
        }
        return num;
    }

    num.kind = Kind::Float;
    double value = 0;
    auto const* b = text_.data() + start;
    auto const* e = text_.data() + index_;
    // from_chars ignores the locale. When the result is out of range it leaves `value` alone and
    // does not say in which direction, hence the work below.
    auto [ptr, ec] = std::from_chars(b, e, value);
    if (ec == std::errc::result_out_of_range) {
        // Overflow or underflow: decide by the decimal magnitude.
        std::int64_t magnitude = exp;
        // Finds the power of ten of the first non-zero digit, such that the number is 0.ddd times
        // 10^magnitude. "123e400" gives 400 + 3 = 403, too large, so it is an error; "0.001e-400"
        // gives -400 - 2 = -402, too small, so it becomes a zero that keeps its sign.
        bool found = false;
        for (std::size_t i = int_begin; i < int_end; ++i)
            if (text_[i] != '0') {
                magnitude += static_cast<std::int64_t>(int_end - i);
                found = true;
                break;
            }
        if (!found)
            for (std::size_t i = frac_begin; i < frac_end; ++i)
                if (text_[i] != '0') {
                    magnitude -= static_cast<std::int64_t>(i - frac_begin);
                    found = true;
                    break;
                }
        if (found && magnitude > 0) JSON_FAIL(messages::number_out_of_range);
        value = positive ? 0.0 : -0.0;
    } else if (ec != std::errc() || ptr != e) {
        JSON_FAIL(messages::invalid_number);
    }
    num.f = value;
    return num;
}

// Consumes all four bytes before judging them, so a bad digit is reported after the whole group
// rather than at the digit. With fewer than four bytes left the string cannot be complete, and the
// error goes to the end of the text.
Result<std::uint16_t> Reader::read_hex4() {
    if (text_.size() - index_ < 4) {
        index_ = text_.size();
        JSON_FAIL(messages::eof_string);
    }
    int v = 0;
    bool ok = true;
    for (int k = 0; k < 4; ++k) {
        int h = hex_value(text_[index_ + static_cast<std::size_t>(k)]);
        if (h < 0) ok = false;
        v = v * 16 + (h < 0 ? 0 : h);
    }
    index_ += 4;
    if (!ok) JSON_FAIL(messages::invalid_escape);
    return static_cast<std::uint16_t>(v);
}

Result<void> Reader::parse_unicode_escape(std::string& out) {
    std::uint16_t n1 = TRY(read_hex4());
    if (n1 >= 0xdc00 && n1 <= 0xdfff) JSON_FAIL(messages::lone_leading_surrogate);
    if (n1 < 0xd800 || n1 > 0xdbff) {
        push_utf8(out, n1);
        return {};
    }
    for (char expected : {'\\', 'u'}) {
        if (index_ == text_.size()) JSON_FAIL(messages::eof_string);
        if (text_[index_++] != expected) JSON_FAIL(messages::unexpected_end_of_hex_escape);
    }
    std::uint16_t n2 = TRY(read_hex4());
    if (n2 < 0xdc00 || n2 > 0xdfff) JSON_FAIL(messages::lone_leading_surrogate);
    push_utf8(out, ((static_cast<std::uint32_t>(n1 - 0xd800) << 10) | (n2 - 0xdc00u)) + 0x10000u);
    return {};
}

Result<void> Reader::parse_escape(std::string& out) {
    if (index_ == text_.size()) JSON_FAIL(messages::eof_string);
    char c = text_[index_++];
    switch (c) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': return parse_unicode_escape(out);
        default: JSON_FAIL(messages::invalid_escape);
    }
    return {};
}

// Starts just past the opening quote and consumes the closing one. Without escapes the result is a
// view into the text and scratch is untouched; with one it is a view into scratch, which holds
// only until scratch is used again. Callers must therefore use the returned view and not scratch.
Result<std::string_view> Reader::read_string_body(std::string& scratch) {
    std::size_t start = index_;
    bool copied = false;
    for (;;) {
        index_ = scan_plain(text_, index_);
        if (index_ == text_.size()) JSON_FAIL(messages::eof_string);
        char c = text_[index_];
        if (c == '"') {
            std::string_view result;
            if (!copied) {
                result = text_.substr(start, index_ - start);
            } else {
                scratch.append(text_.data() + start, index_ - start);
                result = scratch;
            }
            ++index_;
            if (check_utf8_ && !valid_utf8(result)) JSON_FAIL(messages::invalid_code_point);
            return result;
        }
        if (c == '\\') {
            // scratch may hold an earlier string, so it is emptied at the first escape and only
            // then.
            if (!copied) {
                scratch.clear();
                copied = true;
            }
            // Moves the plain run before the backslash across, after which the escape adds its own
            // bytes and a new run starts. For a\nb, scratch receives "a", then a line feed, then
            // "b" at the closing quote.
            scratch.append(text_.data() + start, index_ - start);
            ++index_;
            TRY(parse_escape(scratch));
            start = index_;
            continue;
        }
        ++index_;
        JSON_FAIL(messages::control_character);
    }
}

Result<std::string_view> Reader::read_string(std::string& scratch) {
    int c = TRY(value_start());
    if (c < 0) JSON_PEEK_FAIL(messages::eof_value);
    if (c != '"') return unexpected(invalid_type("a string"));
    ++index_;
    return read_string_body(scratch);
}

Result<std::string> Reader::read_string() {
    std::string scratch;
    auto view = TRY(read_string(scratch));
    // The view points at scratch only if something was decoded, in which case the string is
    // already built and is returned without another copy.
    if (view.data() == scratch.data()) return scratch;
    return std::string(view);
}

// Shared opening of arrays and objects. The depth is checked before anything is consumed or
// counted, so a refused bracket leaves the reader standing on it.
Result<void> Reader::enter(char open, std::string_view expected) {
    int c = TRY(value_start());
    if (c < 0) JSON_PEEK_FAIL(messages::eof_value);
    if (c != open) return unexpected(invalid_type(expected));
    if (depth_ >= options_.max_depth) JSON_PEEK_FAIL(messages::recursion_limit);
    ++depth_;
    ++index_;
    // One flag serves all levels, because leave clears it: a parent whose child has just closed
    // has had an element.
    first_ = true;
    return {};
}

Result<void> Reader::begin_array() { return enter('[', "a sequence"); }
Result<void> Reader::begin_object() { return enter('{', "a map"); }

// Tells whether an element follows and leaves index_ at its first byte. The closing bracket is not
// consumed; that is for end_array.
Result<bool> Reader::next_element() {
    int c = TRY(skip_space());
    if (c < 0) JSON_PEEK_FAIL(messages::eof_list);
    if (c == ']') return false;
    // No comma is looked for before the first element. In "[,1]" this returns true, and reading
    // the value then fails at the comma.
    if (first_) {
        first_ = false;
        return true;
    }
    if (c != ',') JSON_PEEK_FAIL(messages::expected_list_comma_or_end);
    ++index_;
    c = TRY(skip_space());
    if (c == ']') {
        // The comma is gone and index_ is at the bracket, so end_array sees an ordinary end.
        if (options_.lenient) return false;
        JSON_PEEK_FAIL(messages::trailing_comma);
    }
    if (c < 0) JSON_PEEK_FAIL(messages::eof_value);
    return true;
}

// Works as next_element does, but also makes sure that a member starts with a quote, so true means
// read_key will find a key.
Result<bool> Reader::next_member() {
    int c = TRY(skip_space());
    if (c < 0) JSON_PEEK_FAIL(messages::eof_object);
    if (c == '}') return false;
    if (first_) {
        first_ = false;
        if (c != '"') JSON_PEEK_FAIL(messages::key_must_be_string);
        return true;
    }
    if (c != ',') JSON_PEEK_FAIL(messages::expected_object_comma_or_end);
    ++index_;
    c = TRY(skip_space());
    if (c == '"') return true;
    if (c == '}') {
        if (options_.lenient) return false;
        JSON_PEEK_FAIL(messages::trailing_comma);
    }
    if (c < 0) JSON_PEEK_FAIL(messages::eof_value);
    JSON_PEEK_FAIL(messages::key_must_be_string);
}

// The colon is left for the value that follows, which is why the flag is set. The key may live in
// scratch, so copy or compare it before reading the value with the same scratch.
Result<std::string_view> Reader::read_key(std::string& scratch) {
    int c = TRY(skip_space());
    if (c < 0) JSON_PEEK_FAIL(messages::eof_object);
    if (c != '"') JSON_PEEK_FAIL(messages::key_must_be_string);
    ++index_;
    auto key = TRY(read_string_body(scratch));
    pending_colon_ = true;
    return key;
}

// Expects index_ to be at the closing bracket, which the callers have checked. Clearing first_
// matters for an empty container, where it is still set: otherwise the parent would miss that it
// needs a comma next.
Result<void> Reader::leave(char close) {
    --depth_;
    first_ = false;
    pending_colon_ = false;
    ++index_;
    (void)close;
    return {};
}

// Accepts only the end of the array, so a caller that stops before next_element returns false gets
// an error if elements remain. It looks past a comma to tell a trailing one from a further
// element.
Result<void> Reader::end_array() {
    int c = TRY(skip_space());
    if (c == ']') return leave(']');
    if (c < 0) JSON_PEEK_FAIL(messages::eof_list);
    if (c == ',') {
        ++index_;
        c = TRY(skip_space());
        if (c == ']') {
            if (options_.lenient) return leave(']');
            JSON_PEEK_FAIL(messages::trailing_comma);
        }
    }
    JSON_PEEK_FAIL(messages::trailing_characters);
}

Result<void> Reader::end_object() {
    int c = TRY(skip_space());
    if (c == '}') return leave('}');
    if (c < 0) JSON_PEEK_FAIL(messages::eof_object);
    if (c == ',') {
        if (options_.lenient) {
            std::size_t comma = index_;
            ++index_;
            c = TRY(skip_space());
            if (c == '}') return leave('}');
            // Goes back to the comma so that the error is placed there and not at what follows it.
            index_ = comma;
        }
        JSON_PEEK_FAIL(messages::trailing_comma);
    }
    JSON_PEEK_FAIL(messages::trailing_characters);
}

// Skipping checks the grammar but not the meaning: escapes are not decoded,
// numbers are not converted, and nesting is tracked on a byte stack instead
// of recursion, so a skipped value has no depth limit.
Result<void> Reader::skip_string() {
    for (;;) {
        // The scan stops at a quote, a backslash or a control character, and the three cases below
        // cover them in turn.
        index_ = scan_plain(text_, index_);
        if (index_ == text_.size()) JSON_FAIL(messages::eof_string);
        char c = text_[index_];
        if (c == '"') {
            ++index_;
            return {};
        }
        if (c != '\\') JSON_FAIL(messages::control_character);
        ++index_;
        if (index_ == text_.size()) JSON_FAIL(messages::eof_string);
        char e = text_[index_++];
        switch (e) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't': break;
            // Four hex digits are enough here; whether surrogates pair up is not checked.
            case 'u': TRY(read_hex4()); break;
            default: JSON_FAIL(messages::invalid_escape);
        }
    }
}

Result<void> Reader::skip_number() {
    // Starts after any minus sign, which the caller consumes. Follows the same grammar as
    // parse_number_after_sign but has no range to exceed: "1e999" is skipped, though reading it
    // would fail.
    std::size_t const n = text_.size();
    auto peek_byte = [&]() -> int { return index_ < n ? static_cast<unsigned char>(text_[index_]) : -1; };
    int first = peek_byte();
    if (first >= 0) ++index_;
    if (first == '0') {
        if (is_digit(peek_byte())) JSON_PEEK_FAIL(messages::invalid_number);
    } else if (first >= '1' && first <= '9') {
        while (is_digit(peek_byte())) ++index_;
    } else {
        JSON_FAIL(messages::invalid_number);
    }
    if (peek_byte() == '.') {
        ++index_;
        if (!is_digit(peek_byte())) JSON_PEEK_FAIL(messages::invalid_number);
        while (is_digit(peek_byte())) ++index_;
    }
    if (peek_byte() == 'e' || peek_byte() == 'E') {
        ++index_;
        if (peek_byte() == '+' || peek_byte() == '-') ++index_;
        int d = peek_byte();
        if (d >= 0) ++index_;
        if (!is_digit(d)) JSON_FAIL(messages::invalid_number);
        while (is_digit(peek_byte())) ++index_;
    }
    return {};
}

Result<void> Reader::skip_value() {
    // Holds the opening bracket of each container not yet closed, innermost last, and so decides
    // which closing bracket, separator and error message apply.
    std::string stack;
    int c = TRY(value_start());
    for (;;) {
        // At the top of each round c is the first byte of a value that has to be there, and index_
        // stands on it.
        if (c < 0) JSON_PEEK_FAIL(messages::eof_value);
        bool opened = false;
        switch (c) {
            case 'n': ++index_, TRY(scan_ident("ull")); break;
            case 't': ++index_, TRY(scan_ident("rue")); break;
            case 'f': ++index_, TRY(scan_ident("alse")); break;
            case '"': ++index_, TRY(skip_string()); break;
            case '-': ++index_, TRY(skip_number()); break;
            case '[':
            case '{':
                stack += static_cast<char>(c);
                ++index_;
                opened = true;
                break;
            default:
                if (is_digit(c)) {
                    TRY(skip_number());
                    break;
                }
                JSON_PEEK_FAIL(messages::expected_value);
        }
        // After a value (or an opening bracket): close what ends here, then
        // move on to the next element or member.
        bool accept_comma = !opened;
        // Goes round once per bracket that closes: after the 1 in "[[1]]" both end here before
        // skip_value returns. An empty stack means the value asked for is complete, and nothing
        // after it is touched.
        for (;;) {
            if (stack.empty()) return {};
            char frame = stack.back();
            c = TRY(skip_space());
            if (c < 0) JSON_PEEK_FAIL(frame == '[' ? messages::eof_list : messages::eof_object);
            bool closes = (frame == '[' && c == ']') || (frame == '{' && c == '}');
            if (closes) {
                ++index_;
                stack.pop_back();
                accept_comma = true;
                continue;
            }
            // Right after an opening bracket no comma may come. One that does is left in c and is
            // refused below as a missing value or key.
            if (accept_comma) {
                if (c != ',')
                    JSON_PEEK_FAIL(frame == '[' ? messages::expected_list_comma_or_end
                                                : messages::expected_object_comma_or_end);
                ++index_;
                c = TRY(skip_space());
                // With a lenient trailing comma the next round finds the same bracket again and
                // closes it.
                if (options_.lenient && c == (frame == '[' ? ']' : '}')) continue;
            }
            break;
        }
        // In an object the key and its colon are passed here, so that c ends up at the member's
        // value just as it does at an element in an array.
        if (stack.back() == '{') {
            if (c < 0) JSON_PEEK_FAIL(messages::eof_object);
            if (c != '"') JSON_PEEK_FAIL(messages::key_must_be_string);
            ++index_;
            TRY(skip_string());
            c = TRY(skip_space());
            if (c < 0) JSON_PEEK_FAIL(messages::eof_object);
            if (c != ':') JSON_PEEK_FAIL(messages::expected_colon);
            ++index_;
            c = TRY(skip_space());
        }
    }
}

// Only white space, and comments when lenient, may follow the last value.
Result<void> Reader::finish() {
    int c = TRY(skip_space());
    if (c >= 0) JSON_PEEK_FAIL(messages::trailing_characters);
    return {};
}

// Reads the value that was found in order to name it, so a malformed one yields its own syntax
// error instead of a type error. Scalars are consumed on the way and the error is placed after
// them; for an array or object only the bracket is looked at. The reader cannot go back to try the
// value as another type, so callers should peek first if they need a choice.
Error Reader::invalid_type(std::string_view expected) {
    auto start = value_start();
    if (!start) return start.error();
    int c = *start;
    std::string found;
    switch (c) {
        case -1: return peek_error(messages::eof_value);
        case 'n': {
            ++index_;
            auto r = scan_ident("ull");
            if (!r) return r.error();
            found = "null";
            break;
        }
        case 't':
        case 'f': {
            ++index_;
            auto r = scan_ident(c == 't' ? "rue" : "alse");
            if (!r) return r.error();
            found = describe_bool(c == 't');
            break;
        }
        case '"': {
            ++index_;
            std::string scratch;
            auto r = read_string_body(scratch);
            if (!r) return r.error();
            found = describe_string(*r);
            break;
        }
        case '[': found = "sequence"; break;
        case '{': found = "map"; break;
        default: {
            if (c != '-' && !is_digit(c)) return peek_error(messages::expected_value);
            if (c == '-') ++index_;
            auto r = parse_number_after_sign(c != '-');
            if (!r) return r.error();
            found = describe(r->to_value());
        }
    }
    return error(fmt::format("invalid type: {}, expected {}", found, expected));
}

}  // namespace platform::json

#undef JSON_FAIL
#undef JSON_PEEK_FAIL
