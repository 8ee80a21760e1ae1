/*
 * Hands UI commands on to the library, import, response and linked-watcher functions that do the
 * work. The app state is passed into each call; the cancel, scan and key prompt commands first
 * wrap it in a short-lived AppImportHost. Decided here are which collection a rename applies to,
 * when a delete confirmation is cleared and which importer a source number selects. The scan check
 * and the scan start read that number the same way, so a new source needs a case in both.
 */
#include "app/root_handlers/app_host.h"

#include "app/import/app_host.h"
#include "app/import/flow.h"
#include "app/import/scans.h"
#include "app/import/sources.h"
#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/library/open_folders.h"
#include "app/library/projects.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/response/body_rows.h"
#include "app/response/save_body.h"
#include "app/response/search_copy.h"
#include "domain/collection/tree.h"

namespace app::root_handlers {

bool AppRootHost::select_all_response(VelmorApp& app) { return response::select_all_response(app); }

void AppRootHost::save_response_body(VelmorApp& app, AppContext& cx) {
    (void)response::save_response_body(app, cx);
}

void AppRootHost::begin_rename_request(VelmorApp& app, std::string_view request_id) {
    // The collection whose row menu was opened, else the first that holds it.
    auto const& menu_collection = library::sidebar_state(app).request_menu_collection;
    // This choice wins without a search: if collections A and B both hold the id and the menu was
    // opened in B, the rename starts in B, though the loop below would stop at A.
    if (menu_collection) {
        library::begin_rename_request(app, *menu_collection, request_id);
        return;
    }
    // Goes in list order and stops at the first hit; when no collection holds the id, nothing is
    // started.
    for (auto const& c : app.profile.collection_list())
        if (domain::collection::find_request_by_id(c.items, request_id)) {
            library::begin_rename_request(app, c.id, request_id);
            return;
        }
}

void AppRootHost::rename_request(VelmorApp& app, std::string_view request_id, std::string_view name) {
    (void)library::rename_request(app, std::nullopt, request_id, name);
}

void AppRootHost::delete_collection(VelmorApp& app, std::string_view collection_id) {
    library::delete_collection(app, collection_id);
    // Cleared last, so that collection_id stays readable during the call even if it views this
    // very value.
    pending_collection_delete.clear();
}

void AppRootHost::unlink_collection(VelmorApp& app, std::string_view collection_id, AppContext&) {
    // Only a successful unlink closes the confirmation (it clears it itself).
    linked_watcher::unlink_collection(app, collection_id);
}

void AppRootHost::close_project(VelmorApp& app) { library::close_project(app); }

void AppRootHost::open_collection_folder(VelmorApp& app, AppContext& cx) {
    library::open_collection_folder(app, cx);
}

void AppRootHost::close_open_collection_overlay(VelmorApp& app) { library::cancel_open_collection_flow(app); }

void AppRootHost::confirm_open_collection_selection(VelmorApp& app) {
    library::open_selected_collections(app);
}

void AppRootHost::import_collection(VelmorApp& app, AppContext& cx) { import::import_into_app(app, cx); }

void AppRootHost::open_dropped_path(VelmorApp& app, std::filesystem::path const& path, AppContext& cx) {
    library::open_dropped_path(app, cx, path);
}

void AppRootHost::cancel_import(VelmorApp& app, AppContext&) {
    import::AppImportHost host(app);
    import::cancel_import(host);
}

// Any trace of a scan counts, not just the running flag: a Postman scan that ended with only a
// note has postman_scanning false but still returns true through postman_app_note.
bool AppRootHost::import_scan_done_or_running(VelmorApp const& app, std::size_t source) const {
    auto const& s = library::library_state(app).imports;
    switch (static_cast<import::ImportSource>(source)) {
        case import::ImportSource::Postman:
            return s.postman_scanning || s.postman_app_found || s.postman_app_note ||
                   !s.postman_items.empty();
        case import::ImportSource::Bruno:
            return s.bruno_scanning || s.bruno_app_found || s.bruno_app_note || !s.bruno_folders.empty();
        case import::ImportSource::Yaak:
            // A failed scan counts as done too, through yaak_scan_error.
            return s.yaak_scanning || s.yaak_app_found || s.yaak_app_note || s.yaak_scan_error ||
                   !s.yaak_workspaces.empty();
        case import::ImportSource::Insomnia: return s.insomnia_scanning || s.insomnia_scanned;
    }
    // Reached by a number outside the four sources; true tells the caller that there is nothing to
    // start.
    return true;
}

void AppRootHost::start_import_scan(VelmorApp& app, std::size_t source, AppContext& cx) {
    import::AppImportHost host(app);
    auto const ctx = import::app_import_context(app, cx.app(), cx.weak_entity());
    // An unknown number matches no case and starts no scan.
    switch (static_cast<import::ImportSource>(source)) {
        case import::ImportSource::Postman: import::scan_postman_sources(host, ctx); break;
        case import::ImportSource::Bruno: import::scan_bruno_sources(host, ctx); break;
        case import::ImportSource::Yaak: import::scan_yaak_sources(host, ctx); break;
        case import::ImportSource::Insomnia: import::scan_insomnia_sources(host, ctx); break;
    }
}

// The Yaak key prompt's Import: the prompt closes and the chosen workspaces
// are read with the keys typed.
void AppRootHost::import_selected(VelmorApp& app, AppContext& cx) {
    import::AppImportHost host(app);
    import::confirm_yaak_key_prompt(host, import::app_import_context(app, cx.app(), cx.weak_entity()));
}

}  // namespace app::root_handlers
