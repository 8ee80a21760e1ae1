/*
 * Builds small collection folders on disk and checks that the strict readers return either a whole
 * result or one error. fill_tree lays out the shared sample, which tests then read as it stands,
 * spoil with one bad file or extend with a link. Where scan_tree gathers problems in LoadErrors
 * and goes on, read_tree_items_strict gives up its result and returns a message that starts with
 * the failing path. The two listing functions below it are checked for order and for how they
 * treat a folder that is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/storage/tree_read/collection_tree.h"
#include "read_tree_support.h"

namespace app::storage::tree_read {
namespace {

using namespace tree_testing;

// Keeps the order of the input, so comparing the result with a literal list checks the sorting as
// well as the names.
std::vector<std::string> relative(std::vector<fs::path> const& paths, fs::path const& base) {
    std::vector<std::string> out;
    for (auto const& p : paths) out.push_back(p.lexically_relative(base).generic_string());
    return out;
}

// A tree with a folder, a nested folder and requests on each level.
void fill_tree(fs::path const& d) {
    // Order 2 puts this folder after top.yml, which has order 1. Inside it, list.yml and deeper
    // both have order 0, and the expected result has the folder f2 before the request r1.
    put_file(d / "users" / "folder.yml",
             folder_text("Users", "f1", 2, "variables:\n  - name: host\n    value: h\n"));
    put_file(d / "users" / "list.yml", request_text("List", "r1", 0));
    put_file(d / "users" / "deeper" / "folder.yml", folder_text("Deeper", "f2", 0));
    // The name is a quoted blank in YAML; it reads back as "Request".
    put_file(d / "users" / "deeper" / "one.yml", request_text("' '", "r2", 0));
    put_file(d / "top.yml", request_text("Top", "r3", 1));
    put_file(d / "notes.yaml", "anything");
    // The folder has no folder.yml, so it is left out together with its broken file, and the
    // strict read still succeeds.
    put_file(d / "loose" / "x.yml", "broken but passed over");
    // Here folder.yml is itself a folder, which does not make odd a folder of the collection.
    put_file(d / "odd" / "folder.yml" / "inside.yml", "a folder named folder.yml");
}

TEST(ReadTreeItemsStrict, ReadsTheTreeAsTheFilesStand) {
    TempDir dir;
    fill_tree(dir.path());
    auto items = read_tree_items_strict(dir.path());
    ASSERT_TRUE(items) << items.error().message;
    ASSERT_EQ(ids_of(*items), (std::vector<std::string>{"r3", "f1"}));
    auto const& users = *(*items)[1].folder();
    EXPECT_EQ(users.name, "Users");
    EXPECT_EQ(users.seq, 2);
    ASSERT_EQ(users.variables.size(), 1u);
    EXPECT_EQ(users.variables[0].key, "host");
    ASSERT_EQ(ids_of(users.children), (std::vector<std::string>{"f2", "r1"}));
    EXPECT_EQ(users.children[0].folder()->children[0].name(), "Request");
}

TEST(ReadTreeItemsStrict, GivesTheSameItemsAsTheScanReader) {
    TempDir dir;
    fill_tree(dir.path());
    LoadErrors errors;
    auto scanned = scan_tree(dir.path(), errors);
    auto strict = read_tree_items_strict(dir.path());
    ASSERT_TRUE(strict);
    EXPECT_EQ(*strict, scanned);
}

TEST(ReadTreeItemsStrict, OneBrokenFileAnywhereFailsTheRead) {
    TempDir dir;
    fill_tree(dir.path());
    auto const bad = dir.path() / "users" / "deeper" / "two.yml";
    // The id block is present but the type and the http section are not, so the error is about the
    // kind of file and not about a missing block.
    put_file(bad, "info:\n  name: x\n" + block("r9", "0"));
    auto items = read_tree_items_strict(dir.path());
    ASSERT_FALSE(items);
    EXPECT_EQ(items.error().message, bad.string() + ": is not an HTTP request");

    // Mends two.yml first, so that the folder file written next is the one thing wrong in the
    // tree.
    put_file(bad, request_text("Two", "r9", 0));
    auto const folder_doc = dir.path() / "users" / "deeper" / "folder.yml";
    put_file(folder_doc, "info:\n  name: Deeper\n");
    items = read_tree_items_strict(dir.path());
    ASSERT_FALSE(items);
    EXPECT_EQ(items.error().message, folder_doc.string() + ": " + std::string(kMissingExtensionBlock));
}

TEST(ReadTreeItemsStrict, TheFirstFailureInWalkOrderWins) {
    TempDir dir;
    put_file(dir.path() / "a.yml", "info: [\n");
    put_file(dir.path() / "b.yml", "info:\n  name: x\n");
    auto items = read_tree_items_strict(dir.path());
    ASSERT_FALSE(items);
    // Tests for a prefix: the parser's own wording after the path is left open. b.yml would fail
    // too, having neither a type nor an id block.
    EXPECT_EQ(items.error().message.rfind((dir.path() / "a.yml").string() + ": ", 0), 0u);
}

TEST(ReadTreeItemsStrict, MissingFolderGivesNoItemsAndAFileFails) {
    TempDir dir;
    auto items = read_tree_items_strict(dir.path() / "gone");
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->empty());
    put_file(dir.path() / "plain", "x");
    EXPECT_FALSE(read_tree_items_strict(dir.path() / "plain"));
}

TEST(ReadTreeItemsStrict, MergesNoOverlay) {
    TempDir dir;
    put_file(dir.path() / "r.yml", bearer_request_text("r1"));
    // The call takes no overlay maps, unlike read_tree_entry, so the token comes back as the file
    // has it.
    auto items = read_tree_items_strict(dir.path());
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0].request()->request.auth.token, "");
}

TEST(ReadTreeItemsStrict, ALinkLoopEnds) {
    TempDir dir;
    fill_tree(dir.path());
    fs::create_directory_symlink(dir.path(), dir.path() / "users" / "deeper" / "up");
    auto items = read_tree_items_strict(dir.path());
    ASSERT_TRUE(items) << items.error().message;
    EXPECT_EQ(ids_of(*items), (std::vector<std::string>{"r3", "f1"}));
}

TEST(ListFolderEntries, SortedByPathAndFailureReturned) {
    TempDir dir;
    for (auto name : {"b", "a.yml", "C", "a"}) put_file(dir.path() / name, "");
    auto entries = list_folder_entries(dir.path());
    ASSERT_TRUE(entries);
    // Plain byte order: capitals sort before small letters, and "a" before the longer "a.yml".
    EXPECT_EQ(relative(*entries, dir.path()), (std::vector<std::string>{"C", "a", "a.yml", "b"}));
    auto gone = list_folder_entries(dir.path() / "gone");
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().kind, root::IoErrorKind::not_found);
    EXPECT_EQ(gone.error().message, "No such file or directory");
}

TEST(ListYmlFilesStrict, EveryYmlFileBelowTheFolder) {
    TempDir dir;
    auto const d = dir.path();
    // No folder.yml is needed for a folder to be walked here. Left out are A.YML (the ending is
    // matched by case), b.yaml, the bare .yml, and what lies in a folder named like a temporary.
    for (auto name : {"a.yml", "A.YML", "b.yaml", ".yml", "folder.yml", "sub/folder.yml", "sub/deep/z.yml",
                      "sub.yml", "sub-a.yml", "linked/l.yml", "sub/.2026-12.tmp-1-2-3/unfinished.yml"})
        put_file(d / name, "");
    fs::create_directory_symlink(d, d / "sub" / "loop");
    fs::create_directory_symlink(d / "linked", d / "sub" / "zz");
    auto files = list_yml_files_strict(d);
    ASSERT_TRUE(files);
    // In path order: a folder's files come before a name that only starts
    // like it ("sub/…" before "sub-a.yml" and "sub.yml"); a linked folder is
    // walked once, where it is met first.
    EXPECT_EQ(relative(*files, d),
              (std::vector<std::string>{"a.yml", "folder.yml", "linked/l.yml", "sub/deep/z.yml",
                                        "sub/folder.yml", "sub-a.yml", "sub.yml"}));
    auto none = list_yml_files_strict(d / "gone");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace app::storage::tree_read
