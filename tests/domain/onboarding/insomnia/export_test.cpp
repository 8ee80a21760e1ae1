/*
 * Checks that one workspace, stored as a separate file per resource type, is read back as a single
 * export document. The store helper lays the files out under a Machine's data folder,
 * read_insomnia_workspace gathers them into a document, and resources flattens that document to a
 * list, so one comparison covers both which resources were picked and their order. The finished
 * document also goes through the importer, which ties the exporter's output to what the import
 * side accepts.
 */
#include "domain/onboarding/insomnia/export.h"

#include <gtest/gtest.h>

#include "domain/import/insomnia/import.h"
#include "domain/onboarding/fixture.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"

namespace {

using namespace domain::onboarding::insomnia;
using onboarding_test::Machine;

// The type becomes part of the file name unchanged, so it needs the stored spelling: "Request"
// gives data/insomnia.Request.db, although the export calls the same resource "request".
void store(Machine const& m, std::string const& type, std::vector<std::string> const& docs) {
    m.file("data/insomnia." + type + ".db", onboarding_test::nedb_lines(docs));
}

// Gives one string per resource, such as "request:req_1". The document must hold a resources array
// whose entries have a string _type and _id, because the lookups are dereferenced directly.
std::vector<std::string> resources(platform::json::Value const& doc) {
    std::vector<std::string> out;
    for (auto const& r : doc.find("resources")->as_array())
        out.push_back(r.find("_type")->as_string() + ":" + r.find("_id")->as_string());
    return out;
}

TEST(InsomniaExport, WalksTheWorkspaceTreeDepthFirst) {
    Machine m;
    store(m, "Workspace",
          {R"({"_id": "wrk_1", "name": "Shop", "type": "Workspace", "scope": "collection"})",
           R"({"_id": "wrk_2", "name": "Other"})"});
    // fld_x and fld_y name each other as parent and neither leads to wrk_1, so a walk down from
    // the workspace never enters their loop.
    store(m, "RequestGroup",
          {R"({"_id": "fld_1", "parentId": "wrk_1", "name": "Group"})",
           R"({"_id": "fld_x", "parentId": "fld_y"})", R"({"_id": "fld_y", "parentId": "fld_x"})"});
    // req_9 belongs to the other workspace and req_0 has no parent, so both must stay out of the
    // result. req_1 has both a type and an old _type for the key checks below.
    store(
        m, "Request",
        {R"({"_id": "req_1", "parentId": "wrk_1", "name": "Top", "type": "Request", "_type": "old", )"
         R"("method": "GET", "url": "https://shop/a"})",
         R"({"_id": "req_2", "parentId": "fld_1", "name": "In 1", "method": "GET", "url": "https://shop/b"})",
         R"({"_id": "req_3", "parentId": "fld_1", "name": "In 2", "method": "GET", "url": "https://shop/c"})",
         R"({"_id": "req_9", "parentId": "wrk_2", "name": "Elsewhere"})",
         R"({"_id": "req_0", "name": "Orphan"})"});
    store(m, "Environment",
          {R"({"_id": "env_base", "parentId": "wrk_1", "name": "Base"})",
           R"({"_id": "env_sub", "parentId": "env_base", "name": "Sub"})"});
    store(m, "CookieJar", {R"({"_id": "jar_1", "parentId": "wrk_1"})"});
    store(m, "ApiSpec", {R"({"_id": "spc_1", "parentId": "wrk_1"})"});
    store(m, "UnitTestSuite", {R"({"_id": "uts_1", "parentId": "wrk_1"})"});
    store(m, "UnitTest", {R"({"_id": "ut_1", "parentId": "uts_1"})"});
    auto doc = read_insomnia_workspace(m.root() / "data", "wrk_1");
    ASSERT_TRUE(doc) << doc.error().message;
    // All children of a parent are listed together, then the last child's own children come first,
    // as with a stack. After uts_1, the last child of wrk_1, comes ut_1, then env_sub under
    // env_base, then req_2 and req_3 under fld_1.
    EXPECT_EQ(resources(*doc),
              (std::vector<std::string>{"workspace:wrk_1", "request:req_1", "request_group:fld_1",
                                        "environment:env_base", "cookie_jar:jar_1", "api_spec:spc_1",
                                        "unit_test_suite:uts_1", "unit_test:ut_1", "environment:env_sub",
                                        "request:req_2", "request:req_3"}));
    std::vector<std::string> keys;
    for (auto const& mbr : doc->as_object()) keys.push_back(mbr.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"_type", "__export_format", "__export_source", "resources"}));
    EXPECT_EQ(platform::json::write_compact(*doc->find("__export_source")),
              "\"insomnia.desktop.app (local data)\"");
    // Index 1 is req_1. Its stored keys begin _id, parentId, name, type, _type, so removing type
    // moves _type from index 4 to index 3.
    auto const& top = doc->find("resources")->as_array()[1];
    EXPECT_EQ(top.find("type"), nullptr);
    EXPECT_EQ(top.as_object().members()[3].key, "_type") << "a stored _type keeps its place";
    EXPECT_EQ(doc->find("resources")->as_array()[0].find("type"), nullptr);

    auto imported = domain::import::insomnia::import_export(*doc);
    ASSERT_TRUE(imported) << imported.error().message;
    EXPECT_EQ(imported->request_count, 3u);
}

TEST(InsomniaExport, Failures) {
    Machine m;
    auto missing = read_insomnia_workspace(m.root() / "data", "wrk_1");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message,
              "Could not read " + (m.root() / "data/insomnia.Workspace.db").string() + ": not found");
    // From here only the Workspace file exists. Its absence was an error above, but files of the
    // other types may be missing: wrk_1 still exports, with itself as the sole resource.
    store(m, "Workspace", {R"({"_id": "wrk_1", "name": "Shop"})"});
    auto gone = read_insomnia_workspace(m.root() / "data", "wrk_2");
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().message, std::string(kWorkspaceGone));
    auto alone = read_insomnia_workspace(m.root() / "data", "wrk_1");
    ASSERT_TRUE(alone);
    EXPECT_EQ(resources(*alone), (std::vector<std::string>{"workspace:wrk_1"}));
}

TEST(InsomniaExport, ResourcesAreCopiesWithTheExportType) {
    auto doc = platform::json::parse(R"({"_id": "x", "type": "Request", "_type": "y", "a": 1})");
    EXPECT_EQ(platform::json::write_compact(to_export_resource(*doc, "request")),
              R"({"_id":"x","_type":"request","a":1})");
    // A value that is no object still yields a resource, holding nothing but the export type.
    EXPECT_EQ(platform::json::write_compact(to_export_resource(platform::json::Value(5), "request")),
              R"({"_type":"request"})");
}

}  // namespace
