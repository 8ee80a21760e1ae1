/*
 * Checks Digest authentication from the server's challenge to the Authorization header.
 * parse_challenge turns one header value into a DigestChallenge or nothing, pick_challenge applies
 * that to a list, and authorization_header combines the result with the user, the request and a
 * client nonce. Expected responses are a fixed published value or are rebuilt with md5_hex, so the
 * hash and the header layout are checked together.
 */
#include "domain/auth/digest/digest.h"

#include <gtest/gtest.h>

#include <vector>

namespace domain::auth::digest {
namespace {

// The line breaks and indents stand for a folded header, so the parser must accept a newline after
// the scheme and trim blanks around each parameter.
constexpr char kRfc2617Challenge[] =
    "Digest\n"
    "                 realm=\"testrealm@host.com\",\n"
    "                 qop=\"auth,auth-int\",\n"
    "                 nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\",\n"
    "                 opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"";

// RFC 2617 section 3.5.
TEST(Digest, Rfc2617Example) {
    auto c = parse_challenge(kRfc2617Challenge);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->realm, "testrealm@host.com");
    EXPECT_EQ(c->nonce, "dcd98b7102dd2f0e8b11d0f600bfb0c093");
    // The server offers "auth,auth-int"; only "auth" is kept, and it is what the header below
    // names.
    EXPECT_EQ(c->qop, "auth");
    EXPECT_EQ(c->opaque, "5ccc069c403ebaf9f0171e9517f40e41");
    // The count 1 is written as eight digits, 00000001. It and qop go without quotes, unlike the
    // other values.
    EXPECT_EQ(authorization_header(*c, "Mufasa", "Circle Of Life", "GET", "/dir/index.html", "0a4f113b", 1),
              "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
              "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", uri=\"/dir/index.html\", "
              "response=\"6629fae49393a05397450978507c4ef1\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\", "
              "qop=auth, nc=00000001, cnonce=\"0a4f113b\"");
}

TEST(Digest, ParseChallenge) {
    // The expected value lists realm, nonce and qop in that order, then a fourth member left
    // empty; nullopt means the value is refused. A qop list without "auth" leaves qop empty but
    // still parses, whereas a missing nonce refuses the whole challenge.
    struct {
        char const* name;
        char const* value;
        std::optional<DigestChallenge> expected;
    } const cases[] = {
        {"comma inside quotes", R"(Digest realm="a, b", nonce="n")", DigestChallenge{"a, b", "n", {}, {}}},
        {"lower-case scheme", R"(  digest nonce=n, realm=r  )", DigestChallenge{"r", "n", {}, {}}},
        {"only auth-int", R"(Digest realm="r", nonce="n", qop="auth-int")",
         DigestChallenge{"r", "n", {}, {}}},
        {"qop items trimmed", R"(Digest realm="r", nonce="n", qop="auth-int , auth ")",
         DigestChallenge{"r", "n", "auth", {}}},
        {"later parameter wins", R"(Digest realm="a", nonce="n", realm="b")",
         DigestChallenge{"b", "n", {}, {}}},
        {"pieces without = ignored", R"(Digest stale, realm="r", nonce="n", algorithm=SHA-256)",
         DigestChallenge{"r", "n", {}, {}}},
        {"capital scheme", R"(DIGEST realm="r", nonce="n")", std::nullopt},
        {"basic", R"(Basic realm="r")", std::nullopt},
        {"no nonce", R"(Digest realm="r")", std::nullopt},
        {"capitalised names", R"(Digest Realm="r", Nonce="n")", std::nullopt},
        {"too short", "Dige", std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(parse_challenge(c.value), c.expected) << c.name;
}

TEST(Digest, ShortFormWithoutQop) {
    DigestChallenge c{"r", "n", {}, {}};
    std::string ha1 = md5_hex("u:r:p");
    std::string ha2 = md5_hex("GET:/x?y=1");
    // Without qop the response is the hash of ha1, nonce and ha2 alone. The client nonce "cn" and
    // the count are then neither hashed nor written, and with no opaque the header ends at the
    // response.
    EXPECT_EQ(authorization_header(c, "u", "p", "GET", "/x?y=1", "cn", 1),
              "Digest username=\"u\", realm=\"r\", nonce=\"n\", uri=\"/x?y=1\", response=\"" +
                  md5_hex(ha1 + ":n:" + ha2) + "\"");
    c.opaque = "o";
    EXPECT_TRUE(authorization_header(c, "u", "p", "GET", "/x?y=1", "cn", 1).ends_with("\", opaque=\"o\""));
    // With qop set, opaque is no longer last: qop and the count follow it. The count is in hex, so
    // 0x1a gives 0000001a.
    c.qop = "auth";
    EXPECT_NE(
        authorization_header(c, "u", "p", "GET", "/", "cn", 0x1a).find("opaque=\"o\", qop=auth, nc=0000001a"),
        std::string::npos);
}

TEST(Digest, Md5Hex) { EXPECT_EQ(md5_hex(""), "d41d8cd98f00b204e9800998ecf8427e"); }

TEST(Digest, PickChallengeTakesTheFirstThatParses) {
    // The second value is Digest but has no nonce, so it is passed over like Basic. The third and
    // fourth both parse, and the realm tells which was taken.
    std::vector<std::string> values = {"Basic realm=\"x\"", "Digest realm=\"r\"",
                                       R"(Digest realm="a", nonce="1")", R"(Digest realm="b", nonce="2")"};
    auto c = pick_challenge(values);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->realm, "a");
    EXPECT_FALSE(pick_challenge(std::vector<std::string>{"Basic realm=\"x\""}));
}

}  // namespace
}  // namespace domain::auth::digest

namespace domain::auth::digest {
namespace {

// The user's name is a quoted-string: its backslash and quote are escaped
// so the server reads the name that was hashed.
TEST(Digest, UserNameIsQuoted) {
    DigestChallenge c{"r", "n", {}, {}};
    std::string const user = R"(CORP\me "x")";
    // The hash takes the name with its single backslash and bare quotes; the escapes belong to the
    // header text alone.
    auto const response = md5_hex(md5_hex(user + ":r:p") + ":n:" + md5_hex("GET:/"));
    EXPECT_EQ(
        authorization_header(c, user, "p", "GET", "/", "cn", 1),
        R"(Digest username="CORP\\me \"x\"", realm="r", nonce="n", uri="/", response=")" + response + "\"");
}

}  // namespace
}  // namespace domain::auth::digest
