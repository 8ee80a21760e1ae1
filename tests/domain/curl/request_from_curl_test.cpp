/*
 * Checks how a curl command becomes a RequestState: URL, query rows, headers, body, auth and
 * transfer settings, with notes on what the import changed or left out. Many tests walk a table of
 * commands and expected results, and print the command on failure so that the row can be found.
 * Commands go through build, which unwraps request_from_curl, or through import_curl_command with
 * fake_files, which also returns the notes and lets a row depend on file contents, a file's time
 * or the home folder.
 */
#include "domain/curl/request_from_curl.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "domain/request_url/query.h"

namespace domain::curl {
namespace {

using request::KeyValue;

// A few files, as a machine would hold them.
CurlFiles fake_files() {
    // The three callbacks are given by position: the contents of a file, its time in Unix seconds,
    // and the home folder of a user. Each answers nullopt for what it does not know, which is how
    // the rows with missing.txt, and those with "-" for standard input, reach the unreadable case.
    return {
        [](std::string const& path) -> std::optional<std::string> {
            if (path == "lines.txt") return "one\r\ntwo\n";
            if (path == "doc.json") return "{\"a\": 1}\n";
            if (path == "form.txt") return "a=1&\nb=x+y\n";
            // The length of 7 covers the six bytes written and the literal's closing zero. It must
            // be passed, as a plain conversion would stop at the inner zero. The bytes 0x89 and
            // 0xff do not form UTF-8 here, which makes this the file that cannot become a text
            // body or field.
            if (path == "/data/blob.bin") return std::string("\x89PNG\0\xff", 7);
            if (path == "note.txt") return "Line one\nline two\n";
            if (path == "headers.txt") return "Accept: text/html\n\nX-Id: 7\n";
            // The tab-separated fields are domain, whether subdomains match, path, whether HTTPS
            // is needed, expiry in Unix seconds, name and value. Expiry 0 marks a session cookie,
            // 1000 lies in 1970 and so has passed, and 4102444800 is the start of 2100. A
            // "#HttpOnly_" line is a cookie although it starts like a comment. The second sid
            // replaces the value of the first, and its "\r\n" ending must not get into the value.
            if (path == "cookies.txt")
                return "# Netscape HTTP Cookie File\n"
                       "h\tFALSE\t/\tFALSE\t0\tsid\tabc\n"
                       ".other.test\tTRUE\t/\tFALSE\t0\tx\ty\n"
                       "#HttpOnly_h\tFALSE\t/\tFALSE\t0\thid\th1\n"
                       "h\tFALSE\t/api/\tFALSE\t0\tpathc\tp\n"
                       "h\tFALSE\t/\tTRUE\t0\tsec\ts\n"
                       "h\tFALSE\t/\tFALSE\t1000\texpired\te\n"
                       ".h\tTRUE\t/\tFALSE\t4102444800\tlongname\tl\n"
                       "h\tFALSE\t/\tFALSE\t0\tsid\tnew\r\n";
            // Mixes both forms a cookie file may have, so that one import shows the Netscape line
            // being sent and the Set-Cookie line being reported.
            if (path == "dumped.txt") return "Set-Cookie: a=1; Path=/\nh\tFALSE\t/\tFALSE\t0\tb\t2\n";
            return std::nullopt;
        },
        [](std::string const& path) -> std::optional<std::int64_t> {
            // 1230768000 is midnight GMT on 1 January 2009, the date the "-z stamp.txt" row
            // expects in its header.
            if (path == "stamp.txt") return 1230768000;
            return std::nullopt;
        },
        [](std::string const& user) -> std::optional<std::string> {
            // An empty user stands for a bare "~", so "~/blob.bin" becomes "/data/blob.bin".
            if (user.empty()) return "/data";
            return std::nullopt;
        },
    };
}

// A command that fails to import is recorded as a failure with its text, and a default request is
// returned, so the calling test can go on comparing fields without reading a result that is not
// there. Notes are lost on this way; tests that compare them call import_curl_command.
request::RequestState build(std::string_view text) {
    auto r = request_from_curl(text);
    EXPECT_TRUE(r) << text << ": " << (r ? "" : r.error().message);
    return r ? *r : request::RequestState{};
}

TEST(RequestFromCurl, Errors) {
    // The quoted blank does reach curl as an argument, yet it counts as no URL, so the message is
    // the one for a missing URL.
    EXPECT_EQ(request_from_curl("curl ' '").error().message, "Couldn't find a URL in that command");
    EXPECT_EQ(request_from_curl("curl -H").error().message, "Missing value for -H");
    EXPECT_EQ(request_from_curl("ls").error().message, "Expected a curl command");
}

TEST(RequestFromCurl, UrlRowsAndPathParams) {
    // -G turns the -d data into query rows after those of the URL, so the method stays GET and the
    // body empty. The ":id" segment stays in the URL and also gets a path parameter row with an
    // empty value, ready to be filled in. The value "a%20b" is not decoded.
    auto r = build("curl 'https://api.test/users/:id/items?x=1&y=a%20b' -G -d a=1 -d b=2");
    EXPECT_EQ(r.url, "https://api.test/users/:id/items");
    std::vector<KeyValue> params = {
        {"x", "1", "", true}, {"y", "a%20b", "", true}, {"a", "1", "", true}, {"b", "2", "", true}};
    EXPECT_EQ(r.params, params);
    EXPECT_EQ(r.path_params, (std::vector<KeyValue>{{"id", "", "", true}}));
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.body, "");
}

TEST(RequestFromCurl, HeadersBodyAndFormat) {
    struct Case {
        char const* text;
        request::RawFormat format;
    };
    // The media type is matched without regard to case or the blanks around the name and value,
    // and a "+json" suffix counts as JSON. Where Content-Type is given twice the first one
    // decides: text/plain ahead of application/json gives text.
    Case const cases[] = {
        {"curl http://h -d x", request::RawFormat::text},
        {"curl http://h -H ' Content-Type : application/vnd.api+json' -d x", request::RawFormat::json},
        {"curl http://h -H 'content-type: text/XML' -d x", request::RawFormat::xml},
        {"curl http://h -H 'Content-Type: application/sparql-query' -d x", request::RawFormat::sparql},
        {"curl http://h -H 'Content-Type: text/plain' -H 'Content-Type: application/json' -d x",
         request::RawFormat::text},
        {"curl http://h --json '{}'", request::RawFormat::json},
    };
    for (auto const& c : cases) EXPECT_EQ(build(c.text).raw_format, c.format) << c.text;

    // The method is put in upper case, and a repeated header keeps both its rows in the order
    // typed. The typed text/plain is what keeps "hello" a raw body.
    auto r = build("curl -X post http://h -H 'A: 1' -H 'A: 2' -H 'Content-Type: text/plain' -d 'hello'");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.headers,
              (std::vector<KeyValue>{
                  {"A", "1", "", true}, {"A", "2", "", true}, {"Content-Type", "text/plain", "", true}}));
    EXPECT_EQ(r.body, "hello");
    EXPECT_EQ(r.body_mode, request::BodyMode::raw);
    EXPECT_EQ(r.auth.kind, auth::AuthKind::none);
}

// curl sends data without a Content-Type header as a form.
TEST(RequestFromCurl, DataWithoutContentTypeIsAForm) {
    // The three pieces form one body, which is then split into rows and decoded: "x+y%21" becomes
    // "x y!". The "&" inside msg was encoded by --data-urlencode before the split, so it stays
    // part of the value and starts no fourth row.
    auto pairs = build("curl http://h -d 'a=1' -d 'b=x+y%21' --data-urlencode 'msg=hi there&more'");
    EXPECT_EQ(pairs.body_mode, request::BodyMode::form_url_encoded);
    EXPECT_EQ(pairs.form_params,
              (std::vector<KeyValue>{
                  {"a", "1", "", true}, {"b", "x y!", "", true}, {"msg", "hi there&more", "", true}}));
    EXPECT_TRUE(pairs.headers.empty());
    EXPECT_EQ(pairs.body, "");

    // The first five bodies cannot be told as rows: a piece without "=", a broken escape, an empty
    // name, or the byte 0xFF, which is not UTF-8. They stay raw, and the Content-Type curl would
    // add must then be written out as a header row, since the body mode no longer says it.
    for (auto const* text :
         {"curl http://h -d '{\"a\":1}'", "curl http://h -d 'a=1&flag'", "curl http://h -d 'a=%zz'",
          "curl http://h -d '=1'", "curl http://h -d 'a=%FF'",
          // a form body would send these otherwise than curl does
          "curl http://h -d 'y=a b'", "curl http://h -d 'a=~x'", "curl http://h -d 'p=%2f'"}) {
        auto raw = build(text);
        EXPECT_EQ(raw.body_mode, request::BodyMode::raw) << text;
        EXPECT_FALSE(raw.body.empty()) << text;
        EXPECT_EQ(raw.headers,
                  (std::vector<KeyValue>{{"Content-Type", "application/x-www-form-urlencoded", "", true}}))
            << text;
    }
    // A typed type other than the form type keeps the body raw, even where "a=1" would split into
    // a row.
    EXPECT_EQ(build("curl http://h -H 'content-type: text/csv' -d a=1").body, "a=1");
    // With -G the data leaves the body, so no Content-Type row may be added for it.
    EXPECT_TRUE(build("curl http://h -G -d a=1").headers.empty());
    // The exact form type is expressed by the body mode, so its header row is dropped; with a
    // charset parameter, as below, the header is kept and the body stays raw, as rows would lose
    // the parameter.
    auto labelled = build("curl http://h -H 'Content-Type: application/x-www-form-urlencoded' -d a=1");
    EXPECT_EQ(labelled.body_mode, request::BodyMode::form_url_encoded);
    EXPECT_TRUE(labelled.headers.empty());
    auto charset =
        build("curl http://h -H 'Content-Type: application/x-www-form-urlencoded; charset=utf-8' -d a=1");
    EXPECT_EQ(charset.body_mode, request::BodyMode::raw);
    EXPECT_EQ(charset.headers.size(), 1u);
}

TEST(RequestFromCurl, MultipartParts) {
    // The three fields show the three readings: "@" makes a file part with the path as its value,
    // ";type=" is cut off the value and kept as the part's type, and --form-string takes "@x"
    // literally.
    auto r =
        build("curl http://h -F upload=@photo.png -F 'meta={};type=application/json' --form-string 'raw=@x'");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(r.body_mode, request::BodyMode::multipart_form);
    // Has to stop the test on a wrong count, since the parts are read by index below.
    ASSERT_EQ(r.multipart_params.size(), 3u);
    auto const& file = r.multipart_params[0];
    EXPECT_EQ(file.key, "upload");
    EXPECT_EQ(file.value, "photo.png");
    EXPECT_EQ(file.kind, request::MultipartKind::file);
    EXPECT_EQ(r.multipart_params[1].value, "{}");
    EXPECT_EQ(r.multipart_params[1].content_type, "application/json");
    EXPECT_EQ(r.multipart_params[1].kind, request::MultipartKind::text);
    EXPECT_EQ(r.multipart_params[2].value, "@x");
    // The multipart type shows in the body mode alone, with no Content-Type row.
    EXPECT_TRUE(r.headers.empty());
}

// "name=<path" is a text field holding the file's text; "name=@path" an
// upload, named as ";filename=" says, typed as curl types it.
TEST(RequestFromCurl, FormFieldsFromFiles) {
    using request::MultipartKind;
    struct Case {
        char const* field;
        MultipartKind kind;
        // Holds the file's contents for a text part but the path for a file part. An unreadable
        // "<missing.txt" keeps its "<", so the field is sent as it was typed.
        char const* value;
        // Set from ";filename=" for uploads; a text field drops the name, as the row with x.txt
        // shows.
        char const* file_name;
        // Empty where the import writes no type of its own. The name given with ";filename=" is
        // looked at first and the path after it: notes.txt sent as report.csv gets text/plain from
        // the path, as curl has no type for ".csv", while rows.csv sent as report.csv has no known
        // extension at all and gets application/octet-stream. An explicit ";type=" wins over both.
        char const* content_type;
        std::vector<std::string> notes;
    } const cases[] = {
        {"bio=<note.txt", MultipartKind::text, "Line one\nline two\n", "", "", {}},
        {"bio=<note.txt;type=text/markdown",
         MultipartKind::text,
         "Line one\nline two\n",
         "",
         "text/markdown",
         {}},
        {"bio=<note.txt;filename=x.txt", MultipartKind::text, "Line one\nline two\n", "", "", {}},
        {"bio=<missing.txt",
         MultipartKind::text,
         "<missing.txt",
         "",
         "",
         {"Couldn't read the data file missing.txt: the request sends its name as written"}},
        {"bio=</data/blob.bin",
         MultipartKind::file,
         "/data/blob.bin",
         "",
         "",
         {"The form field bio reads /data/blob.bin, which is not text: the request sends it as a file part"}},
        // curl knows a few extensions and sends the rest as octet-stream.
        {"up=@rows.csv;filename=report.csv",
         MultipartKind::file,
         "rows.csv",
         "report.csv",
         "application/octet-stream",
         {}},
        {"up=@photo.png", MultipartKind::file, "photo.png", "", "", {}},
        {"up=@rows.csv;filename=report.txt", MultipartKind::file, "rows.csv", "report.txt", "", {}},
        {"up=@notes.txt;filename=report.csv",
         MultipartKind::file,
         "notes.txt",
         "report.csv",
         "text/plain",
         {}},
        {"up=@rows.csv;type=text/csv;filename=\"r;1 \\\"q\\\".csv\"",
         MultipartKind::file,
         "rows.csv",
         "r;1 \"q\".csv",
         "text/csv",
         {}},
        {"up=@data.json", MultipartKind::file, "data.json", "", "application/octet-stream", {}},
    };
    for (auto const& c : cases) {
        // The shell's single quotes leave the quotes and backslashes of the field alone, so the
        // form parser sees them. In the "r;1" row the inner double quotes keep the ";" from ending
        // the name, and each backslash-quote pair becomes a plain quote.
        auto r = import_curl_command(fmt::format("curl http://h -F '{}'", c.field), fake_files());
        ASSERT_TRUE(r) << c.field;
        ASSERT_EQ(r->request.multipart_params.size(), 1u) << c.field;
        auto const& part = r->request.multipart_params[0];
        EXPECT_EQ(part.kind, c.kind) << c.field;
        EXPECT_EQ(part.value, c.value) << c.field;
        EXPECT_EQ(part.file_name, c.file_name) << c.field;
        EXPECT_EQ(part.content_type, c.content_type) << c.field;
        EXPECT_EQ(r->notes, c.notes) << c.field;
    }
}

// A URL of curl's patterns becomes the first URL curl sends, and the status
// says so; with -g, or patterns curl refuses, it stays as typed.
TEST(RequestFromCurl, GlobbedUrlTakesTheFirst) {
    // The count in the first row is the product of its patterns: 2 names, 3 digits and 10 pages
    // give 60. The first URL takes "a", "1" and "01", with the leading zero kept. A set of one, as
    // in "{one}", is replaced without a note, since no URL is left out.
    struct Case {
        char const* text;
        char const* url;
        std::vector<KeyValue> params;
        std::vector<std::string> notes;
    } const cases[] = {
        {"curl 'http://h/g/{a,b}/[1-3]?page=[01-10]'",
         "http://h/g/a/1",
         {{"page", "01", "", true}},
         {"URL globbing is not expanded: the request takes the first of 60 URLs of "
          "http://h/g/{a,b}/[1-3]?page=[01-10]"}},
        {"curl 'http://h/g/{one}'", "http://h/g/one", {}, {}},
        {"curl 'http://h/g/\\[1\\]'", "http://h/g/[1]", {}, {}},
        {"curl -g 'http://h/g/[1-3]'", "http://h/g/[1-3]", {}, {}},
        {"curl --globoff 'http://h/q?filter[a]=1'", "http://h/q", {{"filter[a]", "1", "", true}}, {}},
        {"curl 'http://h/q?filter[a]=1'", "http://h/q", {{"filter[a]", "1", "", true}}, {}},
        {"curl '{{baseUrl}}/items/{{id}}'", "{{baseUrl}}/items/{{id}}", {}, {}},
    };
    // The last three rows hold brackets or braces that are no pattern to expand: "[a]" is not a
    // range, and "{{baseUrl}}" is a placeholder rather than a set within a set. They must come
    // through unchanged and without a note.
    for (auto const& c : cases) {
        auto r = import_curl_command(c.text, fake_files());
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->request.url, c.url) << c.text;
        EXPECT_EQ(r->request.params, c.params) << c.text;
        EXPECT_EQ(r->notes, c.notes) << c.text;
    }
}

// Files of -H @file and -b that cannot be read, and the lines of a cookie
// file that are not read, are named in notes.
TEST(RequestFromCurl, HeaderAndCookieFilesLeftOut) {
    // A -b value with "=" is cookie text and one without it names a file, so "-b missing.txt -b
    // a=1" loses the file and still sends a=1. An unreadable file never fails the import; it costs
    // its own headers or cookies and leaves a note.
    struct Case {
        char const* text;
        std::vector<KeyValue> headers;
        std::vector<std::string> notes;
    } const cases[] = {
        {"curl -H @missing.txt -H 'X-A: 1' http://h",
         {{"X-A", "1", "", true}},
         {"Couldn't read the header file missing.txt: its headers are not sent"}},
        {"curl -H @- http://h", {}, {"Couldn't read the header file -: its headers are not sent"}},
        {"curl -b missing.txt -b a=1 http://h",
         {{"Cookie", "a=1", "", true}},
         {"Couldn't read the cookie file missing.txt: its cookies are not sent"}},
        {"curl -b dumped.txt http://h",
         {{"Cookie", "b=2", "", true}},
         {"The cookie file dumped.txt has Set-Cookie lines, which are not read: only its Netscape cookie "
          "lines are sent"}},
    };
    for (auto const& c : cases) {
        auto r = import_curl_command(c.text, fake_files());
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->request.headers, c.headers) << c.text;
        EXPECT_EQ(r->notes, c.notes) << c.text;
    }
}

// curl PUTs the file, named after it where the URL's path ends in "/", and
// labels it with no type of its own.
TEST(RequestFromCurl, UploadFileIsAPut) {
    struct Case {
        char const* text;
        char const* url;
        std::vector<KeyValue> params;
        // The disabled Content-Type row holds back a type the request would otherwise add. A typed
        // Content-Type takes its place.
        std::vector<KeyValue> headers;
    } const cases[] = {
        {"curl -T ./data.bin http://h/up", "http://h/up", {}, {{"Content-Type", "", "", false}}},
        {"curl -T dir/rows.csv http://h/upload/",
         "http://h/upload/rows.csv",
         {},
         {{"Content-Type", "", "", false}}},
        {"curl -T 'dir/my file.txt' http://h:8/up/",
         "http://h:8/up/my%20file.txt",
         {},
         {{"Content-Type", "", "", false}}},
        {"curl -T rows.csv 'http://h/upload/?x=1#top'",
         "http://h/upload/rows.csv",
         {{"x", "1", "", true}},
         {{"Content-Type", "", "", false}}},
        {"curl -T rows.csv http://h", "http://h/rows.csv", {}, {{"Content-Type", "", "", false}}},
        {"curl -T rows.csv -H 'Content-Type: text/csv' http://h/u/",
         "http://h/u/rows.csv",
         {},
         {{"Content-Type", "text/csv", "", true}}},
    };
    for (auto const& c : cases) {
        auto r = build(c.text);
        EXPECT_EQ(r.method, "PUT") << c.text;
        EXPECT_EQ(r.body_mode, request::BodyMode::binary_file) << c.text;
        EXPECT_EQ(r.url, c.url) << c.text;
        EXPECT_EQ(r.params, c.params) << c.text;
        EXPECT_EQ(r.headers, c.headers) << c.text;
    }
    // The path is kept as typed, "./" included; the URL is where it is cut to a name.
    EXPECT_EQ(build("curl -T ./data.bin http://h/up").binary_file, "./data.bin");
    // "-" is standard input, which has no file to point at and no name to add: the body is raw
    // instead of a binary file, and the URL keeps its closing "/".
    auto piped = build("curl -T - http://h/up/");
    EXPECT_EQ(piped.body_mode, request::BodyMode::raw);
    EXPECT_EQ(piped.url, "http://h/up/");
}

// A typed Authorization header, or one removed, is what curl sends, whatever
// scheme the command names.
TEST(RequestFromCurl, TypedAuthorizationWins) {
    // The header name is compared whole and without regard to case, so "authorization" turns the
    // scheme off and "X-Authorization" does not. Order does not matter: -u may stand before or
    // after the header. "Authorization:" with no value also drops the scheme, and leaves no row
    // behind.
    struct Case {
        char const* text;
        auth::AuthKind kind;
        std::vector<KeyValue> headers;
    } const cases[] = {
        {"curl -H 'Authorization: Bearer abc' -u a:b http://h",
         auth::AuthKind::none,
         {{"Authorization", "Bearer abc", "", true}}},
        {"curl -u a:b -H 'authorization: Bearer abc' --digest http://h",
         auth::AuthKind::none,
         {{"authorization", "Bearer abc", "", true}}},
        {"curl --oauth2-bearer t -H 'Authorization: X y' http://h",
         auth::AuthKind::none,
         {{"Authorization", "X y", "", true}}},
        {"curl --aws-sigv4 aws:amz:r:s -u a:b -H 'Authorization: X y' http://h",
         auth::AuthKind::none,
         {{"Authorization", "X y", "", true}}},
        {"curl -u a:b -H 'Authorization:' http://h", auth::AuthKind::none, {}},
        {"curl -u a:b -H 'X-Authorization: y' http://h",
         auth::AuthKind::basic,
         {{"X-Authorization", "y", "", true}}},
    };
    for (auto const& c : cases) {
        auto r = build(c.text);
        EXPECT_EQ(r.auth.kind, c.kind) << c.text;
        EXPECT_EQ(r.headers, c.headers) << c.text;
    }
}

TEST(RequestFromCurl, PlaceholdersStayAsWritten) {
    auto r = build("curl '{{baseUrl}}/users/{{userId}}/items/:item?q={{term}}&x=1'");
    EXPECT_EQ(r.url, "{{baseUrl}}/users/{{userId}}/items/:item");
    EXPECT_EQ(r.params, (std::vector<KeyValue>{{"q", "{{term}}", "", true}, {"x", "1", "", true}}));
    EXPECT_EQ(r.path_params, (std::vector<KeyValue>{{"item", "", "", true}}));
    EXPECT_EQ(build("curl 'https://api.test/v1/{{id}}'").url, "https://api.test/v1/{{id}}");
    EXPECT_EQ(build("curl 'api.test/{{id}}'").url, "http://api.test/{{id}}");
    EXPECT_EQ(build("curl 'https://api.test/a b'").url, "https://api.test/a%20b");
}

TEST(RequestFromCurl, QueryFromUrlQueryOption) {
    // The rows come in the order curl joins them: the URL's own query, then the -d data, then
    // --url-query. The last is encoded by curl, with "+" for the blank, and the row keeps that
    // spelling.
    auto r = build("curl 'http://h/p?a=1' -G -d b=2 --url-query 'c=x y'");
    EXPECT_EQ(r.params,
              (std::vector<KeyValue>{{"a", "1", "", true}, {"b", "2", "", true}, {"c", "x+y", "", true}}));
}

// curl sends the query as written; the rows keep it so and the request sends
// them unencoded. A query rows cannot spell stays in the URL.
TEST(RequestFromCurl, QueryKeptAsWritten) {
    struct Case {
        char const* text;
        // The URL put together again from the imported parts, which is what must match what curl
        // sends, however the query was divided between the rows and the URL.
        char const* url;
    };
    // In --url-query, "=x" sends the content with no name, a leading "+" sends the rest as
    // written, and "sp=a b" has its content encoded. So the second row adds "x", "name=%20foo" and
    // "sp=a+b", joined with "&". Fragments are dropped.
    Case const cases[] = {
        {"curl 'http://h/p?q=%41&include[]=a&flag#frag'", "http://h/p?q=%41&include[]=a&flag"},
        {"curl http://h/p --url-query =x --url-query '+name=%20foo' --url-query 'sp=a b'",
         "http://h/p?x&name=%20foo&sp=a+b"},
        {"curl http://h/p -G --data-urlencode 'q=a&b c' -d 'raw=%2F'", "http://h/p?q=a%26b+c&raw=%2F"},
        {"curl 'http://h/p?a=1&&b=2'", "http://h/p?a=1&&b=2"},
        {"curl 'http://h/p?'", "http://h/p?"},
        {"curl 'http://h/p?e=&f'", "http://h/p?e=&f"},
        // -G adds its data after an "&", empty data too, unless the query ends in one.
        {"curl -G 'http://h/p?a=1' -d ''", "http://h/p?a=1&"},
        {"curl -G http://h/p -d a=1 -d ''", "http://h/p?a=1&"},
        {"curl -G http://h/p -d '' -d b", "http://h/p?&b"},
        {"curl -G 'http://h/p?x&' -d a", "http://h/p?x&a"},
        // A query anything was added to goes without its "?" when empty.
        {"curl -G 'http://h/p?' -d ''", "http://h/p"},
        {"curl -G http://h/p -d ''", "http://h/p"},
        {"curl 'http://h/p?x=1' --url-query ''", "http://h/p?x=1&"},
        {"curl http://h/p --url-query ''", "http://h/p"},
    };
    for (auto const& c : cases) {
        auto r = build(c.text);
        // Encoding must be off, or a query that is already encoded, such as "a%26b", could be
        // changed when sent. The same setting is passed to full_url below, so the check composes
        // the URL as the request is set to.
        EXPECT_FALSE(r.settings.encode_url) << c.text;
        EXPECT_EQ(request_url::full_url(r.url, r.params, r.path_params, r.settings.encode_url), c.url)
            << c.text;
    }
}

// The transfer settings the command names; curl follows no redirect unless told.
TEST(RequestFromCurl, TransferSettings) {
    struct Case {
        char const* text;
        request::RequestSettings settings;
    };
    // Builds the expected settings from the defaults, then the two values each imported command
    // here starts with, and then the row's own change. The change comes last, or the rows with -L
    // could not turn redirects on again. The parameter is auto because each lambda has a type of
    // its own.
    auto with = [](auto change) {
        request::RequestSettings s;
        s.follow_redirects = false;
        s.encode_url = false;
        change(s);
        return s;
    };
    // A redirect limit of -1 means no limit to curl, and is kept as 4294967295, the largest 32-bit
    // unsigned value. Values that are no number, such as "soon" and "x", leave the settings as
    // they were and do not fail the import.
    Case const cases[] = {
        {"curl http://h", with([](auto&) {})},
        {"curl -L http://h", with([](auto& s) { s.follow_redirects = true; })},
        {"curl -sSLk http://h", with([](auto& s) {
             // "-sSLk" is four options in one word; s and S leave the settings alone, L and k make
             // these two changes.
             s.follow_redirects = true;
             s.verify_ssl = false;
         })},
        {"curl --insecure -m 2.5 http://h", with([](auto& s) {
             s.verify_ssl = false;
             // The timeout is held in whole seconds: 2.5 becomes 3, where cutting it off would
             // give 2.
             s.timeout_secs = 3;
         })},
        {"curl --max-time 30 --max-redirs 3 -L http://h", with([](auto& s) {
             s.timeout_secs = 30;
             s.max_redirects = 3;
             s.follow_redirects = true;
         })},
        {"curl --max-redirs -1 http://h", with([](auto& s) { s.max_redirects = 4294967295u; })},
        {"curl -m soon --max-redirs x http://h", with([](auto&) {})},
        {"curl -x proxy.test:3128 http://h", with([](auto& s) { s.proxy_url = "proxy.test:3128"; })},
        {"curl --proxy http://p:8080 http://h", with([](auto& s) { s.proxy_url = "http://p:8080"; })},
    };
    // The settings are compared as a whole, so an option that changes one the row does not name
    // fails too.
    for (auto const& c : cases) EXPECT_EQ(build(c.text).settings, c.settings) << c.text;
}

// Headers curl makes from its options; those given with -H win.
TEST(RequestFromCurl, HeadersFromOptions) {
    struct Case {
        char const* text;
        // Compared in order. A row that ends in false, with an empty value, holds back a header of
        // that name, while the same row ending in true sends the header empty: compare "-A ''"
        // with "User-Agent;".
        std::vector<KeyValue> headers;
    };
    // A single offset is open at the end, so "500" becomes "bytes=500-", and "-C -" names no
    // offset and gives no header. For -z a leading "-" asks for If-Unmodified-Since, and dates are
    // rewritten in GMT: 10:00:00 +0100 becomes 09:00:00 GMT, and the year 94 becomes 1994.
    Case const cases[] = {
        {"curl -r 0-99 http://h", {{"Range", "bytes=0-99", "", true}}},
        {"curl --range 500 http://h", {{"Range", "bytes=500-", "", true}}},
        {"curl -C 400 http://h", {{"Range", "bytes=400-", "", true}}},
        {"curl -C - http://h", {}},
        {"curl -r 1-2 -H 'range: bytes=5-' http://h", {{"range", "bytes=5-", "", true}}},
        {"curl -z 'Sun, 06 Nov 1994 08:49:37 GMT' http://h",
         {{"If-Modified-Since", "Sun, 06 Nov 1994 08:49:37 GMT", "", true}}},
        {"curl -z -20240131 http://h", {{"If-Unmodified-Since", "Wed, 31 Jan 2024 00:00:00 GMT", "", true}}},
        {"curl -z '1 Jan 2024' http://h", {{"If-Modified-Since", "Mon, 01 Jan 2024 00:00:00 GMT", "", true}}},
        {"curl -z 'Wed, 31 Jan 2024 10:00:00 +0100' http://h",
         {{"If-Modified-Since", "Wed, 31 Jan 2024 09:00:00 GMT", "", true}}},
        {"curl -z 'Sunday, 06-Nov-94 08:49:37 GMT' http://h",
         {{"If-Modified-Since", "Sun, 06 Nov 1994 08:49:37 GMT", "", true}}},
        {"curl -z 'Sun Nov  6 08:49:37 1994' http://h",
         {{"If-Modified-Since", "Sun, 06 Nov 1994 08:49:37 GMT", "", true}}},
        {"curl --time-cond 20240131 http://h",
         {{"If-Modified-Since", "Wed, 31 Jan 2024 00:00:00 GMT", "", true}}},
        {"curl -z stamp.txt http://h", {{"If-Modified-Since", "Thu, 01 Jan 2009 00:00:00 GMT", "", true}}},
        {"curl --compressed http://h", {{"Accept-Encoding", "deflate, gzip, br, zstd", "", true}}},
        // curl sends a typed Accept-Encoding in place of its own, before or
        // after --compressed, and none where the name is removed.
        {"curl --compressed -H 'Accept-Encoding: br' http://h", {{"Accept-Encoding", "br", "", true}}},
        {"curl -H 'accept-encoding: gzip' --compressed http://h", {{"accept-encoding", "gzip", "", true}}},
        {"curl -H 'Accept-Encoding: gzip' -H 'Accept-Encoding: br' --compressed http://h",
         {{"Accept-Encoding", "gzip", "", true}, {"Accept-Encoding", "br", "", true}}},
        {"curl --compressed -H 'Accept-Encoding:' http://h", {}},
        {"curl -A '' http://h", {{"User-Agent", "", "", false}}},
        {"curl -A agent/1 http://h", {{"User-Agent", "agent/1", "", true}}},
        {"curl -H 'User-Agent: mine' -A other http://h", {{"User-Agent", "mine", "", true}}},
        {"curl -H 'User-Agent;' http://h", {{"User-Agent", "", "", true}}},
        // A name without a value is not sent, and keeps curl's own header of
        // that name back; a header given with a value stays.
        {"curl -H 'X-Gone:' -H 'X-Spaced :  ' -H 'X-Empty;' http://h", {{"X-Empty", "", "", true}}},
        {"curl -H 'X-Kept: a' -H 'X-Kept:' http://h", {{"X-Kept", "a", "", true}}},
        {"curl -H 'User-Agent:' http://h", {{"User-Agent", "", "", false}}},
        {"curl -A agent/1 -H 'User-Agent:' http://h", {{"User-Agent", "", "", false}}},
        {"curl -r 0-9 -e http://r/ -H 'Range:' -H 'Referer:' http://h", {}},
        // The typed Accept and Content-Type stand beside --json, in either order.
        {"curl --json 1 -H 'Accept: text/plain' http://h",
         {{"Accept", "text/plain", "", true}, {"Content-Type", "application/json", "", true}}},
        {"curl -H 'Accept: text/plain' --json 1 http://h",
         {{"Accept", "text/plain", "", true}, {"Content-Type", "application/json", "", true}}},
        {"curl --json 1 -H 'Content-Type: application/merge-patch+json' http://h",
         {{"Content-Type", "application/merge-patch+json", "", true},
          {"Accept", "application/json", "", true}}},
        // A removed Accept or Content-Type keeps the request's own back.
        {"curl -H 'Accept:' http://h", {{"Accept", "", "", false}}},
        {"curl -H 'Accept:' -H 'Accept: x/y' http://h", {{"Accept", "x/y", "", true}}},
        {"curl --json 1 -H 'Accept:' http://h",
         {{"Content-Type", "application/json", "", true}, {"Accept", "", "", false}}},
        {"curl -d '{}' -H 'Content-Type:' http://h", {{"Content-Type", "", "", false}}},
        // A typed Cookie header stands in place of the -b texts.
        {"curl -b a=1 -H 'Cookie: b=2' http://h", {{"Cookie", "b=2", "", true}}},
        {"curl -H 'cookie: b=2' -b a=1 http://h", {{"cookie", "b=2", "", true}}},
        {"curl -b a=1 -b c=3 http://h", {{"Cookie", "a=1;c=3", "", true}}},
        {"curl -b a=1 -H 'Cookie:' http://h", {}},
        {"curl -H @headers.txt -H 'X-After: 1' http://h",
         {{"Accept", "text/html", "", true}, {"X-Id", "7", "", true}, {"X-After", "1", "", true}}},
        // A cookie file's cookies for the URL, in curl's order, ahead of the
        // -b texts; a typed Cookie header leaves them their own.
        {"curl -b cookies.txt http://h/api/x",
         {{"Cookie", "pathc=p; longname=l; hid=h1; sid=new", "", true}}},
        {"curl -b cookies.txt https://h/api/x",
         {{"Cookie", "pathc=p; longname=l; sec=s; hid=h1; sid=new", "", true}}},
        {"curl -b cookies.txt -b a=1 http://sub.h/", {{"Cookie", "longname=l; a=1", "", true}}},
        {"curl -b cookies.txt -H 'Cookie: z=9' http://h/",
         {{"Cookie", "z=9", "", true}, {"Cookie", "longname=l; hid=h1; sid=new", "", true}}},
        {"curl -b cookies.txt http://elsewhere/", {}},
    };
    for (auto const& c : cases) {
        // The fake files matter here: headers.txt, cookies.txt and the time of stamp.txt all feed
        // rows of this table.
        auto r = import_curl_command(c.text, fake_files());
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->request.headers, c.headers) << c.text;
        // No row may cause a note; a command that does belongs in a table with a notes column.
        EXPECT_TRUE(r->notes.empty()) << c.text;
    }
    // curl reads no date in these, and sends no condition.
    for (auto const* date :
         {"next tuesday", "2024-01-31", "2024-01-31T10:00:00Z", "=20240131", "31 Foo 2024"}) {
        // The quotes keep "next tuesday" one argument. The fake files know the time of stamp.txt
        // alone, so these texts fail as a file as well as a date, and the note is the result.
        auto r = import_curl_command(fmt::format("curl -z '{}' http://h", date), fake_files());
        ASSERT_TRUE(r);
        // The import itself still succeeds; the condition is the one thing left out.
        EXPECT_TRUE(r->request.headers.empty()) << date;
        EXPECT_EQ(
            r->notes,
            (std::vector<std::string>{fmt::format(
                "The time condition {} is neither a date nor a file: no condition header is sent", date)}))
            << date;
    }
}

// Data curl reads from files becomes the body; a file that cannot be read
// leaves its name and a note.
TEST(RequestFromCurl, DataFiles) {
    struct Case {
        char const* text;
        // Which kind of body the data became; it also decides what the next column is compared
        // with.
        request::BodyMode mode;
        char const* body;  // the raw body, or the binary file
        std::vector<KeyValue> form;
        std::vector<std::string> notes;
    };
    using request::BodyMode;
    // The name is sent with its "@", as the rows with "@missing.txt" and "@-" show, so the body
    // says what was asked for.
    std::string const unread =
        "Couldn't read the data file missing.txt: the request sends its name as written";
    // -d strips line ends from a file: "one\r\ntwo\n" becomes "onetwo", and form.txt becomes
    // "a=1&b=x+y", which splits into two rows. --data-binary and --json keep them, and
    // --data-urlencode encodes them, so they are back in the decoded note row. A file that is not
    // text becomes a binary body that points at its path, and --data-raw gives "@" no meaning.
    Case const cases[] = {
        {"curl -d @lines.txt -H 'Content-Type: text/plain' http://h", BodyMode::raw, "onetwo", {}, {}},
        {"curl --data-binary @lines.txt -H 'Content-Type: text/plain' http://h",
         BodyMode::raw,
         "one\r\ntwo\n",
         {},
         {}},
        {"curl --json @doc.json http://h", BodyMode::raw, "{\"a\": 1}\n", {}, {}},
        {"curl -d @form.txt http://h",
         BodyMode::form_url_encoded,
         "",
         {{"a", "1", "", true}, {"b", "x y", "", true}},
         {}},
        {"curl --data-urlencode note@lines.txt -d k=v http://h",
         BodyMode::form_url_encoded,
         "",
         {{"note", "one\r\ntwo\n", "", true}, {"k", "v", "", true}},
         {}},
        {"curl --data-binary @/data/blob.bin http://h", BodyMode::binary_file, "/data/blob.bin", {}, {}},
        {"curl -d @missing.txt -H 'Content-Type: text/plain' http://h",
         BodyMode::raw,
         "@missing.txt",
         {},
         {unread}},
        {"curl -d @- -H 'Content-Type: text/plain' http://h",
         BodyMode::raw,
         "@-",
         {},
         {"Couldn't read the data file -: the request sends its name as written"}},
        {"curl --data-raw @lines.txt -H 'Content-Type: text/plain' http://h",
         BodyMode::raw,
         "@lines.txt",
         {},
         {}},
    };
    for (auto const& c : cases) {
        auto r = import_curl_command(c.text, fake_files());
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->request.body_mode, c.mode) << c.text;
        // For a binary file the expected text is the path; for the other modes it is the body,
        // which is empty when the data went into form rows.
        EXPECT_EQ(c.mode == BodyMode::binary_file ? r->request.binary_file : r->request.body, c.body)
            << c.text;
        EXPECT_EQ(r->request.form_params, c.form) << c.text;
        EXPECT_EQ(r->notes, c.notes) << c.text;
    }
    // The same file under -G goes into the query, where "x+y" stays as written; as a form row
    // above it was decoded to "x y".
    auto query = import_curl_command("curl -G -d @form.txt http://h", fake_files());
    ASSERT_TRUE(query);
    EXPECT_EQ(query->request.params, (std::vector<KeyValue>{{"a", "1", "", true}, {"b", "x+y", "", true}}));
}

// Bytes of a shell escape that are not UTF-8 are read as Latin-1 outside
// the URL, as no collection file or session could keep them, and the note
// says where.
TEST(RequestFromCurl, EscapesThatAreNotUtf8AreReadAsLatin1) {
    // The raw string leaves each backslash for the command parser, which reads the $'...' escapes
    // itself. Each "\xe9" is then a single byte, and such a byte alone is not UTF-8.
    auto r = import_curl_command(R"(curl $'https://x.test/caf\xe9' -H $'X-Name: \xe9t\xe9' -d 'a=1')",
                                 fake_files());
    ASSERT_TRUE(r) << r.error().message;
    // A URL keeps its bytes, percent-encoded.
    EXPECT_EQ(r->request.url, "https://x.test/caf%E9");
    ASSERT_FALSE(r->request.headers.empty());
    // Byte 0xE9 is U+00E9 in Latin-1, so both ends of the value become that letter around the "t".
    EXPECT_EQ(r->request.headers[0].value, "\u00e9t\u00e9");
    // The note names the headers alone: the URL had such a byte too, but nothing in it was read
    // differently.
    EXPECT_EQ(r->notes, std::vector<std::string>{
                            "Text of the command that is not UTF-8 (headers) was read as Latin-1"});
    // The same letter already in UTF-8 needs no conversion, so there must be no note.
    auto plain = import_curl_command("curl 'https://x.test/caf\u00e9'", fake_files());
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->notes.empty());
}

// The shell hands curl "~" expanded; the paste does the same.
TEST(RequestFromCurl, LeadingTildeIsTheHomeFolder) {
    // The expansion has to come before the upload name is taken and the path stored: "~" becomes
    // "/data", and the name added to the URL is still "blob.bin".
    auto upload = import_curl_command("curl -T ~/blob.bin http://h/up/", fake_files());
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->request.binary_file, "/data/blob.bin");
    EXPECT_EQ(upload->request.url, "http://h/up/blob.bin");
    // Within quotes a shell leaves "~" alone, so the path must stay as typed.
    auto quoted = import_curl_command("curl -T '~/blob.bin' http://h/up/", fake_files());
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->request.binary_file, "~/blob.bin");
}

TEST(RequestFromCurl, BasicCredentials) {
    // The text is split at the first colon alone, so a password may hold colons itself: "me" and
    // "p:w".
    auto r = build("curl -u 'me:p:w' http://h");
    EXPECT_EQ(r.auth.kind, auth::AuthKind::basic);
    EXPECT_EQ(r.auth.username, "me");
    EXPECT_EQ(r.auth.password, "p:w");
}

TEST(RequestFromCurl, OtherAuthSchemesKeepTheirKind) {
    using auth::AuthKind;
    struct Case {
        char const* text;
        AuthKind kind;
        char const* user;
        // The part before the backslash, split off only where the kind shown is NTLM. With Digest
        // and Basic alone, "CORP\me" stays whole as the user name.
        char const* domain;
        // Leaves out the scheme already in kind, and is empty where the command allows a single
        // scheme.
        std::vector<AuthKind> also;  // the further schemes the send may answer
        char const* note;  // the schemes answered, for the note; "!" before: curl also has Negotiate
    };
    // The order of the options does not matter: "--ntlm --basic" and "--basic --ntlm" give the
    // same result. Digest comes ahead of NTLM, and NTLM ahead of Basic, except that a user name
    // with a domain puts NTLM first where it is allowed, since that is the kind that keeps the
    // domain apart. Negotiate alone becomes NTLM without a note; a note comes where there is a
    // choice of schemes.
    Case const cases[] = {
        {"curl --digest -u me:pw http://h", AuthKind::digest, "me", "", {}, ""},
        {"curl --ntlm -u 'CORP\\me:pw' http://h", AuthKind::ntlm, "me", "CORP", {}, ""},
        {"curl --negotiate -u me:pw http://h", AuthKind::ntlm, "me", "", {}, ""},
        {"curl -u me:pw --basic http://h", AuthKind::basic, "me", "", {}, ""},
        // curl allows every scheme named, asks first and answers with the
        // strongest the server offers; so does the request, and the auth
        // shows the strongest.
        {"curl --anyauth -u me:pw http://h",
         AuthKind::digest,
         "me",
         "",
         {AuthKind::ntlm, AuthKind::basic},
         "!Digest, NTLM or Basic"},
        {"curl --anyauth -u 'CORP\\me:pw' http://h",
         AuthKind::ntlm,
         "me",
         "CORP",
         {AuthKind::digest, AuthKind::basic},
         "!Digest, NTLM or Basic"},
        {"curl --ntlm --basic -u me:pw http://h",
         AuthKind::ntlm,
         "me",
         "",
         {AuthKind::basic},
         "NTLM or Basic"},
        {"curl --basic --ntlm -u me:pw http://h",
         AuthKind::ntlm,
         "me",
         "",
         {AuthKind::basic},
         "NTLM or Basic"},
        {"curl -u me:pw --digest --basic http://h",
         AuthKind::digest,
         "me",
         "",
         {AuthKind::basic},
         "Digest or Basic"},
        {"curl -u me:pw --basic --digest http://h",
         AuthKind::digest,
         "me",
         "",
         {AuthKind::basic},
         "Digest or Basic"},
        {"curl -u me:pw --ntlm --digest http://h",
         AuthKind::digest,
         "me",
         "",
         {AuthKind::ntlm},
         "Digest or NTLM"},
        {"curl -u 'CORP\\me:pw' --ntlm --digest http://h",
         AuthKind::ntlm,
         "me",
         "CORP",
         {AuthKind::digest},
         "Digest or NTLM"},
        {"curl -u 'CORP\\me:pw' --digest --basic http://h",
         AuthKind::digest,
         "CORP\\me",
         "",
         {AuthKind::basic},
         "Digest or Basic"},
        // Negotiate is answered with NTLM, as where it stands alone.
        {"curl -u me:pw --negotiate --basic http://h",
         AuthKind::ntlm,
         "me",
         "",
         {AuthKind::basic},
         "!NTLM or Basic"},
        {"curl -u me:pw --anyauth --basic http://h",
         AuthKind::digest,
         "me",
         "",
         {AuthKind::ntlm, AuthKind::basic},
         "!Digest, NTLM or Basic"},
    };
    // Each command gives the password "pw", so it is checked without a column of its own.
    for (auto const& c : cases) {
        auto imported = import_curl_command(c.text, fake_files());
        ASSERT_TRUE(imported) << c.text;
        auto const& r = imported->request;
        EXPECT_EQ(r.auth.kind, c.kind) << c.text;
        EXPECT_EQ(r.auth.username, c.user) << c.text;
        EXPECT_EQ(r.auth.password, "pw") << c.text;
        EXPECT_EQ(r.auth.ntlm_domain, c.domain) << c.text;
        EXPECT_EQ(r.auth.also_answers, c.also) << c.text;
        std::vector<std::string> notes;
        std::string_view note = c.note;
        // The mark is taken off before the text goes into the note: "!NTLM or Basic" gives the
        // note on Negotiate with "NTLM or Basic". An empty text adds nothing, so the row then
        // demands that the import has no notes at all.
        if (note.starts_with('!'))
            notes.push_back(fmt::format(kAuthChoiceNoNegotiateNote, note.substr(1)));
        else if (!note.empty())
            notes.push_back(fmt::format(kAuthChoiceNote, note));
        EXPECT_EQ(imported->notes, notes) << c.text;
    }
    // A typed Authorization header stands in place of every scheme.
    auto typed =
        import_curl_command("curl --anyauth -u me:pw -H 'Authorization: Bearer t' http://h", fake_files());
    // With the scheme gone there is no choice left to report, so the note on --anyauth must go
    // with it.
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->request.auth.kind, auth::AuthKind::none);
    EXPECT_TRUE(typed->notes.empty());

    // The third and fourth parts of the --aws-sigv4 value are the region and the service, and the
    // two keys come from --user, split at the colon.
    auto aws = build("curl --aws-sigv4 'aws:amz:eu-west-1:s3' --user 'AKID:SECRET' https://h");
    EXPECT_EQ(aws.auth.kind, auth::AuthKind::aws_sig_v4);
    EXPECT_EQ(aws.auth.aws->access_key, "AKID");
    EXPECT_EQ(aws.auth.aws->secret_key, "SECRET");
    EXPECT_EQ(aws.auth.aws->region, "eu-west-1");
    EXPECT_EQ(aws.auth.aws->service, "s3");
    // Parts left out stay empty; the region is not filled in by a guess.
    EXPECT_EQ(build("curl --aws-sigv4 aws:amz -u a:b https://h").auth.aws->region, "");

    // The blank in the token is kept, as the value is taken whole.
    auto bearer = build("curl --oauth2-bearer 'tok en' https://h");
    EXPECT_EQ(bearer.auth.kind, auth::AuthKind::bearer);
    EXPECT_EQ(bearer.auth.token, "tok en");
    // A URL without a path gets "/".
    EXPECT_EQ(bearer.url, "https://h/");
}

}  // namespace
}  // namespace domain::curl
