// The git keyboard contexts of the root key-down dispatcher: the branch and
// stash picker, the GitFocusPanel toggle, the graph search field, the git
// graph page, the git panel with its ctrl-g chord, and the project diff page
// with its ctrl-k chord. A chord's second key counts while the first is less
// than two seconds old.
#include "app/keymap_runtime/key_steps.h"

namespace app::keymap_runtime {

namespace {

using Tag = model::InputFieldTag;
using Command = keymap::KeymapCommand;

// The test against this is strict, so a second key exactly two seconds after the first comes too
// late.
constexpr platform::ui::Duration kChordWindow = std::chrono::seconds(2);

// With no field focused the git keys apply as well; any field other than the changes list and the
// commit message keeps them off.
bool git_focus(KeyCx const& k) {
    auto const& f = k.app.focus.focused_field;
    return !f || f->tag() == Tag::GitChanges || f->tag() == Tag::GitCommitMessage;
}

// Takes (clears) the chord instant; whether it was armed less than two
// seconds ago.
bool take_chord(KeyCx& k, std::optional<platform::ui::Duration>& armed) {
    // The instant is cleared before its age is tested, so an armed chord gets one try: a late or
    // unrelated second key spends it too.
    auto at = std::exchange(armed, std::nullopt);
    return at && k.now() - *at < kChordWindow;
}

// Runs ahead of the picker's own keys while the filter menu is open. The cursor moves apart from
// `branch_filter`, which changes on Enter alone; Escape and ctrl-k close the menu and leave the
// filter as it was. False hands the key back to the picker.
bool filter_menu_keys(KeyCx& k) {
    auto& p = k.app.git_host->picker;
    auto const& m = k.mods();
    if (k.key == "k" && m.control && !m.shift && !m.alt) {
        p.filter_menu_open = false;
        p.filter_menu_cursor = p.branch_filter;
    } else if (k.key == "up") {
        // Adding 2 modulo 3 steps back by one without going below zero in an unsigned value: 0
        // becomes 2, and 2 becomes 4 % 3 = 1.
        p.filter_menu_cursor = static_cast<std::uint8_t>((p.filter_menu_cursor + 2) % 3);
    } else if (k.key == "down") {
        p.filter_menu_cursor = static_cast<std::uint8_t>((p.filter_menu_cursor + 1) % 3);
    } else if (k.key == "enter") {
        p.branch_filter = std::min<std::uint8_t>(p.filter_menu_cursor, 2);
        p.filter_menu_open = false;
    } else if (k.key == "escape") {
        p.filter_menu_open = false;
    } else {
        return false;
    }
    return k.took();
}

}  // namespace

bool overlay_open(VelmorApp const& app) {
    auto const& g = *app.git_host;
    // The comparison relies on the order of the sync states: every value from `kSyncModalFirst` up
    // counts as a modal, so a state added after it will block the git keys.
    return app.settings_window.open || g.sync_state >= shell::kSyncModalFirst || app.theme_selector.open ||
           app.workspace_switcher.open || app.feedback.open || app.layout.env_panel_open ||
           app.boxes.open_collection_search.has_value() || g.credential_question.has_value() ||
           g.commit_editor_open || g.stash_modal.has_value() || g.output_window_shown;
}

bool git_picker_keys(KeyCx& k) {
    auto& app = k.app;
    auto& git = *app.git_host;
    auto& p = git.picker;
    if (!p.open || !k.focused_is(Tag::GitPickerQuery)) return false;
    // The menu must be asked first, or Enter would confirm the picker's selection instead of the
    // filter under the cursor.
    if (p.filter_menu_open && filter_menu_keys(k)) return true;
    auto const& m = k.mods();
    auto const& key = k.key;
    // Repeats of a held key are still taken below, but the filter step, delete, drop and view act
    // on the first press alone, so holding ctrl-shift-backspace asks for one removal. Moving the
    // selection does repeat.
    bool const held = k.event.is_held;
    bool const branches = p.tab == 0;
    if (key == "c" && m.control && !m.shift && !m.alt && !m.platform) {
        git.close_picker(app, k.cx);
    } else if (key == "i" && m.control && m.shift && !m.alt && branches) {
        if (!held) {
            // Cycles 0, 1, 2 and back to 0, and closes the menu, whose cursor would otherwise
            // still stand on the former filter.
            p.branch_filter = static_cast<std::uint8_t>((p.branch_filter + 1) % 3);
            p.filter_menu_open = false;
        }
    } else if (key == "k" && m.control && !m.shift && !m.alt && branches) {
        if (!held) {
            p.filter_menu_open = !p.filter_menu_open;
            p.filter_menu_cursor = p.branch_filter;
        }
    } else if ((key == "n" || key == "p") && m.control && !m.shift && !m.alt) {
        git.move_picker_selection(app, key == "n" ? 1 : -1);
    } else if (key == "tab" && !m.control && !m.alt && !m.platform) {
        git.move_picker_selection(app, m.shift ? -1 : 1);
    } else if ((key == "tab" || key == "pageup" || key == "pagedown") && m.control && !m.alt && !m.platform &&
               p.both_tabs) {
        // There are two tabs, so ctrl with Tab, Page Up or Page Down makes the same switch,
        // whatever the direction.
        git.set_picker_tab(app, branches ? 1 : 0);
    } else if ((key == "1" || key == "2") && m.alt && !m.control && p.both_tabs) {
        git.set_picker_tab(app, key == "1" ? 0 : 1);
    } else if ((key == "home" || key == "pageup") && !m.control && !m.alt) {
        git.select_picker_edge(app, false);
    } else if ((key == "end" || key == "pagedown") && !m.control && !m.alt) {
        git.select_picker_edge(app, true);
    } else if (key == "enter") {
        if (m.alt) return false;
        // Shift-Enter is taken without confirming, while alt-Enter is left to the later stages.
        if (!m.shift) git.confirm_picker(app, m.control, k.cx);
    } else if (key == "backspace" && m.control && m.shift && (branches || !m.alt)) {
        // On the branch tab alt is passed on as a flag of the deletion; on the stash tab the
        // condition above refuses alt.
        if (!held) branches ? git.delete_picked_branch(app, m.alt, k.cx) : git.drop_stash(app, k.cx);
    } else if (key == "v" && m.control && m.shift && !m.alt && !branches) {
        if (!held) git.view_picked_stash(app, k.cx);
    } else {
        return false;
    }
    return k.took();
}

// One shortcut goes both ways: with the changes list focused it gives the focus up, otherwise it
// shows the panel if it is hidden and focuses the list. Hiding the panel is not part of it.
bool git_focus_toggle(KeyCx& k, bool& skip_git_contexts) {
    auto& app = k.app;
    if (!app.keymap.table.shortcut_for(Command::GitFocusPanel).matches(k.event.keystroke)) return false;
    if (overlay_open(app)) {
        // The key stays untaken, and the flag tells the caller to pass over the git contexts for
        // it.
        skip_git_contexts = true;
        return false;
    }
    if (k.focused_is(Tag::GitChanges)) {
        app.clear_focus();
        return k.took();
    }
    auto& git = *app.git_host;
    if (!app.git_panel_visible()) {
        git.panel_shown = true;
        // A panel that is not kept needs the sidebar, which is therefore expanded and given room
        // before the list takes the focus.
        if (!git.panel_kept) {
            app.layout.sidebar_collapsed = false;
            app.make_room_for_sidebar();
        }
        // A layout drag still in progress ends here, before the changed layout is saved.
        app.layout.drag.kind = model::DragKind::None;
        app.save();
    }
    app.focus_git_changes(k.window, k.cx);
    return k.took();
}

namespace {

// Needs the search field focused and either the panel or the graph page on show. Shift is not
// among the refused modifiers, so shift-Tab leaves the field just as Tab does.
bool graph_search_keys(KeyCx& k) {
    auto& app = k.app;
    auto& git = *app.git_host;
    auto const& m = k.mods();
    bool const graph_page = app.pages.git_graph_page_active && app.pages.git_graph_open;
    if (!k.focused_is(Tag::GitGraphSearch) || !(app.git_panel_visible() || graph_page) ||
        app.settings_window.open || overlay_open(app) || m.control || m.alt || m.platform)
        return false;
    if (k.key == "up") {
        git.move_history_selection(app, -1);
    } else if (k.key == "down") {
        // The selection moves down on the graph page, or in the panel's history when no project
        // diff page is active; elsewhere the key is taken without a move.
        if (graph_page || (!app.pages.project_diff_page_active && git.panel_on_history))
            git.move_history_selection(app, 1);
    } else if (k.key == "tab") {
        app.clear_focus();
        // With no field focused, the keyboard goes back to the root element, so that the following
        // keys arrive there.
        app.root_focus.focus(k.window);
    } else if (k.key == "enter") {
        git.graph_key_navigation(app, k.cx);
    } else if (k.key == "escape") {
        git.clear_graph_search(app);
    } else {
        return false;
    }
    return k.took();
}

// The order decides who wins: a pending confirmation, an open menu, the second key of a chord,
// then the control keys or the history, and last the focused commit message or changes list.
bool panel_keys(KeyCx& k) {
    auto& app = k.app;
    auto& git = *app.git_host;
    auto const& m = k.mods();
    auto const& key = k.key;
    auto const& stroke = k.event.keystroke;
    bool const message = k.focused_is(Tag::GitCommitMessage);
    bool const changes = k.focused_is(Tag::GitChanges);
    if (git.pending_confirmation) {
        // While a confirmation is pending, no key but Enter does anything in the panel; the others
        // are answered as untaken.
        if (key != "enter") return false;
        git.confirm_action(app, k.cx);
        return k.took();
    }
    if (git.handle_menu_key(app, stroke, k.cx)) return true;
    // `take_chord` runs first, so the chord is spent even if `handle_chord` declines the key,
    // which then goes on below as an ordinary one. A key the menu took above leaves the chord
    // armed.
    if (take_chord(k, app.chords.git) && git.handle_chord(app, stroke, k.cx)) return k.took();
    if (!m.control) {
        if (git.handle_history_key(app, stroke, k.cx)) return true;
    } else {
        if (key == "g" && !m.shift && !m.alt && !m.platform) {
            // Just the instant is kept; the next key to get past the menu reads it through
            // `take_chord`.
            app.chords.git = k.now();
            return true;
        }
        if ((key == "1" || key == "2") && !m.shift && !m.alt &&
            (message || changes || git.panel_on_history)) {
            git.set_panel_tab(app, key == "2");
            return k.took();
        }
        // Asked after ctrl-g and the tab digits, so the history cannot claim those first.
        if (git.handle_history_key(app, stroke, k.cx)) return true;
        if ((message || changes) && !m.alt) {
            if (key == "space") {
                git.stage_all_entries(app, !m.shift, k.cx);
                return k.took();
            }
            if (key == "enter" && m.shift) {
                // `commit` has no amend argument, so the flag has to be set before the call.
                git.set_commit_amend(app, true);
                git.commit(app, k.cx);
                return k.took();
            }
            if (key == "enter" && changes) {
                git.commit(app, k.cx);
                return k.took();
            }
            // Reached with the message focused, since the changes list has returned above. A
            // declined Enter returns false and marks no redraw, because `took` runs after a true
            // answer alone.
            if (key == "enter") return git.handle_commit_message_key(app, stroke, false, k.cx) && k.took();
        }
    }
    // Shift-Escape opens the commit editor; with alt it flips the expanded state and focuses the
    // message. Transient git UI, when present, keeps this from claiming the key.
    if (key == "escape" && m.shift && (message || changes) && !git.has_transient_ui()) {
        if (!m.alt) {
            git.open_commit_editor(app);
        } else {
            git.commit_editor_expanded = !git.commit_editor_expanded;
            app.focus_field(Tag::GitCommitMessage);
        }
        return k.took();
    }
    if (message) return git.handle_commit_message_key(app, stroke, m.alt, k.cx) && k.took();
    if (changes) return git.handle_changes_key(app, k.event, k.cx) && k.took();
    return false;
}

}  // namespace

bool git_context_keys(KeyCx& k) {
    auto& app = k.app;
    // Focus left on the changes list of a hidden panel is dropped first; `git_focus` then sees no
    // field and the graph page can still get the key.
    if (k.focused_is(Tag::GitChanges) && !app.git_panel_visible()) app.clear_focus();
    // Must come before the `git_focus` test, which refuses the search field's tag.
    if (graph_search_keys(k)) return true;
    if (app.settings_window.open || overlay_open(app) || !git_focus(k)) return false;
    auto& git = *app.git_host;
    auto const& stroke = k.event.keystroke;
    // A visible panel has the final say: keys it declines are not offered to the graph page.
    if (app.git_panel_visible()) return panel_keys(k);
    if (app.pages.git_graph_page_active && app.pages.git_graph_open)
        return (git.handle_menu_key(app, stroke, k.cx) || git.handle_history_key(app, stroke, k.cx)) &&
               k.took();
    return false;
}

// Works with no field focused and a loaded diff that is neither reloading nor running a hunk
// operation, so a hunk is not acted on while the list may be changing.
bool project_diff_keys(KeyCx& k) {
    auto& app = k.app;
    auto& git = *app.git_host;
    auto const& diff = git.project_diff;
    if (app.focus.focused_field || !(app.pages.project_diff_page_active && app.pages.project_diff_open) ||
        !diff.loaded || diff.load_pending || diff.hunk_operation_running)
        return false;
    auto const& m = k.mods();
    auto const& key = k.key;
    // Any key that gets this far spends the chord, but ctrl-r alone restores the hunk; another key
    // goes on to its ordinary meaning. Keys turned away above leave the chord armed until it ages
    // out.
    if (take_chord(k, app.chords.diff) && key == "r" && m.control) {
        git.restore_selected_hunk(app, k.cx);
        return k.took();
    }
    if (key == "f7" && !m.control && !m.alt) {
        git.move_hunk_selection(app, !m.shift);
        return k.took();
    }
    using collection_git::DiffKeyAction;
    switch (collection_git::diff_key_action(key, m.control, m.alt, m.shift)) {
        case DiffKeyAction::PreviousHunk: git.move_hunk_selection(app, false); break;
        case DiffKeyAction::NextHunk: git.move_hunk_selection(app, true); break;
        // The number picks the operation: 0 stages, 1 unstages, 2 toggles. The flag after it asks
        // to move on to the next hunk.
        case DiffKeyAction::StageAndNext: git.toggle_selected_hunk_staged(app, 0, true, k.cx); break;
        case DiffKeyAction::UnstageAndNext: git.toggle_selected_hunk_staged(app, 1, true, k.cx); break;
        case DiffKeyAction::ToggleStaged: git.toggle_selected_hunk_staged(app, 2, false, k.cx); break;
        case DiffKeyAction::ToggleAllFiles: git.toggle_all_diff_files(app); break;
        case DiffKeyAction::ArmRestoreChord: app.chords.diff = k.now(); break;
        case DiffKeyAction::None: return false;
    }
    return k.took();
}

}  // namespace app::keymap_runtime
