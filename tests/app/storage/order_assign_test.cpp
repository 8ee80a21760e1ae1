#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/storage/documents/order.h"

namespace app::storage::documents {
namespace {

TEST(AssignOrders, Table) {
    using V = std::vector<std::int64_t>;
    struct Case {
        char const* name;
        V in;
        V want;
    };
    Case const cases[] = {
        {"empty", {}, {}},
        {"one zero", {0}, {1000}},
        {"all zero", {0, 0, 0}, {1000, 2000, 3000}},
        {"first value squeezed below", {5000, 1000, 3000}, {500, 1000, 3000}},
        {"gap filled evenly", {1000, 0, 0, 4000}, {1000, 2000, 3000, 4000}},
        {"small room below", {0, 0, 30}, {10, 20, 30}},
        {"no room below two", {0, 0, 2}, {1000, 2000, 3000}},
        {"equal values", {2000, 2000, 2000}, {666, 1332, 2000}},
        {"no room between neighbours", {1000, 0, 1001}, {1000, 2000, 3000}},
        {"negative ignored", {-5, 7, 0}, {3, 7, 1007}},
        {"already increasing kept", {10, 20, 30}, {10, 20, 30}},
        {"tail continues", {100, 0, 0}, {100, 1100, 2100}},
        {"longest run wins", {100, 5000, 200, 300, 400}, {100, 150, 200, 300, 400}},
    };
    for (auto const& c : cases) EXPECT_EQ(assign_orders(c.in), c.want) << c.name;
}

TEST(AssignOrders, ResultIsStrictlyIncreasingForAnyInput) {
    std::vector<std::int64_t> const in = {7, 7, -1, 3000, 12, 0, 999999, 5, 6, 6, 1000000};
    auto out = assign_orders(in);
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LT(out[i - 1], out[i]) << i;
}

// A kept value at the top of the range leaves no room after it; the list is
// numbered afresh instead of wrapping around.
TEST(AssignOrders, NoOverflowAfterTheLargestValue) {
    auto const max = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(assign_orders(std::vector<std::int64_t>{max, 0}), (std::vector<std::int64_t>{1000, 2000}));
    EXPECT_EQ(assign_orders(std::vector<std::int64_t>{0, max}), (std::vector<std::int64_t>{max / 2, max}));
}

}  // namespace
}  // namespace app::storage::documents
