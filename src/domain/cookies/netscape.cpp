/*
 * Writes a cookie as one tab-separated line of a Netscape cookie file and reads such a line back.
 * The fields are domain, subdomain flag, path, Secure flag, expiry in seconds, name and value, and
 * HttpOnly travels as a prefix before the domain. Both directions must agree on that order and on
 * 0 meaning a session cookie.
 */
#include <limits>

#include "domain/cookies/cookie.h"
#include "domain/cookies/decimal.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::cookies {

namespace {

constexpr std::string_view http_only_prefix = "#HttpOnly_";

std::vector<std::string_view> split_tabs(std::string_view line) {
    std::vector<std::string_view> fields;
    while (true) {
        auto tab = line.find('\t');
        // With no tab left, substr takes the rest, so an empty line gives one empty field and a
        // trailing tab gives a final empty one.
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    return fields;
}

}  // namespace

std::string Cookie::netscape_line() const {
    std::string line;
    if (http_only) line += http_only_prefix;
    if (!host_only) line += '.';
    line += domain;
    line += host_only ? "\tFALSE\t" : "\tTRUE\t";
    line += path;
    line += secure ? "\tTRUE\t" : "\tFALSE\t";
    // Milliseconds are cut to whole seconds: 1999 is written as 1.
    line += std::to_string(expires_at ? *expires_at / 1000 : 0);
    line += '\t';
    line += name;
    line += '\t';
    line += value;
    return line;
}

std::optional<Cookie> parse_netscape_cookie_line(std::string_view line, std::uint64_t now_ms) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    Cookie cookie;
    // Must come before the comment test below, because the prefix itself starts with "#" and
    // HttpOnly cookies would be skipped as comments.
    if (line.size() >= http_only_prefix.size() && line.starts_with(http_only_prefix)) {
        line.remove_prefix(http_only_prefix.size());
        cookie.http_only = true;
    }
    if (platform::text::is_blank(line) || line.starts_with('#')) return std::nullopt;
    auto fields = split_tabs(line);
    if (fields.size() < 7) return std::nullopt;

    auto domain = fields[0];
    while (domain.starts_with('.')) domain.remove_prefix(1);
    if (domain.empty()) return std::nullopt;
    cookie.domain = platform::ascii::lowered(domain);
    // The flag field alone decides this; a leading dot on the domain is dropped without being
    // consulted.
    cookie.host_only = !platform::ascii::equals_ignoring_case(fields[1], "TRUE");
    cookie.path = fields[2].empty() ? std::string("/") : std::string(fields[2]);
    cookie.secure = platform::ascii::equals_ignoring_case(fields[3], "TRUE");
    // Unreadable counts as 0: a session cookie.
    if (auto seconds = read_signed_decimal(fields[4]).value_or(0); seconds > 0) {
        // Seconds that would overflow as milliseconds stay at the far end.
        constexpr auto top = std::numeric_limits<std::uint64_t>::max();
        auto s = static_cast<std::uint64_t>(seconds);
        // Dividing the limit avoids the overflow that multiplying first would cause.
        cookie.expires_at = s > top / 1000 ? top : s * 1000;
    }
    cookie.name = std::string(fields[5]);
    cookie.value = std::string(fields[6]);
    cookie.created_at = now_ms;
    return cookie;
}

}  // namespace domain::cookies
