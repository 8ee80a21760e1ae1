// The import report: storing the last one in the import state with the
// dialog opened on the right tab (`store_report`, `show_import_report`), and
// the texts the dialog is built from: its header line and the full report
// that its copy action puts on the clipboard.
#pragma once

#include <string>
#include <vector>

#include "app/import/host.h"
#include "app/import/state.h"

namespace app::import {

// Skipped notes before warnings (stable); opened on All with notes, on
// Scripts with only script lines or scripts kept in their dialect, closed
// otherwise; kept without its message.
void store_report(ImportState& state, ImportReport report);

// `store_report`, and the report's message as a plain status message.
void show_import_report(ImportHost& host, ImportReport report);

// The quoted title, the kind's label (none for a plain import) and the
// counts, joined with " · ".
std::string report_header(ImportReport const& report);

// "<subject> — <message>" per note.
std::string report_notes_text(ImportReport const& report);

// The note lines, then the script summary and one line per row of the
// Scripts tab.
std::string report_text(ImportReport const& report);

// One row of the Scripts tab: the imported scripts of one request, folder
// or collection and what became of them. Those kept in their dialect, where
// they run as written, are told with the reason, as information; lines the
// translation cannot run need attention.
struct ScriptRow {
    std::string location;
    std::string message;
    bool attention = false;
    bool kept = false;
};

// In stored order, each script in one row only: a kept one in its item's
// row, or its own when the item has no summary. Items whose rows read
// alike and need no attention share one row.
std::vector<ScriptRow> script_rows(ImportReport const& report);

// The imported scripts counted once: all of them, those converted to the
// script syntax setting and those kept in their dialect, and the lines that
// need attention.
struct ScriptTotals {
    std::uint64_t total = 0;
    std::uint64_t converted = 0;
    std::uint64_t kept = 0;
    std::uint64_t attention_lines = 0;
};
ScriptTotals script_totals(ImportReport const& report);

// "3 scripts: 1 converted to Rhai, 2 kept in their dialect; 4 lines need
// attention", without the parts that count nothing; empty without scripts.
std::string script_summary(ImportReport const& report);

// "Pre-request script", "Post-response script" or "Tests script".
std::string_view script_kind_label(domain::opencollection::ScriptKind kind);

// "<n> request(s)" and "<m> environment(s)" as the report and the merge
// message count them: requests unless there are only environments.
std::string count_parts(std::uint64_t requests, std::uint64_t environments);

}  // namespace app::import
