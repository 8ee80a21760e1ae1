/*
 * Runs one background scan per source and writes its findings into the import state. A scan goes
 * through `start_scan`, which sets the source's running flag, and `scan_task`, which awaits the
 * finder and then calls the matching store function through the host. That store function clears
 * the flag, replaces the lists and rebuilds the selection. Selections are indices into those
 * lists, so lists must be stored before anything is ticked.
 */
#include "app/import/scans.h"

#include <utility>

#include "app/import/selection.h"
#include "platform/crypto/wipe.h"
#include "platform/ui/app.h"
#include "platform/ui/task.h"

namespace app::import {

namespace {

using platform::ui::Task;
using Readers = std::shared_ptr<ImportReaders const>;

// The parameters are taken by value because they live in the coroutine's frame, which goes on
// after `start_scan` has returned. References to the caller's variables could dangle after the
// first suspension.
template <class Find, class Store>
Task<void> scan_task(ImportContext cx, Find find, Store store) {
    // A named awaiter: g++ 12 destroys the temporaries of a co_await twice.
    auto job = cx.app->background(std::move(find));
    auto found = co_await job;
    // The state is touched only inside the update; the finder itself gets no host.
    cx.host->update([&](ImportHost& host) { store(host, std::move(found)); });
}

// The flag is passed as a pointer to member so that the four sources share this code without
// blocking one another: a Yaak scan can run beside a Postman scan.
template <class Find, class Store>
void start_scan(ImportHost& host, ImportContext const& cx, bool ImportState::*running, Find find,
                Store store) {
    auto& state = host.import_state();
    // A refused call changes nothing and reports nothing; the running scan delivers the findings.
    if (state.*running) return;
    // Set before the task is spawned, so a second call finds it set at once. Each `store` has to
    // clear it, or the source could not be scanned again.
    state.*running = true;
    cx.app->spawn(scan_task(cx, std::move(find), std::move(store))).detach();
}

// Gives the positions of the picked entries: picks at the first and third of three entries give
// {0, 2}. They hold only for this list in this order.
template <class List, class Pick>
Selection ticked(List const& list, Pick pick) {
    Selection out;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (pick(list[i])) out.insert(i);
    return out;
}

// The source's numeric value is the slot in `searched`, so that array needs a slot for every
// source. It is filled on every store, also when nothing was found.
void note_searched(ImportHost& host, ImportSource source) {
    host.import_state().searched[static_cast<std::size_t>(source)] =
        host.import_readers()->search_places(source);
}

}  // namespace

void store_postman_findings(ImportHost& host, PostmanScan findings) {
    note_searched(host, ImportSource::Postman);
    auto& s = host.import_state();
    s.postman_scanning = false;
    s.postman_items = std::move(findings.items);
    s.postman_app_found = findings.detected;
    s.postman_app_note = std::move(findings.note);
    // Made from the list just stored, not from `findings`, whose items have been moved away.
    // Environments, history and backups start unticked.
    s.postman_selection =
        ticked(s.postman_items, [](auto const& item) { return item.kind == PostmanItemKind::Collection; });
    // Every kind is listed, so each new scan starts with all groups folded, whatever was unfolded
    // before.
    s.collapsed_postman_groups = {PostmanItemKind::Collection, PostmanItemKind::Environment,
                                  PostmanItemKind::History, PostmanItemKind::BackupSnapshot};
}

void store_bruno_findings(ImportHost& host, BrunoScan findings) {
    note_searched(host, ImportSource::Bruno);
    auto& s = host.import_state();
    s.bruno_scanning = false;
    s.bruno_folders = std::move(findings.folders);
    s.bruno_app_found = findings.detected;
    s.bruno_app_note = std::move(findings.note);
    // Reads the folders from the state, so it must come after they are stored. Folders already
    // linked to a collection are left out of the ticks.
    auto selectable = selectable_bruno_items(host, std::nullopt);
    s.bruno_selection = Selection(selectable.begin(), selectable.end());
    s.collapsed_bruno_groups = {BrunoFolderKind::OpenCollection, BrunoFolderKind::NativeBruno,
                                BrunoFolderKind::Missing, BrunoFolderKind::Unrecognized};
}

void store_yaak_findings(ImportHost& host, YaakScan findings) {
    note_searched(host, ImportSource::Yaak);
    auto& s = host.import_state();
    s.yaak_scanning = false;
    s.yaak_app_found = findings.detected;
    s.yaak_app_note = std::move(findings.note);
    s.yaak_database = std::move(findings.database);
    s.yaak_scan_error = std::move(findings.error);
    // Tests the stored error, since the one in `findings` has been moved from. A failed scan shows
    // no workspaces, and so ticks none.
    s.yaak_workspaces =
        s.yaak_scan_error ? std::vector<YaakWorkspaceEntry>{} : std::move(findings.workspaces);
    s.yaak_selection = ticked(s.yaak_workspaces, [](auto const& w) { return w.request_count > 0; });
    // Wiped first, as `assign` alone gives no promise that the old key text is cleared from
    // memory.
    platform::crypto::wipe(s.yaak_workspace_keys);
    // One empty key per workspace keeps the two lists parallel: the key at index i belongs to the
    // workspace at index i. Old keys cannot be kept, as the new list may be in another order.
    s.yaak_workspace_keys.assign(s.yaak_workspaces.size(), std::string());
}

void store_insomnia_findings(ImportHost& host, InsomniaScan findings) {
    note_searched(host, ImportSource::Insomnia);
    auto& s = host.import_state();
    s.insomnia_scanning = false;
    s.insomnia_workspaces = std::move(findings.workspaces);
    s.insomnia_app_found = findings.detected;
    s.insomnia_app_note = std::move(findings.note);
    s.insomnia_data_folder = std::move(findings.data_folder);
    s.insomnia_scan_error = std::move(findings.error);
    // Comes before the ticking, so an error leaves the selection empty too.
    if (s.insomnia_scan_error) s.insomnia_workspaces.clear();
    s.insomnia_selection = ticked(s.insomnia_workspaces, [](auto const& w) { return w.request_count > 0; });
    // Set after a failed scan as well: it tells that a scan has finished, not that it found
    // something.
    s.insomnia_scanned = true;
}

// The finder captures the readers and not the host, because it runs on a background thread while
// the host's state belongs to the UI.
void scan_postman_sources(ImportHost& host, ImportContext const& cx) {
    start_scan(
        host, cx, &ImportState::postman_scanning,
        [readers = host.import_readers()] { return readers->find_postman_data(); },
        [](ImportHost& h, PostmanScan found) { store_postman_findings(h, std::move(found)); });
}

void scan_bruno_sources(ImportHost& host, ImportContext const& cx) {
    start_scan(
        host, cx, &ImportState::bruno_scanning,
        [readers = host.import_readers()] {
            BrunoScan out;
            auto found = readers->find_bruno_install();
            out.detected = found.detected;
            out.note = std::move(found.note);
            out.data_folder = readers->bruno_data_folder();
            // Depends on the data folder alone, so collections are listed even when the
            // application itself was not detected.
            if (out.data_folder) out.folders = readers->find_bruno_collections(*out.data_folder);
            return out;
        },
        [](ImportHost& h, BrunoScan found) { store_bruno_findings(h, std::move(found)); });
}

void scan_yaak_sources(ImportHost& host, ImportContext const& cx) {
    // Must come before `start_scan`, which sets the flag tested here. While a scan runs the new
    // one is refused, and the prompt is left as it is.
    if (!host.import_state().yaak_scanning) host.import_state().yaak_key_prompt_open = false;
    start_scan(
        host, cx, &ImportState::yaak_scanning,
        [readers = host.import_readers()] {
            YaakScan out;
            auto found = readers->find_yaak_install();
            out.detected = found.detected;
            out.note = std::move(found.note);
            out.database = readers->yaak_database_path();
            // No database is not an error: the list stays empty and `error` unset. Only a database
            // that could not be listed sets it.
            if (out.database) {
                auto listed = readers->list_yaak_workspaces(*out.database);
                if (listed)
                    out.workspaces = std::move(*listed);
                else
                    out.error = listed.error().message;
            }
            return out;
        },
        [](ImportHost& h, YaakScan found) { store_yaak_findings(h, std::move(found)); });
}

void scan_insomnia_sources(ImportHost& host, ImportContext const& cx) {
    start_scan(
        host, cx, &ImportState::insomnia_scanning,
        [readers = host.import_readers()] { return readers->scan_insomnia(); },
        [](ImportHost& h, InsomniaScan found) { store_insomnia_findings(h, std::move(found)); });
}

}  // namespace app::import
