/*
 * Lays out the settings window's switches as constant tables, where a row joins an element id, a
 * title, a description, a function that reads the state and a function that a press runs. The
 * readers take a const VelmorApp and look at its settings at the time of the call, so the tables
 * hold no state and nothing has to be refreshed after a change. The actions write the same
 * settings: most git panel preferences then go through apply_git_panel_prefs, which informs the
 * git host before saving, while the other actions written here save directly. The functions at the
 * end hand the tables out as spans, one per group of switches.
 */
#include "app/shell/settings_switches.h"

#include <array>

#include "app/shell/settings_ops.h"
#include "app/velmor_app.h"

namespace app::shell {

namespace {

using domain::persistence::GitEntryClick;
using domain::persistence::GitGroupBy;
using domain::persistence::GitPanelDock;
using domain::persistence::GitPanelPrefs;
using domain::persistence::GitPathStyle;
using domain::persistence::GitSortBy;
using domain::persistence::GitStatusStyle;
using Row = SettingsSwitchRow;

// The member pointer is a template argument rather than a captured value, so each instantiation is
// an ordinary function whose address is a constant and can stand in a constexpr row. One template
// thus serves every plain bool of Settings.
template <bool model::Settings::*Field>
bool setting(VelmorApp const& a) {
    return a.settings.*Field;
}

// As `setting`, for the flags one level down in git_panel. The two can't be swapped by mistake: a
// pointer to a member of the other struct does not match the template parameter.
template <bool GitPanelPrefs::*Field>
bool git_flag(VelmorApp const& a) {
    return a.settings.git_panel.*Field;
}

template <bool GitPanelPrefs::*Field>
void flip_git_flag(VelmorApp& a) {
    a.settings.git_panel.*Field = !(a.settings.git_panel.*Field);
    // Runs after the write, since the host is handed the whole app and the save follows: called
    // first, both would work with the old value.
    shell::apply_git_panel_prefs(a);
}

// A two-valued choice shown as one flag: on for `On`.
template <auto GitPanelPrefs::*Field, auto On, auto Off>
bool git_choice(VelmorApp const& a) {
    // Any value other than `On` reads as off, not just `Off`: with group_by at staging, the row
    // for status shows off. `Off` plays no part here; it lets a row give its reader and
    // `flip_git_choice` the same argument list.
    return a.settings.git_panel.*Field == On;
}

// `On` and `Off` have to be different values of the field's type, or a press changes nothing. A
// value that is neither becomes `On` at the first press, in line with `git_choice` having shown it
// as off.
template <auto GitPanelPrefs::*Field, auto On, auto Off>
void flip_git_choice(VelmorApp& a) {
    // The reference matters: a copy would be flipped and dropped, leaving the setting as it was.
    auto& value = a.settings.git_panel.*Field;
    value = value == On ? Off : On;
    shell::apply_git_panel_prefs(a);
}

// "status" or "staging" on, anything else to it, it to "none"; saved without
// the preference step.
template <GitGroupBy By>
void flip_group_by(VelmorApp& a) {
    auto& group = a.settings.git_panel.group_by;
    // Two rows share this one field, so at most one of them is on. From staging, pressing the
    // status row gives status and the staging row turns off by itself; pressing the status row
    // again gives none, and both are off.
    group = group == By ? GitGroupBy::none : By;
    a.save();
}

void flip_title_limit(VelmorApp& a) {
    auto& limit = a.settings.git_panel.commit_title_max_length;
    // Zero stands for no limit. A number set by hand is not remembered over an off and on: 50 goes
    // to 0 at the first press and to 72 at the second.
    limit = limit == 0 ? 72 : 0;
    shell::apply_git_panel_prefs(a);
}

void flip_initial_branch(VelmorApp& a) {
    auto& name = a.settings.git_panel.fallback_branch_name;
    // Any name other than "main" counts as off, so the first press always leads to "main": "trunk"
    // becomes "main", then "master", and "trunk" does not come back.
    name = name == "main" ? "master" : "main";
    shell::apply_git_panel_prefs(a);
}

void next_entry_click(VelmorApp& a) {
    auto& click = a.settings.git_panel.entry_click;
    // A cycle of three rather than a flip: project_diff, file_diff, view_file, then project_diff
    // again. The last branch takes whatever is neither of the first two, so an unexpected value
    // also returns to project_diff.
    click = click == GitEntryClick::project_diff ? GitEntryClick::file_diff
            : click == GitEntryClick::file_diff  ? GitEntryClick::view_file
                                                 : GitEntryClick::project_diff;
    shell::apply_git_panel_prefs(a);
}

// For bools that sit in Settings itself rather than in git_panel. The git host is not called, so a
// flag that needs apply_panel_prefs to take effect does not belong here.
template <bool model::Settings::*Field>
void flip_and_save(VelmorApp& a) {
    a.settings.*Field = !(a.settings.*Field);
    a.save();
}

using model::Settings;
using namespace collection_git;

// The array's length is deduced from its rows, so a new row needs no count changed; spelling out
// `Row` on each one is what lets the element type be deduced. Everything in a row must be a
// constant expression: literals and function addresses, no text put together at run time.
constexpr std::array kAppearance{
    Row{"settings-animations-toggle", "Animations",
        "Animate transitions across the app. When off, everything applies instantly.",
        setting<&Settings::animations>, toggle_animations},
    Row{"settings-compact-sidebar-toggle", "Compact Sidebar",
        "Use half-height rows in History and Collections.", setting<&Settings::compact_sidebar>,
        toggle_compact_sidebar},
    Row{"settings-label-by-endpoint-toggle", "Label Requests by URL Endpoint",
        "Show each request's URL endpoint in the sidebar and tabs instead of its name. Off keeps named "
        "requests labelled by name.",
        setting<&Settings::label_requests_by_endpoint>, toggle_label_requests_by_endpoint},
    Row{"settings-sidebar-age-toggle", "Show Request Age",
        "Show how long ago each request in History and Collections was last used.",
        setting<&Settings::show_sidebar_age>, toggle_show_sidebar_age},
};

// Nothing ties a row's reader to its action at compile time. All readers share one signature and
// so do all actions, so a row that names one setting to read and another to toggle still builds,
// and its switch would not follow its own press.
constexpr std::array kParamsAndHeaders{
    Row{"settings-url-params-toggle", "Show Full Params in URL",
        "Show query params inline in the URL field instead of only in the Params tab.",
        setting<&Settings::show_full_url_params>, toggle_show_full_url_params},
    Row{"settings-kv-grid-toggle", "Grid Layout",
        "Pack short key\u2013value pairs side by side. Turn off for one pair per line.",
        setting<&Settings::kv_grid_layout>, toggle_kv_grid_layout},
    Row{"settings-full-kv-values-toggle", "Always Show Full Values",
        "Wrap long values over multiple lines at all times, not just while editing.",
        setting<&Settings::always_show_full_kv>, toggle_always_show_full_kv},
    Row{"settings-kv-notes-toggle", "Show Notes",
        "Show the note pill on param, header, and form rows. Turn off for tighter rows.",
        setting<&Settings::show_kv_notes>, toggle_show_kv_notes},
};

// Gives the row a function that takes just the app and returns nothing, whatever else
// toggle_cookies may return.
void toggle_cookies_row(VelmorApp& a) { cookies::toggle_cookies(a); }

constexpr std::array kRequests{
    Row{"settings-autosave-toggle", "Autosave Requests",
        "Write edits to a collection's files as you type, so the Git panel and other tools see them right "
        "away. Turn off to save only with Ctrl+S.",
        setting<&Settings::autosave_requests>, toggle_autosave_requests},
    Row{"settings-cookies-toggle", "Send and Store Cookies",
        "Store cookies from responses and send them back to the same host. A Cookie header you set yourself "
        "always wins.",
        setting<&Settings::cookies_enabled>, toggle_cookies_row},
    Row{"settings-auto-date-parsing-toggle", "Auto Date Parsing",
        "Rewrite literal dates in pasted curl commands into relative tokens like {{yesterday}}, so requests "
        "stay current.",
        setting<&Settings::auto_date_parsing>, toggle_auto_date_parsing},
};

// An array even for a single row, so that it is handed out as a span like the longer tables and
// can grow without a change to its accessor.
constexpr std::array kResponses{
    Row{"settings-stream-toggle", "Stream Responses",
        "Render responses progressively as they arrive instead of after the transfer completes.",
        setting<&Settings::stream_responses>, toggle_stream_responses},
};

// Any limit but zero is on, including one set by hand: 50 and 72 look the same on the switch.
bool title_limit_on(VelmorApp const& a) { return a.settings.git_panel.commit_title_max_length != 0; }
bool initial_branch_on(VelmorApp const& a) { return a.settings.git_panel.fallback_branch_name == "main"; }
// On for two of the three actions. The press from file_diff to view_file therefore changes the
// setting while the switch stays on; only the step back to project_diff turns it off.
bool entry_click_on(VelmorApp const& a) {
    return a.settings.git_panel.entry_click != GitEntryClick::project_diff;
}

// The row order here is the order callers get. A choice row repeats its field and both values for
// the reader and the flip, and the two lists must agree. The grouping rows read through git_choice
// but flip with flip_group_by, and the last two rows use `setting` and flip_and_save because their
// flags are members of Settings, not of git_panel.
constexpr std::array kGit{
    Row{"settings-git-group-toggle", "Group Changes by Status",
        "List changes under Tracked and Untracked headings in the Git panel. Turn off for one flat list.",
        git_choice<&GitPanelPrefs::group_by, GitGroupBy::status, GitGroupBy::none>,
        flip_group_by<GitGroupBy::status>},
    Row{"settings-git-group-staging-toggle", "Group Changes by Staging",
        "List changes under Staged and Unstaged headings instead of Tracked and Untracked.",
        git_choice<&GitPanelPrefs::group_by, GitGroupBy::staging, GitGroupBy::none>,
        flip_group_by<GitGroupBy::staging>},
    Row{"settings-git-tree-view-toggle", "Tree View",
        "Show changed files nested under collapsible folders instead of a flat list.",
        git_flag<&GitPanelPrefs::tree_view>, flip_git_flag<&GitPanelPrefs::tree_view>},
    Row{"settings-git-sort-name-toggle", "Sort by File Name",
        "Order changes by file name, wherever the file lives. Off orders them by full path.",
        git_choice<&GitPanelPrefs::sort_by, GitSortBy::name, GitSortBy::path>,
        flip_git_choice<&GitPanelPrefs::sort_by, GitSortBy::name, GitSortBy::path>},
    Row{"settings-git-status-label-toggle", "Show Status as Colored Label",
        "Color each file name by its status instead of showing a status icon before it.",
        git_choice<&GitPanelPrefs::status_style, GitStatusStyle::label_color, GitStatusStyle::icon>,
        flip_git_choice<&GitPanelPrefs::status_style, GitStatusStyle::label_color, GitStatusStyle::icon>},
    Row{"settings-git-file-icons-toggle", "File Icons", "Show a file icon before each changed file's name.",
        git_flag<&GitPanelPrefs::file_icons>, flip_git_flag<&GitPanelPrefs::file_icons>},
    Row{"settings-git-folder-icons-toggle", "Folder Icons",
        "Show a folder icon on the folder rows of the tree view.", git_flag<&GitPanelPrefs::folder_icons>,
        flip_git_flag<&GitPanelPrefs::folder_icons>},
    Row{"settings-git-diff-stats-toggle", "Diff Stats",
        "Show how many lines each changed file adds and removes next to its name.",
        git_flag<&GitPanelPrefs::diff_stats>, flip_git_flag<&GitPanelPrefs::diff_stats>},
    Row{"settings-git-avatars-toggle", "Show Avatars",
        "Show commit authors' pictures in History, the Git Graph and commit views. Looking one up sends the "
        "author's email address to GitHub, GitLab, Gravatar or the repository's own host; turn this off to "
        "send nothing.",
        git_flag<&GitPanelPrefs::show_avatars>, flip_git_flag<&GitPanelPrefs::show_avatars>},
    Row{"settings-git-title-limit-toggle", "Warn About Long Commit Titles",
        "Show a warning when the first line of a commit message is longer than 72 characters. Another limit "
        "can be set with commit_title_max_length in the settings file; 0 turns it off.",
        title_limit_on, flip_title_limit},
    Row{"settings-git-count-badge-toggle", "Count Badge on the Git Button",
        "Show how many files changed on the status bar's Git button.",
        git_flag<&GitPanelPrefs::show_count_badge>, flip_git_flag<&GitPanelPrefs::show_count_badge>},
    Row{"settings-git-starts-open-toggle", "Open the Git Panel on Startup",
        "Show the Git panel when the app starts instead of the collections sidebar.",
        git_flag<&GitPanelPrefs::starts_open>, flip_git_flag<&GitPanelPrefs::starts_open>},
    Row{"settings-git-dock-right-toggle", "Dock the Git Panel on the Right",
        "Put the Git panel on the right side of the window instead of the left.",
        git_choice<&GitPanelPrefs::dock, GitPanelDock::right, GitPanelDock::left>,
        flip_git_choice<&GitPanelPrefs::dock, GitPanelDock::right, GitPanelDock::left>},
    Row{"settings-git-path-first-toggle", "Show Folder Before File Name",
        "Write each changed file's folder before its name instead of after it.",
        git_choice<&GitPanelPrefs::path_style, GitPathStyle::file_path_first, GitPathStyle::file_name_first>,
        flip_git_choice<&GitPanelPrefs::path_style, GitPathStyle::file_path_first,
                        GitPathStyle::file_name_first>},
    Row{"settings-git-status-bar-button-toggle", "Git Button in the Status Bar",
        "Show the button that opens the Git panel in the status bar.",
        git_flag<&GitPanelPrefs::status_bar_button>, flip_git_flag<&GitPanelPrefs::status_bar_button>},
    Row{"settings-git-initial-branch-toggle", "Start New Repositories on \"main\"",
        "The first branch of a repository the panel initializes. Off uses \"master\"; any other name can be "
        "set with fallback_branch_name in the settings file.",
        initial_branch_on, flip_initial_branch},
    Row{"settings-git-diff-split-toggle", "Split Diffs by Default",
        "Open diffs side by side instead of one column. The Split button in a diff changes this too.",
        git_flag<&GitPanelPrefs::diff_split>, flip_git_flag<&GitPanelPrefs::diff_split>},
    Row{"settings-git-word-diff-toggle", "Highlight Changed Words in Diffs",
        "Paint the words that changed inside a modified line. The Words button in a diff changes this too.",
        git_flag<&GitPanelPrefs::word_diff>, flip_git_flag<&GitPanelPrefs::word_diff>},
    Row{"settings-git-entry-click-toggle", "Click Opens File Diff or File",
        "A click on a changed file opens the project diff. Each press of this switch picks the next action: "
        "File Diff (only that file), View File, then back to the project diff. Ctrl-click does the project "
        "diff or file diff, the other way round.",
        entry_click_on, next_entry_click},
    Row{"settings-git-confirm-discard-toggle", "Confirm Before Reverting",
        "Ask before reverting changes or deleting new files from the Git panel. Reverting cannot be undone.",
        setting<&Settings::git_confirm_discard>, flip_and_save<&Settings::git_confirm_discard>},
    Row{"settings-git-collapse-untracked-toggle", "Collapse Untracked Files in Diff",
        "Open new files folded in Uncommitted Changes, so a first commit of a big collection stays short.",
        setting<&Settings::git_collapse_untracked>, flip_and_save<&Settings::git_collapse_untracked>},
};

// Adjacent literals are joined with nothing between them, so every piece but the last must end in
// its own space.
constexpr std::array kTelemetry{
    Row{"settings-telemetry-diagnostics-toggle", "Telemetry Diagnostics",
        "Send debug information like crash reports. A crash is sent on the next launch with secrets, URLs "
        "and "
        "email addresses masked out of its message. Turn off to keep crash reports on this machine.",
        setting<&Settings::telemetry_diagnostics>, toggle_telemetry_diagnostics},
};

// The sync switches are kept in three tables instead of one, so a caller can place each of them
// apart from the others.
constexpr std::array kSyncPanel{
    Row{"settings-sync-advanced-panel-toggle", "Show Advanced Sync Panel",
        "Add a Sync button to the status bar that opens the full panel: every pending change, the repo's "
        "branches, and separate push and pull.",
        setting<&Settings::show_advanced_sync_panel>, toggle_show_advanced_sync_panel},
};

// The setting is a number of minutes, not a flag: 0 is off, and 1 or 30 both read as on. That is
// why the row can't use `setting`, which takes bool members only.
bool schedule_on(VelmorApp const& a) { return a.settings.git_sync_interval_minutes != 0; }

constexpr std::array kSyncSchedule{
    Row{"settings-git-sync-schedule-toggle", "Sync on a Schedule",
        "Push the current workspace to the connected repo every few minutes, but only when something has "
        "changed since the last push.",
        schedule_on, toggle_git_sync_schedule},
};

constexpr std::array kSyncClose{
    Row{"settings-git-sync-close-toggle", "Ask to Sync When Closing",
        "When Velmor closes with changes that were never pushed, ask whether to sync them first. If a sync "
        "fails Velmor stays open; close again to quit without syncing.",
        setting<&Settings::git_sync_on_close>, toggle_git_sync_on_close},
};

}  // namespace

// These spans point into arrays with static storage, so a caller may keep one for the whole run of
// the program; nothing is copied, and the length comes from the array. The rows are const, so a
// caller can run a row's action but not alter the row.
std::span<Row const> appearance_switches() { return kAppearance; }
std::span<Row const> params_and_headers_switches() { return kParamsAndHeaders; }
std::span<Row const> request_switches() { return kRequests; }
std::span<Row const> response_switches() { return kResponses; }
std::span<Row const> git_switches() { return kGit; }
std::span<Row const> telemetry_switches() { return kTelemetry; }
std::span<Row const> sync_panel_switches() { return kSyncPanel; }
std::span<Row const> sync_schedule_switches() { return kSyncSchedule; }
std::span<Row const> sync_close_switches() { return kSyncClose; }

}  // namespace app::shell

namespace app {

// Declared in settings_ops.h, which is why the flips above can call it before this point; the
// qualified name has to match that declaration. git_host is used without a test, so it must be set
// before any of those flips can run.
void shell::apply_git_panel_prefs(VelmorApp& app) {
    app.git_host->apply_panel_prefs(app);
    // Comes last so that the state saved includes anything the host changed in the app while it
    // took up the preferences.
    app.save();
}

}  // namespace app
