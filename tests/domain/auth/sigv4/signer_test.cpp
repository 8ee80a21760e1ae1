/*
 * Checks AWS Signature Version 4 signing, first through whole signatures and then through the
 * canonical path, query and header texts. The time is an argument, so equal inputs give equal
 * signatures, and comparing the authorization of two calls shows whether two requests sign alike.
 * Where the exact signature does not matter, the tests search that text for the credential scope
 * or the list of signed headers.
 */
#include "domain/auth/sigv4/signer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace domain::auth::sigv4 {
namespace {

using namespace std::chrono;

// sys_days counts from midnight UTC, so the machine's time zone does not affect the dates signed.
system_clock::time_point at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

AwsCredentials example_keys() { return {"AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", ""}; }

// The GET iam ListUsers example of the AWS Signature Version 4 documentation.
TEST(SigV4, DocumentationExample) {
    HeaderPairs headers = {{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"},
                           {"Host", "iam.amazonaws.com"}};
    auto sig = sign_request("GET", "https://iam.amazonaws.com/?Action=ListUsers&Version=2010-05-08", headers,
                            "", example_keys(), "us-east-1", "iam", at(2015, 8, 30, 12, 36, 0));
    ASSERT_TRUE(sig) << sig.error().message;
    EXPECT_EQ(sig->amz_date, "20150830T123600Z");
    // Two headers were given but three are signed: the signer adds x-amz-date itself.
    EXPECT_EQ(sig->authorization,
              "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20150830/us-east-1/iam/aws4_request, "
              "SignedHeaders=content-type;host;x-amz-date, "
              "Signature=5d672d79c15b13162d9279b0855cfba6789a8edb4c82c400e06b5924a6f2b5d7");
    EXPECT_FALSE(sig->session_token);
}

TEST(SigV4, DateAndScope) {
    auto sig = sign_request("GET", "https://h.test", {}, "", example_keys(), "eu-west-1", "s3",
                            at(2025, 1, 2, 3, 4, 5) + milliseconds{750});
    ASSERT_TRUE(sig);
    // The 750 milliseconds are dropped, not rounded up, so the second stays 05. No Host header was
    // passed and none is added, which is why x-amz-date stands alone in the list below.
    EXPECT_EQ(sig->amz_date, "20250102T030405Z");
    EXPECT_NE(sig->authorization.find("Credential=AKIDEXAMPLE/20250102/eu-west-1/s3/aws4_request, "),
              std::string::npos);
    EXPECT_NE(sig->authorization.find("SignedHeaders=x-amz-date, "), std::string::npos);
}

TEST(SigV4, RequiredSettings) {
    auto t = at(2025, 1, 1, 0, 0, 0);
    // Values of only spaces count as missing. The last row leaves everything empty and expects the
    // access key message, so that check must come first.
    struct {
        AwsCredentials keys;
        char const* region;
        char const* service;
        std::string_view message;
    } const cases[] = {
        {{" ", "s", ""}, "r", "s", kNoAccessKey}, {{"a", "", ""}, "r", "s", kNoSecretKey},
        {{"a", "s", ""}, "  ", "s", kNoRegion},   {{"a", "s", ""}, "r", "", kNoService},
        {{"", "", ""}, "", "", kNoAccessKey},
    };
    for (auto const& c : cases) {
        auto sig = sign_request("GET", "https://h.test", {}, "", c.keys, c.region, c.service, t);
        ASSERT_FALSE(sig);
        EXPECT_EQ(sig.error().message, c.message);
    }
    // The settings are all valid here, so the error can only come from the URL; the parser's
    // message follows the "Request URL: " prefix.
    auto bad = sign_request("GET", "no url", {}, "", example_keys(), "r", "s", t);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, "Request URL: relative URL without a base");
    // Only the checks trim: a region with a space inside is signed with it.
    auto spaced = sign_request("GET", "https://h.test", {}, "", example_keys(), "us east", "s", t);
    ASSERT_TRUE(spaced);
    EXPECT_NE(spaced->authorization.find("/us east/s/aws4_request"), std::string::npos);
}

TEST(SigV4, SessionToken) {
    auto t = at(2025, 1, 1, 0, 0, 0);
    AwsCredentials keys = example_keys();
    keys.session_token = "  tok  ";
    auto sig = sign_request("GET", "https://h.test", {}, "", keys, "r", "s", t);
    ASSERT_TRUE(sig);
    // The token is trimmed before it is returned. One of only spaces, tried below, counts as no
    // token: nothing is returned and its header leaves the signed list.
    EXPECT_EQ(sig->session_token, "tok");
    EXPECT_NE(sig->authorization.find("SignedHeaders=x-amz-date;x-amz-security-token, "), std::string::npos);
    keys.session_token = "   ";
    sig = sign_request("GET", "https://h.test", {}, "", keys, "r", "s", t);
    ASSERT_TRUE(sig);
    EXPECT_FALSE(sig->session_token);
    EXPECT_NE(sig->authorization.find("SignedHeaders=x-amz-date, "), std::string::npos);
}

TEST(SigV4, CallerDateHeaderIsReplacedNotSignedTwice) {
    auto t = at(2025, 1, 1, 0, 0, 0);
    HeaderPairs mine = {{"X-Amz-Date", "19990101T000000Z"}};
    auto a = sign_request("GET", "https://h.test", mine, "", example_keys(), "r", "s", t);
    auto b = sign_request("GET", "https://h.test", {}, "", example_keys(), "r", "s", t);
    ASSERT_TRUE(a && b);
    // The signatures match only if the caller's 1999 date is replaced by the one made from t,
    // whatever the case of the header name.
    EXPECT_EQ(a->authorization, b->authorization);
}

TEST(SigV4, CanonicalUri) {
    EXPECT_EQ(canonical_uri(""), "/");
    EXPECT_EQ(canonical_uri("/"), "/");
    // The path is escaped once more as it stands: the "%" of "%20" becomes "%25", giving "%2520".
    // Doubled and trailing slashes are kept.
    EXPECT_EQ(canonical_uri("/a%20b/c"), "/a%2520b/c");
    EXPECT_EQ(canonical_uri("/a//b/"), "/a//b/");
}

// The signer reads the path as the URL parser serialises it.
TEST(SigV4, PathFromTheParsedUrl) {
    auto t = at(2025, 1, 1, 0, 0, 0);
    auto spaced = sign_request("GET", "https://h.test/a b/c", {}, "", example_keys(), "r", "s", t);
    auto encoded = sign_request("GET", "https://h.test/a%20b/c", {}, "", example_keys(), "r", "s", t);
    // The first two paths both parse to "/a%20b/c" and are signed as "/a%2520b/c". This one
    // already holds "%2520", which is escaped again to "%252520", so its signature must differ.
    auto other = sign_request("GET", "https://h.test/a%2520b/c", {}, "", example_keys(), "r", "s", t);
    ASSERT_TRUE(spaced && encoded && other);
    EXPECT_EQ(spaced->authorization, encoded->authorization);
    EXPECT_NE(spaced->authorization, other->authorization);
    auto root = sign_request("GET", "https://h.test", {}, "", example_keys(), "r", "s", t);
    auto slash = sign_request("GET", "https://h.test/", {}, "", example_keys(), "r", "s", t);
    EXPECT_EQ(root->authorization, slash->authorization);
}

// Pairs are sorted by key and then value, after encoding: "%7B" stays before "z", although the "{"
// it stands for would sort after it. A "+" is read as a space and written "%20", a bare name gains
// "=", and empty pieces are dropped.
TEST(SigV4, CanonicalQuery) {
    struct {
        std::optional<std::string> query;
        char const* canonical;
    } const cases[] = {
        {std::nullopt, ""},
        {"", ""},
        {"b=2&a=1&a=0", "a=0&a=1&b=2"},
        {"%7B=1&z=2", "%7B=1&z=2"},
        {"x=a+b", "x=a%20b"},
        {"x=a%20b", "x=a%20b"},
        {"flag", "flag="},
        {"&&a=1", "a=1"},
        {"k=%2F~*", "k=%2F~%2A"},
    };
    // The "(none)" label tells an absent query from an empty one in a failure message.
    for (auto const& c : cases)
        EXPECT_EQ(canonical_query(c.query), c.canonical) << c.query.value_or("(none)");
}

TEST(SigV4, CanonicalHeaders) {
    HeaderPairs pairs = {
        {"X-Multi", "a"}, {"Content-Type", " text/plain "}, {"x-multi", "b"}, {"Host", "h.test"}};
    // Names are lower-cased and sorted, and headers with the same name become one line, values
    // joined by a comma in the order given. Runs of spaces inside a value shrink to one, as the
    // last check shows.
    CanonicalHeaders c = canonical_headers(pairs);
    EXPECT_EQ(c.lines, "content-type:text/plain\nhost:h.test\nx-multi:a,b\n");
    EXPECT_EQ(c.signed_headers, "content-type;host;x-multi");
    EXPECT_EQ(canonical_headers({{"A", "  x   y  "}}).lines, "a:x y\n");
}

TEST(SigV4, SetPair) {
    HeaderPairs pairs = {{"Host", "a"}, {"HOST", "b"}};
    // The name matches without regard to case. Only the first match gets the value, and it keeps
    // its spelling "Host"; a name not found is appended as given.
    set_pair(pairs, "host", "c");
    EXPECT_EQ(pairs, (HeaderPairs{{"Host", "c"}, {"HOST", "b"}}));
    set_pair(pairs, "x-new", "1");
    EXPECT_EQ(pairs.back(), (std::pair<std::string, std::string>{"x-new", "1"}));
}

}  // namespace
}  // namespace domain::auth::sigv4
