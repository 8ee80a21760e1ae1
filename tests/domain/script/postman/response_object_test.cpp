/*
 * Checks the response object as scripts see it: status texts, body forms, JSON parsing with error
 * positions, sizes, content info and the `to` hook. Each table row describes a response as a
 * `Record`, which `make` turns into a response record and then into the script object. The object
 * is pushed as `r`, and the debug text of the script's value is compared. The last test also works
 * on a hook shared by the whole process, so it has to put that back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "domain/script/postman/assertion_hook.h"
#include "domain/script/postman/members.h"
#include "domain/script/postman/response.h"
#include "pm_fixture.h"

namespace {

using platform::rhai::Value;
using pm_test::PmRun;
namespace pm = domain::script::postman;
using Headers = std::vector<std::pair<std::string, std::string>>;

// The parts of a response that the rows vary. `body` is decoded text and `raw` the bytes as
// received; `status` without a value stands for a response that has no code.
struct Record {
    std::optional<std::uint16_t> status = 200;
    std::string status_text;
    std::string body;
    std::optional<std::string> raw;
    Headers headers;
};

// Defaults let a row name just what it tests; a row that needs headers must also spell out the
// arguments before them.
Record rec(std::optional<std::uint16_t> status = 200, std::string text = "", std::string body = "",
           std::optional<std::string> raw = std::nullopt, Headers headers = {}) {
    return Record{status, std::move(text), std::move(body), std::move(raw), std::move(headers)};
}

std::shared_ptr<pm::PmResponse> make(Record const& r) {
    domain::response::ResponseRecord record;
    record.status = r.status;
    record.status_text = r.status_text;
    record.view.body = r.body;
    // The raw bytes are set just when a row gives them, because their presence decides whether the
    // object offers a stream in place of body text.
    if (r.raw) record.view.raw = domain::response::RawBytes(*r.raw);
    record.headers = r.headers;
    // A fixed duration, which the rows read back as a `responseTime` of 42.
    record.duration_ms = 42;
    return pm::PmResponse::from_record(record);
}

struct ResponseCase {
    char const* name;
    Record record;
    char const* script;
    char const* expected;
};

// A fresh run and response for each row, as some scripts add headers to theirs.
void run_cases(std::vector<ResponseCase> const& cases) {
    for (auto const& c : cases) {
        PmRun run;
        run.scope.push("r", pm::pm_object_value(make(c.record)));
        EXPECT_EQ(run.run(c.script), c.expected) << c.name;
    }
}

// An empty status text is filled from the table of standard phrases, and a code without a phrase
// gives "Unknown". A text of its own is kept, while `details()` still reports the standard "OK"
// beside it. Without a status, `responseTime` is undefined too, although the record has a
// duration. For a raw body, the byte 255 is not valid UTF-8, so `text()` shows the replacement
// character while the stream keeps 97 and 255.
TEST(PmResponseObject, StatusCodeAndBody) {
    run_cases({
        {"reason from table", rec(404), "[r.status, r.reason(), r.code, r.responseTime]",
         "[\"Not Found\", \"Not Found\", 404, 42]"},
        {"code without phrase", rec(299), "r.status", "\"Unknown\""},
        {"no code", rec(std::nullopt), "[r.status, r.code, r.responseTime]", "[\"Unknown\", (), ()]"},
        {"own status text", rec(200, "Fine"), "[r.status, r.details()]",
         "[\"Fine\", #{\"name\": \"Fine\", \"detail\": \"OK\", \"code\": 200, \"standardName\": \"OK\"}]"},
        {"raw body", rec(200, "", "", std::string("a\xFF", 2)),
         "[r.body, r.text(), type_of(r.stream), r.responseSize, r.toJSON().stream, "
         "r.toJSON().contains(\"body\")]",
         "[(), \"a\xEF\xBF\xBD\", \"blob\", 2, #{\"type\": \"Buffer\", \"data\": [97, 255]}, false]"},
        {"keys always seven", rec(std::nullopt), "js_object_keys(r)",
         "[\"id\", \"status\", \"code\", \"headers\", \"body\", \"cookies\", \"responseTime\"]"},
        {"toJSON", rec(200, "", "x", std::nullopt, {{"A", "b"}}), "r.toJSON().keys()",
         "[\"id\", \"status\", \"code\", \"header\", \"body\", \"cookie\", \"responseTime\"]"},
        {"cookies empty", rec(200, "", "", std::nullopt, {{"Set-Cookie", "a=1"}}), "r.cookies.count()", "0"},
        {"mime discontinued", rec(), "r.mime()",
         "error: Error: `Response#mime` has been discontinued, use `Response#contentInfo` instead."},
        {"not callable", rec(), "pm_invoke(r)", "error: TypeError: Response is not a function"},
        {"headers shared", rec(200, "", "", std::nullopt, {{"A", "b"}}),
         "r.headers.add(#{key: \"C\", value: \"d\"}); r.headers.count()", "2"},
        {"method value", rec(200, "", "hi"), "let f = r.text; js_call(f, [])", "\"hi\""},
    });
}

// Error positions are line:column, both counted from 1 for a character that is found. In "{\n  x}"
// the x comes after two spaces on the second line, so it is at 2:3. Input that ends too early
// reports the last column read, which is 0 for an empty body. A reviver that returns undefined
// removes an object's key, but in an array the slot stays, so the later items keep their index.
TEST(PmResponseObject, JsonAndJsonp) {
    run_cases({
        {"empty body", rec(200, "", ""), "r.json()", "error: JSONError: Unexpected token at 1:0"},
        {"two byte order marks", rec(200, "", "\xEF\xBB\xBF\xEF\xBB\xBF{\"a\":1}"), "r.json()",
         "#{\"a\": 1}"},
        {"open brace", rec(200, "", "{"), "r.json()", "error: JSONError: Unexpected token at 1:1"},
        {"bad key", rec(200, "", "{x}"), "r.json()", "error: JSONError: Unexpected token 'x' at 1:2"},
        {"second line", rec(200, "", "{\n  x}"), "r.json()", "error: JSONError: Unexpected token 'x' at 2:3"},
        {"jsonp wrapper", rec(200, "", "cb({\"a\":1});"), "r.jsonp()", "#{\"a\": 1}"},
        {"jsonp without wrapper", rec(200, "", "{\"a\":1}"), "r.jsonp()", "#{\"a\": 1}"},
        {"reviver drops numbers", rec(200, "", "{\"a\":1,\"b\":\"x\"}"),
         "r.json(|k, v| if type_of(v) == \"i64\" { () } else { v })", "#{\"b\": \"x\"}"},
        {"reviver keeps array slots", rec(200, "", "[1,\"x\"]"),
         "r.json(|k, v| if type_of(v) == \"i64\" { () } else { v })", "[(), \"x\"]"},
        {"reviver error", rec(200, "", "[1]"), "r.json(|k, v| throw \"bad\")", "error: bad"},
    });
}

// A numeric Content-Length wins over the real body length; "abc" falls back to the 5 bytes of
// "hello". The header size of 25 is 17 for "HTTP/1.1 200 OK" with its line end, 6 for "A: b" with
// its own, and 2 for the closing blank line.
TEST(PmResponseObject, SizeContentInfoEncoding) {
    // Content types are compared without regard to case, and a quoted "UTF-8" becomes utf8. A
    // vendor JSON type is recognised as JSON but has no file extension, so its file name is
    // "response" without a suffix. A name from Content-Disposition is used without its quotes or
    // surrounding spaces. The gzip row passes its length because a plain C string would stop at
    // the zero byte; the first two bytes alone are not enough to be taken as gzip.
    run_cases({
        {"content length wins", rec(200, "", "hello", std::nullopt, {{"Content-Length", "12"}}),
         "r.size().body", "12"},
        {"bad content length", rec(200, "", "hello", std::nullopt, {{"Content-Length", "abc"}}),
         "r.size().body", "5"},
        {"header size", rec(200, "OK", "", std::nullopt, {{"A", "b"}}), "r.size()",
         "#{\"body\": 0, \"header\": 25, \"total\": 25}"},
        {"default content info", rec(), "r.contentInfo()",
         "#{\"contentType\": \"text/plain\", \"mimeType\": \"text\", \"mimeFormat\": \"plain\", \"charset\": "
         "\"utf8\", \"fileExtension\": \"txt\", \"fileName\": \"response.txt\"}"},
        {"json with quoted charset",
         rec(200, "", "", std::nullopt, {{"Content-Type", "Application/JSON; Charset=\"UTF-8\""}}),
         "r.contentInfo()",
         "#{\"contentType\": \"application/json\", \"mimeType\": \"text\", \"mimeFormat\": \"json\", "
         "\"charset\": "
         "\"utf8\", \"fileExtension\": \"json\", \"fileName\": \"response.json\"}"},
        {"vendor json", rec(200, "", "", std::nullopt, {{"Content-Type", "application/vnd.api+json"}}),
         "let i = r.contentInfo(); [i.mimeType, i.mimeFormat, i.contains(\"fileExtension\"), i.fileName]",
         "[\"text\", \"json\", false, \"response\"]"},
        {"svg", rec(200, "", "", std::nullopt, {{"Content-Type", "image/svg+xml"}}),
         "let i = r.contentInfo(); [i.mimeType, i.mimeFormat, i.fileExtension]",
         "[\"image\", \"image\", \"svg\"]"},
        {"octet stream", rec(200, "", "", std::nullopt, {{"Content-Type", "application/octet-stream"}}),
         "let i = r.contentInfo(); [i.mimeType, i.mimeFormat, i.fileExtension]",
         "[\"application\", \"raw\", \"bin\"]"},
        {"unknown type", rec(200, "", "", std::nullopt, {{"Content-Type", "foo/bar"}}),
         "let i = r.contentInfo(); [i.mimeType, i.mimeFormat]", "[\"unknown\", \"raw\"]"},
        {"quoted file name",
         rec(200, "", "", std::nullopt,
             {{"Content-Disposition", "attachment; filename=\"report.pdf\"; size=3"}}),
         "r.contentInfo().fileName", "\"report.pdf\""},
        {"bare file name",
         rec(200, "", "", std::nullopt, {{"Content-Disposition", "attachment; filename= a.txt ; x"}}),
         "r.contentInfo().fileName", "\"a.txt\""},
        {"data uri", rec(200, "", "hi"), "r.dataURI()", "\"data:text/plain;base64, aGk=\""},
        {"gzip body", rec(200, "", "", std::string("\x1F\x8B\x08\x00", 4)), "r.encoding()",
         "#{\"format\": \"gzip\", \"source\": \"body\"}"},
        {"two bytes not gzip", rec(200, "", "", std::string("\x1F\x8B", 2)), "r.encoding()",
         "#{\"format\": (), \"source\": ()}"},
        {"header encoding", rec(200, "", "", std::nullopt, {{"Content-Encoding", "br"}}), "r.encoding()",
         "#{\"format\": \"br\", \"source\": \"header\"}"},
    });
}

TEST(PmResponseObject, ToHookAndStatusText) {
    PmRun run;
    run.scope.push("r", pm::pm_object_value(make(rec())));
    // Until chai installs its factory, `to` reads as undefined (an engine
    // of an earlier test in this process may have installed it).
    pm::set_pm_assertion_factory(nullptr);
    EXPECT_EQ(run.run("r.to"), "()");
    // The same `r` gives a new answer, so the factory is looked up when `to` is read and not when
    // the response is built.
    pm::set_pm_assertion_factory([](Value) { return Value::string("assertion"); });
    EXPECT_EQ(run.run("r.to"), "\"assertion\"");
    // The factory outlives this test, so it is cleared for the ones that run after it in the same
    // process.
    pm::set_pm_assertion_factory(nullptr);
    EXPECT_EQ(pm::response_status_text(418, ""), "I'm a teapot");
    // A code without a phrase in the table gives "Unknown" when the response brings no text
    // either.
    EXPECT_EQ(pm::response_status_text(306, ""), "Unknown");
}

}  // namespace
