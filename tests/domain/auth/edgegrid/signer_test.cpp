/*
 * Checks EdgeGrid request signing. data_to_sign builds the tab-separated text that the signature
 * covers, and sign_request returns the finished header value for the same arguments. Most checks
 * split that text into fields, because a wrong signature alone would not show which part differs.
 * The nonce and timestamp are passed in as constants, which keeps the expected signatures fixed.
 */
#include "domain/auth/edgegrid/signer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/crypto/digest.h"
#include "platform/encoding/base64.h"

namespace domain::auth::edgegrid {
namespace {

constexpr char kTimestamp[] = "20140321T19:34:21+0000";
constexpr char kNonce[] = "nonce-xx-xxxx";
// This text has two uses: it opens the header value before "signature=", and it is the last field
// of the signed data. It must agree with kTimestamp, kNonce and the tokens in settings().
constexpr char kPrefix[] =
    "EG1-HMAC-SHA256 client_token=akab-client-token-xxx;access_token=akab-access-token-xxx;"
    "timestamp=20140321T19:34:21+0000;nonce=nonce-xx-xxxx;";

EdgeGridSettings settings() {
    EdgeGridSettings s;
    // The blanks around the token are deliberate: kPrefix holds it without them, so the signer has
    // to trim.
    s.client_token = " akab-client-token-xxx ";
    s.access_token = "akab-access-token-xxx";
    s.client_secret = "SOMESECRET=";
    s.headers_to_sign = "X-Test1";
    return s;
}

std::vector<std::string> fields(SigningData const& d) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = d.data.find('\t', start);
        // At the last field tab is npos, and the huge count just means the rest of the text. Empty
        // fields are kept, so positions stay fixed. Several signed headers would add tabs of their
        // own and shift the later fields.
        out.push_back(d.data.substr(start, tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return out;
}

std::string hash_of(std::string_view text) {
    // The raw digest bytes are encoded, not their hex spelling.
    return platform::encoding::base64_encode(platform::crypto::to_bytes(platform::crypto::sha256(text)));
}

// Values computed independently from the published scheme.
TEST(EdgeGrid, SignsPostWithBodyAndHeader) {
    auto auth = sign_request(" post ", "https://akaa-baseurl-xxx.luna.akamaiapis.net/testapi/v1/t3?x=1",
                             {{"X-Test1", "  a   b "}}, "hello", settings(), kNonce, kTimestamp);
    ASSERT_TRUE(auth) << auth.error().message;
    EXPECT_EQ(*auth, std::string(kPrefix) + "signature=Dq0sZpBov4QrRSRPBcYVP6RX21km3dIkgWNgxxWJo+w=");
}

TEST(EdgeGrid, BaseUrlGivesSchemeHostAndPort) {
    EdgeGridSettings s = settings();
    // Only the scheme, host and port of the base URL may count; the signed path and query must
    // still be the request's "/p?q=1".
    s.base_url = "http://host.test:8080/ignored?x";
    auto auth = sign_request("GET", "https://r.test/p?q=1", {}, "", s, kNonce, kTimestamp);
    ASSERT_TRUE(auth);
    EXPECT_EQ(*auth, std::string(kPrefix) + "signature=Z8nVAPAXPK59h3uLul+97Vfxj+jwcXgX3ut4KNR0wUk=");

    auto d = data_to_sign("GET", "https://r.test/p?q=1", {}, "", s, kNonce, kTimestamp);
    ASSERT_TRUE(d);
    // The fields are method, scheme, host, path with query, signed headers, body hash and the
    // prefix. Headers and hash are empty here, yet keep their places.
    EXPECT_EQ(fields(*d),
              (std::vector<std::string>{"GET", "http", "host.test:8080", "/p?q=1", "", "", kPrefix}));

    // A base may also be a bare host with blanks around it.
    s.base_url = " host.test ";
    d = data_to_sign("GET", "https://r.test/p?q=1", {}, "", s, kNonce, kTimestamp);
    ASSERT_TRUE(d);
    EXPECT_EQ(fields(*d)[1], "https");
    EXPECT_EQ(fields(*d)[2], "host.test");
    EXPECT_EQ(fields(*d)[3], "/p?q=1");

    s.base_url = "https://host.test/base";
    d = data_to_sign("GET", "https://r.test/p", {}, "", s, kNonce, kTimestamp);
    ASSERT_TRUE(d);
    EXPECT_EQ(fields(*d)[3], "/p");  // no query on the request: none signed
}

TEST(EdgeGrid, RelativeUrlKeepsAnEmptyQuery) {
    auto d = data_to_sign("GET", "https://r.test/p?", {}, "", settings(), kNonce, kTimestamp);
    ASSERT_TRUE(d);
    // A question mark with nothing after it stays in the signed path.
    EXPECT_EQ(fields(*d)[3], "/p?");
    // Port 443 is the default for https and is dropped, and an empty path is signed as "/".
    d = data_to_sign("GET", "https://r.test:443", {}, "", settings(), kNonce, kTimestamp);
    ASSERT_TRUE(d);
    EXPECT_EQ(fields(*d)[2], "r.test");
    EXPECT_EQ(fields(*d)[3], "/");
    d = data_to_sign("GET", "http://[::1]:8080/x", {}, "", settings(), kNonce, kTimestamp);
    ASSERT_TRUE(d);
    EXPECT_EQ(fields(*d)[2], "[::1]:8080");
}

TEST(EdgeGrid, ContentHash) {
    struct {
        char const* method;
        char const* method_field;
        std::string body;
        std::uint64_t max;
        std::string hash;
    } const cases[] = {
        {" post ", "POST", "hello", kDefaultMaxBodySize, hash_of("hello")},
        {"PUT", "PUT", "hello", kDefaultMaxBodySize, ""},
        {"POST", "POST", "", kDefaultMaxBodySize, ""},
        {"POST", "POST", "abcdefgh", 4, hash_of("abcd")},
        {"POST", "POST", "abcdefgh", 0, hash_of("")},
    };
    // Only a POST with a body gets a hash. The body is cut to the limit first, so 8 bytes with a
    // limit of 4 hash as "abcd". A limit of 0 gives the hash of empty text, which is not the empty
    // field an empty body leaves.
    for (auto const& c : cases) {
        EdgeGridSettings s = settings();
        s.max_body_size = c.max;
        auto d = data_to_sign(c.method, "https://r.test/", {}, c.body, s, kNonce, kTimestamp);
        ASSERT_TRUE(d);
        auto f = fields(*d);
        EXPECT_EQ(f[0], c.method_field);
        EXPECT_EQ(f[5], c.hash) << c.method << " " << c.body << " " << c.max;
    }
}

TEST(EdgeGrid, CanonicalHeaders) {
    HeaderPairs pairs = {{"content-type", "a  b"}, {"X-Custom", "1"}, {"x-custom", "2"}};
    // Output follows the order of the name list, in lower case. The later of two pairs with one
    // name wins, so both mentions of x-custom give 2, while the empty entry and the absent header
    // add nothing.
    EXPECT_EQ(canonical_headers("Content-Type, X-Custom,,x-custom, X-Absent", pairs),
              "content-type:a b\tx-custom:2\tx-custom:2");
    EXPECT_EQ(canonical_headers("", pairs), "");
    EXPECT_EQ(canonical_headers("X-Absent", pairs), "");
}

TEST(EdgeGrid, Errors) {
    // Settings left at their defaults report the access token, ahead of the other two.
    EdgeGridSettings blank;
    auto r = sign_request("GET", "https://r.test/", {}, "", blank, kNonce, kTimestamp);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "EdgeGrid: set the access token first");
    EdgeGridSettings s = settings();
    // A token of blanks counts as not set.
    s.client_token = " ";
    EXPECT_EQ(sign_request("GET", "https://r.test/", {}, "", s, kNonce, kTimestamp).error().message,
              "EdgeGrid: set the client token first");
    s = settings();
    s.client_secret = "";
    EXPECT_EQ(sign_request("GET", "https://r.test/", {}, "", s, kNonce, kTimestamp).error().message,
              "EdgeGrid: set the client secret first");
    EXPECT_EQ(sign_request("GET", "/relative", {}, "", settings(), kNonce, kTimestamp).error().message,
              "EdgeGrid URL: relative URL without a base");
    s = settings();
    // A bad base URL is reported under its own label, so the user can tell it from a bad request
    // URL.
    s.base_url = "https://exa mple.test";
    EXPECT_EQ(sign_request("GET", "https://r.test/", {}, "", s, kNonce, kTimestamp).error().message,
              "EdgeGrid base URL: invalid domain character");
}

TEST(EdgeGrid, Timestamp) {
    using namespace std::chrono;
    auto t = sys_days{year{2025} / 1 / 2} + hours{3} + minutes{4} + seconds{5} + milliseconds{600};
    // The date has no separators, the time has colons, and the 600 milliseconds are cut off.
    EXPECT_EQ(timestamp(t), "20250102T03:04:05+0000");
}

}  // namespace
}  // namespace domain::auth::edgegrid
