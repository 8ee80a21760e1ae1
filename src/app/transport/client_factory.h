// Where HTTP clients come from: the process-wide client that every
// default-settings exchange shares, and clients of their own for requests
// with other redirect, certificate or proxy settings or with a cookie jar.
// Sending, token requests and other fetchers take their clients from here.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "domain/cookies/transfer_cookie_store.h"
#include "domain/request/rows.h"
#include "platform/http/client.h"
#include "platform/result.h"

namespace app::transport {

inline constexpr std::string_view kInvalidProxyUrl = "Invalid proxy URL: ";
inline constexpr std::string_view kSharedClientFailed = "http client";

// Built once per process on first use: redirects followed up to 10, no
// overall time limit, certificates checked, the system's proxy settings, no
// cookies. A build failure ends the program.
std::shared_ptr<platform::http::Client> shared_http_client();

// Whether these settings (and no jar) are served by the shared client.
bool uses_shared_client(domain::request::RequestSettings const& settings, bool has_jar);

// The shared client for default settings; otherwise a new client with the
// settings' redirect policy, certificate check and proxy, and the jar as its
// cookie provider. Fails with "Invalid proxy URL: " and the parser's text, or
// with the client's build error.
platform::Result<std::shared_ptr<platform::http::Client>> build_http_client(
    domain::request::RequestSettings const& settings, std::optional<domain::cookies::SharedCookieJar> jar);

// The client one exchange goes out on, and the jar its request carries. With
// default settings a jar rides on the request and the shared client sends
// it, so a run's requests to one host keep their connection; with other
// settings the client of `build_http_client`, which holds the jar itself.
struct ExchangeClient {
    std::shared_ptr<platform::http::Client> client;
    std::shared_ptr<platform::http::CookieProvider> request_cookies;
};
platform::Result<ExchangeClient> exchange_client(domain::request::RequestSettings const& settings,
                                                 std::optional<domain::cookies::SharedCookieJar> jar);

}  // namespace app::transport
