/*
 * Tests the two ways of reading a workspace's collections from a data root: a header load, which
 * leaves the items empty, and a full load, which also reads the requests. Apart from the table of
 * linked folders, the tests write a profile into a temporary folder, run one or both loads and
 * compare what comes back. A load returns its collections and its errors side by side, so one
 * broken file costs only its own entry and the tests check both lists. The cases cover sorting,
 * fallback names, folders linked from outside the profile, and which secrets file each load
 * depends on.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/startup/collection_load.h"
#include "app/storage/write_support.h"
#include "startup_support.h"

namespace app::startup {
namespace {

using namespace testing;

// Keeps the order of the load, so comparing the result checks the sorting as well as which
// collections are there.
std::vector<std::string> ids_of(CollectionLoad const& load) {
    std::vector<std::string> out;
    for (auto const& c : load.collections) out.push_back(c.id);
    return out;
}

// Builds one JSON object for the profile's list of links. Both values go in unescaped, so neither
// may contain a quote or a backslash.
std::string linked_entry(std::string const& id, fs::path const& path) {
    return R"({"id": ")" + id + R"(", "path": ")" + path.string() + R"("})";
}

TEST(startup_collections, EmptyWorkspaceGivesNothingAndNoFailures) {
    TempDir root;
    put_profile(root.path());
    // The braces run both loads before the first check, and the same two expectations then hold
    // for each result.
    for (auto const& load :
         {load_collection_headers(root.path(), "w1"), load_collections(root.path(), "w1")}) {
        EXPECT_TRUE(load.collections.empty());
        EXPECT_TRUE(load.errors.empty());
    }
    // No workspace folder at all.
    EXPECT_TRUE(load_collections(root.path(), "missing").errors.empty());
}

TEST(startup_collections, BothLoadsSortByOrderThenId) {
    TempDir root;
    put_profile(root.path());
    // Neither the writing order (b, a, c) nor the folder names in alphabetical order (b, c, a)
    // give the expected list. Order -1 puts c first, and a and b tie at 2, so the id decides
    // between them.
    put_profile_collection(root.path(), "w1", "one", "b", 2);
    put_profile_collection(root.path(), "w1", "two", "a", 2);
    put_profile_collection(root.path(), "w1", "three", "c", -1);
    auto headers = load_collection_headers(root.path(), "w1");
    auto full = load_collections(root.path(), "w1");
    std::vector<std::string> const want = {"c", "a", "b"};
    EXPECT_EQ(ids_of(headers), want);
    EXPECT_EQ(ids_of(full), want);
    EXPECT_TRUE(headers.errors.empty());
    for (auto const& c : headers.collections) EXPECT_TRUE(c.items.empty());
}

TEST(startup_collections, HeaderNamesFallBack) {
    TempDir root;
    put_profile(root.path());
    // A name made only of spaces counts as no name, so it gets the same fallback as a missing one.
    put_profile_collection(root.path(), "w1", "blank", "blank", 1, "info:\n  name: '   '\n");
    put_profile_collection(root.path(), "w1", "none", "none", 2, "");
    put_profile_collection(root.path(), "w1", "named", "named", 3, "info:\n  name: Orders\n");
    auto headers = load_collection_headers(root.path(), "w1");
    ASSERT_EQ(headers.collections.size(), 3u);
    // The orders 1, 2 and 3 fix the positions, so each index here matches the collection written
    // in that place.
    EXPECT_EQ(headers.collections[0].name, "Collection");
    EXPECT_EQ(headers.collections[1].name, "Collection");
    EXPECT_EQ(headers.collections[2].name, "Orders");
}

TEST(startup_collections, YamlErrorLeavesTheCollectionOutAndNamesTheFile) {
    TempDir root;
    put_profile(root.path());
    put_profile_collection(root.path(), "w1", "good", "good", 1);
    auto const bad = storage::root::collections_dir(root.path(), "w1") / "bad" / "opencollection.yml";
    // The bracket is never closed, so this is a parse error and not merely a file with missing
    // fields.
    put_file(bad, "info: [unclosed\n");
    auto headers = load_collection_headers(root.path(), "w1");
    // The healthy neighbour must still load; the bad file adds an error and does not end the whole
    // load.
    EXPECT_EQ(ids_of(headers), std::vector<std::string>{"good"});
    ASSERT_EQ(headers.errors.size(), 1u);
    EXPECT_EQ(headers.errors[0].path, bad);
    EXPECT_NE(headers.errors[0].message.find(bad.string()), std::string::npos) << headers.errors[0].message;
}

TEST(startup_collections, LinkedFoldersJoinTheSortedList) {
    TempDir root, outside;
    auto const folder = outside.path() / "Shop API";
    // The file offers an empty name and an id of its own. The checks below show that neither is
    // used: the name falls back to the folder's, not to "Collection", and the id comes from the
    // profile's link entry.
    put_file(folder / "opencollection.yml",
             "info:\n  name: ''\nextensions:\n  velmor:\n    id: ignored\n    order: 1\n");
    put_profile(root.path(), true, linked_entry("linked-1", folder));
    put_profile_collection(root.path(), "w1", "p", "p", 5);
    auto headers = load_collection_headers(root.path(), "w1");
    // The linked collection has order 1 and the profile's own has 5, so both kinds are merged into
    // one sorted list.
    ASSERT_EQ(ids_of(headers), (std::vector<std::string>{"linked-1", "p"}));
    auto const& linked = headers.collections[0];
    EXPECT_EQ(linked.name, "Shop API");
    EXPECT_EQ(linked.source_folder, folder);
    EXPECT_FALSE(linked.unreachable);
}

TEST(startup_collections, LostLinkGivesThePlaceholderInBothLoads) {
    TempDir root, outside;
    // This folder is never created, so the link points at nothing.
    auto const folder = outside.path() / "gone";
    put_profile(root.path(), true, linked_entry("lost", folder));
    auto headers = load_collection_headers(root.path(), "w1");
    auto full = load_collections(root.path(), "w1");
    for (auto const* load : {&headers, &full}) {
        ASSERT_EQ(load->collections.size(), 1u);
        // The placeholder is named after the last part of the linked path, here "gone", with the
        // suffix added.
        EXPECT_EQ(load->collections[0].name, "gone (unreachable)");
        EXPECT_TRUE(load->collections[0].unreachable);
        EXPECT_EQ(load->collections[0].source_folder, folder);
    }
    // Both loads return the placeholder, but only the full load also reports the lost link as an
    // error.
    EXPECT_TRUE(headers.errors.empty());
    EXPECT_EQ(full.errors.size(), 1u);
}

// The rules that decide between a header, the placeholder and nothing.
TEST(startup_collections, LinkedHeaderTests) {
    TempDir outside;
    auto const real = outside.path() / "real";
    put_file(real / "opencollection.yml", "info:\n  name: Real\n");
    // The target is the same folder that passes as "a real folder", so the different outcome can
    // only come from the link.
    fs::create_directory_symlink(real, outside.path() / "junction");
    auto const file_link = outside.path() / "file-link";
    fs::create_directories(file_link);
    fs::create_symlink(real / "opencollection.yml", file_link / "opencollection.yml");
    auto const dir_file = outside.path() / "dir-file";
    // Makes a folder with the root file's name, so the path exists but is not a regular file.
    fs::create_directories(dir_file / "opencollection.yml");
    auto const broken = outside.path() / "broken";
    put_file(broken / "opencollection.yml", "info: {name: [\n");

    struct Case {
        char const* name;
        fs::path folder;
        // Exactly one of these is true in each row. A header and a placeholder both return a value
        // and leave the errors empty; a failure returns no value and adds an error.
        bool header, placeholder, failure;
    } const cases[] = {
        {"a real folder", real, true, false, false},
        {"a link to a collection folder", outside.path() / "junction", false, true, false},
        {"a root file that is a link", file_link, false, true, false},
        {"a root file that is a folder", dir_file, false, true, false},
        {"a root file that does not parse", broken, false, false, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each row, so an error from one case cannot count in the next.
        storage::tree_read::LoadErrors errors;
        auto got = linked_collection_header({"id", c.folder.string()}, {}, errors);
        EXPECT_EQ(got.has_value(), c.header || c.placeholder);
        if (got) {
            // A value comes back for headers and placeholders alike; this flag is what tells them
            // apart.
            EXPECT_EQ(got->unreachable, c.placeholder);
        }
        EXPECT_EQ(!errors.empty(), c.failure);
    }
}

TEST(startup_collections, FullLoadReadsTheRequests) {
    TempDir root;
    put_profile(root.path());
    auto const folder = storage::root::collections_dir(root.path(), "w1") / "c";
    put_profile_collection(root.path(), "w1", "c", "c", 1);
    // The request is a file of its own in the collection's .velmor folder, and the full load must
    // turn it into one item.
    put_file(folder / ".velmor" / "ping.yml",
             "info:\n  name: Ping\n  type: http\nhttp:\n  method: GET\n  url: https://example.com\n"
             "extensions:\n  velmor:\n    kind: collection_request\n    schema_version: 1\n    id: ping\n    "
             "order: 1\n");
    auto full = load_collections(root.path(), "w1");
    ASSERT_EQ(full.collections.size(), 1u);
    // The streamed message is evaluated only when the check fails, so errors[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(full.errors.empty()) << full.errors[0].message;
    EXPECT_EQ(full.collections[0].items.size(), 1u);
}

// Header variables take their secret values from the environment secrets;
// the request secrets are for the full load alone, so a damaged request
// secrets file fails that load and leaves the headers as they were.
TEST(startup_collections, HeaderSecretsComeFromEnvironmentSecretsOnly) {
    using storage::write_testing::request_with_secrets;
    using storage::write_testing::saved;
    using storage::write_testing::var;
    TempDir root;
    storage::ProfileSnapshot profile;
    profile.workspaces = {{"w1", "Work"}};
    profile.active_workspace = "w1";
    domain::collection::RequestCollection c;
    c.id = "c1";
    c.name = "API";
    c.variables = {var("key", "KEY-SECRET", true), var("host", "example.com")};
    // The request carries a secret too, so that the save also writes the request secrets file
    // damaged further down.
    c.items.emplace_back(saved("r1", "Top", request_with_secrets("TOKEN-1")));
    profile.collections =
        std::make_shared<std::vector<domain::collection::RequestCollection> const>(std::vector{std::move(c)});
    ASSERT_TRUE(storage::coordinator::save_profile(root.path(), profile));

    // The marker text tells a variable that is absent from one whose value was lost. It looks at
    // the first collection, so the callers check the count beforehand.
    auto value_of = [](CollectionLoad const& load, std::string const& key) {
        for (auto const& v : load.collections.at(0).variables)
            if (v.key == key) return v.value;
        return std::string("(missing)");
    };
    auto headers = load_collection_headers(root.path(), "w1");
    auto full = load_collections(root.path(), "w1");
    for (auto const* load : {&headers, &full}) {
        ASSERT_EQ(load->collections.size(), 1u);
        EXPECT_TRUE(load->errors.empty()) << load->errors[0].message;
        EXPECT_EQ(value_of(*load, "key"), "KEY-SECRET");
        EXPECT_EQ(value_of(*load, "host"), "example.com");
    }

    auto const request_secrets = storage::root::request_secrets_file(root.path());
    // Makes sure the save really wrote this file; otherwise the next line would create a new one
    // and the test would damage nothing.
    ASSERT_TRUE(fs::exists(request_secrets));
    // An object that is never closed: the file is still there but cannot be parsed.
    put_file(request_secrets, "{");
    headers = load_collection_headers(root.path(), "w1");
    full = load_collections(root.path(), "w1");
    ASSERT_EQ(headers.collections.size(), 1u);
    EXPECT_TRUE(headers.errors.empty()) << headers.errors[0].message;
    EXPECT_EQ(value_of(headers, "key"), "KEY-SECRET");
    ASSERT_FALSE(full.errors.empty());
    EXPECT_EQ(full.errors[0].path, request_secrets);
}

}  // namespace
}  // namespace app::startup
