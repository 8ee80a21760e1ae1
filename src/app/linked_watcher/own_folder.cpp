/*
 * Moves a collection held only in the profile to a folder of its own, in memory first and on disk
 * by a later save. A free path is picked and checked before anything is changed, then item ids are
 * rebuilt and the old ones mapped to the new so open tabs can follow. The same pick and check also
 * serve to report a refusal without changing the collection.
 */
#include "app/linked_watcher/own_folder.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/import/merge.h"
#include "app/library/moved_items.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/storage/root/atomic_write.h"
#include "domain/collection/tree.h"

namespace app::linked_watcher {

namespace {

// The folder the collection would move into, beside the ones taken.
std::filesystem::path own_folder_path(VelmorApp const& app, std::string_view name) {
    // Folders already assigned count as taken even if no save has made them yet.
    std::vector<std::filesystem::path> taken;
    for (auto const& c : app.profile.collection_list())
        if (c.source_folder) taken.push_back(*c.source_folder);
    return import::unique_import_folder(app.env.data_root, kLinkedCollectionsFolder, name, std::span(taken));
}

// A folder no save can make would leave the collection nowhere on disk:
// it stays in the profile, where its changes are saved, until a later
// start or Enable Git can move it.
std::optional<std::string> refusal_of(VelmorApp const& app, std::filesystem::path const& folder,
                                      std::string_view name) {
    // Without a data root nothing is checked, and the folder counts as not refused.
    if (app.env.data_root.empty()) return std::nullopt;
    auto can = storage::root::check_folder_can_be_made(folder);
    if (can) return std::nullopt;
    return fmt::format(kFolderRefused, name, can.error().message);
}

}  // namespace

std::optional<std::string> refused_folder_message(VelmorApp const& app, std::string_view collection_id) {
    auto const& list = app.profile.collection_list();
    auto it = std::find_if(list.begin(), list.end(), [&](auto const& c) { return c.id == collection_id; });
    if (it == list.end() || it->source_folder || it->unreachable) return std::nullopt;
    return refusal_of(app, own_folder_path(app, it->name), it->name);
}

bool rebuild_linked_items(VelmorApp& app, std::string_view collection_id) {
    auto& list = app.profile.collections_mut();
    auto it = std::find_if(list.begin(), list.end(), [&](auto const& c) { return c.id == collection_id; });
    if (it == list.end() || it->source_folder || it->unreachable) return false;
    auto& c = *it;

    // Must be read before the tree is rebuilt, as the rebuild replaces the ids the tabs still
    // refer to.
    auto const old_ids = library::item_ids(c.items);
    // The selection is remembered by position because the environments' ids change below: with the
    // second one active this holds 1, and the new id is read from index 1.
    std::optional<std::size_t> selected_at;
    if (c.active_environment_id)
        for (std::size_t i = 0; i < c.environments.size(); ++i)
            if (c.environments[i].id == *c.active_environment_id) selected_at = i;

    auto folder = own_folder_path(app, c.name);
    // Refusing here leaves the collection untouched, since every change to it comes after.
    if (auto refused = refusal_of(app, folder, c.name)) {
        app.set_status(std::move(*refused), true);
        return false;
    }
    import::build_item_tree(c.items, "");
    auto const moved = library::moved_ids(old_ids, library::item_ids(c.items));
    std::string const id = c.id;
    c.set_identity(id, std::move(folder));
    c.active_environment_id.reset();
    if (selected_at && *selected_at < c.environments.size())
        c.active_environment_id = c.environments[*selected_at].id;

    // Its tabs, runner tabs and open folders go with its items' new ids.
    library::follow_moved_items(app, id, moved);
    return true;
}

void enable_collection_git(VelmorApp& app, std::string_view collection_id) {
    // On false the menu stays open and nothing is saved, so a refusal's status message is not
    // replaced by the success one.
    if (!rebuild_linked_items(app, collection_id)) return;
    app.transient.collection_menu.reset();
    app.save();
    refresh_linked_watch(app);
    app.set_status(std::string(kGitEnabled), false);
}

}  // namespace app::linked_watcher
