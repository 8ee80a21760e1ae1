#include "platform/http/redirect_url.h"

#include "platform/url/url.h"

namespace platform::http {

namespace {

bool is_http(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

}  // namespace

std::optional<std::string> resolve_location(std::string_view base, std::string_view location) {
    auto parsed_base = url::parse(base);
    if (!parsed_base) return std::nullopt;
    // The URL parser percent-encodes the raw spaces and non-ASCII bytes that
    // servers put in Location, so such hops are followed rather than refused.
    auto target = url::parse(location, *parsed_base);
    if (!target || !is_http(target->scheme)) return std::nullopt;
    return url::serialize(*target);
}

std::optional<Origin> origin_of(std::string_view text) {
    auto parsed = url::parse(text);
    if (!parsed || !parsed->has_host()) return std::nullopt;
    auto port = parsed->port ? parsed->port : url::default_port(parsed->scheme);
    if (!port) return std::nullopt;
    return Origin{parsed->scheme, parsed->host, std::to_string(*port)};
}

}  // namespace platform::http
