// What the import operations need of the application entity (`ImportHost`),
// and how their tasks reach it again later (`HostRef`, a weak hold that runs
// a step inside an update and redraws). The application entity implements
// the host; tests drive the operations through a host of their own.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/import/readers.h"
#include "app/import/state.h"
#include "domain/collection/entry_list.h"
#include "domain/collection/model.h"
#include "domain/opencollection/runtime.h"

namespace platform::ui {
class App;
}

namespace app::import {

using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using domain::variables::Environment;
using domain::variables::EnvVar;

// What linking folders as collections did: the summary text ("Opened linked
// collection", "Collection already open", ...) and its counts.
struct LinkSummary {
    std::string text;
    std::size_t opened = 0;
    std::size_t already_open = 0;
    std::size_t failed = 0;
};

class ImportHost {
public:
    virtual ~ImportHost() = default;

    virtual ImportState& import_state() = 0;

    // The collection library of the open workspace.
    virtual std::span<RequestCollection const> collections() const = 0;
    // Appends to the library in order.
    virtual void add_collections(std::vector<RequestCollection> collections) = 0;
    // Shown expanded in the sidebar.
    virtual void expand_collection(std::string const& collection_id) = 0;
    // The request history, newest first.
    virtual domain::collection::EntryList& history() = 0;

    // The open workspace's environments and the globals' variables.
    virtual std::vector<Environment>& workspace_environments() = 0;
    virtual domain::variables::EnvRows& global_variables() = 0;
    virtual std::optional<std::string> active_environment_id() const = 0;
    virtual void set_active_environment_id(std::optional<std::string> id) = 0;
    // The environment panel's selection.
    virtual void set_selected_environment(std::optional<std::string> id) = 0;
    // The sidebar shows the collections, and is not collapsed.
    virtual void show_collections_in_sidebar() = 0;

    // The syntax imported scripts are converted to.
    virtual domain::opencollection::ScriptSyntax script_syntax() const = 0;
    // Where imported collections get their folders; may be empty.
    virtual std::filesystem::path data_root() const = 0;

    virtual void set_status(std::string text, bool is_error) = 0;
    // The message of the import whose report was just stored.
    virtual void set_report_status(std::string text, bool is_error) { set_status(std::move(text), is_error); }
    // Closes menus, pickers, confirmations and inline inputs.
    virtual void reset_transient_ui() = 0;
    virtual void save_app_state() = 0;
    // Moves the keyboard focus to the key field of a Yaak workspace.
    virtual void focus_yaak_key_field(std::size_t index) = 0;

    // A collection is being opened, or the picker among the collections
    // found in one folder is open.
    virtual bool collection_operation_running() const = 0;
    // Opens each folder as a linked collection.
    virtual LinkSummary link_collection_folders(std::vector<std::filesystem::path> const& folders) = 0;

    virtual std::shared_ptr<ImportReaders const> import_readers() const = 0;
};

// A weak hold on the host that outlives the operation that made it.
class HostRef {
public:
    virtual ~HostRef() = default;
    // Runs `step` inside an update of the host and then redraws; false (and
    // nothing run) once the host is gone.
    virtual bool update(std::function<void(ImportHost&)> const& step) const = 0;
};

// What operations that start tasks take besides the host: the UI app (its
// executors and file picker) and the host's weak hold for the tasks.
struct ImportContext {
    platform::ui::App* app = nullptr;
    std::shared_ptr<HostRef const> host;
};

}  // namespace app::import
