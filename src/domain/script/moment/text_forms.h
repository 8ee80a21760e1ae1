// The date texts moment reads without a format: ISO 8601 (extended and
// basic, calendar, week and ordinal dates, 24:00), RFC 2822 with its
// weekday check, and else what the JavaScript Date parser accepts
// ("2024/01/05", "January 5, 2024", Date's own toString).
#pragma once

#include <optional>
#include <string_view>

#include "domain/script/moment/time_value.h"

namespace domain::script::moment {

// None when the text is no ISO 8601 form; an invalid time (with its
// overflowed field) when it is one whose fields do not exist.
std::optional<TimeValue> iso_8601_text(std::string_view text);
std::optional<TimeValue> rfc_2822_text(std::string_view text);
// The legacy Date parser's reading, the text taken as UTC.
std::optional<TimeValue> js_date_text(std::string_view text);
// moment(text): the three in that order; INVALID_TIME when none reads.
TimeValue moment_text(std::string_view text);

// The field that overflows (as invalid_at_field), or -1; `hour` may be 24
// when the rest is zero.
int overflow_field(std::int64_t year, std::int64_t month0, std::int64_t day, std::int64_t hour,
                   std::int64_t minute, std::int64_t second, std::int64_t millisecond);

}  // namespace domain::script::moment
