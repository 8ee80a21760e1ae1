// The shell's git interface bound to the git panel (`PanelGitHost`): every
// operation the shell's keys and modals call reaches the one panel function
// it means, and the state the shell reads is copied from the panel's block
// before and after each call. A field the shell itself writes (the panel
// shown, the commit modal, the expanded editor, the origin URL question) is
// taken over by the panel at the next copy.
#pragma once

// The shell header takes the key event type from here.
#include "platform/ui/input.h"
// clang-format off
#include "app/shell/git_host.h"
// clang-format on

namespace app::collection_git {

class PanelGitHost final : public shell::GitHost {
public:
    void sync(VelmorApp& app) override;

    bool has_transient_ui() const override;
    void clear_transient_ui() override;
    bool list_keyboard_active(VelmorApp const& app) const override;

    void close_picker(VelmorApp& app, shell::AppContext& cx) override;
    void set_picker_tab(VelmorApp& app, std::uint8_t tab) override;
    void move_picker_selection(VelmorApp& app, int step) override;
    void select_picker_edge(VelmorApp& app, bool last) override;
    void confirm_picker(VelmorApp& app, bool secondary, shell::AppContext& cx) override;
    void delete_picked_branch(VelmorApp& app, bool force, shell::AppContext& cx) override;
    void drop_stash(VelmorApp& app, shell::AppContext& cx) override;
    void view_picked_stash(VelmorApp& app, shell::AppContext& cx) override;

    bool handle_history_key(VelmorApp& app, platform::ui::Keystroke const& stroke,
                            shell::AppContext& cx) override;
    void move_history_selection(VelmorApp& app, int delta) override;
    void clear_graph_search(VelmorApp& app) override;
    void graph_key_navigation(VelmorApp& app, shell::AppContext& cx) override;
    void open_selected_commit_diff(VelmorApp& app, shell::AppContext& cx) override;
    void close_graph_tab(VelmorApp& app) override;

    bool handle_menu_key(VelmorApp& app, platform::ui::Keystroke const& stroke,
                         shell::AppContext& cx) override;
    bool handle_chord(VelmorApp& app, platform::ui::Keystroke const& stroke, shell::AppContext& cx) override;
    bool handle_changes_key(VelmorApp& app, platform::ui::KeyDownEvent const& event,
                            shell::AppContext& cx) override;
    bool handle_commit_message_key(VelmorApp& app, platform::ui::Keystroke const& stroke, bool alt,
                                   shell::AppContext& cx) override;
    void refresh_changes(VelmorApp& app, shell::AppContext& cx) override;
    void apply_panel_prefs(VelmorApp& app) override;
    void open_entry_menu(VelmorApp& app) override;
    void set_panel_tab(VelmorApp& app, bool history) override;
    void set_commit_amend(VelmorApp& app, bool on) override;
    void stage_all_entries(VelmorApp& app, bool stage, shell::AppContext& cx) override;
    void commit(VelmorApp& app, shell::AppContext& cx) override;
    void confirm_action(VelmorApp& app, shell::AppContext& cx) override;
    void cancel_confirmation(VelmorApp& app) override;
    void open_commit_editor(VelmorApp& app) override;
    void close_commit_editor(VelmorApp& app) override;
    void close_stash_modal(VelmorApp& app) override;
    void stash(VelmorApp& app, std::uint8_t kind, shell::AppContext& cx) override;
    void create_branch(VelmorApp& app, shell::AppContext& cx) override;
    void push(VelmorApp& app, shell::AppContext& cx) override;
    void submit_answer(VelmorApp& app) override;
    void cancel_askpass(VelmorApp& app) override;

    void move_hunk_selection(VelmorApp& app, bool forward) override;
    void toggle_selected_hunk_staged(VelmorApp& app, std::uint8_t kind, bool advance,
                                     shell::AppContext& cx) override;
    void restore_selected_hunk(VelmorApp& app, shell::AppContext& cx) override;
    void toggle_all_diff_files(VelmorApp& app) override;
    void close_project_diff(VelmorApp& app) override;

private:
    // The values of the shell-written fields at the last copy.
    struct Seen {
        bool panel_shown = false;
        bool commit_editor_open = false;
        bool commit_editor_expanded = false;
        bool asks_origin_url = false;
        bool output_window_shown = false;
        std::uint8_t branch_filter = 0;
        bool filter_menu_open = false;
        std::uint8_t filter_menu_cursor = 0;
    };
    Seen seen_;
    // The application of the last call, for the calls that name none.
    VelmorApp* app_ = nullptr;
};

}  // namespace app::collection_git
