/*
 * Keeps the last import report in the import state and turns it into the texts of the dialog, the
 * clipboard and the status line. Storing sorts the notes and picks the tab, while the text
 * functions only read the report and can be called in any order. Script results come from two
 * lists, the per-item summaries and the refused scripts of the conversion: `script_totals`
 * reconciles their counts, and `script_rows` matches them by location and then folds rows that
 * read alike into one.
 */
#include "app/import/report.h"

#include <algorithm>
#include <span>
#include <utility>

#include "domain/import/item_names.h"

namespace app::import {

namespace {

// Only adds an "s", so the word must have a regular plural. Zero takes the plural: "0 scripts".
std::string plural(std::uint64_t n, std::string_view word) {
    return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

}  // namespace

// The text is never empty: 0 and 0 give "0 requests", 0 and 2 give "2 environments", 3 and 1 give
// "3 requests, 1 environment".
std::string count_parts(std::uint64_t requests, std::uint64_t environments) {
    std::string out;
    if (requests != 0 || environments == 0) out = plural(requests, "request");
    if (environments != 0) out += (out.empty() ? "" : ", ") + plural(environments, "environment");
    return out;
}

void store_report(ImportState& state, ImportReport report) {
    // The order is a rule for two groups only. Being stable, the sort leaves skipped notes, and
    // likewise warnings, in the order the import made them.
    std::stable_sort(report.notes.begin(), report.notes.end(),
                     [](ImportNote const& a, ImportNote const& b) { return a.skipped && !b.skipped; });
    // Notes win over scripts: a report with both opens on All. With neither, the dialog is closed
    // even if an earlier report had it open, and the tab goes back to All for the next one.
    if (!report.notes.empty()) {
        state.import_report_open = true;
        state.import_report_tab = ReportTab::All;
    } else if (!report.scripts.empty() || !report.conversion.refused.empty()) {
        state.import_report_open = true;
        state.import_report_tab = ReportTab::Scripts;
    } else {
        state.import_report_open = false;
        state.import_report_tab = ReportTab::All;
    }
    // The message belongs to the status line, so the stored report drops it.
    report.message.clear();
    state.import_report = std::move(report);
}

void show_import_report(ImportHost& host, ImportReport report) {
    // Copied before the move, since `store_report` takes the whole report and clears its message.
    auto message = report.message;
    store_report(host.import_state(), std::move(report));
    host.set_report_status(std::move(message), false);
}

std::string report_header(ImportReport const& report) {
    std::string out = "\"" + report.title + "\"";
    if (report.kind != ImportFormat::other)
        out += " · " + std::string(domain::import::format_label(report.kind));
    out += " · " + count_parts(report.request_count, report.environment_count);
    return out;
}

// Location and message are copied into pairs because the shared formatter knows nothing of notes;
// the order is that of the report, so skipped notes come first once it was stored.
std::string report_notes_text(ImportReport const& report) {
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(report.notes.size());
    for (auto const& n : report.notes) pairs.emplace_back(n.location, n.message);
    return domain::import::format_pair_lines(pairs);
}

// Two counts of the same scripts can differ, so the larger one is the total. With 5 listed and a
// conversion of 1 converted, 1 kept and 1 unchanged, the total is 5, converted 1 and kept 4.
ScriptTotals script_totals(ImportReport const& report) {
    ScriptTotals t;
    std::uint64_t listed = 0;
    for (auto const& s : report.scripts) {
        listed += s.scripts;
        t.attention_lines += s.attention;
    }
    auto const& c = report.conversion;
    t.converted = c.converted;
    // Scripts that took no part (Rhai ones) stay as they are, too.
    t.total = std::max<std::uint64_t>(listed, c.converted + c.kept + c.unchanged);
    // Cannot wrap below zero, as the total is at least the conversion's own sum, which includes
    // the converted ones. "Kept" therefore covers refused, unchanged and uncounted scripts alike.
    t.kept = t.total - t.converted;
    return t;
}

// Has three forms: all converted ("2 scripts converted to ..."), all kept ("2 scripts kept in
// their dialect") and mixed, with both numbers after a colon. The attention part is added to
// whichever form was chosen.
std::string script_summary(ImportReport const& report) {
    auto const t = script_totals(report);
    if (t.total == 0) return {};
    auto const converted =
        "converted to " + std::string(domain::script::translate::syntax_name(report.conversion.target));
    auto const kept = std::string(t.kept == 1 ? "kept in its dialect" : "kept in their dialect");
    std::string out = plural(t.total, "script");
    if (t.kept == 0)
        out += " " + converted;
    else if (t.converted == 0)
        out += " " + kept;
    else
        out +=
            ": " + std::to_string(t.converted) + " " + converted + ", " + std::to_string(t.kept) + " " + kept;
    if (t.attention_lines != 0)
        out += "; " + plural(t.attention_lines, "line") + (t.attention_lines == 1 ? " needs" : " need") +
               " attention";
    return out;
}

std::string_view script_kind_label(domain::opencollection::ScriptKind kind) {
    using domain::opencollection::ScriptKind;
    switch (kind) {
        case ScriptKind::before_request: return "Pre-request script";
        case ScriptKind::after_response: return "Post-response script";
        case ScriptKind::tests: return "Tests script";
    }
    // Only a value outside the enum gets here; the plain word still reads well in a row.
    return "Script";
}

// Each script line ends with a line break, and the summary is left out when there are no scripts,
// so a report with notes only is just its note lines.
std::string report_text(ImportReport const& report) {
    auto out = report_notes_text(report);
    if (auto line = script_summary(report); !line.empty()) out += line + "\n";
    for (auto const& row : script_rows(report)) out += row.location + " — " + row.message + "\n";
    return out;
}

namespace {

using domain::script::translate::RefusedScript;

// "1 script kept in Postman, where it runs as written (Tests script: line 1,
// …)", with the item's other scripts and the lines that need attention.
ScriptRow script_row(std::string location, std::uint64_t scripts, std::uint64_t attention,
                     std::span<RefusedScript const* const> kept, bool each = false) {
    // `each` marks a row shared by several items, where the count is per item: "1 script each".
    // The row's flags come from the same values as its text, so the two cannot disagree.
    ScriptRow row{std::move(location), plural(scripts, "script") + (each ? " each" : ""), attention != 0,
                  !kept.empty()};
    if (!kept.empty()) {
        auto const k = static_cast<std::uint64_t>(kept.size());
        // The dialect is named once, after the first kept script, while the reasons are listed for
        // all of them.
        auto const dialect = std::string(domain::script::translate::syntax_name(kept.front()->syntax));
        // When every script was kept the count is not repeated: "2 scripts kept in ...". Otherwise
        // the kept ones are counted apart: 3 scripts with 1 kept read "3 scripts, 1 kept in ...".
        row.message += (k == scripts ? " kept in " : ", " + std::to_string(k) + " kept in ") + dialect +
                       (k == 1 ? ", where it runs as written" : ", where they run as written");
        std::string why;
        for (auto const* s : kept)
            why += (why.empty() ? "" : "; ") + std::string(script_kind_label(s->kind)) + ": " + s->reason;
        row.message += " (" + why + ")";
    }
    if (attention != 0) row.message += ", " + std::to_string(attention) + " line(s) need attention";
    return row;
}

}  // namespace

namespace {

// What a row is made from.
struct RowParts {
    std::string location;
    std::uint64_t scripts = 0;
    std::uint64_t attention = 0;
    // Points into the report's refused list, so parts must not outlive the report; the finished
    // rows hold only strings of their own.
    std::vector<RefusedScript const*> kept;
};

// "Shop / Health, Orders": the folders they share once, then the first
// three names and how many more.
std::string joined_locations(std::vector<std::string> const& names) {
    // `names` must not be empty, as the first name is the starting prefix. Each further name
    // shortens the view to what it has in common.
    constexpr std::size_t kNamed = 3;
    constexpr std::string_view kStep = " / ";
    std::string_view shared = names.front();
    for (auto const& n : names) {
        std::size_t same = 0;
        while (same < shared.size() && same < n.size() && shared[same] == n[same]) ++same;
        shared = shared.substr(0, same);
    }
    // Cuts back to the last full step, so half a name is never taken for a folder. "Shop / Health"
    // and "Shop / Help" share "Shop / Hel", which is cut to "Shop / " and gives "Shop / Health,
    // Help".
    auto const cut = shared.rfind(kStep);
    std::size_t const skip = cut == std::string_view::npos ? 0 : cut + kStep.size();
    std::string out(names.front().substr(0, skip));
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i)
        out += (i ? ", " : "") + names[i].substr(skip);
    // Five names A to E under "Shop" end as "Shop / A, B, C and 2 more".
    if (names.size() > kNamed) out += " and " + std::to_string(names.size() - kNamed) + " more";
    return out;
}

}  // namespace

std::vector<ScriptRow> script_rows(ImportReport const& report) {
    auto const& refused = report.conversion.refused;
    // Marks the refused scripts that already have a row, so that none is told twice when several
    // summaries share a location.
    std::vector<bool> placed(refused.size(), false);
    std::vector<RowParts> parts;
    for (auto const& s : report.scripts) {
        RowParts p{s.location, s.scripts, s.attention, {}};
        // An item takes no more refused scripts than it has scripts. Two summaries at one location
        // with 1 script each thus get one refused script each, not both in the first row.
        for (std::size_t i = 0; i < refused.size(); ++i)
            if (!placed[i] && refused[i].location == s.location && p.kept.size() < s.scripts) {
                placed[i] = true;
                p.kept.push_back(&refused[i]);
            }
        parts.push_back(std::move(p));
    }
    // What no summary took still has to be shown, each as an item with one script that was kept.
    for (std::size_t i = 0; i < refused.size(); ++i)
        if (!placed[i]) parts.push_back({refused[i].location, 1, 0, {&refused[i]}});

    // Items whose rows would read alike (many requests with the same plain
    // test, say) share one row naming them; a row that needs attention
    // stays on its own.
    std::vector<ScriptRow> rows;
    // Holds indices that count for both `parts` and `rows`, which grow in step. The first index of
    // a group stands for it in comparisons and sets its place in the output.
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto const& p = parts[i];
        rows.push_back(script_row(p.location, p.scripts, p.attention, p.kept));
        bool grouped = false;
        if (!rows.back().attention)
            for (auto& g : groups) {
                auto const& first = rows[g.front()];
                if (!first.attention && first.message == rows.back().message) {
                    g.push_back(i);
                    grouped = true;
                    break;
                }
            }
        if (!grouped) groups.push_back({i});
    }
    std::vector<ScriptRow> out;
    out.reserve(groups.size());
    for (auto const& g : groups) {
        if (g.size() == 1) {
            // Moving is fine here: all comparisons are done, and each index lies in one group
            // only.
            out.push_back(std::move(rows[g.front()]));
            continue;
        }
        std::vector<std::string> names;
        for (auto i : g) names.push_back(parts[i].location);
        auto const& p = parts[g.front()];
        // Built anew because the location and the "each" differ from the single rows. The first
        // item's parts can speak for the group, as equal messages mean equal counts and reasons.
        out.push_back(script_row(joined_locations(names), p.scripts, p.attention, p.kept, true));
    }
    return out;
}

}  // namespace app::import
