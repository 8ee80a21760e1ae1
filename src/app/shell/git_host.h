// What the shell's keyboard and its question modal need of the collection
// git panel and of profile sync (`GitHost`): the state they read (the branch
// and stash picker, the panel, the project diff, the modals, the credential
// questions, the sync operation) and the operations their key tables call.
// The git panel and sync fill it in; this base has nothing behind it: no git
// context holds, no question waits, and every operation does nothing and
// takes no key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/input.h"
#include "platform/ui/keymap.h"

namespace app {
class VelmorApp;
}

namespace app::shell {

using AppContext = platform::ui::Context<VelmorApp>;

struct GitPicker {
    bool open = false;
    // 0 Branches, 1 Stashes.
    std::uint8_t tab = 0;
    bool both_tabs = false;
    // 0 all, 1 local, 2 remote.
    std::uint8_t branch_filter = 0;
    bool filter_menu_open = false;
    std::uint8_t filter_menu_cursor = 0;
};

struct ProjectDiffState {
    bool loaded = false;
    bool load_pending = false;
    bool hunk_operation_running = false;
};

// The sync operation states that the shell tells apart.
inline constexpr std::uint8_t kSyncIdle = 0;
inline constexpr std::uint8_t kSyncAwaitingAnswer = 5;
inline constexpr std::uint8_t kSyncModalFirst = 7;
inline constexpr std::uint8_t kSyncConfirmPending = 10;

// Whether a sync operation state belongs to a settings sync sub-page (0 to
// 3); no state belongs to the value 4 (none shown).
constexpr bool sync_state_belongs_to(std::uint8_t subpage, std::uint8_t state) {
    switch (subpage) {
        case 0: return state == 10 || state == 13;
        case 1: return state >= 7 && state <= 10;
        case 2: return state == 9 || state == 11;
        case 3: return state == 9 || state == 10 || state == 12;
        default: return false;
    }
}

class GitHost {
public:
    virtual ~GitHost() = default;

    // ---- state the shell reads (and, for the picker, writes) ----
    GitPicker picker;
    bool panel_shown = false;
    // Keeps the panel usable while the sidebar is collapsed.
    bool panel_kept = false;
    bool panel_on_history = false;
    ProjectDiffState project_diff;
    bool pending_confirmation = false;
    bool commit_editor_open = false;
    bool commit_editor_expanded = false;
    // The stash kind of the open stash modal.
    std::optional<std::uint8_t> stash_modal;
    bool output_window_shown = false;
    // A git run's question for a credential or a host key.
    std::optional<std::string> credential_question;
    // "Pulling", "Pushing", "Fetching" while those run.
    std::string busy_label;
    // A push from a repository without a remote asks for the origin URL.
    bool asks_origin_url = false;

    // Profile sync: the operation state (0 idle; 5 a sync git run waits for
    // an answer; 7 and above a step of the sync modal), the question of a
    // waiting run, the panel's request for the repository URL (push or
    // clone) and the branches of the sync repository as last listed.
    std::uint8_t sync_state = kSyncIdle;
    std::optional<std::string> sync_question;
    bool sync_url_prompt = false;
    bool sync_url_push = false;
    std::vector<std::string> sync_branches;

    // Brings the state above up to date with the git panel.
    virtual void sync(VelmorApp&) {}
    virtual bool has_transient_ui() const { return false; }
    virtual void clear_transient_ui() {}
    // No field focused, a repository loaded, the panel or graph page has the
    // keyboard and no git menu, picker, prompt, confirmation or modal.
    virtual bool list_keyboard_active(VelmorApp const&) const { return false; }
    bool sync_in_progress() const { return sync_state != kSyncIdle; }

    // ---- the picker ----
    virtual void close_picker(VelmorApp&, AppContext&) {}
    virtual void move_picker_selection(VelmorApp&, int) {}
    virtual void select_picker_edge(VelmorApp&, bool) {}
    virtual void set_picker_tab(VelmorApp&, std::uint8_t) {}
    virtual void confirm_picker(VelmorApp&, bool, AppContext&) {}
    virtual void delete_picked_branch(VelmorApp&, bool, AppContext&) {}
    virtual void drop_stash(VelmorApp&, AppContext&) {}
    virtual void view_picked_stash(VelmorApp&, AppContext&) {}

    // ---- history lists and the graph page ----
    virtual bool handle_history_key(VelmorApp&, platform::ui::Keystroke const&, AppContext&) { return false; }
    virtual void move_history_selection(VelmorApp&, int) {}
    virtual void clear_graph_search(VelmorApp&) {}
    virtual void graph_key_navigation(VelmorApp&, AppContext&) {}
    virtual void open_selected_commit_diff(VelmorApp&, AppContext&) {}
    virtual void close_graph_tab(VelmorApp&) {}

    // ---- the panel ----
    virtual bool handle_menu_key(VelmorApp&, platform::ui::Keystroke const&, AppContext&) { return false; }
    virtual bool handle_chord(VelmorApp&, platform::ui::Keystroke const&, AppContext&) { return false; }
    virtual bool handle_changes_key(VelmorApp&, platform::ui::KeyDownEvent const&, AppContext&) {
        return false;
    }
    virtual bool handle_commit_message_key(VelmorApp&, platform::ui::Keystroke const&, bool, AppContext&) {
        return false;
    }
    virtual void refresh_changes(VelmorApp&, AppContext&) {}
    // After a git panel preference changed: a loaded project diff takes the
    // word and split flags, avatar look-ups follow `show_avatars`, and the
    // status is read again at the panel's next update.
    virtual void apply_panel_prefs(VelmorApp&) {}
    virtual void open_entry_menu(VelmorApp&) {}
    virtual void set_panel_tab(VelmorApp&, bool) {}
    virtual void set_commit_amend(VelmorApp&, bool) {}
    virtual void stage_all_entries(VelmorApp&, bool, AppContext&) {}
    virtual void commit(VelmorApp&, AppContext&) {}
    virtual void confirm_action(VelmorApp&, AppContext&) {}
    virtual void cancel_confirmation(VelmorApp&) {}
    virtual void open_commit_editor(VelmorApp&) {}
    virtual void close_commit_editor(VelmorApp&) {}
    virtual void close_stash_modal(VelmorApp&) {}
    virtual void stash(VelmorApp&, std::uint8_t, AppContext&) {}
    virtual void create_branch(VelmorApp&, AppContext&) {}
    virtual void push(VelmorApp&, AppContext&) {}
    virtual void submit_answer(VelmorApp&) {}
    // Cancels the git run that waits for a credential answer and drops its
    // question.
    virtual void cancel_askpass(VelmorApp&) {}

    // ---- the project diff page ----
    virtual void move_hunk_selection(VelmorApp&, bool) {}
    virtual void toggle_selected_hunk_staged(VelmorApp&, std::uint8_t, bool, AppContext&) {}
    virtual void restore_selected_hunk(VelmorApp&, AppContext&) {}
    virtual void toggle_all_diff_files(VelmorApp&) {}
    virtual void close_project_diff(VelmorApp&) {}

    // ---- profile sync ----
    // Raises the running operation's cancel token, closes its dialogs and
    // leaves the state idle.
    virtual void cancel_sync_operation(VelmorApp&) { sync_state = kSyncIdle; }
    virtual void confirm_sync_step(VelmorApp&, AppContext&) {}
    virtual void submit_sync_remote_url(VelmorApp&, AppContext&) {}
    virtual void submit_sync_answer(VelmorApp&) {}
    // Drops the pending value of a confirmation step and the sync page's
    // message.
    virtual void drop_sync_confirmation(VelmorApp&) { sync_state = kSyncIdle; }

    // ---- environment encryption and the settings sync page ----
    // The message under the sync controls; the label of the step 9 and the
    // recovery key text of step 10.
    std::optional<std::string> sync_message;
    std::string sync_step_label;
    std::string recovery_key;
    // How a Sync Now began: a settings pull to be followed by the workspace
    // pull, a workspace pull to be followed by a push.
    bool pull_after_settings = false;
    bool sync_push_after_pull = false;
    virtual void check_sync_branch(VelmorApp&, AppContext&) {}
    virtual void encrypt_sync_environments(VelmorApp&, AppContext&) {}
    virtual void unlock_sync_environments(VelmorApp&, AppContext&) {}
    virtual void change_env_password(VelmorApp&, AppContext&) {}
    virtual void make_env_key(VelmorApp&, AppContext&) {}
    virtual void show_recovery_key(VelmorApp&) {}
    virtual void open_env_encryption_dialog(VelmorApp&) {}
    virtual void ask_turn_off_env_sync(VelmorApp&) {}
    virtual void turn_off_env_sync(VelmorApp&) {}
    // 0 history, 1 favorites, 2 collections, 3 environments, 4 settings.
    virtual void toggle_sync_scope(VelmorApp&, std::uint8_t) {}
    virtual void pull_sync_settings(VelmorApp&, AppContext&) {}
    virtual void sync_pull(VelmorApp&, AppContext&) {}
};

}  // namespace app::shell
