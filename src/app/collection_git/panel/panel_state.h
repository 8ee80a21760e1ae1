// The git panel's state block (`CollectionGitState`) inside `VelmorApp`: the
// target picked, the status of its repository, the commit editor, the
// changes list's selection and folds, the lists of the last full read, the
// graph and history block, the refresh bookkeeping, the project diff page,
// the waiting confirmation, the operation in flight and its notice, the
// credential prompt, and the panel's transient menus. Plain data plus the
// few queries and resets that only read or write the block; everything runs
// on the UI thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/collection_git/askpass.h"
#include "app/collection_git/changes/changes_memo.h"
#include "app/collection_git/commit_draft.h"
#include "app/collection_git/commit_log.h"
#include "app/collection_git/graph_lanes.h"
#include "app/collection_git/graph_state.h"
#include "app/collection_git/history.h"
#include "app/collection_git/lookups.h"
#include "app/collection_git/panel/confirm.h"
#include "app/collection_git/panel/project_diff_state.h"
#include "app/collection_git/panel/refresh_read.h"
#include "app/collection_git/picker_state.h"
#include "app/collection_git/remote_icons.h"
#include "app/collection_git/repo_commands.h"
#include "app/collection_git/repo_queries.h"
#include "app/collection_git/status.h"
#include "app/model/input_field.h"
#include "components/scrollbars.h"
#include "platform/thread/channel.h"
#include "platform/ui/dispatcher.h"
#include "platform/ui/geometry.h"
#include "platform/ui/list.h"

namespace app::collection_git {

using platform::ui::Duration;

inline constexpr std::size_t kGraphPageSize = 400;
inline constexpr std::size_t kHistoryPageSize = 500;
inline constexpr float kGraphDetailsWidth = 300;
inline constexpr float kGitPanelWidth = 320;
inline constexpr float kGitPanelMinWidth = 240;
// Description, Date, Author, Commit.
inline constexpr std::array<float, 4> kGraphColumnWidths = {0.6192f, 0.1032f, 0.0860f, 0.0516f};

// A collection usable as git target; built on demand, never stored.
struct GitTarget {
    std::string id;
    std::string name;
    std::string folder;
    friend bool operator==(GitTarget const&, GitTarget const&) = default;
};

// The panel's result line.
struct GitNotice {
    std::optional<std::string> text;
    bool is_error = false;
    std::optional<Duration> shown_at;
};

// The branch the current branch is compared with.
struct BaseBranchLookup {
    // The branch the lookup was made for; absent before the first one.
    std::optional<std::string> for_branch;
    std::optional<BaseBranch> base;
};

// What the notice offers beside its text, in this order.
enum class GitNoticeAction { ViewLog, CreatePullRequest };

struct StagingRequest {
    std::vector<std::string> paths;
    bool stage = true;
};

enum class GitPickerTab { Branches, Stashes };

struct EntryMenu {
    std::string path;
    platform::ui::Point at;
};

struct HistoryMenu {
    std::string sha;
    std::string subject;
    std::vector<std::string> tags;
    platform::ui::Point at;
    // The ref the menu was opened on, if any.
    std::optional<std::string> ref;
    bool copy_tag_open = false;
};

struct ChangesMenu {
    std::optional<std::string> folder;
    platform::ui::Point at;
};

struct GraphSearchState {
    std::string query;
    std::set<std::string> shas;
    bool case_sensitive = false;
    bool pending = false;
    bool failed = false;
};

// Graph, Description, Date, Author and Commit are shown at first.
inline constexpr std::size_t kGraphColumnCount = 5;

struct CollectionGitState {
    // ---- target ----
    std::optional<std::string> selected_target_id;

    // ---- repository status ----
    std::optional<GitStatus> status;
    // Bumped by `status_changed` on every write to `status`, entries edited
    // in place included: the changes list rebuilds its rows when it moves.
    std::uint64_t status_generation = 0;
    std::vector<std::string> conflict_paths;
    std::vector<std::string> resolved_conflicts;
    BaseBranchLookup base_branch;
    bool base_lookup_running = false;

    // ---- commit editor ----
    // The text of the `GitCommitMessage` field.
    std::string message;
    bool amend = false;
    bool signoff = false;
    bool no_verify = false;
    bool commit_modal_open = false;
    bool commit_editor_expanded = false;
    // Target folder -> the message written for it before switching away.
    std::map<std::string, std::string> message_drafts;
    DraftState draft;

    // ---- changes list ----
    // Rows are found by key, so that a rebuilt list keeps its selection.
    std::optional<std::string> selected_row_key;
    // Paths marked with the pointer.
    std::vector<std::string> selected_paths;
    std::optional<std::string> selection_anchor;
    bool shift_held = false;
    std::vector<std::string> collapsed_groups;
    std::vector<std::string> collapsed_folders;
    mutable git_changes::ChangesViewCache changes_view_cache;

    // ---- pickers and the lists of the last full read ----
    bool picker_open = false;
    GitPickerTab picker_tab = GitPickerTab::Branches;
    bool picker_tabs_switchable = false;
    // The text of the `GitPickerQuery` field.
    std::string picker_query;
    std::string picker_query_seen;
    std::optional<std::string> picker_remote_url;
    components::ScrollbarDrag picker_scrollbar_drag;
    std::optional<model::InputField> picker_saved_focus;
    bool branch_filter_menu_open = false;
    std::uint8_t branch_filter_highlight = 0;
    BranchFilter branch_filter = BranchFilter::All;
    // Readers clamp it to the last row.
    std::size_t picker_selection = 0;
    std::optional<std::string> picker_selected_key;
    // The query, selection and row key of the tab not shown.
    std::string picker_other_query;
    std::size_t picker_other_selection = 0;
    std::optional<std::string> picker_other_key;
    // Alt held: the delete action deletes by force.
    bool picker_force_modifier = false;
    // The picker's two lists (rows of their own heights) and the key of the
    // inputs the list drawn last was built from: equal keys keep the scroll.
    platform::ui::ListState branch_list_state;
    platform::ui::ListState stash_list_state;
    mutable std::optional<PickerListKey> picker_list_key;
    // The row whose delete button is under the pointer.
    std::optional<std::size_t> picker_hovered_delete;
    mutable RowMemo<BranchRowsKey, BranchPickerRow> branch_rows_memo;
    mutable RowMemo<StashRowsKey, StashPickerRow> stash_rows_memo;
    std::optional<std::string_view> remote_pick_operation;  // "fetch" or "push"
    std::vector<std::string> remote_names;
    std::vector<GitBranchInfo> branches;
    std::vector<std::pair<std::string, bool>> local_branch_list;
    std::vector<GitStashInfo> stashes;
    std::size_t stash_count = 0;
    DefaultBranchHints default_branch_hints;
    std::uint64_t branches_generation = 0;
    std::uint64_t stashes_generation = 0;
    std::optional<std::string> pushed_upstream_remote;
    std::optional<std::string> short_head;
    std::vector<RemoteIcon> remote_host_icons;
    std::optional<LastCommit> last_commit;

    // ---- commit graph ----
    std::vector<GraphCommit> graph_commits;
    std::vector<GraphLaneRow> graph_lanes;
    std::size_t graph_lane_count = 0;
    bool graph_loaded = false;
    std::optional<std::string> graph_error;
    std::size_t graph_page_size = kGraphPageSize;
    std::uint64_t graph_generation = 0;
    std::optional<std::string> graph_path;
    std::optional<std::size_t> graph_selection;
    std::optional<std::string> graph_pending_sha;
    std::optional<CommitDetails> commit_details;
    std::optional<HostingWebBase> commit_web_base;
    bool graph_search_open = false;
    bool graph_search_case_sensitive = false;
    std::optional<GraphSearchState> graph_search;
    std::vector<std::size_t> graph_search_matches;
    std::array<float, 4> graph_column_widths = kGraphColumnWidths;
    float graph_details_width = kGraphDetailsWidth;
    GraphDrag graph_drag;
    float graph_drag_last_x = 0;
    // The table's width at its last layout, for the column drags.
    float graph_table_width = 0;
    // What was copied last ("sha" or "email") and when.
    std::optional<std::pair<std::string, Duration>> graph_copied;
    std::array<bool, kGraphColumnCount> graph_columns_shown = {true, true, true, true, true};
    platform::ui::UniformListScrollHandle graph_list;
    // How the detail panel lists a commit's files: as a folder tree or flat,
    // and the folder keys folded in the tree. Both outlive the commit shown,
    // so a fold applies to every commit with that folder.
    bool detail_tree_view = true;
    std::set<std::string> detail_collapsed_folders;

    // ---- history ----
    bool history_tab = false;
    bool history_loaded = false;
    std::optional<std::string> history_error;
    std::vector<HistoryCommit> history;
    std::optional<std::size_t> history_selection;
    std::size_t history_page_size = kHistoryPageSize;
    bool history_keyboard_nav = false;
    platform::ui::UniformListScrollHandle history_list;
    platform::ui::UniformListScrollHandle changes_list;

    // ---- status refresh ----
    bool git_panel_open = false;
    // Whether the sidebar was collapsed when the panel opened in its place:
    // hiding the panel there gives the sidebar back as it was.
    bool sidebar_collapsed_under_git = false;
    bool refresh_in_flight = false;
    bool refresh_requested = false;
    bool light_refresh_requested = false;
    std::optional<Duration> last_refresh_at;
    std::optional<Duration> last_full_refresh_at;
    std::optional<Duration> outside_change_at;
    std::optional<Duration> local_save_at;
    std::uint64_t seen_save_generation = 0;
    std::optional<std::string> last_status_folder;
    bool not_a_repository = false;
    std::uint64_t last_entries_fingerprint = 0;
    std::uint64_t last_paths_fingerprint = 0;
    LineCounts line_counts;
    std::optional<std::uint64_t> line_counts_fingerprint;

    // ---- staging ----
    std::vector<StagingRequest> pending_stage_requests;
    bool staging_in_flight = false;

    // ---- project diff ----
    std::optional<ProjectDiffState> project_diff;
    std::optional<ProjectDiffRequest> pending_diff_request;
    // The commit header shows the message's body; opening a commit folds it.
    bool commit_description_open = false;
    // Numbers the page loads, staged rereads and commit reads; never reset.
    std::uint64_t diff_requests = 0;

    // ---- confirmation, operation, prompt ----
    std::optional<GitConfirmation> pending_confirmation;
    std::optional<std::string_view> busy_label;
    GitNotice notice;
    std::optional<std::string> pending_git_prompt;
    std::optional<AskpassReply> pending_git_reply;
    bool remote_url_prompt_open = false;
    // The remote log of the last fetch, pull or push that printed output.
    std::optional<std::string> remote_log;
    // The window that shows `remote_log` is open.
    bool remote_log_open = false;
    std::vector<GitNoticeAction> notice_actions;
    // Numbers the background answers that fill the panel (the amend fill,
    // the co-author list, the pull request page), so that a late answer to
    // an older request is dropped.
    std::uint64_t answer_requests = 0;
    std::uint64_t amend_request = 0;
    std::uint64_t coauthor_request = 0;
    std::uint64_t pull_request_request = 0;
    std::uint64_t web_base_request = 0;

    // ---- panel and transient menus ----
    float panel_width = kGitPanelWidth;
    bool target_menu_open = false;
    bool view_options_menu_open = false;
    bool stage_menu_open = false;
    bool remote_menu_open = false;
    bool commit_menu_open = false;
    bool graph_columns_menu_open = false;
    // The inline input of a new branch's name.
    bool new_branch_input_open = false;
    std::optional<EntryMenu> entry_menu;
    std::optional<HistoryMenu> history_menu;
    // The commit menu was opened from the graph page, not the history list.
    bool history_menu_from_graph = false;
    std::optional<ChangesMenu> changes_menu;
    std::optional<std::vector<CommitAuthor>> coauthor_picker;

    // The folder git commands run in: the status's, else the target's.
    std::optional<std::string> repo_folder(std::optional<GitTarget> const& target) const;

    // Why committing is impossible now; none when it is possible.
    std::optional<std::string_view> commit_blocker() const;
    // What a commit now records: the message trimmed, or, left blank, the
    // suggested title its placeholder shows (not for an amend, which keeps
    // the last commit's words unless new ones are typed).
    std::string commit_message() const;
    // The message's first line has more characters than `limit` (0: never).
    bool commit_title_too_long(std::uint32_t limit) const;
    // The entries under a group header or folder row key, in status order.
    std::vector<GitStatusEntry const*> entries_of_group(
        std::string_view key, domain::persistence::GitPanelPrefs const& prefs) const;

    // The picker's rows: one shared list per input.
    BranchRows filtered_branches() const;
    StashRows filtered_stashes() const;
    // The full branch list, else the local branches read before it.
    std::vector<GitBranchInfo> branch_entries() const;
    std::size_t picker_row_count() const;
    // The selection clamped to the rows of the shown tab.
    std::size_t git_picker_selection() const;
    std::optional<StashPickerRow> picked_stash() const;
    std::optional<std::size_t> picked_stash_index() const;
    // The key of row `index` of the shown tab; none past the end.
    std::optional<std::string> picker_row_label(std::size_t index) const;
    // After a delete or drop succeeded.
    void forget_branch(std::string const& name, bool is_remote);
    void forget_stash(std::size_t index);

    bool has_transient_ui() const;
    void clear_transient_ui();
    void status_changed() { ++status_generation; }
    void update_search_match_rows();
    void swap_message_draft(std::optional<std::string> const& previous,
                            std::optional<std::string> const& next);
    // The rows for the current status and preferences, rebuilt only when an
    // input changed; empty without a status.
    std::shared_ptr<git_changes::ChangesView const> changes_view(
        domain::persistence::GitPanelPrefs const& prefs) const;
    // A fresh number for a project diff load or reread.
    std::uint64_t next_diff_request() { return ++diff_requests; }
};

// The window's record of the popover menu that is open (its element id), for
// the views of this thread; the panel's transient reset clears it.
std::optional<std::string>& open_popover_menu();

}  // namespace app::collection_git
