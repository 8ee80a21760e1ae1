// The Sugar-style helpers that old Postman scripts call on numbers, texts,
// arrays, dates and functions (isEven, ordinalize, a date's format with a
// pattern, camelize, average, once and the rest). Postman runs only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/js/registration.h"

namespace domain::script::js_ops {

namespace rhai = platform::rhai;

std::string ordinalize(std::int64_t n);
// The instant (milliseconds since 1970 UTC) in the machine's local time,
// with the pattern's {token} groups filled in; "Invalid Date" outside the
// years -262143 to 262142.
std::string format_time(std::int64_t time_ms, std::string_view pattern);
// time + days * 86 400 000 (`sign` -1 for daysBefore), saturating; a time
// that is no number counts as NaN, which gives 0.
std::int64_t days_from(std::int64_t days, rhai::Value const& time, int sign);
// Every UTF-16 code unit moved by the low 16 bits of n.
std::string shift_text(std::string_view text, std::int64_t n);
// The mean as an integer when whole and below 9e15, else a float (NaN for an
// empty array or an element that is no number).
rhai::Value average(std::vector<rhai::Value> const& items);
// A function pointer to `sugar_once_call` with a fresh once-state for f.
rhai::Value once(rhai::Value const& f);

std::vector<js::Registration> sugar_registrations();

}  // namespace domain::script::js_ops
