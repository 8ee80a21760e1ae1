// The collection runner's operations on the application: its tabs, the
// scope and order of a run, the selection, and starting, stopping and
// recording runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/velmor_app.h"

namespace app::runner {

using RunnerScope = VelmorApp::RunnerScope;

void open_runner_tab(VelmorApp& app, std::string_view collection_id,
                     std::optional<std::string_view> folder_id);
void close_runner_tab(VelmorApp& app, std::string_view id, platform::ui::Duration now);
void close_active_runner_tab(VelmorApp& app, platform::ui::Duration now);
std::string runner_tab_title(VelmorApp const& app, model::RunnerTab const& tab);
void install_runner_tabs(VelmorApp& app, std::vector<domain::persistence::SessionRunnerTab> const& saved,
                         std::optional<std::string> const& active_id);
void prune_runner_selection(VelmorApp& app);
model::RunnerTab const* active_runner_tab(VelmorApp const& app);
model::RunnerTab* active_runner_tab_mut(VelmorApp& app);
std::optional<RunnerScope> active_runner_scope(VelmorApp const& app);
std::string runner_title(VelmorApp const& app);
std::vector<domain::collection::SavedRequest const*> runner_scope_requests(VelmorApp const& app);
runner::RunOrderList runner_order_list(VelmorApp& app);
void toggle_runner_request_selection(VelmorApp& app, std::string_view request_id);
void toggle_runner_folder_selection(VelmorApp& app, std::string_view folder_id);
void runner_select_all(VelmorApp& app);
void runner_deselect_all(VelmorApp& app);
void toggle_runner_folder_collapsed(VelmorApp& app, std::string_view folder_id);
void runner_expand_all(VelmorApp& app);
void runner_collapse_all(VelmorApp& app);
void show_runner_setup(VelmorApp& app);
void run_collection(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);
void rerun_collection(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);
void start_new_run(VelmorApp& app, platform::ui::Context<VelmorApp>& cx, std::string const& collection_id,
                   std::optional<std::string> const& folder_id, runner::IdSet const& deselected);
void stop_runner(VelmorApp& app, platform::ui::Duration now);
void start_runner(VelmorApp& app, platform::ui::Context<VelmorApp>& cx, std::uint64_t run_id,
                  std::string const& collection_id, storage::EnvironmentSet environment,
                  std::vector<runner::PlanEntry> entries, std::uint64_t passes);
void record_run_result(VelmorApp& app, std::uint64_t run_id, runner::RunResult result);
// A run's message belongs to its runner tab: it shows while that tab is the
// page shown and goes when another is; a run going on behind another page
// leaves that page's status line alone.
void show_run_status(VelmorApp& app, std::string_view runner_tab_id, std::string text, bool is_error = false);
void store_response_cookies(VelmorApp& app, std::string_view url,
                            domain::response::ResponseRecord const& record,
                            std::vector<domain::cookies::Cookie> const& handed_over);
void set_runner_scrollbar_hovered(VelmorApp& app, bool hovered, platform::ui::Duration now);

}  // namespace app::runner
