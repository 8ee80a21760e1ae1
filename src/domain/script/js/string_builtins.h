// JavaScript's string methods on engine values (and, for at, slice,
// indexOf/lastIndexOf/includes, concat and length, the array methods of the
// same names): positions count UTF-16 code units, a text cut between the
// halves of a surrogate pair gets U+FFFD for the half left alone, and an
// out-of-range position gives undefined, -1, false or the empty text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rhai/engine.h"

namespace domain::script::js {

namespace rhai = platform::rhai;

std::string js_trim(std::string_view text);
std::string js_trim_start(std::string_view text);
std::string js_trim_end(std::string_view text);
// String(value), except that undefined gives "null" as null does.
std::string js_string(rhai::Value const& value);
// UTF-16 length of a string, element count of an array or of a host
// object's array view (undefined without one), entry count of a map, else 0.
rhai::Value js_length(rhai::Value const& value);
rhai::Value js_at(rhai::Value const& value, rhai::Value const& index);
std::string js_string_char_at(rhai::Value const& value, rhai::Value const& index);
std::string js_string_pad_start(rhai::Value const& value, rhai::Value const& target_length,
                                rhai::Value const& pad);
rhai::NativeResult js_string_repeat(rhai::CallContext& ctx, rhai::Value const& value,
                                    rhai::Value const& count);
// String.prototype.match with a pattern's source and flags (i, m, s, g);
// undefined for no match or a source that does not compile.
rhai::Value js_string_match(rhai::Value const& value, std::string const& source, std::string const& flags);
// The same with null for undefined.
rhai::Value js_string_match_or_null(rhai::Value const& value, std::string const& source,
                                    std::string const& flags);
// slice, substring or substr of a string; slice of an array.
rhai::Value js_slice(rhai::Value const& value, std::string const& method, rhai::Value const& start,
                     rhai::Value const& end);
// indexOf, lastIndexOf or includes of a string or an array.
rhai::Value js_search(rhai::Value const& value, std::string const& method, rhai::Value const& search,
                      rhai::Value const& position);
// The first (or, with `all`, every) occurrence of a text replaced by another;
// a RegExp pattern replaces as JavaScript does.
rhai::NativeResult js_replace(rhai::CallContext& ctx, rhai::Value const& value, rhai::Value const& pattern,
                              rhai::Value const& replacement, bool all);
rhai::NativeResult js_concat(rhai::CallContext& ctx, rhai::Value const& value, std::vector<rhai::Value> args);
std::string js_string_from_char_code(std::vector<rhai::Value> const& codes);
// String.prototype.split with a text separator: an empty separator gives the
// code units one by one, and the limit keeps the first pieces (undefined: no
// limit), where Rhai's split would give the empty ends and split at most
// that many times. More pieces than the engine's arrays may hold is
// JavaScript's "RangeError: Invalid array length"; pieces past the run's
// memory limit end the run.
rhai::NativeResult js_split_text(rhai::CallContext const& c, std::string const& text,
                                 std::string const& separator, rhai::Value const& limit);

}  // namespace domain::script::js
