// A profile collection without requests has no folder of its own for them:
// its environments folder sits among what the reader walks. An environment
// deleted in the app goes from there at the next save, while a file the
// reader never loads stays.
#include <gtest/gtest.h>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/paths.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;

TEST(PruneEnvironments, ADeletedEnvironmentOfACollectionWithoutRequestsGoesAndHandMadeFilesStay) {
    DataRoot data;
    auto c = my_api();
    for (auto const* name : {"Dev", "Prod"}) {
        domain::variables::Environment e;
        e.id = std::string("e-") + name;
        e.name = name;
        e.variables = {var("host", std::string(name) + ".test")};
        c.environments.push_back(std::move(e));
    }
    auto snapshot = linked_snapshot(c);
    snapshot.active_workspace = "w1";
    ASSERT_TRUE(coordinator::save_profile(data.path(), snapshot));
    auto const folder = root::collections_dir(data.path(), "w1") / "my-api--c1";
    auto const before = tree_of(folder);
    ASSERT_FALSE(fs::exists(folder / ".velmor")) << "the collection has a folder for requests";
    ASSERT_EQ(before.size(), 3u);
    // Another program's file below a folder without its folder file.
    put(folder / "notes/todo.yml", "info:\n  name: Todo\n");

    c.environments.pop_back();
    snapshot.collections = shared_collections({c});
    ASSERT_TRUE(coordinator::save_profile(data.path(), snapshot));
    auto after = before;
    for (auto it = after.begin(); it != after.end();)
        it = it->first.find("prod") != std::string::npos ? after.erase(it) : std::next(it);
    ASSERT_EQ(after.size(), 2u);
    after["notes/todo.yml"] = "info:\n  name: Todo\n";
    EXPECT_EQ(tree_of(folder), after);
}

}  // namespace
}  // namespace app::storage
