#include "domain/templates/host_variables.h"

#include <algorithm>

#include "domain/templates/interpolate.h"
#include "domain/templates/placeholder.h"
#include "platform/text/white_space.h"

namespace domain::templates {

namespace {

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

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

}  // namespace

std::vector<std::string> empty_host_variables(std::string_view written_url, DateTime const& now,
                                              variables::VariableContext const& context) {
    auto const spans = find_placeholders(written_url);
    std::size_t start = 0;
    for (auto at = written_url.find("://"); at != std::string_view::npos;
         at = written_url.find("://", at + 1))
        if (!inside(spans, at)) {
            start = at + 3;
            break;
        }
    auto const end = find_outside(written_url, spans, "/\\?#", start);
    std::vector<std::string> names;
    for (auto const& [from, to] : spans) {
        if (to <= start || from >= end) continue;
        auto const inner = written_url.substr(from + 2, to - from - 4);
        auto const kind = classify_placeholder(inner).kind;
        if (kind != PlaceholderKind::Variable && kind != PlaceholderKind::EnvVariable) continue;
        auto const value = interpolate(written_url.substr(from, to - from), now, context);
        if (!platform::text::is_blank(value)) continue;
        std::string name(platform::text::trim(inner.substr(0, inner.find(':'))));
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace domain::templates
