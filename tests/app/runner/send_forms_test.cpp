// Collections that use the forms of how requests are built and sent (body
// placeholders, bodies by method, nested and reserved names, escapes,
// redirects, the request test scripts see, cookies; Bruno's text and JSON
// bodies with their comments, setBody rows, content types, UTF-16 bodies)
// imported through the Import command and run in the runner and request by
// request from the window, streamed and whole. Each path gives the rows newman 6.2.2 and the
// Bruno CLI 4.3.0 gave for the same fixtures against the same routes
// (wire_peer.h).
#include <gtest/gtest.h>

#include <fstream>

#include "imported_runs.h"
#include "support/test_data.h"
#include "wire_peer.h"

namespace app::runner::imported_runs {
namespace {

using wire_testing::WirePeer;

// Binary mode keeps line ends and non-ASCII bytes as they are in the fixture. A file that cannot
// be opened gives an empty string and no error, so a wrong path shows up later, in the rows.
std::string read_file(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// an import reads it. An existing file is overwritten; the folder must already exist.
void write_file(fs::path const& path, std::string const& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string replaced(std::string text, std::string_view from, std::string const& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text does not loop: "a.a" with a replaced by aa gives "aa.aa". The searched text must not be
    // empty, as it would then match without end. Text without a match comes back unchanged.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The three paths of one import each, every one in a profile of its own.
void expect_each_path(std::vector<fs::path> const& files, Lines const& expected) {
    // Each profile is a temporary destroyed at the end of its statement, so the files are imported
    // anew for each path and have to exist until the last one. EXPECT_EQ lets the other paths run
    // after one differs, and the label tells which did.
    EXPECT_EQ(ImportedProfile(files, "local").runner_lines(), expected) << "runner";
    EXPECT_EQ(ImportedProfile(files, "local").window_lines(true), expected) << "window, streamed";
    EXPECT_EQ(ImportedProfile(files, "local").window_lines(false), expected) << "window, whole";
}

// Each expected line is the request's name, a colon and one row, so a request with several tests
// takes several lines. The peer and the folder are locals of the test and outlive every import
// made from them.
TEST(SendForms, PostmanCollectionGivesNewmansRowsOnEachPath) {
    WirePeer peer;
    TempDir dir;
    auto const data = fs::path(VELMOR_TEST_DATA) / "postman";
    auto const environment = dir.path() / "local.postman_environment.json";
    // The origin includes the scheme and is pasted straight into the JSON, which works because it
    // holds no character that JSON would escape.
    write_file(environment, R"({"name": "local", "values": [{"key": "host", "value": ")" + peer.origin() +
                                R"(", "enabled": true}]})");
    // The URL typed without a scheme names the peer's own port.
    auto const collection = dir.path() / "send_forms.postman_collection.json";
    // A copy in the temporary folder is changed, and the fixture stays as it is. Unlike the
    // environment's value, the text put in has no scheme, since that is what the redirect request
    // is about.
    write_file(collection, replaced(read_file(data / "send_forms.postman_collection.json"), "127.0.0.1:18557",
                                    peer.host_port()));
    // The order matters, as the cookie requests build on each other: one sends a=1; b=2 and clears
    // the jar, and the next must then send none. The lengths count filled bodies: "x,1,|[object
    // Object]|3,4,5" is 4 + 1 + 15 + 1 + 5 = 26 bytes.
    expect_each_path(
        {environment, collection},
        {
            R"(array in body: sent=["POST","/echo","application/json","74","{\"colors\": \"Red,Blue\", \"obj\": \"[object Object]\", \"n\": 5, \"stored\": \"x,1,\"}",null])",
            R"(array stored earlier: sent=["POST","/echo","text/plain","26","x,1,|[object Object]|3,4,5",null])",
            R"(GET form-data: sent=["GET","/echo",null,null,"",null])",
            R"(GET raw: sent=["GET","/echo",null,null,"",null])",
            R"(HEAD raw: code=200)",
            R"(PURGE raw: sent=["PURGE","/echo",null,"0","",null])",
            R"(PURGE form-data: sent=["PURGE","/echo",null,"0","",null])",
            R"(PURGE kept: sent=["PURGE","/echo","text/plain","5","hello",null])",
            R"(FOO raw: sent=["FOO","/echo","text/plain","5","hello",null])",
            R"(FOO form-data: sent=["FOO","/echo","multipart/form-data; boundary=B","of the body","--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--B--\r\n",null])",
            R"(OPTIONS raw: sent=["OPTIONS","/echo","text/plain","5","hello",null])",
            R"(POST disabled body: sent=["POST","/echo",null,"0","",null])",
            R"(LOCK disabled body: sent=["LOCK","/echo",null,"0","",null])",
            R"(DELETE no body: sent=["DELETE","/echo",null,null,"",null])",
            R"(nested placeholders: sent=["GET","/n/nested/colon/dash/space/slash/question/hash/amp/eq/pct/quote/apostrophe",null,null,"",null])",
            R"(nested name from a script: sent=["POST","/e/vb","text/plain","2","vb","vb"])",
            R"(path encoding: sent=["GET","/p/a%20b/%22q%22/%3Cx%3E/%60t%60/%7Bc%7D/|/^/'/%zz/%41/%C3%A9/[s]/;,:@!$*+()~",null,null,"",null])",
            R"(query encoding: sent=["GET","/q?a=a%20b&b=%22q%22&c=%3Cx%3E&d=`t`&e={c}&f=|&g=^&h=%27&i=%zz&j=%41&k=%C3%A9&l=[s]&m=;,/?:@!$*+()~&n=a+b",null,null,"",null])",
            R"(query rows: sent=["GET","/q?a=x%26y=z&b%20c=d%23e&k%3D1=g+h&i=%27&v=m&n",null,null,"",null])",
            R"(tab from a variable: sent=["GET","/t/a%09b?x=a%09b",null,null,"",null])",
            R"(redirect without scheme: code=200)",
            R"(redirect without scheme: num=42)",
            R"(request headers in tests: type="text/plain")",
            R"(request headers in tests: length="10")",
            R"(request headers in tests: host=true)",
            R"(set cookies: code=200)",
            R"(cookies sent: cookie="a=1; b=2")",
            R"(cookies sent: cleared="ok")",
            R"(cookies after clear: cookie=null)",
        });
    // newman runs a collection that is only its items.
    expect_each_path({environment, data / "no_info.json"},
                     {R"(only items: code=200)", R"(only items: sent="/echo?from=items")"});
}

TEST(SendForms, BrunoFolderGivesTheCliRowsOnEachPath) {
    WirePeer peer;
    TempDir dir;
    // The folder is copied because its environment file is rewritten below; the copy itself is
    // what gets imported.
    fs::copy(fs::path(VELMOR_TEST_DATA) / "bruno" / "send_forms", dir.path(), fs::copy_options::recursive);
    auto const environment = dir.path() / "environments" / "local.bru";
    // Reading and writing the same path works here because the arguments are evaluated before
    // write_file opens, and so empties, the file.
    write_file(environment, replaced(read_file(environment), "http://peer.invalid", peer.origin()));
    expect_each_path(
        {dir.path()},
        {
            R"(text: sent=["text/plain","hello there"])",
            R"(placeholders: sent=["application/json","{\"o\": {\"a\":{\"b\":\"c\"},\"list\":[1,2]}, \"oa\": {\"b\":\"c\"}, \"ab\": \"c\", \"a1\": \"two\", \"a2\": {\"x\":1}, \"arr\": [1,\"two\",{\"x\":1}], \"u\": \"{{obj.undefined}}\", \"n\": 7}"])",
            R"(multiline: sent=["application/json","\"{\\\"ml\\\": \\\"line one\\nline two\\\", \\\"n\\\": 1}\""])",
            R"(multiline_text: sent=["text/plain","a line one\nline two b"])",
            R"(set_again: seen=[true,true,true])",
            R"(set_again: sent=["/echo?q=fourth","fourth","{\"ml\": \"fourth\"}"])",
            R"(setbody: sent=["application/x-www-form-urlencoded","empty=&null=&undefined=&zero=0&false=false&=empty_key&key=value1&key=value2"])",
            R"(setbody: read="empty=&null=&undefined=&zero=0&false=false&=empty_key&key=value1&key=value2")",
            R"(header: pre="application/json")",
            R"(header: tests="application/json")",
            "utf16: body=\"the text h\xC3\xA9\"",
            "utf16: getBody=\"the text h\xC3\xA9\"",
            R"(comments: sent=["application/json","{\n  \"a\": \"http://x//y\",  \"b\": 2, \"c\": \"/* not */\"\n}"])",
        });
}

}  // namespace
}  // namespace app::runner::imported_runs
