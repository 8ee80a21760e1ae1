#include "domain/templates/date_time.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace domain::templates {

namespace {

constexpr std::int64_t kMinYear = -262143;
constexpr std::int64_t kMaxYear = 262142;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
std::int64_t floor_mod(std::int64_t a, std::int64_t b) { return a - floor_div(a, b) * b; }

std::string year_text(std::int64_t year) {
    return year < 0 ? fmt::format("-{:04}", -year) : fmt::format("{:04}", year);
}

}  // namespace

// Howard Hinnant's civil-date algorithms.
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
    y -= m <= 2;
    std::int64_t const era = floor_div(y, 400);
    std::int64_t const yoe = y - era * 400;
    std::int64_t const mp = (m + 9) % 12;
    std::int64_t const doy = (153 * mp + 2) / 5 + d - 1;
    std::int64_t const doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilTime civil_from_days(std::int64_t z) {
    z += 719468;
    std::int64_t const era = floor_div(z, 146097);
    std::int64_t const doe = z - era * 146097;
    std::int64_t const yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t const doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t const mp = (5 * doy + 2) / 153;
    CivilTime c;
    c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    c.year = yoe + era * 400 + (c.month <= 2);
    return c;
}

DateTime local_now() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    DateTime t;
    t.unix_seconds = floor_div(ns, 1'000'000'000);
    t.nanos = static_cast<std::uint32_t>(floor_mod(ns, 1'000'000'000));
    std::time_t seconds = static_cast<std::time_t>(t.unix_seconds);
    std::tm local{};
    if (::localtime_r(&seconds, &local)) t.offset_seconds = static_cast<std::int32_t>(local.tm_gmtoff);
    return t;
}

CivilTime local_civil(DateTime const& t) {
    std::int64_t const local = t.unix_seconds + t.offset_seconds;
    CivilTime c = civil_from_days(floor_div(local, 86400));
    std::int64_t const secs = floor_mod(local, 86400);
    c.hour = static_cast<int>(secs / 3600);
    c.minute = static_cast<int>(secs / 60 % 60);
    c.second = static_cast<int>(secs % 60);
    return c;
}

bool is_valid_date(std::int64_t year, int month, int day) {
    if (month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool const leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::optional<DateTime> start_of_day(DateTime const& t, std::int64_t day_offset) {
    // Past this many days any date leaves the supported years anyway.
    constexpr std::int64_t kSpan = 200'000'000;
    if (day_offset > kSpan || day_offset < -kSpan) return std::nullopt;
    CivilTime const c = local_civil(t);
    std::int64_t const days = days_from_civil(c.year, c.month, c.day) + day_offset;
    CivilTime const target = civil_from_days(days);
    if (target.year < kMinYear || target.year > kMaxYear) return std::nullopt;
    return DateTime{days * 86400 - t.offset_seconds, 0, t.offset_seconds};
}

std::string format_pattern(DateTime const& t, std::string_view pattern) {
    CivilTime const c = local_civil(t);
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        char const code = pattern[++i];
        switch (code) {
            case 'Y': out += year_text(c.year); break;
            case 'y': out += fmt::format("{:02}", floor_mod(c.year, 100)); break;
            case 'm': out += fmt::format("{:02}", c.month); break;
            case 'M': out += fmt::format("{:02}", c.minute); break;
            case 'd': out += fmt::format("{:02}", c.day); break;
            case 'H': out += fmt::format("{:02}", c.hour); break;
            case 'S': out += fmt::format("{:02}", c.second); break;
            case '%': out += '%'; break;
            default: out += '%'; out += code;
        }
    }
    return out;
}

std::string rfc3339(DateTime const& t) {
    std::string out = format_pattern(t, "%Y-%m-%dT%H:%M:%S");
    if (t.nanos != 0) {
        if (t.nanos % 1'000'000 == 0)
            out += fmt::format(".{:03}", t.nanos / 1'000'000);
        else if (t.nanos % 1000 == 0)
            out += fmt::format(".{:06}", t.nanos / 1000);
        else
            out += fmt::format(".{:09}", t.nanos);
    }
    std::int32_t const off = t.offset_seconds;
    std::int32_t const mag = off < 0 ? -off : off;
    out += fmt::format("{}{:02}:{:02}", off < 0 ? '-' : '+', mag / 3600, mag / 60 % 60);
    return out;
}

std::string iso_millis_utc(std::int64_t unix_millis) {
    DateTime const t{floor_div(unix_millis, 1000), 0, 0};
    return format_pattern(t, "%Y-%m-%dT%H:%M:%S") + fmt::format(".{:03}Z", floor_mod(unix_millis, 1000));
}

}  // namespace domain::templates
