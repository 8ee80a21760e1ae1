// curl's URL globbing: "{a,b}" sets and "[1-5]", "[01-10]", "[a-z:2]"
// ranges in a URL stand for every combination, which curl sends one after
// another. A request is one URL, so the paste takes the first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace domain::curl {

struct UrlGlob {
    std::string first;        // the first URL curl sends, "\{" escapes resolved
    std::uint64_t count = 1;  // how many URLs curl sends (at most UINT64_MAX)
};

// Nothing when curl refuses the URL's patterns (a "{{placeholder}}", an
// unmatched bracket, "filter[name]"): curl then sends nothing at all, and the
// URL is best kept as typed, as curl -g would send it.
std::optional<UrlGlob> expand_url_glob(std::string_view url);

}  // namespace domain::curl
