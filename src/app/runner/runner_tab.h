// One runner tab of the main window (`RunnerTab`): the collection or folder
// it runs, the selection and folding of its run order, its place in the
// title-bar strip, its current or last run and the scroll states of its two
// lists; and what the session keeps of it (`SessionRunnerTab`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/runner/run_order.h"
#include "app/runner/run_state.h"
#include "components/scrollbars.h"
#include "components/tween.h"
#include "domain/persistence/session.h"
#include "platform/ui/list.h"

namespace app::runner {

struct RunnerTab {
    std::string id;
    std::string collection_id;
    std::optional<std::string> folder_id;
    std::vector<std::string> opened_request_tab_ids;
    std::optional<RunState> run;
    IdSet deselected;
    IdSet collapsed_folders;
    platform::ui::ListState results_list;
    platform::ui::UniformListScrollHandle setup_list;
    std::uint64_t strip_index = 0;
    std::uint64_t iterations = 1;
    std::vector<std::vector<std::pair<std::string, std::string>>> iteration_data;
    bool results_shown = false;
    RunFilter result_filter = RunFilter::All;
};

// The runner page's shared scrollbar state: one fade and one drag for both
// of its lists.
struct RunnerScrollbar {
    components::ScalarTween fade;
    components::ScrollbarDrag drag;
};

domain::persistence::SessionRunnerTab session_record(RunnerTab const& tab);
std::vector<domain::persistence::SessionRunnerTab> session_records(std::vector<RunnerTab> const& tabs);

struct RestoredRunnerTabs {
    std::vector<RunnerTab> tabs;
    std::optional<std::string> active_id;
    std::uint64_t highest = 0;
};

// Saved opened ids that name no current request tab go, strip indexes are
// clamped to the request tab count; collections are not looked at.
RestoredRunnerTabs restore_runner_tabs(std::vector<domain::persistence::SessionRunnerTab> const& saved,
                                       std::optional<std::string> const& active_id,
                                       std::vector<std::string> const& request_tab_ids);

}  // namespace app::runner
