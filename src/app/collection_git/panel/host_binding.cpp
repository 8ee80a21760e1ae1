/*
 * Carries the shell's git calls to the panel's functions and keeps the fields the shell reads in
 * step with app.git. Nearly all operations run inside around(), which calls sync before the panel
 * function and again after it. The first sync hands the panel what the shell has written since the
 * last copy, and the second brings the result back. For fields both sides may write, sync compares
 * against seen_, the value at the last copy, to tell whose change it is. The remaining fields are
 * copied from the panel outward, so a shell write to them is lost at the next sync.
 */
#include "app/collection_git/panel/host_binding.h"

#include <algorithm>

#include "app/collection_git/avatar_switch.h"
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/shell_links.h"
#include "app/velmor_app.h"

namespace app::collection_git {

namespace {

// A change since the last copy is the shell's and goes to the panel;
// otherwise the panel's value is shown.
template <class T>
void two_way(T& shell_value, T& seen, T& panel_value) {
    // With all three false, a shell that sets true differs from seen, so the panel becomes true.
    // If the panel sets true instead, the shell still equals seen and takes the panel's value.
    // When both have changed, the shell wins.
    if (shell_value != seen) panel_value = shell_value;
    // All three values are equal afterwards, which is what lets the next call detect a change.
    shell_value = seen = panel_value;
}

// The running operation is recognised by its label text, so a hunk operation has to set one of
// these constants as busy_label to count. No label compares unequal to all four.
bool hunk_operation(std::optional<std::string_view> const& label) {
    return label == kStagingHunk || label == kUnstagingHunk || label == kRestoringHunk ||
           label == kResolvingConflict;
}

// Copies the state around one call.
template <class F>
decltype(auto) around(PanelGitHost& host, VelmorApp& app, F&& f) {
    // Without this first copy the operation would run on panel state that lacks the shell's latest
    // writes, and the second copy could not tell them from its own results.
    host.sync(app);
    // A void result cannot be stored in a variable, so the two cases are split. Both copy again
    // after the call.
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
        f();
        host.sync(app);
    } else {
        // The result is held by value while the second copy runs, so the caller gets the answer
        // together with already updated fields.
        auto r = f();
        host.sync(app);
        return r;
    }
}

}  // namespace

void PanelGitHost::sync(VelmorApp& app) {
    // Kept without ownership for has_transient_ui and clear_transient_ui, which receive no
    // application. The application must outlive those calls.
    app_ = &app;
    auto& g = app.git;
    two_way(panel_shown, seen_.panel_shown, g.git_panel_open);
    two_way(commit_editor_open, seen_.commit_editor_open, g.commit_modal_open);
    two_way(commit_editor_expanded, seen_.commit_editor_expanded, g.commit_editor_expanded);
    two_way(asks_origin_url, seen_.asks_origin_url, g.remote_url_prompt_open);
    two_way(output_window_shown, seen_.output_window_shown, g.remote_log_open);
    // From here to the picker's tab flag the copy runs one way, from the panel to the shell.
    panel_on_history = g.history_tab;
    pending_confirmation = g.pending_confirmation.has_value();
    credential_question = g.pending_git_prompt;
    // No running operation reads as an empty string.
    busy_label = g.busy_label ? std::string(*g.busy_label) : std::string();
    picker.open = g.picker_open;
    // The shell knows the tabs as numbers: 1 for stashes, 0 for branches. set_picker_tab maps them
    // back.
    picker.tab = g.picker_tab == GitPickerTab::Stashes ? 1 : 0;
    picker.both_tabs = g.picker_tabs_switchable;
    // two_way needs one type on both sides, so the enum passes through a byte.
    auto filter = static_cast<std::uint8_t>(g.branch_filter);
    two_way(picker.branch_filter, seen_.branch_filter, filter);
    // A number beyond the last filter is held at 2 before it becomes an enum value again; a shell
    // value of 5 gives the panel filter 2.
    g.branch_filter = static_cast<BranchFilter>(std::min<std::uint8_t>(filter, 2));
    two_way(picker.filter_menu_open, seen_.filter_menu_open, g.branch_filter_menu_open);
    two_way(picker.filter_menu_cursor, seen_.filter_menu_cursor, g.branch_filter_highlight);
    auto const& page = g.project_diff;
    // Without an open diff page all page-based flags are false. A page whose file list has not
    // arrived exists but is not loaded.
    project_diff.loaded = page && page->files.has_value();
    // Either stage of loading counts, the files or their hunks.
    project_diff.load_pending = page && (page->loading || page->hunks_loading);
    project_diff.hunk_operation_running = hunk_operation(g.busy_label);
}

// Reads the panel's state directly, not a copied field, and answers false until the first sync has
// supplied an application.
bool PanelGitHost::has_transient_ui() const { return app_ && app_->git.has_transient_ui(); }

// Before the first sync there is no application, hence nothing to clear.
void PanelGitHost::clear_transient_ui() {
    if (!app_) return;
    app_->git.clear_transient_ui();
    sync(*app_);
}

// Answers from the application passed in and copies nothing, as it gets it const.
bool PanelGitHost::list_keyboard_active(VelmorApp const& app) const {
    return collection_git::panel::git_keys_active(app);
}

void PanelGitHost::close_picker(VelmorApp& app, shell::AppContext&) {
    around(*this, app, [&] { collection_git::panel::dismiss_git_picker(app); });
}

// Tab 1 selects the stashes and any other number the branches.
void PanelGitHost::set_picker_tab(VelmorApp& app, std::uint8_t tab) {
    around(*this, app, [&] {
        collection_git::panel::set_git_picker_tab(app,
                                                  tab == 1 ? GitPickerTab::Stashes : GitPickerTab::Branches);
    });
}

void PanelGitHost::move_picker_selection(VelmorApp& app, int step) {
    around(*this, app, [&] { collection_git::panel::move_git_picker_selection(app, step); });
}

void PanelGitHost::select_picker_edge(VelmorApp& app, bool last) {
    around(*this, app, [&] { collection_git::panel::select_git_picker_edge(app, last); });
}

void PanelGitHost::confirm_picker(VelmorApp& app, bool secondary, shell::AppContext& cx) {
    around(*this, app, [&] { collection_git::panel::confirm_git_picker(app, secondary, cx); });
}

// The selection is read inside the wrapped call, after the first copy, so a branch filter the
// shell has just changed is already in the panel's state.
void PanelGitHost::delete_picked_branch(VelmorApp& app, bool force, shell::AppContext& cx) {
    around(*this, app, [&] {
        collection_git::panel::delete_picked_branch(app, app.git.git_picker_selection(), force, cx);
    });
}

// With no stash picked the call does nothing beyond the two copies.
void PanelGitHost::drop_stash(VelmorApp& app, shell::AppContext& cx) {
    around(*this, app, [&] {
        if (auto i = app.git.picked_stash_index()) collection_git::panel::drop_stash(app, *i, cx);
    });
}

void PanelGitHost::view_picked_stash(VelmorApp& app, shell::AppContext& cx) {
    around(*this, app, [&] {
        if (auto i = app.git.picked_stash_index()) collection_git::panel::view_picked_stash(app, *i, cx);
    });
}

// Takes a key for the history or graph list. The fixed keys are tried first and whatever they
// leave goes to graph_key_down, whose answer is returned. False tells the caller the key was not
// used.
bool PanelGitHost::handle_history_key(VelmorApp& app, platform::ui::Keystroke const& stroke,
                                      shell::AppContext& cx) {
    return around(*this, app, [&] {
        // Nothing is taken while a field has focus, a menu is open or neither commit list is in
        // front.
        if (!collection_git::panel::git_keys_active(app)) return false;
        auto const& m = stroke.modifiers;
        // Shift is left out of this test because it is judged per key: shift with up or down still
        // moves, shift-enter falls through to graph_key_down, and f10 needs shift.
        if (!m.control && !m.alt && !m.platform) {
            if (stroke.key == "up" || stroke.key == "down")
                return collection_git::panel::move_git_history_selection(app, stroke.key == "up" ? -1 : 1,
                                                                         &cx);
            // Enter counts as used even if no commit is selected, in which case no diff opens.
            if (stroke.key == "enter" && !m.shift) {
                collection_git::panel::open_selected_commit_diff(app, cx);
                return true;
            }
            if (stroke.key == "f10" && m.shift) {
                collection_git::panel::open_selected_commit_menu(app);
                return true;
            }
        }
        return collection_git::panel::graph_key_down(app, stroke.key, m, cx);
    });
}

// With no context passed, a move in the graph selects and scrolls but does not load the commit's
// details. handle_history_key passes one, so its moves do load them. Whether a list was there to
// move in is dropped.
void PanelGitHost::move_history_selection(VelmorApp& app, int delta) {
    around(*this, app, [&] { (void)collection_git::panel::move_git_history_selection(app, delta, nullptr); });
}

void PanelGitHost::clear_graph_search(VelmorApp& app) {
    around(*this, app, [&] { collection_git::panel::close_graph_search(app); });
}

void PanelGitHost::graph_key_navigation(VelmorApp& app, shell::AppContext& cx) {
    around(*this, app, [&] { collection_git::panel::submit_graph_search(app, cx); });
}

void PanelGitHost::open_selected_commit_diff(VelmorApp& app, shell::AppContext& cx) {
    around(*this, app, [&] { collection_git::panel::open_selected_commit_diff(app, cx); });
}

void PanelGitHost::close_graph_tab(VelmorApp& app) {
    around(*this, app, [&] { collection_git::panel::close_git_graph_tab(app); });
}

bool PanelGitHost::handle_menu_key(VelmorApp& app, platform::ui::Keystroke const& stroke,
                                   shell::AppContext& cx) {
    return around(*this, app, [&] {
        return collection_git::panel::handle_menu_key(app, stroke.key, stroke.modifiers, cx);
    });
}

// Of the modifiers, shift alone is passed on; it picks the variant of the action.
bool PanelGitHost::handle_chord(VelmorApp& app, platform::ui::Keystroke const& stroke,
                                shell::AppContext& cx) {
    return around(*this, app, [&] {
        return collection_git::panel::run_git_key_action(app, stroke.key, stroke.modifiers.shift, cx);
    });
}

bool PanelGitHost::handle_changes_key(VelmorApp& app, platform::ui::KeyDownEvent const& event,
                                      shell::AppContext& cx) {
    return around(*this, app,
                  [&] { return collection_git::panel::handle_git_key(app, event.keystroke, cx); });
}

// Handles the keys that lead from the commit message into the Changes list.
bool PanelGitHost::handle_commit_message_key(VelmorApp& app, platform::ui::Keystroke const& stroke, bool alt,
                                             shell::AppContext& cx) {
    return around(*this, app,
                  [&] { return collection_git::panel::enter_git_changes(app, stroke.key, alt, cx); });
}

// A selection that still names a row is kept; otherwise the first row is selected before the
// status is read again.
void PanelGitHost::refresh_changes(VelmorApp& app, shell::AppContext& cx) {
    around(*this, app, [&] {
        collection_git::panel::select_first_change_row(app);
        app.git.light_refresh_requested = true;
        collection_git::panel::refresh_git_status(app, cx);
    });
}

// Brings an open diff page and the avatar look-ups in line with the settings as they are now.
void PanelGitHost::apply_panel_prefs(VelmorApp& app) {
    around(*this, app, [&] {
        auto const& prefs = app.settings.git_panel;
        if (auto& page = app.git.project_diff) {
            // The comparison has to come before the assignment below, which would make the two
            // values equal.
            bool const split_changed = page->split != prefs.diff_split;
            page->split = prefs.diff_split;
            page->word_diff = prefs.word_diff;
            // Rows are rebuilt when the split layout changes; a change of word_diff alone leaves
            // them as they are.
            if (split_changed) page->rebuild_rows();
        }
        // Look-ups stop (or may start) now, not at the next status refresh.
        avatar::set_avatars_enabled(prefs.show_avatars);
        app.git.light_refresh_requested = true;
    });
}

// The entry meant here is the commit selected in the graph or the History tab, not a row of the
// Changes list.
void PanelGitHost::open_entry_menu(VelmorApp& app) {
    around(*this, app, [&] { collection_git::panel::open_selected_commit_menu(app); });
}

void PanelGitHost::set_panel_tab(VelmorApp& app, bool history) {
    around(*this, app, [&] { collection_git::panel::set_git_panel_tab(app, history); });
}

void PanelGitHost::set_commit_amend(VelmorApp& app, bool on) {
    around(*this, app, [&] { collection_git::panel::set_commit_amend(app, on, nullptr); });
}

void PanelGitHost::stage_all_entries(VelmorApp& app, bool stage, shell::AppContext& cx) {
    around(*this, app, [&] { collection_git::panel::stage_all_entries(app, stage, cx); });
}

void PanelGitHost::commit(VelmorApp& app, shell::AppContext& cx) {
    around(*this, app, [&] { collection_git::panel::git_commit(app, cx); });
}

void PanelGitHost::confirm_action(VelmorApp& app, shell::AppContext& cx) {
    around(*this, app, [&] { collection_git::panel::confirm_git_action(app, cx); });
}

void PanelGitHost::cancel_confirmation(VelmorApp& app) {
    around(*this, app, [&] { collection_git::panel::cancel_git_confirmation(app); });
}

void PanelGitHost::open_commit_editor(VelmorApp& app) {
    around(*this, app, [&] { collection_git::panel::open_commit_modal(app); });
}

void PanelGitHost::close_commit_editor(VelmorApp& app) {
    around(*this, app, [&] { collection_git::panel::close_commit_modal(app); });
}

void PanelGitHost::close_stash_modal(VelmorApp& app) {
    around(*this, app, [&] { collection_git::panel::close_stash_modal(app); });
}

// Kind 1 stashes tracked files and 2 the staged ones; any other number, 0 included, stashes all.
void PanelGitHost::stash(VelmorApp& app, std::uint8_t kind, shell::AppContext& cx) {
    around(*this, app, [&] {
        auto k = kind == 1 ? GitStashKind::Tracked : kind == 2 ? GitStashKind::Staged : GitStashKind::All;
        collection_git::panel::git_stash(app, k, cx);
    });
}

void PanelGitHost::create_branch(VelmorApp& app, shell::AppContext& cx) {
    around(*this, app, [&] { collection_git::panel::git_create_branch_task(app, cx); });
}

void PanelGitHost::push(VelmorApp& app, shell::AppContext& cx) {
    around(*this, app, [&] { collection_git::panel::git_push_task(app, cx); });
}

void PanelGitHost::submit_answer(VelmorApp& app) {
    around(*this, app, [&] { collection_git::panel::submit_git_prompt(app); });
}

void PanelGitHost::cancel_askpass(VelmorApp& app) {
    around(*this, app, [&] { collection_git::panel::cancel_git_prompt(app); });
}

// Without an open diff page there is no hunk to move to and the key has no effect.
void PanelGitHost::move_hunk_selection(VelmorApp& app, bool forward) {
    around(*this, app, [&] {
        if (app.git.project_diff) app.git.project_diff->move_hunk_selection(forward);
    });
}

// The kind is passed on as the mode: 0 stages, 1 unstages and 2 switches by the hunk's present
// state.
void PanelGitHost::toggle_selected_hunk_staged(VelmorApp& app, std::uint8_t kind, bool advance,
                                               shell::AppContext& cx) {
    around(*this, app, [&] { collection_git::panel::toggle_selected_hunk_staged(app, kind, advance, cx); });
}

void PanelGitHost::restore_selected_hunk(VelmorApp& app, shell::AppContext& cx) {
    around(*this, app, [&] { collection_git::panel::restore_selected_hunk(app, cx); });
}

void PanelGitHost::toggle_all_diff_files(VelmorApp& app) {
    around(*this, app, [&] { collection_git::panel::toggle_all_diff_files(app); });
}

void PanelGitHost::close_project_diff(VelmorApp& app) {
    around(*this, app, [&] { collection_git::panel::close_project_diff(app); });
}

}  // namespace app::collection_git
