// The git panel's operations on the application: targets and the picker,
// entry actions and staging, the commit editor, confirmations, the project
// diff page and its hunks, remote operations and their credential prompt,
// the keyboard, the graph page and the status refresh.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/velmor_app.h"

namespace app::collection_git::panel {

using GitContext = platform::ui::Context<VelmorApp>;

// Targets, tabs and the commit draft.
std::vector<collection_git::GitTarget> git_targets(VelmorApp const& app);
std::optional<collection_git::GitTarget> current_git_target(VelmorApp const& app);
void select_git_target(VelmorApp& app, std::string id, GitContext& cx);
void set_git_panel_tab(VelmorApp& app, bool history);
void flush_commit_draft(VelmorApp& app, GitContext& cx);
void dismiss_git_picker(VelmorApp& app);
void close_git_picker(VelmorApp& app);
// The branch and stash picker.
void open_git_picker(VelmorApp& app, collection_git::GitPickerTab tab, bool tabs_switchable);
// Once per frame, before the picker is drawn.
void sync_git_picker(VelmorApp& app, bool alt_held);
void set_git_picker_tab(VelmorApp& app, collection_git::GitPickerTab tab);
void move_git_picker_selection(VelmorApp& app, std::int64_t step);
void select_git_picker_edge(VelmorApp& app, bool last);
void scroll_git_picker_to_selection(VelmorApp& app);
void confirm_git_picker(VelmorApp& app, bool secondary, GitContext& cx);
void switch_git_branch(VelmorApp& app, collection_git::GitBranchInfo branch, GitContext& cx);
void create_git_branch(VelmorApp& app, std::string name, bool from_default, GitContext& cx);
void delete_picked_branch(VelmorApp& app, std::size_t row, bool force, GitContext& cx);
void add_git_remote(VelmorApp& app, std::string name, std::string url, GitContext& cx);
void drop_stash(VelmorApp& app, std::size_t index, GitContext& cx);
void view_picked_stash(VelmorApp& app, std::size_t index, GitContext& cx);
// Entry actions.
void click_entry_stage_box(VelmorApp& app, std::string path, GitContext& cx);
void open_entry(VelmorApp& app, std::string const& path, bool modifier, GitContext& cx);
void discard_paths(VelmorApp& app, std::vector<std::string> const& paths, GitContext& cx);
// Ask first (through `request_discard`).
void discard_path(VelmorApp& app, std::string const& path, GitContext& cx);
// A group header or folder row key, or a bare group name.
void discard_group(VelmorApp& app, std::string const& key, GitContext& cx);
void ignore_path(VelmorApp& app, std::string path, bool exclude, GitContext& cx);
void lookup_base_branch(VelmorApp& app, std::string folder, std::optional<std::string> branch,
                        GitContext& cx);
void open_changed_item(VelmorApp& app, std::string const& path);
// Staging.
void stage_paths(VelmorApp& app, std::vector<std::string> paths, bool stage, GitContext& cx);
void start_staging_job(VelmorApp& app, GitContext& cx);
void toggle_entry_staged(VelmorApp& app, std::string const& path, GitContext& cx);
// Mode 0 stage, 1 unstage, 2 by state.
void stage_rows(VelmorApp& app, std::vector<std::string> paths, int mode, GitContext& cx);
void toggle_folder_staged(VelmorApp& app, std::string const& key, GitContext& cx);
void stage_all_entries(VelmorApp& app, bool stage, GitContext& cx);
// The commit editor.
// Without a context the message is filled through the root view's handle
// (or only from the last commit's subject when there is none).
void set_commit_amend(VelmorApp& app, bool on, GitContext* cx);
void add_coauthor(VelmorApp& app, collection_git::CommitAuthor const& author);
// Opens the co-author picker, or closes it when open.
void load_coauthors(VelmorApp& app, GitContext& cx);
void open_commit_modal(VelmorApp& app);
void close_commit_modal(VelmorApp& app);
void show_git_error(VelmorApp& app, std::string text, GitContext& cx);
// Confirmations.
void request_discard(VelmorApp& app, std::vector<std::string> paths, collection_git::GitConfirmAction action,
                     GitContext& cx);
void open_git_confirmation(VelmorApp& app, std::string title, std::string message,
                           std::string_view confirm_label, collection_git::GitConfirmAction action);
void confirm_git_action(VelmorApp& app, GitContext& cx);
void cancel_git_confirmation(VelmorApp& app);
// The project diff page.
void open_project_diff(VelmorApp& app, collection_git::ProjectDiffRequest request,
                       std::optional<std::string> reveal, GitContext& cx);
void open_file_diff(VelmorApp& app, std::string path, GitContext& cx);
void open_branch_diff(VelmorApp& app, GitContext& cx);
void show_project_diff(VelmorApp& app, std::optional<std::string> reveal, GitContext& cx);
void close_project_diff(VelmorApp& app);
void load_project_diff(VelmorApp& app, std::optional<std::string> reveal, GitContext& cx);
void refresh_staged_hunks(VelmorApp& app, GitContext& cx);
void open_commit_diff(VelmorApp& app, std::string sha, std::string subject, GitContext& cx);
void open_stash_diff(VelmorApp& app, std::size_t n, GitContext& cx);
void toggle_diff_file_collapsed(VelmorApp& app, std::string const& path);
void toggle_all_diff_files(VelmorApp& app);
void set_project_diff_scope(VelmorApp& app, collection_git::DiffScope scope, GitContext& cx);
void open_diff_file(VelmorApp& app, std::string path, GitContext& cx);
// Hunks and conflict blocks.
void stage_hunk(VelmorApp& app, std::size_t file, std::size_t hunk, bool advance, GitContext& cx);
void unstage_hunk(VelmorApp& app, std::size_t file, std::size_t hunk, bool advance, GitContext& cx);
void confirm_restore_hunk(VelmorApp& app, std::size_t file, std::size_t hunk, bool advance, GitContext& cx);
void restore_hunk(VelmorApp& app, std::string patch, GitContext& cx);
void resolve_conflict(VelmorApp& app, std::size_t file, std::size_t block,
                      collection_git::ConflictChoice choice, GitContext& cx);
bool can_stage_hunk(VelmorApp const& app, std::size_t file);
// Operations.
void run_git_operation(VelmorApp& app, std::string_view label, std::size_t stash, bool pop, GitContext& cx);
void git_init_task(VelmorApp& app, GitContext& cx);
void git_commit(VelmorApp& app, GitContext& cx);
void git_fetch(VelmorApp& app, GitContext& cx);
void git_fetch_all(VelmorApp& app, GitContext& cx);
void git_fetch_from(VelmorApp& app, std::string remote, GitContext& cx);
void git_pull(VelmorApp& app, bool rebase, GitContext& cx);
void git_push(VelmorApp& app, std::optional<std::string> remote, GitContext& cx);
// Publishes to the origin typed in `GitRemoteUrl`.
void git_push_task(VelmorApp& app, GitContext& cx);
// With the message typed in `GitStashMessage`.
void git_stash(VelmorApp& app, collection_git::GitStashKind kind, GitContext& cx);
// The branch named in `GitBranchName`.
void git_create_branch_task(VelmorApp& app, GitContext& cx);
void uncommit(VelmorApp& app, GitContext& cx);
// Asks first when the commit was pushed.
void request_uncommit(VelmorApp& app, GitContext& cx);
// The stash page: 0 apply, 1 pop, 2 drop.
void stash_page_action(VelmorApp& app, int kind, GitContext& cx);
void close_stash_modal(VelmorApp& app);
void confirm_drop_stash(VelmorApp& app, std::size_t index);
void open_pull_request_page(VelmorApp& app, GitContext& cx);
void pop_latest_stash(VelmorApp& app, GitContext& cx);
void confirm_force_push(VelmorApp& app);
// With the repository folder the operation ran in, the collections there
// are read again when it may have changed their files.
void finish_git_operation(VelmorApp& app, std::string_view label, std::optional<std::string> details,
                          bool failed, std::string_view folder = {});
// The credential prompt of remote operations.
collection_git::PromptSender start_git_prompt_task(VelmorApp& app, GitContext& cx);
void submit_git_prompt(VelmorApp& app);
void cancel_git_prompt(VelmorApp& app);
// The keyboard: the Changes list, the chord's second key, the way from
// the message to the list, menus, hunks and the history lists.
bool handle_git_key(VelmorApp& app, platform::ui::Keystroke const& stroke, GitContext& cx);
bool run_git_key_action(VelmorApp& app, std::string_view key, bool shift, GitContext& cx);
bool enter_git_changes(VelmorApp& app, std::string_view key, bool alt, GitContext& cx);
void focus_commit_message_from_list(VelmorApp& app);
// Keeps a selected row that still exists, else selects the first row.
void select_first_change_row(VelmorApp& app);
bool git_keys_active(VelmorApp const& app);
std::optional<std::pair<collection_git::git_changes::ChangeRow, std::size_t>> selected_change_row(
    VelmorApp& app);
void move_change_selection(VelmorApp& app, collection_git::ChangeMove mode, bool keep_anchor);
void select_change_row(VelmorApp& app, std::string key, bool keep_anchor);
void scroll_change_selection(VelmorApp& app);
void set_change_row_folded(VelmorApp& app, collection_git::git_changes::ChangeRow const& row, bool fold);
void toggle_change_folder(VelmorApp& app, std::string_view group, std::string_view path);
std::vector<std::string> paths_of_row(VelmorApp& app, collection_git::git_changes::ChangeRow const& row);
std::optional<std::string> change_row_key_at(VelmorApp& app, std::size_t index);
bool handle_menu_key(VelmorApp& app, std::string_view key, platform::ui::Modifiers const& m, GitContext& cx);
// Without a context the graph's commit details are not loaded.
bool move_git_history_selection(VelmorApp& app, int delta, GitContext* cx);
void load_commit_details(VelmorApp& app, GitContext& cx);
// The graph page: keys, search, path history, links and dividers.
bool graph_key_down(VelmorApp& app, std::string_view key, platform::ui::Modifiers const& m, GitContext& cx);
void submit_graph_search(VelmorApp& app, GitContext& cx);
void step_graph_search(VelmorApp& app, bool forward, GitContext& cx);
// Only while they belong to the search text and case mode shown.
std::vector<std::size_t> graph_search_matches(VelmorApp const& app);
void apply_graph_search_result(VelmorApp& app, std::string const& query, bool case_sensitive,
                               platform::Result<std::vector<std::string>> const& result, GitContext& cx);
void close_graph_search(VelmorApp& app);
void open_path_history(VelmorApp& app, std::string path);
void close_path_history(VelmorApp& app);
void open_commit_on_host(VelmorApp& app, std::string const& sha, GitContext& cx);
void copy_selected_commit_sha(VelmorApp& app, GitContext& cx);
void mark_graph_copied(VelmorApp& app, std::string label, GitContext& cx);
void drag_graph_divider(VelmorApp& app, float x);
void open_selected_commit_diff(VelmorApp& app, GitContext& cx);
void open_selected_commit_menu(VelmorApp& app);
void open_commit_menu(VelmorApp& app, std::string sha, std::string subject, std::vector<std::string> names,
                      platform::ui::Point at);
void toggle_selected_hunk_staged(VelmorApp& app, int mode, bool advance, GitContext& cx);
void restore_selected_hunk(VelmorApp& app, GitContext& cx);
void commit_from_toolbar(VelmorApp& app, GitContext& cx);
// The git graph page.
void open_git_graph_tab(VelmorApp& app);
void close_git_graph_tab(VelmorApp& app);
void show_commit_in_graph(VelmorApp& app, std::string sha);
// The hosting-site link of an opened commit, read in the background.
void look_up_commit_web_base(VelmorApp& app);
// The status refresh.
void refresh_git_status(VelmorApp& app, GitContext& cx);
// What the linked-folder watcher's drain reports for a collection.
void note_linked_change(VelmorApp& app, std::string_view collection_id, platform::ui::Duration now);
// A collection read again from its folder: the panel's repository is read
// with it, so the branch follows a checkout the moment the open tab does.
void note_linked_reload(VelmorApp& app, std::string_view collection_id);
void apply_git_refresh(VelmorApp& app, std::string const& folder, collection_git::GitRefreshResult result,
                       GitContext& cx);

}  // namespace app::collection_git::panel
