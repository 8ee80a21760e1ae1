/*
 * Runs the cookie store that an HTTP client uses during a transfer, from single calls up to a real
 * redirect against a loopback server. Stores and the providers made from them work on one shared
 * jar, so the tests write through a store and look into the jar directly, or the other way round.
 * Most tests fix the clock through store_at, and only the redirect test runs on the store's
 * default clock.
 */
#include "domain/cookies/transfer_cookie_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/http/loopback_server.h"

namespace domain::cookies {
namespace {

constexpr std::uint64_t kStoreNow = 1'700'000'000'000;

// The clock captures ms by value, so the returned store does not depend on this call's frame. Two
// stores made from one jar at different times act like one store whose clock has moved on.
TransferCookieStore store_at(SharedCookieJar const& jar, std::uint64_t ms) {
    return TransferCookieStore(jar, [ms] { return ms; });
}

TEST(TransferCookieStore, StoresPrintableValuesOnly) {
    auto jar = std::make_shared<LockedCookieJar>();
    auto store = store_at(jar, kStoreNow);
    // Headers are judged one by one, so those after a bad one are still stored. A tab is let
    // through, but bytes above 0x7e, line breaks and the 0x7f control byte drop that cookie.
    store.set_cookies({"a=1", "bad=caf\xc3\xa9", "t=x\ty", "nl=1\r\nx", "del=x\x7f", "b=2", "~=~"},
                      "http://h.test/");
    EXPECT_EQ(store.cookies("http://h.test/"), "a=1; t=x\ty; b=2; ~=~");
}

TEST(TransferCookieStore, NoHeader) {
    auto jar = std::make_shared<LockedCookieJar>();
    auto store = store_at(jar, kStoreNow);
    EXPECT_EQ(store.cookies("http://h.test/"), std::nullopt);

    // A cookie read back from a file line may hold a line break or another
    // control byte.
    Cookie broken;
    broken.name = "a";
    broken.domain = "h.test";
    broken.path = "/";
    broken.host_only = true;
    for (char const* value : {"1\n2", "1\x7f", "\x01", "\x1f"}) {
        broken.value = value;
        // Writing to the jar directly goes around the check in set_cookies, so this exercises the
        // one made when the header is built.
        jar->jar.cookies = {broken};
        EXPECT_EQ(store.cookies("http://h.test/"), std::nullopt) << value;
    }

    // An empty value is still a cookie to send, unlike the missing header above.
    Cookie empty = broken;
    empty.name = "e";
    empty.value = "";
    jar->jar.cookies = {empty};
    EXPECT_EQ(store.cookies("http://h.test/"), "e=");
}

TEST(TransferCookieStore, UsesItsClock) {
    auto jar = std::make_shared<LockedCookieJar>();
    store_at(jar, kStoreNow).set_cookies({"a=1; Max-Age=10"}, "http://h.test/");
    // The cookie expires at kStoreNow + 10'000: it is sent one millisecond before that and gone at
    // that exact time.
    EXPECT_EQ(store_at(jar, kStoreNow + 9'999).cookies("http://h.test/"), "a=1");
    EXPECT_EQ(store_at(jar, kStoreNow + 10'000).cookies("http://h.test/"), std::nullopt);
    EXPECT_GT(system_now_ms(), kStoreNow);
}

TEST(TransferCookieStore, ProviderSharesTheJar) {
    auto jar = std::make_shared<LockedCookieJar>();
    // The store is a temporary that ends with this statement, so the provider has to keep the jar
    // alive and usable without it.
    auto provider = store_at(jar, kStoreNow).provider();
    provider->store("https://h.test/a/b", {"s=1; Secure", "p=2; Path=/a"});
    EXPECT_EQ(jar->jar.cookies.size(), 2u);
    // The first cookie has no Path and gets "/a" from "/a/b", the same as the second, so equal
    // paths leave them in stored order. Over plain http the Secure one is held back.
    EXPECT_EQ(provider->cookie_header("https://h.test/a/x"), "s=1; p=2");
    EXPECT_EQ(provider->cookie_header("http://h.test/a/x"), "p=2");
}

TEST(TransferCookieStore, ConcurrentHops) {
    auto jar = std::make_shared<LockedCookieJar>();
    auto store = store_at(jar, kStoreNow);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&store, t] {
            // A host of its own per thread: 50 is as many as one domain keeps.
            std::string const url = "http://h" + std::to_string(t) + ".test/";
            for (int i = 0; i < 50; ++i) {
                store.set_cookies({"c" + std::to_string(t) + "_" + std::to_string(i) + "=1"}, url);
                (void)store.cookies(url);
            }
        });
    }
    // The size below is read without the lock, so the threads have to finish first. Four threads
    // with 50 distinct names each make 200, and a lost insert would show as fewer.
    for (auto& th : threads) th.join();
    EXPECT_EQ(jar->jar.cookies.size(), 200u);
}

// A login that sets a cookie on its redirect, and a page that shows the
// Cookie header it got: the client takes both hops through the store.
TEST(TransferCookieStore, CarriesCookiesAcrossRedirectHops) {
    using platform::http::testing::LoopbackServer;
    using platform::http::testing::response;
    // Declared before it is assigned because the handler captures it by reference and needs the
    // server's own URL for the redirect. The handler first runs on a request, when the pointer is
    // set.
    std::unique_ptr<LoopbackServer> server;
    server = std::make_unique<LoopbackServer>([&](platform::http::testing::WireRequest const& req) {
        if (req.target == "/login")
            return response(302, "", {{"Set-Cookie", "sid=abc; Path=/"}, {"Location", server->url("/home")}});
        return response(200, req.has_header("Cookie") ? req.header("Cookie") : "(none)");
    });
    // A proxy of the machine running the tests would take the loopback hops elsewhere.
    for (char const* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(name);
    auto jar = std::make_shared<LockedCookieJar>();
    auto client = platform::http::ClientBuilder()
                      .no_overall_timeout()
                      .cookie_provider(TransferCookieStore(jar).provider())
                      .build();
    ASSERT_TRUE(client) << client.error().message;
    auto res = (*client)->send(platform::http::Request{"GET", server->url("/login"), {}, {}, {}});
    ASSERT_TRUE(res) << res.error().message;
    // The body echoes the Cookie header of the second request, so this shows that the cookie from
    // the 302 was stored before the redirect was followed.
    EXPECT_EQ(*res->read_to_end(), "sid=abc");
    ASSERT_EQ(jar->jar.cookies.size(), 1u);
    EXPECT_EQ(jar->jar.cookies[0].domain, "127.0.0.1");
}

}  // namespace
}  // namespace domain::cookies
