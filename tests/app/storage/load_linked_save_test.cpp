// A linked folder loaded and saved again: the files keep their bytes and
// their order, and what the app does write reads back where it stood.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/storage/coordinator/seen_files.h"
#include "app/storage/coordinator/storage_writer.h"
#include "domain/collection/tree.h"
#include "linked_profile.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::RequestCollection;

// As another tool leaves it: places that leave room between them, a folder
// and a request without one, and what the app does not write itself.
void put_linked_folder(fs::path const& folder) {
    put(folder / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Linked API\n");
    put(folder / "list.yml",
        "info:\n  name: List\n  type: http\n  seq: 10\nhttp:\n  method: GET\n  url: https://x.test/list\n");
    put(folder / "get.yml",
        "# by hand\ninfo:\n  name: Get\n  type: http\n  seq: 20\n\nhttp:\n  method: GET\n"
        "  url: https://x.test/get   # the one in use\n");
    put(folder / "create.yml",
        "info:\n  name: Create\n  type: http\n  seq: 30\nhttp:\n  method: POST\n  url: "
        "https://x.test/create\n"
        "x-owner: team-a\n");
    put(folder / "admin/folder.yml", "info:\n  name: Admin\n  type: folder\n");
    put(folder / "admin/ban.yml", "info:\n  name: Ban\nhttp:\n  method: DELETE\n  url: https://x.test/ban\n");
}

struct LinkedProfile : LinkedFolderProfile {
    LinkedProfile() { put_linked_folder(folder()); }
    // The snapshot with its linked collection edited as the app would.
    static void edit(ProfileSnapshot& s, std::function<void(RequestCollection&)> const& change) {
        auto list = *s.collections;
        change(list.front());
        s.collections = shared_collections(std::move(list));
    }
    static domain::collection::SavedRequest const& second_request(ProfileSnapshot const& s) {
        return *s.collections->front().items[1].request();
    }
    // The request names in tree order.
    static std::vector<std::string> names(ProfileSnapshot const& s) {
        std::vector<std::string> out;
        for (auto const* r : domain::collection::collect_requests(s.collections->front().items))
            out.push_back(r->name);
        return out;
    }
};

TEST(LinkedLoadSave, ASavedLoadWritesOnlyWhatTheAppChangedAndReadsBackInItsOrder) {
    struct Case {
        char const* what;
        std::function<void(RequestCollection&)> edit;
        std::vector<std::string> written;
        std::vector<std::string> order;
    };
    std::vector<Case> const cases = {
        {"nothing", [](RequestCollection&) {}, {}, {"List", "Get", "Create", "Ban"}},
        {"a request added between two",
         [](RequestCollection& c) {
             c.items.insert(c.items.begin() + 2, saved("new-1", "Added", request_with_secrets("T")));
         },
         {"added--new-1.yml"},
         {"List", "Get", "Added", "Create", "Ban"}},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.what);
        LinkedProfile p;
        auto const bytes = tree_of(p.folder());
        auto const times = mtimes_of(p.folder());
        auto loaded = p.load();
        ASSERT_EQ(loaded.collections->size(), 1u);
        LinkedProfile::edit(loaded, k.edit);
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));

        auto after = mtimes_of(p.folder());
        for (auto const& name : k.written) EXPECT_EQ(after.erase(name), 1u) << name;
        EXPECT_EQ(after, times);
        auto after_bytes = tree_of(p.folder());
        for (auto const& name : k.written) after_bytes.erase(name);
        EXPECT_EQ(after_bytes, bytes);

        auto again = p.load();
        EXPECT_EQ(LinkedProfile::names(again), k.order);
        if (k.written.empty()) {
            EXPECT_EQ(*again.collections, *loaded.collections);
        }
        // And a save of that load writes nothing more.
        auto const settled = mtimes_of(p.folder());
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), again));
        EXPECT_EQ(mtimes_of(p.folder()), settled);
    }
}

// A file emptied outside stays empty, whether its request is edited in the
// app or not: an edit made in the copy read before the emptying is not
// written over it, and the save names the file it left alone.
TEST(LinkedLoadSave, AnEmptiedFileStaysEmptyAndAnEditOfTheOldCopyIsNamed) {
    struct Case {
        char const* what;
        std::function<void(RequestCollection&)> edit;
        bool named;
    };
    std::vector<Case> const cases = {
        {"not edited", [](RequestCollection&) {}, false},
        {"renamed", [](RequestCollection& c) { c.items[1].request()->name = "Get one"; }, true},
        {"url changed",
         [](RequestCollection& c) { c.items[1].request()->request.url = "https://x.test/changed"; }, true},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.what);
        LinkedProfile p;
        auto loaded = p.load();
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        auto const file = p.folder() / "get.yml";
        put(file, "");
        ASSERT_EQ(LinkedProfile::second_request(loaded).id, "oc-get.yml");
        LinkedProfile::edit(loaded, k.edit);
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        EXPECT_EQ(text_of(file), "");
        auto const named = coordinator::take_held_back(p.root.path());
        EXPECT_EQ(named, k.named ? std::vector<fs::path>{file} : std::vector<fs::path>{});
    }
}

}  // namespace
}  // namespace app::storage
