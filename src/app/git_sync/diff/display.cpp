/*
 * Turns a pending change into what its row shows. The change's id is looked up in the lists as
 * they are now; a request that is found supplies the title and method, and otherwise the change's
 * own label, id or category becomes the title.
 */
#include "app/git_sync/diff/display.h"

#include "domain/collection/tree.h"
#include "platform/text/white_space.h"

namespace app::git_sync {

namespace {

using domain::collection::SavedRequest;

// The pointer goes into the caller's list, so it must not outlive that list or a change to it.
SavedRequest const* find_in(domain::collection::EntryList const& list, std::string const& id) {
    for (auto const& entry : list)
        if (entry.id == id) return &entry;
    return nullptr;
}

}  // namespace

PendingChangeDisplay pending_change_display(
    domain::sync::PendingChange const& row, domain::collection::EntryList const& history,
    domain::collection::EntryList const& favorites,
    std::span<domain::collection::RequestCollection const> collections) {
    SavedRequest const* found = nullptr;
    if (row.id) {
        found = find_in(history, *row.id);
        if (!found) found = find_in(favorites, *row.id);
        for (std::size_t i = 0; !found && i < collections.size(); ++i)
            found = domain::collection::find_request_by_id(collections[i].items, *row.id);
    }
    if (found) {
        // A URL of white space alone counts as empty, so the name is tried next and then
        // kNoUrlTitle.
        auto const url = platform::text::trim(found->request.url);
        PendingChangeDisplay out;
        out.title = !url.empty()           ? std::string(url)
                    : !found->name.empty() ? found->name
                                           : std::string(kNoUrlTitle);
        out.method = found->request.method;
        if (row.kind != domain::sync::PendingChangeKind::deleted) out.request_id = found->id;
        return out;
    }
    return {row.label ? *row.label
            : row.id  ? *row.id
                      : std::string(row.category),
            std::nullopt, std::nullopt};
}

std::string pending_change_group(domain::sync::PendingChange const& row,
                                 std::span<domain::collection::RequestCollection const> collections) {
    if (row.category != "Environments") return std::string(row.category);
    if (!row.collection) return "Workspace";
    for (auto const& c : collections)
        if (c.id == *row.collection) return c.name;
    // Reached when the change names a collection that is not in the given list.
    return "Collection";
}

}  // namespace app::git_sync
