// The shared helpers that give engine values JavaScript semantics: number
// conversion, slice positions, the two sort orders, typeof names, URL and form
// texts as maps, path lookup in JSON values, lossy UTF-8 decoding, calendar
// unit boundaries, calling a callback whose arity is unknown, deep flattening,
// a header row's key text and the script value of a stored variable. Used by
// the native functions of the value model, the built-in library, the library
// emulations and the Postman and Bruno objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/variables/env_var.h"
#include "platform/json/value.h"
#include "platform/rhai/engine.h"
#include "platform/rhai/value.h"

namespace domain::script::helpers {

namespace rhai = platform::rhai;

// Number(value): undefined 0, booleans 1 and 0, numbers themselves, texts by
// js_text_to_number, arrays through their String() text (as join gives
// it); everything else (null, maps, functions, custom values) NaN.
double value_to_number(rhai::Value const& value);

// A number as a position: NaN 0, saturating at the signed 64-bit ends,
// otherwise truncated toward zero.
std::int64_t number_to_position(double number);

struct SliceBounds {
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(SliceBounds, SliceBounds) = default;
};

// The part [start, end) of a length-n sequence for "slice", "substring" and
// "substr" (whose end value is a length); the part is empty when end is not
// after start.
SliceBounds js_slice_bounds(std::size_t length, rhai::Value const& start, rhai::Value const& end,
                            std::string_view method);

// Array.prototype.sort without a comparator: stable, undefined last, the
// others by their plain texts (an array's joined) as UTF-16 code units.
std::vector<rhai::Value> merge_sort_values(std::vector<rhai::Value> values);

// Stable sort by a comparator called through call_js_callback; its first
// error stops the sort and is returned.
rhai::NativeResult merge_sort_with_comparator(std::vector<rhai::Value> values, rhai::CallContext& context,
                                              rhai::Value const& comparator);

// "undefined", "boolean", "string", "number", "array", "function" or "object".
std::string_view value_type_name(rhai::Value const& value);

// href, origin, protocol, host, hostname, port, username, password,
// pathname, path, search, query and hash of a WHATWG URL; empty when the text
// does not parse.
rhai::Map url_to_map(std::string_view text);

// A form-urlencoded text as a map; a repeated name collects its values in an
// array.
rhai::Map form_text_to_map(std::string_view text);

// The value at a dotted path with [index] parts ("items[1].name"); none when
// the path leads nowhere.
std::optional<platform::json::Value> json_value_at_path(platform::json::Value const& value,
                                                        std::string_view path);

// UTF-8 decoding with one U+FFFD per byte that starts no complete sequence.
std::string decode_utf8_lossy(std::span<std::uint8_t const> bytes);
std::string decode_utf8_lossy(std::string_view bytes);

// The start (or, with `end`, the last millisecond) of the calendar unit that
// holds `time_ms` in UTC: year, quarter, month, week (from Sunday), day,
// hour, minute, second, singular or plural. An unknown unit gives the time,
// or the time minus one millisecond with `end`; a time outside the years
// -262143 to 262142 is returned unchanged.
std::int64_t time_unit_boundary(std::int64_t time_ms, std::string_view unit, bool end);

// Calls a script callback as JavaScript does: a closure gets the arguments
// fitted to its parameters; any other function is called with at most three
// arguments and, while it is not found for that many, with one fewer.
rhai::NativeResult call_js_callback(rhai::CallContext& context, rhai::Value const& function,
                                    std::vector<rhai::Value> arguments);

// Appends the elements to `out`, arrays flattened recursively.
void flatten_values_deep(std::span<rhai::Value const> values, std::vector<rhai::Value>& out);
// The same, giving up (false) once more than `max_visits` elements, nested
// ones included, have been looked at.
bool flatten_deep_into(std::span<rhai::Value const> values, std::vector<rhai::Value>& out,
                       std::size_t max_visits);

// The plain text of a map's "key" entry; empty for anything else.
std::string map_key_text(rhai::Value const& value);

// A stored variable as a script sees it: its text converted by its kind, or,
// when absent, undefined for JavaScript and the empty text for Rhai.
rhai::Value optional_text_value(std::optional<std::pair<std::string, variables::VariableKind>> const& stored,
                                bool javascript);

}  // namespace domain::script::helpers
