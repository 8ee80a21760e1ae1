#include "domain/onboarding/postman/items.h"

#include <gtest/gtest.h>

#include "domain/onboarding/fixture.h"
#include "platform/json/parse.h"
#include "platform/time/unix_now.h"

namespace {

using namespace domain::onboarding::postman;
using onboarding_test::Machine;
namespace fs = std::filesystem;
using K = PostmanItemKind;

platform::json::Value json(std::string_view text) {
    auto v = platform::json::parse(text);
    EXPECT_TRUE(v) << text;
    return v ? *v : platform::json::Value();
}

TEST(PostmanItems, ClassifiesDocumentsByShape) {
    struct Case {
        char const* name;
        char const* path;
        char const* document;
        std::optional<K> kind;
        std::string item_name, summary;
        std::uint64_t count;
    };
    std::vector<Case> const cases = {
        {"a backup snapshot wins over a collection", "/d/dump.json",
         R"({"collections": [{}, {}], "environments": [{}], "info": {"schema": "s"}, "item": []})",
         K::BackupSnapshot, "dump (Backup Snapshot)", "2 collections, 1 environments", 3},
        {"an empty backup snapshot", "/d/b.json", R"({"collections": [], "environments": []})",
         K::BackupSnapshot, "b (Backup Snapshot)", "0 collections, 0 environments", 0},
        {"a collection by its schema", "/d/c.json",
         R"({"info": {"name": "Shop", "schema": "s"}, "item": [{"request": {}}, {"item": [{"request": "x"}, {"item": [{"request": {}}]}]}, 5, {"name": "no request"}]})",
         K::Collection, "Shop", "3 requests", 3},
        {"a collection by its item array", "/d/Api.json", R"({"info": {}, "item": []})", K::Collection, "Api",
         "0 requests", 0},
        {"info without schema or items is no collection", "/d/x.json", R"({"info": {"name": "n"}})",
         std::nullopt, "", "", 0},
        {"but may be an environment", "/d/e.json", R"({"info": "v", "values": [1, 2]})", K::Environment, "e",
         "2 variables", 2},
        {"an environment by name", "/d/e.json", R"({"name": "Dev", "values": [{}]})", K::Environment, "Dev",
         "1 variables", 1},
        {"a wrapped collection", "/d/w.json", R"({"collection": {"info": {"schema": "s", "name": "W"}}})",
         K::Collection, "W", "0 requests", 0},
        {"a history object", "/d/h.json", R"({"history": [{}, {}]})", K::History, "h (History)", "2 requests",
         2},
        {"an empty history object", "/d/h.json", R"({"history": []})", std::nullopt, "", "", 0},
        {"a history array of requests", "/d/list.json", R"([{"request": {}}, 7])", K::History,
         "list (History)", "2 requests", 2},
        {"a history array of responses", "/d/r.json", R"([{"response": 1, "updatedAt": 2}])", K::History,
         "r (History)", "1 requests", 1},
        {"an array of something else", "/d/a.json", R"([{"response": 1}])", std::nullopt, "", "", 0},
        {"no stem", "/d/", R"({"history": [{}]})", K::History, "Postman Item (History)", "1 requests", 1},
        {"a dot file keeps its name", "/d/.hidden", R"({"history": [{}]})", K::History, ".hidden (History)",
         "1 requests", 1},
        {"a stem that is no text", "/d/\xff.json", R"({"name": 5, "values": []})", K::Environment,
         "Postman Item", "0 variables", 0},
        {"nothing known", "/d/n.json", R"({"hello": "world"})", std::nullopt, "", "", 0},
    };
    for (auto const& c : cases) {
        auto item = classify_postman_json(c.path, json(c.document));
        if (!c.kind) {
            EXPECT_FALSE(item) << c.name;
            continue;
        }
        ASSERT_TRUE(item) << c.name;
        EXPECT_EQ(item->kind, *c.kind) << c.name;
        EXPECT_EQ(item->name, c.item_name) << c.name;
        EXPECT_EQ(item->summary, c.summary) << c.name;
        EXPECT_EQ(item->count, c.count) << c.name;
        EXPECT_EQ(item->path, fs::path(c.path)) << c.name;
    }
}

TEST(PostmanItems, ReadsFilesUpTo50MiB) {
    Machine m;
    std::string const doc = R"({"name": "Big", "values": []})";
    auto padded = [&](std::size_t size) { return doc + std::string(size - doc.size(), ' '); };
    struct Case {
        char const* name;
        std::string bytes;
        bool item;
    };
    std::vector<Case> const cases = {
        {"52,428,800 bytes", padded(52'428'800), true},
        {"52,428,801 bytes", padded(52'428'801), false},
        {"not UTF-8", R"({"name": "\xff", "values": []})", false},
        {"not JSON", "{name", false},
    };
    for (auto const& c : cases) {
        auto file = m.file("f.json", c.bytes);
        EXPECT_EQ(read_postman_file(file).has_value(), c.item) << c.name;
    }
    EXPECT_FALSE(read_postman_file(m.root() / "missing.json"));
}

TEST(PostmanItems, HistoryEntriesBecomeSavedRequests) {
    auto const before = static_cast<std::uint64_t>(platform::time::unix_millis_now());
    auto requests = history_requests(json(R"({"history": [
        {"name": "Named", "id": "i1", "time": 1700000000000, "request": {"method": "GET", "url": "https://a"}},
        {"request": {"url": "https://b", "name": "Inner"}, "time": "1700000000000", "id": ""},
        {"request": {"url": ""}},
        {"method": "POST", "url": "https://c", "time": -5},
        7,
        {"name": "  ", "request": "https://d", "time": "12x", "updatedAt": "+42"},
        {"request": {"url": "https://e"}, "time": 1.5e12, "createdAt": "12"}
    ]})"));
    struct Expected {
        std::string name;
        std::optional<std::string> id;      // none: a fresh UUID
        std::optional<std::uint64_t> time;  // none: the moment of the conversion
    };
    std::vector<Expected> const expected = {
        {"Named", "i1", 1700000000000},
        {"Inner", "", 1700000000000},
        {"Request 3", std::nullopt, std::nullopt},
        {"https://c", std::nullopt, std::nullopt},
        {"https://d", std::nullopt, 42},
        {"https://e", std::nullopt, 12},
    };
    auto const after = static_cast<std::uint64_t>(platform::time::unix_millis_now());
    ASSERT_EQ(requests.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto const& r = requests[i];
        auto const& e = expected[i];
        EXPECT_EQ(r.name, e.name) << i;
        if (e.id) {
            EXPECT_EQ(r.id, *e.id) << i;
        } else {
            EXPECT_EQ(r.id.size(), 36u) << i;
            EXPECT_EQ(r.id[14], '4') << i;
        }
        if (e.time) {
            EXPECT_EQ(r.timestamp, *e.time) << i;
        } else {
            EXPECT_GE(r.timestamp, before) << i;
            EXPECT_LE(r.timestamp, after) << i;
        }
    }
    EXPECT_EQ(requests[0].request.method, "GET");
    EXPECT_EQ(requests[3].request.method, "POST");
    EXPECT_TRUE(history_requests(json(R"({"collections": []})")).empty());
}

}  // namespace
