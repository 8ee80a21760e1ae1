#include "app/import/scans.h"

#include <utility>

#include "app/import/selection.h"
#include "platform/ui/app.h"
#include "platform/ui/task.h"

namespace app::import {

namespace {

using platform::ui::Task;
using Readers = std::shared_ptr<ImportReaders const>;

template <class Find, class Store>
Task<void> scan_task(ImportContext cx, Find find, Store store) {
    // A named awaiter: g++ 12 destroys the temporaries of a co_await twice.
    auto job = cx.app->background(std::move(find));
    auto found = co_await job;
    cx.host->update([&](ImportHost& host) { store(host, std::move(found)); });
}

template <class Find, class Store>
void start_scan(ImportHost& host, ImportContext const& cx, bool ImportState::*running, Find find,
                Store store) {
    auto& state = host.import_state();
    if (state.*running) return;
    state.*running = true;
    cx.app->spawn(scan_task(cx, std::move(find), std::move(store))).detach();
}

template <class List, class Pick>
Selection ticked(List const& list, Pick pick) {
    Selection out;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (pick(list[i])) out.insert(i);
    return out;
}

}  // namespace

void store_postman_findings(ImportHost& host, PostmanFindings findings) {
    auto& s = host.import_state();
    s.postman_scanning = false;
    s.postman_items = std::move(findings.items);
    s.postman_app_found = findings.search.found;
    s.postman_app_note = std::move(findings.search.note);
    s.postman_selection =
        ticked(s.postman_items, [](auto const& item) { return item.kind == PostmanItemKind::Collection; });
    s.collapsed_postman_groups = {PostmanItemKind::Collection, PostmanItemKind::Environment,
                                  PostmanItemKind::History, PostmanItemKind::Backup};
}

void store_bruno_findings(ImportHost& host, ClientSearch search, std::vector<DiscoveredBrunoFolder> folders) {
    auto& s = host.import_state();
    s.bruno_scanning = false;
    s.bruno_folders = std::move(folders);
    s.bruno_app_found = search.found;
    s.bruno_app_note = std::move(search.note);
    auto selectable = selectable_bruno_items(host, std::nullopt);
    s.bruno_selection = Selection(selectable.begin(), selectable.end());
    s.collapsed_bruno_groups = {BrunoFolderKind::OpenCollection, BrunoFolderKind::Bruno,
                                BrunoFolderKind::Missing, BrunoFolderKind::Unrecognized};
}

void store_yaak_findings(ImportHost& host, YaakFindings findings) {
    auto& s = host.import_state();
    s.yaak_scanning = false;
    s.yaak_app_found = findings.search.found;
    s.yaak_app_note = std::move(findings.search.note);
    s.yaak_database = std::move(findings.database);
    if (findings.workspaces) {
        s.yaak_workspaces = std::move(*findings.workspaces);
        s.yaak_scan_error.reset();
    } else {
        s.yaak_workspaces.clear();
        s.yaak_scan_error = findings.workspaces.error().message;
    }
    s.yaak_selection = ticked(s.yaak_workspaces, [](auto const& w) { return w.request_count > 0; });
    s.yaak_workspace_keys.assign(s.yaak_workspaces.size(), std::string());
}

void store_insomnia_findings(ImportHost& host, InsomniaFindings findings) {
    auto& s = host.import_state();
    s.insomnia_scanning = false;
    s.insomnia_workspaces = std::move(findings.workspaces);
    s.insomnia_app_found = findings.search.found;
    s.insomnia_app_note = std::move(findings.search.note);
    s.insomnia_data_folder = std::move(findings.data_folder);
    s.insomnia_scan_error = std::move(findings.error);
    if (s.insomnia_scan_error) s.insomnia_workspaces.clear();
    s.insomnia_selection = ticked(s.insomnia_workspaces, [](auto const& w) { return w.request_count > 0; });
    s.insomnia_scanned = true;
}

void scan_postman_sources(ImportHost& host, ImportContext const& cx) {
    start_scan(
        host, cx, &ImportState::postman_scanning,
        [readers = host.import_readers()] { return readers->find_postman_data(); },
        [](ImportHost& h, PostmanFindings found) { store_postman_findings(h, std::move(found)); });
}

void scan_bruno_sources(ImportHost& host, ImportContext const& cx) {
    struct Found {
        ClientSearch search;
        std::vector<DiscoveredBrunoFolder> folders;
    };
    start_scan(
        host, cx, &ImportState::bruno_scanning,
        [readers = host.import_readers()] {
            Found out{readers->find_bruno_install(), {}};
            if (auto data = readers->bruno_data_folder())
                out.folders = readers->find_bruno_collections(*data);
            return out;
        },
        [](ImportHost& h, Found found) {
            store_bruno_findings(h, std::move(found.search), std::move(found.folders));
        });
}

void scan_yaak_sources(ImportHost& host, ImportContext const& cx) {
    if (!host.import_state().yaak_scanning) host.import_state().yaak_key_prompt_open = false;
    start_scan(
        host, cx, &ImportState::yaak_scanning,
        [readers = host.import_readers()] {
            YaakFindings out{readers->find_yaak_install(), readers->yaak_database_path()};
            if (out.database) out.workspaces = readers->list_yaak_workspaces(*out.database);
            return out;
        },
        [](ImportHost& h, YaakFindings found) { store_yaak_findings(h, std::move(found)); });
}

void scan_insomnia_sources(ImportHost& host, ImportContext const& cx) {
    start_scan(
        host, cx, &ImportState::insomnia_scanning,
        [readers = host.import_readers()] { return readers->scan_insomnia(); },
        [](ImportHost& h, InsomniaFindings found) { store_insomnia_findings(h, std::move(found)); });
}

}  // namespace app::import
