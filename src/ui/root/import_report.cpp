/*
 * Shows the outcome of an import as a dialog with a title, summary lines, a tab strip and the list
 * for the chosen tab. The report, the tab and the state of the long list are all kept in the
 * library state's `imports`, so they outlast the single frame. Each build counts the report,
 * filters its entries by the tab and then builds the rows whole or on demand, depending on their
 * number. The buttons go through the root handlers.
 */
#include "ui/root/import_report.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <type_traits>
#include <variant>

#include "app/import/report.h"
#include "app/library/app_state.h"
#include "app/root_handlers/root_handlers.h"
#include "platform/ui/elements.h"
#include "ui/dialogs/switcher_rows.h"
#include "ui/root/overlay_parts.h"

namespace ui::root {

namespace {

using app::import::ReportTab;
using app::import::ScriptRow;
using domain::import::ImportNote;

// Up to this many rows the list is built whole and sized by its content.
constexpr std::size_t kRowsBuiltWhole = 60;

// Adds a plain "s" for every number but 1, so 0 gives "0 issues" and 1 gives "1 issue". It suits
// only words with that plural.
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
    // Reached only by a value that is none of the enumerators.
    return "";
}

// Lines that need attention are a warning; a script kept in its dialect
// runs there as written, which is information.
AnyElement script_row(ScriptRow const& s, Roles const& r) {
    // Attention is tested first, so a kept script that also needs attention shows as a warning.
    // The hollow mark tells it apart without relying on colour.
    auto const colour = s.attention ? r.warning : s.kept ? r.text_accent : r.success;
    return dialogs::render_flagged_line(r, s.attention ? "○" : "●", colour, s.location, s.message);
}

}  // namespace

ImportReportCounts import_report_counts(app::import::ImportReport const& report) {
    ImportReportCounts c;
    c.issues = report.notes.size();
    c.skipped = static_cast<std::uint64_t>(
        std::count_if(report.notes.begin(), report.notes.end(), [](auto const& n) { return n.skipped; }));
    // Every note is either skipped or a warning, so the difference cannot go below zero: 5 notes
    // with 2 skipped leave 3 warnings.
    c.warnings = c.issues - c.skipped;
    // The scripts the tab lists, as the summary above it counts them.
    c.scripts = app::import::script_totals(report).total;
    return c;
}

// Only notes count as issues. A report that has scripts but no notes is simply "Import finished".
std::string import_report_title(ImportReportCounts const& c) {
    if (c.issues == 0) return "Import finished";
    return "Import finished with " + counted(c.issues, "issue");
}

// An empty summary stays empty, without a lone full stop, so that the caller can leave the line
// out.
std::string import_report_script_summary(app::import::ImportReport const& report) {
    auto line = app::import::script_summary(report);
    return line.empty() ? line : line + ".";
}

AnyElement render_import_report(ViewContext const& cx) {
    // Not const, because the long list further down updates its state in here.
    auto& imports = app::library::library_state(cx.app).imports;
    if (!imports.import_report) return AnyElement();
    auto const& report = *imports.import_report;
    auto const& r = cx.roles;
    auto const counts = import_report_counts(report);
    auto const tab = imports.import_report_tab;

    auto card = modal_card(560, cx, 12).id("import-report-card");
    card.child(modal_title(import_report_title(counts), r));
    if (auto summary = import_report_script_summary(report); !summary.empty())
        card.child(pui::div().text_size(12.5f).text_color(r.text).child(pui::text(std::move(summary))));
    card.child(pui::div()
                   .text_size(12.5f)
                   .text_color(r.text_placeholder)
                   .child(pui::text(app::import::report_header(report))));

    // The numbers must agree with the values of `ReportTab`, since the chosen tab is handed over
    // as its number.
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

    // Each listed entry: an issue, or a row of scripts on the Scripts tab.
    std::vector<std::variant<ImportNote const*, ScriptRow>> entries;
    if (tab == ReportTab::Scripts) {
        // Rows that need attention first, each group in stored order.
        auto rows = app::import::script_rows(report);
        // The partition has to be stable to keep the stored order: of a, b, c, d with b and d
        // needing attention it makes b, d, a, c.
        std::stable_partition(rows.begin(), rows.end(), [](ScriptRow const& s) { return s.attention; });
        for (auto& s : rows) entries.emplace_back(std::move(s));
    } else {
        // Notes are held by pointer into the report, which must therefore stay in place as long as
        // the rows can be built. Script rows come from a local vector and are moved in instead.
        for (auto const& n : report.notes)
            if (dialogs::flagged_line_shown(n, static_cast<std::uint8_t>(tab))) entries.emplace_back(&n);
    }
    // Takes a copy of the roles, as the long list calls this after the function has returned.
    auto row = [r](auto const& entry) {
        return std::visit(
            [&](auto const& e) {
                // Chosen at compile time, because only the note alternative is a pointer that can
                // be dereferenced.
                if constexpr (std::is_same_v<std::decay_t<decltype(e)>, ScriptRow>)
                    return script_row(e, r);
                else
                    return dialogs::render_flagged_line_row(r, *e);
            },
            entry);
    };

    auto list = pui::div().id("import-report-list").flex_col().min_w_0();
    if (entries.empty()) {
        list.child(pui::div()
                       .py(12)
                       .text_size(13)
                       .text_color(r.text_placeholder)
                       .child(pui::text(std::string(empty_text(tab)))));
    } else if (entries.size() <= kRowsBuiltWhole) {
        // Up to 60 rows the list is as high as its content, with 384 as the limit before it
        // scrolls; the 61st row switches to the branch below.
        list.gap(8).max_h(384).overflow_y_scroll();
        for (auto const& e : entries) list.child(row(e));
    } else {
        // A long report builds only the rows in view, 8 px apart.
        auto& state = imports.import_report_rows;
        // The tab is part of the key because two tabs can list the same number of rows, say 70
        // each, and would otherwise share one state.
        auto const key = std::tuple(static_cast<void const*>(&report), tab, entries.size());
        // Resetting only on a change lets the state carry over between frames. The count is also
        // compared with the state itself, in case the two have come apart.
        if (imports.import_report_rows_key != key || state.item_count() != entries.size()) {
            imports.import_report_rows_key = key;
            state.reset(entries.size());
        }
        // The callback outlives this function, so the entries move into shared storage. `entries`
        // must not be read after this, which is why the key takes its size earlier.
        auto held = std::make_shared<decltype(entries)>(std::move(entries));
        // An index past the end gives an empty element instead of reading outside the vector. The
        // gap is bottom padding, so the last row has it too.
        list.h(384).child(pui::list(state, [held, row](std::size_t i, pui::Window&, pui::App&) {
            if (i >= held->size()) return AnyElement();
            return pui::div().pb(8).child(row((*held)[i])).into_any();
        }));
    }
    card.child(std::move(list));

    // The clipboard gets the report the dialog shows; its text is made on
    // the press, not on every frame.
    card.child(pui::div()
                   .flex_row()
                   .justify_end()
                   .gap(8)
                   .child(dialog_button("import-report-copy", "Copy report", ButtonTone::Neutral, cx,
                                        [](app::VelmorApp& v, auto& c) {
                                            // Looked up again at the press: the report may have
                                            // been replaced or removed since the frame was built,
                                            // and with none left nothing is copied.
                                            auto const& shown =
                                                app::library::library_state(v).imports.import_report;
                                            if (shown)
                                                app::root_handlers::copy_import_report(
                                                    v, app::import::report_text(*shown), c);
                                        }))
                   .child(dialog_button(
                       "import-report-done", "Done", ButtonTone::Primary, cx,
                       [](app::VelmorApp& v, auto& c) { app::root_handlers::import_report_done(v, c); })));
    return modal_backdrop("import-report", cx).child(std::move(card)).into_any();
}

}  // namespace ui::root
