/*
 * Checks the maps through which scripts see the request, the response, the run's info and its data
 * row, and how a script's type text is read. No script runs: records are filled in memory,
 * converted, and compared by their Rhai debug text. That text shows type and order as well as
 * value, since strings are quoted, numbers are not, unit is `()` and entries appear in map order,
 * so reordering keys in a conversion breaks these tests.
 */
#include "domain/script/script_maps.h"

#include <gtest/gtest.h>

#include "platform/rhai/format.h"

namespace domain::script {
namespace {

namespace rhai = platform::rhai;
using request::KeyValue;

// An absent key gives "(missing)" and a key holding unit gives "()", so the two cannot be mistaken
// for each other.
std::string shown(rhai::Map const& map, std::string_view key) {
    auto const* v = map.find(key);
    return v ? rhai::debug_text(*v) : "(missing)";
}

// Builds a 200 OK record whose size, raw bytes and text agree with one body.
response::ResponseRecord received(std::string body, std::vector<response::HeaderPair> headers = {}) {
    response::ResponseRecord record;
    record.status = 200;
    record.status_text = "OK";
    record.headers = std::move(headers);
    record.size = body.size();
    // Size and raw bytes are taken before the body is moved on the next line; after the move its
    // content can no longer be relied on.
    record.view.raw = response::RawBytes(body);
    record.view.body = std::move(body);
    record.duration_ms = 12;
    return record;
}

TEST(ScriptMaps, TheRequestMapHasEnabledNamedRowsOnly) {
    request::RequestState r;
    r.method = "post";
    r.url = "http://h/users/:id";
    r.params = {{"q", "1", "", true}, {"off", "x", "", false}};
    r.path_params = {{"id", "7", "", true}, {" ", "blank", "", true}};
    // `X-A` and `x-a` meet in `headers`, where names are lower-cased and the last value wins, but
    // both stay in `headerRows` with their own spelling.
    r.headers = {{"Content-Type", "text/plain", "", true},
                 {"X-A", "first", "", true},
                 {"x-a", "second", "", true},
                 {"Hidden", "h", "", false},
                 {"  ", "spaces", "", true}};
    r.body = "raw text";
    // The mode is form, yet the map is expected to show the raw text: `body` does not follow the
    // mode.
    r.body_mode = request::BodyMode::form_url_encoded;
    auto map = script_request_map(r);
    std::vector<std::string> keys;
    for (auto const& [k, v] : map.items()) keys.push_back(k);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"method", "url", "body", "headers", "headerRows", "pathParams"}));
    EXPECT_EQ(shown(map, "method"), R"("post")");
    EXPECT_EQ(shown(map, "url"), R"("http://h/users/7?q=1")");
    EXPECT_EQ(shown(map, "body"), R"("raw text")");
    EXPECT_EQ(shown(map, "headers"), R"(#{"content-type": "text/plain", "x-a": "second"})");
    EXPECT_EQ(shown(map, "headerRows"),
              R"([#{"key": "Content-Type", "value": "text/plain"}, #{"key": "X-A", "value": "first"}, )"
              R"(#{"key": "x-a", "value": "second"}])");
    EXPECT_EQ(shown(map, "pathParams"), R"(#{"id": "7"})");
}

// `body` and `data` hold the parsed value when the body is JSON and the plain text otherwise,
// while `text` holds the characters received. The JSON text `null` therefore gives unit, but an
// empty body gives an empty string.
TEST(ScriptMaps, TheResponseMapOfAReceivedResponse) {
    struct Case {
        char const* name;
        std::string body;
        char const* body_shown;
    } const cases[] = {
        {"JSON object", R"({"a":[1,2.5,null]})", R"(#{"a": [1, 2.5, ()]})"},
        {"JSON null", "null", "()"},
        {"not JSON", "plain {", R"("plain {")"},
        {"empty", "", R"("")"},
    };
    for (auto const& c : cases) {
        auto map = script_response_map(received(c.body, {{"A", "b"}}));
        EXPECT_EQ(shown(map, "body"), c.body_shown) << c.name;
        EXPECT_EQ(shown(map, "data"), c.body_shown) << c.name;
        EXPECT_EQ(shown(map, "text"), rhai::debug_text(rhai::Value::string(c.body))) << c.name;
    }
    // Two bytes of body and 25 of header make the total of 27; `dataBuffer` lists the bytes as
    // numbers, 97 and 98 for "ab".
    auto map = script_response_map(received("ab", {{"A", "b"}}));
    EXPECT_EQ(shown(map, "status"), "200");
    EXPECT_EQ(shown(map, "statusText"), R"("OK")");
    EXPECT_EQ(shown(map, "responseTime"), "12");
    EXPECT_EQ(shown(map, "size"), "2");
    EXPECT_EQ(shown(map, "headerSize"), "25");  // 17 for the status line, 6 for A: b, 2 for the blank line
    EXPECT_EQ(shown(map, "totalSize"), "27");
    EXPECT_EQ(shown(map, "sizes"), R"(#{"body": 2, "header": 25, "total": 27})");
    EXPECT_EQ(shown(map, "headers"), R"(#{"a": "b"})");
    EXPECT_EQ(shown(map, "headerRows"), R"([#{"key": "A", "value": "b"}])");
    EXPECT_EQ(shown(map, "dataBuffer"), "[97, 98]");
}

TEST(ScriptMaps, AResponseWithoutStatusGivesUnitForWhatTheStatusLineWouldHaveBrought) {
    // Only the error is set, so the conversion works from the record's defaults.
    response::ResponseRecord failed;
    failed.error = "connection refused";
    auto map = script_response_map(failed);
    for (auto key : {"status", "statusText", "responseTime", "body", "data", "text", "headers", "headerRows",
                     "dataBuffer"})
        EXPECT_EQ(shown(map, key), "()") << key;
    // Sizes stay numbers and `cookies` stays a map even here, unlike the keys above that become
    // unit.
    EXPECT_EQ(shown(map, "size"), "0");
    EXPECT_EQ(shown(map, "headerSize"), "15");  // "HTTP/1.1 0 " and CR LF, then the blank line
    EXPECT_EQ(shown(map, "totalSize"), "15");
    EXPECT_EQ(shown(map, "cookies"), "#{}");
}

// The header name matches in any case and the text up to the first `;` counts. It is split at its
// first `=` and trimmed, so ` a = b=c ` gives `a` the value `b=c`; `flag` has no `=` and is
// skipped. The second `sid` replaces the value but keeps the first one's place.
TEST(ScriptMaps, SetCookieHeadersGiveTheCookiesMap) {
    auto record = received("", {{"Set-Cookie", "sid=abc; Path=/"},
                                {"set-cookie", "flag; Secure"},
                                {"SET-COOKIE", " a = b=c ;x"},
                                {"Set-Cookie", "sid=later"},
                                {"X-Other", "k=v"}});
    EXPECT_EQ(shown(script_response_map(record), "cookies"), R"(#{"sid": "later", "a": "b=c"})");
}

// The body's text is the record's own, or for bytes that are not UTF-8 the
// text decoded once (three bytes of U+FFFD for each): "text", and "body" and
// "data" of a body that is no JSON, are that one string, not copies of it.
TEST(ScriptMaps, TheBodyTextIsHeldOnceWhateverTheBytes) {
    struct Case {
        char const* name;
        std::string bytes;
        bool decoded;
    } const cases[] = {
        {"ASCII", std::string(1 << 16, 'a'), false},
        {"not UTF-8", std::string(1 << 16, '\xFF'), true},
    };
    for (auto const& c : cases) {
        response::ResponseRecord record;
        record.status = 200;
        record.size = c.bytes.size();
        record.view.body = c.bytes;
        // Filled by hand because `received` gives the raw bytes separately; here they are declared
        // to be the body itself.
        record.view.raw = response::RawBytes::same_as_body();
        auto const map = script_response_map(record);
        std::string const& text = map.find("text")->text();
        // Addresses are compared, not contents: an equal copy would fail.
        EXPECT_EQ(map.find("body")->text().data(), text.data()) << c.name;
        EXPECT_EQ(map.find("data")->text().data(), text.data()) << c.name;
        if (c.decoded) {
            // 65536 bytes of 0xFF, each replaced by a three-byte character, make 196608.
            EXPECT_EQ(text.size(), 3 * c.bytes.size()) << c.name;
        } else {
            EXPECT_EQ(text.data(), record.view.body.data()) << c.name << ": the record's own text";
        }
    }
}

TEST(ScriptMaps, ABodyPastTheArrayLimitHasNoDataBuffer) {
    // One byte over the limit turns `dataBuffer` into unit, while `text` still holds the whole
    // body.
    auto record = received(std::string(kMaxDataBufferBytes + 1, 'x'));
    auto map = script_response_map(record);
    EXPECT_EQ(shown(map, "dataBuffer"), "()");
    EXPECT_EQ(map.find("text")->text().size(), kMaxDataBufferBytes + 1);
}

TEST(ScriptMaps, TheInfoAndDataMaps) {
    auto state = new_script_run_state();
    state.label = "Login";
    state.request_id = "r-1";
    state.environment_label = "Dev";
    state.collection_name = "Shop";
    state.iteration = 2;
    state.iteration_count = 5;
    struct Case {
        char const* event;
        char const* postman;
    } const cases[] = {{"before-request", "prerequest"}, {"after-response", "test"}, {"tests", "test"}};
    // Both `after-response` and `tests` map to Postman's `test`. The loop leaves `event_name` at
    // "tests", which the full comparison below relies on.
    for (auto const& c : cases) {
        state.event_name = c.event;
        auto info = script_info_map(state);
        EXPECT_EQ(shown(info, "postmanEventName"), std::string("\"") + c.postman + "\"") << c.event;
    }
    EXPECT_EQ(
        rhai::debug_text(rhai::Value::map(script_info_map(state))),
        R"(#{"requestName": "Login", "eventName": "tests", "postmanEventName": "test", "iteration": 2, )"
        R"("iterationCount": 5, "requestId": "r-1", "environmentName": "Dev", "collectionName": "Shop"})");
    // A repeated name takes the last value at its first position, and "1" stays a string.
    EXPECT_EQ(rhai::debug_text(rhai::Value::map(script_data_map({{"user", "a"}, {"n", "1"}, {"user", "b"}}))),
              R"(#{"user": "b", "n": "1"})");
}

// Case and surrounding spaces are ignored and the hyphen may be left out, but an underscore is not
// accepted in its place; unknown or empty text gives no kind.
TEST(ScriptMaps, ScriptKindsAreReadLoosely) {
    using opencollection::ScriptKind;
    struct Case {
        char const* type;
        std::optional<ScriptKind> kind;
    } const cases[] = {
        {"Before-Request", ScriptKind::before_request},
        {" pre-request ", ScriptKind::before_request},
        {"prerequest", ScriptKind::before_request},
        {"POST-RESPONSE", ScriptKind::after_response},
        {"postresponse", ScriptKind::after_response},
        {"after-response", ScriptKind::after_response},
        {"Tests", ScriptKind::tests},
        {"test", ScriptKind::tests},
        {"pre_request", std::nullopt},
        {"", std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(opencollection::script_kind_from_type(c.type), c.kind) << c.type;
}

}  // namespace
}  // namespace domain::script
