// The keyboard tests' application: the shell fixture with the main window's
// root view open in the test app, so that keys go through the keymap, the
// command listeners and the root key-down dispatcher as in the program; and
// a git host that records the operations the key tables call.
#pragma once

#include <string>
#include <vector>

#include "../shell/shell_support.h"
#include "app/keymap_runtime/dispatcher.h"
#include "app/send/send_state.h"
#include "ui/root_view.h"

namespace app::keymap_runtime::testing {

using namespace app::shell::testing;
using platform::ui::Keystroke;
using platform::ui::Modifiers;

// Records each call by name (with its flags where they matter); the keys it
// takes are named in `takes`.
struct RecordingGit : shell::GitHost {
    std::vector<std::string> calls;
    bool list_active = false;
    std::vector<std::string> takes;

    void note(std::string call) { calls.push_back(std::move(call)); }
    bool take(std::string call, Keystroke const& k) {
        note(call + " " + k.text());
        return std::find(takes.begin(), takes.end(), call) != takes.end();
    }

    bool has_transient_ui() const override { return false; }
    bool list_keyboard_active(VelmorApp const&) const override { return list_active; }
    void close_picker(VelmorApp&, shell::AppContext&) override {
        note("close picker");
        picker.open = false;
    }
    void move_picker_selection(VelmorApp&, int step) override { note("move picker " + std::to_string(step)); }
    void select_picker_edge(VelmorApp&, bool last) override { note(last ? "picker last" : "picker first"); }
    void set_picker_tab(VelmorApp&, std::uint8_t tab) override {
        note("picker tab " + std::to_string(tab));
        picker.tab = tab;
    }
    void confirm_picker(VelmorApp&, bool control, shell::AppContext&) override {
        note(control ? "confirm picker ctrl" : "confirm picker");
    }
    void delete_picked_branch(VelmorApp&, bool force, shell::AppContext&) override {
        note(force ? "delete branch force" : "delete branch");
    }
    void drop_stash(VelmorApp&, shell::AppContext&) override { note("drop stash"); }
    void view_picked_stash(VelmorApp&, shell::AppContext&) override { note("view stash"); }
    bool handle_history_key(VelmorApp&, Keystroke const& k, shell::AppContext&) override {
        return take("history", k);
    }
    void move_history_selection(VelmorApp&, int step) override {
        note("move history " + std::to_string(step));
    }
    void clear_graph_search(VelmorApp&) override { note("clear graph search"); }
    void graph_key_navigation(VelmorApp&, shell::AppContext&) override { note("graph navigation"); }
    void open_selected_commit_diff(VelmorApp&, shell::AppContext&) override { note("open commit diff"); }
    void close_graph_tab(VelmorApp&) override { note("close graph"); }
    bool handle_menu_key(VelmorApp&, Keystroke const& k, shell::AppContext&) override {
        return take("menu", k);
    }
    bool handle_chord(VelmorApp&, Keystroke const& k, shell::AppContext&) override {
        return take("chord", k);
    }
    bool handle_changes_key(VelmorApp&, platform::ui::KeyDownEvent const& e, shell::AppContext&) override {
        return take("changes", e.keystroke);
    }
    bool handle_commit_message_key(VelmorApp&, Keystroke const& k, bool, shell::AppContext&) override {
        return take("message", k);
    }
    void refresh_changes(VelmorApp&, shell::AppContext&) override { note("refresh changes"); }
    void open_entry_menu(VelmorApp&) override { note("entry menu"); }
    void set_panel_tab(VelmorApp&, bool history) override {
        note(history ? "tab history" : "tab changes");
        panel_on_history = history;
    }
    void set_commit_amend(VelmorApp&, bool) override { note("amend"); }
    void stage_all_entries(VelmorApp&, bool stage, shell::AppContext&) override {
        note(stage ? "stage all" : "unstage all");
    }
    void commit(VelmorApp&, shell::AppContext&) override { note("commit"); }
    void confirm_action(VelmorApp&, shell::AppContext&) override { note("confirm action"); }
    void cancel_confirmation(VelmorApp&) override {
        note("cancel confirmation");
        pending_confirmation = false;
    }
    void open_commit_editor(VelmorApp&) override { note("open commit editor"); }
    void close_commit_editor(VelmorApp&) override {
        note("close commit editor");
        commit_editor_open = false;
    }
    void close_stash_modal(VelmorApp&) override {
        note("close stash modal");
        stash_modal.reset();
    }
    void stash(VelmorApp&, std::uint8_t kind, shell::AppContext&) override {
        note("stash " + std::to_string(kind));
    }
    void create_branch(VelmorApp&, shell::AppContext&) override { note("create branch"); }
    void push(VelmorApp&, shell::AppContext&) override { note("push"); }
    void submit_answer(VelmorApp&) override { note("submit answer"); }
    void cancel_askpass(VelmorApp&) override {
        note("cancel askpass");
        credential_question.reset();
    }
    void move_hunk_selection(VelmorApp&, bool forward) override {
        note(forward ? "next hunk" : "previous hunk");
    }
    void toggle_selected_hunk_staged(VelmorApp&, std::uint8_t kind, bool advance,
                                     shell::AppContext&) override {
        note("stage hunk " + std::to_string(kind) + (advance ? " advance" : ""));
    }
    void restore_selected_hunk(VelmorApp&, shell::AppContext&) override { note("restore hunk"); }
    void toggle_all_diff_files(VelmorApp&) override { note("toggle diff files"); }
    void close_project_diff(VelmorApp&) override { note("close project diff"); }
    void cancel_sync_operation(VelmorApp&) override {
        note("cancel sync");
        sync_state = shell::kSyncIdle;
    }
    void confirm_sync_step(VelmorApp&, shell::AppContext&) override { note("confirm sync step"); }
    void submit_sync_remote_url(VelmorApp&, shell::AppContext&) override { note("submit sync url"); }
    void submit_sync_answer(VelmorApp&) override { note("submit sync answer"); }
    void drop_sync_confirmation(VelmorApp&) override {
        note("drop sync confirmation");
        sync_state = shell::kSyncIdle;
    }
};

// The shell with its window open on the root view and a recording git host.
struct Keys : Shell {
    std::shared_ptr<RecordingGit> git = std::make_shared<RecordingGit>();
    std::optional<platform::ui::TestWindow> window;
    int redraws = 0;
    platform::ui::Subscription redraw_count;

    Keys() {
        with([&](VelmorApp& a) {
            a.git_host = git;
            // Past the first-run pages, so the main area shows the editor.
            a.settings.onboarding_done = true;
            open_tabs(a, 1);
        });
        window.emplace(ui.open_window({800, 600}, [this](platform::ui::Window& w, platform::ui::App& a) {
            // As the program does before each frame.
            app.update(a, [&](VelmorApp& v, Context<VelmorApp>& cx) { v.sync_hosted_inputs(w, cx); });
            return ::ui::render_root(app.read(a), w, a);
        }));
        redraw_count =
            ui.app->observe<VelmorApp>(app, [this](auto const&, platform::ui::App&) { ++redraws; });
        window->draw();
    }
    // Types the keystrokes; the redraws they asked for.
    int press(std::string_view keystrokes) {
        window->draw();
        redraws = 0;
        window->keys(keystrokes);
        return redraws;
    }
    // A key straight into the dispatcher, for what the window cannot type
    // (auto-repeat).
    void dispatch(std::string_view keystroke, bool held);
    std::vector<std::string> calls() { return std::exchange(git->calls, {}); }
    bool sent() { return get().status.text == send::kEnterUrl; }
};

inline void Keys::dispatch(std::string_view keystroke, bool held) {
    platform::ui::KeyDownEvent event{*Keystroke::parse(keystroke), held};
    with([&](VelmorApp& a, Context<VelmorApp>& cx) { handle_root_key_down(a, event, window->window(), cx); });
}

// The keystroke text of the command's shortcut in the application's table.
inline std::string shortcut_text(VelmorApp const& app, keymap::KeymapCommand command) {
    return app.keymap.table.shortcut_for(command).to_keystroke_text();
}

}  // namespace app::keymap_runtime::testing
