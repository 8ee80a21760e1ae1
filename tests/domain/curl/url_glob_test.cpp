/*
 * Checks that expand_url_glob reads brace lists and bracket ranges the way curl does. A successful
 * result carries the first URL and the number of URLs in the whole expansion, while a URL that
 * curl refuses gives an empty result. The second test pushes the count past 64 bits, where it has
 * to stop instead of wrapping.
 */
#include "domain/curl/url_glob.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace domain::curl {
namespace {

// What curl 7.88 sends for each URL: the first URL and the count, or
// nothing when it refuses the URL (and sends nothing).
TEST(UrlGlob, FirstUrlAndCountAsCurlSendsThem) {
    struct Case {
        char const* url;
        char const* first;  // null: curl refuses it
        // Patterns multiply: x[1-2]{p,q} gives 2 * 2 = 4. A step counts from the lower bound, so
        // [1-10:4] gives 1, 5, 9 and the count is 3. Refused rows carry 0, which is not compared.
        std::uint64_t count;
    } const cases[] = {
        {"http://h/g/{a,b}", "http://h/g/a", 2},
        {"http://h/g/{a}", "http://h/g/a", 1},
        {"http://h/g/{,a}", "http://h/g/", 2},
        {"http://h/g/{a\\,b,c}", "http://h/g/a,b", 2},
        {"http://h/g/[1-3]", "http://h/g/1", 3},
        {"http://h/g/[01-03]", "http://h/g/01", 3},
        {"http://h/g/[8-10]", "http://h/g/8", 3},
        {"http://h/g/[1-10:4]", "http://h/g/1", 3},
        {"http://h/g/[a-e:2]", "http://h/g/a", 3},
        {"http://h/g/[A-C]", "http://h/g/A", 3},
        {"http://h/g/x[1-2]{p,q}", "http://h/g/x1p", 4},
        {"http://h/g/[1-1]", "http://h/g/1", 1},
        // Escaped patterns are text; the backslash goes.
        {"http://h/g/\\[1-2\\]", "http://h/g/[1-2]", 1},
        {"http://h/g/\\{", "http://h/g/{", 1},
        {"http://h/g/a\\b", "http://h/g/a\\b", 1},
        // "[]" and IPv6 hosts are no ranges.
        {"http://h/q?include[]=a", "http://h/q?include[]=a", 1},
        {"http://[::1]:8080/x", "http://[::1]:8080/x", 1},
        {"http://[fe80::1%25eth0]/x", "http://[fe80::1%25eth0]/x", 1},
        {"http://h/plain?a=1", "http://h/plain?a=1", 1},
        // curl refuses these outright.
        {"http://h/g?filter[name]=x", nullptr, 0},
        {"{{baseUrl}}/users", nullptr, 0},
        {"http://h/g/{}", nullptr, 0},
        {"http://h/g/{a,b", nullptr, 0},
        {"http://h/g/{a[1-2],b}", nullptr, 0},
        {"http://h/g/a}b", nullptr, 0},
        {"http://h/g/a]b", nullptr, 0},
        {"http://h/g/[1-2", nullptr, 0},
        {"http://h/g/[3-1]", nullptr, 0},
        {"http://h/g/[a-C]", nullptr, 0},
        {"http://h/g/[1-3:0]", nullptr, 0},
        {"http://h/g/[1-3:x]", nullptr, 0},
        {"http://h/g/[ 1-2]", nullptr, 0},
        {"http://h/g/[-1-2]", nullptr, 0},
    };
    for (auto const& c : cases) {
        auto glob = expand_url_glob(c.url);
        if (!c.first) {
            // The message is evaluated only when the check fails, so an empty result is not
            // dereferenced here.
            EXPECT_FALSE(glob) << c.url << " gave " << glob->first;
            continue;
        }
        ASSERT_TRUE(glob) << c.url;
        EXPECT_EQ(glob->first, c.first) << c.url;
        EXPECT_EQ(glob->count, c.count) << c.url;
    }
}

TEST(UrlGlob, CountStopsAtTheLargestNumber) {
    // The first range alone holds 2^64 values, one more than the counter can represent, and the
    // second multiplies that by 10.
    auto glob = expand_url_glob("http://h/[0-18446744073709551615][0-9]");
    ASSERT_TRUE(glob);
    EXPECT_EQ(glob->count, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(glob->first, "http://h/00");
    // A bound of 2^64 does not fit 64 bits and makes the URL refused; only the count is clamped.
    EXPECT_FALSE(expand_url_glob("http://h/[0-18446744073709551616]"));
}

}  // namespace
}  // namespace domain::curl
