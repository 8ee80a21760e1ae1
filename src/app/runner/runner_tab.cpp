/*
 * Converts runner tabs into the records the session stores and builds tabs again from them. The
 * id, scope, selection, folding, strip place and opened request tabs make the trip; a run, its
 * results and the iteration settings are at their defaults after a restore. Restoring checks the
 * records against the ids of the request tabs, so those must be known first.
 */
#include "app/runner/runner_tab.h"

#include <algorithm>

#include "app/model/tab_state.h"

namespace app::runner {

domain::persistence::SessionRunnerTab session_record(RunnerTab const& tab) {
    // The values fill the record by position, so their order must follow that of its fields.
    return {tab.id,
            tab.collection_id,
            tab.folder_id,
            {tab.deselected.begin(), tab.deselected.end()},
            {tab.collapsed_folders.begin(), tab.collapsed_folders.end()},
            tab.strip_index,
            tab.opened_request_tab_ids};
}

std::vector<domain::persistence::SessionRunnerTab> session_records(std::vector<RunnerTab> const& tabs) {
    std::vector<domain::persistence::SessionRunnerTab> out;
    out.reserve(tabs.size());
    for (auto const& t : tabs) out.push_back(session_record(t));
    return out;
}

RestoredRunnerTabs restore_runner_tabs(std::vector<domain::persistence::SessionRunnerTab> const& saved,
                                       std::optional<std::string> const& active_id,
                                       std::vector<std::string> const& request_tab_ids) {
    RestoredRunnerTabs out;
    IdSet const request_ids(request_tab_ids.begin(), request_tab_ids.end());
    for (auto const& s : saved) {
        // With numbers 3 and 7 saved, `highest` ends at 7; an id without the prefix is restored
        // but does not count.
        if (s.id.starts_with(model::kRunnerTabPrefix))
            out.highest = std::max(out.highest, model::tab_number(s.id, model::kRunnerTabPrefix).value_or(0));
        RunnerTab tab;
        tab.id = s.id;
        tab.collection_id = s.collection_id;
        tab.folder_id = s.folder_id;
        for (auto const& id : s.opened_request_tab_ids)
            if (request_ids.contains(id)) tab.opened_request_tab_ids.push_back(id);
        tab.deselected = IdSet(s.deselected.begin(), s.deselected.end());
        tab.collapsed_folders = IdSet(s.collapsed_folders.begin(), s.collapsed_folders.end());
        tab.strip_index = std::min<std::uint64_t>(s.strip_index, request_tab_ids.size());
        out.tabs.push_back(std::move(tab));
    }
    if (active_id && std::ranges::any_of(out.tabs, [&](auto const& t) { return t.id == *active_id; }))
        out.active_id = active_id;
    return out;
}

}  // namespace app::runner
