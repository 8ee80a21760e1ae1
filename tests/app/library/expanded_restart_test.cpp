// The sidebar's open collections and folders at the next start.
#include <gtest/gtest.h>

#include "app/library/sidebar_rows.h"
#include "domain/collection/tree.h"
#include "library_support.h"
#include "library_window.h"

namespace app::library {
namespace {

using namespace testing;

// What was open comes back, the favourites' section with it; the ids of a
// collection and a folder that are gone are forgotten.
TEST(LibraryRestart, OpenRowsComeBackLessTheOnesGone) {
    startup::testing::TempDir dir;
    {
        startup::testing::Start first(dir.path());
        first.update([](VelmorApp& v) {
            v.profile.collections_mut().push_back(
                collection("shop", "Shop", {folder("F", "Orders", {CollectionItem(request("A", "List"))})}));
            v.save();
        });
        first.writer->flush();
    }
    std::string shop, orders;
    {
        startup::testing::Start second(dir.path());
        second.update([&](VelmorApp& v) {
            for (auto const& c : v.profile.collection_list())
                if (c.name == "Shop") {
                    shop = c.id;
                    ASSERT_FALSE(c.items.empty());
                    ASSERT_TRUE(c.items.front().folder());
                    orders = c.items.front().folder()->id;
                }
            ASSERT_FALSE(shop.empty());
            v.layout.expanded_collections = {std::string(kFavoritesId), shop, orders, "gone",
                                             "oc-folder-gone"};
            v.save();
        });
        second.writer->flush();
    }
    ASSERT_FALSE(orders.empty());
    startup::testing::Start third(dir.path());
    auto const& open = third.get().layout.expanded_collections;
    EXPECT_TRUE(open.contains(std::string(kFavoritesId)));
    EXPECT_TRUE(open.contains(shop));
    EXPECT_TRUE(open.contains(orders));
    EXPECT_FALSE(open.contains("gone"));
    EXPECT_FALSE(open.contains("oc-folder-gone"));
}

}  // namespace
}  // namespace app::library
