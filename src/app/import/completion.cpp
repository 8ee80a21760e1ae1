// The completions of the import dialog's imports: what arrived goes into
// the profile, failures and notes into one report, and the status message
// is composed.
#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <utility>

#include "app/import/merge.h"
#include "app/import/report.h"
#include "app/import/sources.h"
#include "domain/import/text_repair.h"

namespace app::import {

namespace {

// What differs between the dialog's sources: the singular noun for the report title, the report's
// kind, the ending of title and status, and the mark for sources already imported.
struct SourceTraits {
    std::string_view label;
    ImportFormat kind;
    std::string_view suffix;
    ImportSource source;
};

SourceTraits traits(DialogSource source) {
    switch (source) {
        case DialogSource::Yaak: return {"workspace", ImportFormat::yaak, " from Yaak", ImportSource::Yaak};
        case DialogSource::Bruno:
            return {"collection folder", ImportFormat::bruno_collection_folder, " from Bruno",
                    ImportSource::Bruno};
        // Leaves the switch for the return below, which also gives the function a value on the
        // path after the switch.
        case DialogSource::Insomnia: break;
    }
    return {"workspace", ImportFormat::insomnia, " from Insomnia", ImportSource::Insomnia};
}

// Puts the separator before each part but the first: "a" and "b" with ", " give "a, b", and an
// empty list gives an empty string.
std::string joined(std::vector<std::string> const& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(separator) : "") + parts[i];
    return out;
}

// Totals of the successful outcomes, whose results are merged one by one.
struct Gathered {
    std::size_t succeeded = 0;
    std::uint64_t requests = 0;
    std::uint64_t environments = 0;
    std::uint64_t collections = 0;
    std::vector<ImportNote> notes;
    std::vector<ScriptSummary> scripts;
    domain::script::translate::ConversionCounts conversion;
};

// Applies one result to the profile and adds its figures to the running totals. Takes the result
// by value because applying it consumes it.
void merge_success(ImportHost& host, ImportResult result, Gathered& g) {
    ++g.succeeded;
    // The counts are read before `result` is moved from below.
    g.requests += result.request_count;
    g.environments += result.environments.size();
    g.collections += result.collections.size();
    auto report = apply_import_result(host, std::move(result));
    // Scripts and notes carry their own report's title as a prefix, so that they can still be told
    // apart in the one combined report.
    append_scripts_prefixed(g.scripts, report.title, report.scripts);
    g.conversion += report.conversion;
    append_notes_prefixed(g.notes, report.title, report.notes);
}

// Moves the notes, scripts and conversion counts out of `g`, so call it after the last merge; the
// plain number totals stay readable.
void store_dialog_report(ImportHost& host, std::size_t outcomes, std::string_view label,
                         std::string_view suffix, ImportFormat kind, Gathered& g) {
    ImportReport report;
    // `outcomes` counts failed items too: 3 with "workspace" and " from Yaak" gives "3 workspaces
    // from Yaak", while 1 gives "1 workspace from Yaak".
    report.title = std::to_string(outcomes) + " " + std::string(label) + (outcomes == 1 ? "" : "s") +
                   std::string(suffix);
    report.notes = std::move(g.notes);
    report.scripts = std::move(g.scripts);
    report.conversion = std::move(g.conversion);
    report.request_count = g.requests;
    report.environment_count = g.environments;
    report.kind = kind;
    store_report(host.import_state(), std::move(report));
}

}  // namespace

// One failed item does not stop the others: it becomes an error note and a name in the status, and
// the loop goes on. `parts` may arrive with messages from the caller, which then come first in the
// status.
void complete_source_import(ImportHost& host, DialogSource source, std::vector<ItemOutcome> outcomes,
                            std::vector<std::string> parts, bool linked) {
    auto t = traits(source);
    Gathered g;
    std::vector<std::string> failed;
    for (auto& outcome : outcomes) {
        if (!outcome.result) {
            auto line = "import: " + outcome.name + " — " + outcome.result.error().message + "\n";
            std::fputs(line.c_str(), stderr);
            g.notes.emplace_back(outcome.name, outcome.result.error().message, true);
            failed.push_back(outcome.name);
            continue;
        }
        merge_success(host, std::move(*outcome.result), g);
    }
    auto succeeded = g.succeeded;
    auto requests = g.requests;
    store_dialog_report(host, outcomes.size(), t.label, t.suffix, t.kind, g);

    if (succeeded >= 1)
        parts.push_back("Imported " + std::to_string(succeeded) + " collection(s), " +
                        std::to_string(requests) + " request(s)");
    if (!failed.empty()) parts.push_back("failed: " + joined(failed, ", "));
    // One success is enough, even beside failures. For Bruno, linked folders count as well, so a
    // run that only linked and merged nothing is still a success.
    bool success = succeeded >= 1 || (source == DialogSource::Bruno && linked);
    if (success) {
        host.import_state().imported_sources.insert(t.source);
        // Two merged items with 14 requests and a failed "Old" from Yaak read "Imported 2
        // collection(s), 14 request(s); failed: Old from Yaak", shown as a success.
        host.set_report_status(joined(parts, "; ") + std::string(t.suffix), false);
    } else {
        host.set_report_status("Import failed: " + joined(parts, "; ") + std::string(t.suffix), true);
    }
}

// Merges the files' results first and the history after them, then builds the status from the
// totals that are not zero.
void complete_postman_import(ImportHost& host, std::vector<ItemOutcome> outcomes,
                             std::vector<SavedRequest> history) {
    Gathered g;
    // Runs before the history is merged, so the profile receives the repaired texts, and its notes
    // stand ahead of those of the files.
    domain::import::repair_request_texts(history, "History", g.notes);
    for (auto& outcome : outcomes) {
        if (!outcome.result) {
            g.notes.emplace_back(outcome.name, outcome.result.error().message, true);
            continue;
        }
        merge_success(host, std::move(*outcome.result), g);
    }
    auto collections = g.collections, environments = g.environments, requests = g.requests;
    if (!outcomes.empty())
        store_dialog_report(host, outcomes.size(), "file", " from Postman", ImportFormat::other, g);

    // Taken before the move below empties the list. It counts entries as read, so repeated ids
    // count each time although only one of them is kept.
    auto const history_count = history.size();
    if (!history.empty()) {
        merge_history(host.history(), std::move(history));
        host.save_app_state();
    }

    std::vector<std::string> parts;
    // Zero totals are left out: 2 collections, no environments, 5 requests and 1 history entry
    // give "Imported 2 collection(s), 5 request(s), 1 history item(s) from Postman".
    if (collections) parts.push_back(std::to_string(collections) + " collection(s)");
    if (environments) parts.push_back(std::to_string(environments) + " environment(s)");
    if (requests) parts.push_back(std::to_string(requests) + " request(s)");
    if (history_count) parts.push_back(std::to_string(history_count) + " history item(s)");
    if (parts.empty()) {
        host.set_report_status(std::string(kNoPostmanData), false);
        return;
    }
    host.import_state().imported_sources.insert(ImportSource::Postman);
    host.set_report_status("Imported " + joined(parts, ", ") + " from Postman", false);
}

void merge_history(domain::collection::EntryList& history, std::vector<SavedRequest> entries) {
    // Each entry goes to the front in turn, so the last one read of an id is
    // the one kept, and the entries end up in reverse reading order.
    std::unordered_map<std::string, std::size_t> last;
    // Later indexes overwrite earlier ones, so the map ends with the last position of each id.
    for (std::size_t i = 0; i < entries.size(); ++i) last[entries[i].id] = i;
    domain::collection::EntryList merged;
    merged.reserve(history.size() + last.size());
    // Walks backwards and takes an entry only at its id's last position. Ids A, B, A at 0, 1, 2
    // give A from 2, then B from 1; the A at 0 is dropped. The test in the loop reads the id
    // before that entry is moved from.
    for (std::size_t i = entries.size(); i-- > 0;)
        if (last[entries[i].id] == i) merged.push_back(std::move(entries[i]));
    // An existing entry whose id was also imported gives way to the imported one; the rest follow
    // in their old order.
    for (auto const& h : history.entries())
        if (!last.contains(h->id)) merged.push_back(h);
    // Newest first. The sort must be stable: entries with equal timestamps keep the order built
    // above, imported ones ahead of existing ones.
    merged.stable_sort(
        [](SavedRequest const& a, SavedRequest const& b) { return a.timestamp > b.timestamp; });
    history = std::move(merged);
}

}  // namespace app::import
