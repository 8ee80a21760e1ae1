// How a row of the pending-changes preview is shown: its title, the method
// badge and the request a click opens (`pending_change_display`), and the
// group an environment row belongs to (`pending_change_group`). They read
// the lists they are given, never the application itself.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "domain/collection/entry_list.h"
#include "domain/collection/model.h"
#include "domain/sync/pending_change.h"

namespace app::git_sync {

inline constexpr std::string_view kNoUrlTitle = "(no URL)";

struct PendingChangeDisplay {
    std::string title;
    std::optional<std::string> method;
    // None on deleted rows: there is nothing left to open.
    std::optional<std::string> request_id;

    bool operator==(PendingChangeDisplay const&) const = default;
};

// The row's request is looked up by id in the history, then the favourites,
// then every collection's tree.
PendingChangeDisplay pending_change_display(
    domain::sync::PendingChange const& row, domain::collection::EntryList const& history,
    domain::collection::EntryList const& favorites,
    std::span<domain::collection::RequestCollection const> collections);

// "Workspace", the owning collection's name or "Collection" for environment
// rows; the category text for every other row.
std::string pending_change_group(domain::sync::PendingChange const& row,
                                 std::span<domain::collection::RequestCollection const> collections);

}  // namespace app::git_sync
