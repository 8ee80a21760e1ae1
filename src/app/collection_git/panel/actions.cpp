// The git panel's actions on rows, the commit editor and typed inputs:
// staging rows, folders and everything by state, amend with its message
// fill, co-authors, the commit modal, stashing the typed message, creating
// the typed branch, publishing to a typed origin and the discard questions.
// Git never runs on the UI thread here: the amend fill and the co-author
// list come back from background jobs and apply only while still wanted.
#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "app/collection_git/changes/change_groups.h"
#include "app/collection_git/commit_log.h"
#include "app/collection_git/git_runner.h"
#include "app/collection_git/git_text.h"
#include "app/collection_git/panel/operation.h"
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/repo_commands.h"

namespace app {

using collection_git::CommitAuthor;
using collection_git::GitStatusEntry;
namespace git_repo = collection_git::git_repo;
namespace git_changes = collection_git::git_changes;
namespace ops = collection_git::ops;
namespace action = collection_git::confirm_action;
using Tag = model::InputFieldTag;

namespace {

// Each entry's path, and a rename's or copy's old path.
std::vector<std::string> paths_with_origins(std::vector<GitStatusEntry const*> const& entries) {
    // A rename from a to b yields b, then a, so that both halves of the change are staged or
    // unstaged together.
    std::vector<std::string> out;
    for (auto const* e : entries) {
        out.push_back(e->path);
        if (e->orig_path) out.push_back(*e->orig_path);
    }
    return out;
}

// Decides the direction of a toggle: one entry that is not fully staged is enough to stage them
// all, and only a fully staged set is unstaged. An empty list gives false, which would read as
// "unstage", so the toggles return before asking.
bool any_not_fully_staged(std::vector<GitStatusEntry const*> const& entries) {
    return std::any_of(entries.begin(), entries.end(),
                       [](auto const* e) { return !git_changes::is_fully_staged(*e); });
}

std::vector<GitStatusEntry const*> entries_with_paths(std::vector<GitStatusEntry> const& entries,
                                                      std::vector<std::string> const& paths) {
    // The set holds views into `paths`, and the result holds pointers into `entries`; neither is
    // copied, so both vectors must stay unchanged while in use. The result follows the order of
    // the entries, drops paths that have none, and lists an entry once even if its path was given
    // twice.
    std::unordered_set<std::string_view> wanted(paths.begin(), paths.end());
    std::vector<GitStatusEntry const*> out;
    for (auto const& e : entries)
        if (wanted.contains(e.path)) out.push_back(&e);
    return out;
}

bool blank(std::string_view text) { return collection_git::trim_unicode(text).empty(); }

}  // namespace

// Mode 0 stages and mode 2 toggles; any other value unstages. Only the toggle needs the status, to
// see what is staged now, and it adds the old paths of renames; the other modes pass the paths on
// as given.
void collection_git::panel::stage_rows(VelmorApp& app, std::vector<std::string> paths, int mode,
                                       GitContext& cx) {
    if (paths.empty()) return;
    if (mode != 2) return stage_paths(app, std::move(paths), mode == 0, cx);
    if (!app.git.status) return;
    auto entries = entries_with_paths(app.git.status->entries, paths);
    if (entries.empty()) return;
    bool const stage = any_not_fully_staged(entries);
    stage_paths(app, paths_with_origins(entries), stage, cx);
}

void collection_git::panel::toggle_folder_staged(VelmorApp& app, std::string const& key, GitContext& cx) {
    auto entries = app.git.entries_of_group(key, app.settings.git_panel);
    if (entries.empty()) return;
    bool const stage = any_not_fully_staged(entries);
    // The paths are copied into strings of their own here, so the staging call does not depend on
    // the entry pointers.
    stage_paths(app, paths_with_origins(entries), stage, cx);
}

void collection_git::panel::stage_all_entries(VelmorApp& app, bool stage, GitContext& cx) {
    if (!app.git.status) return;
    std::vector<GitStatusEntry const*> all;
    for (auto const& e : app.git.status->entries) all.push_back(&e);
    stage_paths(app, paths_with_origins(all), stage, cx);
}

void collection_git::panel::set_commit_amend(VelmorApp& app, bool on, GitContext* cx) {
    app.git.amend = on;
    app.git.commit_menu_open = false;
    // Text the user has typed is never overwritten: the fill goes on only for a blank editor, and
    // the answer checks this again. Switching amend off leaves the message as it is.
    if (!on || !blank(app.git.message)) return;
    auto subject =
        app.git.last_commit ? std::optional<std::string>(app.git.last_commit->subject) : std::nullopt;
    // A job needs the folder from the status and a way back to the UI, either the caller's context
    // or a live app handle. Without them the known subject of the last commit is used at once,
    // without the body of its message.
    bool const can_run = app.git.status && (cx || (app.ui_app && app.self.alive()));
    if (!can_run) {
        if (subject) app.git.message = *subject;
        return;
    }
    // The number marks this request as the latest. If amend is switched off and on again with the
    // editor still blank, the second request gets a higher number and the first answer is dropped.
    // The counter is shared with the co-author list, so the two kinds never hold the same number.
    std::uint64_t const request = app.git.amend_request = ++app.git.answer_requests;
    // The folder is captured by value because the job runs off the UI thread, where the app's
    // state must not be read.
    auto work = [folder = app.git.status->folder] {
        return git_repo::run_git_trimmed(folder, {"show", "-s", "--format=%B", "HEAD"});
    };
    auto done = [request, subject](VelmorApp& v, platform::Result<std::string>& shown, GitContext& c) {
        // Still wanted: the same request, amend still on, the editor still blank.
        if (v.git.amend_request != request || !v.git.amend || !blank(v.git.message)) return;
        // The full message is preferred; a failed or blank answer falls back to the subject known
        // when the request was made.
        if (shown && !blank(*shown))
            v.git.message = std::move(*shown);
        else if (subject)
            v.git.message = *subject;
        c.notify();
    };
    if (cx)
        ops::run_job(*cx, std::move(work), std::move(done));
    else
        ops::run_job_from(app, std::move(work), std::move(done));
}

void collection_git::panel::add_coauthor(VelmorApp& app, CommitAuthor const& author) {
    // The pattern is checked only when it runs, and its placeholders receive the name and then the
    // email; one that asked for a third argument would make fmt throw.
    auto trailer = fmt::format(fmt::runtime(collection_git::kCoAuthoredBy), author.name, author.email);
    app.git.message = git_repo::toggle_trailer(app.git.message, trailer);
}

void collection_git::panel::load_coauthors(VelmorApp& app, GitContext& cx) {
    if (!app.git.status) return;
    // Read ahead of the resets, because the choice rests on the state before them: a call with the
    // picker open ends after the resets and fetches nothing, which makes the command a toggle.
    bool const was_open = app.git.coauthor_picker.has_value();
    app.reset_transient_ui();
    app.git.clear_transient_ui();
    if (was_open) return;
    // The picker opens at once; the authors arrive from the log.
    app.git.coauthor_picker.emplace();
    // A picker closed and opened again gets a new number, so a late answer for the earlier one
    // cannot fill it.
    std::uint64_t const request = app.git.coauthor_request = ++app.git.answer_requests;
    ops::run_job(
        cx, [folder = app.git.status->folder] { return git_repo::log_authors(folder, 300, 8); },
        [request](VelmorApp& v, std::vector<CommitAuthor>& authors, GitContext& c) {
            // The number alone is not enough: the picker may have been closed with no newer
            // request, and writing through the empty optional would be undefined behaviour.
            if (v.git.coauthor_request != request || !v.git.coauthor_picker) return;
            *v.git.coauthor_picker = std::move(authors);
            c.notify();
        });
}

void collection_git::panel::open_commit_modal(VelmorApp& app) {
    app.git.clear_transient_ui();
    // Set after the clearing, so the flag ends up true whatever the clearing resets.
    app.git.commit_modal_open = true;
    app.focus_field(Tag::GitCommitMessage);
}

void collection_git::panel::close_commit_modal(VelmorApp& app) {
    app.git.commit_modal_open = false;
    // Drops the focus of whichever field holds it, not only that of the commit message.
    if (app.focus.focused_field) app.clear_focus();
}

void collection_git::panel::show_git_error(VelmorApp& app, std::string text, GitContext& cx) {
    ops::show_notice(app, std::move(text), true, ops::now(cx));
}

void collection_git::panel::discard_path(VelmorApp& app, std::string const& path, GitContext& cx) {
    // The path goes in twice: once for the request itself and once inside the action that carries
    // out the discard.
    request_discard(app, {path}, action::DiscardFiles{{path}}, cx);
}

void collection_git::panel::discard_group(VelmorApp& app, std::string const& key, GitContext& cx) {
    auto paths = git_changes::entry_paths(app.git.entries_of_group(key, app.settings.git_panel));
    // A group can have no entries left by the time of the click; nothing is asked then.
    if (paths.empty()) return;
    request_discard(app, paths, action::DiscardFiles{paths}, cx);
}

}  // namespace app
