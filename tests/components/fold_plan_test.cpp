#include "components/fold_plan.h"

#include <gtest/gtest.h>

#include <vector>

namespace components {
namespace {

using Indices = std::vector<std::size_t>;

TEST(FoldPlan, ItemsPastTheRoomFoldAndTheKeptOneStays) {
    // Five items of 50 px with 10 px gaps need 290 px; the menu button is 20.
    std::vector<float> const w(5, 50.f);
    struct Case {
        char const* name;
        float room;
        std::optional<std::size_t> keep;
        Indices shown, folded;
    } const cases[] = {
        {"not measured yet: all", 0, std::nullopt, {0, 1, 2, 3, 4}, {}},
        {"exactly the room: all, no menu", 290, 4, {0, 1, 2, 3, 4}, {}},
        {"a pixel short: the menu takes the last item's place", 289, std::nullopt, {0, 1, 2, 3}, {4}},
        {"the kept item is among those that fit", 200, 1, {0, 1, 2}, {3, 4}},
        {"the kept item takes the place of the last that fits", 200, 4, {0, 1, 4}, {2, 3}},
        {"no room at all: the kept item alone", 10, 3, {3}, {0, 1, 2, 4}},
        {"no room and nothing kept: only the menu", 10, std::nullopt, {}, {0, 1, 2, 3, 4}},
        {"a kept index past the end is ignored", 289, 9, {0, 1, 2, 3}, {4}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const plan = plan_fold(w, 10, c.room, 20, c.keep);
        EXPECT_EQ(plan.shown, c.shown);
        EXPECT_EQ(plan.folded, c.folded);
    }
}

TEST(FoldPlan, WideItemsFoldWhileNarrowOnesAfterThemStayInOrder) {
    // The row keeps its order: a narrow item after a wide one that folded
    // folds too, rather than jumping ahead of it.
    std::vector<float> const w{40, 200, 40};
    auto const plan = plan_fold(w, 0, 150, 20);
    EXPECT_EQ(plan.shown, (Indices{0}));
    EXPECT_EQ(plan.folded, (Indices{1, 2}));
}

}  // namespace
}  // namespace components
