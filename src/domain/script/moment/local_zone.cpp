/*
 * Gives the UTC offset of the machine's zone at an instant by asking the C library. LibcZone first
 * passes the instant through clamp_to_rule_years, so localtime_r sees only years within the rule
 * range.
 */
#include "domain/script/moment/local_zone.h"

#include <algorithm>
#include <ctime>

#include "platform/time/civil.h"

namespace domain::script::moment {

namespace {

namespace civil = platform::time;

constexpr std::int64_t kFirstRuleYear = 1601;
constexpr std::int64_t kLastRuleYear = 30827;

class LibcZone final : public LocalZone {
public:
    std::optional<std::int64_t> offset_seconds(std::int64_t unix_seconds) const override {
        std::time_t t = static_cast<std::time_t>(clamp_to_rule_years(unix_seconds));
        // localtime_r need not read TZ itself, so a changed zone could go unnoticed without this
        // call.
        tzset();
        std::tm local{};
        if (!localtime_r(&t, &local)) return std::nullopt;
        return static_cast<std::int64_t>(local.tm_gmtoff);
    }
};

}  // namespace

std::int64_t clamp_to_rule_years(std::int64_t unix_seconds) {
    std::int64_t days = civil::floor_div(unix_seconds, 86400);
    civil::Civil date = civil::civil_from_days(days);
    if (date.year >= kFirstRuleYear && date.year <= kLastRuleYear) return unix_seconds;
    std::int64_t year = std::clamp(date.year, kFirstRuleYear, kLastRuleYear);
    // 29 February may not exist in the target year: 1600-02-29 becomes 1601-02-28.
    unsigned day = std::min(date.day, civil::days_in_month(year, date.month));
    return civil::days_from_civil(year, date.month, day) * 86400 + (unix_seconds - days * 86400);
}

LocalZone const& system_local_zone() {
    static LibcZone const zone;
    return zone;
}

}  // namespace domain::script::moment
