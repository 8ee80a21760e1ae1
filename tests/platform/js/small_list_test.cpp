// The short list the syntax conversion and the lowering gather nodes in:
// its items survive the move from its inline room to the heap, and popping
// and pushing across that point keeps them in order.
#include <gtest/gtest.h>

#include <vector>

#include "platform/js/arena.h"

namespace platform::js {
namespace {

TEST(SmallList, KeepsItsItemsAcrossItsInlineRoom) {
    struct Case {
        int pushed;
        int popped;
        int pushed_again;
    } const cases[] = {
        {0, 0, 0}, {1, 0, 0}, {4, 0, 0}, {5, 0, 0},   {6, 0, 0}, {12, 0, 0},
        {5, 1, 3}, {6, 3, 1}, {6, 6, 9}, {12, 10, 2}, {3, 3, 3},
    };
    for (auto const& c : cases) {
        SmallList<int, 4> list;
        std::vector<int> expected;
        for (int i = 0; i < c.pushed; ++i) {
            list.push_back(i);
            expected.push_back(i);
        }
        for (int i = 0; i < c.popped; ++i) {
            EXPECT_EQ(list.back(), expected.back());
            list.pop_back();
            expected.pop_back();
        }
        for (int i = 0; i < c.pushed_again; ++i) {
            list.push_back(100 + i);
            expected.push_back(100 + i);
        }
        ASSERT_EQ(list.size(), expected.size()) << c.pushed << " " << c.popped << " " << c.pushed_again;
        EXPECT_EQ(list.empty(), expected.empty());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(list[i], expected[i])
                << c.pushed << " " << c.popped << " " << c.pushed_again << " @" << i;
    }
}

TEST(SmallList, ArenaCopiesTheWholeList) {
    Arena arena;
    int items[10] = {};
    for (std::size_t n : {0u, 3u, 8u, 9u, 10u}) {
        SmallList<int*, 8> list;
        for (std::size_t i = 0; i < n; ++i) list.push_back(&items[i]);
        auto copy = arena.copy_list(list);
        ASSERT_EQ(copy.size(), n);
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(copy[i], &items[i]) << n << " @" << i;
    }
}

}  // namespace
}  // namespace platform::js
