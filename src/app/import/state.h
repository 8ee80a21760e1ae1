// The import state the application entity keeps (`ImportState`): the file
// import in flight with its phase, the last import report, what the import
// dialog's scans found per source, the dialog's selections and the Yaak key
// prompt. Plain records; the root view and the dialog views read them, the
// import operations of this folder change them on the UI thread.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "domain/import/result.h"
#include "domain/onboarding/bruno.h"
#include "domain/onboarding/insomnia/database.h"
#include "domain/onboarding/postman/items.h"
#include "domain/onboarding/search_places.h"
#include "domain/onboarding/yaak.h"
#include "domain/script/translate/convert_scripts.h"
#include "platform/ui/list.h"

namespace app::import {

using domain::import::ImportFormat;
using domain::import::ImportNote;
using domain::import::ImportResult;
using domain::import::ScriptSummary;

enum class ImportPhase : std::uint8_t {
    ReadingFile = 0,
    ParsingCollection = 1,
    ParsingOpenApi = 2,
    ReadingProjectFiles = 3,
    ReadingBrunoFiles = 4,
    SynthesizingRequests = 5,
};

// "Reading file", "Parsing collection", ... as the import overlay shows it.
std::string_view phase_label(ImportPhase phase);

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

// The file import in flight.
struct ImportFlow {
    std::string label;
    std::filesystem::path path;
    // Set once by a cancel and never cleared; the flow's tasks hold it too.
    CancelFlag cancel;
    std::uint64_t generation = 0;
    ImportPhase phase = ImportPhase::ReadingFile;
};

// What the last import brought, as the report dialog shows it.
struct ImportReport {
    std::string title;
    std::vector<ImportNote> notes;
    std::vector<ScriptSummary> scripts;
    // What bringing the scripts to the script syntax setting did.
    domain::script::translate::ConversionCounts conversion;
    // The status message; not kept with the stored report.
    std::string message;
    std::uint64_t request_count = 0;
    std::uint64_t environment_count = 0;
    ImportFormat kind = ImportFormat::other;

    bool operator==(ImportReport const&) const = default;
};

// The report dialog's tabs.
enum class ReportTab : std::uint8_t { All = 0, Skipped = 1, Warnings = 2, Scripts = 3 };

// The import dialog's sources, in dialog order.
enum class ImportSource : std::uint8_t { Postman, Bruno, Yaak, Insomnia };

using domain::onboarding::BrunoFolderEntry;
using domain::onboarding::BrunoFolderKind;
using domain::onboarding::BrunoFolderOrigin;
using domain::onboarding::YaakWorkspaceEntry;
using domain::onboarding::insomnia::InsomniaWorkspaceEntry;
using domain::onboarding::postman::PostmanItem;
using domain::onboarding::postman::PostmanItemKind;

// Indices into a list of findings; an index may lie beyond the list.
using Selection = std::set<std::size_t>;

struct ImportState {
    // The file import flow.
    std::optional<ImportFlow> import_flow;
    std::uint64_t import_generation = 0;

    // The last report, without its message.
    std::optional<ImportReport> import_report;
    bool import_report_open = false;
    ReportTab import_report_tab = ReportTab::All;
    // The report's long lists draw only the rows in view; the state starts
    // over when the report, the tab or the row count changes.
    platform::ui::ListState import_report_rows;
    std::tuple<void const*, ReportTab, std::size_t> import_report_rows_key{};

    // Sources something was imported from through the dialog.
    std::set<ImportSource> imported_sources;

    // What the scans found.
    bool postman_scanning = false;
    bool postman_app_found = false;
    std::optional<std::string> postman_app_note;
    std::vector<PostmanItem> postman_items;

    bool bruno_scanning = false;
    bool bruno_app_found = false;
    std::optional<std::string> bruno_app_note;
    std::vector<BrunoFolderEntry> bruno_folders;

    bool yaak_scanning = false;
    bool yaak_app_found = false;
    std::optional<std::string> yaak_app_note;
    std::vector<YaakWorkspaceEntry> yaak_workspaces;
    std::optional<std::filesystem::path> yaak_database;
    std::optional<std::string> yaak_scan_error;
    // One typed key per workspace, same order; memory only.
    std::vector<std::string> yaak_workspace_keys;

    bool insomnia_scanning = false;
    bool insomnia_app_found = false;
    std::optional<std::string> insomnia_app_note;
    std::vector<InsomniaWorkspaceEntry> insomnia_workspaces;
    std::optional<std::filesystem::path> insomnia_data_folder;
    std::optional<std::string> insomnia_scan_error;
    bool insomnia_scanned = false;
    // Where each source's last scan looked (by `ImportSource`); none before
    // its first scan ends.
    std::array<std::optional<domain::onboarding::SearchPlaces>, 4> searched;

    // The dialog's ticks and folded groups.
    Selection postman_selection;
    Selection bruno_selection;
    Selection yaak_selection;
    Selection insomnia_selection;
    std::set<PostmanItemKind> collapsed_postman_groups;
    std::set<BrunoFolderKind> collapsed_bruno_groups;
    bool yaak_key_prompt_open = false;
};

}  // namespace app::import
