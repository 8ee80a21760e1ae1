/*
 * Checks how folder trees of ".yml" files on disk become collection items, both step by step and
 * as a whole. walk_tree_folder lists a folder into a flat vector of entries plus a tree of nodes
 * that refer to those entries by index. read_tree_entry turns one entry into a result holding a
 * request, a folder document, the absence of a folder document, or a failure, and
 * assemble_tree_items joins nodes, entries and results. scan_tree covers the whole tree and
 * records failures while the rest loads; read_tree_items_strict is compared with it on trees where
 * nothing fails. The tests that touch the disk each fill a TempDir of their own, so they can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/storage/tree_read/collection_tree.h"
#include "platform/thread/named_thread.h"
#include "read_tree_support.h"

namespace app::storage::tree_read {
namespace {

using namespace tree_testing;

// Keeps the vector's order, so one comparison checks kind, path and walk order together.
// lexically_relative works on the text of the path and follows no link, so an entry reached
// through a link shows the link's name, as in "file linked/o.yml". generic_string gives forward
// slashes on every platform.
std::vector<std::string> names_of(std::vector<TreeFileEntry> const& entries, fs::path const& base) {
    std::vector<std::string> out;
    for (auto const& e : entries)
        out.push_back((e.kind == TreeEntryKind::folder ? "dir " : "file ") +
                      e.path.lexically_relative(base).generic_string());
    return out;
}

TEST(WalkTreeFolder, RequestFilesAreLowerCaseYmlOtherThanFolderYml) {
    TempDir dir;
    auto const d = dir.path();
    // "A.YML" and "x.Yml" fail on case, "c.yaml" and "notes.txt" on the extension, and
    // "folder.yml" by its name. ".yml" is a bare dot name, which has no extension in
    // std::filesystem terms, while "..yml" has the stem "." and the extension ".yml" and so
    // counts.
    for (auto name : {"b.yml", "A.YML", "c.yaml", ".yml", "folder.yml", "notes.txt", "x.Yml", "..yml"})
        put_file(d / name, "");
    put_file(d / "sub" / "folder.yml", "");
    put_file(d / "sub" / "inner.yml", "");
    put_file(d / "environments" / "dev.yml", "");
    LoadErrors errors;
    std::vector<TreeFileEntry> entries;
    auto nodes = walk_tree_folder(d, entries, errors);
    EXPECT_TRUE(errors.empty());
    // Siblings come in name order with files and folders mixed, and a folder's contents follow it
    // directly before its next sibling. "..yml" is first because a dot sorts below the letters.
    EXPECT_EQ(names_of(entries, d),
              (std::vector<std::string>{"file ..yml", "file b.yml", "dir environments",
                                        "file environments/dev.yml", "dir sub", "file sub/inner.yml"}));
    // Six entries give only four top nodes, since the two nested files sit in their folders'
    // children. "environments" is entry 2 and its file entry 3; "sub" is entry 4 and its file
    // entry 5.
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[2].kind, TreeNode::Kind::folder);
    EXPECT_EQ(nodes[2].entry, 2u);
    ASSERT_EQ(nodes[2].children.size(), 1u);
    EXPECT_EQ(nodes[2].children[0].entry, 3u);
    EXPECT_EQ(nodes[3].children[0].entry, 5u);
}

TEST(WalkTreeFolder, IndexesCountFromTheWalksFirstEntry) {
    TempDir dir;
    put_file(dir.path() / "a.yml", "");
    LoadErrors errors;
    // Three entries are already there, as if from an earlier walk. The new file is appended at
    // entries[3], yet its node says 0, so a caller that reuses a vector has to add the old size to
    // each index.
    std::vector<TreeFileEntry> entries(3);
    auto nodes = walk_tree_folder(dir.path(), entries, errors);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].entry, 0u);
    EXPECT_EQ(entries.size(), 4u);
}

TEST(WalkTreeFolder, MissingFolderIsSilentAndAnUnlistableOneRecorded) {
    TempDir dir;
    LoadErrors errors;
    std::vector<TreeFileEntry> entries;
    EXPECT_TRUE(walk_tree_folder(dir.path() / "gone", entries, errors).empty());
    EXPECT_TRUE(errors.empty());
    // A plain file stands where a folder is expected. Unlike the missing path above, it exists but
    // cannot be listed, so the walk records one error with its path and adds no entry.
    put_file(dir.path() / "plain", "x");
    EXPECT_TRUE(walk_tree_folder(dir.path() / "plain", entries, errors).empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, dir.path() / "plain");
    EXPECT_TRUE(entries.empty());
}

TEST(WalkTreeFolder, LinksCountAsWhatTheyLeadToAndALoopEnds) {
    TempDir dir;
    auto const tree = dir.path() / "tree";
    put_file(tree / "sub" / "a.yml", "");
    put_file(dir.path() / "outside" / "o.yml", "");
    // "up" leads to a folder that encloses it and "self" to the very folder it lies in. Both are
    // left out of the listing altogether, not shown as empty folders.
    fs::create_directory_symlink(tree, tree / "sub" / "up");
    fs::create_directory_symlink(tree / "sub", tree / "sub" / "self");
    // A link may lead outside the walked tree; what lies there is listed under the link's own
    // path.
    fs::create_directory_symlink(dir.path() / "outside", tree / "linked");
    // A link to nothing is still listed as a file, and the walk records no error for it.
    fs::create_symlink(dir.path() / "nowhere", tree / "broken.yml");
    LoadErrors errors;
    std::vector<TreeFileEntry> entries;
    walk_tree_folder(tree, entries, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(names_of(entries, tree),
              (std::vector<std::string>{"file broken.yml", "dir linked", "file linked/o.yml", "dir sub",
                                        "file sub/a.yml"}));
}

// Results can be created in bulk before they are filled, as the thread test below does. Starting
// out as a failure keeps a slot that was never written from passing for a request or an absent
// folder document.
TEST(ReadTreeEntry, AnUnfilledResultIsAFailure) {
    TreeEntryResult result;
    EXPECT_NE(result.failure(), nullptr);
}

TEST(ReadTreeEntry, ARequestGetsItsBlocksIdAndOrder) {
    TempDir dir;
    auto const file = dir.path() / "get.yml";
    // The order is negative on purpose: it is a signed number, and -7 must come back unchanged.
    put_file(file, request_text("Get users", "r1", -7));
    auto result = read_tree_entry({}, {}, TreeFileEntry{TreeEntryKind::request_file, file});
    ASSERT_NE(result.request(), nullptr) << (result.failure() ? result.failure()->message : "");
    auto const& r = *result.request();
    EXPECT_EQ(r.id, "r1");
    EXPECT_EQ(r.seq, -7);
    EXPECT_EQ(r.name, "Get users");
    EXPECT_EQ(r.timestamp, 0u);
    EXPECT_FALSE(r.response_id);
    EXPECT_EQ(r.request.url, "https://api.example.com/users");
    EXPECT_FALSE(r.search_text.empty());
}

TEST(ReadTreeEntry, AFolderWithoutFolderYmlHasNoDocument) {
    TempDir dir;
    // The folder exists but holds no "folder.yml". That is an outcome of its own, neither a
    // failure nor a document, and it lets scan_tree drop such a folder without recording an error.
    auto result = read_tree_entry({}, {}, TreeFileEntry{TreeEntryKind::folder, dir.path()});
    EXPECT_TRUE(result.no_folder_document());
}

struct FailingFile {
    char const* what;
    std::string text;
    // The message after "<path>: ", whole or as a part.
    std::string message;
    // False where the expected text is only a part of the message, as with the parser's own
    // wording.
    bool whole = true;
};

TEST(ReadTreeEntry, RequestFileFailuresNameTheFile) {
    std::string const http = "info:\n  name: x\n  type: http\nhttp:\n  url: https://h\n";
    // The first text is a valid HTTP request that lacks only the extension block, so the rows
    // built on it fail on the block alone. "just text" has neither block nor http section and
    // reports the missing block, so that check comes before the one for the request type. A
    // "velmor:" key with a null value counts as a block that is present, and the complaint moves
    // on to its missing `id`.
    std::vector<FailingFile> const cases = {
        {"no block", http, "missing extensions.velmor (profile-managed collection copy only)"},
        {"extensions without velmor", http + "extensions:\n  other: 1\n",
         "missing extensions.velmor (profile-managed collection copy only)"},
        {"extensions not a mapping", http + "extensions: [1]\n",
         "missing extensions.velmor (profile-managed collection copy only)"},
        {"top level a list", "- 1\n", "missing extensions.velmor (profile-managed collection copy only)"},
        {"empty file", "", "missing extensions.velmor (profile-managed collection copy only)"},
        {"no order", http + "extensions:\n  velmor:\n    id: r1\n", "missing field `order`", false},
        {"null block", http + "extensions:\n  velmor:\n", "missing field `id`", false},
        {"block a list", http + "extensions:\n  velmor: [1]\n", "invalid type: sequence", false},
        {"fractional order", http + block("r1", "1.5"), "invalid type: floating point `1.5`", false},
        {"no http", "info:\n  name: x\n" + block("r1", "0"), "is not an HTTP request"},
        {"request of another type", "info:\n  type: graphql\nhttp:\n  url: u\n" + block("r1", "0"),
         "is not an HTTP request"},
        {"syntax error", "info: [\n", "", false},
        {"plain text document", "just text\n",
         "missing extensions.velmor (profile-managed collection copy only)"},
        {"http of the wrong shape", "http: 5\n" + block("r1", "0"), "struct OcHttp", false},
    };
    TempDir dir;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const file = dir.path() / "r.yml";
        put_file(file, c.text);
        auto result = read_tree_entry({}, {}, TreeFileEntry{TreeEntryKind::request_file, file});
        ASSERT_NE(result.failure(), nullptr);
        auto const& message = result.failure()->message;
        auto const prefix = file.string() + ": ";
        // rfind with start 0 can match only at the very beginning, so this is a starts-with check.
        // For a file /tmp/t/r.yml the message has to open with "/tmp/t/r.yml: ".
        ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
        if (c.whole)
            EXPECT_EQ(message.substr(prefix.size()), c.message);
        else
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

// Ids have no fixed shape (linked-style ids carry a relative path); the
// writer makes every id safe before it names a file, so the reader keeps
// them as written.
TEST(ReadTreeEntry, IdsOfAnyShapeAreKeptAsWritten) {
    std::string const http = "info:\n  name: x\n  type: http\nhttp:\n  url: https://h\n";
    // The first text is the YAML spelling and the second the id expected after parsing. Single
    // quotes belong to YAML and vanish, and a backslash inside them stays a plain character.
    std::vector<std::pair<std::string, std::string>> const cases = {
        {"oc-sub/get.yml", "oc-sub/get.yml"},
        {"'..'", ".."},
        {"'../../etc'", "../../etc"},
        {"''", ""},
        {"'a\\b:c'", "a\\b:c"},
        {"r1", "r1"},
    };
    TempDir dir;
    for (auto const& [written, id] : cases) {
        SCOPED_TRACE(written);
        put_file(dir.path() / "r.yml", http + block(written, "0"));
        // The folder gets the same id as the request beside it, so the strict read below also
        // shows that a request and a folder may share one.
        put_file(dir.path() / "f" / "folder.yml", folder_text("F", written, 0));
        auto request =
            read_tree_entry({}, {}, TreeFileEntry{TreeEntryKind::request_file, dir.path() / "r.yml"});
        // The streamed part runs only when the assertion fails, so failure() is not dereferenced
        // on the passing path.
        ASSERT_NE(request.request(), nullptr) << request.failure()->message;
        EXPECT_EQ(request.request()->id, id);
        auto folder = read_tree_entry({}, {}, TreeFileEntry{TreeEntryKind::folder, dir.path() / "f"});
        ASSERT_NE(folder.folder(), nullptr) << folder.failure()->message;
        EXPECT_EQ(folder.folder()->extension.id, id);
        auto strict = read_tree_items_strict(dir.path());
        ASSERT_TRUE(strict) << strict.error().message;
        EXPECT_EQ(ids_of(*strict), (std::vector<std::string>{id, id}));
    }
}

TEST(ReadTreeEntry, AFileGoneSinceTheWalkKeepsTheSystemsText) {
    TempDir dir;
    auto result =
        read_tree_entry({}, {}, TreeFileEntry{TreeEntryKind::request_file, dir.path() / "gone.yml"});
    ASSERT_NE(result.failure(), nullptr);
    // This is the bare system text, without the "<path>: " that the content failures above carry.
    // Whoever shows it has to supply the path separately.
    EXPECT_EQ(result.failure()->message, "No such file or directory");
}

TEST(ReadTreeEntry, FolderDocumentNamesVariablesAndRuntime) {
    struct Case {
        char const* what;
        std::string rest;
        std::string name;
        std::size_t variables;
    };
    // None of these oddities makes the folder fail. A name that is blank or not a string becomes
    // "Folder", but surrounding blanks on a real name are kept, not trimmed. Variables are taken
    // all or none: one row without a name among two gives 0, not 1. A row without a value, like
    // "b" in the last case, is accepted.
    std::vector<Case> const cases = {
        {"a named folder", "", "Users", 0},
        {"blank name", "info:\n  name: '   '\n", "Folder", 0},
        {"numeric name", "info:\n  name: 12\n", "Folder", 0},
        {"list name", "info:\n  name: [a]\n", "Folder", 0},
        {"name kept as written", "info:\n  name: '  Users  '\n", "  Users  ", 0},
        {"variables as a mapping", "variables:\n  a: 1\n", "Users", 0},
        {"variables with a bad row", "variables:\n  - name: a\n  - value: no name\n", "Users", 0},
        {"null variables", "variables:\n", "Users", 0},
        {"two variables",
         "variables:\n  - name: a\n    value: x\n  - name: b\n    secret: true\n    enabled: false\n",
         "Users", 2},
    };
    TempDir dir;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The usual info section is left out when a row brings its own, since the document would
        // otherwise have the key "info" twice.
        auto const text = (c.rest.starts_with("info") ? "" : "info:\n  name: Users\n") + c.rest;
        put_file(dir.path() / "folder.yml", text + block("f1", "4"));
        auto result = read_tree_entry({}, {}, TreeFileEntry{TreeEntryKind::folder, dir.path()});
        ASSERT_NE(result.folder(), nullptr) << (result.failure() ? result.failure()->message : "");
        auto const& doc = *result.folder();
        EXPECT_EQ(doc.name, c.name);
        EXPECT_EQ(doc.extension, (EntityExtension{"f1", 4}));
        EXPECT_EQ(doc.variables.size(), c.variables);
    }
}

TEST(ReadTreeEntry, VariableRowsAndRuntimeAreRead) {
    TempDir dir;
    put_file(dir.path() / "folder.yml",
             folder_text("F", "f1", 0,
                         "variables:\n  - name: b\n    value: v\n    secret: true\n    enabled: false\n"
                         "runtime:\n  scripts:\n    - type: before-request\n      code: 'let a = 1;'\n"
                         "  skipInherited: [x]\n"));
    auto result = read_tree_entry({}, {}, TreeFileEntry{TreeEntryKind::folder, dir.path()});
    ASSERT_NE(result.folder(), nullptr) << (result.failure() ? result.failure()->message : "");
    auto const& doc = *result.folder();
    ASSERT_EQ(doc.variables.size(), 1u);
    // The single true among the flags is the secret mark; the row's "enabled: false" must not be
    // replaced by a default.
    EXPECT_EQ(doc.variables[0], (domain::request::EnvVar{"b", "v", false, true, false, std::nullopt}));
    EXPECT_EQ(doc.runtime.scripts.size(), 1u);
    EXPECT_EQ(doc.runtime.skip_inherited, (std::vector<std::string>{"x"}));

    // A runtime of the wrong shape falls back to an empty one and the folder still loads. A
    // request file is treated more strictly: an http section of the wrong shape is a failure
    // there.
    put_file(dir.path() / "folder.yml", folder_text("F", "f1", 0, "runtime: 7\n"));
    result = read_tree_entry({}, {}, TreeFileEntry{TreeEntryKind::folder, dir.path()});
    ASSERT_NE(result.folder(), nullptr);
    EXPECT_EQ(result.folder()->runtime, domain::collection::RequestRuntime{});
}

TEST(ScanTree, ItemsNamesAndIds) {
    TempDir dir;
    auto const d = dir.path();
    put_file(d / "users" / "folder.yml", folder_text("Users", "f1", 0));
    // The name is only blanks, so the item is called "Request", the counterpart of "Folder" for
    // folders.
    put_file(d / "users" / "list.yml", request_text("'  '", "r1", 0));
    put_file(d / "users" / "deeper" / "folder.yml", folder_text("Deeper", "f2", 0));
    put_file(d / "users" / "deeper" / "one.yml", request_text("One", "r2", 0));
    put_file(d / "top.yml", request_text("'  Top  '", "r3", 1));
    LoadErrors errors;
    auto items = scan_tree(d, errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(ids_of(items), (std::vector<std::string>{"f1", "r3"}));
    EXPECT_EQ(items[1].name(), "  Top  ");
    auto const& users = *items[0].folder();
    EXPECT_EQ(users.name, "Users");
    // Both children have order 0, so the id decides: "f2" sorts before "r1".
    ASSERT_EQ(ids_of(users.children), (std::vector<std::string>{"f2", "r1"}));
    EXPECT_EQ(users.children[1].name(), "Request");
    EXPECT_EQ(ids_of(users.children[0].folder()->children), (std::vector<std::string>{"r2"}));
}

TEST(ScanTree, AFolderWithoutFolderYmlGoesSilentlyWithAllBelowIt) {
    TempDir dir;
    auto const d = dir.path();
    // The walk lists "environments" like other folders, as the first test shows. What keeps it out
    // of the items is the absence of a "folder.yml", even though "dev.yml" carries a block.
    put_file(d / "environments" / "dev.yml", "name: Dev\n" + block("e1", "0"));
    // This file cannot be parsed, but its folder has no "folder.yml", so the failure is not
    // recorded. "inner" goes too, although it has a document of its own, and so does the bad file
    // inside it.
    put_file(d / "loose" / "broken.yml", "not: [valid");
    put_file(d / "loose" / "ok.yml", request_text("Ok", "r1", 0));
    put_file(d / "loose" / "inner" / "folder.yml", folder_text("Inner", "f1", 0));
    put_file(d / "loose" / "inner" / "bad.yml", "x: 1\n");
    LoadErrors errors;
    EXPECT_TRUE(scan_tree(d, errors).empty());
    EXPECT_TRUE(errors.empty());
}

TEST(ScanTree, FailuresAreRecordedFileByFileAndTheRestLoads) {
    TempDir dir;
    auto const d = dir.path();
    put_file(d / "bad.yml", "info:\n  name: x\n");
    put_file(d / "good.yml", request_text("Good", "r1", 0));
    // Here "folder.yml" is present but has no block, which is a failure and not an absence. The
    // folder is dropped with one error for its document, and the broken "inside.yml" below it adds
    // none.
    put_file(d / "broken" / "folder.yml", "info:\n  name: B\n");
    put_file(d / "broken" / "inside.yml", "also broken\n");
    put_file(d / "fine" / "folder.yml", folder_text("Fine", "f1", 0));
    // A bad request costs only itself: "fine" stays in the result with no children.
    put_file(d / "fine" / "nested.yml", "http: {}\n");
    LoadErrors errors;
    auto items = scan_tree(d, errors);
    EXPECT_EQ(ids_of(items), (std::vector<std::string>{"f1", "r1"}));
    EXPECT_TRUE(items[0].folder()->children.empty());
    auto const missing = std::string(kMissingExtensionBlock);
    // The comparison includes the order of errors, which follows the walk and not the sorted
    // items.
    EXPECT_EQ(errors,
              (LoadErrors{
                  {d / "bad.yml", (d / "bad.yml").string() + ": " + missing},
                  {d / "broken" / "folder.yml", (d / "broken" / "folder.yml").string() + ": " + missing},
                  {d / "fine" / "nested.yml", (d / "fine" / "nested.yml").string() + ": " + missing},
              }));
}

TEST(ScanTree, SiblingsSortByOrderThenIdBytes) {
    TempDir dir;
    auto const d = dir.path();
    put_file(d / "1.yml", request_text("One", "b", 3));
    put_file(d / "2.yml", request_text("Two", "x", -1));
    put_file(d / "3.yml", request_text("Three", "a", 3));
    put_file(d / "4.yml", request_text("Four", "ab", 3));
    put_file(d / "5.yml", request_text("Five", "B", 3));
    put_file(d / "f" / "folder.yml", folder_text("F", "aa", 3));
    // Equal in both (a request and a folder may share an id): walk order
    // (by path) stays.
    put_file(d / "6.yml", request_text("Six", "same", 9));
    put_file(d / "g" / "folder.yml", folder_text("Seven", "same", 9));
    LoadErrors errors;
    auto items = scan_tree(d, errors);
    EXPECT_TRUE(errors.empty());
    // Order -1 puts "x" first. The five items with order 3 then compare by id bytes: "B" (0x42)
    // comes before "a" (0x61), and "a" before the longer "aa" and "ab". The folder "aa" lands
    // between requests, so folders get no place of their own.
    EXPECT_EQ(ids_of(items), (std::vector<std::string>{"x", "B", "a", "aa", "ab", "b", "same", "same"}));
    EXPECT_EQ(items[6].name(), "Six");
    EXPECT_TRUE(items[7].is_folder());
}

TEST(ScanTree, OverlaysAreMergedIntoRequests) {
    TempDir dir;
    put_file(dir.path() / "r.yml", bearer_request_text("r1"));
    // A key is "request/", the id, a dot and the field path. The "r10" key begins with the same
    // characters as the one for "r1", so the id has to match up to the dot or "r1" could receive
    // the wrong value.
    OverlayMap const secrets{{"request/r1.auth.token", "T0KEN"}, {"request/r10.auth.token", "other"}};
    LoadErrors errors;
    auto items = scan_tree(dir.path(), errors, secrets);
    ASSERT_EQ(items.size(), 1u) << (errors.empty() ? "" : errors[0].message);
    EXPECT_EQ(items[0].request()->request.auth.token, "T0KEN");

    // A key that names this request but no known field makes the request fail instead of being
    // ignored. The item disappears, and the error quotes the key without its "request/r1." part.
    OverlayMap const misspelt{{"request/r1.auth.tokn", "T0KEN"}};
    errors.clear();
    EXPECT_TRUE(scan_tree(dir.path(), errors, misspelt).empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, dir.path() / "r.yml");
    EXPECT_EQ(errors[0].message,
              (dir.path() / "r.yml").string() + ": unknown or invalid overlay field: auth.tokn");
}

// A collection without a ".velmor" folder is walked from its own folder; its
// collection file there is no request, for the scan and the strict reader
// alike. Deeper down the name is an ordinary request file.
TEST(ScanTree, TheCollectionFileAtTheTopIsNoRequestForEitherReader) {
    TempDir dir;
    auto const d = dir.path();
    put_file(d / "opencollection.yml", "info:\n  name: API\n" + block("c1", "0"));
    put_file(d / "get.yml", request_text("Get", "r1", 0));
    put_file(d / "f" / "folder.yml", folder_text("F", "f1", 1));
    put_file(d / "f" / "opencollection.yml", request_text("Nested", "r2", 0));
    LoadErrors errors;
    std::vector<TreeFileEntry> entries;
    walk_tree_folder(d, entries, errors);
    // The walk itself leaves the top file out, so the later steps never see it, while the file of
    // that name in "f" is listed.
    EXPECT_EQ(names_of(entries, d),
              (std::vector<std::string>{"dir f", "file f/opencollection.yml", "file get.yml"}));
    auto items = scan_tree(d, errors);
    for (auto const& e : errors) ADD_FAILURE() << e.path << ": " << e.message;
    // The walk lists "f" first, but "r1" has order 0 and "f1" order 1, so sorting turns them
    // round.
    ASSERT_EQ(ids_of(items), (std::vector<std::string>{"r1", "f1"}));
    EXPECT_EQ(ids_of(items[1].folder()->children), (std::vector<std::string>{"r2"}));
    auto strict = read_tree_items_strict(d);
    ASSERT_TRUE(strict) << strict.error().message;
    EXPECT_EQ(*strict, items);
}

TEST(ScanTree, ALinkLoopEndsAndItsFolderIsReadOnce) {
    TempDir dir;
    auto const d = dir.path();
    put_file(d / "f" / "folder.yml", folder_text("F", "f1", 0));
    put_file(d / "f" / "r.yml", request_text("R", "r1", 0));
    // The link leads back to the folder the scan starts from, which has already been entered, so
    // no second "f" appears below the first.
    fs::create_directory_symlink(d, d / "f" / "loop");
    LoadErrors errors;
    auto items = scan_tree(d, errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(ids_of(items), (std::vector<std::string>{"f1"}));
    EXPECT_EQ(ids_of(items[0].folder()->children), (std::vector<std::string>{"r1"}));
}

// Two links per level to the next level would have the walk read the last
// level 2^levels times; each folder is entered once instead.
TEST(ScanTree, FoldersReachedByManyLinksAreReadOnce) {
    TempDir dir;
    auto const d = dir.path();
    // With 24 levels the last folder can be reached in 2^24, or 16,777,216, ways, so a walk that
    // entered it once per path would not finish in reasonable time.
    constexpr int kLevels = 24;
    for (int i = 0; i <= kLevels; ++i) {
        auto const level = d / ("level" + std::to_string(i));
        put_file(level / "folder.yml", folder_text("L", "f" + std::to_string(i), 0));
        if (i == 0) continue;
        // The upper folder was created in the previous round, so the links have somewhere to go.
        // Level 0 has nothing above it and is skipped.
        auto const upper = d / ("level" + std::to_string(i - 1));
        fs::create_directory_symlink(level, upper / "a");
        fs::create_directory_symlink(level, upper / "b");
    }
    put_file(d / ("level" + std::to_string(kLevels)) / "r.yml", request_text("R", "r1", 0));
    // The walk starts at "level0" because all levels lie side by side in d, where they would be
    // found without following a link.
    auto const top = d / "level0";
    LoadErrors errors;
    std::vector<TreeFileEntry> entries;
    walk_tree_folder(top, entries, errors);
    EXPECT_TRUE(errors.empty());
    // The starting folder has no entry of its own: levels 1 to 24 give 24 folders, and the request
    // makes 25.
    EXPECT_EQ(entries.size(), std::size_t{kLevels} + 1);
    auto strict = read_tree_items_strict(top);
    ASSERT_TRUE(strict) << strict.error().message;
    EXPECT_EQ(*strict, scan_tree(top, errors));
    // Every "folder.yml" and the one request.
    auto listed = list_yml_files_strict(top);
    ASSERT_TRUE(listed);
    // The starting folder's "folder.yml" does count here, so there are 25 of them plus the
    // request, 26 in all.
    EXPECT_EQ(listed->size(), std::size_t{kLevels} + 2);
}

TEST(ReadTreeEntry, ThreadsSharingTheMapsReadWhatOneThreadReads) {
    TempDir dir;
    for (int i = 0; i < 16; ++i) {
        auto const id = "r" + std::to_string(i);
        put_file(dir.path() / (id + ".yml"), bearer_request_text(id));
    }
    OverlayMap secrets;
    // Each request gets a different token, so a value that reached the wrong request would show.
    for (int i = 0; i < 16; ++i)
        secrets["request/r" + std::to_string(i) + ".auth.token"] = "T" + std::to_string(i);
    LoadErrors errors;
    std::vector<TreeFileEntry> entries;
    walk_tree_folder(dir.path(), entries, errors);
    ASSERT_EQ(entries.size(), 16u);
    std::vector<TreeEntryResult> alone;
    // The results of a single thread serve as the reference for the shared run.
    for (auto const& e : entries) alone.push_back(read_tree_entry(secrets, {}, e));

    OverlayMap const paths;
    // Sized in advance so that each thread assigns only to its own elements. Appending from
    // several threads would be a data race on the vector.
    std::vector<TreeEntryResult> together(entries.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the thread runs. The rest is
        // captured by reference and has to outlive the threads.
        auto started = platform::thread::start_named_thread("tree-read-test", [&, t] {
            // Thread t takes every fourth entry from t on; thread 1 reads 1, 5, 9 and 13. The
            // shares do not overlap and together cover all 16.
            for (std::size_t i = t; i < entries.size(); i += 4)
                together[i] = read_tree_entry(secrets, paths, entries[i]);
        });
        ASSERT_TRUE(started);
        threads.push_back(std::move(*started));
    }
    // The results may be read only after the joins, which make the threads' writes visible here.
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ASSERT_NE(together[i].request(), nullptr);
        EXPECT_EQ(*together[i].request(), *alone[i].request());
        // The number comes from the id and not from i, because entries are in name order:
        // "r10.yml" sorts before "r2.yml", so index 2 holds "r10".
        EXPECT_EQ(together[i].request()->request.auth.token, "T" + together[i].request()->id.substr(1));
    }
}

TEST(AssembleTreeItems, IndexesOutsideTheListsArePassedOver) {
    // The node refers to entry 5 while both lists hold one element, so it is skipped without an
    // error. The one result is a failure by default, yet it is not recorded either, because no
    // node leads to it.
    std::vector<TreeNode> nodes{{TreeNode::Kind::file, 5, {}}};
    std::vector<TreeFileEntry> entries(1);
    std::vector<TreeEntryResult> results(1);
    LoadErrors errors;
    EXPECT_TRUE(assemble_tree_items(nodes, entries, results, errors).empty());
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace app::storage::tree_read
