/*
 * Checks how a folder of YAML files is read into a collection: a tree of folders and requests with
 * auth, variables, scripts and environments. Some tests read fixture folders and pin names, ids
 * and order; others write small files into a temporary folder and pin what happens when something
 * is missing, invalid or unreadable. read_capturing runs the reader with stderr captured, so a
 * test can compare the returned value with the lines printed for files left out. A bad root
 * document fails the whole read, while a bad request, folder document or environment file costs
 * only itself. The last tests call the text, path and environment functions directly.
 */
#include "domain/opencollection/read_collection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "domain/collection/tree.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/read_environments.h"
#include "support/reads_as_nobody.h"
#include "support/test_data.h"
#include "temp_folder.h"

// Expected rows name only the fields a case sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace domain::opencollection {
namespace {

namespace fs = std::filesystem;
using collection::CollectionFolder;
using collection::CollectionItem;
using collection::SavedRequest;
using collection_test::TempFolder;
using collection_test::write_file;
using ::testing::HasSubstr;
using variables::EnvVar;

// The path is built from a compile-time directory and may hold links or dots. The reader reports
// resolved paths, so expectations about them wrap this in fs::canonical.
fs::path fixture(std::string_view name) { return fs::path(VELMOR_TEST_DATA) / "collections" / name; }

// Lists one level only, in the order the items stand. Folders appear by their own id and are not
// entered, so nested levels need a call with the folder's children.
std::vector<std::string> item_ids(std::vector<CollectionItem> const& items) {
    std::vector<std::string> out;
    for (auto const& item : items) out.push_back(item.id());
    return out;
}

// Searches the whole tree, nested folders included, and returns a reference into items, so the
// read result must outlive it. ASSERT macros can't be used in a function that returns a value; a
// missing id therefore records a failure and returns an empty static request, which lets the
// caller go on without a dangling reference.
SavedRequest const& request_at(std::vector<CollectionItem> const& items, std::string_view id) {
    for (auto const* r : collection::collect_requests(items))
        if (r->id == id) return *r;
    ADD_FAILURE() << "no request " << id;
    static SavedRequest none;
    return none;
}

// Tests unpack this with structured bindings, so the order of the two fields matters: result
// first, then the text from stderr.
struct ReadOutcome {
    platform::Result<CollectionReadResult> result;
    std::string messages;
};

// Passes no options, so tests that use it also pin the defaults: a collection without requests is
// a failure, and folders without requests are left out. GoogleTest allows one stderr capture at a
// time, so a test must not hold its own capture around this call.
ReadOutcome read_capturing(fs::path const& folder) {
    ::testing::internal::CaptureStderr();
    auto result = read_collection(folder);
    return {std::move(result), ::testing::internal::GetCapturedStderr()};
}

TEST(ReadCollection, BuildsTheTreeInKeyOrderWithSortedRequests) {
    auto [result, messages] = read_capturing(fixture("basic"));
    // GoogleTest evaluates the streamed text only when the assertion fails, so error() is not
    // called on a good result. The same pattern guards the other reads here.
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->folder_path, fs::canonical(fixture("basic")));
    ASSERT_EQ(result->collections.size(), 1u);
    auto const& c = result->collections[0];
    EXPECT_EQ(c.name, "Basic API");
    EXPECT_EQ(c.id, "project-basic-api");
    // Counts requests at every depth: five at the top, one in users, two in users/admin, which
    // leaves one for the folder "-first".
    EXPECT_EQ(result->request_count, 9u);
    EXPECT_FALSE(c.source_folder);
    EXPECT_FALSE(c.active_environment_id);
    EXPECT_EQ(c.order, 0);

    // "-first" sorts before "." (the root's key), "users" after it.
    EXPECT_EQ(item_ids(c.items),
              (std::vector<std::string>{"oc-folder--first", "oc-c.yml", "oc-a.yml", "oc-crlf.yml", "oc-b.yml",
                                        "oc-list.YML", "oc-folder-users"}));
    auto const* users = collection::find_folder(c.items, "oc-folder-users");
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->name, "People");
    // The default read gives this folder 0, while the same folder read with
    // FolderPlaces::as_stored has seq 1.
    EXPECT_EQ(users->seq, 0);
    // Ids come from the path below the collection root. Requests get "oc-" and keep their
    // extension, folders get "oc-folder-", so a request in users/admin and the folder itself can't
    // share an id.
    EXPECT_EQ(item_ids(users->children),
              (std::vector<std::string>{"oc-users/get-user.yml", "oc-folder-users/admin"}));
    ASSERT_EQ(users->variables.size(), 1u);
    EXPECT_EQ(users->variables[0].key, "scope");

    auto const* admin = collection::find_folder(c.items, "oc-folder-users/admin");
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->name, "admin") << "no info name: the directory name";
    EXPECT_EQ(item_ids(admin->children),
              (std::vector<std::string>{"oc-users/admin/list-admins.yml", "oc-users/admin/no-auth.yml"}));
    ASSERT_EQ(admin->variables.size(), 1u) << "taken from the request block";
    EXPECT_EQ(admin->variables[0].key, "level");
    ASSERT_EQ(admin->runtime.scripts.size(), 1u);
    EXPECT_EQ(admin->runtime.scripts[0].kind, ScriptKind::tests);

    // The folder holds no requests, so the default read drops it. KeptFoldersStandAsStored reads
    // the same fixture and finds it.
    EXPECT_EQ(collection::find_folder(c.items, "oc-folder-empty-folder"), nullptr);

    auto const& cr = request_at(c.items, "oc-c.yml");
    EXPECT_EQ(cr.name, "c") << "no info name: the file stem";
    EXPECT_EQ(cr.seq, 0);
    EXPECT_EQ(cr.timestamp, 0u);
    EXPECT_FALSE(cr.response);
    // Building the request again from its own id, name and content must give an equal value. A
    // derived field the reader forgot to fill in would show up here.
    EXPECT_EQ(cr, SavedRequest::make(cr.id, cr.name, cr.request, 0)) << "derived fields computed";
    EXPECT_EQ(request_at(c.items, "oc-a.yml").request.method, "GET");
    // Block and flow sequences read alike.
    auto const& list = request_at(c.items, "oc-list.YML").request;
    EXPECT_EQ(list.headers, (std::vector<request::KeyValue>{{"Accept", "application/json", "", true},
                                                            {"X-Flow", "flow style", "", true}}));
    EXPECT_EQ(cr.request.headers, (std::vector<request::KeyValue>{{"Accept", "text/plain", "", true}}));
    EXPECT_EQ(request_at(c.items, "oc-crlf.yml").name, "Windows lines");
    EXPECT_EQ(request_at(c.items, "oc-crlf.yml").request.url, "{{baseUrl}}/crlf");

    EXPECT_THAT(messages,
                HasSubstr("Skipping " + (fs::canonical(fixture("basic")) / "broken.yml").string() + ": "));
    // Not every file left out is an error. This one gets no line on stderr, and the count of one
    // skipped file below shows that it is not reported to the caller either; the same goes for
    // no-http.yml.
    EXPECT_THAT(messages, ::testing::Not(HasSubstr("graph.yml")));
    // The reader's caller is told too, so the window can say it.
    ASSERT_EQ(result->skipped.size(), 1u);
    EXPECT_EQ(result->skipped[0].path, fs::canonical(fixture("basic")) / "broken.yml");
    EXPECT_FALSE(result->skipped[0].message.empty());
    EXPECT_THAT(messages, ::testing::Not(HasSubstr("no-http.yml")));
}

// A folder the app keeps reads back as written: a folder without request
// files is there, and folders stand in their stored order, those without
// one after, where the folders stood.
TEST(ReadCollection, KeptFoldersStandAsStored) {
    ::testing::internal::CaptureStderr();
    // Calls the reader directly because read_capturing can't pass options. Stderr is still
    // captured, and then dropped, to keep the expected line about broken.yml out of the test
    // output.
    auto read = read_collection(fixture("basic"), EmptyCollection::fail, FolderPlaces::as_stored);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(read) << read.error().message;
    auto const& c = read->collections[0];
    // Compare with the default order: "users" moves from the end to the front because it has a
    // stored place, 1, and "-first" moves from the front to behind the requests because it has
    // none. The requests keep their order among themselves.
    EXPECT_EQ(item_ids(c.items),
              (std::vector<std::string>{"oc-folder-users", "oc-c.yml", "oc-a.yml", "oc-crlf.yml", "oc-b.yml",
                                        "oc-list.YML", "oc-folder--first", "oc-folder-empty-folder"}));
    auto const* users = collection::find_folder(c.items, "oc-folder-users");
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->seq, 1);
    auto const* empty = collection::find_folder(c.items, "oc-folder-empty-folder");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->children.empty());
    // The empty folder that is now kept adds an item but no request, so the count equals that of
    // the default read.
    EXPECT_EQ(read->request_count, 9u);
}

TEST(ReadCollection, PassesAuthDownFromCollectionAndFolderDocuments) {
    auto [result, messages] = read_capturing(fixture("basic"));
    ASSERT_TRUE(result) << result.error().message;
    auto const& items = result->collections[0].items;
    // Where the auth comes from differs by row. get-user.yml gets the root's token through a
    // folder that keeps no auth of its own, and list-admins.yml gets the token of the nearer
    // folder. The last two end with none although a level above them gives a token.
    struct Case {
        std::string_view id;
        auth::AuthKind kind;
        std::string_view token;
    } cases[] = {
        {"oc-users/get-user.yml", auth::AuthKind::bearer, "root-token"},
        {"oc-users/admin/list-admins.yml", auth::AuthKind::bearer, "admin-token"},
        {"oc-users/admin/no-auth.yml", auth::AuthKind::none, ""},
        {"oc-a.yml", auth::AuthKind::none, ""},
    };
    for (auto const& c : cases) {
        auto const& auth = request_at(items, c.id).request.auth;
        EXPECT_EQ(auth.kind, c.kind) << c.id;
        EXPECT_EQ(auth.token, c.token) << c.id;
    }
    // The levels keep the auth they give: a folder that passes on the one
    // above, or gives none, keeps none.
    auto const& collection = result->collections[0];
    ASSERT_TRUE(collection.auth);
    EXPECT_EQ(collection.auth->token, "root-token");
    // "(none)" stands for a folder with no auth at all, which keeps that case apart from an auth
    // whose token is empty. The keys and values are views of string literals, so they stay valid
    // for the whole test.
    std::map<std::string_view, std::string_view> const level_tokens = {
        {"oc-folder-users", "(none)"}, {"oc-folder-users/admin", "admin-token"}};
    for (auto const& [id, token] : level_tokens) {
        auto const* folder = collection::find_folder(items, id);
        // Stops the test before the next line would dereference a null folder.
        ASSERT_TRUE(folder) << id;
        EXPECT_EQ(folder->auth ? std::string_view(folder->auth->token) : "(none)", token) << id;
    }
}

TEST(ReadCollection, ReadsCollectionVariablesAndRuntime) {
    auto [result, messages] = read_capturing(fixture("basic"));
    ASSERT_TRUE(result) << result.error().message;
    auto const& c = result->collections[0];
    // The order is part of the check. The disabled secret row must still be there with its value,
    // since the reader passes rows on with their flags and does not filter them.
    std::vector<EnvVar> want = {
        {.key = "baseUrl", .value = "https://api.example.test"},
        {.key = "nested", .value = "from data"},
        {.key = "off", .value = "1", .enabled = false, .secret = true},
    };
    EXPECT_EQ(c.variables, want);
    ASSERT_EQ(c.runtime.scripts.size(), 1u);
    EXPECT_EQ(c.runtime.scripts[0].code, "log(\"collection\");");
}

TEST(ReadCollection, JoinsEnvironmentsWithTheirLocalCompanions) {
    auto [result, messages] = read_capturing(fixture("basic"));
    ASSERT_TRUE(result) << result.error().message;
    auto const& envs = result->collections[0].environments;
    ASSERT_EQ(envs.size(), 2u);
    EXPECT_EQ(envs[0].name, "Development");
    EXPECT_EQ(envs[0].id, "oc-env-development");
    // Rows of the shared file come first and those of the local companion follow with local set.
    // "token" stands twice on purpose: the reader joins the two lists without merging equal keys,
    // so the shared empty value and the local one both survive.
    std::vector<EnvVar> dev = {
        {.key = "host", .value = "dev.example.test"},
        {.key = "token", .value = "", .secret = true},
        {.key = "token", .value = "local-secret", .secret = true, .local = true},
        {.key = "port", .value = "8080", .enabled = false, .local = true},
    };
    EXPECT_EQ(envs[0].variables, dev);
    EXPECT_EQ(envs[1].name, "stage");
    EXPECT_EQ(envs[1].variables, (std::vector<EnvVar>{{.key = "host", .value = "stage.example.test"}}));
    // A file that is no environment is reported on stderr only. The same fixture gives just
    // broken.yml in the skipped list, so callers that show that list don't learn of bad
    // environment files.
    auto empty_path = fs::canonical(fixture("basic")) / "environments" / "empty.yml";
    EXPECT_THAT(messages, HasSubstr("Skipping " + empty_path.string() + ": " +
                                    std::string(kNotAnEnvironmentFile) + "\n"));
}

TEST(ReadCollection, TakesItemsFromTheAppFolderWhenThereIsOne) {
    auto [result, messages] = read_capturing(fixture("velmor"));
    ASSERT_TRUE(result) << result.error().message;
    auto const& c = result->collections[0];
    EXPECT_EQ(result->request_count, 1u);
    EXPECT_EQ(item_ids(c.items), (std::vector<std::string>{"oc-folder-api"}));
    // The id is relative to the folder the items are taken from, so the app folder's own name is
    // not part of it.
    EXPECT_EQ(collection::collect_requests(c.items)[0]->id, "oc-api/ping.yml");
    ASSERT_EQ(c.environments.size(), 1u) << "environments stay beside the root document";
    EXPECT_EQ(c.environments[0].id, "oc-env-prod");
}

// The smallest text that counts as a request: an http block and no info. It has no name, so the
// file stem becomes the name, and no seq. Tests use it where only the presence of a request
// matters.
constexpr std::string_view kRequest = "http:\n  url: https://example.test/x\n";

// Each subfolder is set up to fail in one way, so the message shows which rule was hit. The checks
// compare whole messages, which makes their wording part of what the reader promises.
TEST(ReadCollection, FailuresComeBackAsMessages) {
    TempFolder tmp;
    auto const& root = tmp.path();
    write_file(root / "only-root/opencollection.yml", "info:\n  name: x\n");
    write_file(root / "graphql-only/opencollection.yml", "info:\n  name: x\n");
    // The file has an http block, but its type is graphql, and that alone keeps it from counting
    // as a request.
    write_file(root / "graphql-only/q.yml", "info:\n  type: graphql\nhttp:\n  url: x\n");
    write_file(root / "folder-docs-only/opencollection.yml", "{}\n");
    write_file(root / "folder-docs-only/sub/folder.yml", "info:\n  name: s\n");
    // Has a valid request but no root document, which shows that the root document is required
    // whatever else the folder holds.
    write_file(root / "no-root/a.yml", kRequest);
    write_file(root / "empty-root/opencollection.yml", "");
    write_file(root / "empty-root/a.yml", kRequest);
    write_file(root / "two-docs/opencollection.yml", "a: 1\n---\nb: 2\n");
    write_file(root / "two-docs/a.yml", kRequest);
    write_file(root / "bad-root/opencollection.yml", "info: [\n");
    write_file(root / "a-file", "x");
    write_file(root / "root-is-folder/a.yml", kRequest);
    // A directory stands where the root document should be. It gets its own message with the full
    // path, not the one for a missing file.
    fs::create_directories(root / "root-is-folder/opencollection.yml");
    write_file(root / "binary-request/opencollection.yml", "{}\n");
    // The bytes 0xff and 0xfe can't occur in UTF-8. In C++ a hex escape takes in all hex digits
    // after it, so text placed behind one must not start with a digit or a letter from a to f.
    write_file(root / "binary-request/bad.yml", "info: \xff\xfe\n");

    // "missing" is never created, so its row pins the message for a folder that can't be opened.
    struct Case {
        char const* folder;
        std::string error;
    } cases[] = {
        {"missing", "Can't open folder: No such file or directory"},
        {"a-file", std::string(kNotAFolder)},
        {"only-root", std::string(kNoRequestFiles)},
        {"graphql-only", std::string(kNoRequestFiles)},
        {"folder-docs-only", std::string(kNoRequestFiles)},
        {"no-root", std::string(kMissingRootFile)},
        {"root-is-folder", "Can't read " +
                               (fs::canonical(root) / "root-is-folder/opencollection.yml").string() + ": " +
                               std::string(kRootFileIsFolder)},
        {"empty-root", "Invalid opencollection.yml: EOF while parsing a value"},
        {"two-docs",
         "Invalid opencollection.yml: deserializing from YAML containing more than one document is not "
         "supported"},
        // Its one request file is not text, so it is left out.
        {"binary-request", std::string(kNoRequestFiles)},
    };
    for (auto const& c : cases) {
        auto [result, messages] = read_capturing(root / c.folder);
        ASSERT_FALSE(result) << c.folder;
        EXPECT_EQ(result.error().message, c.error) << c.folder;
    }
    // Kept out of the table because only the start of the message is fixed. The rest comes from
    // the YAML parser and is free to change.
    auto bad = read_collection(root / "bad-root");
    ASSERT_FALSE(bad);
    EXPECT_THAT(bad.error().message, ::testing::StartsWith("Invalid opencollection.yml: "));
}

// Uses the same kinds of folders that FailuresComeBackAsMessages expects to fail. The option lifts
// only the rule that there must be a request; it does not excuse a missing root document.
TEST(ReadCollection, AFolderWithoutHttpRequestsReadsEmptyWhenThatIsAllowed) {
    TempFolder tmp;
    auto const& root = tmp.path();
    write_file(root / "only-root/opencollection.yml",
               "info:\n  name: Mine\nvariables:\n  - name: base\n    value: https://x\n");
    write_file(root / "only-root/environments/dev.yml", "name: Dev\nvariables: []\n");
    write_file(root / "graphql-only/opencollection.yml", "info:\n  name: Mine\n");
    write_file(root / "graphql-only/q.yml", "info:\n  type: graphql\nhttp:\n  url: x\n");
    write_file(root / "folder-docs-only/opencollection.yml", "info:\n  name: Mine\n");
    write_file(root / "folder-docs-only/sub/folder.yml", "info:\n  name: s\n");
    write_file(root / "no-root/a.yml", kRequest);
    for (auto const* folder : {"only-root", "graphql-only", "folder-docs-only"}) {
        auto read = read_collection(root / folder, EmptyCollection::allowed);
        ASSERT_TRUE(read) << folder << ": " << read.error().message;
        EXPECT_EQ(read->request_count, 0u) << folder;
        ASSERT_EQ(read->collections.size(), 1u) << folder;
        EXPECT_EQ(read->collections[0].name, "Mine") << folder;
        // Also holds for folder-docs-only: its folder "sub" has a document but no requests, and
        // the default placement leaves such folders out.
        EXPECT_TRUE(read->collections[0].items.empty()) << folder;
    }
    // An empty collection is still read in full. Its variables and environments must survive, or
    // opening a collection before its first request was added would lose them.
    auto only_root = read_collection(root / "only-root", EmptyCollection::allowed);
    ASSERT_EQ(only_root->collections[0].variables.size(), 1u);
    EXPECT_EQ(only_root->collections[0].environments.size(), 1u);
    // The other failures stay failures.
    auto no_root = read_collection(root / "no-root", EmptyCollection::allowed);
    ASSERT_FALSE(no_root);
    EXPECT_EQ(no_root.error().message, kMissingRootFile);
}

// Covers names that are missing or blank and documents that can't be parsed or aren't text. In all
// of these the read goes on, and directory names step in.
TEST(ReadCollection, NamesFallBackToTheFolderAndSkipUnreadableFolderDocuments) {
    TempFolder tmp;
    auto root = tmp.path() / "My Folder";
    // A name of spaces only counts as no name, so the collection is called after its directory.
    write_file(root / "opencollection.yml", "info:\n  name: '  '\n");
    write_file(root / "a.yml", kRequest);
    write_file(root / "sub/folder.yml", "info: [\n");
    write_file(root / "sub/b.yml", kRequest);
    write_file(root / "bin/folder.yml", "info:\n  name: \xff\n");
    write_file(root / "bin/c.yml", kRequest);
    write_file(root / "environments/bin.yml", "name: \xff\n");
    write_file(root / "environments/ok.yml", "name: ok\n");
    write_file(root / "environments/ok.local.yml", "name: [\n");
    auto [result, messages] = read_capturing(root);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->collections[0].name, "My Folder");
    // The id is made from the name that was chosen, in lower case with the space turned into a
    // dash: "My Folder" gives "project-my-folder".
    EXPECT_EQ(result->collections[0].id, "project-my-folder");
    EXPECT_EQ(collection::find_folder(result->collections[0].items, "oc-folder-sub")->name, "sub");
    auto resolved = fs::canonical(root);
    // For an invalid folder document the line has the word "invalid" and no reason, unlike the
    // lines for other skipped files. The folder itself stays in the tree under its directory name.
    EXPECT_THAT(messages, HasSubstr("Skipping invalid " + (resolved / "sub/folder.yml").string() + "\n"));
    EXPECT_THAT(messages, HasSubstr("Skipping invalid " + (resolved / "bin/folder.yml").string() + "\n"));
    // A set, so the check doesn't depend on the order in which the two folder documents were met.
    // The bad environment files must not be in it, though they have lines on stderr.
    std::set<fs::path> skipped;
    for (auto const& s : result->skipped) skipped.insert(s.path);
    EXPECT_EQ(skipped, (std::set<fs::path>{resolved / "sub/folder.yml", resolved / "bin/folder.yml"}));
    EXPECT_THAT(messages, HasSubstr("Skipping " + (resolved / "environments/bin.yml").string() +
                                    ": stream did not contain valid UTF-8\n"));
    EXPECT_THAT(messages, HasSubstr("Skipping " + (resolved / "environments/ok.local.yml").string() + ": "));
    auto const& envs = result->collections[0].environments;
    ASSERT_EQ(envs.size(), 1u) << "an invalid companion leaves the environment without local rows";
    EXPECT_EQ(envs[0].name, "ok");
    EXPECT_TRUE(envs[0].variables.empty());
}

TEST(ReadCollection, LinksAreNotFollowedAndLoopsEnd) {
    TempFolder tmp;
    auto root = tmp.path() / "c";
    write_file(root / "opencollection.yml", "{}\n");
    write_file(root / "sub/a.yml", kRequest);
    write_file(tmp.path() / "outside/o.yml", kRequest);
    // Points back at the collection root from inside it. A reader that entered it would meet
    // sub/loop again without end.
    fs::create_directory_symlink(root, root / "sub/loop");
    fs::create_directory_symlink(tmp.path() / "outside", root / "elsewhere");
    // A link to a single request file is passed over too, even though its target lies inside the
    // collection. Otherwise the same request would appear twice, and the count below would be more
    // than one.
    fs::create_symlink(root / "sub/a.yml", root / "linked.yml");
    auto [result, messages] = read_capturing(root);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->request_count, 1u);
    EXPECT_EQ(collection::collect_requests(result->collections[0].items)[0]->id, "oc-sub/a.yml");
}

TEST(ReadCollection, ManyFilesReadInParallelComeOutInOrder) {
    TempFolder tmp;
    auto root = tmp.path() / "many";
    write_file(root / "opencollection.yml", "{}\n");
    // Makes 5 folders of 60 requests, 300 in all. The seq falls as the number in the name rises:
    // r0 gets 100 and r59 gets 41. Order by name or by time of reading would therefore differ from
    // the expected order by seq.
    for (int f = 0; f < 5; ++f)
        for (int r = 0; r < 60; ++r)
            write_file(root / ("f" + std::to_string(f)) / ("r" + std::to_string(r) + ".yml"),
                       "info:\n  seq: " + std::to_string(100 - r) + "\n" + std::string(kRequest));
    write_file(root / "f2/zz-broken.yml", "a: [\n");
    auto [result, messages] = read_capturing(root);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->request_count, 300u);
    auto const* f3 = collection::find_folder(result->collections[0].items, "oc-folder-f3");
    ASSERT_NE(f3, nullptr);
    // The lowest seq stands first: r59 with 41 at the front, r0 with 100 at the back.
    EXPECT_EQ(f3->children.front().id(), "oc-f3/r59.yml");
    EXPECT_EQ(f3->children.back().id(), "oc-f3/r0.yml");
    // Sixty requests grow a list to room for 64 items of 2.6 KB each; the
    // tree keeps only the room they take.
    for (auto const& item : result->collections[0].items)
        if (auto const* folder = item.folder()) {
            EXPECT_EQ(folder->children.capacity(), folder->children.size()) << folder->id;
        }
    // Compares all of stderr, so one broken file among 301 must give exactly one line. The reason
    // is taken from read_request_yaml itself, which keeps the parser's wording out of the test.
    EXPECT_EQ(messages, "Skipping " + (fs::canonical(root) / "f2/zz-broken.yml").string() + ": " +
                            read_request_yaml("a: [\n").error().message + "\n");
}

TEST(ReadCollection, UnreadableFilesFollowTheirRules) {
    TempFolder tmp;
    auto root = tmp.path() / "c";
    write_file(root / "opencollection.yml", "{}\n");
    write_file(root / "a.yml", kRequest);
    write_file(root / "environments/dev.yml", "name: dev\n");
    fs::permissions(root / "environments/dev.yml", fs::perms::none);
    // Read (and written from here on) as a user whom the permissions bind,
    // root included.
    test_support::ReadsAsNobody as_nobody(tmp.path());
    // Stops here if the change of user failed. Root can read a file whatever its mode, so the
    // checks below would then prove nothing.
    ASSERT_EQ(as_nobody.failure(), "");
    auto [ok, env_messages] = read_capturing(root);
    ASSERT_TRUE(ok);
    // An environment that can't be read is dropped, and the collection still loads.
    EXPECT_TRUE(ok->collections[0].environments.empty());
    EXPECT_THAT(env_messages,
                HasSubstr("Skipping " + (fs::canonical(root) / "environments/dev.yml").string() +
                          ": Permission denied"));

    // A request file that cannot be read is left out with its message; the
    // others stay.
    write_file(root / "locked.yml", kRequest);
    // The file is made after the change of user and then loses all its permissions, so even its
    // owner can't open it.
    fs::permissions(root / "locked.yml", fs::perms::none);
    auto [locked, locked_messages] = read_capturing(root);
    ASSERT_TRUE(locked) << locked.error().message;
    EXPECT_EQ(locked->request_count, 1u);
    auto const locked_file = fs::canonical(root) / "locked.yml";
    // dev.yml is still unreadable in this second read, yet the list holds only the request file:
    // environment problems go to stderr alone. That is also why the message check looks for a part
    // of the text and not the whole.
    ASSERT_EQ(locked->skipped.size(), 1u);
    EXPECT_EQ(locked->skipped[0].path, locked_file);
    EXPECT_EQ(locked->skipped[0].message, "Permission denied");
    EXPECT_THAT(locked_messages, HasSubstr("Skipping " + locked_file.string() + ": Permission denied\n"));
}

// Reading /proc/self/mem from its start fails even for root, so files that
// may be links stand in for unreadable ones on any machine.
TEST(ReadCollection, FilesThatCannotBeReadThroughLinks) {
    TempFolder tmp;
    auto root = tmp.path() / "c";
    write_file(root / "a.yml", kRequest);
    write_file(root / "environments/ok.yml", "name: ok\n");
    fs::create_directories(root / "environments");
    // Links in the environments folder, and at the root document, are opened, unlike links among
    // the request files. The three links here cover an environment, a companion and the root
    // document.
    fs::create_symlink("/proc/self/mem", root / "environments/mem.yml");
    fs::create_symlink("/proc/self/mem", root / "environments/ok.local.yml");
    fs::create_symlink("/proc/self/mem", root / "opencollection.yml");
    auto failed = read_collection(root);
    // Without its root document there is no collection to return, so the read error ends the whole
    // read and carries the full path.
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message,
              "Can't read " + (fs::canonical(root) / "opencollection.yml").string() + ": Input/output error");

    // The link must go before the new file is written. Opening the path for writing would follow
    // the link to its target, whereas remove deletes the link itself.
    fs::remove(root / "opencollection.yml");
    write_file(root / "opencollection.yml", "{}\n");
    auto [result, messages] = read_capturing(root);
    ASSERT_TRUE(result) << result.error().message;
    // Compares the whole text, so a line about ok.local.yml would fail the test. A companion that
    // opens but holds invalid YAML does get a line, as
    // NamesFallBackToTheFolderAndSkipUnreadableFolderDocuments shows.
    EXPECT_EQ(messages, "Skipping " + (fs::canonical(root) / "environments/mem.yml").string() +
                            ": Input/output error\n")
        << "an unreadable companion is passed over without a message";
    ASSERT_EQ(result->collections[0].environments.size(), 1u);
    EXPECT_EQ(result->collections[0].environments[0].name, "ok");
}

// A shared folder may hold links to devices or pipes, or a sparse file that
// claims terabytes: none of them may hang the read or fill the memory.
TEST(ReadCollection, DevicesPipesAndHugeFilesAreNotReadWhole) {
    TempFolder tmp;
    auto root = tmp.path() / "c";
    write_file(root / "opencollection.yml", "{}\n");
    write_file(root / "a.yml", kRequest);
    write_file(root / "environments/dev.yml", "name: dev\n");
    write_file(root / "environments/pipe.yml", "name: pipe\n");
    // Reading /dev/zero gives bytes without end, so a read up to the end of the file would never
    // finish.
    fs::create_symlink("/dev/zero", root / "environments/dev.local.yml");
    // Opening a pipe for reading normally blocks until a writer comes, and none does here. Mode
    // 0600 lets the owner open it, so a refusal can't be put down to permissions.
    ASSERT_EQ(::mkfifo((root / "environments/pipe.local.yml").c_str(), 0600), 0);
    auto [result, messages] = read_capturing(root);
    ASSERT_TRUE(result) << result.error().message;
    auto const& envs = result->collections[0].environments;
    // Both environments stay, each without local rows: a bad companion must not take its
    // environment with it.
    ASSERT_EQ(envs.size(), 2u);
    EXPECT_TRUE(envs[0].variables.empty());
    EXPECT_TRUE(envs[1].variables.empty());
    EXPECT_EQ(messages, "") << "companions that cannot be read are ignored silently";

    // One request file too large to read leaves out only itself.
    { std::ofstream(root / "huge.yml") << ""; }
    // Sets the size to 2^40 bytes, one tebibyte, as a hole that takes almost no disk space where
    // the file system supports sparse files. The constant is widened first because shifting a
    // 32-bit int by 40 is undefined. The stream above is closed by its block before the resize.
    fs::resize_file(root / "huge.yml", std::uintmax_t{1} << 40);
    auto [huge, huge_messages] = read_capturing(root);
    ASSERT_TRUE(huge) << huge.error().message;
    EXPECT_EQ(huge->request_count, 1u);
    ASSERT_EQ(huge->skipped.size(), 1u);
    EXPECT_EQ(huge->skipped[0].path, fs::canonical(root) / "huge.yml");
    EXPECT_EQ(huge->skipped[0].message, files::kFileTooLarge);
    EXPECT_EQ(huge_messages, "Skipping " + (fs::canonical(root) / "huge.yml").string() + ": " +
                                 std::string(files::kFileTooLarge) + "\n");
}

// Walks the tree depth first and adds an (id, name) pair for folders and requests alike. folder()
// is null for a request, which ends the recursion. It only adds to out, so the caller passes an
// empty set to get one tree's items.
void named_items(std::vector<CollectionItem> const& items,
                 std::set<std::pair<std::string, std::string>>& out) {
    for (auto const& item : items) {
        out.emplace(item.id(), item.name());
        if (auto const* folder = item.folder()) named_items(folder->children, out);
    }
}

// The names-only read finds what the whole read builds, item for item, and
// fails where it fails.
TEST(ReadCollection, ItemNamesAreTheItemsTheReadGives) {
    TempFolder tmp;
    auto const& root = tmp.path();
    // Gathers the cases in which the two reads could drift apart: blank and missing names, skipped
    // types, broken files, nested folders, folder documents that are invalid or stand alone, and a
    // directory whose name ends in .yml.
    auto const mixed = root / "mixed";
    write_file(mixed / "opencollection.yml", "info:\n  name: Mixed\n");
    write_file(mixed / "top.yml", "info:\n  name: Top\n  seq: 2\nhttp:\n  url: x\n");
    write_file(mixed / "unnamed.yml", kRequest);
    write_file(mixed / "blank.yml", "info:\n  name: '  '\nhttp:\n  url: x\n");
    write_file(mixed / "graphql.yml", "info:\n  type: graphql\nhttp:\n  url: x\n");
    write_file(mixed / "broken.yml", "http: [\n");
    write_file(mixed / "docs/folder.yml", "info:\n  name: Documented\n  seq: 1\n");
    write_file(mixed / "docs/inner/folder.yml", "info:\n  name: '  '\n");
    write_file(mixed / "docs/inner/deep.yml", "info:\n  name: Deep\nhttp:\n  url: x\n");
    write_file(mixed / "bare/a.yml", kRequest);
    write_file(mixed / "bad-doc/folder.yml", "info: [\n");
    write_file(mixed / "bad-doc/b.yml", kRequest);
    // A folder with a document but no requests. Whether it is an item depends on the placement
    // option, so both reads must apply that option alike.
    write_file(mixed / "kept-empty/folder.yml", "info:\n  name: Kept\n");
    fs::create_directories(mixed / "in-place.yml");
    write_file(mixed / "environments/dev.yml", "name: Dev\n");
    write_file(root / "only-root/opencollection.yml", "info:\n  name: x\n");
    write_file(root / "graphql-only/opencollection.yml", "info:\n  name: x\n");
    write_file(root / "graphql-only/q.yml", "info:\n  type: graphql\nhttp:\n  url: x\n");
    write_file(root / "binary-request/opencollection.yml", "{}\n");
    write_file(root / "binary-request/bad.yml", "info: \xff\xfe\n");

    // Runs 5 folders with 2 settings for empty collections and 2 for placement, 20 combinations.
    // The trace names the current one, since a failure inside the loop would not tell it
    // otherwise.
    for (auto const* folder : {"mixed", "only-root", "graphql-only", "binary-request", "missing"}) {
        for (auto const empty : {EmptyCollection::fail, EmptyCollection::allowed}) {
            for (auto const places : {FolderPlaces::by_requests, FolderPlaces::as_stored}) {
                SCOPED_TRACE(std::string(folder) + (empty == EmptyCollection::fail ? " fail" : " allowed") +
                             (places == FolderPlaces::as_stored ? " as stored" : " by requests"));
                ::testing::internal::CaptureStderr();
                auto whole = read_collection(root / folder, empty, places);
                auto names = read_collection_item_names(root / folder, empty, places);
                ::testing::internal::GetCapturedStderr();
                // Must stop on a mismatch: the code below takes the error of both or the value of
                // both.
                ASSERT_EQ(whole.has_value(), names.has_value());
                if (!whole) {
                    EXPECT_EQ(names.error().message, whole.error().message);
                    continue;
                }
                std::set<std::pair<std::string, std::string>> built, found;
                named_items(whole->collections[0].items, built);
                for (auto const& item : *names) found.emplace(item.id, item.name);
                EXPECT_EQ(found, built);
                // The sets would hide an item listed twice. Comparing the length of the flat list
                // with the size of the set catches that.
                EXPECT_EQ(names->size(), built.size());
            }
        }
    }
}

TEST(FolderFiles, ReadTextTakesOnlyRegularFilesUpToTheLimit) {
    TempFolder tmp;
    auto const& t = tmp.path();
    write_file(t / "ok.yml", "a: 1\n");
    // The limit is inclusive: a file of exactly kMaxFileBytes is read whole, and one byte more, as
    // in over.yml, is refused.
    write_file(t / "limit.yml", std::string(files::kMaxFileBytes, 'x'));
    write_file(t / "over.yml", std::string(files::kMaxFileBytes + 1, 'x'));
    fs::create_directories(t / "dir");
    ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0600), 0);
    // value_or turns a failed read into "?", so a failure shows up as a wrong value and the test
    // doesn't end on a missing one.
    EXPECT_EQ(files::read_text(t / "ok.yml").value_or("?"), "a: 1\n");
    EXPECT_EQ(files::read_text(t / "limit.yml").value_or("?").size(), files::kMaxFileBytes);
    // A pipe and a device get the same message, while a directory and a missing file keep the
    // system's wording. The pipe has no writer, so the call has to refuse it without waiting for
    // one.
    struct Case {
        fs::path path;
        std::string error;
    } cases[] = {
        {t / "over.yml", std::string(files::kFileTooLarge)},
        {t / "dir", "Is a directory"},
        {t / "fifo", std::string(files::kNotARegularFile)},
        {"/dev/zero", std::string(files::kNotARegularFile)},
        {t / "missing", "No such file or directory"},
    };
    for (auto const& c : cases) {
        auto got = files::read_text(c.path);
        ASSERT_FALSE(got) << c.path;
        EXPECT_EQ(got.error().message, c.error) << c.path;
    }
}

TEST(FolderFiles, YmlExtension) {
    // Only the last extension counts, in upper or lower case: "a.b.Yml" passes and "a.yml.txt"
    // doesn't. A name that is just ".yml" has no extension, because a leading dot belongs to the
    // stem.
    struct Case {
        char const* path;
        bool yml;
    } cases[] = {
        {"a.yml", true}, {"/c/list.YML", true}, {"a.b.Yml", true},    {"a.yaml", false},
        {".yml", false}, {"yml", false},        {"a.yml.txt", false}, {"a.", false},
    };
    for (auto const& c : cases) EXPECT_EQ(files::has_yml_extension(c.path), c.yml) << c.path;
}

TEST(Environments, LocalCompanionPaths) {
    EXPECT_EQ(local_environment_path("/c/environments/dev.yml"), fs::path("/c/environments/dev.local.yml"));
    // The stem keeps its case, but the extension is written anew in lower case, so "Dev.YML" leads
    // to "Dev.local.yml".
    EXPECT_EQ(local_environment_path("/c/environments/Dev.YML"), fs::path("/c/environments/Dev.local.yml"));
    // A stem that isn't valid UTF-8 can't be carried over, so "Environment" takes its place while
    // the directory stays the same.
    EXPECT_EQ(local_environment_path("/c/environments/\xff.yml"),
              fs::path("/c/environments/Environment.local.yml"));
    // The name has to end in ".local.yml" with its leading dot, in upper or lower case. So
    // ".local.yml" alone counts, and "local.yml" doesn't.
    struct Case {
        char const* path;
        bool local;
    } cases[] = {
        {"dev.local.yml", true}, {"DEV.LOCAL.yml", true}, {"x.local.yml", true},     {".local.yml", true},
        {"local.yml", false},    {"dev.yml", false},      {"dev.locals.yml", false},
    };
    for (auto const& c : cases) EXPECT_EQ(is_local_environment_file(c.path), c.local) << c.path;
}

TEST(Environments, FileReadingRules) {
    auto env = read_environment_file("variables:\n  - name: a\n    value: 1\n", "fallback");
    ASSERT_TRUE(env);
    EXPECT_EQ(env->name, "fallback");
    EXPECT_EQ(env->id, "oc-env-fallback");
    // The YAML number 1 arrives as the text "1", since variable values are strings.
    EXPECT_EQ(env->variables, (std::vector<EnvVar>{{.key = "a", .value = "1"}}));

    auto named = read_environment_file("name: ' Prod '\n", "x");
    ASSERT_TRUE(named);
    // Spaces around a name are kept, not trimmed. In the id the letters become lower case and both
    // spaces turn into dashes, so " Prod " gives "oc-env-" followed by "-prod-".
    EXPECT_EQ(named->name, " Prod ");
    EXPECT_EQ(named->id, "oc-env--prod-");

    // A document with neither a name nor a list of variables is not taken for an environment,
    // although it is valid YAML and a fallback name was passed in.
    auto neither = read_environment_file("other: 1\n", "x");
    ASSERT_FALSE(neither);
    EXPECT_EQ(neither.error().message, kNotAnEnvironmentFile);
    // Empty text fails earlier, in the parser, and so carries the parser's message and not
    // kNotAnEnvironmentFile.
    auto empty = read_environment_file("", "x");
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message, "EOF while parsing a value");
    EXPECT_TRUE(read_environment_file("variables: []\n", "x")) << "an empty list is still a list";
}

}  // namespace
}  // namespace domain::opencollection
