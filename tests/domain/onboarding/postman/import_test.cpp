#include "domain/onboarding/postman/import.h"

#include <gtest/gtest.h>

#include "domain/onboarding/fixture.h"

namespace {

using namespace domain::onboarding::postman;
using onboarding_test::Machine;
using K = PostmanItemKind;

constexpr char const* kCollection =
    R"({"info": {"name": "Shop", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
  "item": [{"name": "List", "request": {"method": "GET", "url": "https://shop/items"}}]})";
constexpr char const* kBroken =
    R"({"info": {"name": "Old", "schema": "https://schema.getpostman.com/json/collection/v1.0.0/collection.json"}, "item": []})";
constexpr char const* kEnvironment = R"({"name": "Dev", "values": [{"key": "host", "value": "h"}]})";
constexpr char const* kGlobals =
    R"({"name": "G", "_postman_variable_scope": "GLOBALS", "values": [{"key": "g", "value": "1"}]})";

std::string backup() {
    return std::string(R"({"collections": [)") + kCollection + ", " + kBroken + ", " + kCollection +
           R"(], "environments": [)" + kEnvironment + ", " + kGlobals + "]}";
}

TEST(PostmanImport, ItemsAreNarrowedToTheirKind) {
    Machine m;
    auto file = m.file("backup-1.json", backup());
    struct Case {
        K kind;
        std::size_t collections, environments;
        bool globals;
        std::uint64_t count;
    };
    for (auto const& c : {Case{K::BackupSnapshot, 2, 1, true, 2}, Case{K::Collection, 2, 0, false, 2},
                          Case{K::Environment, 0, 1, true, 0}}) {
        auto result = import_postman_item(file, c.kind);
        ASSERT_TRUE(result) << result.error().message;
        EXPECT_EQ(result->collections.size(), c.collections) << static_cast<int>(c.kind);
        EXPECT_EQ(result->environments.size(), c.environments) << static_cast<int>(c.kind);
        EXPECT_EQ(result->globals.has_value(), c.globals) << static_cast<int>(c.kind);
        EXPECT_EQ(result->request_count, c.count) << static_cast<int>(c.kind);
    }
    auto collection_as_environment = import_postman_item(m.file("c.json", kCollection), K::Environment);
    ASSERT_TRUE(collection_as_environment);
    EXPECT_TRUE(collection_as_environment->collections.empty());
    EXPECT_EQ(collection_as_environment->request_count, 0u);
}

TEST(PostmanImport, TextsAndTheirMessages) {
    Machine m;
    struct Case {
        char const* name;
        std::string text;
        std::string error;  // prefix; empty: imports
    };
    std::vector<Case> const cases = {
        {"a collection", kCollection, ""},
        {"a wrapped collection", std::string(R"({"collection": )") + kCollection + "}", ""},
        {"an environment", kEnvironment, ""},
        {"a collection without items", R"({"info": {"name": "x"}})", ""},
        {"an unsupported collection", kBroken, "Unsupported Postman schema: "},
        {"not JSON", "{", "Not a valid JSON file: "},
        {"no known shape", R"({"hello": 1})", "Unrecognized Postman file format"},
        {"a top-level array", "[1]", "Unrecognized Postman file format"},
    };
    for (auto const& c : cases) {
        auto result = import_postman_text(c.text);
        if (c.error.empty()) {
            EXPECT_TRUE(result) << c.name << ": " << result.error().message;
            continue;
        }
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().message.substr(0, c.error.size()), c.error) << c.name;
    }
    auto missing = m.root() / "gone.json";
    auto read = import_postman_file(missing);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "Failed to read " + missing.string() + ": No such file or directory");
    // UTF-16 by its mark, cut off in the middle of a character.
    auto bytes = import_postman_file(m.file("bad.json", std::string("\xFF\xFE{\0\0", 5)));
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().message,
              "Failed to read " + (m.root() / "bad.json").string() + ": " + std::string(kNotUtf8));
}

TEST(PostmanImport, HistoryFiles) {
    Machine m;
    auto good = m.file("h.json", R"({"history": [{"id": "x", "name": "https://a", "time": 5,
        "request": {"method": "GET", "url": {"raw": "https://a", "query": [], "variable": []}, "header": []}}]})");
    auto requests = import_postman_history(good);
    ASSERT_TRUE(requests) << requests.error().message;
    ASSERT_EQ(requests->size(), 1u);
    EXPECT_EQ((*requests)[0].id, "x");
    EXPECT_EQ((*requests)[0].name, "https://a");
    EXPECT_EQ((*requests)[0].timestamp, 5u);
    EXPECT_EQ((*requests)[0].request.url, "https://a");
    for (auto const& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {R"({"history": []})", std::string(kNoHistoryRequests)},
             {R"({"history": [7, true, null]})", std::string(kNoHistoryRequests)},
             {"nope", "Not a valid JSON file: "}}) {
        auto result = import_postman_history(m.file("e.json", text));
        ASSERT_FALSE(result) << text;
        EXPECT_EQ(result.error().message.substr(0, message.size()), message) << text;
    }
}

}  // namespace
