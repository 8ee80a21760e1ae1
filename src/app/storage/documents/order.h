// Fresh order values for one sibling list (`assign_orders`): as many stored
// values as can stay do stay (the longest strictly increasing run of
// positive ones), the others are spread between them, so a save after a
// small change rewrites few files. Used by the collection, folder and
// environment writers.
//
// `linked_orders` plans one list of a linked folder, whose files keep the
// numbers they hold: a reader sorts them by number, then by path, those
// without one last.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace app::storage::documents {

inline constexpr std::int64_t kOrderStep = 1000;

// One new value per given value, in the same order; never fails.
std::vector<std::int64_t> assign_orders(std::span<std::int64_t const> values);

// One item of a linked list as its file stands.
struct LinkedPlace {
    // The number the file holds; none for a file without one.
    std::optional<std::int64_t> seq;
    // No file yet, so any number will do.
    bool fresh = false;
    // Where the item's path stands among the list's paths.
    std::size_t path_rank = 0;
};

// The number each file of a linked list is to hold (none: no number) so the
// list reads back in the given order. As many files as can keep what they
// hold do; the others go where they stand, taking a number a neighbour holds
// when the paths sort right, and only where no number fits do neighbours
// move.
std::vector<std::optional<std::int64_t>> linked_orders(std::span<LinkedPlace const> items);

}  // namespace app::storage::documents
