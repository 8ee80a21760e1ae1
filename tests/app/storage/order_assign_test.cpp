/*
 * Checks the two functions that turn the order of a list into stored numbers. assign_orders gives
 * each item a number and starts afresh at 1000, in steps of 1000, when a gap has too few integers.
 * linked_orders also weighs how the items' paths sort, so neighbours may share a number and an
 * item may stay without one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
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
    // The longest increasing run of positive values stays; the others are spaced evenly up to the
    // next kept value, counting from 0 at the start. Of three times 2000 only the last stays: 2000
    // / 3 = 666 puts 666 and 1332 before it. After the last kept value the step is 1000, so 7
    // leads to 1007. A step that rounds down to 0, as 2 / 3 does, renumbers the whole list.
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
    // The largest value can stay here because there is room below it: the one item before it gets
    // max / 2.
    EXPECT_EQ(assign_orders(std::vector<std::int64_t>{0, max}), (std::vector<std::int64_t>{max / 2, max}));
}

}  // namespace
}  // namespace app::storage::documents

namespace app::storage::documents {
namespace {

using Out = std::vector<std::optional<std::int64_t>>;

// Items holding these numbers (none: a file without one), `fresh` for those
// with no file yet, whose paths sort in the order listed.
std::vector<LinkedPlace> in_path_order(std::vector<std::optional<std::int64_t>> const& seqs,
                                       std::vector<bool> const& fresh) {
    std::vector<LinkedPlace> out;
    // The index doubles as the path rank; fresh needs an entry for each of seqs.
    for (std::size_t i = 0; i < seqs.size(); ++i) out.push_back({seqs[i], fresh[i], i});
    return out;
}

TEST(LinkedOrders, Table) {
    auto const none = std::nullopt;
    auto const max = std::numeric_limits<std::int64_t>::max();
    auto const min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        char const* name;
        std::vector<LinkedPlace> in;
        Out want;
    };
    // Overwrites the ranks by position, so that path order can differ from list order; ranks needs
    // an entry for each item.
    auto with_ranks = [](std::vector<LinkedPlace> v, std::vector<std::size_t> ranks) {
        for (std::size_t i = 0; i < v.size(); ++i) v[i].path_rank = ranks[i];
        return v;
    };
    // Between 2 and 3 no integer is free, so paths decide: a new item ranked after the holder of 2
    // shares 2, one ranked before the holder of 3 shares 3. With ranks 0, 3, 2, 1 neither holds,
    // so it gets 2 + 1000 = 1002 and the next item moves to 2002. Before a first number of 1 it
    // gets 1 - 1000 = -999.
    Case const cases[] = {
        {"empty", {}, {}},
        {"kept as they are", in_path_order({-3, 5, none}, {false, false, false}), {-3, 5, none}},
        {"new at the top of 1, 2, 3 goes below 0",
         with_ranks(in_path_order({none, 1, 2, 3}, {true, false, false, false}), {3, 0, 1, 2}),
         {-999, 1, 2, 3}},
        {"new at the top with room above 0",
         in_path_order({none, 1000, 2000}, {true, false, false}),
         {500, 1000, 2000}},
        {"new between numbers with room", in_path_order({10, none, 20}, {false, true, false}), {10, 15, 20}},
        {"shares the lower number when its path sorts after",
         in_path_order({1, 2, none, 3}, {false, false, true, false}),
         {1, 2, 2, 3}},
        {"shares the upper number when its path sorts before",
         with_ranks(in_path_order({1, 2, none, 3}, {false, false, true, false}), {0, 3, 1, 2}),
         {1, 2, 3, 3}},
        {"no number fits: the one after moves",
         with_ranks(in_path_order({1, 2, none, 3}, {false, false, true, false}), {0, 3, 2, 1}),
         {1, 2, 1002, 2002}},
        {"new at the end", in_path_order({1, 2, none}, {false, false, true}), {1, 2, 1002}},
        {"new before files without a number",
         in_path_order({none, none, none}, {true, false, false}),
         {1000, none, none}},
        {"new among files without a number, its path between",
         in_path_order({none, none, none}, {false, true, false}),
         {none, none, none}},
        {"new after files without a number, its path before theirs",
         with_ranks(in_path_order({none, none, none}, {false, false, true}), {1, 2, 0}),
         {1000, 2000, 3000}},
        {"a file moved above the first", in_path_order({3, 1, 2}, {false, false, false}), {-999, 1, 2}},
        {"no room above the largest", in_path_order({max, none}, {false, true}), {max, none}},
        {"no room below the smallest",
         with_ranks(in_path_order({none, min}, {true, false}), {1, 0}),
         {1000, 2000}},
    };
    for (auto const& c : cases) EXPECT_EQ(linked_orders(c.in), c.want) << c.name;
}

}  // namespace
}  // namespace app::storage::documents
