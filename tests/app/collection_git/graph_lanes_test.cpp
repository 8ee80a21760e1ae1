/*
 * Feeds small hand-written histories to the lane layout of the commit graph and compares each
 * resulting row. Commits are listed newest first, children before their parents. A row holds the
 * commit's own lane and colour, the lines coming in from above, those passing by and those leaving
 * towards its parents. Lines are pairs of lane and colour, and the two differ once a lane is
 * reused.
 */
#include "app/collection_git/graph_lanes.h"

#include <gtest/gtest.h>

namespace app::collection_git {
namespace {

using git_repo::layout_graph_lanes;
using L = std::vector<LaneColour>;

GraphCommit c(std::string sha, std::vector<std::string> parents) {
    GraphCommit g;
    g.sha = std::move(sha);
    g.parents = std::move(parents);
    return g;
}

struct Row {
    std::uint64_t lane, colour;
    L incoming, through, outgoing;
};

// The name goes into each message, since one test body runs all the histories. The size check must
// stay first: it leaves this helper before the loop can index past the shorter list.
void expect_rows(std::vector<GraphCommit> const& commits, std::vector<Row> const& want, char const* name) {
    auto rows = layout_graph_lanes(commits);
    ASSERT_EQ(rows.size(), want.size()) << name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].lane, want[i].lane) << name << " row " << i;
        EXPECT_EQ(rows[i].colour, want[i].colour) << name << " row " << i;
        EXPECT_EQ(rows[i].incoming, want[i].incoming) << name << " row " << i;
        EXPECT_EQ(rows[i].through, want[i].through) << name << " row " << i;
        EXPECT_EQ(rows[i].outgoing, want[i].outgoing) << name << " row " << i;
    }
}

TEST(GraphLanes, Histories) {
    struct Case {
        char const* name;
        std::vector<GraphCommit> commits;
        std::vector<Row> rows;
    };
    // In the side-branch merge, b waits for r in lane 1, so when a also names r its line joins
    // lane 1 and lane 0 ends. In the reuse case, b has no parents and frees lane 1; t4 then takes
    // lane 1 but gets colour 3, since 0, 1 and 2 were already handed out. Lanes are reused,
    // colours go on counting.
    Case const cases[] = {
        {"straight line",
         {c("c", {"b"}), c("b", {"a"}), c("a", {})},
         {{0, 0, {}, {}, {{0, 0}}}, {0, 0, {{0, 0}}, {}, {{0, 0}}}, {0, 0, {{0, 0}}, {}, {}}}},
        {"merge of a side branch",
         {c("m", {"a", "b"}), c("b", {"r"}), c("a", {"r"}), c("r", {})},
         {{0, 0, {}, {}, {{0, 0}, {1, 1}}},
          {1, 1, {{1, 1}}, {{0, 0}}, {{1, 1}}},
          {0, 0, {{0, 0}}, {{1, 1}}, {{1, 1}}},
          {1, 1, {{1, 1}}, {}, {}}}},
        {"two tips with one parent",
         {c("x", {"p"}), c("y", {"p"}), c("p", {})},
         {{0, 0, {}, {}, {{0, 0}}}, {1, 1, {}, {{0, 0}}, {{0, 0}}}, {0, 0, {{0, 0}}, {}, {}}}},
        {"octopus merge",
         {c("o", {"a", "b", "c"}), c("c", {}), c("b", {}), c("a", {})},
         {{0, 0, {}, {}, {{0, 0}, {1, 1}, {2, 2}}},
          {2, 2, {{2, 2}}, {{0, 0}, {1, 1}}, {}},
          {1, 1, {{1, 1}}, {{0, 0}}, {}},
          {0, 0, {{0, 0}}, {}, {}}}},
        {"freed middle lane is reused",
         {c("t1", {"a"}), c("t2", {"b"}), c("t3", {"c"}), c("b", {}), c("t4", {"d"})},
         {{0, 0, {}, {}, {{0, 0}}},
          {1, 1, {}, {{0, 0}}, {{1, 1}}},
          {2, 2, {}, {{0, 0}, {1, 1}}, {{2, 2}}},
          {1, 1, {{1, 1}}, {{0, 0}, {2, 2}}, {}},
          {1, 3, {}, {{0, 0}, {2, 2}}, {{1, 3}}}}},
        {"merge whose first parent is waited for elsewhere",
         {c("x", {"p"}), c("m", {"p", "q"}), c("q", {}), c("p", {})},
         {{0, 0, {}, {}, {{0, 0}}},
          {1, 1, {}, {{0, 0}}, {{0, 0}, {2, 2}}},
          {2, 2, {{2, 2}}, {{0, 0}}, {}},
          {0, 0, {{0, 0}}, {}, {}}}},
        {"parents cut by the page stay waiting", {c("z", {"y", "w"})}, {{0, 0, {}, {}, {{0, 0}, {1, 1}}}}},
        {"empty", {}, {}},
    };
    for (auto const& cs : cases) expect_rows(cs.commits, cs.rows, cs.name);
}

TEST(GraphLanes, TrailingFreeSlotsDisappear) {
    // After the side tip's root, its lane at the end is dropped, so the next
    // new commit takes lane 1 again rather than lane 2.
    auto rows = layout_graph_lanes({c("a", {"x"}), c("s", {}), c("n", {"q"})});
    EXPECT_EQ(rows[1].lane, 1u);
    EXPECT_EQ(rows[2].lane, 1u);
    // Colours 0 and 1 went to the first two commits, so the third gets 2 although it sits in lane
    // 1 again.
    EXPECT_EQ(rows[2].colour, 2u);
}

TEST(GraphLanes, PathHistoryIsOneLane) {
    // None of the parents named here is in the list, as happens when a history is filtered. Laid
    // out unchanged, the first commit would hold lane 0 waiting for "zz" and the second would move
    // to lane 1.
    std::vector<GraphCommit> commits{c("a", {"zz"}), c("b", {"yy", "xx"}), c("c", {})};
    git_repo::linearise_parents(commits);
    for (auto const& row : layout_graph_lanes(commits)) EXPECT_EQ(row.lane, 0u);
    // Each commit's parents are replaced by the commit listed next, and the last one has none. The
    // second commit's two parents shrink to one, so no merge is left.
    EXPECT_EQ(commits[0].parents, (std::vector<std::string>{"b"}));
    EXPECT_EQ(commits[1].parents, (std::vector<std::string>{"c"}));
    EXPECT_TRUE(commits[2].parents.empty());
}

}  // namespace
}  // namespace app::collection_git
