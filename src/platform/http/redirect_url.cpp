#include "platform/http/redirect_url.h"

#include <curl/curl.h>

#include <memory>

namespace platform::http {

namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

std::optional<std::string> get_part(CURLU* u, CURLUPart part, unsigned flags) {
    char* text = nullptr;
    if (curl_url_get(u, part, &text, flags) != CURLUE_OK) return std::nullopt;
    std::string out(text);
    curl_free(text);
    return out;
}

UrlHandle parse(std::string_view url) {
    UrlHandle u(curl_url());
    if (!u) return nullptr;
    if (curl_url_set(u.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) return nullptr;
    return u;
}

bool is_http(std::string const& scheme) { return scheme == "http" || scheme == "https"; }

}  // namespace

std::optional<std::string> resolve_location(std::string_view base, std::string_view location) {
    UrlHandle u = parse(base);
    if (!u) return std::nullopt;
    // Servers send raw spaces and non-ASCII bytes in Location; encode them
    // rather than refuse the hop.
    if (curl_url_set(u.get(), CURLUPART_URL, std::string(location).c_str(), CURLU_URLENCODE) != CURLUE_OK)
        return std::nullopt;
    auto scheme = get_part(u.get(), CURLUPART_SCHEME, 0);
    if (!scheme || !is_http(*scheme)) return std::nullopt;
    return get_part(u.get(), CURLUPART_URL, 0);
}

std::optional<Origin> origin_of(std::string_view url) {
    UrlHandle u = parse(url);
    if (!u) return std::nullopt;
    auto scheme = get_part(u.get(), CURLUPART_SCHEME, 0);
    auto host = get_part(u.get(), CURLUPART_HOST, 0);
    auto port = get_part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) return std::nullopt;
    for (char& c : *host)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return Origin{*scheme, *host, *port};
}

}  // namespace platform::http
