// The Zed editor's extension server as the theme gallery reaches it: its
// base address (a build setting), the GET that every gallery request makes,
// the listing of theme extensions for a search text, and the download
// address of one extension version. Runs on background threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/sync/records.h"
#include "platform/http/client.h"
#include "platform/result.h"

namespace app::theme_gallery {

inline constexpr std::string_view kUnreachable = "couldn't reach Zed's extension server: ";
inline constexpr std::string_view kServerAnswered = "Zed's extension server answered ";
inline constexpr std::string_view kUnexpectedAnswer = "unexpected answer from Zed's extension server: ";

using ClientSource = std::function<platform::Result<std::shared_ptr<platform::http::Client>>()>;

// The shared HTTP client builder with redirects followed (at most 10), no
// time limit, certificates checked, no proxy of its own.
platform::Result<std::shared_ptr<platform::http::Client>> gallery_client();

struct ExtensionServer {
    std::string base_address;
    ClientSource client = gallery_client;
};

// The server this build talks to.
ExtensionServer default_extension_server();

// The response of a GET whose status is 2xx, its body still unread; or the
// builder's error, "couldn't reach Zed's extension server: <error>", or
// "Zed's extension server answered <status>".
platform::Result<platform::http::Response> extension_server_get(ExtensionServer const& server,
                                                                std::string const& url);

// "<base>/extensions?max_schema_version=1&provides=themes", with
// "&filter=<encoded query>" when the trimmed query is not empty.
std::string listing_url(std::string_view base, std::string_view query);
// "<base>/extensions/<encoded id>/<encoded version>/download".
std::string download_url(std::string_view base, std::string_view id, std::string_view version);

// The theme extensions the server lists for the query, in its order.
platform::Result<std::vector<domain::sync::GalleryExtension>> fetch_listing(ExtensionServer const& server,
                                                                            std::string_view query);

}  // namespace app::theme_gallery
