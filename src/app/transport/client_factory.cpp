/*
 * Chooses or builds the HTTP client for a set of request settings. Settings that match the
 * defaults share one client for the whole process; others get a client of their own.
 * `exchange_client` extends the sharing to requests with a cookie jar by handing the jar's
 * provider over beside the client instead of building it in.
 */
#include "app/transport/client_factory.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/text/white_space.h"
#include "platform/url/url.h"

namespace app::transport {

namespace {

constexpr std::uint32_t kDefaultRedirects = 10;

// The proxy text as the client gets it: an absolute URL as typed, otherwise
// read again with "http://" in front ("127.0.0.1:8080"). "proxy.corp:3128"
// parses as a URL whose scheme is "proxy.corp", but it is a host and port:
// only a scheme followed by "//" makes the text a URL here.
platform::Result<std::string> proxy_url_text(std::string_view trimmed) {
    if (auto parsed = platform::url::parse(trimmed);
        parsed && trimmed.substr(parsed->scheme.size()).starts_with("://"))
        return std::string(trimmed);
    std::string with_scheme = "http://" + std::string(trimmed);
    auto parsed = platform::url::parse(with_scheme);
    if (!parsed) return platform::fail(std::string(kInvalidProxyUrl) + parsed.error().message);
    return with_scheme;
}

}  // namespace

std::shared_ptr<platform::http::Client> shared_http_client() {
    // Initialization of a local static runs once even when several threads arrive together, which
    // matters because gallery jobs ask for the client from background threads. The dereference at
    // the end counts on `fatal` not returning.
    static std::shared_ptr<platform::http::Client> const client = [] {
        auto built = platform::http::ClientBuilder()
                         .redirect_limit(kDefaultRedirects)
                         .no_overall_timeout()
                         .verify_certificates(true)
                         .environment_proxies()
                         .decode_content(true)
                         .build();
        if (!built) {
            // Nothing can be sent without it; the cause is the client's text.
            std::fprintf(stderr, "%s: %s\n", std::string(kSharedClientFailed).c_str(),
                         built.error().message.c_str());
            platform::fatal(kSharedClientFailed);
        }
        return *std::move(built);
    }();
    return client;
}

// The conditions mirror the options `shared_http_client` is built with. An option changed there
// has to change here too, or requests would get a client that does not match their settings.
bool uses_shared_client(domain::request::RequestSettings const& settings, bool has_jar) {
    return !has_jar && settings.verify_ssl && settings.follow_redirects &&
           settings.max_redirects == kDefaultRedirects && platform::text::trim(settings.proxy_url).empty();
}

platform::Result<std::shared_ptr<platform::http::Client>> build_http_client(
    domain::request::RequestSettings const& settings, std::optional<domain::cookies::SharedCookieJar> jar) {
    // An optional that holds an empty jar counts as no jar.
    bool const has_jar = jar && *jar;
    if (uses_shared_client(settings, has_jar)) return shared_http_client();

    platform::http::ClientBuilder builder;
    builder.no_overall_timeout().verify_certificates(settings.verify_ssl).decode_content(true);
    // A limit of 0 means that redirects are not followed, even with `follow_redirects` set; a
    // limit of 3 allows three.
    if (settings.follow_redirects && settings.max_redirects != 0)
        builder.redirect_limit(settings.max_redirects);
    else
        builder.no_redirects();
    std::string_view const proxy = platform::text::trim(settings.proxy_url);
    if (proxy.empty())
        builder.environment_proxies();
    else
        builder.proxy(TRY(proxy_url_text(proxy)));
    if (has_jar) builder.cookie_provider(domain::cookies::TransferCookieStore(*jar).provider());
    return builder.build();
}

platform::Result<ExchangeClient> exchange_client(domain::request::RequestSettings const& settings,
                                                 std::optional<domain::cookies::SharedCookieJar> jar) {
    bool const has_jar = jar && *jar;
    // Passing false asks whether the settings would share the client if there were no jar. The
    // shared client must not carry one request's cookies, so the provider travels separately.
    if (has_jar && uses_shared_client(settings, false))
        return ExchangeClient{shared_http_client(), domain::cookies::TransferCookieStore(*jar).provider()};
    // Here a jar, if present, is already built into the client, so the separate provider stays
    // null and the cookies are not handled twice.
    return ExchangeClient{TRY(build_http_client(settings, std::move(jar))), nullptr};
}

}  // namespace app::transport
