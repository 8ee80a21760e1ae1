/*
 * Checks which HTTP client a request's settings lead to and how that client behaves. Settings that
 * leave the client options at their defaults give the one shared client, which is compared by
 * pointer. A different redirect limit, certificate check, proxy or cookie jar gives a client of
 * its own. The option checks need no network; the redirect, proxy and cookie tests send requests
 * through loopback servers.
 */
#include "app/transport/client_factory.h"

#include <gtest/gtest.h>

#include "outgoing_fixture.h"

namespace app::transport {
namespace {

using namespace testing;
using domain::request::RequestSettings;

// Each call gives a new jar, so no cookies carry over from one case to another.
domain::cookies::SharedCookieJar new_jar() { return std::make_shared<domain::cookies::LockedCookieJar>(); }

TEST(ClientFactory, DefaultSettingsShareTheProcessClient) {
    auto shared = shared_http_client();
    ASSERT_TRUE(shared);
    // The pointers are equal, so a second call hands out the same client and does not build
    // another.
    EXPECT_EQ(shared, shared_http_client());
    EXPECT_EQ(shared->options().redirect_limit, std::optional<std::uint32_t>(10));
    EXPECT_FALSE(shared->options().overall_timeout);
    EXPECT_TRUE(shared->options().verify_certificates);
    EXPECT_FALSE(shared->options().proxy);
    EXPECT_FALSE(shared->options().cookies);

    RequestSettings defaults;
    EXPECT_EQ(*build_http_client(defaults, std::nullopt), shared);
    // A blank proxy text counts as no proxy. Together with the timeout and the URL encoding it
    // leaves the client options untouched, so the shared client still fits.
    defaults.proxy_url = "   ";
    defaults.timeout_secs = 5;  // not a client option
    defaults.encode_url = false;
    EXPECT_EQ(*build_http_client(defaults, std::nullopt), shared);
    // The optional holds a value here, but that value is a null jar. It counts as no jar.
    EXPECT_EQ(*build_http_client(defaults, domain::cookies::SharedCookieJar()), shared);
}

TEST(ClientFactory, OtherSettingsGetAClientOfTheirOwn) {
    auto shared = shared_http_client();
    struct Case {
        char const* name;
        RequestSettings settings;
        bool jar;
        std::optional<std::uint32_t> redirects;
        bool verify;
    };
    // Each of these differs from the defaults in one field, except `none`, which stays as it is so
    // that the jar alone calls for a new client.
    RequestSettings nine, unverified, no_follow, zero, none;
    nine.max_redirects = 9;
    unverified.verify_ssl = false;
    no_follow.follow_redirects = false;
    zero.max_redirects = 0;
    // Not following and a limit of 0 both end up as an absent redirect limit. Where the setting is
    // untouched, the limit stays 10.
    Case const cases[] = {
        {"max redirects 9", nine, false, 9, true},
        {"verify off", unverified, false, 10, false},
        {"no following", no_follow, false, std::nullopt, true},
        {"limit 0", zero, false, std::nullopt, true},
        {"a jar", none, true, 10, true},
    };
    for (auto const& c : cases) {
        auto built = build_http_client(c.settings, c.jar ? std::optional(new_jar()) : std::nullopt);
        ASSERT_TRUE(built) << c.name;
        EXPECT_NE(*built, shared) << c.name;
        auto const& options = (*built)->options();
        EXPECT_EQ(options.redirect_limit, c.redirects) << c.name;
        EXPECT_EQ(options.verify_certificates, c.verify) << c.name;
        EXPECT_FALSE(options.overall_timeout) << c.name;
        EXPECT_FALSE(options.proxy) << c.name;
        EXPECT_EQ(options.cookies != nullptr, c.jar) << c.name;
    }
}

// With a limit of 0 the redirect answer itself is the result, not an error about too many
// redirects.
TEST(ClientFactory, RedirectLimitZeroReturnsThe3xx) {
    LoopbackServer server([](WireRequest const& req) {
        if (req.target == "/from") return response(302, "moved", {{"Location", "/to"}});
        return response(200, "arrived");
    });
    RequestSettings zero;
    zero.max_redirects = 0;
    auto client = *build_http_client(zero, std::nullopt);
    auto sent = client->send({"GET", server.url("/from"), {}, {}, {}});
    ASSERT_TRUE(sent) << sent.error().message;
    EXPECT_EQ(sent->status(), 302);
    // A single recorded request shows that `/to` was never asked for.
    EXPECT_EQ(server.requests().size(), 1u);

    // The same address through the shared client goes on to `/to` and ends with its 200.
    auto followed = shared_http_client()->send({"GET", server.url("/from"), {}, {}, {}});
    ASSERT_TRUE(followed) << followed.error().message;
    EXPECT_EQ(followed->status(), 200);
}

TEST(ClientFactory, ProxyWithoutASchemeIsAnHttpProxy) {
    // A client sends the full URL as the target when it talks to an HTTP proxy, so echoing the
    // target shows which way the request went. Names under `.invalid` do not resolve, so a direct
    // connection could not give this answer.
    LoopbackServer proxy([](WireRequest const& req) { return response(200, "via proxy " + req.target); });
    RequestSettings settings;
    settings.proxy_url = " 127.0.0.1:" + std::to_string(proxy.port()) + " ";
    auto client = build_http_client(settings, std::nullopt);
    ASSERT_TRUE(client) << client.error().message;
    EXPECT_EQ((*client)->options().proxy, "http://127.0.0.1:" + std::to_string(proxy.port()));
    auto sent = (*client)->send({"GET", "http://api.velmor.invalid/items?q=1", {}, {}, {}});
    ASSERT_TRUE(sent) << sent.error().message;
    EXPECT_EQ(*sent->read_to_end(), "via proxy http://api.velmor.invalid/items?q=1");

    // An address that already has a scheme is used as it stands.
    settings.proxy_url = proxy.url("");
    EXPECT_EQ((*build_http_client(settings, std::nullopt))->options().proxy, proxy.url(""));
}

TEST(ClientFactory, HostAndPortProxiesAreHttpProxies) {
    LoopbackServer proxy([](WireRequest const& req) { return response(200, "via proxy " + req.target); });
    std::string const port = std::to_string(proxy.port());
    // `typed` is the text from the settings and `used` the proxy option made from it. The host
    // keeps its spelling, so `LocalHost` is not lowercased.
    struct Case {
        std::string typed, used;
    };
    // A host name before the colon parses as a URL scheme; it is still a host.
    Case const cases[] = {
        {"localhost:" + port, "http://localhost:" + port},
        {"LocalHost:" + port, "http://LocalHost:" + port},
        {"http://localhost:" + port, "http://localhost:" + port},
        {"socks5h://localhost:1080", "socks5h://localhost:1080"},
    };
    for (auto const& c : cases) {
        RequestSettings settings;
        settings.proxy_url = c.typed;
        auto client = build_http_client(settings, std::nullopt);
        ASSERT_TRUE(client) << c.typed << ": " << client.error().message;
        EXPECT_EQ((*client)->options().proxy, c.used) << c.typed;
        // The SOCKS case ends here with its option checked. The loopback server speaks HTTP and
        // listens on another port, so no request is sent.
        if (!c.used.starts_with("http://")) continue;
        auto sent = (*client)->send({"GET", "http://api.velmor.invalid/x", {}, {}, {}});
        ASSERT_TRUE(sent) << c.typed << ": " << sent.error().message;
        EXPECT_EQ(*sent->read_to_end(), "via proxy http://api.velmor.invalid/x") << c.typed;
    }
    RequestSettings settings;
    // `port` is not a number, so this does not pass as host and port and is reported as an invalid
    // proxy.
    settings.proxy_url = "proxy.corp:port";
    auto bad = build_http_client(settings, std::nullopt);
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().message.starts_with(kInvalidProxyUrl)) << bad.error().message;
}

// The space makes the host name invalid. The error comes from building the client, before any
// request is sent.
TEST(ClientFactory, ProxyThatDoesNotParseIsAnError) {
    RequestSettings settings;
    settings.proxy_url = "exa mple:80";
    auto built = build_http_client(settings, std::nullopt);
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error().message, "Invalid proxy URL: invalid domain character");
}

// The first answer puts a cookie into the jar and the second request sends it back. Both go
// through one client, which was built with that jar.
TEST(ClientFactory, JarTakesPartInTheExchange) {
    LoopbackServer server([](WireRequest const& req) {
        if (req.target == "/set") return response(200, "set", {{"Set-Cookie", "sid=42; Path=/"}});
        return response(200, "cookie=" + req.header("Cookie"));
    });
    auto jar = new_jar();
    auto client = *build_http_client(RequestSettings{}, jar);
    ASSERT_TRUE(client->send({"GET", server.url("/set"), {}, {}, {}}));
    auto sent = client->send({"GET", server.url("/read"), {}, {}, {}});
    ASSERT_TRUE(sent);
    // Only the name and value return to the server: `sid=42; Path=/` comes back as `sid=42`, and
    // the handler adds the `cookie=` in front.
    EXPECT_EQ(*sent->read_to_end(), "cookie=sid=42");
}

}  // namespace
}  // namespace app::transport
