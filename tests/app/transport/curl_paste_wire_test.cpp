// A pasted curl command must send what curl itself sends: each command runs
// through the curl program and through the request made of it, against the
// same loopback server, and the two requests are compared on the wire.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/transport/outgoing.h"
#include "domain/curl/request_from_curl.h"
#include "outgoing_fixture.h"

namespace app::transport {
namespace {

using namespace testing;
namespace fs = std::filesystem;

std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// What both must agree on. The parts each client adds of its own (its name
// in User-Agent, connection handling, the length it counts) say nothing of
// the command, so they are left out.
struct Seen {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // lower-case names, sorted
    std::string body;

    bool operator==(Seen const&) const = default;
};

std::ostream& operator<<(std::ostream& out, Seen const& seen) {
    out << seen.method << " " << seen.target << "\n";
    for (auto const& [n, v] : seen.headers) out << n << ": " << v << "\n";
    return out << "\n" << seen.body;
}

// curl 7.88 writes the escapes of a query it builds in lower case; servers
// read either case alike.
std::string escapes_upper_cased(std::string target) {
    for (std::size_t i = 0; i + 2 < target.size(); ++i) {
        if (target[i] != '%') continue;
        target[i + 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(target[i + 1])));
        target[i + 2] = static_cast<char>(std::toupper(static_cast<unsigned char>(target[i + 2])));
    }
    return target;
}

// The boundary of a multipart body, from its Content-Type; empty for others.
std::string boundary_of(WireRequest const& request) {
    auto type = request.header("Content-Type");
    auto at = type.find("boundary=");
    if (!type.starts_with("multipart/") || at == std::string::npos) return {};
    return type.substr(at + 9);
}

// A Digest answer carries the client's own nonce, so only its fixed fields
// are compared.
std::string digest_fields(std::string_view value) {
    std::string out = "Digest";
    for (auto const* field : {"username=", "realm=", "nonce=", "uri=", "qop="}) {
        auto at = value.find(field);
        if (at == std::string_view::npos) continue;
        auto end = value.find(',', at);
        out += " " + std::string(value.substr(at, end == std::string_view::npos ? end : end - at));
    }
    return out;
}

Seen seen_of(WireRequest const& request) {
    // Each client draws its own multipart boundary.
    auto const boundary = boundary_of(request);
    auto const body = boundary.empty() ? request.body : replaced(request.body, boundary, "(boundary)");
    Seen seen{request.method, escapes_upper_cased(request.target), {}, body};
    for (auto const& [name, given] : request.headers) {
        auto lower = platform::ascii::lowered(name);
        auto value = boundary.empty() ? given : replaced(given, boundary, "(boundary)");
        if (lower == "authorization" && value.starts_with("Digest ")) value = digest_fields(value);
        if (lower == "host" || lower == "content-length" || lower == "connection" || lower == "expect" ||
            lower == "proxy-connection")
            continue;
        bool const own_agent =
            lower == "user-agent" && (value.starts_with("curl/") || value.starts_with("Velmor/"));
        seen.headers.emplace_back(lower, own_agent ? "(the client's own)" : value);
    }
    std::sort(seen.headers.begin(), seen.headers.end());
    return seen;
}

std::vector<Seen> seen_since(LoopbackServer const& server, std::size_t from) {
    auto all = server.requests();
    std::vector<Seen> out;
    for (std::size_t i = from; i < all.size(); ++i) out.push_back(seen_of(all[i]));
    return out;
}

std::string redirecting(WireRequest const& request) {
    if (request.target == "/redirect") return response(302, "", {{"Location", "/final"}});
    // Both schemes offered: a client that may choose takes Digest.
    if (request.target == "/auth" && !request.has_header("Authorization"))
        return response(401, "",
                        {{"WWW-Authenticate", R"(Digest realm="r", nonce="n1", qop="auth")"},
                         {"WWW-Authenticate", R"(Basic realm="r")"}});
    return response(200, "ok");
}

class CurlPasteWire : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(std::system("curl --version >/dev/null 2>&1"), 0) << "the curl program is needed";
        dir = fs::temp_directory_path() / ("velmor-curl-wire-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        write("lines.txt", "one\r\ntwo\n");
        write("doc.json", "{\"a\": [1, 2]}\n");
        write("form.txt", "a=1&\nb=x+y\n");
        write("blob.bin", std::string("\x89PNG\0\xff\n", 7));
        write("note.txt", "Line one\nline two\n");
        write("rows.csv", "a,b\n1,2\n");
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
    }

    void write(std::string const& name, std::string const& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    // The command with its {url} and {dir} filled in.
    std::string command(std::string_view text) const {
        return replaced(replaced(std::string(text), "{url}", server.url("")), "{dir}", dir.string());
    }

    std::vector<Seen> sent_by_curl(std::string const& text) {
        auto before = server.requests().size();
        auto script = dir / "command.sh";
        // -q first: a .curlrc of the machine must not change what curl sends.
        std::ofstream(script) << "curl -q" << text.substr(4) << " -s -o /dev/null\n";
        // curl's exit status says how the answer pleased it (a resume the
        // server ignored is one); only what it sent matters here.
        [[maybe_unused]] int const status = std::system(("bash " + script.string()).c_str());
        return seen_since(server, before);
    }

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
        "curl -u u:p --digest --basic {url}/auth",
        "curl -u u:p --basic --digest {url}/auth",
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
    };
    for (auto const* text : commands) {
        auto const filled = command(text);
        auto by_curl = sent_by_curl(filled);
        auto by_velmor = sent_by_velmor(filled);
        ASSERT_FALSE(by_curl.empty()) << filled;
        EXPECT_EQ(by_velmor, by_curl) << filled;
    }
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
