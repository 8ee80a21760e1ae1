// Items added or moved in a linked folder read back where they stand, and
// only the files that have to say so are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "linked_profile.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;

// A request file as another tool or a hand leaves it: a comment and a note
// that a rewrite of the whole file would lose.
std::string request_file(std::string const& name, std::optional<int> seq) {
    std::string out = "# kept by hand\ninfo:\n  name: " + name + "\n  type: http\n";
    if (seq) out += "  seq: " + std::to_string(*seq) + "\n";
    return out + "http:\n  method: GET\n  url: https://x.test/" + name + "   # in use\n";
}

std::string folder_file(std::string const& name, int seq) {
    return "info:\n  name: " + name + "\n  type: folder\n  seq: " + std::to_string(seq) + "\n# ours\n";
}

// The text without its `seq` line.
std::string without_seq(std::string text) {
    auto at = text.find("  seq: ");
    if (at == std::string::npos) return text;
    return text.erase(at, text.find('\n', at) + 1 - at);
}

struct Folder : LinkedFolderProfile {
    explicit Folder(std::map<std::string, std::string> const& files) {
        put(folder() / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Linked API\n");
        for (auto const& [name, text] : files) put(folder() / name, text);
    }
    // The names of the top-level items in their order.
    static std::vector<std::string> names(std::vector<CollectionItem> const& items) {
        std::vector<std::string> out;
        for (auto const& item : items)
            out.push_back(item.is_folder() ? item.folder()->name : item.request()->name);
        return out;
    }
    static std::vector<std::string> names(ProfileSnapshot const& s) {
        return names(s.collections->front().items);
    }
};

CollectionItem added_request() { return saved("new-1", "Added", request_with_secrets("T")); }

CollectionItem added_folder() {
    CollectionFolder f;
    f.id = "nf";
    f.name = "New";
    return f;
}

TEST(LinkedLoadSave, AnItemAddedReadsBackWhereItStandsAndOnlyTheFilesThatMustSaySoChange) {
    auto const numbered = [](std::vector<std::pair<std::string, std::optional<int>>> const& files) {
        std::map<std::string, std::string> out;
        for (auto const& [name, seq] : files) out[name + ".yml"] = request_file(name, seq);
        return out;
    };
    struct Case {
        char const* what;
        std::map<std::string, std::string> files;
        std::size_t at;
        std::function<CollectionItem()> item;
        // Besides the new file, the files whose number alone changes.
        std::vector<std::string> moved;
        std::vector<std::string> order;
    };
    // "added--new-1.yml" sorts after "a.yml" and "ab.yml", before "b.yml".
    std::vector<Case> const cases = {
        {"at the top of 1, 2, 3",
         numbered({{"a", 1}, {"b", 2}, {"c", 3}}),
         0,
         added_request,
         {},
         {"Added", "a", "b", "c"}},
        {"between 2 and 3, sharing 2 as its path sorts after",
         numbered({{"x", 1}, {"a", 2}, {"y", 3}}),
         2,
         added_request,
         {},
         {"x", "a", "Added", "y"}},
        {"between 2 and 3 where no number fits",
         numbered({{"a", 1}, {"z", 2}, {"ab", 3}}),
         2,
         added_request,
         {"ab.yml"},
         {"a", "z", "Added", "ab"}},
        {"at the end",
         numbered({{"a", 1}, {"b", 2}, {"c", 3}}),
         3,
         added_request,
         {},
         {"a", "b", "c", "Added"}},
        {"into an empty folder", {}, 0, added_request, {}, {"Added"}},
        {"at the top where no number is set",
         numbered({{"a", {}}, {"b", {}}, {"c", {}}}),
         0,
         added_request,
         {},
         {"Added", "a", "b", "c"}},
        {"between two without numbers where its path sorts",
         numbered({{"a", {}}, {"b", {}}, {"c", {}}}),
         1,
         added_request,
         {},
         {"a", "Added", "b", "c"}},
        {"after the last without a number, its path sorting before them",
         numbered({{"a", {}}, {"b", {}}, {"c", {}}}),
         3,
         added_request,
         {"a.yml", "b.yml", "c.yml"},
         {"a", "b", "c", "Added"}},
        {"a folder above folders 1 and 2",
         {{"r.yml", request_file("r", 1)},
          {"f1/folder.yml", folder_file("F1", 1)},
          {"f2/folder.yml", folder_file("F2", 2)}},
         1,
         added_folder,
         {},
         {"r", "New", "F1", "F2"}},
        // A request file's 0 sorts before every other number, a folder file's
        // 0 as none does: after the numbered ones.
        {"after a request whose file holds 0",
         numbered({{"a", 0}, {"b", 1000}}),
         2,
         added_request,
         {},
         {"a", "b", "Added"}},
        {"a folder above one numbered and one whose file holds 0",
         {{"a/folder.yml", folder_file("A", 0)}, {"b/folder.yml", folder_file("B", 1000)}},
         0,
         added_folder,
         {},
         {"New", "B", "A"}},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.what);
        Folder f(k.files);
        auto const before = tree_of(f.folder());
        auto loaded = f.load();
        auto list = *loaded.collections;
        auto& items = list.front().items;
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(k.at), k.item());
        ASSERT_EQ(Folder::names(items), k.order);
        loaded.collections = shared_collections(std::move(list));
        ASSERT_TRUE(coordinator::save_profile(f.root.path(), loaded));

        auto after = tree_of(f.folder());
        EXPECT_EQ(after.size(), before.size() + 1);
        for (auto const& [name, bytes] : before) {
            bool const moves = std::find(k.moved.begin(), k.moved.end(), name) != k.moved.end();
            if (moves) {
                EXPECT_NE(after[name], bytes) << name;
                EXPECT_EQ(without_seq(after[name]), without_seq(bytes)) << name;
            } else {
                EXPECT_EQ(after[name], bytes) << name;
            }
        }

        // The same state saved again, and a save of what reads back, write nothing more.
        auto const settled = tree_of(f.folder());
        auto const times = mtimes_of(f.folder());
        ASSERT_TRUE(coordinator::save_profile(f.root.path(), loaded));
        EXPECT_EQ(mtimes_of(f.folder()), times);
        auto again = f.load();
        EXPECT_EQ(Folder::names(again), k.order);
        ASSERT_TRUE(coordinator::save_profile(f.root.path(), again));
        EXPECT_EQ(tree_of(f.folder()), settled);
        EXPECT_EQ(mtimes_of(f.folder()), times);
    }
}

// Moving a request past its neighbours in the app rewrites its number only,
// and the order holds over further moves made before any reload.
TEST(LinkedLoadSave, ARequestMovedKeepsItsPlaceOverSavesWithoutAReload) {
    Folder f(
        {{"a.yml", request_file("a", 1)}, {"b.yml", request_file("b", 2)}, {"c.yml", request_file("c", 3)}});
    auto loaded = f.load();
    auto const move = [&](std::size_t from, std::size_t to) {
        auto list = *loaded.collections;
        auto& items = list.front().items;
        auto item = items[from];
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
        loaded.collections = shared_collections(std::move(list));
    };
    move(2, 0);  // c, a, b
    ASSERT_TRUE(coordinator::save_profile(f.root.path(), loaded));
    EXPECT_EQ(Folder::names(f.load()), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(without_seq(text_of(f.folder() / "c.yml")), without_seq(request_file("c", 3)));
    EXPECT_EQ(text_of(f.folder() / "a.yml"), request_file("a", 1));
    move(0, 2);  // a, b, c again, with c's file holding what the last save gave it
    ASSERT_TRUE(coordinator::save_profile(f.root.path(), loaded));
    EXPECT_EQ(Folder::names(f.load()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(text_of(f.folder() / "c.yml"), request_file("c", 3));
}

// A folder whose file holds 0 reads back after the numbered ones; moved
// up in the app, it takes a number, and keeps its new place after a restart.
TEST(LinkedLoadSave, AFolderWhoseFileHoldsZeroMovedUpStaysWhereItWasPut) {
    struct Case {
        char const* what;
        std::map<std::string, std::string> files;
        std::vector<std::string> loaded;
        std::size_t from, to;
        std::vector<std::string> order;
    };
    std::vector<Case> const cases = {
        {"to the top",
         {{"a/folder.yml", folder_file("A", 0)}, {"b/folder.yml", folder_file("B", 1000)}},
         {"B", "A"},
         1,
         0,
         {"A", "B"}},
        {"between two numbered ones",
         {{"a/folder.yml", folder_file("A", 0)},
          {"b/folder.yml", folder_file("B", 1000)},
          {"c/folder.yml", folder_file("C", 2000)}},
         {"B", "C", "A"},
         2,
         1,
         {"B", "A", "C"}},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.what);
        Folder f(k.files);
        auto loaded = f.load();
        ASSERT_EQ(Folder::names(loaded), k.loaded);
        auto list = *loaded.collections;
        auto& items = list.front().items;
        auto item = items[k.from];
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(k.from));
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(k.to), std::move(item));
        loaded.collections = shared_collections(std::move(list));
        ASSERT_TRUE(coordinator::save_profile(f.root.path(), loaded));
        auto again = f.load();
        EXPECT_EQ(Folder::names(again), k.order);
        // What reads back saves as it is.
        auto const settled = tree_of(f.folder());
        ASSERT_TRUE(coordinator::save_profile(f.root.path(), again));
        EXPECT_EQ(tree_of(f.folder()), settled);
    }
}

}  // namespace
}  // namespace app::storage
