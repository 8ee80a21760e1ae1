/*
 * Checks what the WSSE, AWS, EdgeGrid and OAuth 1 schemes add to an outgoing request. The small
 * helpers are tested on fixed values, while the schemes themselves are run by sending a request to
 * a loopback server and looking at the copy it captured. For the AWS and EdgeGrid signatures the
 * captured copy is signed again with the domain signer and the two results are compared, which
 * shows that signing came after the last change to the request. Requests that must fail go through
 * send_outgoing_request, so that the error text can be read.
 */
#include "app/transport/outgoing_auth.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "app/transport/outgoing.h"
#include "domain/auth/auth_text.h"
#include "domain/auth/edgegrid/signer.h"
#include "domain/auth/sigv4/signer.h"
#include "outgoing_fixture.h"
#include "platform/encoding/base64.h"

namespace app::transport {
namespace {

using namespace testing;
using domain::auth::AuthKind;
using domain::auth::OAuth1Placement;

// True for an empty string as well, so the tests check the length separately.
bool is_lower_hex(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The quoted attribute of a header value such as Nonce="…".
std::string attribute(std::string_view value, std::string_view name) {
    // This is a plain search that takes the first match, even inside a longer name: asking for
    // Digest would find PasswordDigest.
    std::string const key = std::string(name) + "=\"";
    auto at = value.find(key);
    // A missing attribute gives the same empty text as one with an empty value.
    if (at == std::string_view::npos) return {};
    at += key.size();
    // The value runs up to the next quote. In Nonce="ab" the key takes 7 characters and the
    // closing quote is at 9, which leaves "ab". Without a closing quote the rest of the string is
    // returned.
    return std::string(value.substr(at, value.find('"', at) - at));
}

TEST(SetHeaderRow, ReplacesTheFirstMatchOrAppends) {
    std::vector<domain::request::KeyValue> rows = {
        {"authorization", "old", "note", false}, row("X", "1"), row("Authorization", "second")};
    set_header_row(rows, "Authorization", "new");
    // The name is matched without regard to case, and just the value changes: the row keeps its
    // own spelling, its note and its false flag.
    EXPECT_EQ(rows[0], (domain::request::KeyValue{"authorization", "new", "note", false}));
    // A later row of the same name is left as it was.
    EXPECT_EQ(rows[2].value, "second");
    set_header_row(rows, "X-Amz-Date", "d");
    // No row had this name, so a fourth was added at the end.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3], row("X-Amz-Date", "d"));
}

TEST(RandomHexNonce, SixteenLowerHexDigitsThatDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        std::string nonce = *random_hex_nonce();
        EXPECT_EQ(nonce.size(), 16u);
        EXPECT_TRUE(is_lower_hex(nonce)) << nonce;
        seen.insert(nonce);
    }
    // Sixteen hex digits are 64 bits, so a repeat among 20 draws would point to a broken source
    // rather than to chance.
    EXPECT_EQ(seen.size(), 20u);
}

TEST(Wsse, HeaderValueAndDigest) {
    // SHA-1 hex of "abc" + "2024-01-02T03:04:05.678Z" + "secret", Base64 of that text.
    std::string const digest = wsse_password_digest("abc", "2024-01-02T03:04:05.678Z", "secret");
    // The 40 hex digits of a SHA-1 are encoded as text. They make 14 groups of 4 characters, 56 in
    // all, and the last group holds one byte, hence the "==". The raw 20 bytes would have given
    // 28.
    EXPECT_EQ(digest.size(), 56u);
    EXPECT_TRUE(digest.ends_with("=="));
    auto hex = platform::encoding::base64_decode(digest);
    ASSERT_TRUE(hex);
    EXPECT_EQ(hex->size(), 40u);
    EXPECT_TRUE(is_lower_hex(*hex));
    EXPECT_EQ(wsse_header_value("bob", "secret", "abc", "2024-01-02T03:04:05.678Z"),
              "UsernameToken Username=\"bob\", PasswordDigest=\"" + digest +
                  "\", Nonce=\"abc\", Created=\"2024-01-02T03:04:05.678Z\"");
    // One changed letter in the nonce must change the digest.
    EXPECT_NE(wsse_password_digest("abd", "2024-01-02T03:04:05.678Z", "secret"), digest);
}

TEST(Wsse, CreatedHasMillisecondsAndZ) {
    using namespace std::chrono;
    // The 7 milliseconds test the padding to three digits, and the date is a leap day.
    auto t = sys_days(year(2024) / 2 / 29) + hours(23) + minutes(59) + seconds(58) + milliseconds(7);
    EXPECT_EQ(wsse_created(t), "2024-02-29T23:59:58.007Z");
    // A whole second still gets its three zeros.
    EXPECT_EQ(wsse_created(sys_days(year(1970) / 1 / 1)), "1970-01-01T00:00:00.000Z");
}

TEST(Wsse, TwoSendsDifferInNonceAndDigest) {
    LoopbackServer server(answer_ok);
    auto request = request_to(server.url("/wsse"));
    request.auth.kind = AuthKind::wsse;
    request.auth.username = "bob";
    request.auth.password = "pw";
    // A typed Authorization row shows whether the scheme touches that header.
    request.headers = {row("Authorization", "typed")};
    auto first = send_and_capture(server, request);
    auto second = send_and_capture(server, request);
    std::string a = first.header("X-WSSE"), b = second.header("X-WSSE");
    ASSERT_TRUE(a.starts_with("UsernameToken Username=\"bob\", PasswordDigest=\"")) << a;
    // The nonce sent here has 32 digits, twice the length random_hex_nonce gives.
    EXPECT_EQ(attribute(a, "Nonce").size(), 32u);
    EXPECT_TRUE(is_lower_hex(attribute(a, "Nonce")));
    // The digest is worked out again from the nonce and time in the same header, as a server would
    // do it. It would differ if the header showed other values than those that were hashed.
    EXPECT_EQ(attribute(a, "PasswordDigest"),
              wsse_password_digest(attribute(a, "Nonce"), attribute(a, "Created"), "pw"));
    EXPECT_NE(attribute(a, "Nonce"), attribute(b, "Nonce"));
    EXPECT_NE(attribute(a, "PasswordDigest"), attribute(b, "PasswordDigest"));
    // WSSE adds no Authorization of its own.
    EXPECT_EQ(first.header("Authorization"), "typed");

    // Without a username the auth is not usable and nothing is added.
    request.auth.username = " ";
    // A username of blanks counts as none. The request is still sent, just without the header.
    EXPECT_FALSE(send_and_capture(server, request).has_header("X-WSSE"));
}

TEST(AwsHost, PortOnlyWhenNotTheSchemesOwn) {
    struct Case {
        char const* url;
        char const* host;
    };
    // A port is dropped only when it is the default of the URL's own scheme, so 80 goes for http
    // but stays for https. An IPv6 host keeps its brackets. The mailto address has no host to sign
    // and fails like text that is no URL.
    Case const cases[] = {
        {"https://s3.example.com:443/b", "s3.example.com"},
        {"http://s3.example.com:80/b", "s3.example.com"},
        {"http://s3.example.com:8080/b", "s3.example.com:8080"},
        {"https://s3.example.com:80/b", "s3.example.com:80"},
        {"http://[::1]:9000/", "[::1]:9000"},
        {"not a url", "Invalid URL for AWS signing"},
        {"mailto:someone@example.com", "Invalid URL for AWS signing"},
    };
    for (auto const& c : cases) {
        auto host = aws_host_value(c.url);
        // The host column holds either the value or the error text, so one comparison covers both
        // outcomes.
        EXPECT_EQ(host ? *host : host.error().message, c.host) << c.url;
    }
}

// Gives a request with complete typed keys; the tests then change just the fields they are about.
domain::request::RequestState aws_request(std::string url) {
    auto request = request_to(std::move(url));
    request.auth.kind = AuthKind::aws_sig_v4;
    request.auth.aws->access_key = "AKIDEXAMPLE";
    request.auth.aws->secret_key = "secret";
    request.auth.aws->region = "us-east-1";
    request.auth.aws->service = "s3";
    return request;
}

TEST(Aws, SignsTheHostWithItsPortAndSetsTheHeaders) {
    LoopbackServer server(answer_ok);
    auto request = aws_request(server.url("/bucket"));
    request.auth.aws->session_token = "session";
    auto seen = send_and_capture(server, request);
    std::string const auth = seen.header("Authorization");
    EXPECT_TRUE(auth.starts_with("AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/")) << auth;
    // The signed names are in alphabetical order. The session token is among them because it was
    // set, so it can't be changed without breaking the signature.
    EXPECT_NE(auth.find("SignedHeaders=host;x-amz-date;x-amz-security-token"), std::string::npos) << auth;
    EXPECT_EQ(seen.header("X-Amz-Security-Token"), "session");
    // Eight digits of date, a T, six digits of time and a Z.
    EXPECT_EQ(seen.header("X-Amz-Date").size(), 16u);
    // The loopback port isn't the default of http, so it belongs in the host. The signature covers
    // this header, and a signed host without the port would not match it.
    EXPECT_EQ(seen.header("Host"), "127.0.0.1:" + std::to_string(server.port()));
}

TEST(Aws, ProfileThatCannotBeFoundFailsWithTheLoadersText) {
    LoopbackServer server(answer_ok);
    auto request = aws_request(server.url("/bucket"));
    // The typed keys are emptied so that nothing can stand in for the missing profile.
    request.auth.aws->access_key = "";
    request.auth.aws->secret_key = "";
    // The blanks around the name are trimmed, as the error text shows.
    request.auth.aws->profile_name = " velmor-no-such-profile ";
    auto sent = send_outgoing_request(request, std::nullopt);
    ASSERT_FALSE(sent);
    EXPECT_TRUE(sent.error().message.starts_with("AWS profile \"velmor-no-such-profile\""))
        << sent.error().message;
    // The failure comes before anything is sent.
    EXPECT_TRUE(server.requests().empty());

    // Typed keys stand in for a profile without keys.
    request.auth.aws->access_key = "AKID";
    request.auth.aws->secret_key = "secret";
    // The profile name is still set and still unknown, but it no longer stops the request.
    EXPECT_TRUE(send_and_capture(server, request).header("Authorization").starts_with("AWS4-HMAC-SHA256"));
}

TEST(Aws, NamedProfileKeysWinOverTypedOnes) {
    LoopbackServer server(answer_ok);
    std::string const path = ::testing::TempDir() + "velmor-aws-credentials";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the request reads it.
    std::ofstream(path) << "[team]\naws_access_key_id = AKIDPROFILE\naws_secret_access_key = s\n"
                           "aws_session_token = profile-session\n";
    ::setenv("AWS_SHARED_CREDENTIALS_FILE", path.c_str(), 1);
    auto request = aws_request(server.url("/bucket"));
    request.auth.aws->profile_name = "team";
    // The keys are looked up during the send, so the environment variable must stay set until this
    // returns.
    auto seen = send_and_capture(server, request);
    ::unsetenv("AWS_SHARED_CREDENTIALS_FILE");
    // The variable and the file are removed before the checks, so that later tests don't pick up
    // this profile.
    std::remove(path.c_str());
    // aws_request typed AKIDEXAMPLE, yet the profile's key is the one used.
    EXPECT_TRUE(seen.header("Authorization").starts_with("AWS4-HMAC-SHA256 Credential=AKIDPROFILE/"))
        << seen.header("Authorization");
    // The session token comes from the profile along with its keys.
    EXPECT_EQ(seen.header("X-Amz-Security-Token"), "profile-session");
}

TEST(EdgeGrid, MaxBodySize) {
    struct Case {
        char const* text;
        // None marks a text that must be refused.
        std::optional<std::uint64_t> size;
    };
    // Blank text gives the default, 131072 (128 KiB), while an explicit 0 stays 0. Outer blanks
    // and a single plus are accepted. The largest 64-bit number fits, and the next one is refused
    // rather than wrapped round to 0.
    Case const cases[] = {
        {"", 131072},
        {"  ", 131072},
        {"+1024", 1024},
        {" 2048 ", 2048},
        {"0", 0},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},
        {"1k", std::nullopt},
        {"-1", std::nullopt},
        {"+", std::nullopt},
        {"++1", std::nullopt},
        {"0x10", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (auto const& c : cases) {
        auto size = edgegrid_max_body_size(c.text);
        if (c.size) {
            ASSERT_TRUE(size) << c.text;
            EXPECT_EQ(*size, *c.size) << c.text;
        } else {
            ASSERT_FALSE(size) << c.text;
            // The message quotes the text after trimming, not as it was typed.
            EXPECT_EQ(size.error().message,
                      "EdgeGrid: max body size \"" + domain::auth::trimmed(c.text) + "\" is not a number");
        }
    }
}

TEST(EdgeGrid, SignsAlwaysWithGeneratedNonceAndTimestamp) {
    LoopbackServer server(answer_ok);
    auto request = request_to(server.url("/eg"));
    request.auth.kind = AuthKind::akamai_edgegrid;
    request.auth.edgegrid->client_token = "ct";
    request.auth.edgegrid->access_token = "at";
    request.auth.edgegrid->client_secret = "cs";
    std::string const auth = send_and_capture(server, request).header("Authorization");
    // No nonce or timestamp was set, so the values that follow had to be generated.
    EXPECT_TRUE(auth.starts_with("EG1-HMAC-SHA256 client_token=ct;access_token=at;timestamp=")) << auth;
    auto nonce_at = auth.find("nonce=");
    ASSERT_NE(nonce_at, std::string::npos);
    // Subtracting the 6 characters of "nonce=" leaves the length of the value up to its semicolon.
    // Without a semicolon the result would be far too large and the check would fail.
    EXPECT_EQ(auth.find(';', nonce_at) - nonce_at - 6, 36u) << auth;

    // Unlike the other schemes it acts even when incomplete: the signer says what is missing.
    request.auth.edgegrid->client_secret = "";
    auto sent = send_outgoing_request(request, std::nullopt);
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().message, "EdgeGrid: set the client secret first");

    // The secret is put back so that the size is the one thing wrong.
    request.auth.edgegrid->client_secret = "cs";
    request.auth.edgegrid->max_body_size = "1k";
    sent = send_outgoing_request(request, std::nullopt);
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().message, "EdgeGrid: max body size \"1k\" is not a number");
}

// The signers must cover the body and headers exactly as they went out: the
// server's copy, signed again, gives the same Authorization.
TEST(EdgeGrid, SignatureCoversTheBodyAndHeadersAsSent) {
    LoopbackServer server(answer_ok);
    auto request = request_to(server.url("/eg?x=1"), "POST");
    request.raw_format = domain::request::RawFormat::json;
    request.body = R"({"item":"value"})";
    request.headers = {row("X-Custom", "a")};
    request.auth.kind = AuthKind::akamai_edgegrid;
    request.auth.edgegrid->client_token = "ct";
    request.auth.edgegrid->access_token = "at";
    request.auth.edgegrid->client_secret = "cs";
    request.auth.edgegrid->headers_to_sign = "X-Custom, Content-Type";
    // A fixed nonce and timestamp make the signature repeatable, so it can be worked out a second
    // time below.
    request.auth.edgegrid->nonce = "nonce-1";
    request.auth.edgegrid->timestamp = "20250102T03:04:05+0000";
    auto seen = send_and_capture(server, request);
    // If the body had changed on the way, the comparison of signatures would say little, so the
    // test stops here.
    ASSERT_EQ(seen.body, request.body);
    // This header wasn't typed; it follows from the JSON format. As it is listed for signing, it
    // must be added before the signature is made.
    ASSERT_EQ(seen.header("Content-Type"), "application/json");

    domain::auth::edgegrid::EdgeGridSettings settings;
    settings.client_token = "ct";
    settings.access_token = "at";
    settings.client_secret = "cs";
    settings.headers_to_sign = request.auth.edgegrid->headers_to_sign;
    domain::auth::HeaderPairs const pairs = {{"X-Custom", "a"}, {"Content-Type", "application/json"}};
    // The target and body are those the server received, including the query "?x=1".
    auto expected = domain::auth::edgegrid::sign_request("POST", server.url(seen.target), pairs, seen.body,
                                                         settings, "nonce-1", "20250102T03:04:05+0000");
    ASSERT_TRUE(expected) << expected.error().message;
    EXPECT_EQ(seen.header("Authorization"), *expected);
}

TEST(Aws, SignatureCoversTheBodyAndHeadersAsSent) {
    LoopbackServer server(answer_ok);
    auto request = aws_request(server.url("/bucket/key"));
    // The method is typed in lower case but goes out as PUT, and the signature must be made over
    // that form.
    request.method = "put";
    request.raw_format = domain::request::RawFormat::xml;
    request.body = "<a>1</a>";
    auto seen = send_and_capture(server, request);
    ASSERT_EQ(seen.method, "PUT");
    ASSERT_EQ(seen.body, request.body);

    // X-Amz-Date is yyyymmddThhmmssZ: the moment that was signed.
    std::string const d = seen.header("X-Amz-Date");
    ASSERT_EQ(d.size(), 16u);
    // Reads n digits at a position. For "20250102T030405Z", num(0, 4) is 2025, num(4, 2) is 1 and
    // num(9, 2) is 3; position 8 is the T. Leading zeros are fine, as stoi reads decimal by
    // default.
    auto num = [&](std::size_t at, std::size_t n) { return std::stoi(d.substr(at, n)); };
    using namespace std::chrono;
    auto const day = sys_days(year(num(0, 4)) / month(static_cast<unsigned>(num(4, 2))) /
                              static_cast<unsigned>(num(6, 2)));
    // The signature depends on the time, so it has to be rebuilt from the header; the present
    // moment could already be a second later.
    auto const time =
        system_clock::time_point(day + hours(num(9, 2)) + minutes(num(11, 2)) + seconds(num(13, 2)));
    // Host is taken from the captured request, so its port is included.
    domain::auth::HeaderPairs const pairs = {{"Content-Type", "application/xml"},
                                             {"Host", seen.header("Host")}};
    // The third credential is the session token, empty because the request has none.
    auto expected = domain::auth::sigv4::sign_request("PUT", server.url("/bucket/key"), pairs, seen.body,
                                                      {"AKIDEXAMPLE", "secret", ""}, "us-east-1", "s3", time);
    ASSERT_TRUE(expected) << expected.error().message;
    EXPECT_EQ(seen.header("Authorization"), expected->authorization);
}

// The fixed nonce and timestamp make the start of the parameters predictable. The method is POST
// so that there can be a body; the query test changes it to GET.
domain::request::RequestState oauth1_request(std::string url, OAuth1Placement placement) {
    auto request = request_to(std::move(url), "POST");
    request.auth.kind = AuthKind::oauth1;
    request.auth.oauth1->consumer_key = "ck";
    request.auth.oauth1->consumer_secret = "cs";
    request.auth.oauth1->nonce = "n0nce";
    request.auth.oauth1->timestamp = "1700000000";
    request.auth.oauth1->placement = placement;
    return request;
}

TEST(OAuth1, QueryPlacementJoinsTheUrl) {
    LoopbackServer server(answer_ok);
    struct Case {
        char const* path;
        char const* prefix;  // what the target starts with before the pairs
    };
    // A URL that already ends in "?" gets the pairs directly, one with a query gets "&" first, and
    // one without gets "?".
    Case const cases[] = {
        {"/q?", "/q?oauth_consumer_key=ck&"},
        {"/q?a=1", "/q?a=1&oauth_consumer_key=ck&"},
        {"/q", "/q?oauth_consumer_key=ck&"},
    };
    for (auto const& c : cases) {
        auto request = oauth1_request(server.url(c.path), OAuth1Placement::query);
        request.method = "GET";
        auto seen = send_and_capture(server, request);
        EXPECT_TRUE(seen.target.starts_with(c.prefix)) << seen.target;
        EXPECT_NE(seen.target.find("oauth_signature="), std::string::npos) << seen.target;
        // The parameters go in one place: with query placement there is no header.
        EXPECT_FALSE(seen.has_header("Authorization"));
    }
}

TEST(OAuth1, BodyPlacement) {
    LoopbackServer server(answer_ok);
    // A JSON body is replaced by the parameters alone, with the form type.
    auto request = oauth1_request(server.url("/b"), OAuth1Placement::body);
    request.raw_format = domain::request::RawFormat::json;
    request.body = R"({"a":1})";
    auto seen = send_and_capture(server, request);
    EXPECT_TRUE(seen.body.starts_with("oauth_consumer_key=ck&oauth_nonce=n0nce&")) << seen.body;
    // No brace means that nothing of the JSON is left over.
    EXPECT_EQ(seen.body.find('{'), std::string::npos);
    EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded");

    // A form body keeps its rows in front.
    request.body_mode = domain::request::BodyMode::form_url_encoded;
    // The mode now selects these rows; the JSON text is still in the request but isn't sent.
    request.form_params = {row("a", "1")};
    seen = send_and_capture(server, request);
    EXPECT_TRUE(seen.body.starts_with("a=1&oauth_consumer_key=ck&")) << seen.body;
}

TEST(OAuth1, BodyJoinRule) {
    // The "&" is added only between a form body and the parameters. An empty form gets none, or
    // the body would start with one, and a body that isn't a form is dropped, since the two can't
    // be joined.
    EXPECT_EQ(oauth1_body("a=1", true, "o=2"), "a=1&o=2");
    EXPECT_EQ(oauth1_body("", true, "o=2"), "o=2");
    EXPECT_EQ(oauth1_body("{}", false, "o=2"), "o=2");
    // Case, outer blanks and anything after the semicolon don't matter when the type is compared.
    EXPECT_TRUE(
        oauth1_body_is_form({row("CONTENT-TYPE", " Application/X-WWW-Form-Urlencoded; charset=utf-8")}));
    EXPECT_FALSE(oauth1_body_is_form({row("Content-Type", "application/json")}));
    // A request without a Content-Type doesn't count as a form.
    EXPECT_FALSE(oauth1_body_is_form({}));
}

TEST(OAuth1, HeaderPlacementAndKeyFile) {
    LoopbackServer server(answer_ok);
    auto request = oauth1_request(server.url("/h"), OAuth1Placement::header);
    std::string const auth = send_and_capture(server, request).header("Authorization");
    EXPECT_TRUE(auth.starts_with("OAuth ")) << auth;
    // The nonce from the settings is used as it stands, in quotes.
    EXPECT_NE(auth.find("oauth_nonce=\"n0nce\""), std::string::npos) << auth;

    // With an RSA method and the file flag, private_key holds a path rather than the key itself.
    request.auth.oauth1->signature_method = domain::auth::OAuth1SignatureMethod::rsa_sha256;
    request.auth.oauth1->private_key_is_file = true;
    request.auth.oauth1->private_key = " /nonexistent/velmor-key.pem ";
    auto sent = send_outgoing_request(request, std::nullopt);
    ASSERT_FALSE(sent);
    // The path is shown trimmed, followed by the system's own reason.
    EXPECT_EQ(sent.error().message,
              "Couldn't read the private key /nonexistent/velmor-key.pem: No such file or directory");
}

}  // namespace
}  // namespace app::transport
