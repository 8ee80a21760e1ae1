#include "ui/root/import_report.h"

#include <algorithm>

#include "app/import/report.h"
#include "app/library/app_state.h"
#include "app/root_handlers/root_handlers.h"
#include "platform/ui/elements.h"
#include "ui/dialogs/switcher_rows.h"
#include "ui/root/overlay_parts.h"

namespace ui::root {

namespace {

using app::import::ReportTab;
using domain::import::ScriptSummary;

std::string counted(std::uint64_t n, std::string_view word) {
    return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

std::string_view empty_text(ReportTab tab) {
    switch (tab) {
        case ReportTab::All: return "No issues";
        case ReportTab::Skipped: return "Nothing was skipped";
        case ReportTab::Warnings: return "No warnings";
        case ReportTab::Scripts: return "No scripts in this import";
    }
    return "";
}

AnyElement script_row(ScriptSummary const& s, Roles const& r) {
    bool const attention = s.attention > 0;
    std::string message = counted(s.scripts, "script");
    message += attention ? ", " + std::to_string(s.attention) + " line(s) need attention" : " converted";
    return dialogs::render_flagged_line(r, attention ? "○" : "●", attention ? r.warning : r.success,
                                        s.location, std::move(message));
}

}  // namespace

ImportReportCounts import_report_counts(app::import::ImportReport const& report) {
    ImportReportCounts c;
    c.issues = report.notes.size();
    c.skipped = static_cast<std::uint64_t>(
        std::count_if(report.notes.begin(), report.notes.end(), [](auto const& n) { return n.skipped; }));
    c.warnings = c.issues - c.skipped;
    for (auto const& s : report.scripts) {
        c.scripts += s.scripts;
        (s.attention == 0 ? c.clean : c.attention) += s.scripts;
    }
    return c;
}

std::string import_report_title(ImportReportCounts const& c) {
    if (c.issues == 0) return "Import finished";
    return "Import finished with " + counted(c.issues, "issue");
}

std::string import_report_script_summary(ImportReportCounts const& c) {
    if (c.scripts == 0) return {};
    return counted(c.scripts, "script") + " translated to Rhai: " + std::to_string(c.clean) +
           " converted cleanly, " + std::to_string(c.attention) + " need attention.";
}

AnyElement render_import_report(ViewContext const& cx) {
    auto const& imports = app::library::library_state(cx.app).imports;
    if (!imports.import_report) return AnyElement();
    auto const& report = *imports.import_report;
    auto const& r = cx.roles;
    auto const counts = import_report_counts(report);
    auto const tab = imports.import_report_tab;

    auto card = modal_card(560, cx, 12).id("import-report-card");
    card.child(modal_title(import_report_title(counts), r));
    if (auto summary = import_report_script_summary(counts); !summary.empty())
        card.child(pui::div().text_size(12.5f).text_color(r.text).child(pui::text(std::move(summary))));
    card.child(pui::div()
                   .text_size(12.5f)
                   .text_color(r.text_placeholder)
                   .child(pui::text(app::import::report_header(report))));

    std::vector<std::pair<std::uint8_t, std::string>> const tabs = {
        {0, "All " + std::to_string(counts.issues)},
        {1, "Skipped " + std::to_string(counts.skipped)},
        {2, "Warnings " + std::to_string(counts.warnings)},
        {3, "Scripts " + std::to_string(counts.scripts)}};
    auto strip = pui::div()
                     .id("import-report-tabs")
                     .flex_none()
                     .self_start()
                     .flex_row()
                     .items_center()
                     .gap(2)
                     .p(2)
                     .rounded(6)
                     .border(1)
                     .border_color(r.border.opacity(0.6f))
                     .bg(r.element_background);
    for (auto& t : dialogs::render_import_report_tabs(cx, tabs, static_cast<std::uint8_t>(tab)))
        strip.child(std::move(t));
    card.child(std::move(strip));

    auto list =
        pui::div().id("import-report-list").flex_col().gap(8).min_w_0().max_h(384).overflow_y_scroll();
    std::vector<AnyElement> rows;
    if (tab == ReportTab::Scripts) {
        // Entries that need attention first, each group in stored order.
        std::vector<ScriptSummary const*> order;
        for (auto const& s : report.scripts) order.push_back(&s);
        std::stable_partition(order.begin(), order.end(), [](auto const* s) { return s->attention > 0; });
        for (auto const* s : order) rows.push_back(script_row(*s, r));
    } else {
        rows = dialogs::render_flagged_line_rows(r, report.notes, static_cast<std::uint8_t>(tab));
    }
    if (rows.empty())
        list.child(pui::div()
                       .py(12)
                       .text_size(13)
                       .text_color(r.text_placeholder)
                       .child(pui::text(std::string(empty_text(tab)))));
    for (auto& row : rows) list.child(std::move(row));
    card.child(std::move(list));

    // What the clipboard gets is the report as drawn in this frame.
    card.child(
        pui::div()
            .flex_row()
            .justify_end()
            .gap(8)
            .child(dialog_button("import-report-copy", "Copy report", ButtonTone::Neutral, cx,
                                 [text = app::import::report_text(report)](app::VelmorApp& v, auto& c) {
                                     app::root_handlers::copy_import_report(v, text, c);
                                 }))
            .child(dialog_button(
                "import-report-done", "Done", ButtonTone::Destructive, cx,
                [](app::VelmorApp& v, auto& c) { app::root_handlers::import_report_done(v, c); })));
    return modal_backdrop("import-report", cx).child(std::move(card)).into_any();
}

}  // namespace ui::root
