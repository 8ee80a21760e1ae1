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
    std::uint64_t scripts = 0, clean = 0, attention = 0;
};
ImportReportCounts import_report_counts(app::import::ImportReport const& report);

// "Import finished with {} issue(s)", or "Import finished".
std::string import_report_title(ImportReportCounts const& counts);
// The line over the tabs when scripts were translated; empty otherwise.
std::string import_report_script_summary(ImportReportCounts const& counts);

chrome::AnyElement render_import_report(chrome::ViewContext const& cx);

}  // namespace ui::root
