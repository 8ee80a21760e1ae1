/*
 * Turns the dialog's ticks into work lists, has the listed items read on a background thread and
 * hands the results back to the host. Each start copies the paths, ids and keys it needs out of
 * the import state, clears the ticks, sets a status message and spawns a detached task, so later
 * changes to the state cannot alter work under way. The task awaits the job and delivers through
 * the host's update: Postman to complete_postman_import, the other sources through source_task to
 * complete_source_import. An item that fails travels as an outcome with its error and does not end
 * the run.
 */
#include "app/import/sources.h"

#include <utility>

#include "app/import/selection.h"
#include "domain/collection/names.h"
#include "domain/import/bru/folder.h"
#include "domain/import/insomnia/import.h"
#include "platform/crypto/wipe.h"
#include "platform/ui/app.h"
#include "platform/ui/task.h"

namespace app::import {

namespace {

namespace fs = std::filesystem;
using platform::ui::Task;

// True means the start is refused and the status already says so; the caller must return before it
// touches the ticks, so that the user can try again with the same selection.
bool in_flight(ImportHost& host) {
    if (!host.import_state().import_flow && !host.collection_operation_running()) return false;
    host.set_status(std::string(kOtherOperationRunning), false);
    return true;
}

std::string workspaces_label(std::size_t n) { return n == 1 ? "workspace" : "workspaces"; }

// Everything comes in by value because the task is detached: the coroutine frame has to own it
// once the starting call has returned. `parts` and `linked` pass by the job unchanged and meet its
// outcomes at the completion.
template <class Work>
Task<void> source_task(ImportContext cx, Work work, DialogSource source, std::vector<std::string> parts,
                       bool linked) {
    // Named awaiters: g++ 12 destroys the temporaries of a co_await twice.
    auto job = cx.app->background(std::move(work));
    auto outcomes = co_await job;
    // The lambda refers to locals of this frame and moves out of them, so it relies on running at
    // most once and before the frame ends.
    cx.host->update([&](ImportHost& host) {
        complete_source_import(host, source, std::move(outcomes), std::move(parts), linked);
    });
}

struct PostmanWork {
    fs::path path;
    PostmanItemKind kind;
};

// Entries of all history files are pooled in one list, while the other items give one outcome
// each.
struct PostmanRead {
    std::vector<ItemOutcome> outcomes;
    std::vector<SavedRequest> history;
};

Task<void> postman_task(ImportContext cx, std::vector<PostmanWork> work,
                        std::shared_ptr<ImportReaders const> readers) {
    auto job = cx.app->background([work = std::move(work), readers] {
        PostmanRead out;
        for (auto const& item : work) {
            auto name = domain::collection::path_display_name(item.path);
            if (item.kind == PostmanItemKind::History) {
                auto entries = readers->import_postman_history(item.path);
                if (!entries) {
                    // A history file leaves an outcome only when it fails. One collection, one
                    // broken history and one good history of 5 entries give two outcomes and 5
                    // entries.
                    out.outcomes.push_back({std::move(name), platform::fail(entries.error().message)});
                    continue;
                }
                for (auto& e : *entries) out.history.push_back(std::move(e));
                continue;
            }
            out.outcomes.push_back({std::move(name), readers->import_postman_item(item.path, item.kind)});
        }
        return out;
    });
    auto read = co_await job;
    cx.host->update([&](ImportHost& host) {
        complete_postman_import(host, std::move(read.outcomes), std::move(read.history));
    });
}

}  // namespace

void import_selected_postman_items(ImportHost& host, ImportContext const& cx) {
    auto& s = host.import_state();
    std::vector<PostmanWork> work;
    // Ticks beyond the list are passed over: ticks 0 and 7 over three items give one work item,
    // and 7 alone counts as nothing selected.
    for (auto i : s.postman_selection)
        if (i < s.postman_items.size()) work.push_back({s.postman_items[i].path, s.postman_items[i].kind});
    if (work.empty()) {
        host.set_status(std::string(kNoPostmanItems), false);
        return;
    }
    s.postman_selection.clear();
    host.set_status("Importing " + std::to_string(work.size()) + " Postman file(s)...", false);
    cx.app->spawn(postman_task(cx, std::move(work), host.import_readers())).detach();
}

void import_selected_bruno_items(ImportHost& host, ImportContext const& cx) {
    if (in_flight(host)) return;
    auto& s = host.import_state();
    std::vector<fs::path> link, import;
    // Splits the ticks by kind; a folder of any other kind lands in neither list, so ticking only
    // such folders ends in the message below.
    for (auto i : selection_indices(s.bruno_selection)) {
        if (i >= s.bruno_folders.size()) continue;
        auto const& f = s.bruno_folders[i];
        if (f.kind == BrunoFolderKind::OpenCollection) link.push_back(f.path);
        if (f.kind == BrunoFolderKind::NativeBruno) import.push_back(f.path);
    }
    if (link.empty() && import.empty()) {
        host.set_status(std::string(kNoBrunoItems), false);
        return;
    }
    s.bruno_selection.clear();
    std::vector<std::string> parts;
    bool linked = false;
    if (!link.empty()) {
        // Linking happens here, before any task is spawned, while native folders are read later. A
        // folder that was open already counts too: opened 0 and already_open 1 make `linked` true.
        auto summary = host.link_collection_folders(link);
        linked = summary.opened + summary.already_open > 0;
        parts.push_back(std::move(summary.text));
    }
    // With nothing to read there is no task and so no completion, and the result has to be
    // reported here. `link` cannot be empty at this point, so `parts` holds its one entry and
    // front() is valid.
    if (import.empty()) {
        // Linking alone succeeds only when a folder opened or was open.
        if (linked) {
            host.import_state().imported_sources.insert(ImportSource::Bruno);
            host.set_status(parts.front() + " from Bruno", false);
        } else {
            host.set_status("Import failed: " + parts.front() + " from Bruno", true);
        }
        return;
    }
    host.set_status("Reading " + std::to_string(import.size()) + " Bruno collection folder(s)...", false);
    auto work = [import = std::move(import)] {
        std::vector<ItemOutcome> out;
        for (auto const& folder : import)
            out.push_back(
                {domain::collection::path_display_name(folder), domain::import::bru::import_folder(folder)});
        return out;
    };
    cx.app->spawn(source_task(cx, std::move(work), DialogSource::Bruno, std::move(parts), linked)).detach();
}

void confirm_yaak_import(ImportHost& host, ImportContext const& cx) {
    if (in_flight(host)) return;
    auto& s = host.import_state();
    auto ticked = selection_indices(s.yaak_selection);
    if (ticked.empty()) {
        host.set_status(std::string(kNoYaakWorkspaces), false);
        return;
    }
    // The first encrypted workspace in list order gets the focus: with 0, 2 and 3 ticked and 2 and
    // 3 encrypted, that is field 2. The ticks stay, since the import reads them again after the
    // prompt.
    for (auto i : ticked) {
        if (i < s.yaak_workspaces.size() && s.yaak_workspaces[i].encrypted) {
            s.yaak_key_prompt_open = true;
            host.focus_yaak_key_field(i);
            return;
        }
    }
    import_selected_yaak_workspaces(host, cx);
}

void confirm_yaak_key_prompt(ImportHost& host, ImportContext const& cx) {
    // Closed before the import checks its guards, so the prompt goes away even when the import is
    // refused.
    host.import_state().yaak_key_prompt_open = false;
    import_selected_yaak_workspaces(host, cx);
}

void import_selected_yaak_workspaces(ImportHost& host, ImportContext const& cx) {
    if (in_flight(host)) return;
    auto& s = host.import_state();
    if (!s.yaak_database) {
        host.set_status(std::string(kNoYaakDatabase), false);
        return;
    }
    // Copies the typed keys into the work items, so it must come before the keys in the state are
    // wiped. It can be empty although ticks exist, when they all lie beyond the list.
    auto work = selected_yaak_workspaces(s);
    if (work.empty()) {
        host.set_status(std::string(kNoYaakWorkspaces), false);
        return;
    }
    s.yaak_selection.clear();
    host.set_status(
        "Reading " + std::to_string(work.size()) + " Yaak " + workspaces_label(work.size()) + "...", false);
    // The keys were for this import alone.
    platform::crypto::wipe(s.yaak_workspace_keys);
    // Empty strings again, one per workspace, because the key list must stay parallel to the
    // workspace list.
    s.yaak_workspace_keys.assign(s.yaak_workspaces.size(), std::string());
    // Mutable, so that the job can wipe each key in its own copy of the work as soon as that
    // workspace has been read.
    auto read = [work = std::move(work), database = *s.yaak_database,
                 readers = host.import_readers()]() mutable {
        std::vector<ItemOutcome> out;
        for (auto& item : work) {
            // A view into item.key, not a copy; the wipe has to wait until the read has returned.
            auto key = item.key ? std::optional<std::string_view>(*item.key) : std::nullopt;
            out.push_back({item.name, readers->read_yaak_workspace(database, item.id, key)});
            platform::crypto::wipe(item.key);
        }
        return out;
    };
    cx.app->spawn(source_task(cx, std::move(read), DialogSource::Yaak, {}, false)).detach();
}

void import_selected_insomnia_workspaces(ImportHost& host, ImportContext const& cx) {
    if (in_flight(host)) return;
    auto& s = host.import_state();
    if (!s.insomnia_data_folder) {
        host.set_status(std::string(kNoInsomniaData), false);
        return;
    }
    struct Work {
        std::string id, name;
    };
    std::vector<Work> work;
    for (auto i : selection_indices(s.insomnia_selection))
        if (i < s.insomnia_workspaces.size())
            work.push_back({s.insomnia_workspaces[i].id, s.insomnia_workspaces[i].name});
    if (work.empty()) {
        host.set_status(std::string(kNoInsomniaWorkspaces), false);
        return;
    }
    s.insomnia_selection.clear();
    host.set_status(
        "Reading " + std::to_string(work.size()) + " Insomnia " + workspaces_label(work.size()) + "...",
        false);
    auto read = [work = std::move(work), data = *s.insomnia_data_folder, readers = host.import_readers()] {
        std::vector<ItemOutcome> out;
        for (auto const& item : work) {
            // Two steps can fail, reading the workspace and converting the document; either way
            // the error ends up in this item's outcome and the loop goes on.
            auto doc = readers->read_insomnia_workspace(data, item.id);
            out.push_back(
                {item.name, doc ? domain::import::insomnia::import_export(*doc)
                                : platform::Result<ImportResult>(platform::fail(doc.error().message))});
        }
        return out;
    };
    cx.app->spawn(source_task(cx, std::move(read), DialogSource::Insomnia, {}, false)).detach();
}

}  // namespace app::import
