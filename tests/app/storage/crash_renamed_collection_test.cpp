// A profile collection renamed by a save that is killed after any step,
// while the old copy's collection file is dated later than anything the
// save writes (the clock was set back since it was written): the next start
// shows the collection once, whole from one of the two saves, and under
// the new name once the save has put its new collection file in place.
#include <gtest/gtest.h>

#include <string>

#include "crash_support.h"
#include "load_support.h"

namespace app::storage {
namespace {

using namespace crash_testing;
using write_testing::DataRoot;

ProfileSnapshot shop(std::string name) {
    RequestCollection c;
    c.id = "c1";
    c.name = std::move(name);
    c.variables = {var("collection_key", "C1-a", true)};
    c.items.emplace_back(saved("r1", "Get user", request("https://shop/u/1", "R1-a"), 0));
    c.items.emplace_back(
        folder("f1", "Users", "F1-a",
               {CollectionItem(saved("r2", "Create user", request("https://shop/u/new", "R2-a")))}, 1));
    return profile({std::move(c)});
}

std::filesystem::path collection_file(DataRoot const& root, std::string const& folder) {
    return root.path() / "profile/workspaces/work--w1/collections" / folder / "opencollection.yml";
}

TEST(CrashRenamedCollection, KilledAtAnyStepItLoadsOnceAndTheNewFileWinsOnceInPlace) {
    auto const before = shop("Shop API");
    auto const after = shop("Shop");
    auto const before_views = views_of(before);
    auto const after_views = views_of(after);

    DataRoot probe(true);
    ASSERT_TRUE(saved_cleanly(probe.path(), before));
    int const operations = file_operations_of_save(probe.path(), after);
    ASSERT_GT(operations, 5);
    ASSERT_TRUE(saved_cleanly(probe.path(), after));
    auto const new_bytes = write_testing::text_of(collection_file(probe, "shop--c1"));

    // The kills that left both copies, the new one's collection file in place.
    int both = 0;
    for (int n = 1; n <= operations + 1; ++n) {
        SCOPED_TRACE("killed after operation " + std::to_string(n));
        DataRoot root(true);
        ASSERT_TRUE(saved_cleanly(root.path(), before));
        auto const old_file = collection_file(root, "shop-api--c1");
        ASSERT_TRUE(std::filesystem::exists(old_file));
        write_testing::set_modified_ns(old_file, write_testing::seconds_ago_ns(-3600));
        if (n <= operations)
            ASSERT_TRUE(killed_at(root.path(), after, n));
        else
            ASSERT_TRUE(saved_cleanly(root.path(), after));

        tree_read::LoadErrors errors;
        auto const loaded = load_testing::load_for_save(root.path(), errors);
        EXPECT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
        ASSERT_EQ(loaded.collections->size(), 1u);
        for (auto const& fault : faults(views_of(loaded), before_views, after_views)) ADD_FAILURE() << fault;
        auto const new_file = collection_file(root, "shop--c1");
        if (std::filesystem::exists(new_file) && write_testing::text_of(new_file) == new_bytes) {
            EXPECT_EQ(loaded.collections->front().name, "Shop");
            if (std::filesystem::exists(old_file)) ++both;
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(both, 0);
}

}  // namespace
}  // namespace app::storage
