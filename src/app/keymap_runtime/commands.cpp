// The application's 34 commands: when their listeners hold them back (a
// shortcut being recorded, a git context with the keyboard), and what each
// does when run.
#include "app/git_sync/ops/sync_ops.h"
#include "app/import/app_host.h"
#include "app/library/library_actions.h"
#include "app/library/open_folders.h"
#include "app/response/search_copy.h"
#include "app/runner/runner_ops.h"
#include "app/shell/quit_save.h"
#include "app/shell/settings_ops.h"
#include "app/shell/sidebar_toggle.h"
#include "app/velmor_app.h"
#include "app/workspaces/workspace_ops.h"
#include "platform/ui/window.h"

namespace app {

namespace {

using Command = keymap::KeymapCommand;
using Tag = model::InputFieldTag;
using platform::ui::Context;
using platform::ui::Window;

// Position in the request panel's sections, as select_request_section takes it. The key dispatcher
// keeps its own copy of this index and a section count of 8, so a reordering must change both
// files.
constexpr std::size_t kBodySection = 3;
constexpr std::size_t kCookiesSection = 7;

// False when no field has focus, so callers that also act without a field must test focused_field
// themselves.
bool focused_is(VelmorApp const& app, std::initializer_list<Tag> tags) {
    auto const& f = app.focus.focused_field;
    return f && std::find(tags.begin(), tags.end(), f->tag()) != tags.end();
}

// Closes the page in front. The special pages are tested before the request tabs because those
// tabs can exist behind them. A diff or graph must be both open and active: one left open in the
// background is passed over. With no page matched and no request tabs, nothing happens.
void close_tab(VelmorApp& app) {
    if (app.pages.project_diff_page_active && app.pages.project_diff_open) {
        app.git_host->close_project_diff(app);
    } else if (app.pages.git_graph_page_active && app.pages.git_graph_open) {
        app.git_host->close_graph_tab(app);
    } else if (app.extensions_page_shown()) {
        theme_gallery::close_extensions_tab(app);
    } else if (app.active_page().kind == model::ActivePage::Kind::RunnerTab) {
        // Stops its run, and another runner tab takes its place.
        runner::close_active_runner_tab(
            app, app.ui_app ? app.ui_app->dispatcher().now() : platform::ui::Duration{});
    } else if (!app.tabs.tabs.empty()) {
        app.close_request_tab(app.active_tab().id);
    }
}

// Picks one of three searches by where the user is: request body, response body or sidebar. A
// focused field outside the body and response search, such as the URL, leads to the sidebar even
// if response text is selected.
void sidebar_search(VelmorApp& app, Window& window) {
    if (focused_is(app, {Tag::Body, Tag::BodySearch})) {
        app.select_request_section(kBodySection);
        app.open_body_search();
    } else if (focused_is(app, {Tag::ResponseSearch}) ||
               // Text selected in the response body: the search is the body's.
               (!app.focus.focused_field &&
                app.layout.response_panel == domain::persistence::ResponsePanel::body &&
                app.response_ui.selection)) {
        // The response search works on the body, so the panel switches to it first, even if the
        // search field had focus while another panel was showing.
        app.layout.response_panel = domain::persistence::ResponsePanel::body;
        app.save();
        response::open_response_search(app);
    } else {
        app.layout.sidebar_collapsed = false;
        app.make_room_for_sidebar();
        app.focus_field(Tag::SidebarSearch);
    }
    // The field model records which field is being edited, while window focus goes to the root,
    // whose key-down handler feeds caret keys and typed text to that field.
    app.root_focus.focus(window);
}

void focus_url(VelmorApp& app, Window& window) {
    app.focus_field(Tag::Url);
    // Selects the whole URL so that typing replaces it: a text of size 19 gives the selection {0,
    // 19}. A missing or empty text sets no selection.
    if (auto const* url = app.field_text(Tag::Url); url && !url->empty())
        app.focus.field_selection = std::pair<std::uint64_t, std::uint64_t>{0, url->size()};
    app.root_focus.focus(window);
}

void toggle_workspace_switcher(VelmorApp& app) {
    if (app.workspace_switcher.open) {
        app.workspace_switcher.open = false;
        app.workspace_switcher.naming = false;
        app.workspace_switcher.scroll = platform::ui::UniformListScrollHandle();
        // Without this the search field could stay the focused field after the switcher closes,
        // and typed text would go on reaching it.
        app.clear_focus_in({Tag::WorkspaceSearch});
    } else {
        workspaces::open_workspace_switcher(app);
    }
}

}  // namespace

// A collapsed sidebar hides the panel unless panel_kept is set: shown, collapsed and not kept
// gives false.
bool VelmorApp::git_panel_visible() const {
    return git_host->panel_shown && (!layout.sidebar_collapsed || git_host->panel_kept);
}

// True makes the action listeners pass the keystroke on rather than drop it. The root dispatcher
// then offers it to the git stages first and runs the bound command only if none of them takes it.
// During recording the recorder takes the key before either.
bool VelmorApp::commands_held_back() const {
    if (settings_window.recording) return true;
    if (git_host->picker.open) return true;
    if (focused_is(*this, {Tag::GitCommitMessage, Tag::GitChanges, Tag::GitPickerQuery, Tag::GitGraphSearch}))
        return true;
    // The diff claims the keys only while no field has focus, whereas a visible git panel, tested
    // next, holds commands back whatever is focused.
    if (!focus.focused_field && pages.project_diff_page_active && pages.project_diff_open) return true;
    if (git_panel_visible()) return true;
    return pages.git_graph_page_active && pages.git_graph_open;
}

void VelmorApp::focus_git_changes(Window& window, Context<VelmorApp>& cx) {
    git_host->set_panel_tab(*this, false);
    focus_field(Tag::GitChanges);
    root_focus.focus(window);
    git_host->refresh_changes(*this, cx);
}

namespace {

// A request tab that belongs to no collection yet has nowhere to be saved:
// Save opens the save-target menu under the request tabs, where the user
// chooses a collection or folder or types a new collection's name.
void save_or_choose_collection(VelmorApp& app) {
    auto const page = app.active_page();
    // The page kind is tested first, so active_tab is read only when a request tab is in front.
    bool const draft = page.kind == model::ActivePage::Kind::RequestTab && !app.active_tab().saved_request_id;
    if (!draft) return app.save_request_to_collection();
    // The call is a toggle, so the test keeps a second Save from closing the menu the first one
    // opened.
    if (!app.transient.new_collection_popover) app.toggle_new_collection_popover();
}

}  // namespace

// Returns true when the command counts as handled, even if it found nothing to do, and then asks
// for a redraw. False skips the redraw and lets the caller pass the keystroke on.
bool VelmorApp::run_command(Command command, Window& window, Context<VelmorApp>& cx) {
    switch (command) {
        case Command::CloseTab: close_tab(*this); break;
        case Command::CloseAllTabs:
            // Unlike CloseTab, this closes the graph even when it is in the background. The loop
            // below takes the front tab each time and ends only because each close shortens the
            // list.
            if (pages.git_graph_open) git_host->close_graph_tab(*this);
            while (!tabs.tabs.empty()) close_request_tab(tabs.tabs.front().id);
            break;
        case Command::Save:
        case Command::SaveAllTabs: save_or_choose_collection(*this); break;
        case Command::ReopenLastClosedTab: reopen_closed_tab(); break;
        case Command::SwitchToLastTab: select_last_page_tab(); break;
        case Command::SwitchToPreviousTab: cycle_page(-1); break;
        case Command::SwitchToNextTab: cycle_page(1); break;
        case Command::MoveTabLeft: move_active_tab(-1); break;
        case Command::MoveTabRight: move_active_tab(1); break;
        case Command::SidebarSearch: sidebar_search(*this, window); break;
        case Command::CloneItem: duplicate_active_tab(); break;
        case Command::RenameItem:
            if (!library::begin_rename_of_selection(*this)) return false;
            break;
        case Command::CollapseSidebar: shell::toggle_sidebar(*this); break;
        case Command::SendRequest: send_active_request(cx, false); break;
        case Command::ChangeLayout:
            layout.response_beside_request = !layout.response_beside_request;
            save();
            break;
        case Command::FocusUrl: focus_url(*this, window); break;
        case Command::ShowCookies: select_request_section(kCookiesSection); break;
        case Command::OpenCollection: library::open_collection_folder(*this, cx); break;
        case Command::ImportCollection: import::import_into_app(*this, cx); break;
        case Command::EditEnvironment: toggle_environment_panel(); break;
        case Command::NewRequest: open_request_tab(); break;
        case Command::GlobalSearch: toggle_workspace_switcher(*this); break;
        case Command::ToggleCodePanel: toggle_code_panel(); break;
        case Command::SelectTheme:
            if (theme_selector.open) {
                revert_theme_preview();
            } else {
                reset_transient_ui();
                open_theme_selector(std::optional<std::vector<std::string>>{});
            }
            break;
        case Command::OpenTerminal:
            set_status("Terminal shortcut triggered (" + shortcut_label(Command::OpenTerminal) + ")");
            break;
        case Command::OpenPreferences: shell::toggle_settings(*this); break;
        case Command::CloseApp:
            // A true result from the sync check stops the quit here; only false goes on to
            // quit_when_saved.
            if (!git_sync::ops::check_sync_before_close(*this, cx)) shell::quit_when_saved(*this, cx);
            break;
        // These commands do nothing here, and false keeps their keys alive: Ctrl+C bound to
        // CopyItem can still reach the dispatcher's own copy step.
        case Command::SwitchToTabGroup:
        case Command::CopyItem:
        case Command::PasteItem:
        case Command::GitFocusPanel:
        case Command::GitStageEntry:
        case Command::GitUnstageEntry: return false;
    }
    cx.notify();
    return true;
}

}  // namespace app
