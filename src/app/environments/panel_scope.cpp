/*
 * Keeps the scope id in `app.layout.env_editing_id` in step with the active collection, and puts
 * into words where that scope's rows are kept. `follow_active_collection` may replace the id,
 * while `scope_write_target` only reads it. A folder scope is resolved through
 * `selected_folder()`, since `collection_of_scope` matches collections and their environments but
 * not folders. For a collection and what it holds, a set `source_folder` leads to a file name and
 * an unset one to the profile.
 */
#include "app/environments/panel_scope.h"

#include "app/environments/lookup.h"
#include "app/storage/root/segments.h"
#include "app/velmor_app.h"

namespace app::environments {

namespace {

using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;

constexpr std::string_view kLinkedFolderPrefix = "oc-folder-";
// The `.data()` calls below append this as a C string, which works because the view covers a whole
// literal and so ends at its terminator.
constexpr std::string_view kInProfile = ", kept in the profile";

// The collection whose own variables or environment the id names.
RequestCollection const* collection_of_scope(VelmorApp const& app, std::string_view id) {
    for (auto const& c : app.profile.collection_list())
        if (c.id == id || environment_by_id(c.environments, id)) return &c;
    return nullptr;
}

// The folders down to the one of the id, outermost first.
bool folder_path(std::vector<domain::collection::CollectionItem> const& items, std::string_view id,
                 std::vector<CollectionFolder const*>& path) {
    for (auto const& item : items) {
        auto const* f = item.folder();
        if (!f) continue;
        // Pushed before the test, so on success the path ends with the folder looked for and the
        // early return leaves the whole chain in place. A branch without it pops its folder again,
        // so a failed search leaves `path` as it was.
        path.push_back(f);
        if (f->id == id || folder_path(f->children, id, path)) return true;
        path.pop_back();
    }
    return false;
}

// "Users / Admin": the folder's names from the collection's top.
std::string folder_names(RequestCollection const& c, CollectionFolder const& folder) {
    std::vector<CollectionFolder const*> path;
    std::string out;
    if (folder_path(c.items, folder.id, path))
        for (auto const* f : path) out += (out.empty() ? "" : " / ") + f->name;
    // A folder not found under the collection's items still gets a label, its own name.
    return out.empty() ? folder.name : out;
}

}  // namespace

void follow_active_collection(VelmorApp& app) {
    auto const& id = app.layout.env_editing_id;
    auto const* active = app.active_collection();
    if (!id || !active) return;
    auto const kind = app.scope_kind_of(*id);
    if (kind == ScopeKind::Workspace) return;
    RequestCollection const* edited = nullptr;
    if (kind == ScopeKind::Folder) {
        if (auto folder = app.selected_folder()) edited = folder->first;
    } else {
        edited = collection_of_scope(app, *id);
    }
    if (!edited || edited->id == active->id) return;
    // `id` refers to this very field, so the kind and the edited collection are settled from the
    // old value before it is overwritten.
    app.layout.env_editing_id = app.scope_id_for_kind(kind);
    app.drop_env_panel_focus();
}

std::string scope_write_target(VelmorApp const& app) {
    auto const& id = app.layout.env_editing_id;
    if (!id) return {};
    if (auto folder = app.selected_folder()) {
        auto const& [c, f] = *folder;
        auto const names = c->name + " / " + folder_names(*c, *f);
        if (!c->source_folder) return names + kInProfile.data();
        // A folder read from the collection's folder carries its place.
        std::string_view const fid = f->id;
        // With the id "oc-folder-users/admin" in the collection "Shop", the text is "Shop ·
        // users/admin/folder.yml". An id without the prefix falls back to the folder names.
        if (fid.starts_with(kLinkedFolderPrefix))
            return c->name + " · " + std::string(fid.substr(kLinkedFolderPrefix.size())) + "/folder.yml";
        return names + " · its folder.yml";
    }
    if (*id == kGlobalsScope) return std::string("Globals") + kInProfile.data();
    for (auto const& e : app.profile.environments.environments)
        if (e.id == *id) return "Workspace environment " + e.name + kInProfile.data();
    auto const* c = collection_of_scope(app, *id);
    if (!c) return {};
    // The match was either the collection's own id or one of its environments', so finding no
    // environment here means the collection's variables are edited.
    if (auto const* e = environment_by_id(c->environments, *id)) {
        if (!c->source_folder) return c->name + " · environment " + e->name + kInProfile.data();
        return c->name + " · environments/" + storage::root::file_slug(e->name) + ".yml";
    }
    if (!c->source_folder) return c->name + " · collection variables" + kInProfile.data();
    return c->name + " · opencollection.yml";
}

}  // namespace app::environments
