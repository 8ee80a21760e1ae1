/*
 * Checks how linked folders become collections: the workspace document yields a list of ids and
 * paths, each folder is opened or replaced by a placeholder, and secrets kept outside the folder
 * are laid over what was read. Failures do not stop a load; they are added to an error list that
 * the tests inspect together with the result. The fixture supplies a temporary directory for both
 * workspace and folders, so a document has to be written before its links can be loaded. The last
 * tests need no files: they cover which environment gets selected and when a shared list is moved
 * or copied.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/storage/root/paths.h"
#include "app/storage/tree_read/linked_collections.h"
#include "app/storage/tree_read/workspace_collections.h"
#include "domain/opencollection/read_collection.h"
#include "load_support.h"

namespace app::storage::tree_read {
namespace {

namespace fs = std::filesystem;
using namespace load_testing;
using documents::LinkedCollection;
using domain::collection::RequestCollection;

// The token is empty on purpose: it is the gap an overlay fills. Saved as get.yml, this request
// gets the id oc-get.yml, which the overlay keys below refer to.
constexpr char kRequest[] =
    "info:\n  name: Get\n  type: http\nhttp:\n  method: GET\n  url: https://api.test/get\n"
    "  auth:\n    type: bearer\n    token: \"\"\n";

// Holds the three overlay maps for a test. view() is called at the load, after the maps have been
// filled, and a map left empty simply overlays nothing.
struct Maps {
    OverlayMap environment_secrets, request_secrets, device_paths;
    LinkedOverlays view() const { return {environment_secrets, request_secrets, device_paths}; }
};

// GoogleTest builds a new fixture for each test, so every one starts with an empty directory and
// no errors.
class LoadLinked : public ::testing::Test {
protected:
    // Worked out on each call instead of stored, since the first test asks for it both before and
    // after the workspace has a document.
    fs::path workspace() const { return root::workspace_dir(dir.path(), "w1"); }
    // A readable linked folder with one request and one environment.
    fs::path make_folder(std::string const& name) {
        auto const folder = dir.path() / "user" / name;
        put_file(folder / "opencollection.yml",
                 "info:\n  name: Linked API\nvariables:\n  - name: key\n    value: \"\"\n    secret: true\n");
        put_file(folder / "get.yml", kRequest);
        // The file name, not the name Dev, gives the environment its id: dev.yml becomes
        // oc-env-dev, and the link's id goes in front, as in l1/oc-env-dev. The empty secret value
        // is again a gap for an overlay.
        put_file(folder / "environments" / "dev.yml",
                 "name: Dev\nvariables:\n  - name: pass\n    value: \"\"\n    secret: true\n");
        return folder;
    }
    TempDir dir;
    // Nothing clears this within a test, so errors pile up over several calls. A check for exactly
    // one error relies on the earlier calls having added none.
    LoadErrors errors;
};

// Three states in turn: no document gives an empty list without an error, an accepted one gives
// its links in order, and a refused one gives an empty list with an error.
TEST_F(LoadLinked, TheListComesFromAnAcceptedWorkspaceDocumentOnly) {
    EXPECT_TRUE(read_linked_collections(workspace(), errors).empty());
    EXPECT_TRUE(errors.empty());

    put_workspace(dir.path(), "work--w1", "w1", 0, 1,
                  R"({"id": "l1", "path": "/a"}, {"id": "l2", "path": "/b"})");
    auto list = read_linked_collections(workspace(), errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(list, (std::vector<LinkedCollection>{{"l1", "/a"}, {"l2", "/b"}}));

    // The last number drops from 1 to 0 and the document is refused for its schema version. Its
    // link is well formed, but nothing is taken from a refused document.
    put_workspace(dir.path(), "work--w1", "w1", 0, 0, R"({"id": "l1", "path": "/a"})");
    EXPECT_TRUE(read_linked_collections(workspace(), errors).empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, workspace() / "workspace.json");
    EXPECT_EQ(errors[0].message, "invalid schema version for velmor-workspace");
}

TEST_F(LoadLinked, UnreachablePlaceholderNames) {
    struct Case {
        char const* path;
        char const* name;
    };
    // The name is the last part of the path, with a trailing slash ignored. The general name
    // stands in when there is no such part, as for the root and the empty path, or when it is not
    // valid UTF-8, as with the bytes ff fe.
    for (auto c : {Case{"/home/me/api", "api (unreachable)"}, Case{"/home/me/api/", "api (unreachable)"},
                   Case{"/", "Linked collection (unreachable)"}, Case{"", "Linked collection (unreachable)"},
                   Case{"/home/\xff\xfe", "Linked collection (unreachable)"}}) {
        auto placeholder = unreachable_linked_collection({"l9", c.path});
        EXPECT_EQ(placeholder.name, c.name) << c.path;
        EXPECT_EQ(placeholder.id, "l9");
        // The path is kept exactly as given, trailing slash and odd bytes included, even where the
        // name could not be made from it.
        EXPECT_EQ(placeholder.source_folder, fs::path(c.path));
        EXPECT_TRUE(placeholder.unreachable);
        EXPECT_EQ(placeholder.order, 0);
        EXPECT_TRUE(placeholder.items.empty());
        EXPECT_TRUE(placeholder.environments.empty());
        EXPECT_TRUE(placeholder.variables.empty());
        EXPECT_FALSE(placeholder.active_environment_id);
    }
}

TEST_F(LoadLinked, AMissingFolderGivesItsPlaceholderAndOneErrorAgainstTheFolder) {
    auto const missing = dir.path() / "user" / "gone";
    put_workspace(dir.path(), "work--w1", "w1", 0, 1,
                  R"({"id": "l1", "path": ")" + missing.string() + R"("})");
    Maps maps;
    auto list = load_linked_collections(workspace(), maps.view(), errors);
    // The link keeps its place in the list although its folder is gone, so the user still sees it
    // and its id is not lost.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "gone (unreachable)");
    EXPECT_EQ(list[0].id, "l1");
    EXPECT_TRUE(list[0].unreachable);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, missing);
    EXPECT_TRUE(errors[0].message.starts_with("Can't open folder: ")) << errors[0].message;
}

TEST_F(LoadLinked, AReadableFolderTakesTheLinksIdentityAndItsSecretsBack) {
    auto const folder = make_folder("api");
    put_workspace(dir.path(), "work--w1", "w1", 0, 1,
                  R"({"id": "l1", "path": ")" + folder.string() + R"("}, {"id": "l2", "path": "/nowhere"})");
    Maps maps;
    // A key is the owner's place followed by the field. In the second one l1 appears twice: once
    // for the collection, and once because the environment's id, l1/oc-env-dev, already contains
    // it.
    maps.environment_secrets = {{"collection/l1.variables[0].value", "COLL-SECRET"},
                                {"collection/l1/environment/l1/oc-env-dev.variables[0].value", "ENV-SECRET"}};
    // The request's id has no link prefix, but it does contain a dot. The key has to be split into
    // oc-get.yml and auth.token, not at the first dot.
    maps.request_secrets = {{"collection/l1/request/oc-get.yml.auth.token", "TOKEN"}};
    auto list = load_linked_collections(workspace(), maps.view(), errors);
    ASSERT_EQ(list.size(), 2u);
    // The one error belongs to the second link, so the first folder opened without any and was not
    // affected by its neighbour.
    EXPECT_EQ(errors.size(), 1u);
    auto const& c = list[0];
    EXPECT_EQ(c.id, "l1");
    EXPECT_EQ(c.name, "Linked API");
    EXPECT_EQ(c.source_folder, folder);
    EXPECT_FALSE(c.unreachable);
    ASSERT_EQ(c.variables.size(), 1u);
    EXPECT_EQ(c.variables[0].value, "COLL-SECRET");
    ASSERT_EQ(c.environments.size(), 1u);
    EXPECT_EQ(c.environments[0].id, "l1/oc-env-dev");
    EXPECT_EQ(c.environments[0].variables[0].value, "ENV-SECRET");
    ASSERT_EQ(c.items.size(), 1u);
    ASSERT_TRUE(c.items[0].request());
    EXPECT_EQ(c.items[0].request()->id, "oc-get.yml");
    EXPECT_EQ(c.items[0].request()->request.auth.token, "TOKEN");
    EXPECT_TRUE(list[1].unreachable);
}

// The folders open side by side, yet the list and its errors come in list
// order, as when a starter that fails leaves every folder to this thread.
TEST_F(LoadLinked, FoldersOpenOnThreadsInListOrder) {
    std::string list_text;
    std::vector<fs::path> expected_errors;
    for (int i = 0; i < 9; ++i) {
        auto const name = "c" + std::to_string(i);
        // The remainder by three picks the kind of folder: 0 is readable, 1 is never created, 2 is
        // readable with one broken file beside its good request. Thus c1, c4 and c7 become
        // placeholders.
        fs::path folder = i % 3 == 1 ? dir.path() / "user" / ("gone" + std::to_string(i)) : make_folder(name);
        // A broken request file gives an error against the file, not the folder.
        if (i % 3 == 2) put_file(folder / "broken.yml", "info: [unclosed\n");
        if (!list_text.empty()) list_text += ", ";
        list_text += R"({"id": ")" + name + R"(", "path": ")" + folder.string() + R"("})";
        // A missing folder is reported under the path in the link, a broken file under its
        // resolved path. canonical() needs an existing path, so it is applied only where the
        // folder was made. The next line takes the entry of a readable folder out again, leaving
        // six.
        expected_errors.push_back(i % 3 == 2 ? fs::canonical(folder) / "broken.yml" : folder);
        if (i % 3 == 0) expected_errors.pop_back();
    }
    put_workspace(dir.path(), "work--w1", "w1", 0, 1, list_text);
    Maps maps;
    // Refuses every start, so the load has to open all nine folders on the calling thread.
    platform::thread::ThreadStarter const none = [](std::string_view, std::function<void()>) {
        return platform::Result<platform::thread::WorkerThread>(platform::fail("no threads"));
    };
    int started = 0;
    platform::thread::ThreadStarter const counting = [&](std::string_view name, std::function<void()> body) {
        EXPECT_EQ(name, kLinkedOpenThreadName);
        ++started;
        return platform::thread::start_worker_thread(name, std::move(body));
    };
    // Both passes must meet the same expectations. The error list is local to the pass, otherwise
    // the second would also see the errors of the first.
    for (auto const* start : {&counting, &none}) {
        LoadErrors got_errors;
        auto list = load_linked_collections(workspace(), maps.view(), got_errors, *start);
        ASSERT_EQ(list.size(), 9u);
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(list[i].id, "c" + std::to_string(i));
            EXPECT_EQ(list[i].unreachable, i % 3 == 1) << i;
            // A folder with a broken file still has one item: the good request is kept and only
            // the broken one is left out.
            EXPECT_EQ(list[i].items.size(), i % 3 == 1 ? 0u : 1u) << i;
        }
        std::vector<fs::path> paths;
        for (auto const& e : got_errors) paths.push_back(e.path);
        EXPECT_EQ(paths, expected_errors);
    }
    // Only the first pass uses the counting starter, so this is the number for a single load: the
    // limit, not one thread per folder.
    EXPECT_EQ(started, static_cast<int>(kMaxLinkedOpenThreads));
}

TEST_F(LoadLinked, ARequestWhoseSecretsNoLongerFitStaysWithoutThem) {
    auto const folder = make_folder("api");
    Maps maps;
    // The misspelt auth.tokn matches no field. The request loads all the same with the empty token
    // from its file, and the error names both the request and the field.
    maps.request_secrets = {{"collection/l1/request/oc-get.yml.auth.tokn", "TOKEN"}};
    auto c = open_linked_collection({"l1", folder.string()}, maps.view(), errors);
    ASSERT_EQ(c.items.size(), 1u);
    EXPECT_EQ(c.items[0].request()->request.auth.token, "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, folder);
    EXPECT_EQ(errors[0].message, "request oc-get.yml: unknown or invalid overlay field: auth.tokn");
}

TEST_F(LoadLinked, AFolderWithoutRequestFilesIsAnEmptyCollectionNotAnUnreachableOne) {
    auto const folder = make_folder("api");
    fs::remove(folder / "get.yml");
    put_file(folder / "sub" / "folder.yml", "info:\n  name: Sub\n");
    // Declares graphql but has only an http block. It must yield neither an item nor an error, so
    // the collection stays without requests.
    put_file(folder / "query.yml", "info:\n  type: graphql\nhttp:\n  url: https://api.test/q\n");
    Maps maps;
    maps.environment_secrets = {{"collection/l1.variables[0].value", "COLL-SECRET"}};
    auto c = open_linked_collection({"l1", folder.string()}, maps.view(), errors);
    EXPECT_TRUE(errors.empty()) << load_errors_message(errors).value_or("");
    EXPECT_FALSE(c.unreachable);
    EXPECT_EQ(c.id, "l1");
    EXPECT_EQ(c.name, "Linked API");
    EXPECT_EQ(c.source_folder, folder);
    // The folder the user made stays, empty, as the app wrote it.
    ASSERT_EQ(c.items.size(), 1u);
    ASSERT_TRUE(c.items[0].folder());
    EXPECT_EQ(c.items[0].folder()->name, "Sub");
    EXPECT_TRUE(c.items[0].folder()->children.empty());
    ASSERT_EQ(c.variables.size(), 1u);
    EXPECT_EQ(c.variables[0].value, "COLL-SECRET");
    ASSERT_EQ(c.environments.size(), 1u);
    EXPECT_EQ(c.environments[0].id, "l1/oc-env-dev");

    // Without its collection file the folder is still no collection.
    fs::remove(folder / "opencollection.yml");
    // Same link and same overlays as before; only the collection file is gone. That alone turns an
    // empty collection into an unreachable one.
    auto gone = open_linked_collection({"l1", folder.string()}, maps.view(), errors);
    EXPECT_TRUE(gone.unreachable);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, domain::opencollection::kMissingRootFile);
}

RequestCollection with_environments(std::string id, std::vector<std::string> env_ids,
                                    std::optional<std::string> selected) {
    RequestCollection c;
    c.id = std::move(id);
    // All environments share the name E, because selection goes by id. The ids are moved out of
    // the parameter, which is this function's own copy.
    for (auto& e : env_ids) c.environments.push_back({std::move(e), "E", {}, 0});
    c.active_environment_id = std::move(selected);
    return c;
}

TEST(ApplyCollectionEnvironments, OnlyAnEnvironmentTheCollectionHasIsSelected) {
    std::vector<RequestCollection> list = {with_environments("a", {"a/1", "a/2"}, std::nullopt),
                                           with_environments("b", {"b/1"}, "b/1"),
                                           with_environments("c", {"c/1"}, "c/1")};
    // The selected id must be among the collection's own: a/2 is, so it is taken. "deleted" is
    // not, and b ends up with no selection instead of falling back to its earlier b/1.
    apply_collection_environments(list, {{"a", "a/2"}, {"b", "deleted"}});
    EXPECT_EQ(list[0].active_environment_id, "a/2");
    EXPECT_FALSE(list[1].active_environment_id);
    // Missing from the map: none, whatever it had before.
    EXPECT_FALSE(list[2].active_environment_id);

    list[0].active_environment_id = "a/1";
    // An empty map clears even a valid selection, so the map is the whole truth and not a set of
    // changes.
    apply_collection_environments(list, {});
    EXPECT_FALSE(list[0].active_environment_id);
}

TEST(SharedCollections, TheOnlyHandleGivesItsListUpAndAnotherHolderKeepsItsCopy) {
    RequestCollection c;
    c.id = "c1";
    auto shared = share_collections({c});
    // Noted before the handle is moved away. Finding the same address afterwards proves that the
    // list was moved and not copied.
    auto const* data = shared->data();
    auto taken = take_shared_collections(std::move(shared));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken.data(), data);

    auto again = share_collections({c});
    auto holder = again;
    auto copy = take_shared_collections(std::move(again));
    EXPECT_EQ(copy.size(), 1u);
    ASSERT_EQ(holder->size(), 1u);
    // The size alone would not notice elements emptied one by one, so the id is checked as well.
    EXPECT_EQ((*holder)[0].id, "c1");

    // A list made elsewhere is copied, never moved from.
    SharedCollections foreign = std::make_shared<std::vector<RequestCollection> const>(std::vector{c});
    // This vector was created const, and moving out of a const object is undefined behaviour, so
    // the list has to be copied however few handles it has.
    EXPECT_EQ(take_shared_collections(foreign).size(), 1u);
    EXPECT_EQ(foreign->size(), 1u);
    EXPECT_TRUE(take_shared_collections(nullptr).empty());
}

}  // namespace
}  // namespace app::storage::tree_read
