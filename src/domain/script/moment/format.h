// Rendering times as text: moment format strings (the tokeniser is shared
// with the format-driven parse), strftime-style patterns, humanised relative
// time, calendar text, ordinals and the English month and weekday names.
// Everything is in English and in UTC.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/moment/time_value.h"
#include "platform/time/civil.h"

namespace domain::script::moment {

struct FormatPiece {
    bool token = false;
    std::string text;
    friend bool operator==(FormatPiece const&, FormatPiece const&) = default;
};

inline constexpr std::array<std::string_view, 12> MONTH_NAMES = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
inline constexpr std::array<std::string_view, 7> WEEKDAY_NAMES = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

inline constexpr std::string_view kInvalidDate = "Invalid date";

// Bracketed literals, the longest-first token list, single characters.
std::vector<FormatPiece> tokenize_format(std::string_view format);
// "Invalid date" for an invalid or out-of-range time.
// `utc` is a moment in UTC mode, whose zone names are UTC's.
std::string format_millis(TimeValue time, std::string_view format, bool utc = false);
std::string format_token(platform::time::DateTime const& fields, TimeValue time, FormatPiece const& piece,
                         bool utc = false);
std::string ordinal(std::uint32_t n);
// `difference` is positive for a time in the future.
std::string relative_text(TimeValue self, TimeValue other, bool without_suffix);
std::string calendar_text(TimeValue time, TimeValue reference);
// The whole name for n = 0, else its first n characters.
std::string name_prefix(std::string_view name, std::size_t n);

// strftime conventions in UTC; empty outside the calendar range.
std::string format_strftime(TimeValue time, std::string_view pattern);

}  // namespace domain::script::moment
