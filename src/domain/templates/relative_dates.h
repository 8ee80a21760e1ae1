// Turning literal dates of a pasted text (curl commands) into relative date
// placeholders such as "{{today}}" and "{{3daysago}}".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "domain/templates/date_time.h"

namespace domain::templates {

struct CalendarDate {
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(CalendarDate const&, CalendarDate const&) = default;
};

// A stand-alone YYYY-MM-DD at `pos` (no digit before it, no digit or "T"
// after it, a real calendar date) and its length, 10.
std::optional<std::pair<CalendarDate, std::size_t>> date_at(std::string_view text, std::size_t pos);

std::string relative_date_placeholder(std::int64_t day_difference);

// Dates at most 366 days from today (local time) become placeholders.
std::string relativize_dates(std::string_view text, DateTime const& now);

}  // namespace domain::templates
