/*
 * Checks resolve_location and origin_of against literal URLs, with std::nullopt expected wherever
 * a text gives no usable http or https address.
 */
#include "platform/http/redirect_url.h"

#include <gtest/gtest.h>

namespace http = platform::http;

TEST(RedirectUrl, ResolvesLocationsAgainstTheHop) {
    struct Case {
        char const* base;
        char const* location;
        std::optional<std::string> expected;
    };
    // `c` against `/a/b?q=1` takes the place of the last path segment and drops the query, giving
    // `/a/c`. A location's own fragment is kept, while host names come out in lower case.
    Case const cases[] = {
        {"http://127.0.0.1:8080/a/b?q=1", "c", "http://127.0.0.1:8080/a/c"},
        {"http://127.0.0.1:8080/a/b", "/root?x=y#f", "http://127.0.0.1:8080/root?x=y#f"},
        {"http://127.0.0.1/a", "//localhost:9/p", "http://localhost:9/p"},
        {"http://h/", "https://Example.COM/x", "https://example.com/x"},
        {"http://h/", "/with space/é", "http://h/with%20space/%C3%A9"},
        {"http://h/", "ftp://h/file", std::nullopt},
        {"http://h/", "http://[::1", std::nullopt},
        {"not a url", "/x", std::nullopt},
    };
    for (auto const& c : cases)
        EXPECT_EQ(http::resolve_location(c.base, c.location), c.expected) << c.location;
}

TEST(RedirectUrl, OriginsUseTheDefaultPort) {
    EXPECT_EQ(http::origin_of("http://LocalHost/x"), (http::Origin{"http", "localhost", "80"}));
    EXPECT_EQ(http::origin_of("https://h:443/"), (http::Origin{"https", "h", "443"}));
    EXPECT_EQ(http::origin_of("http://127.0.0.1:8080/"), (http::Origin{"http", "127.0.0.1", "8080"}));
    // Hosts are compared as text and not resolved, so an address and a name differ even with the
    // same port.
    EXPECT_NE(http::origin_of("http://127.0.0.1/"), http::origin_of("http://localhost/"));
    EXPECT_EQ(http::origin_of("mailto:a@b"), std::nullopt);
}
