// The URL questions a redirect hop asks (where a Location points, whether the
// hop changes origin), answered by the WHATWG URL parser for the HTTP client.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::http {

struct Origin {
    std::string scheme;
    std::string host;
    std::string port;  // explicit or the scheme's default
    friend bool operator==(Origin const&, Origin const&) = default;
};

// The absolute URL that `location` names relative to `base`; none when it does
// not parse or is not http or https.
std::optional<std::string> resolve_location(std::string_view base, std::string_view location);

std::optional<Origin> origin_of(std::string_view url);

// `url` without the query parameters whose names (percent- and
// form-decoded) are among `names`; the rest of the URL as it was.
std::string without_query_params(std::string const& url, std::vector<std::string> const& names);

}  // namespace platform::http
