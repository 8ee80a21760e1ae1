// The code panel's curl command must send what Send sends: each request goes
// out through its own send and through the real curl program running the
// generated command, against the same loopback server, and the two are
// compared on the wire (the clients' own User-Agent aside).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/transport/outgoing.h"
#include "domain/snippets/snippets.h"
#include "ntlm_peer.h"
#include "outgoing_fixture.h"
#include "wire_seen.h"

namespace app::transport {
namespace {

using namespace testing;
using domain::auth::AuthKind;
using domain::request::BodyMode;
using domain::request::MultipartKind;
using domain::request::MultipartParam;
using domain::request::RawFormat;
using domain::request::RequestState;
using wire::Seen;
namespace fs = std::filesystem;

// Digest, NTLM and Basic ask for their handshake; everything else is answered.
std::string challenging(WireRequest const& request) {
    // Each branch judges a request by its path and this header alone, so the server keeps no state
    // between the steps of a handshake.
    auto const auth = request.header("Authorization");
    // Any scheme but Basic is turned away, so a client that opens with NTLM here is asked again
    // and finds Basic as the one offer.
    if (request.target.starts_with("/basic") && !auth.starts_with("Basic "))
        return response(401, "", {{"WWW-Authenticate", R"(Basic realm="r")"}});
    // Any Authorization at all passes, right or wrong: the credentials are not verified here, so a
    // mistake in them can only show when the two clients' requests are compared.
    if (request.target.starts_with("/digest") && auth.empty())
        return response(401, "", {{"WWW-Authenticate", R"(Digest realm="r", nonce="n1", qop="auth")"}});
    // Three steps: no header gets the bare scheme name, a header with the prefix below gets the
    // challenge, and any other value falls through to the 200. A "Bearer old" reaching this path
    // would therefore be answered at once, with no handshake.
    if (request.target.starts_with("/ntlm")) {
        if (auth.empty()) return response(401, "", {{"WWW-Authenticate", "NTLM"}});
        if (auth.starts_with("NTLM TlRMTVNTUAABAAAA"))
            return response(401, "", {{"WWW-Authenticate", ntlm_challenge_header("")}});
    }
    return response(200, "ok");
}

// The kind stays at its default, and an empty type leaves the part without a content type of its
// own.
MultipartParam text_part(std::string key, std::string value, std::string type = {}) {
    MultipartParam part;
    part.key = std::move(key);
    part.value = std::move(value);
    part.content_type = std::move(type);
    return part;
}

// The value of a file part is its path, not its bytes, so the file must still exist when the
// request is sent. An empty name leaves the file name unset.
MultipartParam file_part(std::string key, std::string path, std::string type = {}, std::string name = {}) {
    MultipartParam part;
    part.key = std::move(key);
    part.value = std::move(path);
    part.kind = MultipartKind::file;
    part.content_type = std::move(type);
    part.file_name = std::move(name);
    return part;
}

class CurlCommandWire : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs, then with an empty
        // dir.
        ASSERT_EQ(std::system("curl --version >/dev/null 2>&1"), 0) << "the curl program is needed";
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("velmor-curl-command-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        write("rows.csv", "a,b\n1,2\n");
        // The length is given because the bytes hold a zero: without it the string would end after
        // the first 4 of the 7 bytes.
        write("blob.bin", std::string("\x89PNG\0\xff\n", 7));
        write("note.txt", "Line one\nline two\n");
    }
    void TearDown() override {
        // The error_code overload does not throw, so a failed cleanup does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before a client opens it. Binary mode keeps the line endings as given.
    void write(std::string const& name, std::string const& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string path(std::string const& name) const { return (dir / name).string(); }

    // Returns what the server saw of this one send, handshake steps included. A failed send is
    // recorded as a failure but does not stop the caller, which then compares whatever did arrive.
    std::vector<Seen> sent_by_send(RequestState const& request) {
        // The server's list grows over the whole test, so the count taken before sending marks
        // where this send's requests begin.
        auto before = server.requests().size();
        auto sent = send_outgoing_request(request, std::nullopt);
        EXPECT_TRUE(sent) << (sent ? "" : sent.error().message);
        if (sent) {
            EXPECT_TRUE(sent->read_to_end());
        }
        return wire::seen_since(server, before);
    }

    // One server serves all cases of the test and is up before SetUp, so the cases can build their
    // addresses from it.
    LoopbackServer server{challenging};
    fs::path dir;
};

TEST_F(CurlCommandWire, SendsWhatSendSends) {
    struct Case {
        char const* name;
        // Edits a fresh request to /thing; a case that needs a challenge replaces the address.
        std::function<void(RequestState&)> shape;
    };
    auto body = [](BodyMode mode, std::string method = "POST") {
        // Captured by value, since the returned function outlives the call that made it.
        return [mode, method](RequestState& r) {
            r.method = method;
            r.body_mode = mode;
        };
    };
    Case const cases[] = {
        {"raw text, which has no type of its own",
         [&](RequestState& r) {
             body(BodyMode::raw)(r);
             r.body = "line one\nline two & \"three\" $HOME `x`";
         }},
        {"raw json with a lower-case method",
         [&](RequestState& r) {
             body(BodyMode::raw, "put")(r);
             r.raw_format = RawFormat::json;
             r.body = R"({"a": [1, 2], "b": "c"})";
         }},
        {"raw xml starting with @",
         [&](RequestState& r) {
             body(BodyMode::raw)(r);
             r.raw_format = RawFormat::xml;
             // curl's -d takes a leading @ as the name of a file to read, so this body must reach
             // curl in a way that keeps it as text.
             r.body = "@<a/>";
         }},
        {"form",
         [&](RequestState& r) {
             body(BodyMode::form_url_encoded)(r);
             r.form_params = {row("a", "1"), row("b c", "x&y=z é")};
         }},
        {"multipart",
         [&](RequestState& r) {
             body(BodyMode::multipart_form)(r);
             // curl's -F gives meaning to a leading @ or < and to a semicolon: "@me" would name a
             // file, and the JSON value would be cut inside "a;b". The parts cover these, along
             // with quotes, outer spaces and a type that has a parameter.
             r.multipart_params = {
                 text_part("title", "Résumé; \"v2\""),
                 text_part("plain", "x"),
                 text_part("handle", "@me"),
                 text_part("spaced", " padded "),
                 text_part("meta", R"({"k": "a;b"})", "application/json"),
                 text_part("typed", "plain text", "text/plain; charset=utf-8"),
                 file_part("sheet", path("rows.csv")),
                 file_part("image", path("blob.bin"), "image/png", "shot.png"),
                 file_part("notes", path("note.txt")),
             };
             // A typed type that contradicts the multipart body and lacks its boundary: both
             // clients must treat it alike.
             r.headers = {row("Content-Type", "text/plain")};
         }},
        {"graphql",
         [&](RequestState& r) {
             body(BodyMode::graph_ql)(r);
             r.graphql.query = "query Q($id: ID!) { item(id: $id) { name } }";
             r.graphql.variables = R"({"id": "7"})";
         }},
        {"binary file",
         [&](RequestState& r) {
             body(BodyMode::binary_file)(r);
             r.binary_file = path("blob.bin");
         }},
        {"binary file of a known type",
         [&](RequestState& r) {
             body(BodyMode::binary_file, "PUT")(r);
             r.binary_file = path("rows.csv");
         }},
        {"a body a GET does not carry",
         [&](RequestState& r) {
             body(BodyMode::raw, "GET")(r);
             r.body = "ignored";
         }},
        {"HEAD", [&](RequestState& r) { r.method = "HEAD"; }},
        {"query rows, encoded",
         [&](RequestState& r) {
             r.params = {row("q", "café & crème"), row("tag", "a+b"), row("e", "")};
         }},
        {"query as typed, URL encoding off",
         [&](RequestState& r) {
             r.url += "?q=café & crème";
             r.settings.encode_url = false;
         }},
        {"brackets in the query, URL encoding off",
         [&](RequestState& r) {
             // curl reads brackets in an address as a range unless globbing is off, and "[gte]" is
             // not a valid one.
             r.params = {row("created[gte]", "1704067200"), row("expand[]", "customer")};
             r.settings.encode_url = false;
         }},
        {"brackets and braces in the path",
         [&](RequestState& r) {
             // With globbing on, curl would make six requests of this, three pages times two
             // endings, where Send makes one.
             r.url += "/page[1-3].html/{a,b}";
             r.settings.encode_url = false;
         }},
        {"headers as typed, one withheld",
         [&](RequestState& r) {
             // curl drops a header typed as "X-Empty:" with nothing after it, and adds an Accept
             // of its own unless told not to, so both rows need special wording in the command.
             r.headers = {
                 row("X-Odd", "say \"hi\" for $5 `now` \\n"), row("X-Empty", ""), {"Accept", "", "", false}};
         }},
        {"basic",
         [&](RequestState& r) {
             r.auth.kind = AuthKind::basic;
             r.auth.username = "me";
             // The user name ends at the first colon, so "me:p:w" still gives the password "p:w".
             r.auth.password = "p:w";
         }},
        {"bearer",
         [&](RequestState& r) {
             r.auth.kind = AuthKind::bearer;
             r.auth.token = "t0k";
         }},
        {"api key in the query",
         [&](RequestState& r) {
             r.auth.kind = AuthKind::api_key;
             r.auth.api_key_location = domain::auth::ApiKeyLocation::query;
             r.auth.api_key_name = "api key";
             // Left unescaped, the & would end the value at "a" and start another parameter.
             r.auth.api_key_value = "a&b";
         }},
        {"oauth2 token",
         [&](RequestState& r) {
             r.auth.kind = AuthKind::oauth2;
             r.auth.oauth2->token.access_token = "at-1";
         }},
        {"digest",
         [&](RequestState& r) {
             r.url = server.url("/digest/x?y=1");
             r.auth.kind = AuthKind::digest;
             r.auth.username = "u";
             r.auth.password = "p";
         }},
        {"ntlm, a typed Authorization aside",
         [&](RequestState& r) {
             r.url = server.url("/ntlm");
             r.auth.kind = AuthKind::ntlm;
             r.auth.username = "user";
             r.auth.password = "pw";
             r.auth.ntlm_domain = "CORP";
             r.headers = {row("Authorization", "Bearer old")};
         }},
        // Several schemes allowed: both ask first and answer what is offered.
        {"digest, or else ntlm or basic, against ntlm",
         [&](RequestState& r) {
             r.url = server.url("/ntlm");
             r.auth.kind = AuthKind::digest;
             r.auth.username = "u";
             r.auth.password = "p";
             // The path offers NTLM alone, so the first choice, Digest, cannot be used and an
             // alternative has to answer.
             r.auth.also_answers = {AuthKind::ntlm, AuthKind::basic};
         }},
        {"ntlm of a domain, or else basic, against basic",
         [&](RequestState& r) {
             r.url = server.url("/basic");
             r.auth.kind = AuthKind::ntlm;
             r.auth.username = "user";
             r.auth.password = "pw";
             r.auth.ntlm_domain = "CORP";
             r.auth.also_answers = {AuthKind::basic};
         }},
        {"aws sigv4 with a session token",
         [&](RequestState& r) {
             body(BodyMode::raw)(r);
             r.raw_format = RawFormat::json;
             r.body = "{}";
             r.auth.kind = AuthKind::aws_sig_v4;
             r.auth.aws->access_key = "AKIDEXAMPLE";
             r.auth.aws->secret_key = "secret";
             r.auth.aws->session_token = "session";
             r.auth.aws->region = "eu-west-1";
             r.auth.aws->service = "execute-api";
         }},
        // What a shell would read in its words, a terminal's history "!" among it.
        {"a bearer token and header values holding shell characters",
         [&](RequestState& r) {
             r.auth.kind = AuthKind::bearer;
             r.auth.token = "eyJ.h$y.s!g";
             // In an interactive shell "!" recalls history even inside double quotes, while single
             // quotes hold it back in bash.
             r.headers = {row("X-Bang", "a!b !! !$ !# ^x^y"),
                          row("X-Quote", "it's \"q\" `x` $HOME $(id) \\ end"), row("X-Intl", "Grüße 東京")};
         }},
        {"a raw body holding them, line breaks and controls",
         [&](RequestState& r) {
             body(BodyMode::raw)(r);
             // The closing single quote and the backslash before a line break test the edges of
             // the quoting: either could swallow what follows it.
             r.body = "!! !$ it's \"q\" `id` $(id) ${HOME} \\n \\\nline two\r\nGrüße ✓\t\x1b[0m'";
         }},
        {"a basic password, a form and query rows holding them",
         [&](RequestState& r) {
             body(BodyMode::form_url_encoded)(r);
             r.form_params = {row("q", "it's !x $y"), row("é", "a\\b `c`")};
             r.params = {row("q", "!x 'y' $z")};
             r.auth.kind = AuthKind::basic;
             r.auth.username = "me!";
             r.auth.password = "p!ss'w$rd";
         }},
        {"multipart text holding them",
         [&](RequestState& r) {
             body(BodyMode::multipart_form)(r);
             r.multipart_params = {text_part("t", "it's !x $y `z`"), text_part("u", "!!")};
         }},
    };
    // bash runs twice because history expansion is normally on only in an interactive shell. zsh
    // joins where it is installed, so a machine without it covers less.
    std::vector<wire::Shell> shells = {wire::Shell::bash_script, wire::Shell::bash_interactive};
    if (wire::has_zsh()) shells.push_back(wire::Shell::zsh_interactive);
    for (auto const& c : cases) {
        auto request = request_to(server.url("/thing"));
        c.shape(request);
        // Made once from the same request that Send gets, then run unchanged by each shell.
        auto const command = domain::snippets::curl_command(request);
        auto by_send = sent_by_send(request);
        for (auto shell : shells) {
            auto by_curl = wire::run_curl(server, dir, command, shell);
            // Two empty lists would compare equal, so a command that sent nothing has to fail
            // here. This ends the whole test, while a mismatch below lets the other shells and
            // cases go on.
            ASSERT_FALSE(by_curl.empty())
                << c.name << " (shell " << static_cast<int>(shell) << "): " << command;
            EXPECT_EQ(by_curl, by_send)
                << c.name << " (shell " << static_cast<int>(shell) << "): " << command;
        }
    }
}

}  // namespace
}  // namespace app::transport
