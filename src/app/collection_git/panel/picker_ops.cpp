// What Enter, the rows and the keys of the branch and stash picker start:
// switching, creating and deleting branches, adding a remote, applying,
// popping, dropping and viewing stashes. Names that git could read as
// options are refused before any job runs.
#include <fmt/format.h>

#include <algorithm>

#include "app/collection_git/branch_name.h"
#include "app/collection_git/git_runner.h"
#include "app/collection_git/git_text.h"
#include "app/collection_git/panel/operation.h"
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/repo_commands.h"

namespace app {

using collection_git::AskpassSession;
using collection_git::GitPickerTab;
using platform::Result;
namespace git_repo = collection_git::git_repo;
namespace ops = collection_git::ops;
namespace row = collection_git::picker_row;

namespace {

// The part of a remote branch's name after its remote.
std::string_view local_part(std::string_view name, bool is_remote) {
    // Cuts at the first slash only: "origin/feature/x" gives "feature/x". A remote name without a
    // slash is returned whole.
    if (!is_remote) return name;
    auto slash = name.find('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Why a listed branch may not reach git: a name that breaks the branch name
// rules (such as "-f", which checkout would read as its force option).
std::optional<std::string_view> listed_name_refused(std::string_view name, bool is_remote) {
    // Both forms are checked because a remote branch can break the rules in either: "origin/-f"
    // fails by its local part, "-x/main" by its full name.
    if (auto why = collection_git::validate_branch_name(local_part(name, is_remote))) return why;
    return collection_git::validate_branch_name(name);
}

bool reads_as_option(std::string_view name, bool is_remote) {
    return name.starts_with('-') || local_part(name, is_remote).starts_with('-');
}

}  // namespace

// Acts on the selected row by its kind. `secondary` matters for two of them: a stash is restored
// rather than applied, and a new branch starts from the default branch. Except for a remote's URL
// row, which leads to a second step, the chosen action closes the picker.
void collection_git::panel::confirm_git_picker(VelmorApp& app, bool secondary, GitContext& cx) {
    if (!app.git.picker_open) return;
    auto const at = app.git.git_picker_selection();
    if (app.git.picker_tab == GitPickerTab::Stashes) {
        // This is a copy, so its index can still be read after the picker is dismissed.
        auto stash = app.git.picked_stash();
        if (!stash) return;
        dismiss_git_picker(app);
        run_git_operation(app, secondary ? collection_git::kRestoringStash : collection_git::kApplyingStash,
                          stash->stash.index, secondary, cx);
        return;
    }
    // Holding the shared list here keeps `picked` valid even when the code below changes the
    // picker's inputs.
    auto rows = app.git.filtered_branches();
    if (at >= rows->size()) return;
    auto const& picked = (*rows)[at];
    if (auto const* b = std::get_if<row::Branch>(&picked)) {
        if (b->branch.is_current) return dismiss_git_picker(app);
        return switch_git_branch(app, b->branch, cx);
    }
    if (auto const* c = std::get_if<row::CreateBranch>(&picked))
        return create_git_branch(app, c->name, secondary, cx);
    if (auto const* r = std::get_if<row::CreateRemote>(&picked)) {
        // Setting the URL turns the list into the add-remote rows, and the emptied query now takes
        // the remote's name. The seen query is cleared with it, so the next sync finds no edit.
        app.git.picker_remote_url = r->url;
        app.git.picker_query.clear();
        app.git.picker_query_seen.clear();
        app.git.picker_selection = 0;
        app.git.picker_selected_key.reset();
        return;
    }
    if (auto const* a = std::get_if<row::AddRemote>(&picked)) add_git_remote(app, a->name, a->url, cx);
}

void collection_git::panel::switch_git_branch(VelmorApp& app, collection_git::GitBranchInfo branch,
                                              GitContext& cx) {
    dismiss_git_picker(app);
    if (auto why = listed_name_refused(branch.name, branch.is_remote))
        return show_git_error(app, std::string(*why), cx);
    // The job captures copies of the name and the remote flag and reads no panel state; all it
    // gets besides is the folder.
    ops::try_start_operation(app, cx, collection_git::kSwitchingBranch,
                             [name = branch.name, remote = branch.is_remote](
                                 std::string const& folder, AskpassSession const*) -> Result<std::string> {
                                 if (remote)
                                     TRY(git_repo::checkout_remote_branch(folder, name));
                                 else
                                     TRY(git_repo::run_git_trimmed(folder, {"checkout", name}));
                                 return fmt::format(fmt::runtime(collection_git::kSwitchedTo), name);
                             });
}

void collection_git::panel::create_git_branch(VelmorApp& app, std::string name, bool from_default,
                                              GitContext& cx) {
    // Trimming comes before the replacement, or the outer blanks would become dashes: " my fix "
    // must give "my-fix", not "-my-fix-". The rules are then checked on the final name, the one
    // git receives.
    name = std::string(collection_git::trim_unicode(name));
    std::replace(name.begin(), name.end(), ' ', '-');
    dismiss_git_picker(app);
    if (auto why = collection_git::validate_branch_name(name))
        return show_git_error(app, fmt::format(fmt::runtime(collection_git::kCreateBranchFailed), *why), cx);
    std::optional<collection_git::DefaultBranchChoice> choice;
    if (from_default)
        choice = collection_git::picker_state::preferred_default_branch(app.git.branch_entries(),
                                                                        app.git.default_branch_hints);
    // A start point that git would read as an option is dropped without an error; the branch is
    // then created from the current HEAD, as when no default branch was found.
    if (choice && reads_as_option(choice->start, false)) choice.reset();
    ops::try_start_operation(
        app, cx, collection_git::kCreatingBranch,
        [name, choice](std::string const& folder, AskpassSession const*) -> Result<std::string> {
            if (!choice) {
                TRY(git_repo::run_git_trimmed(folder, {"checkout", "-b", name}));
                return fmt::format(fmt::runtime(collection_git::kCreated), name);
            }
            // Without `--no-track`, starting from a remote-tracking branch such as origin/main
            // would by default make that branch the new one's upstream.
            TRY(git_repo::run_git_trimmed(folder, {"checkout", "--no-track", "-b", name, choice->start}));
            return fmt::format(fmt::runtime(collection_git::kCreatedFrom), name, choice->name);
        });
}

// `at` is a row of the filtered list, which need not be the selected one. Rows that are not
// branches, and the current branch, are ignored silently.
void collection_git::panel::delete_picked_branch(VelmorApp& app, std::size_t at, bool force, GitContext& cx) {
    auto rows = app.git.filtered_branches();
    if (at >= rows->size()) return;
    auto const* b = std::get_if<row::Branch>(&(*rows)[at]);
    if (!b || b->branch.is_current) return;
    std::string name = b->branch.name;
    bool const remote = b->branch.is_remote;
    if (auto why = listed_name_refused(name, remote)) return show_git_error(app, std::string(*why), cx);
    // Four cases: a local branch takes "-d" or, forced, "-D"; a remote one takes "-dr" or "-Dr",
    // which removes the remote-tracking ref here and not the branch on the server.
    std::string flag = remote ? (force ? "-Dr" : "-dr") : (force ? "-D" : "-d");
    ops::OperationStart start{
        collection_git::kDeletingBranch,
        {},
        [name, flag](std::string const& folder, AskpassSession const*) -> Result<std::string> {
            TRY(git_repo::run_git_trimmed(folder, {"branch", flag, name}));
            return fmt::format(fmt::runtime(collection_git::kDeleted), name);
        }};
    // The picker stays open, so the deleted row is taken out of the lists directly on success; a
    // failed delete leaves them alone.
    start.keeps_picker = true;
    start.on_success = [name, remote](VelmorApp& v) { v.git.forget_branch(name, remote); };
    // Only an unforced delete can turn into a question. When git's message says the branch is not
    // fully merged, a confirmation to force it opens and true marks the failure as handled; for
    // other failures the handler returns false.
    if (!force)
        start.takes_failure = [name, remote](VelmorApp& v, std::string const& failure) {
            if (failure.find(collection_git::kNotFullyMerged) == std::string::npos) return false;
            collection_git::GitConfirmAction action = collection_git::confirm_action::DeleteBranch{name};
            if (remote) action = collection_git::confirm_action::DeleteRemoteBranch{name};
            open_git_confirmation(v, fmt::format(fmt::runtime(collection_git::kNotFullyMergedTitle), name),
                                  "", collection_git::kForceDeleteButton, std::move(action));
            return true;
        };
    ops::try_start(app, cx, std::move(start));
}

void collection_git::panel::add_git_remote(VelmorApp& app, std::string name, std::string url,
                                           GitContext& cx) {
    dismiss_git_picker(app);
    // A remote's name is held to the branch name rules, which also turn away a leading dash. The
    // URL is tested for that dash separately.
    if (auto why = collection_git::validate_branch_name(name))
        return show_git_error(app, fmt::format(fmt::runtime(collection_git::kAddRemoteFailed), *why), cx);
    if (url.starts_with('-')) return show_git_error(app, std::string(collection_git::kRemoteUrlRefused), cx);
    ops::try_start_operation(
        app, cx, collection_git::kCreatingRemote,
        [name, url](std::string const& folder, AskpassSession const*) -> Result<std::string> {
            // The "--" ends git's options, so the name and the URL can only be read as plain
            // arguments.
            TRY(git_repo::run_git_trimmed(folder, {"remote", "add", "--", name, url}));
            return fmt::format(fmt::runtime(collection_git::kAddedRemote), name);
        });
}

// `index` is the stash's number, not its row. The key is taken now, from the list as shown,
// because stash numbers shift whenever one is pushed or dropped. If no listed stash has the
// number, the key stays empty and the drop still starts.
void collection_git::panel::drop_stash(VelmorApp& app, std::size_t index, GitContext& cx) {
    std::optional<std::string> key;
    for (auto const& s : app.git.stashes)
        if (s.index == index) key = git_repo::stash_row_key(s);
    ops::OperationStart start{
        collection_git::kDroppingStash,
        {},
        [index, key](std::string const& folder, AskpassSession const*) -> Result<std::string> {
            // The notice names the stash by the id the drop returns, since its old number may now
            // belong to the next stash.
            auto id = TRY(git_repo::stash_drop(folder, index, key));
            return fmt::format(fmt::runtime(collection_git::kDroppedStashBringBack), index, id, id);
        }};
    start.keeps_picker = true;
    // Runs on success only: it removes the entry and renumbers the later ones, so the picker left
    // open matches git's new numbering.
    start.on_success = [index](VelmorApp& v) { v.git.forget_stash(index); };
    ops::try_start(app, cx, std::move(start));
}

// The stash number is passed in, so dismissing the picker first cannot change which stash is
// opened.
void collection_git::panel::view_picked_stash(VelmorApp& app, std::size_t index, GitContext& cx) {
    dismiss_git_picker(app);
    open_stash_diff(app, index, cx);
}

}  // namespace app
