#include "domain/onboarding/postman/store_history.h"

#include <gtest/gtest.h>

#include "domain/onboarding/fixture.h"
#include "domain/onboarding/leveldb_writer.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/time/unix_now.h"

namespace {

using namespace domain::onboarding::postman;
using onboarding_test::Machine;
namespace fs = std::filesystem;
namespace v8 = leveldb_test::v8;
using platform::json::Value;

Value history_json(std::string_view text) {
    auto v = platform::json::parse(text);
    EXPECT_TRUE(v) << text;
    return v ? *v : Value();
}

domain::onboarding::leveldb::LevelDbObject record(std::string_view text) {
    return history_json(text).as_object();
}

std::string compact(Value const& v) { return platform::json::write_compact(v); }

TEST(PostmanStoreHistory, Rfc3339TimesWithOffsets) {
    struct Case {
        char const* text;
        std::optional<std::int64_t> millis;
    };
    std::vector<Case> const cases = {
        {"2024-02-29T10:00:00.000Z", 1709200800000},
        {"2024-02-29T11:00:00.000+01:00", 1709200800000},
        {"2024-02-29t09:30:00.5-00:30", 1709200800500},
        {"2024-02-29 10:00:00.123456789Z", 1709200800123},
        {"1969-12-31T23:59:59Z", -1000},
        {"2023-02-29T10:00:00Z", std::nullopt},
        {"2024-02-29T10:00:00", std::nullopt},
        {"2024-02-29T24:00:00Z", std::nullopt},
        {"2024-02-29T10:00:00.Z", std::nullopt},
        {"2024-02-29T10:00:00+0100", std::nullopt},
        {"2024-02-29T10:00:00Zjunk", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(parse_rfc3339_millis(c.text), c.millis) << c.text;
}

TEST(PostmanStoreHistory, StoredRecordsBecomeHistoryEntries) {
    auto converted = convert_stored_request(record(R"({
        "id": "req1", "createdAt": "2024-02-29T11:00:00.000+01:00", "method": "get", "url": "  https://api/x  ",
        "headerData": [{"key": "A", "value": null, "enabled": false}, 5, {"key": "B", "value": "b", "src": null,
                        "type": "text", "description": 7}, {"key": "C", "description": "d", "enabled": true}],
        "queryParams": [{"key": "q", "value": "1"}], "pathVariableData": "not rows",
        "dataMode": "params", "data": [{"key": "f", "value": "v"}], "auth": {"type": "bearer"}})"));
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->first, 1709200800000u);
    EXPECT_EQ(
        compact(converted->second),
        R"({"id":"req1","name":"https://api/x","time":1709200800000,"request":{"method":"GET","url":{"raw":"https://api/x","query":[{"key":"q","value":"1"}],"variable":[]},"header":[{"key":"A","disabled":true},{"key":"B","value":"b","type":"text"},{"key":"C","description":"d"}],"body":{"mode":"formdata","formdata":[{"key":"f","value":"v"}]},"auth":{"type":"bearer"}}})");

    struct Body {
        char const* members;
        char const* body;  // nullptr: no "body"
    };
    std::vector<Body> const bodies = {
        {R"("dataMode": "raw", "data": "text", "dataOptions": {"raw": {"language": "json"}})",
         R"({"mode":"raw","raw":"text","options":{"raw":{"language":"json"}}})"},
        {R"("dataMode": "raw", "data": 5)", R"({"mode":"raw","raw":"","options":null})"},
        {R"("dataMode": "urlencoded", "data": [{"key": "k"}])",
         R"({"mode":"urlencoded","urlencoded":[{"key":"k"}]})"},
        {R"("dataMode": "formdata", "data": null)", R"({"mode":"formdata","formdata":[]})"},
        {R"("dataMode": "binary", "data": {"src": "f"})", R"({"mode":"file","file":{"src":"f"}})"},
        {R"("dataMode": "graphql", "data": {"query": "q"})", R"({"mode":"graphql","graphql":{"query":"q"}})"},
        {R"("dataMode": "other", "data": "x")", nullptr},
        {R"("dataMode": "raw")", nullptr},
        {R"("dataMode": 3, "data": "x")", nullptr},
    };
    for (auto const& b : bodies) {
        auto c = convert_stored_request(
            record(std::string(R"({"createdAt": "x", "method": "", "url": "u", "headerData": 0, )") +
                   b.members + "}"));
        ASSERT_TRUE(c) << b.members;
        auto const* body = c->second.find("request")->find("body");
        if (!b.body) {
            EXPECT_EQ(body, nullptr) << b.members;
            continue;
        }
        ASSERT_NE(body, nullptr) << b.members;
        EXPECT_EQ(compact(*body), b.body) << b.members;
    }

    for (auto const* skipped : {R"({"createdAt": "x", "method": "GET", "url": "   ", "headerData": []})",
                                R"({"createdAt": "x", "method": "GET", "url": "u"})",
                                R"({"createdAt": 5, "method": "GET", "url": "u", "headerData": []})",
                                R"({"createdAt": "x", "url": "u", "headerData": []})"})
        EXPECT_FALSE(convert_stored_request(record(skipped))) << skipped;

    // A time it cannot read becomes the moment of the conversion.
    auto const before = static_cast<std::uint64_t>(platform::time::unix_millis_now());
    auto unparsed = convert_stored_request(
        record(R"({"createdAt": "later", "method": "GET", "url": "u", "headerData": []})"));
    auto const after = static_cast<std::uint64_t>(platform::time::unix_millis_now());
    ASSERT_TRUE(unparsed);
    EXPECT_GE(unparsed->first, before);
    EXPECT_LE(unparsed->first, after);
    EXPECT_EQ(unparsed->second.find("id")->as_string().size(), 36u);
    auto early = convert_stored_request(
        record(R"({"createdAt": "1960-01-01T00:00:00Z", "method": "GET", "url": "u", "headerData": []})"));
    EXPECT_EQ(early->first, 0u);
}

TEST(PostmanStoreHistory, DuplicatesGoByIdThenByMethodAndUrl) {
    HistorySeen seen;
    struct Case {
        char const* entry;
        bool kept;
    };
    std::vector<Case> const cases = {
        {R"({"id": "a", "request": {"method": "GET", "url": {"raw": "u"}}})", true},
        {R"({"id": "a", "request": {"method": "POST", "url": {"raw": "v"}}})", false},
        {R"({"id": "b", "request": {"method": "GET", "url": {"raw": "u"}}})", false},
        {R"({"id": "b", "request": {"method": "PUT", "url": {"raw": "u"}}})", false},
        {R"({"id": "c", "request": {"method": "PUT", "url": {"raw": "u"}}})", true},
        {R"({"request": {}})", true},
        {R"({"id": 5, "request": {"url": {}}})", false},
        {R"({"id": "d", "request": {"method": null}})", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(keep_unique_history_entry(history_json(c.entry), seen), c.kept) << c.entry;
}

std::string stored(std::string const& id, std::string const& url, std::string const& created) {
    return v8::serialized(
        v8::from_json(history_json(R"({"id": ")" + id + R"(", "createdAt": ")" + created +
                                   R"(", "method": "get", "url": ")" + url + R"(", "headerData": []})")));
}

void store(Machine const& m, std::string const& partition, std::string const& name,
           std::vector<std::string> const& records) {
    m.file("roaming/Postman/Partitions/" + partition + "/IndexedDB/" + name + "/000003.log",
           leveldb_test::log_file(records));
}

TEST(PostmanStoreHistory, ExtractsOneFileForAllStores) {
    Machine m;
    m.env.set("APPDATA", m.root() / "roaming");
    auto const older = "2024-01-01T00:00:00Z", newer = "2024-06-01T00:00:00Z",
               newest = "2024-06-02T00:00:00Z";
    store(m, "p1", "https_app.indexeddb.leveldb",
          {stored("old", "https://a", older), stored("new", "https://a", newer),
           stored("b", "https://b", newest), v8::serialized(v8::object({{v8::latin1("response"), "T"}}))});
    store(m, "p2", "https_app.indexeddb.leveldb", {stored("other", "https://a", older)});
    store(m, "p2", "skipped.leveldb", {stored("no", "https://no", older)});
    m.file("roaming/Postman/Partitions/not-a-partition", "x");
    // A link planted where the file goes is replaced, not followed.
    auto victim = m.file("victim", "victim");
    fs::create_directories(m.copies());
    fs::permissions(m.copies(), fs::perms::owner_all, fs::perm_options::replace);
    auto file = m.copies() / kExtractedHistoryFile;
    fs::create_symlink(victim, file);
    std::vector<PostmanItem> items;
    extract_store_history(items);
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(onboarding_test::listing(m.copies()).size(), 1u) << "no temporary file left behind";
    std::ifstream victim_in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim_in), {}), "victim");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], (PostmanItem{PostmanItemKind::History, "postman-leveldb-history",
                                     "Postman Request History", file, "3 requests from local database", 3}));
    EXPECT_EQ(onboarding_test::file_mode(file), "0600");
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text.back(), '}');
    EXPECT_EQ(text.substr(0, 28), "{\n  \"history\": [\n    {\n     ");
    auto doc = history_json(text);
    std::vector<std::string> ids;
    for (auto const& e : doc.find("history")->as_array()) ids.push_back(e.find("id")->as_string());
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "new", "other"}));
    EXPECT_EQ(doc.find("history")->as_array()[0].find("request")->find("method")->as_string(), "GET");
}

TEST(PostmanStoreHistory, NoStoredRequestsWritesNothing) {
    Machine m;
    m.env.set("APPDATA", m.root() / "roaming");
    store(m, "p", "a.indexeddb.leveldb", {v8::serialized(v8::object({{v8::latin1("x"), "T"}}))});
    auto earlier = m.file(
        "tmp/velmor-import-" + std::to_string(::geteuid()) + "/" + std::string(kExtractedHistoryFile), "old");
    fs::permissions(earlier.parent_path(), fs::perms::owner_all, fs::perm_options::replace);
    std::vector<PostmanItem> items;
    extract_store_history(items);
    EXPECT_TRUE(items.empty());
    std::ifstream in(earlier);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text, "old");
    m.env.unset("APPDATA");
    extract_store_history(items);
    EXPECT_TRUE(items.empty());
}

}  // namespace
