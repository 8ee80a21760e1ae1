/*
 * Checks that a default snapshot is empty yet already holds a usable collection list, and that
 * copying a snapshot shares that list instead of cloning it.
 */
#include <gtest/gtest.h>

#include "app/storage/snapshot.h"

namespace app::storage {
namespace {

TEST(Snapshot, StartsEmptyWithAnEmptySharedCollectionList) {
    ProfileSnapshot snapshot;
    ASSERT_NE(snapshot.collections, nullptr);
    EXPECT_TRUE(snapshot.collections->empty());
    EXPECT_TRUE(snapshot.tabs.empty());
    EXPECT_FALSE(snapshot.theme);
    EXPECT_FALSE(snapshot.sidebar_collapsed);
}

TEST(Snapshot, CopiesShareTheCollectionList) {
    ProfileSnapshot a;
    domain::collection::RequestCollection c;
    c.id = "c1";
    a.collections = std::make_shared<std::vector<domain::collection::RequestCollection> const>(
        std::vector<domain::collection::RequestCollection>{c});
    ProfileSnapshot b = a;
    // Equal addresses prove the sharing; equal contents alone would also hold for a deep copy.
    EXPECT_EQ(a.collections.get(), b.collections.get());
    EXPECT_EQ(b.collections->front().id, "c1");
}

}  // namespace
}  // namespace app::storage
