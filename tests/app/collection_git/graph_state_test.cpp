#include "app/collection_git/graph_state.h"

#include <gtest/gtest.h>

namespace app::collection_git {
namespace {

TEST(GitGraphState, F3StepsThroughMatchesAndWraps) {
    std::vector<std::size_t> const rows = {3, 8, 20};
    struct Case {
        std::optional<std::size_t> from;
        bool forward;
        std::size_t want;
    };
    Case const cases[] = {
        {8, true, 20}, {20, true, 3}, {3, false, 20}, {std::nullopt, true, 3}, {std::nullopt, false, 20},
        {5, true, 8},  {5, false, 3}, {25, true, 3},  {0, false, 20},          {8, false, 3},
    };
    for (auto const& c : cases)
        EXPECT_EQ(graph_state::step_match(rows, c.from, c.forward), c.want)
            << c.from.value_or(999) << (c.forward ? " forward" : " backward");
    EXPECT_FALSE(graph_state::step_match({}, 3, true));
    EXPECT_EQ(graph_state::next_match_after(rows, 20), 3u);
}

TEST(GitGraphState, DividerDragsKeepTheirClamps) {
    std::array<float, 4> w = {0.6f, 0.1f, 0.1f, 0.2f};
    // Far to the right: the right column stops at 2% of the sum.
    EXPECT_TRUE(graph_state::drag_column(w, 0, 1, 500, 1000));
    EXPECT_FLOAT_EQ(w[0], 0.68f);
    EXPECT_FLOAT_EQ(w[1], 0.02f);
    graph_state::drag_column(w, 0, 1, 10, 1000);  // already at the clamp
    EXPECT_NEAR(w[1], 0.02f, 1e-6);
    EXPECT_TRUE(graph_state::drag_column(w, 0, 1, -100, 1000));
    EXPECT_FLOAT_EQ(w[0], 0.58f);
    EXPECT_FLOAT_EQ(w[1], 0.12f);
    EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-6);
    // No width yet, or a column past the last: nothing moves.
    auto const before = w;
    EXPECT_FALSE(graph_state::drag_column(w, 0, 1, 50, 0));
    EXPECT_FALSE(graph_state::drag_column(w, 3, 4, 50, 1000));
    EXPECT_EQ(w, before);
    // Two hidden columns side by side have no room to move.
    std::array<float, 4> hidden = {0.9f, 0.0f, 0.0f, 0.1f};
    EXPECT_FALSE(graph_state::drag_column(hidden, 1, 2, 50, 1000));

    EXPECT_FLOAT_EQ(graph_state::drag_details(400, -50), 450);
    EXPECT_FLOAT_EQ(graph_state::drag_details(400, 500), kGraphDetailsMinWidth);
    EXPECT_FLOAT_EQ(graph_state::drag_details(800, -500), kGraphDetailsMaxWidth);
}

}  // namespace
}  // namespace app::collection_git
