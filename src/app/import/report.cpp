#include "app/import/report.h"

#include <algorithm>
#include <utility>

#include "domain/import/item_names.h"

namespace app::import {

namespace {

std::string plural(std::uint64_t n, std::string_view word) {
    return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

}  // namespace

std::string count_parts(std::uint64_t requests, std::uint64_t environments) {
    std::string out;
    if (requests != 0 || environments == 0) out = plural(requests, "request");
    if (environments != 0) out += (out.empty() ? "" : ", ") + plural(environments, "environment");
    return out;
}

void store_report(ImportState& state, ImportReport report) {
    std::stable_sort(report.notes.begin(), report.notes.end(),
                     [](ImportNote const& a, ImportNote const& b) { return a.skipped && !b.skipped; });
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
    report.message.clear();
    state.import_report = std::move(report);
}

void show_import_report(ImportHost& host, ImportReport report) {
    auto message = report.message;
    store_report(host.import_state(), std::move(report));
    host.set_status(std::move(message), false);
}

std::string report_header(ImportReport const& report) {
    std::string out = "\"" + report.title + "\"";
    if (report.kind != ImportFormat::other)
        out += " · " + std::string(domain::import::format_label(report.kind));
    out += " · " + count_parts(report.request_count, report.environment_count);
    return out;
}

std::string report_notes_text(ImportReport const& report) {
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(report.notes.size());
    for (auto const& n : report.notes) pairs.emplace_back(n.location, n.message);
    return domain::import::format_pair_lines(pairs);
}

std::string conversion_summary(domain::script::translate::ConversionCounts const& counts) {
    if (counts.converted == 0 && counts.unchanged == 0 && counts.kept == 0) return {};
    return "Script conversion: " + std::to_string(counts.converted) + " converted, " +
           std::to_string(counts.unchanged) + " kept in their dialect, " + std::to_string(counts.kept) +
           " refused";
}

std::string_view script_kind_label(domain::opencollection::ScriptKind kind) {
    using domain::opencollection::ScriptKind;
    switch (kind) {
        case ScriptKind::before_request: return "Pre-request script";
        case ScriptKind::after_response: return "Post-response script";
        case ScriptKind::tests: return "Tests script";
    }
    return "Script";
}

std::string report_text(ImportReport const& report) {
    auto out = report_notes_text(report);
    if (auto line = conversion_summary(report.conversion); !line.empty()) out += line + "\n";
    for (auto const& s : report.conversion.refused)
        out += s.location + " — " + std::string(script_kind_label(s.kind)) + " " + s.reason + "\n";
    if (report.scripts.empty()) return out;
    std::uint64_t total = 0, clean = 0, attention = 0;
    for (auto const& s : report.scripts) {
        total += s.scripts;
        (s.attention == 0 ? clean : attention) += s.scripts;
    }
    out += "Scripts: " + std::to_string(total) + " total, " + std::to_string(clean) + " converted cleanly, " +
           std::to_string(attention) + " need attention\n";
    for (auto const& s : report.scripts) {
        auto word = s.scripts == 1 ? "script" : "scripts";
        out += s.location + " — " + std::to_string(s.scripts) + " " + word;
        if (s.attention != 0)
            out += ", " + std::to_string(s.attention) + " line(s) need attention\n";
        else
            out += " converted\n";
    }
    return out;
}

}  // namespace app::import
