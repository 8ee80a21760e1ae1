// Collections imported from other clients' exports, saved into the profile,
// loaded and saved again the way the app does it: left alone their files keep
// every byte, and one edit changes the lines of that edit only.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/import/merge.h"
#include "app/storage/coordinator/storage_writer.h"
#include "domain/collection/tree.h"
#include "domain/import/bruno/collection.h"
#include "domain/import/insomnia/import.h"
#include "domain/import/openapi/import.h"
#include "domain/import/postman/collection.h"
#include "line_diff.h"
#include "load_support.h"
#include "platform/json/parse.h"
#include "support/test_data.h"
#include "url_edits.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

// Opened in binary so the bytes arrive as stored, with no line-end translation. A file that cannot
// be opened yields an empty string rather than an error, so it is the caller's check on the parsed
// JSON that has to notice.
std::string read_file(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Source {
    char const* what;
    char const* file;
    // One signature for every importer, parsed JSON in and a result out, which is what lets a
    // single loop drive them all.
    std::function<platform::Result<domain::import::ImportResult>(platform::json::Value const&)> import;
};

// Both table-driven tests below walk this list, so a row added here is put through the untouched
// save and through every edit. The paths are resolved against the test data folder.
std::vector<Source> const kSources = {
    {"Postman", "domain/import/postman/data/collection.json", domain::import::postman::import_collection},
    {"Bruno", "domain/import/bruno/data/collection.json", domain::import::bruno::import_collection},
    {"OpenAPI", "domain/import/openapi/data/pets.json", domain::import::openapi::import_spec},
    {"Insomnia", "domain/import/insomnia/data/shop_v4.json", domain::import::insomnia::import_export},
};

// The profile with the source's first collection imported and saved once.
struct Imported {
    // The checks here are EXPECT with an early return, because gtest's ASSERT macros return from
    // the function and cannot be used in a constructor. A failed step leaves `ok` false, so each
    // test has to assert `ok` before it loads anything.
    explicit Imported(Source const& source) {
        auto json = platform::json::parse(read_file(test_support::data_dir(source.file)));
        EXPECT_TRUE(json) << source.file;
        if (!json) return;
        auto result = source.import(*json);
        EXPECT_TRUE(result) << source.file;
        // An import that succeeds but holds no collection also stops here, before front() is
        // called on an empty vector. No message is given at this point; the test's own check of
        // `ok` reports it.
        if (!result || result->collections.empty()) return;
        auto c = std::move(result->collections.front());
        c.id = "c1";
        // As the import's merge hands it to the save.
        app::import::show_query_in_urls(c.items);
        // The workspace's name and id both end up in the folder name that collections() spells
        // out, so they have to be changed together.
        auto s = workspaces_snapshot({{"w1", "Work"}});
        s.collections = shared_collections({std::move(c)});
        // Assigned last, so it is true only when the parse, the import and the save all succeeded.
        ok = coordinator::save_profile(root.path(), s).has_value();
    }
    // Reads the profile from disk on each call, with an error list of its own. A load error is
    // recorded as a failure but does not stop the test, and the snapshot is returned either way.
    ProfileSnapshot load() {
        tree_read::LoadErrors errors;
        auto s = load_testing::load_for_save(root.path(), errors);
        EXPECT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
        return s;
    }
    // "Work" with the id "w1" is stored as work--w1. If this path went stale, the comparisons
    // would look at a folder the save does not write to.
    fs::path collections() const { return root.path() / "profile/workspaces/work--w1/collections"; }
    DataRoot root;
    bool ok = false;
};

// The first request of the tree that the test can change.
SavedRequest* first_request(std::vector<domain::collection::CollectionItem>& items,
                            std::function<bool(SavedRequest const&)> const& fits) {
    // Depth first in list order: a folder's children are tried before its next sibling. The
    // pointer returned points into the caller's vectors, so it holds only until they are moved or
    // resized.
    for (auto& item : items) {
        if (auto* f = item.folder()) {
            // Returns only on a match, so a folder with nothing suitable does not end the search
            // of the siblings after it.
            if (auto* r = first_request(f->children, fits)) return r;
        } else if (fits(*item.request())) {
            return item.request();
        }
    }
    return nullptr;
}

TEST(ImportedRoundTrip, UntouchedImportsKeepEveryByteThroughLoadAndSave) {
    for (auto const& source : kSources) {
        SCOPED_TRACE(source.what);
        Imported p(source);
        ASSERT_TRUE(p.ok);
        // The reference is what the app's own first save wrote, not the export, which is in
        // another format. The test therefore compares the first save with the second.
        auto const bytes = tree_of(p.collections());
        // Two empty trees would compare as equal, so the comparison proves something only once
        // files are known to exist.
        ASSERT_FALSE(bytes.empty());
        auto loaded = p.load();
        ASSERT_EQ(loaded.collections->size(), 1u);
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        // The helper returns a description of the differences, and an empty string means none.
        // Comparing with "" puts that description into the failure message.
        EXPECT_EQ(testing::changes_between(bytes, tree_of(p.collections())), "");
    }
}

TEST(ImportedRoundTrip, OneEditChangesOnlyItsOwnLines) {
    struct Edit {
        char const* what;
        // Has to guarantee whatever `edit` relies on: the header edit touches headers[0] without a
        // check because its `fits` turns away requests with no headers.
        std::function<bool(SavedRequest const&)> fits;
        std::function<void(domain::request::RequestState&)> edit;
    };
    std::vector<Edit> const edits = {
        // Away from path parameters, which follow the URL's segments.
        {"the URL",
         [](SavedRequest const& r) {
             return !r.request.url.empty() && r.request.url.find("/:") == std::string::npos;
         },
         [](domain::request::RequestState& r) { typed_url(r, r.url + "x"); }},
        {"a header's value", [](SavedRequest const& r) { return !r.request.headers.empty(); },
         [](domain::request::RequestState& r) { r.headers[0].value += "x"; }},
        {"the timeout", [](SavedRequest const&) { return true; },
         [](domain::request::RequestState& r) { r.settings.timeout_secs = 42; }},
    };
    for (auto const& source : kSources) {
        for (auto const& e : edits) {
            SCOPED_TRACE(std::string(source.what) + ": " + e.what);
            // A fresh import for each pair of source and edit, so edits never pile up in one
            // profile and each comparison starts from a first save.
            Imported p(source);
            ASSERT_TRUE(p.ok);
            auto loaded = p.load();
            // The edit is made on a copy of the list, which is then put back into the snapshot.
            // `r` points into that copy, so the edit and the refresh have to be finished before
            // the list is moved from.
            auto list = *loaded.collections;
            auto* r = first_request(list.front().items, e.fits);
            if (!r) continue;  // nothing of the kind in this export
            e.edit(r->request);
            // Comes after the edit because the edit writes to the request directly, and whatever
            // is recomputed here has to start from the changed values.
            r->refresh_derived();
            loaded.collections = shared_collections(std::move(list));
            // Taken after the load and just before the save, so the differences found are those of
            // this save alone.
            auto const before = tree_of(p.collections());
            ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
            auto const after = tree_of(p.collections());
            // One file changes, and in it only the line of the one value.
            auto const changes = testing::changes_between(before, after);
            std::size_t changed_files = 0;
            for (auto const& [name, bytes] : after) {
                // at() throws for a name that was not there before, so a save that creates an
                // extra file fails the test here instead of being passed over.
                if (before.at(name) == bytes) continue;
                ++changed_files;
                auto d = testing::diff_lines(before.at(name), bytes);
                // Changing a value already in the file removes its old line. A value the file did
                // not hold yet removes nothing, hence at most one line and not exactly one.
                EXPECT_LE(d.removed.size(), 1u) << name << "\n" << testing::describe(d);
                // A request at the default settings gains the settings block, which is written whole.
                bool const new_block = d.removed.empty() && !d.added.empty() &&
                                       d.added.front() == "settings:" &&
                                       std::ranges::all_of(d.added, [](auto const& l) {
                                           // Each added line has to be the block's header, blank,
                                           // or indented beneath it. An added line at the left
                                           // margin would belong to some other key and rules the
                                           // block out.
                                           return l == "settings:" || l.empty() || l.starts_with("  ");
                                       });
                // Either a single line is added, as for a changed URL or header value, or the
                // whole settings block is. Two loose lines elsewhere in the file match neither.
                EXPECT_TRUE(d.added.size() == 1u || new_block) << name << "\n" << testing::describe(d);
            }
            // Exactly one: zero would mean the edit never reached the disk, and two that the save
            // rewrote a file nobody touched.
            EXPECT_EQ(changed_files, 1u) << changes;
            auto again = p.load();
            ASSERT_TRUE(coordinator::save_profile(p.root.path(), again));
            // Compared with the tree after the edit, not the one before it: the edited file has to
            // be as stable through a load and a save as an imported one.
            EXPECT_EQ(testing::changes_between(after, tree_of(p.collections())), "");
        }
    }
}

}  // namespace
}  // namespace app::storage

namespace app::storage {
namespace {

// A Postman collection whose requests mostly take their auth from above.
constexpr char kInheritingExport[] = R"({
  "info": {"name": "Shop", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
  "auth": {"type": "bearer", "bearer": [{"key": "token", "value": "coll-1", "type": "string"}]},
  "item": [
    {"name": "List", "request": {"method": "GET", "url": "https://x.test/list"}},
    {"name": "Own", "request": {"method": "GET", "url": "https://x.test/own",
      "auth": {"type": "basic", "basic": [{"key": "username", "value": "u"}, {"key": "password", "value": "p"}]}}},
    {"name": "Open", "request": {"method": "GET", "url": "https://x.test/open", "auth": {"type": "noauth"}}},
    {"name": "Admin",
     "auth": {"type": "apikey", "apikey": [{"key": "key", "value": "X-Key"}, {"key": "value", "value": "k-1"}]},
     "item": [
       {"name": "Ban", "request": {"method": "DELETE", "url": "https://x.test/ban"}},
       {"name": "Up", "request": {"method": "GET", "url": "https://x.test/up", "auth": {"type": "inherit"}}}
     ]}
  ]
})";

// The text of the one file that names the item.
std::string file_naming(std::map<std::string, std::string> const& files, std::string const& name) {
    // The line end in the pattern keeps "Up" from matching a longer name that starts with it. The
    // two spaces in front keep out list rows such as "- name: Up", where only one space precedes
    // the word.
    for (auto const& [path, bytes] : files)
        if (bytes.find("  name: " + name + "\n") != std::string::npos) return bytes;
    // With no match the result is empty, so a search for wanted lines in it fails and the test
    // reports the item.
    return "";
}

SavedRequest const* request_named(std::vector<domain::collection::CollectionItem> const& items,
                                  std::string const& name) {
    // Searches folders at any depth and returns the first match, so the names in a test's export
    // have to be unique. The pointer refers into `items`, which must outlive it.
    for (auto const* r : domain::collection::collect_requests(items))
        if (r->name == name) return r;
    return nullptr;
}

TEST(ImportedRoundTrip, RequestsThatInheritTheirAuthKeepInheritingIt) {
    DataRoot root;
    auto json = platform::json::parse(kInheritingExport);
    ASSERT_TRUE(json);
    auto result = domain::import::postman::import_collection(*json);
    ASSERT_TRUE(result);
    auto c = std::move(result->collections.front());
    c.id = "c1";
    auto s = workspaces_snapshot({{"w1", "Work"}});
    s.collections = shared_collections({std::move(c)});
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));

    auto const collections = root.path() / "profile/workspaces/work--w1/collections";
    // Kept for the whole test: the last check compares a request file with this first save.
    auto const files = tree_of(collections);
    struct Want {
        char const* item;
        char const* auth;  // the auth lines of its file; empty for none
    };
    // List and Ban have no auth in the export and Up says "inherit", yet all three are written as
    // `auth: inherit`. Where a level has an auth of its own, its plain fields are written and its
    // secret is left as ''.
    std::vector<Want> const wants = {
        {"Shop", "request:\n  auth:\n    type: bearer\n    token: ''\n"},
        {"Admin", "request:\n  auth:\n    type: apikey\n    key: X-Key\n    value: ''\n"},
        {"List", "  auth: inherit\n"},
        {"Ban", "  auth: inherit\n"},
        {"Up", "  auth: inherit\n"},
        {"Own", "  auth:\n    type: basic\n    username: u\n    password: ''\n"},
    };
    for (auto const& w : wants) {
        SCOPED_TRACE(w.item);
        auto const text = file_naming(files, w.item);
        EXPECT_NE(text.find(w.auth), std::string::npos) << text;
    }
    // "Open" asks for no auth in the export, and that is stored by leaving the key out. It has to
    // stay distinguishable from inheriting, which is written out.
    EXPECT_EQ(file_naming(files, "Open").find("auth"), std::string::npos) << file_naming(files, "Open");
    // Neither inherited secret may appear in any file of the collection tree, request files
    // included. The values checked after the load must therefore come from outside this folder.
    for (auto const& [path, bytes] : files) {
        EXPECT_EQ(bytes.find("coll-1"), std::string::npos) << path;
        EXPECT_EQ(bytes.find("k-1"), std::string::npos) << path;
    }

    // Read back, each request sends what it inherits.
    tree_read::LoadErrors errors;
    auto loaded = load_testing::load_for_save(root.path(), errors);
    ASSERT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
    auto const& items = loaded.collections->front().items;
    ASSERT_NE(request_named(items, "List"), nullptr);
    EXPECT_EQ(request_named(items, "List")->request.auth.token, "coll-1");
    // The nearest level wins: Ban sits in Admin, so it gets the folder's k-1 and not the
    // collection's coll-1.
    EXPECT_EQ(request_named(items, "Ban")->request.auth.api_key_value, "k-1");
    EXPECT_EQ(request_named(items, "Up")->request.auth.api_key_value, "k-1");
    // The file holds password: '' for this one, so getting "p" back shows that a request's own
    // secret is restored as well as the inherited ones.
    EXPECT_EQ(request_named(items, "Own")->request.auth.password, "p");
    EXPECT_EQ(request_named(items, "Open")->request.auth.kind, domain::auth::AuthKind::none);
    // Fatal, because the next line dereferences the auth.
    ASSERT_TRUE(loaded.collections->front().auth);
    EXPECT_EQ(loaded.collections->front().auth->token, "coll-1");

    // The collection's token written into its file by hand: after a load its
    // requests send it, and a save leaves their files as they are.
    fs::path collection_file;
    // The keys of `files` are relative to the collections folder, so the match is joined to it to
    // get a path that can be written.
    for (auto const& [path, bytes] : files)
        if (path.ends_with("opencollection.yml")) collection_file = collections / path;
    auto text = text_of(collection_file);
    // The text replaced is 13 characters long: four spaces, "token:", one space and the two
    // quotes. If the save stopped writing that line, find would return npos and replace would
    // throw.
    text.replace(text.find("    token: ''"), 13, "    token: coll-2");
    put(collection_file, text);
    auto again = load_testing::load_for_save(root.path(), errors);
    ASSERT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
    // The value in the file takes precedence over the coll-1 kept by the first save, and it
    // reaches List although List's own file was not touched.
    EXPECT_EQ(request_named(again.collections->front().items, "List")->request.auth.token, "coll-2");
    ASSERT_TRUE(coordinator::save_profile(root.path(), again));
    // Still the text of the first save: the token List now sends was not copied into its file,
    // which goes on saying `auth: inherit`.
    EXPECT_EQ(file_naming(tree_of(collections), "List"), file_naming(files, "List"));
}

// An import whose folders differ in what they give their requests, saved
// into the collection's own folder. Each case: the collection's and the
// folder's auth in the export, the folder file's auth lines (empty for
// none) and what a request file put beside it with `auth: inherit` sends.
TEST(ImportedRoundTrip, AFoldersNoAuthStaysNoAuthInItsOwnFolder) {
    struct Case {
        char const* what;
        // Pasted straight into the JSON ahead of another member, so a text that is not empty has
        // to end with a comma, as both constants below do.
        char const* collection_auth;  // JSON member text, empty for none
        char const* folder_auth;
        char const* folder_lines;  // in folder.yml; empty: no auth line at all
        domain::auth::AuthKind inherited;
    };
    constexpr char kBearer[] =
        R"("auth": {"type": "bearer", "bearer": [{"key": "token", "value": "coll-1", "type": "string"}]},)";
    constexpr char kNoAuth[] = R"("auth": {"type": "noauth"},)";
    std::vector<Case> const cases = {
        {"a folder with no auth under a collection bearer", kBearer, kNoAuth, "request:\n  auth: none\n",
         domain::auth::AuthKind::none},
        {"a collection with no auth", kNoAuth, "", "", domain::auth::AuthKind::none},
        {"a folder that never had an auth", kBearer, "", "", domain::auth::AuthKind::bearer},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.what);
        DataRoot root;
        // Free names no auth and so depends on what surrounds it, while Same carries the bearer
        // itself. The empty "header" after it is there to follow the trailing comma of kBearer,
        // which would otherwise make the JSON invalid.
        auto const text =
            std::string(R"({"info": {"name": "Shop", "schema": )"
                        R"("https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},)") +
            k.collection_auth + R"("item": [{"name": "Public", )" + k.folder_auth +
            R"("item": [{"name": "Free", "request": {"method": "GET", "url": "https://x.test/free"}},)"
            R"({"name": "Same", "request": {"method": "GET", "url": "https://x.test/same", )" +
            kBearer + R"("header": []}}]}]})";
        auto json = platform::json::parse(text);
        ASSERT_TRUE(json) << text;
        auto result = domain::import::postman::import_collection(*json);
        ASSERT_TRUE(result);
        auto c = std::move(result->collections.front());
        import::build_item_tree(c.items, "");
        auto const folder = root.path() / "imported-collections" / "Shop";
        // Gives the collection a folder of its own outside the profile's tree; the save then
        // writes its files there, which is where the checks below read them.
        c.set_identity(c.id, folder);
        auto s = workspaces_snapshot({{"w1", "Work"}});
        s.collections = shared_collections({std::move(c)});
        ASSERT_TRUE(coordinator::save_profile(root.path(), s));

        auto const folder_file = text_of(folder / "Public/folder.yml");
        // Tests whether the text is empty. Without this branch an empty expectation would pass for
        // any file, since searching for "" succeeds at position 0.
        if (*k.folder_lines)
            EXPECT_NE(folder_file.find(k.folder_lines), std::string::npos) << folder_file;
        else
            EXPECT_EQ(folder_file.find("auth"), std::string::npos) << folder_file;
        // Holds for the collection that was exported with "noauth" too: at that level, no auth is
        // shown by the absence of the line.
        EXPECT_EQ(text_of(folder / "opencollection.yml").find("auth: none"), std::string::npos);

        // A request file another tool adds beside it, taking what its folder gives.
        put(folder / "Public/added.yml",
            "info:\n  name: Added\n  type: http\nhttp:\n  method: GET\n  url: https://x.test/added\n"
            "  auth: inherit\n");
        tree_read::LoadErrors errors;
        auto loaded = load_testing::load_for_save(root.path(), errors);
        ASSERT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
        auto const& items = loaded.collections->front().items;
        ASSERT_NE(request_named(items, "Free"), nullptr);
        ASSERT_NE(request_named(items, "Added"), nullptr);
        // Free came through the import and Added was written by hand, yet both must resolve alike:
        // to none in the first two cases and to bearer in the third.
        EXPECT_EQ(request_named(items, "Free")->request.auth.kind, k.inherited);
        EXPECT_EQ(request_named(items, "Added")->request.auth.kind, k.inherited);
        // One that gives the collection's token itself keeps sending it.
        ASSERT_NE(request_named(items, "Same"), nullptr);
        // Must hold even under a folder or collection with no auth, so a token equal to the
        // collection's must not be taken for an inherited one.
        EXPECT_EQ(request_named(items, "Same")->request.auth.kind, domain::auth::AuthKind::bearer);
        EXPECT_EQ(request_named(items, "Same")->request.auth.token, "coll-1");

        // Saved again untouched, no file changes.
        auto const before = tree_of(folder);
        // The tree was read after added.yml was put in, so the hand-written file too has to come
        // through this save byte for byte.
        ASSERT_TRUE(coordinator::save_profile(root.path(), loaded));
        EXPECT_EQ(testing::changes_between(before, tree_of(folder)), "");
    }
}

}  // namespace
}  // namespace app::storage
