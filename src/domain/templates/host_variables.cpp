/*
 * Two searches share one view of a URL's host part and return the variable names written there,
 * without repeats. host_placeholders finds the bounds of that part and the placeholder spans,
 * passing over delimiters that sit inside a placeholder. empty_host_variables interpolates each
 * variable on its own and keeps those that come out blank. undefined_host_variables looks nothing
 * up: it names the variable placeholders still written in the URL it is given.
 */
#include "domain/templates/host_variables.h"

#include <algorithm>
#include <optional>

#include "domain/templates/interpolate.h"
#include "domain/templates/placeholder.h"
#include "platform/text/white_space.h"

namespace domain::templates {

namespace {

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

// Spans are half-open, so an offset equal to the second value is already outside.
bool inside(Spans const& spans, std::size_t at) {
    return std::any_of(spans.begin(), spans.end(),
                       [&](auto const& s) { return at >= s.first && at < s.second; });
}

// The first of `chars` at or after `from` that no placeholder holds.
std::size_t find_outside(std::string_view text, Spans const& spans, std::string_view chars,
                         std::size_t from) {
    for (auto at = text.find_first_of(chars, from); at != std::string_view::npos;
         at = text.find_first_of(chars, at + 1))
        if (!inside(spans, at)) return at;
    return std::string_view::npos;
}

// The placeholders written in a URL's host part (before the path), and
// where that part begins and ends.
struct HostPlaceholders {
    Spans spans;
    std::size_t start = 0;
    std::size_t end = std::string_view::npos;
};

HostPlaceholders host_placeholders(std::string_view url) {
    HostPlaceholders out;
    out.spans = find_placeholders(url);
    // A "://" within a placeholder is not the scheme's. With none outside, start stays 0 and the
    // host begins with the text.
    for (auto at = url.find("://"); at != std::string_view::npos; at = url.find("://", at + 1))
        if (!inside(out.spans, at)) {
            out.start = at + 3;
            break;
        }
    // Without a delimiter this is npos, so the host runs to the end of the text.
    out.end = find_outside(url, out.spans, "/\\?#", out.start);
    return out;
}

// A variable's name as written inside its braces; none for a placeholder
// of another kind.
std::optional<std::string> variable_name(std::string_view url, std::pair<std::size_t, std::size_t> span) {
    // The 4 covers both brace pairs: for "{{host}}" at 0 to 8, this takes 4 characters from offset
    // 2.
    auto const inner = url.substr(span.first + 2, span.second - span.first - 4);
    auto const kind = classify_placeholder(inner).kind;
    if (kind != PlaceholderKind::Variable && kind != PlaceholderKind::EnvVariable) return std::nullopt;
    return std::string(platform::text::trim(inner.substr(0, inner.find(':'))));
}

void add_once(std::vector<std::string>& names, std::string name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

}  // namespace

std::vector<std::string> empty_host_variables(std::string_view written_url, DateTime const& now,
                                              variables::VariableContext const& context) {
    auto const host = host_placeholders(written_url);
    std::vector<std::string> names;
    for (auto const& [from, to] : host.spans) {
        if (to <= host.start || from >= host.end) continue;
        auto name = variable_name(written_url, {from, to});
        if (!name) continue;
        auto const value = interpolate(written_url.substr(from, to - from), now, context);
        if (platform::text::is_blank(value)) add_once(names, std::move(*name));
    }
    return names;
}

std::vector<std::string> undefined_host_variables(std::string_view url) {
    auto host = host_placeholders(url);
    // User info is not the host.
    for (auto at = find_outside(url, host.spans, "@", host.start); at < host.end;
         at = find_outside(url, host.spans, "@", at + 1))
        host.start = at + 1;
    std::vector<std::string> names;
    for (auto const& [from, to] : host.spans) {
        if (to <= host.start || from >= host.end) continue;
        if (auto name = variable_name(url, {from, to})) add_once(names, std::move(*name));
    }
    return names;
}

}  // namespace domain::templates
