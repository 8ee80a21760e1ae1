// Turning what scripts pass as a date into a time value: numbers, arrays of
// date parts, and texts in the RFC 3339, RFC 2822 and strftime-style forms
// that moment and Date accept; plus the two small readers the other date
// operations use. Nothing here raises a script error.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "domain/script/moment/time_value.h"
#include "platform/rhai/value.h"

namespace domain::script::moment {

namespace rhai = platform::rhai;

// Undefined is now; integers as they are; floats truncated (NaN and the
// infinities invalid); arrays as UTC date parts; anything else as a text.
TimeValue to_millis(rhai::Value const& value);
// The date-parts rule of `to_millis`: year, month from 0, day, hour, minute,
// second, milliseconds; no roll-over; the empty array gives 0.
TimeValue time_from_parts(std::vector<rhai::Value> const& parts);
// The text forms of `to_millis`, in their order.
TimeValue time_from_text(std::string_view text);
// The shorter list of Date.parse: 0 when no form matches.
TimeValue parse_date_text(std::string_view text);
// As parse_date_text, with none for a text no form reads.
std::optional<TimeValue> read_date_text(std::string_view text);

// Numbers as they are; other values through their trimmed plain text read as
// a decimal number, 0 when it does not read.
double number_of(rhai::Value const& value);

// One number token of at most `max_chars` characters ("-" and digits), after
// skipping to the first "-", digit or letter; the cursor moves past it.
std::optional<std::int64_t> take_number(std::string_view& cursor, std::size_t max_chars);

// The whole text read against a strftime-style pattern of %Y %m %d %H %M %S
// %.f %#z and literal characters; a pattern without %#z reads UTC.
std::optional<TimeValue> match_pattern(std::string_view text, std::string_view pattern);

}  // namespace domain::script::moment
