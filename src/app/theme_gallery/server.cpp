/*
 * Builds the addresses of the extension server and performs the listing request. `fetch_listing`
 * composes the URL, sends it through `extension_server_get`, reads the body and parses it,
 * stopping at the first step that fails. The client comes from a function stored in
 * `ExtensionServer`, so a caller can supply a different one.
 */
#include "app/theme_gallery/server.h"

#include <fmt/format.h>

#include "app/transport/client_factory.h"
#include "domain/auth/auth_text.h"
#include "platform/json/reader.h"
#include "platform/records/read.h"
#include "platform/text/white_space.h"

#ifndef VELMOR_EXTENSION_SERVER
#error "VELMOR_EXTENSION_SERVER names the extension server's base address (see CMakeLists.txt)"
#endif

namespace app::theme_gallery {

namespace http = platform::http;

// These values meet the conditions of `uses_shared_client`, so the gallery gets the process-wide
// client and its environment proxies. A different redirect limit, for instance, would build a
// separate client on each call. `build_http_client` does not read the timeout or `encode_url`.
platform::Result<std::shared_ptr<http::Client>> gallery_client() {
    domain::request::RequestSettings settings;
    settings.follow_redirects = true;
    settings.max_redirects = 10;
    settings.timeout_secs = 0;
    settings.verify_ssl = true;
    settings.proxy_url.clear();
    settings.encode_url = true;
    return transport::build_http_client(settings, std::nullopt);
}

ExtensionServer default_extension_server() { return {VELMOR_EXTENSION_SERVER, gallery_client}; }

platform::Result<http::Response> extension_server_get(ExtensionServer const& server, std::string const& url) {
    auto client = TRY(server.client());
    http::Request request;
    request.url = url;
    auto response = client->send(request);
    if (!response) return platform::fail(fmt::format("{}{}", kUnreachable, response.error().message));
    auto status = response->status();
    // A response with an error status still counts as a successful send, so the status needs its
    // own check; 204 passes and 304 fails.
    if (status < 200 || status > 299) return platform::fail(fmt::format("{}{}", kServerAnswered, status));
    return std::move(*response);
}

std::string listing_url(std::string_view base, std::string_view query) {
    // The slash is added here, so the base is expected without one at its end.
    std::string url = fmt::format("{}/extensions?max_schema_version=1&provides=themes", base);
    auto trimmed = platform::text::trim(query);
    if (!trimmed.empty()) url += "&filter=" + domain::auth::uri_encode(trimmed);
    return url;
}

std::string download_url(std::string_view base, std::string_view id, std::string_view version) {
    return fmt::format("{}/extensions/{}/{}/download", base, domain::auth::uri_encode(id),
                       domain::auth::uri_encode(version));
}

platform::Result<std::vector<domain::sync::GalleryExtension>> fetch_listing(ExtensionServer const& server,
                                                                            std::string_view query) {
    auto response = TRY(extension_server_get(server, listing_url(server.base_address, query)));
    auto body = TRY(response.read_to_end());
    auto listing = platform::records::read_json_bytes<domain::sync::Listing>(body);
    if (!listing) return platform::fail(fmt::format("{}{}", kUnexpectedAnswer, listing.error().message));
    return std::move(listing->data);
}

}  // namespace app::theme_gallery
