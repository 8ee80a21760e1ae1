/*
 * Walks a workspace's folder of kept copies and decides for each whether it takes the place of its
 * collection in the list a load has just built. An entry passes a chain of checks: a readable
 * record, a linked and readable folder, an unchanged digest, a copy that opens cleanly. The first
 * that fails sets the copy aside and leaves a notice, unless the record names a collection the
 * window still holds. The ids put back are noted together as one save outcome at the end.
 */
#include "app/storage/tree_read/unwritten_collections.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/unwritten_changes.h"
#include "app/storage/root/paths.h"

namespace app::storage::tree_read {

namespace fs = std::filesystem;

std::string not_put_back_text(std::string_view collection, std::string_view change, std::string_view because,
                              fs::path const& kept) {
    // No space is added after the closing quote, because the reasons passed as `because` start
    // with their own comma: “Pets”, as its folder could not be read.
    auto text = std::string(kNotPutBackLead) + "“" + std::string(collection) + "”" + std::string(because);
    text += ": " + (change.empty() ? std::string(kUnnamedChange) : std::string(change));
    return text + std::string(kNotPutBackKeptIn) + kept.string();
}

std::string unreadable_copy_text(std::optional<std::string_view> collection, fs::path const& kept) {
    auto text = std::string(kUnreadableCopy);
    if (collection) text += " in “" + std::string(*collection) + "”";
    return text + std::string(kUnreadableCopyKeptIn) + kept.string();
}

void restore_unwritten_collections(fs::path const& root, std::string_view workspace_id,
                                   LinkedOverlays const& overlays,
                                   std::vector<domain::collection::RequestCollection>& collections,
                                   bool window_holds) {
    auto const dir = root::unwritten_dir(root, workspace_id);
    std::error_code ec;
    // With the error code a failed look-up does not throw; it ends the work here just as a missing
    // folder does.
    if (!fs::is_directory(dir, ec)) return;
    // What the window holds of the workspace goes in place of the loaded
    // collections on the way back (`restore_left_workspace`).
    auto const held =
        window_holds ? coordinator::refused_collections(root, workspace_id) : std::set<std::string>{};
    std::set<std::string> restored;
    std::string why;
    std::vector<fs::path> entries;
    for (auto const& entry : fs::directory_iterator(dir, ec)) entries.push_back(entry.path());
    // A directory is listed in no fixed order; sorting keeps the order of the notices, and the
    // choice of `why` below, the same at each load.
    std::ranges::sort(entries);
    for (auto const& entry : entries) {
        auto const record = coordinator::read_unwritten_record(entry);
        if (!record) {
            // Without a record there is no collection id to look up in `held`, so the notice names
            // no collection.
            auto const kept = coordinator::set_not_put_back_aside(root, workspace_id, entry);
            coordinator::note_not_put_back(root, unreadable_copy_text(std::nullopt, kept), kept);
            continue;
        }
        // The id alone is not enough, as the collection may be linked to another folder by now.
        // The paths are compared as text: "/a/./b" matches "/a/b", but symbolic links are not
        // resolved.
        auto it = std::ranges::find_if(collections, [&](auto const& c) {
            return c.id == record->collection_id && c.source_folder &&
                   c.source_folder->lexically_normal() == record->folder.lexically_normal();
        });
        // Told in the collection's name as the window shows it, else its
        // folder's.
        auto const name = it != collections.end() ? it->name : record->folder.filename().string();
        auto give_up = [&](std::string_view because) {
            // The window still has this change, so its copy stays where it is and nothing is
            // reported.
            if (held.contains(record->collection_id)) return;
            auto const kept = coordinator::set_not_put_back_aside(root, workspace_id, entry);
            coordinator::note_not_put_back(root, not_put_back_text(name, record->change, because, kept),
                                           kept);
        };
        if (it == collections.end()) {
            give_up(kNotLinkedSince);
            continue;
        }
        if (it->unreachable) {
            give_up(kFolderUnreadable);
            continue;
        }
        // Another program's change since would be written over.
        if (coordinator::folder_digest(record->folder) != record->folder_digest) {
            give_up(kFolderChangedSince);
            continue;
        }
        LoadErrors unread;
        // The copy is opened as if it were the linked folder, under the collection's own id. Its
        // errors go to a separate list, since a damaged copy is no failure of the user's folder.
        auto kept =
            open_linked_collection({record->collection_id, entry.string(), it->order}, overlays, unread);
        if (kept.unreachable || !unread.empty()) {
            if (held.contains(record->collection_id)) continue;
            auto const aside = coordinator::set_not_put_back_aside(root, workspace_id, entry);
            coordinator::note_not_put_back(root, unreadable_copy_text(name, aside), aside);
            continue;
        }
        // The copy was opened from the kept folder, but the collection must go on naming the
        // user's own.
        kept.source_folder = it->source_folder;
        kept.order = it->order;
        *it = std::move(kept);
        restored.insert(record->collection_id);
        // One notice covers all the collections put back, so it carries the first reason that is
        // not empty.
        if (why.empty()) why = record->why;
    }
    if (!restored.empty()) coordinator::note_save_outcome(root, workspace_id, why, std::move(restored));
}

}  // namespace app::storage::tree_read
