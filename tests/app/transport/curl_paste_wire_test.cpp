// A pasted curl command must send what curl itself sends: each command runs
// through the curl program and through the request made of it, against the
// same loopback server, and the two requests are compared on the wire.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "app/transport/outgoing.h"
#include "domain/curl/curl_options.h"
#include "domain/curl/request_from_curl.h"
#include "ntlm_peer.h"
#include "outgoing_fixture.h"
#include "wire_seen.h"

namespace app::transport {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using wire::replaced;
using wire::run_curl;
using wire::Seen;
using wire::seen_since;

std::string redirecting(WireRequest const& request) {
    if (request.target == "/redirect") return response(302, "", {{"Location", "/final"}});
    // Both schemes offered: a client that may choose takes Digest.
    if (request.target == "/auth" && !request.has_header("Authorization"))
        return response(401, "",
                        {{"WWW-Authenticate", R"(Digest realm="r", nonce="n1", qop="auth")"},
                         {"WWW-Authenticate", R"(Basic realm="r")"}});
    if (request.target.starts_with("/ntlm")) {
        auto const auth = request.header("Authorization");
        if (!auth.starts_with("NTLM ")) return response(401, "", {{"WWW-Authenticate", "NTLM"}});
        if (auth.starts_with("NTLM TlRMTVNTUAABAAAA"))
            return response(401, "", {{"WWW-Authenticate", ntlm_challenge_header("")}});
    }
    // Basic only, with another scheme curl does not answer beside it in one value.
    if (request.target.starts_with("/basic") && !request.header("Authorization").starts_with("Basic "))
        return response(401, "", {{"WWW-Authenticate", R"(Bearer realm="r", Basic realm="r")"}});
    return response(200, "ok");
}

class CurlPasteWire : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(std::system("curl --version >/dev/null 2>&1"), 0) << "the curl program is needed";
        dir = fs::temp_directory_path() / ("velmor-curl-wire-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // "~" is the test's folder, for the shell and for the paste alike.
        if (char const* given = std::getenv("HOME")) home = given;
        ::setenv("HOME", dir.c_str(), 1);
        write("lines.txt", "one\r\ntwo\n");
        write("doc.json", "{\"a\": [1, 2]}\n");
        write("form.txt", "a=1&\nb=x+y\n");
        write("blob.bin", std::string("\x89PNG\0\xff\n", 7));
        write("note.txt", "Line one\nline two\n");
        write("rows.csv", "a,b\n1,2\n");
        write("empty.txt", "");
        write("headers.txt",
              "X-One: 1\r\n\r\n# comment\n#X-Hash: h\nX-Two:2\nNoColon\nX-Gone:\nX-Semi;\n"
              "Accept: text/html\n");
        // Of these, the cookies for 127.0.0.1 that are live and whose path fits.
        write("cookies.txt",
              "# Netscape HTTP Cookie File\n"
              "127.0.0.1\tFALSE\t/\tFALSE\t0\tsid\tabc\n"
              ".other.test\tTRUE\t/\tFALSE\t0\tx\ty\n"
              "#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t0\thid\th1\n"
              "127.0.0.1\tFALSE\t/api/\tFALSE\t0\tpathc\tp\n"
              "127.0.0.1\tFALSE\t/apix\tFALSE\t0\tnear\tn\n"
              "127.0.0.1\tFALSE\t/\tTRUE\t0\tsec\ts\n"
              "127.0.0.1\tFALSE\t/\tFALSE\t1000\texpired\te\n"
              "127.0.0.1\tFALSE\t/\tFALSE\t4102444800\tlongname\tl\n"
              "127.0.0.1\tFALSE\t/\tFALSE\t0\tsid\tnew\n");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
        if (home)
            ::setenv("HOME", home->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

    void write(std::string const& name, std::string const& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    // The command with its {url} and {dir} filled in.
    std::string command(std::string_view text) const {
        return replaced(replaced(std::string(text), "{url}", server.url("")), "{dir}", dir.string());
    }

    std::vector<Seen> sent_by_curl(std::string const& text) { return run_curl(server, dir, text); }

    // The notes of the paste are a failure unless they are the ones given.
    std::vector<Seen> sent_by_velmor(std::string const& text, std::vector<std::string> const& notes = {}) {
        auto before = server.requests().size();
        auto imported = domain::curl::import_curl_command(text, domain::curl::local_files());
        EXPECT_TRUE(imported) << text;
        if (!imported) return {};
        EXPECT_EQ(imported->notes, notes) << text;
        auto sent = send_outgoing_request(imported->request, std::nullopt);
        EXPECT_TRUE(sent) << text << ": " << (sent ? "" : sent.error().message);
        if (sent) {
            EXPECT_TRUE(sent->read_to_end());
        }
        return seen_since(server, before);
    }

    LoopbackServer server{redirecting};
    fs::path dir;
    std::optional<std::string> home;
};

TEST_F(CurlPasteWire, SendsWhatCurlSends) {
    char const* const commands[] = {
        "curl {url}/form -d x=1 -d 'y=a b'",
        "curl -X PUT {url}/put -H 'Content-Type: application/json' -d '{\"a\": 1}'",
        "curl {url}/q --url-query =x --url-query '+name=%20foo' --url-query 'sp=a b'",
        "curl '{url}/q?q=%41&include[]=a&flag'",
        "curl -G {url}/get --data-urlencode 'q=a&b c' -d 'raw=%2F'",
        "curl -r 0-99 {url}/range",
        "curl --range 500 {url}/range",
        "curl -C 400 {url}/resume",
        "curl -z 'Sun, 06 Nov 1994 08:49:37 GMT' {url}/since",
        "curl -z -20240131 {url}/since",
        "curl -z '1 Jan 2024' {url}/since",
        "curl -z 'Wed, 31 Jan 2024 10:00:00 +0100' {url}/since",
        "curl --compressed {url}/gz",
        "curl -A '' {url}/agent",
        "curl -A 'agent/1' -e https://from.test/ {url}/agent",
        "curl {url}/h -H 'X-Gone:' -H 'X-Spaced :  ' -H 'X-Empty;' -H 'X-Kept: a' -H 'X-Kept:'",
        "curl -H 'User-Agent:' {url}/agent",
        "curl -A 'agent/1' -H 'User-Agent:' {url}/agent",
        "curl -r 0-9 -e https://from.test/ -H 'Range:' -H 'Referer:' {url}/range",
        "curl -d @{dir}/lines.txt {url}/file",
        "curl -d @{dir}/form.txt {url}/file",
        "curl --data-binary @{dir}/lines.txt -H 'Content-Type: text/plain' {url}/file",
        "curl --json @{dir}/doc.json {url}/json",
        "curl --data-urlencode note@{dir}/lines.txt -d k=v {url}/file",
        "curl --data-binary @{dir}/blob.bin {url}/blob",
        "curl $'{url}/ansi' -H $'X-Tab: a\\tb' -H $'X-Quote: it\\'s'",
        "curl {url}/redirect",
        "curl -L {url}/redirect",
        "curl -sSLk -m 5 --max-redirs 3 {url}/redirect",
        "curl --compressed -H 'Accept-Encoding: br' {url}/gz",
        "curl -H 'accept-encoding: gzip' --compressed {url}/gz",
        "curl -F 'bio=<{dir}/note.txt' -F name=x {url}/form",
        "curl -F 'upload=@{dir}/rows.csv;filename=report.csv' {url}/up",
        "curl -F 'upload=@{dir}/rows.csv;type=text/csv;filename=\"r 1.csv\"' {url}/up",
        // Empty data is an empty form.
        "curl {url}/empty --data ''",
        "curl {url}/empty -d '' -d ''",
        "curl -X PUT {url}/empty -d ''",
        "curl {url}/empty --data-urlencode ''",
        "curl {url}/empty --json ''",
        "curl {url}/empty -d @{dir}/empty.txt",
        "curl {url}/empty -d '' -H 'Content-Type: text/plain'",
        "curl -G {url}/empty -d ''",
        // Empty pieces of the query are sent as they are.
        "curl -G '{url}/q?a=1' -d ''",
        "curl -G {url}/q -d a=1 -d ''",
        "curl -G {url}/q -d '' -d b",
        "curl -G '{url}/q?x&' -d a",
        "curl -G '{url}/q?' -d ''",
        "curl '{url}/q?'",
        "curl '{url}/q?a=1&&b=2&e='",
        "curl '{url}/q?x=1' --url-query ''",
        "curl {url}/q --url-query ''",
        "curl -u u:p --basic {url}/auth",
        // A typed header of a name curl would send itself is sent in its place.
        "curl --json '{\"a\":1}' -H 'Accept: text/plain' {url}/json",
        "curl -H 'Accept: text/plain' --json '{\"a\":1}' {url}/json",
        "curl --json '{\"a\":1}' -H 'Content-Type: application/merge-patch+json' {url}/json",
        "curl --json '{}' -H 'Accept:' -H 'Content-Type;' {url}/json",
        "curl -H 'Authorization: Bearer abc' -u a:b {url}/who",
        "curl -u a:b -H 'Authorization:' {url}/who",
        "curl -u u:p --digest -H 'Authorization: Bearer abc' {url}/auth",
        "curl --oauth2-bearer tok -H 'authorization: Basic eA==' {url}/who",
        "curl -b 'a=1' -H 'Cookie: b=2' {url}/c",
        "curl -H 'Cookie: b=2' -b 'a=1' {url}/c",
        "curl -b 'a=1' -b 'c=3' {url}/c",
        "curl -b 'a=1' -H 'Cookie:' {url}/c",
        "curl -H 'Accept:' {url}/h",
        "curl -H 'Accept:' -H 'Accept: x/y' {url}/h",
        "curl -d a=1 -H 'Content-Type:' {url}/form",
        "curl --data-binary @{dir}/blob.bin -H 'Content-Type:' {url}/blob",
        // Headers and cookies curl reads from files.
        "curl -H @{dir}/headers.txt -H 'X-After: a' {url}/h",
        "curl -H @{dir}/headers.txt --json '{}' {url}/h",
        "curl -b {dir}/cookies.txt {url}/api/x",
        "curl -b {dir}/cookies.txt -b 'a=1' -b 'b=2' {url}/c",
        "curl -b {dir}/cookies.txt -H 'Cookie: z=9' {url}/c",
        // An upload to a folder is named after its file.
        "curl -T {dir}/rows.csv {url}/upload/",
        "curl -T {dir}/rows.csv '{url}/upload/?x=1'",
        "curl -T {dir}/rows.csv {url}",
        "curl -T {dir}/rows.csv {url}/upload/name",
        "curl -T {dir}/rows.csv -H 'Content-Type: text/csv' {url}/upload/",
        // Line breaks inside quotes reach curl as they are: an Elasticsearch
        // bulk body and InfluxDB line protocol.
        "curl -X POST {url}/_bulk -H 'Content-Type: application/x-ndjson' -d'\n"
        "{\"index\":{\"_id\":\"1\"}}\n{\"a\":1}\n'",
        "curl -XPOST '{url}/write?db=mydb' --data-binary 'cpu,host=a value=1\ncpu,host=b value=2'",
        "curl {url}/note --data-raw \"one\ntwo\" -H 'Content-Type: text/plain'",
        // In double quotes a backslash before any other character stays.
        "curl {url}/j -H 'Content-Type: application/json' -d \"{\\\"t\\\": \\\"a\\nb \\$x\\\"}\"",
        "curl {url}/j -d \"joined \\\nline\" \\\n -H 'X-After: a'",
        // The shell expands a leading ~ for curl.
        "curl -T ~/rows.csv {url}/upload/",
        "curl -b ~/cookies.txt {url}/api/x",
    };
    for (auto const* text : commands) {
        auto const filled = command(text);
        auto by_curl = sent_by_curl(filled);
        auto by_velmor = sent_by_velmor(filled);
        ASSERT_FALSE(by_curl.empty()) << filled;
        EXPECT_EQ(by_velmor, by_curl) << filled;
    }
}

// Where curl may answer with any of several schemes, it asks first and
// answers the strongest the server offers; so does the request, whose auth
// shows the strongest, and the paste's note says so.
TEST_F(CurlPasteWire, SchemeChoicesAnswerWhatTheServerOffers) {
    struct Case {
        char const* text;
        char const* answers;  // for the note; "!" before: curl also has Negotiate
        int status;           // of the last answer, by both
    } const cases[] = {
        {"curl --anyauth -u u:p {url}/auth", "!Digest, NTLM or Basic", 200},
        {"curl --anyauth -u u:p {url}/basic", "!Digest, NTLM or Basic", 200},
        {"curl --anyauth -u u:p -d a=1 {url}/basic", "!Digest, NTLM or Basic", 200},
        {"curl --anyauth -u u:p {url}/ntlm", "!Digest, NTLM or Basic", 200},
        {"curl --anyauth -u u:p {url}/open", "!Digest, NTLM or Basic", 200},
        {"curl --anyauth -u 'CORP\\u:p' {url}/ntlm", "!Digest, NTLM or Basic", 200},
        {"curl --anyauth -u 'CORP\\u:p' {url}/basic", "!Digest, NTLM or Basic", 200},
        {"curl --anyauth -u 'CORP\\u:p' {url}/auth", "!Digest, NTLM or Basic", 200},
        {"curl -u u:p --digest --basic {url}/auth", "Digest or Basic", 200},
        {"curl -u u:p --basic --digest {url}/basic", "Digest or Basic", 200},
        {"curl -u u:p --digest --basic {url}/ntlm", "Digest or Basic", 401},
        {"curl -u 'CORP\\u:p' --ntlm --basic {url}/ntlm", "NTLM or Basic", 200},
        {"curl -u u:p --ntlm --basic {url}/basic", "NTLM or Basic", 200},
        {"curl -u u:p --ntlm --digest {url}/basic", "Digest or NTLM", 401},
    };
    for (auto const& c : cases) {
        auto const filled = command(c.text);
        std::string_view answers = c.answers;
        auto const note = answers.starts_with('!')
                              ? fmt::format(domain::curl::kAuthChoiceNoNegotiateNote, answers.substr(1))
                              : fmt::format(domain::curl::kAuthChoiceNote, answers);
        auto by_curl = sent_by_curl(filled);
        auto const before = server.requests().size();
        auto imported = domain::curl::import_curl_command(filled, domain::curl::local_files());
        ASSERT_TRUE(imported) << filled;
        EXPECT_EQ(imported->notes, std::vector<std::string>{note}) << filled;
        auto sent = send_outgoing_request(imported->request, std::nullopt);
        ASSERT_TRUE(sent) << filled << ": " << sent.error().message;
        EXPECT_EQ(sent->status(), c.status) << filled;
        EXPECT_TRUE(sent->read_to_end());
        EXPECT_EQ(seen_since(server, before), by_curl) << filled;
    }
}

// What curl 7.88 cannot run (variables came after it; an option curl does
// not have stops it) sends what curl sends for the command as it is meant:
// the variables filled in, the option left out.
TEST_F(CurlPasteWire, VariablesAndUnknownOptions) {
    struct Case {
        char const* pasted;
        char const* meant;
        std::vector<std::string> notes;
    } const cases[] = {
        {"curl --variable API_KEY=abc --expand-header 'Authorization: Bearer {{API_KEY}}' {url}/api",
         "curl -H 'Authorization: Bearer abc' {url}/api",
         {}},
        {"curl --variable 'q=a/b&c' --expand-data 'k={{q:url}}' --expand-url '{url}/f/{{q:url}}'",
         "curl -d 'k=a%2Fb%26c' '{url}/f/a%2Fb%26c'",
         {}},
        {"curl --frobnicate 'Authorization: Bearer x' {url}/api -H 'X-A: 1'",
         "curl {url}/api -H 'X-A: 1'",
         {fmt::format(domain::curl::kUnknownOptionWordNote, "--frobnicate")}},
        {"curl --frobnicate {url}/api",
         "curl {url}/api",
         {fmt::format(domain::curl::kUnknownOptionNote, "--frobnicate")}},
    };
    for (auto const& c : cases) {
        auto by_curl = sent_by_curl(command(c.meant));
        auto by_velmor = sent_by_velmor(command(c.pasted), c.notes);
        ASSERT_FALSE(by_curl.empty()) << c.meant;
        EXPECT_EQ(by_velmor, by_curl) << c.pasted;
    }
}

// The parser's table of curl's options is curl's own: every option the
// machine's curl lists takes an argument exactly where it says so, and none
// counts as one curl does not have.
TEST_F(CurlPasteWire, OptionTableIsCurls) {
    auto const listing = dir / "help.txt";
    ASSERT_EQ(std::system(("curl --help all > '" + listing.string() + "'").c_str()), 0);
    std::ifstream in(listing);
    std::size_t seen = 0;
    for (std::string line; std::getline(in, line);) {
        std::string_view rest = line;
        while (rest.starts_with(' ')) rest.remove_prefix(1);
        std::optional<char> letter;
        if (rest.size() > 4 && rest[0] == '-' && rest[1] != '-' && rest.substr(2, 2) == ", ") {
            letter = rest[1];
            rest.remove_prefix(4);
        }
        if (!rest.starts_with("--")) continue;
        rest.remove_prefix(2);
        auto const name = rest.substr(0, rest.find(' '));
        auto const after = rest.substr(name.size());
        // "--help <category>" only prints; curl reads its category, if any, as a switch's.
        bool const takes = (after.starts_with(" <") || after.starts_with(" [")) && name != "help";
        ++seen;
        EXPECT_EQ(domain::curl::long_option_takes_value(name), takes) << name;
        EXPECT_TRUE(takes || domain::curl::long_option_is_flag(name)) << name;
        if (letter) {
            EXPECT_EQ(domain::curl::short_option_takes_value(*letter), takes) << *letter;
            EXPECT_TRUE(takes || domain::curl::short_option_is_flag(*letter)) << *letter;
        }
        // Read as curl's, with its argument where it takes one.
        auto const text = fmt::format("curl --{}{} http://a/", name, takes ? " x" : "");
        if (auto parsed = domain::curl::parse_curl_command(text)) {
            EXPECT_EQ(parsed->notes, std::vector<std::string>{}) << text;
        }
    }
    EXPECT_GT(seen, 200u);
}

// Files that cannot be read send nothing of theirs, by curl as by the
// request, and the request's notes say which.
TEST_F(CurlPasteWire, UnreadFilesSendNothingOfTheirs) {
    struct Case {
        char const* text;
        char const* note;  // "{}" is the missing file
    } const cases[] = {
        {"curl -H @{dir}/none.txt -H 'X-After: a' {url}/h",
         "Couldn't read the header file {}: its headers are not sent"},
        {"curl -b {dir}/none.txt -b 'a=1' {url}/c",
         "Couldn't read the cookie file {}: its cookies are not sent"},
    };
    auto const missing = (dir / "none.txt").string();
    for (auto const& c : cases) {
        auto const filled = command(c.text);
        auto by_curl = sent_by_curl(filled);
        auto by_velmor = sent_by_velmor(filled, {replaced(c.note, "{}", missing)});
        ASSERT_FALSE(by_curl.empty()) << filled;
        EXPECT_EQ(by_velmor, by_curl) << filled;
    }
}

// curl sends each URL of its patterns; the pasted request is the first.
TEST_F(CurlPasteWire, GlobbedUrlSendsCurlsFirst) {
    auto const text = command("curl '{url}/g/{a,b}/[01-03]?x=[a-c:2]' -H 'X-A: 1'");
    auto by_curl = sent_by_curl(text);
    ASSERT_EQ(by_curl.size(), 12u);
    auto const typed = server.url("") + "/g/{a,b}/[01-03]?x=[a-c:2]";
    auto by_velmor = sent_by_velmor(
        text, {"URL globbing is not expanded: the request takes the first of 12 URLs of " + typed});
    ASSERT_EQ(by_velmor.size(), 1u);
    EXPECT_EQ(by_velmor.front().target, "/g/a/01?x=a");
    EXPECT_EQ(by_velmor.front(), by_curl.front());

    // With -g the URL is sent as typed, by both.
    auto const off = command("curl -g '{url}/g/[1-3]?filter[name]=x'");
    EXPECT_EQ(sent_by_velmor(off), sent_by_curl(off));
}

// Through a proxy both send the absolute target to the proxy.
TEST_F(CurlPasteWire, ProxyOption) {
    auto const text = "curl -x 127.0.0.1:" + std::to_string(server.port()) + " http://api.invalid/p?a=1";
    auto by_curl = sent_by_curl(text);
    auto by_velmor = sent_by_velmor(text);
    ASSERT_EQ(by_curl.size(), 1u);
    EXPECT_EQ(by_curl.front().target, "http://api.invalid/p?a=1");
    EXPECT_EQ(by_velmor, by_curl);
}

}  // namespace
}  // namespace app::transport
