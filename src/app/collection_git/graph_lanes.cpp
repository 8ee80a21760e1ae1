/*
 * Assigns each commit of a history list a lane and colour and records the lines entering, passing
 * and leaving its row. A lane is a slot that waits for the sha of a parent expected further down,
 * so children must come before their parents. Each commit first ends the lanes waiting for it,
 * then notes the lanes that pass by, then places its parents.
 */
#include "app/collection_git/graph_lanes.h"

#include <optional>
#include <string_view>

namespace app::collection_git::git_repo {
namespace {

// The sha is a view into the `commits` argument, which outlives the slots.
struct Slot {
    // The sha the lane waits for; none when the slot is free.
    std::optional<std::string_view> waits_for;
    std::uint64_t colour = 0;
};

}  // namespace

std::vector<GraphLaneRow> layout_graph_lanes(std::vector<GraphCommit> const& commits) {
    std::vector<GraphLaneRow> rows;
    rows.reserve(commits.size());
    std::vector<Slot> slots;
    std::uint64_t next_colour = 0;

    // Takes the leftmost free slot, so the graph stays narrow, and adds one when none is free.
    // `except` names a slot to pass over even if it is free.
    auto first_free = [&](std::optional<std::size_t> except) -> std::size_t {
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (!slots[i].waits_for && i != except) return i;
        slots.emplace_back();
        return slots.size() - 1;
    };

    for (auto const& commit : commits) {
        GraphLaneRow row;
        std::optional<std::size_t> own;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // A free slot holds no value and so never equals a sha.
            if (slots[i].waits_for != std::string_view(commit.sha)) continue;
            if (!own) own = i;
            row.incoming.emplace_back(i, slots[i].colour);
            slots[i].waits_for.reset();
        }
        std::uint64_t colour;
        if (own) {
            // A commit carries on the colour of the lane that led to it; one that no lane waits
            // for, such as a branch tip, starts a new colour.
            colour = row.incoming.front().second;
        } else {
            own = first_free(std::nullopt);
            colour = next_colour++;
        }
        std::size_t lane = *own;
        // Has to run after the commit's own lanes are freed and before its parents are placed, or
        // lanes that end or begin here would also be listed as passing.
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i].waits_for) row.through.emplace_back(i, slots[i].colour);

        // Take M with parents A and B, both children of C. M gets lane 0, A continues it, and B
        // opens lane 1 with a new colour. At B's row lane 0 already waits for C, so B's line joins
        // lane 0 and lane 1 is dropped.
        for (std::size_t p = 0; p < commit.parents.size(); ++p) {
            std::string_view parent = commit.parents[p];
            std::optional<std::size_t> waiting;
            for (std::size_t i = 0; i < slots.size() && !waiting; ++i)
                if (slots[i].waits_for == parent) waiting = i;
            // Joining the waiting lane means no two lanes ever wait for the same sha.
            if (waiting) {
                row.outgoing.emplace_back(*waiting, slots[*waiting].colour);
            } else if (p == 0) {
                slots[lane] = Slot{parent, colour};
                row.outgoing.emplace_back(lane, colour);
            } else {
                // The commit's own lane is never reused by its further parents.
                std::size_t slot = first_free(lane);
                slots[slot] = Slot{parent, next_colour++};
                row.outgoing.emplace_back(slot, slots[slot].colour);
            }
        }
        while (!slots.empty() && !slots.back().waits_for) slots.pop_back();
        row.lane = lane;
        row.colour = colour;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace app::collection_git::git_repo
