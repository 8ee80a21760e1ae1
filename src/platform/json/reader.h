// The pull reader over JSON text: peeks and reads one token at a time with
// line and column positions, so the JSON parser and the typed record readers
// can walk a document the way a streaming deserializer does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json/value.h"
#include "platform/result.h"

namespace platform::json {

struct Options {
    // Lenient reading accepts "//" and "/* */" comments wherever white space
    // may stand, and a comma before a closing "]" or "}".
    bool lenient = false;
    // Deepest nesting of arrays and objects that reads; one more level is
    // "recursion limit exceeded".
    int max_depth = 128;
};

inline constexpr Options strict_options{false, 128};
inline constexpr Options lenient_options{true, 128};
// Script JSON functions stop one level earlier.
inline constexpr Options script_options{false, 127};

// Lines count from 1; the column is the number of bytes read on that line.
struct Position {
    std::size_t line = 1;
    std::size_t column = 0;
    friend bool operator==(Position, Position) = default;
};

// What the next value is, judged from its first byte.
enum class Peek : std::uint8_t { Null, Bool, Number, String, Array, Object };

// A scanned number: UInt for non-negative integers, Int for negative ones,
// Float for anything with a fraction or exponent or too large for 64 bits.
struct Number {
    Kind kind = Kind::UInt;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double f = 0;

    Value to_value() const;
    double to_double() const;
};

// Error texts of the reader, as messages show them before the position.
namespace messages {
inline constexpr std::string_view eof_list = "EOF while parsing a list";
inline constexpr std::string_view eof_object = "EOF while parsing an object";
inline constexpr std::string_view eof_string = "EOF while parsing a string";
inline constexpr std::string_view eof_value = "EOF while parsing a value";
inline constexpr std::string_view eof_block_comment = "EOF while parsing a block comment";
inline constexpr std::string_view expected_comment_slash_or_star = "expected `/` or `*` after `/`";
inline constexpr std::string_view expected_colon = "expected `:`";
inline constexpr std::string_view expected_list_comma_or_end = "expected `,` or `]`";
inline constexpr std::string_view expected_object_comma_or_end = "expected `,` or `}`";
inline constexpr std::string_view expected_ident = "expected ident";
inline constexpr std::string_view expected_value = "expected value";
inline constexpr std::string_view invalid_escape = "invalid escape";
inline constexpr std::string_view invalid_number = "invalid number";
inline constexpr std::string_view number_out_of_range = "number out of range";
inline constexpr std::string_view invalid_code_point = "invalid unicode code point";
inline constexpr std::string_view control_character =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view key_must_be_string = "key must be a string";
inline constexpr std::string_view lone_leading_surrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view trailing_comma = "trailing comma";
inline constexpr std::string_view trailing_characters = "trailing characters";
inline constexpr std::string_view unexpected_end_of_hex_escape = "unexpected end of hex escape";
inline constexpr std::string_view recursion_limit = "recursion limit exceeded";
}  // namespace messages

// Walks one document. Every failing call returns an Error whose message ends
// in " at line L column C"; after an error the reader is not to be used again.
//
//   array:  begin_array(); while (TRY(next_element())) { read value } end_array();
//   object: begin_object(); while (TRY(next_member())) { read_key(); read value } end_object();
//
// next_element / next_member stop before the closing bracket; end_array /
// end_object consume it, reporting "trailing characters" when the caller
// stopped before the last element, or "trailing comma".
class Reader {
public:
    // Over text already decoded as UTF-8.
    explicit Reader(std::string_view text, Options options = {});
    // Over raw bytes: strings are also checked to be valid UTF-8
    // ("invalid unicode code point" otherwise).
    static Reader over_bytes(std::string_view bytes, Options options = {});

    // Kind of the next value, after white space (and comments when lenient);
    // nothing is consumed. Fails with "EOF while parsing a value" at the end
    // and "expected value" on any byte that starts no value.
    Result<Peek> peek();

    // Scalar reads. On a value of another kind they fail as invalid_type
    // would, expecting "unit", "a boolean", "a number" or "a string".
    Result<void> read_null();
    Result<bool> read_bool();
    Result<Number> read_number();
    // The text of the next string. The view points into the document or, for
    // strings with escapes, into `scratch`; it lives until the next read.
    Result<std::string_view> read_string(std::string& scratch);
    Result<std::string> read_string();

    // Consume "[" / "{" (counting nesting depth).
    Result<void> begin_array();
    Result<void> begin_object();
    // True when another element / member follows (the separating comma is
    // consumed); false before the closing bracket.
    Result<bool> next_element();
    Result<bool> next_member();
    // Reads a member's key. The ":" after it is consumed by the next value
    // read, so an error about the key itself stands just past the key.
    Result<std::string_view> read_key(std::string& scratch);
    // Consume the closing "]" / "}".
    Result<void> end_array();
    Result<void> end_object();

    // Skips one whole value of any kind. It checks the grammar only: numbers
    // are not range-checked, escapes not decoded, and nesting is not limited
    // (the walk keeps no recursion).
    Result<void> skip_value();

    // Only white space (and comments when lenient) may follow the document:
    // "trailing characters" otherwise.
    Result<void> finish();

    // Where reading stopped: the bytes consumed so far. Lines are counted from
    // the start of the text on each call, so this is for error reports.
    Position position() const { return position_of(index_); }
    // The position just past the next byte, as errors about that byte report.
    Position peek_position() const;

    // An error at the current position / just past the next byte.
    Error error(std::string_view message) const;
    Error peek_error(std::string_view message) const;
    static Error error_at(std::string_view message, Position position);

    // For a typed reader that met a value of the wrong kind: consumes a
    // scalar (a container is left in place), then returns
    // "invalid type: <found>, expected <expected>" at the position reached,
    // or the reader's own error when the value is malformed.
    Error invalid_type(std::string_view expected);

    Options const& options() const { return options_; }
    // Current nesting depth (0 at the top level).
    int depth() const { return depth_; }

private:
    friend struct ValueBuilder;

    Position position_of(std::size_t index) const;
    // Skips white space and, when lenient, comments; returns the next byte or
    // -1 at the end of input. The common cases stay inline.
    Result<int> skip_space() {
        std::size_t const n = text_.size();
        while (index_ < n) {
            auto c = static_cast<unsigned char>(text_[index_]);
            if (c > ' ') {
                if (c == '/' && options_.lenient) return skip_space_slow();
                return c;
            }
            if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return c;
            ++index_;
        }
        return -1;
    }
    Result<int> skip_space_slow();
    Result<void> scan_ident(std::string_view rest);
    Result<void> parse_escape(std::string& out);
    Result<void> parse_unicode_escape(std::string& out);
    Result<std::uint16_t> read_hex4();
    Result<std::string_view> read_string_body(std::string& scratch);
    Result<void> skip_string();
    Result<void> skip_number();
    Result<Number> parse_number_after_sign(bool positive);
    Result<void> enter(char open, std::string_view expected);
    Result<void> leave(char close);
    // Skips to the start of a value, consuming the ":" after a key first.
    Result<int> value_start() {
        if (pending_colon_) return value_start_after_key();
        return skip_space();
    }
    Result<int> value_start_after_key();

    std::string_view text_;
    std::size_t index_ = 0;
    Options options_;
    int depth_ = 0;
    bool check_utf8_ = false;
    bool first_ = false;          // no element / member read yet in the open container
    bool pending_colon_ = false;  // a key was read; its ":" is still ahead
};

}  // namespace platform::json
