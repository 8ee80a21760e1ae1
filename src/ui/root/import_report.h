// The import report (`render_import_report`): what the last import flagged,
// filtered by the tab strip (All, Skipped, Warnings, Scripts), with
// "Copy report" and "Done". Everything comes from the stored report.
#pragma once

#include <cstdint>
#include <string>

#include "app/import/state.h"
#include "ui/chrome/view_context.h"

namespace ui::root {

struct ImportReportCounts {
    std::uint64_t issues = 0, skipped = 0, warnings = 0;
    // Every imported script, counted once.
    std::uint64_t scripts = 0;
};
ImportReportCounts import_report_counts(app::import::ImportReport const& report);

// "Import finished with {} issue(s)", or "Import finished".
std::string import_report_title(ImportReportCounts const& counts);
// The line over the tabs when scripts were imported: how many, how many
// converted and kept in their dialect; empty otherwise.
std::string import_report_script_summary(app::import::ImportReport const& report);

chrome::AnyElement render_import_report(chrome::ViewContext const& cx);

}  // namespace ui::root
