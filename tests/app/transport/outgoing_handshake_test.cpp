/*
 * Runs Digest and NTLM sign-in through send_outgoing_request against a loopback server, then
 * checks the helpers behind them directly. In the sending tests a handler plays the challenger,
 * choosing its reply from the Authorization header or the target, and the requests the server
 * recorded are compared with what the client should have put on the wire. Handlers keep no login
 * state, so the number, order and source port of the recorded requests are what prove how the
 * exchange went. The last tests feed edge values to the message builder, the clock conversion, the
 * request-uri helper and the challenge reader without a server.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/transport/handshake.h"
#include "app/transport/outgoing.h"
#include "ntlm_peer.h"
#include "outgoing_fixture.h"
#include "platform/encoding/base64.h"

namespace app::transport {
namespace {

using namespace testing;
using domain::auth::AuthKind;

// key=value and key="value" pairs after the scheme word.
std::map<std::string, std::string> auth_params(std::string_view value) {
    std::map<std::string, std::string> out;
    // With no space in the value, npos + 1 wraps to 0 and nothing is cut, so a bare parameter list
    // is parsed from its first character.
    value.remove_prefix(std::min(value.size(), value.find(' ') + 1));
    while (!value.empty()) {
        while (!value.empty() && (value.front() == ' ' || value.front() == ',')) value.remove_prefix(1);
        // The key ends at the first '=', so an '=' inside a quoted value, as in uri="/a?q=1",
        // stays in the value: the quoted branch reads up to the closing quote.
        auto eq = value.find('=');
        if (eq == std::string_view::npos) break;
        std::string key(value.substr(0, eq));
        value.remove_prefix(eq + 1);
        std::string v;
        if (!value.empty() && value.front() == '"') {
            auto close = value.find('"', 1);
            v = std::string(value.substr(1, close - 1));
            value.remove_prefix(close + 1);
        } else {
            auto comma = value.find(',');
            v = std::string(value.substr(0, comma));
            // The comma itself is left in place for the skipping loop at the top; an unquoted last
            // value such as nc=00000001 consumes the rest and ends the parse.
            value.remove_prefix(comma == std::string_view::npos ? value.size() : comma);
        }
        // A repeated key keeps its last value.
        out[key] = v;
    }
    return out;
}

// Reads a little-endian 32-bit number by taking the highest byte first: bytes 03 00 00 00 give 3.
// The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the upper bits.
// The caller must make sure four bytes exist from the offset on.
std::uint32_t u32_at(std::string const& m, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(m[at + static_cast<std::size_t>(i)]);
    return v;
}

// A POST with a body, so that a test can see whether the method enters the hash and whether the
// payload is sent again with the answer.
domain::request::RequestState digest_request(std::string url) {
    auto request = request_to(std::move(url), "POST");
    request.body = "payload";
    request.auth.kind = AuthKind::digest;
    request.auth.username = "Mufasa";
    request.auth.password = "Circle Of Life";
    return request;
}

TEST(DigestHandshake, AnswersTheChallengeOnTheSameClient) {
    // Basic is offered ahead of Digest in a separate header, so the client has to look past the
    // first challenge to find the one it can answer.
    LoopbackServer server([](WireRequest const& req) {
        if (!req.has_header("Authorization"))
            return response(
                401, "no",
                {{"WWW-Authenticate", "Basic realm=\"x\""},
                 {"WWW-Authenticate", "Digest realm=\"r@x\", nonce=\"abc\", qop=\"auth\", opaque=\"op\""}});
        return response(200, "in");
    });
    auto request = digest_request(server.url("/dir/index.html"));
    // The parameter is kept apart from the URL and joins it on sending; the signed uri has to
    // include it, or the hash would cover a different target from the one requested.
    request.params = {row("q", "1")};
    auto sent = send_outgoing_request(request, std::nullopt);
    ASSERT_TRUE(sent) << sent.error().message;
    EXPECT_EQ(sent->status(), 200);
    EXPECT_EQ(*sent->read_to_end(), "in");

    auto seen = server.requests();
    // A fatal check, because the lines below index the second request.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].body, "payload");
    auto p = auth_params(seen[1].header("Authorization"));
    EXPECT_TRUE(seen[1].header("Authorization").starts_with("Digest "));
    EXPECT_EQ(p["uri"], "/dir/index.html?q=1");
    EXPECT_EQ(p["nc"], "00000001");
    EXPECT_EQ(p["cnonce"].size(), 16u);
    EXPECT_EQ(p["opaque"], "op");
    using domain::auth::digest::md5_hex;
    // Recomputes the answer for qop=auth: one hash over user, realm and password, one over method
    // and uri, then both joined with nonce, count, cnonce and qop. The cnonce is the client's own
    // choice, so it is read back from the header it sent.
    std::string ha1 = md5_hex("Mufasa:r@x:Circle Of Life");
    std::string ha2 = md5_hex("POST:/dir/index.html?q=1");
    EXPECT_EQ(p["response"], md5_hex(ha1 + ":abc:00000001:" + p["cnonce"] + ":auth:" + ha2));
}

TEST(DigestHandshake, AnswerReplacesEveryTypedAuthorization) {
    // Looks at the scheme and not just at the header's presence: the typed Bearer value would
    // otherwise count as an answer and no challenge would be sent.
    LoopbackServer server([](WireRequest const& req) {
        if (!req.header("Authorization").starts_with("Digest "))
            return response(401, "", {{"WWW-Authenticate", "Digest realm=\"r\", nonce=\"n\""}});
        return response(200, "in");
    });
    auto request = digest_request(server.url("/typed"));
    request.headers = {row("Authorization", "Bearer one"), row("X-Keep", "1"), row("AUTHORIZATION", "two")};
    auto sent = send_outgoing_request(request, std::nullopt);
    ASSERT_TRUE(sent) << sent.error().message;
    EXPECT_EQ(sent->status(), 200);
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    std::vector<std::string> names;
    for (auto const& [name, value] : seen[1].headers)
        if (platform::ascii::equals_ignoring_case(name, "authorization") || name == "X-Keep")
            names.push_back(name);
    // Exactly one Authorization may remain, whatever the case of the typed names. Comparing the
    // whole list also fixes the order, with the answer ahead of the kept row.
    EXPECT_EQ(names, (std::vector<std::string>{"Authorization", "X-Keep"}));
    EXPECT_TRUE(seen[1].header("Authorization").starts_with("Digest "));
}

TEST(DigestHandshake, NoUsableChallengeOrASecond401IsTheResult) {
    int answers = 0;
    LoopbackServer server([&](WireRequest const& req) {
        ++answers;
        if (req.target == "/basic")
            return response(401, "basic only", {{"WWW-Authenticate", "Basic realm=\"x\""}});
        return response(401, "again", {{"WWW-Authenticate", "Digest realm=\"r\", nonce=\"n\""}});
    });
    // With Basic alone on offer there is nothing for Digest to answer, so the 401 and its body
    // reach the caller after a single request.
    auto sent = send_outgoing_request(digest_request(server.url("/basic")), std::nullopt);
    ASSERT_TRUE(sent) << sent.error().message;
    EXPECT_EQ(sent->status(), 401);
    EXPECT_EQ(*sent->read_to_end(), "basic only");
    EXPECT_EQ(server.requests().size(), 1u);

    // Here the answer is sent and refused. The second 401 is handed back with its body still
    // readable, although it carries a fresh challenge.
    sent = send_outgoing_request(digest_request(server.url("/digest")), std::nullopt);
    ASSERT_TRUE(sent) << sent.error().message;
    EXPECT_EQ(sent->status(), 401);
    EXPECT_EQ(*sent->read_to_end(), "again");
    EXPECT_EQ(server.requests().size(), 3u);  // no third request
}

// A Digest server at /dir/ that checks the uri it is answered for; /dir and
// /away redirect there, within the origin and across it.
struct RedirectingDigestServer {
    // Declared before the server so that it is initialized before a handler that reads it through
    // this can exist. The real number is filled in by the constructor body, ahead of the first
    // request a test can send.
    int port = 0;
    LoopbackServer server{[this](WireRequest const& req) {
        if (req.target == "/dir") return response(302, "", {{"Location", "/dir/"}});
        if (req.target == "/away")
            return response(302, "", {{"Location", "http://localhost:" + std::to_string(port) + "/dir/"}});
        if (!req.has_header("Authorization"))
            return response(401, "who", {{"WWW-Authenticate", "Digest realm=\"r\", nonce=\"n\""}});
        // This 401 carries no challenge, so an answer signed for /dir but sent to /dir/ ends as a
        // 401 and fails the expected 200.
        if (auth_params(req.header("Authorization"))["uri"] != req.target) return response(401, "wrong uri");
        return response(200, "in");
    }};
    RedirectingDigestServer() { port = server.port(); }
};

// In the /dir case the first request is redirected to /dir/ and challenged there, and the answer
// goes straight to /dir/, making three requests. In the /away case the redirect is walked twice,
// making four.
TEST(DigestHandshake, ChallengeAtTheEndOfARedirect) {
    struct Case {
        char const* path;
        std::uint16_t status;
        std::vector<std::string> targets;  // in the order the server saw them
    };
    Case const cases[] = {
        // The challenger's URL is answered directly.
        {"/dir", 200, {"/dir", "/dir/", "/dir/"}},
        // Another origin's challenge is not answered there: the retry goes to
        // the URL as sent and the redirect drops its Authorization.
        {"/away", 401, {"/away", "/dir/", "/away", "/dir/"}},
    };
    for (auto const& c : cases) {
        RedirectingDigestServer digest;
        auto request = digest_request(digest.server.url(c.path));
        // A 302 may turn a POST into a GET; starting with a bodiless GET leaves the method the
        // same along the whole chain.
        request.method = "GET";
        request.body.clear();
        auto sent = send_outgoing_request(request, std::nullopt);
        ASSERT_TRUE(sent) << c.path << ": " << sent.error().message;
        EXPECT_EQ(sent->status(), c.status) << c.path;
        auto seen = digest.server.requests();
        std::vector<std::string> targets;
        for (auto const& req : seen) targets.push_back(req.target);
        EXPECT_EQ(targets, c.targets) << c.path;
        for (auto const& req : seen) {
            // One server stands in for both origins, so the Host header is what tells them apart.
            if (req.header("Host").starts_with("localhost")) {
                EXPECT_FALSE(req.has_header("Authorization")) << c.path;
            }
        }
    }
}

// The handler echoes the Cookie header in its body, so the final text shows that the cookie from
// the 401 was stored in the jar before the second request was built.
TEST(DigestHandshake, SecondRequestCarriesCookiesSetWithTheChallenge) {
    LoopbackServer server([](WireRequest const& req) {
        if (!req.has_header("Authorization"))
            return response(401, "",
                            {{"WWW-Authenticate", "Digest realm=\"r\", nonce=\"n\""},
                             {"Set-Cookie", "challenge=7; Path=/"}});
        return response(200, "cookie=" + req.header("Cookie"));
    });
    auto jar = std::make_shared<domain::cookies::LockedCookieJar>();
    auto sent = send_outgoing_request(digest_request(server.url("/c")), jar);
    ASSERT_TRUE(sent) << sent.error().message;
    EXPECT_EQ(sent->status(), 200);
    EXPECT_EQ(*sent->read_to_end(), "cookie=challenge=7");
}

TEST(NtlmHandshake, NegotiateThenAuthenticateOnOneConnection) {
    // The NTLM challenge comes after a Negotiate header, so the client must pick its own scheme
    // from several.
    LoopbackServer server([](WireRequest const& req) {
        std::string auth = req.header("Authorization");
        if (auth.starts_with("NTLM TlRMTVNTUAABAAAA"))  // type 1
            return response(
                401, std::string(5000, 'x'),
                {{"WWW-Authenticate", "Negotiate"}, {"WWW-Authenticate", ntlm_challenge_header("")}});
        return response(200, "welcome");
    });
    auto request = request_to(server.url("/ntlm"));
    request.auth.kind = AuthKind::ntlm;
    request.auth.username = "user";
    request.auth.password = "pw";
    request.auth.ntlm_domain = "CORP";
    request.headers = {row("authorization", "typed"), row("X-Keep", "1")};
    auto sent = send_outgoing_request(request, std::nullopt);
    ASSERT_TRUE(sent) << sent.error().message;
    EXPECT_EQ(sent->status(), 200);
    EXPECT_EQ(*sent->read_to_end(), "welcome");

    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    for (auto const& req : seen) {
        int authorizations = 0;
        for (auto const& [name, value] : req.headers)
            if (platform::ascii::equals_ignoring_case(name, "authorization")) ++authorizations;
        // Each leg carries one Authorization: the typed lowercase row must be gone from the first
        // request as well as from the second.
        EXPECT_EQ(authorizations, 1);
        EXPECT_EQ(req.header("X-Keep"), "1");
    }
    EXPECT_EQ(seen[0].header("Authorization"), domain::auth::ntlm::negotiate_message());
    // Skips the five characters of "NTLM " to reach the base64 text.
    auto type3 = platform::encoding::base64_decode(seen[1].header("Authorization").substr(5));
    ASSERT_TRUE(type3);
    // The message type follows the 8-byte signature; 3 marks the authenticate message.
    EXPECT_EQ(u32_at(*type3, 8), 3u);
    // The first body was read off the connection, which the second request reuses.
    EXPECT_EQ(seen[0].peer_port, seen[1].peer_port);
}

// A client that insisted on draining the 401 would wait forever for the missing bytes. It has to
// stop, drop the connection and send its next message on a new one, which shows as a different
// source port.
TEST(NtlmHandshake, EndlessChallengeBodyIsGivenUpWithItsConnection) {
    LoopbackServer server([](WireRequest const& req) {
        if (req.header("Authorization").starts_with("NTLM TlRMTVNTUAABAAAA"))
            // Claims a terabyte, sends 2 MiB and keeps the connection open.
            return std::string("HTTP/1.1 401 Status\r\nWWW-Authenticate: ") + ntlm_challenge_header("") +
                   "\r\nContent-Length: 1099511627776\r\n\r\n" + std::string(2 << 20, 'x');
        return response(200, "welcome");
    });
    auto request = request_to(server.url("/ntlm"));
    request.auth.kind = AuthKind::ntlm;
    request.auth.username = "user";
    auto sent = send_outgoing_request(request, std::nullopt);
    ASSERT_TRUE(sent) << sent.error().message;
    EXPECT_EQ(sent->status(), 200);
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].peer_port, seen[1].peer_port);
}

// The server never challenges, so the opening message is the only one sent and its 200 is the
// result.
TEST(NtlmHandshake, SuccessOnTheFirstRequestEndsIt) {
    LoopbackServer server([](WireRequest const&) { return response(200, "open"); });
    auto request = request_to(server.url("/ntlm"));
    request.auth.kind = AuthKind::ntlm;
    request.auth.username = "user";
    // Typed Authorization rows go, whatever their case.
    request.headers = {row("AUTHORIZATION", "typed"), row("X-Keep", "1"), row("AuThOrIzAtIoN", "too")};
    auto sent = send_outgoing_request(request, std::nullopt);
    ASSERT_TRUE(sent) << sent.error().message;
    EXPECT_EQ(*sent->read_to_end(), "open");
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    std::vector<std::string> authorizations;
    for (auto const& [name, value] : seen[0].headers)
        if (platform::ascii::equals_ignoring_case(name, "authorization")) authorizations.push_back(value);
    EXPECT_EQ(authorizations, std::vector<std::string>{domain::auth::ntlm::negotiate_message()});
    EXPECT_EQ(seen[0].header("X-Keep"), "1");
}

// The first message goes out and is challenged; the failure comes while the reply is being built,
// so the server sees one request and the caller gets an error, not the 401.
TEST(NtlmHandshake, CredentialsTooLongForTheMessageFailTheSend) {
    LoopbackServer server([](WireRequest const& req) {
        if (req.header("Authorization").starts_with("NTLM TlRMTVNTUAABAAAA"))
            return response(401, "", {{"WWW-Authenticate", ntlm_challenge_header("")}});
        return response(200, "should not get here");
    });
    auto request = request_to(server.url("/ntlm"));
    request.auth.kind = AuthKind::ntlm;
    request.auth.username = std::string(40000, 'u');  // 80000 bytes in UTF-16
    auto sent = send_outgoing_request(request, std::nullopt);
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().message, kNtlmTooLong);
    EXPECT_EQ(server.requests().size(), 1u);
}

// Lengths in the message are 16-bit byte counts, so 65535 is the limit. Names take two bytes a
// character: 32767 make 65534 and fit, while 32768 make 65536, which would wrap to 0. Target info
// travels with 48 more bytes in the same field: 65487 + 48 is exactly 65535, and one byte more is
// refused.
TEST(NtlmAuthenticate, RefusesLengthsThatWouldWrap) {
    domain::auth::AuthState auth;
    auth.kind = AuthKind::ntlm;
    auth.username = "user";
    auth.password = "pw";
    domain::auth::ntlm::NtlmChallenge challenge;
    // Selects the two-byte text encoding on which the user and domain cases depend.
    challenge.flags = domain::auth::ntlm::NEGOTIATE_UNICODE;
    domain::auth::ntlm::Bytes8 const client{1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        char const* name;
        std::size_t target_info, user, domain;
        bool fits;
    };
    Case const cases[] = {
        {"small", 100, 4, 4, true},
        {"target info at the edge", 65535 - 48, 4, 0, true},
        {"target info past the edge", 65535 - 47, 4, 0, false},
        {"largest target info a challenge can carry", 65535, 4, 0, false},
        {"user at the edge", 0, 32767, 0, true},
        {"user past the edge", 0, 32768, 0, false},
        {"domain past the edge", 0, 4, 32768, false},
    };
    for (auto const& c : cases) {
        challenge.target_info = std::string(c.target_info, '\0');
        auth.username = std::string(c.user, 'u');
        auth.ntlm_domain = std::string(c.domain, 'd');
        auto header = ntlm_authenticate_header(auth, challenge, client, 1700000000);
        EXPECT_EQ(header.has_value(), c.fits) << c.name;
        if (!header) {
            // The same message is expected whichever field is too long.
            EXPECT_EQ(header.error().message, kNtlmTooLong) << c.name;
        }
    }
}

// File time counts 100-nanosecond ticks from 1601, and 1970 lies 11644473600 seconds later, so
// Unix time 0 gives that number times 10000000 and each further second adds 10000000. Times before
// 1601 clamp to 0 and times too large for 64 bits stop at the maximum instead of wrapping.
TEST(NtlmAuthenticate, WindowsFileTime) {
    EXPECT_EQ(windows_file_time(0), 116444736000000000ull);
    EXPECT_EQ(windows_file_time(1), 116444736010000000ull);
    EXPECT_EQ(windows_file_time(-11644473600), 0u);
    EXPECT_EQ(windows_file_time(-99999999999), 0u);
    EXPECT_EQ(windows_file_time(INT64_MAX), UINT64_MAX);
}

// An empty path becomes "/", a bare trailing '?' is kept, and text that does not parse as a URL
// also falls back to "/".
TEST(DigestRequestUri, PathAndQuery) {
    EXPECT_EQ(digest_request_uri("http://h/a/b?x=1&y"), "/a/b?x=1&y");
    EXPECT_EQ(digest_request_uri("http://h"), "/");
    EXPECT_EQ(digest_request_uri("http://h/p?"), "/p?");
    EXPECT_EQ(digest_request_uri("::not a url"), "/");
}

// A value with bytes outside ASCII is dropped whole, not trimmed, while a tab is accepted. The
// remaining values keep the order of the headers, and an empty map gives an empty list.
TEST(WwwAuthenticate, ValuesInOrderWithoutOddBytes) {
    platform::http::HeaderMap headers;
    headers.add("WWW-Authenticate", "Negotiate");
    headers.add("Content-Type", "text/plain");
    headers.add("www-authenticate", "Digest realm=\"caf\xc3\xa9\"");
    headers.add("WWW-Authenticate", "Basic\trealm=\"x\"");
    EXPECT_EQ(www_authenticate_values(headers),
              (std::vector<std::string>{"Negotiate", "Basic\trealm=\"x\""}));
    EXPECT_TRUE(www_authenticate_values(platform::http::HeaderMap{}).empty());
}

}  // namespace
}  // namespace app::transport
