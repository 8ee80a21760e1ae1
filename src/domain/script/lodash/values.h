// The shared readings of the lodash emulation: arguments by position, the
// one value order of sorting and extremes, collection views of arrays, maps
// and texts, number coercions, number results and deep defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/rhai/engine.h"

namespace domain::script::lodash {

namespace rhai = platform::rhai;

using Args = std::vector<rhai::Value>;

// A copy of the argument at the index, or undefined past the end.
rhai::Value arg_or_undefined(Args const& args, std::size_t index);
// The plain text of argument 1 (empty when absent).
std::string arg_text(Args const& args);

enum class Order { Less, Equal, Greater };

// Undefined after everything; two numbers by value (NaN equal to any);
// otherwise plain texts byte by byte.
Order compare_values(rhai::Value const& a, rhai::Value const& b);
// lodash's compareAscending: JavaScript's < and > on the two values, with
// null, then undefined, then NaN after every other value; -1, 0 or 1.
int compare_ascending(rhai::Value const& a, rhai::Value const& b);
// For a mode beginning with "max" the candidate orders after the best; for
// any other mode before it.
bool is_more_extreme(rhai::Value const& candidate, rhai::Value const& best, std::string_view mode);

// A key of an entry: an integer index for arrays and texts, a text for maps.
using EntryKey = std::variant<std::int64_t, std::string>;
struct Entry {
    EntryKey key;
    rhai::Value value;
};
rhai::Value key_value(EntryKey const& key);
std::string key_text(EntryKey const& key);

// Arrays by index, maps by key in order (hidden keys too), texts by
// character; nothing for any other value.
std::vector<Entry> collection_entries(rhai::Value const& value);
std::vector<rhai::Value> collection_values(rhai::Value const& value);

std::vector<rhai::Value> array_or_empty(rhai::Value const& value);
std::optional<std::vector<rhai::Value>> try_array(rhai::Value const& value);

// Integers and floats as a double; nothing for every other value.
std::optional<double> as_number(rhai::Value const& value);
// A number truncated toward zero (NaN 0, saturating); the default otherwise.
std::int64_t to_integer_or(rhai::Value const& value, std::int64_t fallback);

// An integral double below 9e15 in magnitude as an integer, else a float.
rhai::Value number_result(double value);

// The target with the source's keys filled in where the target lacks them or
// holds undefined, nested maps merged the same way. Fails with the
// stack-size RangeError when the maps nest too deep.
platform::expected<rhai::Value, rhai::EvalError> defaults_deep(rhai::Value const& target,
                                                               rhai::Value const& source);

// lodash's toString: null and undefined are "", arrays their elements'
// texts joined with "," (null and undefined "null" and "undefined" there),
// -0 is "-0", anything else String().
std::string lodash_to_string(rhai::Value const& value);
// A text argument as lodash reads it (null is "null", an array as above),
// except that undefined is the empty text.
std::string lodash_text_argument(rhai::Value const& value);

// Whether a value (read through cells) is undefined.
bool is_undefined(rhai::Value const& value);

}  // namespace domain::script::lodash
