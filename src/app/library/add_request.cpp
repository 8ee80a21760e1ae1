/*
 * Makes a collection from the typed name and saves a copy of the active tab's request into a
 * collection or one of its folders. create_collection does the shared work without posting a save
 * or a success message; the functions here that call it add both. The copy's id is a file path
 * when the collection has a source folder, else it comes from the history's entry builder. After
 * an add the active tab is linked to the copy, and the save comes last so that it covers that link
 * too.
 */
#include "app/library/add_request.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/history/favorites.h"
#include "app/library/library_messages.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/own_folder.h"
#include "domain/collection/tree.h"
#include "domain/opencollection/naming.h"
#include "platform/result.h"
#include "platform/text/white_space.h"
#include "platform/uuid/uuid.h"

namespace app::library {

using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

namespace {

// A failed uuid ends in platform::fatal, so callers use the result unchecked.
std::string v7_id() {
    auto id = platform::uuid::uuid_v7();
    if (!id) platform::fatal("no random source for a new id: " + id.error().message);
    return platform::uuid::to_string(*id);
}

std::uint64_t now_ms() {
    auto const ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // A clock set before 1970 gives a negative count, which the unsigned cast would turn into a
    // huge time; it becomes 0 instead.
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

void clear_new_collection_text(VelmorApp& app) {
    app.boxes.new_collection.clear();
    // Caret and selection belong to whichever field has the focus, so they are reset only when
    // that is the field just emptied. An old caret of 5 would lie past the end of the empty text.
    if (app.focus.focused_field && app.focus.focused_field->tag() == model::InputFieldTag::NewCollection) {
        app.focus.field_caret = 0;
        app.focus.field_selection.reset();
    }
}

// A request of a collection with a folder of its own: its id is the path of
// a file not yet taken among the target list's requests.
SavedRequest file_backed_entry(RequestCollection const& c, std::optional<std::string_view> folder_id,
                               domain::request::RequestState request) {
    auto const* folder = folder_id ? domain::collection::find_folder(c.items, *folder_id) : nullptr;
    // A folder id that is not found falls back to the collection's top level, for the taken names
    // and for the path alike.
    auto const& siblings = folder ? folder->children : c.items;
    std::string parent;
    // The id is the prefix plus the folder's path. Without the prefix parent stays empty and the
    // path is made as for the top level.
    if (folder && folder->id.starts_with(kFolderIdPrefix)) parent = folder->id.substr(kFolderIdPrefix.size());
    std::vector<std::filesystem::path> taken;
    for (auto const& item : siblings)
        if (auto const* r = item.request(); r && r->id.starts_with(kRequestIdPrefix))
            taken.emplace_back(r->id.substr(kRequestIdPrefix.size()));
    auto const path = domain::opencollection::new_request_file_name(
        parent.empty() ? std::nullopt : std::optional<std::string_view>(parent),
        domain::opencollection::request_url_slug(request), std::span<std::filesystem::path const>(taken));
    // Slug and name are both read from the request before the next statement moves it into the
    // entry.
    auto name = domain::opencollection::auto_request_name(request);
    return SavedRequest::make(std::string(kRequestIdPrefix) + path, std::move(name), std::move(request),
                              now_ms());
}

// The reason the new collection got no folder of its own, which the status
// keeps over the success message.
std::optional<std::string> folder_refusal(VelmorApp const& app, std::string_view id) {
    // Reads what the folder rebuild left behind: no source_folder and an error in the status. Ask
    // before another status is set, or the reason is lost.
    for (auto const& c : app.profile.collection_list())
        if (c.id == id && !c.source_folder && app.status.is_error) return app.status.text;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> create_collection(VelmorApp& app) {
    std::string name(platform::text::trim(app.boxes.new_collection));
    // A name of white space alone trims to empty and stops here, before anything changes, with the
    // typed text still in the box.
    if (name.empty()) return std::nullopt;
    RequestCollection c;
    c.id = v7_id();
    c.name = std::move(name);
    // Copied before the move below takes the collection and its id away.
    std::string id = c.id;
    app.profile.collections_mut().push_back(std::move(c));
    // The rebuild is handed only the id, so the collection has to be in the profile by now.
    linked_watcher::rebuild_linked_items(app, id);
    linked_watcher::refresh_linked_watch(app);
    clear_new_collection_text(app);
    return id;
}

void create_collection_from_input(VelmorApp& app) {
    auto const id = create_collection(app);
    if (!id) return;
    app.save();
    if (!folder_refusal(app, *id)) app.set_status(std::string(kCreatedCollection), false);
}

void create_collection_with_request(VelmorApp& app) {
    auto const id = create_collection(app);
    if (!id) return;
    // Taken now because add_request_to_collection sets a status of its own, which would replace
    // the reason; it is put back after the add.
    auto const refusal = folder_refusal(app, *id);
    if (!platform::text::is_blank(app.active_tab().request.url)) {
        add_request_to_collection(app, *id, std::nullopt);
        if (refusal) app.set_status(*refusal, true);
        return;
    }
    app.save();
    if (!refusal) app.set_status(std::string(kCreatedCollection), false);
}

void add_request_to_collection(VelmorApp& app, std::string_view collection_id,
                               std::optional<std::string_view> folder_id) {
    if (platform::text::is_blank(app.active_tab().request.url)) return;
    auto& list = app.profile.collections_mut();
    auto it = std::find_if(list.begin(), list.end(), [&](auto const& c) { return c.id == collection_id; });
    // An unknown collection changes nothing.
    if (it == list.end()) return;
    SavedRequest entry = it->source_folder ? file_backed_entry(*it, folder_id, app.active_tab().request)
                                           : history::build_active_request_entry(
                                                 app, std::string(kCollectionRequestName), std::nullopt);
    // Id and state are copied out for the tab, since the entry is moved into the collection next.
    std::string const request_id = entry.id;
    auto const saved_state = entry.request;
    bool const replaced = domain::collection::upsert_request_front(*it, folder_id, std::move(entry));
    // One call both adds and replaces; its result only picks the wording.
    app.set_status(replaced ? updated_request(it->name) : added_request(it->name), false);
    // Collection and folder are both expanded, so the saved row is not hidden under a folded
    // parent.
    app.layout.expanded_collections.insert(it->id);
    if (folder_id) app.layout.expanded_collections.insert(std::string(*folder_id));
    if (app.tabs.active_id)
        for (auto& tab : app.tabs.tabs)
            if (tab.id == *app.tabs.active_id) {
                tab.collection_id = std::string(collection_id);
                tab.saved_request_id = request_id;
                // The base is the very state the entry was saved with, so tab_sync starts from a
                // base and a copy that agree.
                tab.saved_base = saved_state;
                // Its row is the one the keys act on next (F2 renames it).
                app.sidebar_highlight = request_id;
            }
    app.save();
}

}  // namespace app::library
