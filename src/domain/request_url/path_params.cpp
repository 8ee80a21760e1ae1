/*
 * Finds and fills ":name" segments by cutting the path at its slashes. Both jobs look only at the
 * part before the query and share one placeholder test, so a name that is listed is also one that
 * can be filled.
 */
#include "domain/request_url/path_params.h"

#include "domain/request_url/split.h"

namespace domain::request_url {

namespace {

// Empty segments are kept: "/a/" gives "", "a" and "", and "" gives one empty segment. Joining
// them with '/' therefore restores the path exactly. The views point into the given text.
std::vector<std::string_view> split_slashes(std::string_view path) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    while (true) {
        auto slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            segments.push_back(path.substr(start));
            return segments;
        }
        segments.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

bool is_name_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

bool is_path_placeholder(std::string_view segment) {
    // A lone ":" is too short to be a placeholder and stays literal text.
    if (segment.size() < 2 || segment[0] != ':') return false;
    for (char c : segment.substr(1)) {
        if (!is_name_byte(c)) return false;
    }
    return true;
}

std::vector<std::string> path_param_names(std::string_view url) {
    std::vector<std::string> names;
    auto path = split_url_at_query(trim(url)).first;
    for (auto segment : split_slashes(path)) {
        if (!is_path_placeholder(segment)) continue;
        auto name = segment.substr(1);
        bool seen = false;
        for (auto const& n : names) seen = seen || n == name;
        if (!seen) names.emplace_back(name);
    }
    return names;
}

std::string detail::substitute_path_params(std::string_view url, std::span<RowView const> rows) {
    if (rows.empty()) return std::string(url);
    auto [path, rest] = split_url_at_query(url);
    std::string out;
    bool first = true;
    for (auto segment : split_slashes(path)) {
        if (!first) out += '/';
        first = false;
        std::string_view replacement = segment;
        if (is_path_placeholder(segment)) {
            auto name = segment.substr(1);
            for (auto const& row : rows) {
                // A disabled or blank row does not end the search: with id="" before id=" 7 ",
                // "/u/:id" becomes "/u/7".
                if (row.enabled && row.key == name && !is_blank(row.value)) {
                    replacement = trim(row.value);
                    break;
                }
            }
        }
        out += replacement;
    }
    // The part cut off before the loop returns unchanged, so a ":id" in it is not filled.
    out += rest;
    return out;
}

}  // namespace domain::request_url
