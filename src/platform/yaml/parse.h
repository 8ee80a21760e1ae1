// Reading YAML into the parsed value tree: a node at a cursor or a whole
// document, and the plain-scalar resolution rules that the typed record
// readers share with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/result.h"
#include "platform/yaml/events.h"
#include "platform/yaml/value.h"

namespace platform::yaml {

// "~", "null", "Null" or "NULL". The empty plain scalar is null too, but
// only where no tag is given, so it is not one of these spellings.
bool is_null_spelling(std::string_view text);

// "true", "True", "TRUE", "false", "False", "FALSE".
std::optional<bool> parse_bool_spelling(std::string_view text);

// A text in the integer form whose value fits neither 64-bit range.
struct IntegerOverflow {
    bool negative = false;
    friend bool operator==(IntegerOverflow, IntegerOverflow) = default;
};

// Non-negative values come as unsigned, negative ones as signed.
using IntegerForm = std::variant<std::uint64_t, std::int64_t, IntegerOverflow>;

// The integer form: an optional + or -, then decimal digits without a leading
// zero (0 itself allowed), or 0x, 0o or 0b (lower case) and at least one
// hexadecimal, octal or binary digit. No separators, no sign after the prefix.
// None when the text is not in that form.
std::optional<IntegerForm> parse_integer_form(std::string_view text);

// The floating-point forms of the YAML 1.2 core schema that are not integers:
// digits with a fraction or an exponent (2.5, 1., .5, +1e3, -2.5E-3), .inf,
// .Inf, .INF with an optional sign, and .nan, .NaN, .NAN. A leading zero is
// fine here (007.5), but 007 alone is neither an integer nor a float.
std::optional<double> parse_float_form(std::string_view text);

// What an untagged plain scalar means: null, a boolean, an integer that fits
// 64 bits, a float, or otherwise the text itself (an integer that fits neither
// range stays text, so no digits are lost).
Value resolve_plain(std::string_view text);

// Reads the node at the cursor, with everything under it, and moves past it.
// Plain scalars are resolved; quoted and block scalars are text. A local tag
// ("!name", also the bare "!") wraps the node read by these rules into a
// tagged value. The core tags decide the type instead of the spelling:
// !!str gives the text in any style; !!null, !!bool, !!int and !!float take
// the scalar's text in that type's spellings (!!float also takes the integer
// form) and fail with an invalid-value error otherwise; on a sequence or a
// mapping they fail with an invalid-type error. !!seq, !!map and every other
// tag are read as if no tag were given. Aliases are followed, each one counted
// by the cursor. Each collection takes one level of the cursor's depth budget.
// A mapping that repeats a key fails with "duplicate entry with key ...".
// At the end of the events (no node at all) the result is null.
// Errors carry no position, except "recursion limit exceeded", which names
// the line and column of the collection that was one too deep; the caller adds
// its own path and position.
Result<Value> parse_node(Cursor& cursor);

// A step below the node that `parse_node` was asked for: a mapping key (its
// text as written, or "?" for a key that is not a scalar) or a position in a
// sequence.
struct PathStep {
    std::string key;
    std::size_t index = 0;
    bool is_index = false;
    friend bool operator==(PathStep const&, PathStep const&) = default;
};

// Where a failure of `parse_node` arose: the steps from the node read down to
// the offending node (for a repeated key, its mapping) and where that starts.
// Left untouched for the budget errors, which carry their own position.
struct FailurePlace {
    std::vector<PathStep> steps;
    Mark mark;
};

// The same, filling `place` when the read fails.
Result<Value> parse_node(Cursor& cursor, FailurePlace& place);

// One whole document: no document gives null; a syntax error anywhere fails
// with the parser's message; a second document fails with
// kMoreThanOneDocument. Errors of the node read carry the line and column of
// the offending node (the mapping, for a repeated key), left out at the very
// start of the text.
Result<Value> parse(std::string_view text);

}  // namespace platform::yaml
