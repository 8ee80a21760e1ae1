// A folder of a linked collection renamed or deleted in the app: the save
// takes its "folder.yml" away with its requests, so the next start shows
// neither an empty folder of the old name nor the deleted folder again, and
// git finds no stray file to commit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "domain/collection/tree.h"
#include "linked_profile.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;

// A folder "Admin" of `requests` requests beside one at the top, and a folder
// made by hand that no save of the app wrote.
void put_linked_folder(fs::path const& folder, int requests) {
    put(folder / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Linked API\n");
    put(folder / "list.yml", "info:\n  name: List\n  type: http\n  seq: 1\nhttp:\n  method: GET\n  url: x\n");
    put(folder / "admin/folder.yml", "info:\n  name: Admin\n  type: folder\n  seq: 2\n");
    for (int i = 0; i < requests; ++i)
        put(folder / ("admin/r" + std::to_string(i) + ".yml"),
            "info:\n  name: R" + std::to_string(i) + "\n  type: http\n  seq: " + std::to_string(i + 1) +
                "\nhttp:\n  method: GET\n  url: https://x.test/" + std::to_string(i) + "\n");
}

void rename_admin(RequestCollection& c) {
    for (auto& item : c.items) {
        auto* f = item.folder();
        if (!f || f->id != "oc-folder-admin") continue;
        f->name = "Staff";
        f->id = "oc-folder-staff";
        domain::collection::remap_item_ids(f->children, "admin", "staff");
    }
}

void delete_admin(RequestCollection& c) {
    std::erase_if(c.items, [](CollectionItem const& item) { return item.is_folder(); });
}

// The folders a load shows, each with how many requests it holds.
std::vector<std::string> folders_of(ProfileSnapshot const& s) {
    std::vector<std::string> out;
    for (auto const& item : s.collections->front().items)
        if (auto const* f = item.folder()) out.push_back(f->name + " " + std::to_string(f->children.size()));
    return out;
}

TEST(LinkedFolderPrune, ARenamedOrDeletedFolderLeavesNoFolderFileBehind) {
    struct Case {
        char const* what;
        int requests;
        std::function<void(RequestCollection&)> edit;
        std::vector<std::string> folders;
        std::vector<std::string> files_left;
    };
    std::vector<Case> const cases = {
        {"renamed, five requests", 5, rename_admin, {"Staff 5"}, {}},
        {"renamed, a thousand requests", 1000, rename_admin, {"Staff 1000"}, {}},
        {"deleted", 5, delete_admin, {}, {}},
        {"renamed, empty", 0, rename_admin, {"Staff 0"}, {}},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.what);
        LinkedFolderProfile p;
        put_linked_folder(p.folder(), k.requests);
        put(p.folder() / "notes/readme.txt", "by hand");
        auto loaded = p.load();
        ASSERT_EQ(folders_of(loaded), std::vector<std::string>{"Admin " + std::to_string(k.requests)});
        auto list = *loaded.collections;
        k.edit(list.front());
        loaded.collections = shared_collections(std::move(list));
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));

        std::vector<std::string> left;
        for (auto const& [path, bytes] : tree_of(p.folder() / "admin")) left.push_back(path);
        EXPECT_EQ(left, k.files_left);
        EXPECT_EQ(text_of(p.folder() / "notes/readme.txt"), "by hand");
        auto const again = p.load();
        EXPECT_EQ(folders_of(again), k.folders);
    }
}

// A "folder.yml" that does not read as a folder file is the user's to mend,
// and stays with what it holds; so does one the app never wrote in a folder
// it does not know, when its requests are loaded in that folder.
TEST(LinkedFolderPrune, AFolderFileThatDoesNotReadStays) {
    LinkedFolderProfile p;
    put_linked_folder(p.folder(), 2);
    put(p.folder() / "broken/folder.yml", "info: [unclosed\n");
    put(p.folder() / "broken/inside.yml",
        "info:\n  name: Inside\n  type: http\nhttp:\n  method: GET\n  url: x\n");
    tree_read::LoadErrors errors;
    auto loaded = load_testing::load_for_save(p.root.path(), errors);
    ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
    EXPECT_EQ(text_of(p.folder() / "broken/folder.yml"), "info: [unclosed\n");
    EXPECT_TRUE(fs::exists(p.folder() / "broken/inside.yml"));
}

// Requests of every folder deleted in the app; the top ones stay.
void delete_inner_requests(std::vector<CollectionItem>& items, bool top = true) {
    if (!top) std::erase_if(items, [](CollectionItem const& item) { return !item.is_folder(); });
    for (auto& item : items)
        if (auto* f = item.folder()) delete_inner_requests(f->children, false);
}

// Folders of the user's without folder files, whose requests are deleted in
// the app: they are still the collection's folders, so the save leaves
// them, empty, and a later save writes no folder file into them either.
TEST(LinkedFolderPrune, FoldersEmptiedInTheAppStayAsTheUserMadeThem) {
    struct Case {
        char const* what;
        std::vector<std::string> requests;
        std::vector<std::string> folders;
    };
    std::vector<Case> const cases = {
        {"one folder", {"users/get.yml"}, {"users"}},
        {"a folder in a folder", {"a/b/get.yml"}, {"a", "a/b"}},
    };
    auto const request_file = [](std::string const& name) {
        return "info:\n  name: " + name + "\n  type: http\nhttp:\n  method: GET\n  url: https://x.test/\n";
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.what);
        LinkedFolderProfile p;
        put(p.folder() / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Linked API\n");
        put(p.folder() / "list.yml", request_file("List"));
        for (auto const& name : k.requests) put(p.folder() / name, request_file("Inner"));
        auto loaded = p.load();
        auto list = *loaded.collections;
        delete_inner_requests(list.front().items);
        loaded.collections = shared_collections(list);
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        for (auto const& folder : k.folders) EXPECT_TRUE(fs::is_directory(p.folder() / folder)) << folder;
        auto const files = tree_of(p.folder());
        EXPECT_EQ(files.size(), 2u);

        // Another edit, in the same session.
        for (auto& item : list.front().items)
            if (auto* r = item.request()) r->request.url = "https://x.test/v2";
        loaded.collections = shared_collections(std::move(list));
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        auto const now = tree_of(p.folder());
        EXPECT_EQ(now.size(), 2u);
        EXPECT_NE(now.at("list.yml"), files.at("list.yml"));
    }
}

}  // namespace
}  // namespace app::storage
