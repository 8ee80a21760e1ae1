/*
 * Parses, prints and orders version numbers for the update check. `parse_version` cuts the text
 * from the right, build metadata first, then pre-release, then the three core numbers, and keeps
 * identifiers as text. `compare_versions` walks the same fields from most to least significant and
 * lets the first difference decide.
 */
#include "app/update/semver.h"

#include <charconv>

#include <fmt/format.h>

namespace app::update {

namespace {

bool all_digits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

bool identifier_chars(std::string_view s) {
    return !s.empty() &&
           s.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-") ==
               std::string_view::npos;
}

// Returns at least one piece and keeps empty ones, so "1..2" yields an empty middle part that the
// callers' checks then reject.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    for (;;) {
        auto const at = s.find(sep);
        out.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return out;
        s.remove_prefix(at + 1);
    }
}

// "0" is accepted and "01" is not. Since only digits get as far as the conversion, it can fail
// only by overflowing 64 bits.
platform::Result<std::uint64_t> number(std::string_view s, std::string_view what) {
    if (!all_digits(s)) return platform::fail(fmt::format("unexpected character in {} version number", what));
    if (s.size() > 1 && s[0] == '0')
        return platform::fail(fmt::format("invalid leading zero in {} version number", what));
    std::uint64_t v = 0;
    if (std::from_chars(s.data(), s.data() + s.size(), v).ec != std::errc{})
        return platform::fail(fmt::format("value of {} version number exceeds u64::MAX", what));
    return v;
}

std::strong_ordering compare_identifiers(std::vector<std::string> const& a,
                                         std::vector<std::string> const& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        bool const an = all_digits(a[i]), bn = all_digits(b[i]);
        std::strong_ordering c = std::strong_ordering::equal;
        // Compares digit strings by length, then by text, so size cannot overflow: "9" sorts below
        // "10". For pre-release identifiers, where `parse_version` refuses leading zeros, this is
        // numeric order.
        if (an && bn)
            c = a[i].size() != b[i].size() ? a[i].size() <=> b[i].size() : a[i] <=> b[i];
        else if (an != bn)
            c = an ? std::strong_ordering::less : std::strong_ordering::greater;
        else
            c = a[i] <=> b[i];
        if (c != 0) return c;
    }
    // When all shared identifiers match, the longer list is greater: "alpha" comes before
    // "alpha.1".
    return a.size() <=> b.size();
}

}  // namespace

std::string Version::text() const {
    std::string out = fmt::format("{}.{}.{}", major, minor, patch);
    for (std::size_t i = 0; i < pre.size(); ++i) out += (i == 0 ? "-" : ".") + pre[i];
    for (std::size_t i = 0; i < build.size(); ++i) out += (i == 0 ? "+" : ".") + build[i];
    return out;
}

platform::Result<Version> parse_version(std::string_view text) {
    if (text.empty()) return platform::fail("empty string, expected a semver version");
    Version v;
    auto core = text;
    // The plus sign must be handled before the dash, because build metadata may contain dashes:
    // "1.0.0+a-b" has no pre-release part.
    if (auto plus = core.find('+'); plus != std::string_view::npos) {
        for (auto id : split(core.substr(plus + 1), '.')) {
            if (!identifier_chars(id)) return platform::fail("invalid build metadata");
            v.build.emplace_back(id);
        }
        core = core.substr(0, plus);
    }
    // Only the first dash separates, so "1.0.0-rc-1" has the single pre-release identifier "rc-1".
    if (auto dash = core.find('-'); dash != std::string_view::npos) {
        for (auto id : split(core.substr(dash + 1), '.')) {
            if (!identifier_chars(id)) return platform::fail("invalid pre-release identifier");
            if (all_digits(id) && id.size() > 1 && id[0] == '0')
                return platform::fail("invalid leading zero in pre-release identifier");
            v.pre.emplace_back(id);
        }
        core = core.substr(0, dash);
    }
    auto const parts = split(core, '.');
    if (parts.size() != 3) return platform::fail("expected major.minor.patch");
    v.major = TRY(number(parts[0], "major"));
    v.minor = TRY(number(parts[1], "minor"));
    v.patch = TRY(number(parts[2], "patch"));
    return v;
}

std::strong_ordering compare_versions(Version const& a, Version const& b) {
    if (auto c = a.major <=> b.major; c != 0) return c;
    if (auto c = a.minor <=> b.minor; c != 0) return c;
    if (auto c = a.patch <=> b.patch; c != 0) return c;
    // A finished release ranks above its own pre-releases: 1.5.0 is greater than 1.5.0-rc.
    if (a.pre.empty() != b.pre.empty())
        return a.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    if (auto c = compare_identifiers(a.pre, b.pre); c != 0) return c;
    // Build metadata breaks the tie, unlike in semver precedence, so 1.5.0+2 is newer than both
    // 1.5.0+1 and 1.5.0. Versions are equal only when every field matches.
    if (a.build.empty() != b.build.empty())
        return a.build.empty() ? std::strong_ordering::less : std::strong_ordering::greater;
    return compare_identifiers(a.build, b.build);
}

}  // namespace app::update
