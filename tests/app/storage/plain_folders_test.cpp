// A linked collection whose folders are plain directories, without a folder
// file, as people and other tools lay them out: a save of an edit elsewhere
// writes no folder file for them, and one is written once the folder holds
// what only such a file keeps.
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
using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;

std::string plain_request(std::string const& name, std::string const& seq) {
    return "info:\n  name: " + name + "\n  type: http\n" + seq +
           "http:\n  method: GET\n  url: https://x.test/" + name + "\n";
}

CollectionFolder* folder_of(std::vector<CollectionItem>& items, std::string const& name) {
    for (auto& item : items)
        if (auto* f = item.folder(); f && f->name == name) return f;
    return nullptr;
}

// The items as a reader lists them: kind, name, number and URL, in order.
std::string outline(std::vector<CollectionItem> const& items, std::string const& indent = "") {
    std::string out;
    for (auto const& item : items) {
        if (auto const* f = item.folder()) {
            out += indent + "folder " + f->name + " " + std::to_string(f->seq) + "\n";
            out += outline(f->children, indent + "  ");
        } else if (auto const* r = item.request()) {
            out += indent + r->name + " " + std::to_string(r->seq) + " " + r->request.url + "\n";
        }
    }
    return out;
}

TEST(PlainLinkedFolders, ASaveWritesAFolderFileOnlyForWhatNeedsOne) {
    struct Case {
        char const* what;
        // Numbers of the requests, none for no `seq` line.
        char const* seq;
        std::function<void(std::vector<CollectionItem>&)> edit;
        // Whether "users" then has a folder file.
        bool folder_file;
    };
    auto const edit_a = [](std::vector<CollectionItem>& items) {
        for (auto& item : items)
            if (auto* r = item.request(); r && r->name == "a") r->request.url += "/edited";
    };
    Case const cases[] = {
        {"a request beside it edited, no numbers", "", edit_a, false},
        {"a request beside it edited, numbered requests", "  seq: 1\n", edit_a, false},
        {"a request in it edited", "",
         [](std::vector<CollectionItem>& items) {
             for (auto& item : folder_of(items, "users")->children)
                 if (auto* r = item.request()) r->request.url += "/edited";
         },
         false},
        {"a variable given to it", "",
         [](std::vector<CollectionItem>& items) {
             folder_of(items, "users")->variables.push_back({"v", "1", true, false, false, std::nullopt});
         },
         true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedFolderProfile p;
        put(p.folder() / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Orders\n");
        put(p.folder() / "a.yml", plain_request("a", c.seq));
        put(p.folder() / "users" / "b.yml", plain_request("b", c.seq));
        put(p.folder() / "users" / "sub" / "c.yml", plain_request("c", c.seq));
        auto loaded = p.load();
        ASSERT_EQ(loaded.collections->size(), 1u);
        auto list = *loaded.collections;
        ASSERT_TRUE(folder_of(list.front().items, "users"));
        c.edit(list.front().items);
        loaded.collections = shared_collections(std::move(list));
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        EXPECT_EQ(fs::exists(p.folder() / "users" / "folder.yml"), c.folder_file);
        EXPECT_FALSE(fs::exists(p.folder() / "users" / "sub" / "folder.yml"));
        if (c.folder_file) {
            EXPECT_NE(text_of(p.folder() / "users" / "folder.yml").find("name: v"), std::string::npos);
        }
        // Read again, the collection is as it was saved.
        auto again = p.load();
        EXPECT_EQ(outline(again.collections->front().items), outline(loaded.collections->front().items));
    }
}

}  // namespace
}  // namespace app::storage
