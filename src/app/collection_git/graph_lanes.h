// The lanes of the commit graph: for commits in log order, the column and
// colour of each commit's dot and the lines that pass, end at or leave each
// row. Computed off the UI thread after the graph log is read; the graph
// list paints the rows.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "app/collection_git/commit_log.h"

namespace app::collection_git {

// (lane, colour)
using LaneColour = std::pair<std::uint64_t, std::uint64_t>;

struct GraphLaneRow {
    std::vector<LaneColour> through;
    std::vector<LaneColour> incoming;
    std::vector<LaneColour> outgoing;
    std::uint64_t lane = 0;
    std::uint64_t colour = 0;
    friend bool operator==(GraphLaneRow const&, GraphLaneRow const&) = default;
};

namespace git_repo {

std::vector<GraphLaneRow> layout_graph_lanes(std::vector<GraphCommit> const& commits);

}  // namespace git_repo
}  // namespace app::collection_git
