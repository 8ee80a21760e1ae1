// The list, Tab, Enter and Escape chains of the root key-down dispatcher:
// each key serves the innermost open thing first. And the press-again
// confirmation of deletions: a second Enter within two seconds (or
// ctrl-Enter) carries it out; otherwise Enter arms it and a task disarms it
// two seconds later. The same for the collection delete and unlink
// confirmations.
#include "app/collection_menu/picker.h"
#include "app/environments/variable_table.h"
#include "app/feedback/feedback_ops.h"
#include "app/keymap_runtime/key_steps.h"
#include "app/library/add_request.h"
#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/library/open_folders.h"
#include "app/library/projects.h"
#include "app/library/search_walk.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/response/body_rows.h"
#include "app/response/search_copy.h"
#include "app/root_handlers/open_collection.h"
#include "app/root_handlers/root_handlers.h"
#include "app/settings/sync_actions.h"
#include "app/shell/quit_save.h"
#include "app/shell/settings_ops.h"
#include "app/theme_gallery/gallery.h"
#include "app/workspaces/workspace_ops.h"
#include "platform/text/white_space.h"

namespace app::keymap_runtime {

namespace {

using Tag = model::InputFieldTag;
using platform::ui::Duration;

// Used both for the test on the second press and for the disarming timer, so the two agree on when
// a confirmation lapses.
constexpr Duration kPressAgainWindow = std::chrono::seconds(2);

// Takes the pending delete and the arming instant by value, as a record of what this timer belongs
// to. The app is held weakly, so a waiting timer does not keep it alive; if it is gone there is
// nothing to disarm.
platform::ui::Task<void> disarm_task(platform::ui::WeakEntity<VelmorApp> weak, platform::ui::App& ui,
                                     model::PendingDelete pending, Duration armed) {
    co_await ui.timer(kPressAgainWindow);
    (void)weak.update(ui, [&](VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
        auto& d = app.pending_delete;
        // Leaves a newer confirmation alone. If one delete is armed at 10 s, cancelled, and
        // another armed at 11 s, the first timer wakes at 12 s, finds 11 instead of 10 and
        // returns; the second timer disarms at 13 s.
        if (d.pending != pending || d.armed_at != armed) return;
        d.armed_at.reset();
        cx.notify();
    });
}

// A clock that reads earlier than the instant counts as within.
bool within_window(std::optional<Duration> armed, Duration now) {
    // Armed at 10 s, a press at 12 s still counts and one at 12.1 s does not; unarmed is never
    // within. The test does not rely on the timer having run, so a late timer cannot stretch the
    // window.
    return armed && (now < *armed || now - *armed <= kPressAgainWindow);
}

using CollectionSlot = root_handlers::CollectionConfirmation root_handlers::RootHost::*;

// The slot is a pointer to member that selects the delete or the unlink confirmation, so one task
// serves both. It is resolved against the app again after the wait; no reference into the host is
// kept across it.
platform::ui::Task<void> disarm_collection_task(platform::ui::WeakEntity<VelmorApp> weak,
                                                platform::ui::App& ui, CollectionSlot slot,
                                                std::string collection_id, Duration armed) {
    co_await ui.timer(kPressAgainWindow);
    (void)weak.update(ui, [&](VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
        auto& c = (*app.root_host).*slot;
        // A cleared slot, another collection or a later arming all fail this test, and the timer
        // then changes nothing.
        if (c.collection_id != collection_id || c.armed_at != armed) return;
        c.armed_at.reset();
        cx.notify();
    });
}

// The collection delete and unlink confirmations.
void press_again_collection(KeyCx& k, CollectionSlot slot) {
    // Needs a collection id in the slot, as it is dereferenced on both paths; enter_key checks
    // that before it calls.
    auto& host = *k.app.root_host;
    auto& c = host.*slot;
    auto const now = k.now();
    if (k.mods().control || within_window(c.armed_at, now)) {
        // A copy, so the id stays valid even if the call below clears the slot it came from.
        std::string const id = *c.collection_id;
        if (slot == &root_handlers::RootHost::pending_collection_delete)
            host.delete_collection(k.app, id);
        else
            host.unlink_collection(k.app, id, k.cx);
        return;
    }
    // The slot and the task must get the same instant: the task compares for equality, and a
    // second reading of the clock would keep it from ever disarming.
    c.armed_at = now;
    k.cx.app()
        .spawn(disarm_collection_task(k.cx.weak_entity(), k.cx.app(), slot, *c.collection_id, now))
        .detach();
}

// Control confirms on the first press, without arming. Otherwise the first Enter arms, and an
// Enter after the window has passed arms afresh instead of deleting.
void press_again_delete(KeyCx& k) {
    auto& d = k.app.pending_delete;
    auto const now = k.now();
    bool const within = within_window(d.armed_at, now);
    if (k.mods().control || within) {
        workspaces::confirm_pending_delete(k.app);
        return;
    }
    d.armed_at = now;
    k.cx.app().spawn(disarm_task(k.cx.weak_entity(), k.cx.app(), d.pending, now)).detach();
}

bool template_popup_shown(VelmorApp const& app) {
    return app.focus.completions.template_completion.has_value();
}

// Unlike the template popup, this one counts as shown only while its own field has the focus;
// otherwise the arrows, Tab and Enter go past it. Escape does not use this test and closes it
// wherever the focus is.
bool script_popup_shown(VelmorApp const& app) {
    auto const& open = app.focus.completions.script_completion;
    return open && app.focus.focused_field && *app.focus.focused_field == open->field;
}

void send(KeyCx& k) { k.app.send_active_request(k.cx, false); }

// Enter by the focused field; false for fields without a row.
bool field_enter(KeyCx& k) {
    // True tells enter_key that the key is used up, even where a case had nothing to do; false
    // passes it to enter_fallback.
    auto& app = k.app;
    auto& git = *app.git_host;
    if (!app.focus.focused_field) return false;
    bool const ctrl = k.mods().control;
    switch (app.focus.focused_field->tag()) {
        case Tag::Url:
        case Tag::ParamKey:
        case Tag::ParamValue:
        case Tag::HeaderKey:
        case Tag::HeaderValue:
        case Tag::AuthUsername:
        case Tag::AuthPassword:
        case Tag::AuthToken:
        case Tag::AuthApiKeyName:
        case Tag::AuthApiKeyValue: send(k); return true;
        // Multi-line fields: plain Enter breaks the line and control sends. The cast to void gives
        // both arms of the conditional the same type.
        case Tag::Body:
        case Tag::GraphQlQuery:
        case Tag::GraphQlVariables:
        case Tag::ScriptPreRequest:
        case Tag::ScriptAfterResponse:
        case Tag::ScriptTests:
        case Tag::ScopeScript: ctrl ? send(k) : (void)app.insert_text("\n"); return true;
        case Tag::CodeEditor: app.insert_text("\n"); return true;
        case Tag::GitCommitMessage: ctrl ? git.commit(app, k.cx) : (void)app.insert_text("\n"); return true;
        case Tag::SyncRemoteUrl:
            // Lowered before the address is submitted, so the submit already runs with the prompt
            // closed.
            git.sync_url_prompt = false;
            git.submit_sync_remote_url(app, k.cx);
            return true;
        case Tag::SyncSecret: git.submit_sync_answer(app); return true;
        case Tag::SyncEnvPassword:
        case Tag::SyncEnvPasswordConfirm:
        case Tag::SyncEnvUnlock: git.confirm_sync_step(app, k.cx); return true;
        case Tag::GitBranchName: git.create_branch(app, k.cx); return true;
        case Tag::GitPickerQuery: git.confirm_picker(app, false, k.cx); return true;
        case Tag::GitStashMessage:
            // Without an open stash modal nothing is stashed, yet Enter still counts as handled
            // and does not reach the fallback.
            if (git.stash_modal) git.stash(app, *git.stash_modal, k.cx);
            return true;
        case Tag::GitSecret: git.submit_answer(app); return true;
        case Tag::GitRemoteUrl: git.push(app, k.cx); return true;
        case Tag::CollectionRename:
        case Tag::FolderRename:
        case Tag::RequestRename: library::commit_focused_rename(app); return true;
        case Tag::NewCollection:
            // While the popover is open, Enter confirms a row of its menu; only without it is a
            // collection created from the typed name.
            if (app.transient.new_collection_popover)
                collection_menu::confirm_collection_menu(app, collection_menu::collection_menu_tree(app));
            else
                library::create_collection_from_input(app);
            return true;
        default: return false;
    }
}

// Closing also drops the naming mode and puts in a new scroll handle, so neither carries over to
// the next opening.
void close_environment_switcher(VelmorApp& app) {
    app.environment_switcher.open = false;
    app.environment_switcher.naming = false;
    app.environment_switcher.scroll = platform::ui::UniformListScrollHandle();
    app.clear_focus_in({Tag::EnvironmentSearch});
}

// Escape while the settings window is open: a focused search field loses its
// text first; without a sync sub-page the window closes, on the encryption
// overview a running sync step is cancelled, and any other sub-page goes
// back. The panels under the window never see the key.
void settings_escape(KeyCx& k) {
    auto& app = k.app;
    // True only when there was text to clear. An empty search field lets Escape through, so with
    // text typed the first press clears it and the second closes the window or goes back. The
    // caret and selection are reset because they refer to positions in the text just removed.
    auto clear_search = [&](Tag tag, std::string& text) {
        if (!k.focused_is(tag) || text.empty()) return false;
        text.clear();
        app.focus.field_caret = 0;
        app.focus.field_selection.reset();
        return true;
    };
    if (clear_search(Tag::SettingsSearch, app.boxes.settings_search)) return;
    if (clear_search(Tag::KeymapSearch, app.boxes.keymap_search)) return;
    auto const page = app.settings_window.sync_subpage;
    if (page == model::kNoSyncSubpage) {
        app.close_settings();
    } else if (page == 0 && shell::settings_sync_step_active(app)) {
        app::settings::cancel_settings_sync_step(app);
    } else {
        shell::settings_page_back(app);
    }
}

// Escape for what lies over everything else, innermost first: a pending
// delete, the completion popups, the pickers and switchers, the sync
// question, the git modals and confirmations, the encryption modal, the
// About dialog, the import report and the two search fields. False when
// none of them is open.
bool popup_escape(KeyCx& k) {
    // One press closes one thing, so the order of the branches decides what goes first when
    // several are open. A popup that can open over another needs its branch above that one's.
    // Enter and the list keys have chains of their own with a different order, so a new popup has
    // to be placed in each.
    auto& app = k.app;
    auto& git = *app.git_host;
    auto& popups = app.focus.completions;
    auto& imports = library::library_state(app).imports;
    if (app.pending_delete.present()) {
        workspaces::cancel_pending_delete(app);
    } else if (popups.template_completion) {
        app.close_template_completion();
    } else if (popups.script_completion) {
        popups.script_completion.reset();
    } else if (popups.missing_variable) {
        popups.missing_variable.reset();
    } else if (app.root_host->open_collection_picker || app.boxes.open_collection_search) {
        root_handlers::close_open_collection(app, k.cx);
    } else if (app.theme_selector.open) {
        app.revert_theme_preview();
    } else if (app.workspace_switcher.open) {
        workspaces::close_workspace_switcher(app);
        app.workspace_switcher.scroll = platform::ui::UniformListScrollHandle();
    } else if (app.environment_switcher.open) {
        close_environment_switcher(app);
    } else if (app.root_host->project_picker_open) {
        root_handlers::dismiss_project_picker(app, k.cx);
    } else if (git.sync_state == shell::kSyncAwaitingAnswer) {
        git.cancel_sync_operation(app);
    } else if (app.git_prompt()) {
        app.dismiss_git_prompt();
    } else if (git.output_window_shown) {
        git.output_window_shown = false;
    } else if (git.stash_modal) {
        git.close_stash_modal(app);
    } else if (git.commit_editor_open && git.picker.open) {
        // This branch must stay above the plain commit editor one: the first Escape closes the
        // picker and returns the focus to the message, the next closes the editor. A picker open
        // without the editor is left to panel_escape.
        git.close_picker(app, k.cx);
        app.focus_field(Tag::GitCommitMessage);
    } else if (git.commit_editor_open) {
        git.close_commit_editor(app);
    } else if (git.pending_confirmation) {
        git.cancel_confirmation(app);
    } else if (settings::env_encryption_modal_shown(app)) {
        app::settings::dismiss_env_encryption_modal(app);
    } else if (app.about_open) {
        app.about_open = false;
    } else if (imports.import_report_open) {
        root_handlers::import_report_done(app, k.cx);
    } else if (k.focused_is(Tag::ResponseSearch)) {
        response::escape_response_search(app);
    } else if (k.focused_is(Tag::BodySearch)) {
        // The two search fields are told by focus, not by an open flag, so Escape elsewhere leaves
        // the search bar as it is. Here the focus goes back to the body that was being searched.
        app.body_search.open = false;
        app.body_search.match_active = false;
        app.focus_field(Tag::Body);
    } else {
        return false;
    }
    return true;
}

// Escape for the panels and flows of the window: feedback, the environment
// and scripts panels, the open-collection, closing-sync and import flows,
// the collection confirmations, the disk conflict, the rename fields and the
// git panel's picker and menus; then a running send is cancelled, else the
// menus close, or with none open the focus leaves its field.
void panel_escape(KeyCx& k) {
    // Runs only when popup_escape found nothing and the settings window is closed. As there, one
    // press serves one branch.
    auto& app = k.app;
    auto& git = *app.git_host;
    auto& host = *app.root_host;
    if (app.feedback.open) {
        feedback::close_feedback(app);
    } else if (app.layout.env_panel_open) {
        app.layout.env_panel_open = false;
        app.clear_focus_in(
            {Tag::EnvName, Tag::EnvVarKey, Tag::EnvVarValue, Tag::EnvCaptureName, Tag::EnvCaptureExpression});
        // Saved last, when the panel is marked closed and its fields have lost the focus.
        app.save();
    } else if (app.transient.scripts_scope_picker) {
        // Tested before the scripts panel, so that with both open the first Escape closes the
        // picker and the second the panel.
        app.transient.scripts_scope_picker = false;
    } else if (app.layout.scripts_panel_open) {
        app.layout.scripts_panel_open = false;
        app.clear_focus_in({Tag::ScopeScript});
    } else if (library::open_collection_flow(app)) {
        root_handlers::close_open_collection(app, k.cx);
    } else if (host.close_sync_prompt) {
        root_handlers::close_sync_dismiss(app, k.cx);
    } else if (host.closing_after_sync) {
        root_handlers::close_sync_cancel(app, k.cx);
    } else if (library::library_state(app).imports.import_flow) {
        root_handlers::import_cancel(app, k.cx);
    } else if (library::library_state(app).imports.yaak_key_prompt_open) {
        root_handlers::yaak_key_cancel(app, k.cx);
    } else if (host.pending_collection_delete.collection_id) {
        host.pending_collection_delete.clear();
    } else if (host.pending_unlink.collection_id) {
        host.pending_unlink.clear();
    } else if (library::linked_state(app).disk_conflict) {
        linked_watcher::dismiss_disk_conflict(app);
    } else if (app.rename.collection_id) {
        library::cancel_collection_rename(app);
        // Dropping the rename is not enough here or in the two branches below: while the field
        // kept the focus, field_enter would still treat Enter as the end of a rename.
        app.clear_focus_in({Tag::CollectionRename});
    } else if (library::sidebar_state(app).folder_rename) {
        library::cancel_folder_rename(app);
        app.clear_focus_in({Tag::FolderRename});
    } else if (library::sidebar_state(app).request_rename) {
        library::cancel_request_rename(app);
        app.clear_focus_in({Tag::RequestRename});
    } else if (git.picker.open) {
        git.close_picker(app, k.cx);
    } else if (git.has_transient_ui()) {
        git.clear_transient_ui();
    } else if (app.active_tab_sending()) {
        // Reached only when nothing above is open, so an Escape meant for a panel or menu does not
        // cancel a running send.
        app.cancel_request();
    } else if (!app.reset_transient_ui()) {
        // reset_transient_ui does the closing and tells whether there was anything to close; with
        // a menu open, the focus therefore leaves the field only on the next press.
        app.blur_input();
    }
}

}  // namespace

bool list_keys(KeyCx& k, int d) {
    // The first open list takes the step `d`, and false hands the key on. The branch for the
    // search pick has an empty body because its condition already makes the move.
    auto& app = k.app;
    if (template_popup_shown(app)) {
        app.move_variable_completion(d);
    } else if (script_popup_shown(app)) {
        app.move_completion_selection(d);
    } else if (app.theme_selector.open) {
        app.move_theme_selection(d);
    } else if (app.workspace_switcher.open) {
        workspaces::move_workspace_selection(app, d);
    } else if (app.environment_switcher.open) {
        app.move_environment_highlight(d);
    } else if (app.root_host->project_picker_open) {
        library::move_project_picker_selection(app, d);
    } else if (k.focused_is(Tag::NewCollection) && app.transient.new_collection_popover) {
        // The tree is built anew for each press, so the move is bounded by the rows the menu has
        // now.
        collection_menu::move_collection_menu_selection(
            app, collection_menu::collection_menu_tree(app).rows.size(), d);
    } else if (library::move_search_pick(app, d)) {
    } else if (k.focused_is(Tag::GitPickerQuery)) {
        app.git_host->move_picker_selection(app, d);
    } else if (app.git_host->list_keyboard_active(app)) {
        app.git_host->move_history_selection(app, d);
    } else {
        return false;
    }
    return k.took();
}

namespace {

// The key and value cells of the key-value rows, in the order Tab walks.
constexpr std::pair<Tag, Tag> kKeyValueCells[] = {
    {Tag::ParamKey, Tag::ParamValue},   {Tag::HeaderKey, Tag::HeaderValue},
    {Tag::FormKey, Tag::FormValue},     {Tag::MultipartKey, Tag::MultipartValue},
    {Tag::EnvVarKey, Tag::EnvVarValue}, {Tag::RequestVarKey, Tag::RequestVarValue},
};

// Tab walks a table row by row: key, value, the next row's key; shift-tab
// walks back. Past the last variable of the environment panel Tab adds the
// next one, as "Add variable" does; other keys and cells are left to the
// rest of the chain.
bool move_between_cells(KeyCx& k) {
    // Shift alone is accepted, as it reverses the walk. With two header rows, Tab goes key 0,
    // value 0, key 1, value 1, and shift-tab from key 1 goes to value 0.
    auto const& m = k.mods();
    auto& app = k.app;
    if (m.control || m.alt || m.platform || !app.focus.focused_field) return false;
    auto const field = *app.focus.focused_field;
    auto const row = field.row();
    // Gives a pointer to the cell's text, null when there is no such row, so it serves both as a
    // test and to read the name further down.
    auto const exists = [&](Tag tag, std::size_t r) { return app.field_text(model::InputField(tag, r)); };
    for (auto const& [key, value] : kKeyValueCells) {
        if (field.tag() != key && field.tag() != value) continue;
        if (!m.shift && field.tag() == key) {
            app.focus_field(model::InputField(value, row));
        } else if (m.shift && field.tag() == value) {
            app.focus_field(model::InputField(key, row));
        } else if (!m.shift && exists(key, row + 1)) {
            app.focus_field(model::InputField(key, row + 1));
        } else if (m.shift && row > 0 && exists(value, row - 1)) {
            // The condition tests row > 0 before it forms row - 1, which on the first row would
            // wrap to a huge index.
            app.focus_field(model::InputField(value, row - 1));
        } else if (!m.shift && key == Tag::EnvVarKey) {
            // Only the value cell of the last variable gets here. A blank name adds nothing, so
            // pressing Tab again on an unfinished row does not pile up empty ones.
            auto const* name = exists(key, row);
            if (name && !platform::text::is_blank(*name)) environments::add_env_var(app);
        }
        // Also true at either end of the table, where the focus stays put: the key is taken and
        // does not fall through to other handling.
        return true;
    }
    return false;
}

}  // namespace

bool tab_key(KeyCx& k) {
    if (template_popup_shown(k.app))
        k.app.accept_variable_completion();
    else if (script_popup_shown(k.app))
        k.app.accept_completion();
    // A name field has nothing to tab to; Tab takes the name as Enter does.
    else if (!library::commit_focused_rename(k.app) && !move_between_cells(k))
        return false;
    // Reached when a popup, a rename or a cell took the key. The condition above stops at a
    // committed rename, so one Tab never both commits a name and moves between cells.
    return k.took();
}

namespace {

// What Enter does when neither an open list nor the focused field takes it.
void enter_fallback(KeyCx& k) {
    auto& app = k.app;
    // Comes after field_enter, so a focused field with a case of its own there takes Enter even
    // while the key prompt is open.
    if (library::library_state(app).imports.yaak_key_prompt_open) {
        root_handlers::yaak_key_import(app, k.cx);
    } else if (k.focused_is(Tag::FeedbackTitle) || k.focused_is(Tag::FeedbackEmail)) {
        feedback::submit_feedback(app, k.cx);
    } else if (app.git_host->list_keyboard_active(app)) {
        app.git_host->open_selected_commit_diff(app, k.cx);
    }
}

}  // namespace

// Serves the first match only. Confirmations stand above the completion popups, so with a delete
// pending Enter answers that and does not accept a completion. Search fields stand above
// field_enter, which has no case for them.
void enter_key(KeyCx& k) {
    auto& app = k.app;
    auto& git = *app.git_host;
    // Set before the chain because this handler returns nothing: every Enter redraws, even one
    // that no branch acts on.
    k.redraw = true;
    if (library::library_state(app).imports.import_report_open) {
        root_handlers::import_report_done(app, k.cx);
    } else if (git.sync_state >= shell::kSyncModalFirst) {
        git.confirm_sync_step(app, k.cx);
    } else if (app.pending_delete.present()) {
        press_again_delete(k);
    } else if (app.root_host->pending_collection_delete.collection_id) {
        press_again_collection(k, &root_handlers::RootHost::pending_collection_delete);
    } else if (app.root_host->pending_unlink.collection_id) {
        press_again_collection(k, &root_handlers::RootHost::pending_unlink);
    } else if (template_popup_shown(app)) {
        app.accept_variable_completion();
    } else if (script_popup_shown(app)) {
        app.accept_completion();
    } else if (app.root_host->open_collection_picker) {
        root_handlers::confirm_open_collection(app, k.cx);
    } else if (app.theme_selector.open) {
        app.pick_selected_theme();
    } else if (app.workspace_switcher.open) {
        workspaces::confirm_workspace_selection(app, k.cx);
    } else if (app.environment_switcher.open) {
        app.confirm_environment_switcher();
    } else if (app.root_host->project_picker_open) {
        library::confirm_project_picker(app);
    } else if (library::open_search_pick(app)) {
    } else if (k.focused_is(Tag::ResponseSearch)) {
        // open_search_pick above has done its work inside its condition, hence the empty body.
        // Here the step may yield no line, and then nothing is scrolled into view.
        if (auto line = response::step_response_search(app, k.mods().shift))
            response::reveal_response_line(app, *line);
    } else if (k.focused_is(Tag::BodySearch)) {
        app.step_body_match(k.mods().shift);
    } else if (k.focused_is(Tag::ThemeGallerySearch)) {
        theme_gallery::fetch_gallery_listing(app);
    } else if (!field_enter(k)) {
        enter_fallback(k);
    }
}

void escape_key(KeyCx& k) {
    k.redraw = true;
    // The quit's question lies over everything: Escape stays.
    if (k.app.saves.quit_refused) {
        shell::stay_after_refused_quit(k.app);
        return;
    }
    // Popups come before the settings window, so one lying over it closes first and the window
    // stays open for the next press.
    if (popup_escape(k)) return;
    if (k.app.settings_window.open) {
        settings_escape(k);
        return;
    }
    panel_escape(k);
}

}  // namespace app::keymap_runtime
