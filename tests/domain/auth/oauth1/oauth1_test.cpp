/*
 * These tests run OAuth 1.0a signing with a fixed nonce and timestamp, so each expected signature
 * can be written out as a literal. Most cases build settings and a request, call sign, and look
 * values up in the ordered parameter list it returns. Where a signature has to be explained, the
 * test drops the last entry of that list and passes the rest to base_string, which rebuilds the
 * text that was signed. The remaining cases cover percent encoding, the header and pair writers,
 * and the reading of method and placement names.
 */
#include "domain/auth/oauth1/oauth1.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/crypto/digest.h"
#include "platform/crypto/rsa.h"
#include "platform/encoding/base64.h"
#include "support/test_data.h"

namespace domain::auth::oauth1 {
namespace {

// The test keys of the crypto tests, from this folder's path.
std::string read_key(char const* name) {
    // Cuts the folder at its last "/data" and then climbs three levels, so a path ending in
    // domain/auth/oauth1/data leads to platform/crypto/data beside domain. The data path must
    // contain "/data", since erase throws when rfind finds nothing. A key file that can't be
    // opened gives an empty string here, and the failure shows up later as a key error from sign.
    std::string folder(VELMOR_TEST_DATA);
    folder.erase(folder.rfind("/data"));
    std::ifstream in(folder + "/../../../platform/crypto/data/" + name, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

// Returns a pointer into the caller's list, so it is good only while that list lives unchanged.
// With repeated names the first one wins, and an absent name gives null, which the tests use to
// prove that a parameter was left out.
std::string const* find(ParamList const& params, std::string_view name) {
    for (auto const& [n, v] : params) {
        if (n == name) return &v;
    }
    return nullptr;
}

// Keeps the list order, so comparing the result checks the order of the parameters as well as
// their presence.
std::vector<std::string> names(ParamList const& params) {
    std::vector<std::string> out;
    for (auto const& p : params) out.push_back(p.first);
    return out;
}

// The signature method is left at its default, and the base string test relies on that default
// being HMAC-SHA1.
AuthState rfc_settings() {
    AuthState a;
    a.kind = AuthKind::oauth1;
    a.oauth1->consumer_key = "9djdj82h48djs9d2";
    a.oauth1->consumer_secret = "j49sj3j29djd";
    a.oauth1->token = "kkk9d7dh3k39sjv7";
    a.oauth1->token_secret = "dh893hdasih9";
    return a;
}

// The request packs in the awkward cases: a3 appears in both URL and body, c@ has an empty value,
// c2 has no equals sign, and b5 decodes to "=%3D", which still looks encoded. The final true marks
// the body as form-encoded, so its parameters get signed too.
OAuth1Request rfc_request() {
    return {"POST", "http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b", "c2&a3=2+q", true};
}

// RFC 5849 section 3.4.1.1, with the version pair that is always sent.
TEST(OAuth1, Rfc5849BaseString) {
    auto params = sign(rfc_request(), rfc_settings(), "7d8f3e4a", "137131201", "");
    ASSERT_TRUE(params) << params.error().message;
    // The signature is the last entry and can't be part of the text it signs, so it is taken off
    // before the base string is rebuilt.
    ParamList protocol(params->begin(), params->end() - 1);
    auto base = base_string(rfc_request(), protocol);
    ASSERT_TRUE(base);
    // Values are decoded, encoded once as parameters and once more as part of the base string. So
    // b5 goes from "=%3D" to "%3D%253D" to "%253D%25253D". Sorting works on the encoded form: a3
    // with "2%20q" precedes a3 with "a", and "c%40" precedes "c2" because the percent sign sorts
    // before digits.
    EXPECT_EQ(
        *base,
        "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%"
        "26c%25"
        "40%3D%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_"
        "method"
        "%3DHMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkk9d7dh3k39sjv7%26oauth_version%3D1.0");
    // The returned list has its own fixed order, with the version ahead of the token. It need not
    // be sorted, because base_string sorts for itself.
    EXPECT_EQ(names(*params), (std::vector<std::string>{"oauth_consumer_key", "oauth_nonce",
                                                        "oauth_signature_method", "oauth_timestamp",
                                                        "oauth_version", "oauth_token", "oauth_signature"}));
    // HMAC-SHA1 of that base string with the RFC's client and token secrets.
    EXPECT_EQ(*find(*params, "oauth_signature"), "4++Xn7g3MrUL5TLtecruyHq6xKw=");
}

TEST(OAuth1, BaseUrl) {
    // Scheme and host are lowercased, the default port goes (80 for http, 443 for https) while
    // 8443 stays, and an empty path becomes "/". The query and fragment are not in the URL part.
    struct {
        char const* url;
        char const* base_url_part;
    } const cases[] = {
        {"HTTP://EXAMPLE.COM:80/r?x=1#f", "GET&http%3A%2F%2Fexample.com%2Fr&"},
        {"https://example.com:443/r", "GET&https%3A%2F%2Fexample.com%2Fr&"},
        {"https://example.com:8443/r", "GET&https%3A%2F%2Fexample.com%3A8443%2Fr&"},
        {"https://example.com", "GET&https%3A%2F%2Fexample.com%2F&"},
        {"http://[::1]:8080/r", "GET&http%3A%2F%2F%5B%3A%3A1%5D%3A8080%2Fr&"},
    };
    for (auto const& c : cases) {
        // The method is trimmed and put in upper case, so " get " signs as GET.
        auto base = base_string({" get ", c.url, "", false}, {});
        ASSERT_TRUE(base) << c.url;
        // Only the prefix up to the second "&" is compared, so the x=1 of the first case, which
        // belongs to the parameter part, doesn't matter here.
        EXPECT_EQ(base->substr(0, std::string_view(c.base_url_part).size()), c.base_url_part) << c.url;
    }
    auto bad = base_string({"GET", "not a url", "", false}, {});
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, "OAuth 1.0a URL: relative URL without a base");
}

TEST(OAuth1, ParameterSorting) {
    // Equal names are ordered by value, so a=1 comes before a=2 although the URL has them the
    // other way round. The empty b keeps its equals sign.
    auto base = base_string({"GET", "https://h.test/?b=&a=2&a=1", "", false}, {});
    ASSERT_TRUE(base);
    EXPECT_EQ(*base, "GET&https%3A%2F%2Fh.test%2F&a%3D1%26a%3D2%26b%3D");
    // A body that is not form-encoded is not read.
    base = base_string({"POST", "https://h.test/", "z=1", false}, {});
    // With no parameters the third part is empty, but the "&" before it must stay.
    EXPECT_EQ(*base, "POST&https%3A%2F%2Fh.test%2F&");
}

TEST(OAuth1, PercentEncode) {
    // A space becomes %20 and not "+", "~" passes through, and "*" is encoded. Form encoders
    // differ on these characters, so swapping one in would change signatures.
    EXPECT_EQ(percent_encode("a b~+*"), "a%20b~%2B%2A");
    // Encoding goes byte by byte over the UTF-8 text, so this one character gives three escapes.
    EXPECT_EQ(percent_encode("\xE2\x82\xAC"), "%E2%82%AC");
    // The "&" between the two secrets stays even when the token secret is empty.
    EXPECT_EQ(signing_key("a b", ""), "a%20b&");
}

TEST(OAuth1, OptionalParameters) {
    AuthState a;
    a.oauth1->consumer_key = " ck ";
    // A blank version falls back to 1.0, while an empty token is left out altogether instead of
    // being sent with no value.
    a.oauth1->version = " ";
    auto p = sign({"GET", "https://h.test/", "", false}, a, "n", "1", "");
    ASSERT_TRUE(p);
    EXPECT_EQ(*find(*p, "oauth_consumer_key"), "ck");
    EXPECT_EQ(*find(*p, "oauth_version"), "1.0");
    EXPECT_EQ(find(*p, "oauth_token"), nullptr);

    a.oauth1->version = "1.0a";
    a.oauth1->callback_url = " https://cb.test/ ";
    a.oauth1->verifier = "ver";
    a.oauth1->token = "tok";
    p = sign({"GET", "https://h.test/", "", false}, a, "n", "1", "");
    ASSERT_TRUE(p);
    // Optional parameters come after the version in a fixed order, and the signature still ends
    // the list, which the tests that strip the last entry depend on.
    EXPECT_EQ(names(*p),
              (std::vector<std::string>{"oauth_consumer_key", "oauth_nonce", "oauth_signature_method",
                                        "oauth_timestamp", "oauth_version", "oauth_token", "oauth_callback",
                                        "oauth_verifier", "oauth_signature"}));
    EXPECT_EQ(*find(*p, "oauth_callback"), "https://cb.test/");

    // A key made of spaces counts as missing, because it is trimmed before the check.
    a.oauth1->consumer_key = "  ";
    auto none = sign({"GET", "https://h.test/", "", false}, a, "n", "1", "");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, kNoConsumerKey);
}

TEST(OAuth1, Plaintext) {
    AuthState a;
    a.oauth1->consumer_key = "ck";
    a.oauth1->consumer_secret = "my secret";
    a.oauth1->signature_method = OAuth1SignatureMethod::plaintext;
    // No base string is built, so even a bad URL signs.
    auto p = sign({"GET", "not a url", "", false}, a, "n", "1", "");
    ASSERT_TRUE(p);
    // With PLAINTEXT the signature is the signing key itself: the encoded consumer secret, "&",
    // and here an empty token secret.
    EXPECT_EQ(*find(*p, "oauth_signature"), "my%20secret&");
    // The header encodes the value a second time, so "%20" becomes "%2520" and the "&" becomes
    // "%26".
    EXPECT_NE(authorization_header(*p, "").find("oauth_signature=\"my%2520secret%26\""), std::string::npos);
}

TEST(OAuth1, BodyHash) {
    AuthState a;
    a.oauth1->consumer_key = "ck";
    a.oauth1->include_body_hash = true;
    a.oauth1->signature_method = OAuth1SignatureMethod::hmac_sha256;
    auto p = sign({"POST", "https://h.test/", "{\"a\":1}", false}, a, "n", "1", "");
    ASSERT_TRUE(p);
    // The body hash uses the hash of the signature method, here SHA-256 over the raw body bytes,
    // written in base64.
    EXPECT_EQ(
        *find(*p, "oauth_body_hash"),
        platform::encoding::base64_encode(platform::crypto::to_bytes(platform::crypto::sha256("{\"a\":1}"))));
    // A form-encoded body gets no hash, as its parameters are already covered by the base string.
    p = sign({"POST", "https://h.test/", "a=1", true}, a, "n", "1", "");
    EXPECT_EQ(find(*p, "oauth_body_hash"), nullptr);
    a.oauth1->signature_method = OAuth1SignatureMethod::hmac_sha1;
    p = sign({"POST", "https://h.test/", "", false}, a, "n", "1", "");
    // An empty body that is not form-encoded still gets a hash, and switching to HMAC-SHA1
    // switches the digest too.
    EXPECT_EQ(*find(*p, "oauth_body_hash"), "2jmj7l5rSw0yVb/vlWAYkK/YBwk=");  // SHA-1 of nothing
}

// Signatures worked out apart from this code (openssl dgst -hmac over the
// base string) for each hash.
TEST(OAuth1, HmacVariants) {
    AuthState a = rfc_settings();
    struct {
        OAuth1SignatureMethod method;
        char const* signature;
    } const cases[] = {
        {OAuth1SignatureMethod::hmac_sha1, "E1MmgJoE/onruAjIQBzmPqRdBM4="},
        {OAuth1SignatureMethod::hmac_sha256, "HykZ5JczjExUR7inRkyvv5I0fklS/zI3P9bkVm7jn+Y="},
        {OAuth1SignatureMethod::hmac_sha512,
         "9x1kl0pvIv3Q/ENRBNl2+EoP8cTTa2hd+bWTqMXfkN4NId/ZOghG7Wcd18+6jYNiyBWg1KoahgGJtPah5LS3HQ=="},
    };
    for (auto const& c : cases) {
        a.oauth1->signature_method = c.method;
        // Nonce and timestamp are the same for each case. The method name is itself a signed
        // parameter, so the base string changes along with the hash.
        auto p = sign(rfc_request(), a, "n", "1", "");
        ASSERT_TRUE(p);
        EXPECT_EQ(*find(*p, "oauth_signature"), c.signature) << method_name(c.method);
        EXPECT_EQ(*find(*p, "oauth_signature_method"), method_name(c.method));
    }
}

TEST(OAuth1, RsaSignatures) {
    AuthState a = rfc_settings();
    a.oauth1->signature_method = OAuth1SignatureMethod::rsa_sha256;
    auto p = sign(rfc_request(), a, "n", "1", read_key("rsa1024_pkcs8.pem"));
    ASSERT_TRUE(p) << p.error().message;

    // The signature verifies the base string: sign it directly and compare.
    ParamList protocol(p->begin(), p->end() - 1);
    auto base = base_string(rfc_request(), protocol);
    auto key = platform::crypto::read_pkcs8_private_key(read_key("rsa1024_pkcs8.pem"));
    ASSERT_TRUE(base && key);
    // PKCS #1 v1.5 signing has no random part, so signing the same text twice with one key gives
    // equal bytes and a direct comparison works.
    auto direct = platform::crypto::rsa_pkcs1v15_sign(*key, platform::crypto::Hash::sha256, *base);
    EXPECT_EQ(*find(*p, "oauth_signature"), platform::encoding::base64_encode(*direct));
    // The same value from openssl dgst -sha256 -sign over that base string.
    EXPECT_EQ(*find(*p, "oauth_signature"),
              "seb0+IuWOZwPdsjsH99FUFl9Y6EK868cxnHyEexKTRZ1hqAY/DH1vS0+jrEOHuXWhOqXsgIq1H7eIcHWwZvj4UsCaz5R"
              "gkZ9n0z1dPRupH5U7GebKzWJxSgsSPAnjsWe8VvN1rhMWzhg5Efg4thwHY2lRaZrzXuYoZOFc9kDShc=");

    // PKCS #1 form and a one-line key with "\n" escapes read the same.
    std::string pkcs1 = read_key("rsa1024_pkcs1.pem");
    auto q = sign(rfc_request(), a, "n", "1", pkcs1);
    ASSERT_TRUE(q) << q.error().message;
    EXPECT_EQ(q->back(), p->back());
    std::string one_line;
    // Each line break turns into two characters, a backslash and an "n", as when a PEM key is
    // stored on one line. The call below also adds spaces around the key, which must be trimmed.
    for (char ch : pkcs1) {
        if (ch == '\n')
            one_line += "\\n";
        else
            one_line += ch;
    }
    q = sign(rfc_request(), a, "n", "1", "  " + one_line + "  ");
    ASSERT_TRUE(q) << q.error().message;
    EXPECT_EQ(q->back(), p->back());
}

TEST(OAuth1, RsaErrors) {
    AuthState a = rfc_settings();
    a.oauth1->signature_method = OAuth1SignatureMethod::rsa_sha256;
    // A blank key gets its own message, apart from a key that is present but can't be read.
    auto p = sign(rfc_request(), a, "n", "1", "   ");
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().message, "RSA-SHA256 needs a private key");
    p = sign(rfc_request(), a, "n", "1", "garbage");
    ASSERT_FALSE(p);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // message has this prefix.
    EXPECT_EQ(p.error().message.rfind("OAuth 1.0a private key: ", 0), 0u);
    EXPECT_NE(p.error().message.find("PKCS #1"), std::string::npos);
    p = sign(rfc_request(), a, "n", "1", read_key("rsa1024_encrypted.pem"));
    ASSERT_FALSE(p);
    // A URL error comes before any key error.
    p = sign({"GET", "bad", "", false}, a, "n", "1", "");
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().message.rfind("OAuth 1.0a URL: ", 0), 0u);
    // The RSA operation itself failing ends signing with a message.
    a.oauth1->signature_method = OAuth1SignatureMethod::rsa_sha512;
    // This key can be read, but a 512-bit modulus gives a 64-byte block, which a SHA-512 digest
    // alone would fill. No room is left for the PKCS #1 v1.5 padding, so the failure comes from
    // the signing step.
    p = sign(rfc_request(), a, "n", "1", read_key("rsa512_pkcs8.pem"));
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().message.rfind("OAuth 1.0a RSA-SHA512: ", 0), 0u);
}

TEST(OAuth1, HeaderAndPairs) {
    ParamList params = {{"oauth_consumer_key", "a b"}, {"oauth_signature", "x/y="}};
    // The realm is trimmed, encoded and put first. A blank realm is left out completely, as the
    // next check shows.
    EXPECT_EQ(authorization_header(params, "  Example realm "),
              "OAuth realm=\"Example%20realm\", oauth_consumer_key=\"a%20b\", oauth_signature=\"x%2Fy%3D\"");
    EXPECT_EQ(authorization_header(params, " "),
              "OAuth oauth_consumer_key=\"a%20b\", oauth_signature=\"x%2Fy%3D\"");
    EXPECT_EQ(encode_pairs(params), "oauth_consumer_key=a%20b&oauth_signature=x%2Fy%3D");
}

TEST(OAuth1, NamesFromImporters) {
    // Method names are trimmed, matched without regard to case, and may use "_" or "-". An empty
    // name means HMAC-SHA1, but an unknown one gives no value, so the two can be told apart.
    EXPECT_EQ(signature_method_from_name("rsa_sha256"), OAuth1SignatureMethod::rsa_sha256);
    EXPECT_EQ(signature_method_from_name(" HMAC-SHA512 "), OAuth1SignatureMethod::hmac_sha512);
    EXPECT_EQ(signature_method_from_name("hmac-sha1"), OAuth1SignatureMethod::hmac_sha1);
    EXPECT_EQ(signature_method_from_name(""), OAuth1SignatureMethod::hmac_sha1);
    EXPECT_EQ(signature_method_from_name("plaintext"), OAuth1SignatureMethod::plaintext);
    EXPECT_EQ(signature_method_from_name("md5"), std::nullopt);
    // Placement names never fail: empty or unknown text such as "cookie" falls back to the header.
    EXPECT_EQ(placement_from_name("QueryParams"), OAuth1Placement::query);
    EXPECT_EQ(placement_from_name(" URL "), OAuth1Placement::query);
    EXPECT_EQ(placement_from_name("body"), OAuth1Placement::body);
    EXPECT_EQ(placement_from_name("Header"), OAuth1Placement::header);
    EXPECT_EQ(placement_from_name("cookie"), OAuth1Placement::header);
    EXPECT_EQ(placement_from_name(""), OAuth1Placement::header);
}

}  // namespace
}  // namespace domain::auth::oauth1
