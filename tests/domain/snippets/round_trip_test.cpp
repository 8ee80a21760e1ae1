/*
 * Checks that the curl command written for a request can be read back without loss, and that its
 * values reach the generated code of other languages intact. A request comes from parsing pasted
 * text or from a RequestState filled by hand; plain_outgoing derives its URL and enabled headers,
 * and curl_command turns both into text. That text goes back through the curl parser or on to
 * code_snippet, which takes the command and not the request. The later tests pin the exact text
 * for empty fields, for method and body rules, and for URLs with braces or brackets.
 */
#include <gtest/gtest.h>

#include "domain/curl/request_from_curl.h"
#include "domain/snippets/literals.h"
#include "domain/snippets/outgoing_fixture.h"
#include "domain/snippets/snippets.h"

namespace domain::snippets {
namespace {

using testing::plain_outgoing;

// A pasted command, the curl text written back for the request it gives,
// and that text read again gives the same request.
TEST(CurlRoundTrip, Options) {
    struct Case {
        char const* pasted;
        char const* written;
    };
    // The written text has one fixed form whatever options were pasted. With -G the two -d values
    // become the query, ?q=a&r=b+c, and the method stays GET; without it they are joined into one
    // body, a=1&b=2, and the method becomes POST.
    Case const cases[] = {
        {"curl http://h.test", "curl -X GET 'http://h.test/'"},
        {"curl -X post 'https://h.test/a?x=1&y=two%20words' -H 'Accept: */*'",
         "curl -X POST 'https://h.test/a?x=1&y=two%20words' -H 'Accept: */*'"},
        // The written command carries no transfer settings, so no -L here.
        {"$ curl --compressed -s -o out.json https://h.test/items/:id -A 'agent/1' -b 'sid=1'",
         "curl -X GET 'https://h.test/items/:id' -H 'Accept-Encoding: deflate, gzip, br, zstd' -H 'Cookie: "
         "sid=1' -H 'User-Agent: agent/1'"},
        {"curl https://h.test/s -G -d q=a -d 'r=b+c'", "curl -X GET 'https://h.test/s?q=a&r=b+c'"},
        {"curl -I https://h.test/", "curl -I 'https://h.test/'"},
        {"curl https://h.test/p -d a=1 --data b=2",
         "curl -X POST 'https://h.test/p' -H 'Content-Type: application/x-www-form-urlencoded' -d 'a=1&b=2'"},
        {"curl https://h.test/p --data-raw '@me $HOME \"q\"'",
         "curl -X POST 'https://h.test/p' -H 'Content-Type: application/x-www-form-urlencoded' --data-raw "
         "'@me $HOME \"q\"'"},
        {"curl https://h.test/p --json '{\"a\": [1, 2]}'",
         "curl -X POST 'https://h.test/p' -H 'Accept: application/json' -H 'Content-Type: application/json' "
         "-d '{\"a\": [1, 2]}'"},
        {"curl -X PATCH https://h.test/p -H 'Content-Type: application/xml' -d '<a/>'",
         "curl -X PATCH 'https://h.test/p' -H 'Content-Type: application/xml' -d '<a/>'"},
        {"curl -X 'MY VERB' https://h.test/", "curl -X 'MY VERB' 'https://h.test/'"},
        {"curl https://h.test/up -F 'f=@rows.csv;filename=\"r;1.csv\"' -F 'g=@a.png;filename=b.png'",
         "curl -X POST 'https://h.test/up' -F "
         "'f=@rows.csv;type=application/octet-stream;filename=\"r;1.csv\"' -F 'g=@a.png;filename=b.png'"},
        // Headers the command keeps back stay kept back.
        {"curl -H 'Accept:' -d a=1 -H 'Content-Type:' https://h.test/p",
         "curl -X POST 'https://h.test/p' -H 'Accept:' -H 'Content-Type:' -d 'a=1'"},
        {"curl --url https://h.test/x -H 'X-Empty;' -H 'X-Q: `id` \\\\ end'",
         "curl -X GET 'https://h.test/x' -H 'X-Empty;' -H 'X-Q: `id` \\\\ end'"},
    };
    for (auto const& c : cases) {
        auto request = curl::request_from_curl(c.pasted);
        // Stops here on a failed parse, because the lines below dereference the result.
        ASSERT_TRUE(request) << c.pasted << ": " << request.error().message;
        auto written = curl_command(*request, plain_outgoing(*request));
        EXPECT_EQ(written, c.written) << c.pasted;
        auto again = curl::request_from_curl(written);
        ASSERT_TRUE(again) << written;
        // Compares the whole request and not just its text, so a pasted form and its rewritten
        // form have to parse to equal state, as -d a=1 --data b=2 and -d 'a=1&b=2' do.
        EXPECT_EQ(*again, *request) << written;
    }
}

// Every value comes back from the command as typed, and reaches the other
// languages' literals unchanged.
TEST(CurlRoundTrip, HeaderValueAsTyped) {
    // The third value holds '\'' itself, the sequence shell quoting writes for a quote, so it must
    // be quoted afresh and not taken as already escaped.
    char const* const values[] = {
        "say \"hi\" for $5 `now` \\n", "Bearer eyJ.h$y.s!g", "it's !! and !$ and '\\''",
        "two\nlines\r\nand a tab\t",   "Grüße, 東京 ✓",
    };
    for (auto const* value : values) {
        request::RequestState r;
        r.method = "POST";
        r.url = "http://h.test";
        r.headers = {{"X-Odd", value, "", true}};
        // The same text serves as header and body, so its literal has to occur twice in each
        // snippet; the second search below relies on that.
        r.body = value;
        auto const command = curl_command(r, plain_outgoing(r));
        auto parsed = curl::parse_curl_command(command);
        ASSERT_TRUE(parsed) << command;
        ASSERT_FALSE(parsed->headers.empty()) << command;
        EXPECT_EQ(parsed->headers[0].second, value) << command;
        EXPECT_EQ(parsed->body, value) << command;
        struct Language {
            char const* name;
            std::string literal;
        } const languages[] = {
            {"javascript", js_literal(value)}, {"go", go_literal(value)}, {"java", java_literal(value)}};
        for (auto const& language : languages) {
            auto text = code_snippet(command, language.name);
            ASSERT_TRUE(text) << language.name;
            auto const header_at = text->find(language.literal);
            // Has to be fatal: with npos, header_at + 1 would wrap to 0 and the search for the
            // body would start over from the beginning.
            ASSERT_NE(header_at, std::string::npos) << language.name << "\n" << *text;
            EXPECT_NE(text->find(language.literal, header_at + 1), std::string::npos)
                << language.name << ": no body\n"
                << *text;
        }
    }
}

TEST(CurlRoundTrip, EmptyUrlAndMethod) {
    request::RequestState r;
    r.method = "";
    // Both empty values are written as ''. Were they left out, -X would take the next word as its
    // value and the URL would be lost.
    EXPECT_EQ(curl_command(r, plain_outgoing(r)), "curl -X '' ''");
    auto parsed = curl::parse_curl_command(curl_command(r, plain_outgoing(r)));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->url, "");
    EXPECT_EQ(parsed->method, "");
    r.method = "GET";
    for (auto language : {"javascript", "go", "java"}) {
        auto text = code_snippet(curl_command(r, plain_outgoing(r)), language);
        ASSERT_TRUE(text) << language;
        // Accepts either quote style, since JavaScript literals use single quotes and Go and Java
        // use double ones.
        bool has_empty = text->find("''") != std::string::npos || text->find("\"\"") != std::string::npos;
        EXPECT_TRUE(has_empty) << *text;
    }
}

TEST(CurlRoundTrip, BodyRule) {
    request::RequestState r;
    r.url = "http://h.test";
    r.body = "{}";
    r.raw_format = request::RawFormat::json;
    // The method as it is sent; curl's -I for HEAD, which has no body to wait for.
    for (auto [method, written] :
         {std::pair{"GET", "-X GET"}, {"head", "-I"}, {"HEAD", "-I"}, {" get ", "-X GET"}}) {
        r.method = method;
        // The method is trimmed and upper-cased, so " get " gives -X GET. The body and JSON format
        // set above must leave neither -d nor a Content-Type header for GET or HEAD.
        EXPECT_EQ(curl_command(r, plain_outgoing(r)), std::string("curl ") + written + " 'http://h.test/'");
        if (method[0] != ' ') {
            EXPECT_EQ(python_requests_snippet(r, plain_outgoing(r)).find("payload"), std::string::npos);
        }
    }
    r.method = "POST";
    // A typed Content-Type row replaces the one the JSON format would add, whatever its letter
    // case, and keeps its own spelling.
    r.headers = {{"content-TYPE", "text/json", "", true}};
    EXPECT_EQ(curl_command(r, plain_outgoing(r)),
              "curl -X POST 'http://h.test/' -H 'content-TYPE: text/json' -d '{}'");
    // The URL goes as the send makes it, URL encoding off as well; one
    // without a scheme is http, as it is sent.
    r.headers = {};
    r.settings.encode_url = false;
    r.url = "http://h.test/a b?x=ü";
    EXPECT_EQ(curl_command(r, plain_outgoing(r)),
              "curl -X POST 'http://h.test/a%20b?x=%C3%BC' -H 'Content-Type: application/json' -d '{}'");
    r.raw_format = request::RawFormat::text;
    // curl guesses the protocol from a host name such as ftp.h.test when no scheme is given, so
    // the written URL has to name http itself. The text format yields an empty Content-Type
    // header, which stops curl from adding its form type for -d.
    r.url = "ftp.h.test/x";
    EXPECT_EQ(curl_command(r, plain_outgoing(r)),
              "curl -X POST 'http://ftp.h.test/x' -H 'Content-Type:' -d '{}'");
}

// Placeholders stay as written for the user to fill, with globbing off so
// curl does not read their braces; only what curl refuses in a URL is
// escaped around them.
TEST(CurlRoundTrip, PlaceholdersAndPatterns) {
    struct Case {
        char const* url;
        bool encode;
        char const* written;
    };
    // The -g flag appears only where the URL holds braces or brackets, so /activities goes without
    // it. Lacking the flag, curl would expand page[1-3].html into three requests.
    Case const cases[] = {
        {"{{host}}/items/{{id}} x?q=é", true, "curl -X GET -g '{{host}}/items/{{id}}%20x?q=%C3%A9'"},
        {"http://h.test/v1/charges?created[gte]=1704067200", false,
         "curl -X GET -g 'http://h.test/v1/charges?created[gte]=1704067200'"},
        {"http://h.test/page[1-3].html", true, "curl -X GET -g 'http://h.test/page[1-3].html'"},
        {"/activities", true, "curl -X GET '/activities'"},
    };
    for (auto const& c : cases) {
        request::RequestState r;
        r.url = c.url;
        r.settings.encode_url = c.encode;
        EXPECT_EQ(curl_command(r, plain_outgoing(r)), c.written) << c.url;
    }
}

}  // namespace
}  // namespace domain::snippets
