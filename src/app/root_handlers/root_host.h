// What the root's handlers need of parts of the application that live
// elsewhere (`RootHost`): the response body copy menu's select-all and
// save, the collection library (context-menu operations, the two
// collection confirmations, the open-collection chooser, the project
// picker), the import dialogs and the close-time sync.
// The copy menu itself is `TransientUi::response_body_menu`, the
// selection `VelmorApp::response_ui`. `VelmorApp`
// holds one; the owners of those parts fill it in, and tests put
// doubles in its place. This base holds the shared state and does nothing
// for every operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/dispatcher.h"
#include "platform/ui/geometry.h"
#include "platform/ui/list.h"
#include "platform/ui/platform.h"

namespace platform::ui {
class Window;
}

namespace app {
class VelmorApp;
}

namespace app::root_handlers {

using AppContext = platform::ui::Context<VelmorApp>;

// One of the two collection confirmations: the collection id and the
// instant the first Enter armed it, on the dispatcher's clock.
struct CollectionConfirmation {
    std::optional<std::string> collection_id;
    std::optional<platform::ui::Duration> armed_at;

    void clear() {
        collection_id.reset();
        armed_at.reset();
    }
};

// One collection folder a scan found, and the chooser among several; its
// filter text is `FieldTexts::open_collection_search`, set while it is open.
struct OpenCollectionCandidate {
    std::string path;
    // Passed on when the folder is opened.
    std::uint8_t kind = 0;
    // The name its manifest declares.
    std::optional<std::string> display_name;
};

struct OpenCollectionPicker {
    std::string root;
    std::vector<OpenCollectionCandidate> candidates;
    // Folders whose manifest could not be read.
    std::size_t skipped = 0;
    // One per candidate; all ticked at first.
    std::vector<bool> ticked;
    platform::ui::UniformListScrollHandle scroll;
};

// One category of changes not pushed yet.
struct SyncChangeRow {
    std::string_view label;
    std::uint64_t added = 0;
    std::uint64_t modified = 0;
    std::uint64_t removed = 0;
};

// The close-time question whether to push first: the change list while
// the check runs is absent, as it is when the check failed (then `error`).
struct CloseSyncPrompt {
    std::optional<std::vector<SyncChangeRow>> changes;
    std::optional<std::string> error;
};

class RootHost {
public:
    virtual ~RootHost() = default;

    // ---- the response body viewer ----
    // Its selection and drag state is `VelmorApp::response_ui`, which the
    // root's handlers drive through app/response/body_rows.h.
    // Whether there was text to select.
    virtual bool select_all_response(VelmorApp&) { return false; }
    // Asks for a path and writes the body.
    virtual void save_response_body(VelmorApp&, AppContext&) {}

    // ---- the collection library ----
    virtual void open_collection_folder(VelmorApp&, AppContext&) {}
    virtual void begin_rename_request(VelmorApp&, std::string_view /*request_id*/) {}
    virtual void rename_request(VelmorApp&, std::string_view /*request_id*/, std::string_view /*name*/) {}
    CollectionConfirmation pending_collection_delete;
    CollectionConfirmation pending_unlink;
    virtual void delete_collection(VelmorApp&, std::string_view /*collection_id*/) {
        pending_collection_delete.clear();
    }
    virtual void unlink_collection(VelmorApp&, std::string_view /*collection_id*/, AppContext&) {
        pending_unlink.clear();
    }
    // The open-collection chooser.
    std::optional<OpenCollectionPicker> open_collection_picker;
    virtual void close_open_collection_overlay(VelmorApp&) {}
    virtual void confirm_open_collection_selection(VelmorApp&) {}
    // The project picker.
    bool project_picker_open = false;
    std::size_t project_picker_highlight = 0;
    virtual void confirm_project_picker(VelmorApp&, AppContext&) {}
    virtual void close_project(VelmorApp&) {}

    // ---- import ----
    virtual void import_collection(VelmorApp&, AppContext&) {}
    // One path dropped on the window: a folder is opened as collections, a
    // file imported.
    virtual void open_dropped_path(VelmorApp&, std::filesystem::path const&, AppContext&) {}
    virtual void cancel_import(VelmorApp&, AppContext&) {}
    // The Yaak key prompt's import: the ticked Yaak workspaces with the
    // typed keys.
    virtual void import_selected(VelmorApp&, AppContext&) {}
    // The import data page's four scans: whether one has results or runs,
    // and its start, by source (Postman, Bruno, Yaak, Insomnia).
    virtual bool import_scan_done_or_running(VelmorApp const&, std::size_t /*source*/) const { return true; }
    virtual void start_import_scan(VelmorApp&, std::size_t /*source*/, AppContext&) {}

    // ---- close-time sync ----
    // Open while the close waits for the user's choice.
    // The background appearance last handed to the window; the window
    // opens opaque unless its options said otherwise.
    platform::ui::WindowBackgroundAppearance applied_background =
        platform::ui::WindowBackgroundAppearance::Opaque;

    std::optional<CloseSyncPrompt> close_sync_prompt;
    bool closing_after_sync = false;
    // The sync remote's display name; none when it has none.
    virtual std::optional<std::string> sync_remote_name(VelmorApp const&) const { return std::nullopt; }
    // The push before closing; whether it started.
    virtual bool sync_push(VelmorApp& app, AppContext& cx);
    virtual void cancel_sync_operation(VelmorApp&) {}
};

}  // namespace app::root_handlers
