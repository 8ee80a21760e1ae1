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
    if (!is_remote) return name;
    auto slash = name.find('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Why a listed branch may not reach git: a name that breaks the branch name
// rules (such as "-f", which checkout would read as its force option).
std::optional<std::string_view> listed_name_refused(std::string_view name, bool is_remote) {
    if (auto why = collection_git::validate_branch_name(local_part(name, is_remote))) return why;
    return collection_git::validate_branch_name(name);
}

bool reads_as_option(std::string_view name, bool is_remote) {
    return name.starts_with('-') || local_part(name, is_remote).starts_with('-');
}

}  // namespace

void VelmorApp::confirm_git_picker(bool secondary, GitContext& cx) {
    if (!git.picker_open) return;
    auto const at = git.git_picker_selection();
    if (git.picker_tab == GitPickerTab::Stashes) {
        auto stash = git.picked_stash();
        if (!stash) return;
        dismiss_git_picker();
        run_git_operation(secondary ? collection_git::kRestoringStash : collection_git::kApplyingStash,
                          stash->stash.index, secondary, cx);
        return;
    }
    auto rows = git.filtered_branches();
    if (at >= rows->size()) return;
    auto const& picked = (*rows)[at];
    if (auto const* b = std::get_if<row::Branch>(&picked)) {
        if (b->branch.is_current) return dismiss_git_picker();
        return switch_git_branch(b->branch, cx);
    }
    if (auto const* c = std::get_if<row::CreateBranch>(&picked))
        return create_git_branch(c->name, secondary, cx);
    if (auto const* r = std::get_if<row::CreateRemote>(&picked)) {
        git.picker_remote_url = r->url;
        git.picker_query.clear();
        git.picker_query_seen.clear();
        git.picker_selection = 0;
        git.picker_selected_key.reset();
        return;
    }
    if (auto const* a = std::get_if<row::AddRemote>(&picked)) add_git_remote(a->name, a->url, cx);
}

void VelmorApp::switch_git_branch(collection_git::GitBranchInfo branch, GitContext& cx) {
    dismiss_git_picker();
    if (auto why = listed_name_refused(branch.name, branch.is_remote))
        return show_git_error(std::string(*why), cx);
    ops::try_start_operation(*this, cx, collection_git::kSwitchingBranch,
                             [name = branch.name, remote = branch.is_remote](
                                 std::string const& folder, AskpassSession const*) -> Result<std::string> {
                                 if (remote)
                                     TRY(git_repo::checkout_remote_branch(folder, name));
                                 else
                                     TRY(git_repo::run_git_trimmed(folder, {"checkout", name}));
                                 return fmt::format(fmt::runtime(collection_git::kSwitchedTo), name);
                             });
}

void VelmorApp::create_git_branch(std::string name, bool from_default, GitContext& cx) {
    name = std::string(collection_git::trim_unicode(name));
    std::replace(name.begin(), name.end(), ' ', '-');
    dismiss_git_picker();
    if (auto why = collection_git::validate_branch_name(name))
        return show_git_error(fmt::format(fmt::runtime(collection_git::kCreateBranchFailed), *why), cx);
    std::optional<collection_git::DefaultBranchChoice> choice;
    if (from_default)
        choice = collection_git::picker_state::preferred_default_branch(git.branch_entries(),
                                                                        git.default_branch_hints);
    if (choice && reads_as_option(choice->start, false)) choice.reset();
    ops::try_start_operation(
        *this, cx, collection_git::kCreatingBranch,
        [name, choice](std::string const& folder, AskpassSession const*) -> Result<std::string> {
            if (!choice) {
                TRY(git_repo::run_git_trimmed(folder, {"checkout", "-b", name}));
                return fmt::format(fmt::runtime(collection_git::kCreated), name);
            }
            TRY(git_repo::run_git_trimmed(folder, {"checkout", "--no-track", "-b", name, choice->start}));
            return fmt::format(fmt::runtime(collection_git::kCreatedFrom), name, choice->name);
        });
}

void VelmorApp::delete_picked_branch(std::size_t at, bool force, GitContext& cx) {
    auto rows = git.filtered_branches();
    if (at >= rows->size()) return;
    auto const* b = std::get_if<row::Branch>(&(*rows)[at]);
    if (!b || b->branch.is_current) return;
    std::string name = b->branch.name;
    bool const remote = b->branch.is_remote;
    if (auto why = listed_name_refused(name, remote)) return show_git_error(std::string(*why), cx);
    std::string flag = remote ? (force ? "-Dr" : "-dr") : (force ? "-D" : "-d");
    ops::OperationStart start{
        collection_git::kDeletingBranch,
        {},
        [name, flag](std::string const& folder, AskpassSession const*) -> Result<std::string> {
            TRY(git_repo::run_git_trimmed(folder, {"branch", flag, name}));
            return fmt::format(fmt::runtime(collection_git::kDeleted), name);
        }};
    start.keeps_picker = true;
    start.on_success = [name, remote](VelmorApp& v) { v.git.forget_branch(name, remote); };
    if (!force)
        start.takes_failure = [name, remote](VelmorApp& v, std::string const& failure) {
            if (failure.find(collection_git::kNotFullyMerged) == std::string::npos) return false;
            collection_git::GitConfirmAction action = collection_git::confirm_action::DeleteBranch{name};
            if (remote) action = collection_git::confirm_action::DeleteRemoteBranch{name};
            v.open_git_confirmation(fmt::format(fmt::runtime(collection_git::kNotFullyMergedTitle), name), "",
                                    collection_git::kForceDeleteButton, std::move(action));
            return true;
        };
    ops::try_start(*this, cx, std::move(start));
}

void VelmorApp::add_git_remote(std::string name, std::string url, GitContext& cx) {
    dismiss_git_picker();
    if (auto why = collection_git::validate_branch_name(name))
        return show_git_error(fmt::format(fmt::runtime(collection_git::kAddRemoteFailed), *why), cx);
    if (url.starts_with('-')) return show_git_error(std::string(collection_git::kRemoteUrlRefused), cx);
    ops::try_start_operation(
        *this, cx, collection_git::kCreatingRemote,
        [name, url](std::string const& folder, AskpassSession const*) -> Result<std::string> {
            TRY(git_repo::run_git_trimmed(folder, {"remote", "add", "--", name, url}));
            return fmt::format(fmt::runtime(collection_git::kAddedRemote), name);
        });
}

void VelmorApp::drop_stash(std::size_t index, GitContext& cx) {
    std::optional<std::string> key;
    for (auto const& s : git.stashes)
        if (s.index == index) key = git_repo::stash_row_key(s);
    ops::OperationStart start{
        collection_git::kDroppingStash,
        {},
        [index, key](std::string const& folder, AskpassSession const*) -> Result<std::string> {
            auto id = TRY(git_repo::stash_drop(folder, index, key));
            return fmt::format(fmt::runtime(collection_git::kDroppedStashBringBack), index, id, id);
        }};
    start.keeps_picker = true;
    start.on_success = [index](VelmorApp& v) { v.git.forget_stash(index); };
    ops::try_start(*this, cx, std::move(start));
}

void VelmorApp::view_picked_stash(std::size_t index, GitContext& cx) {
    dismiss_git_picker();
    open_stash_diff(index, cx);
}

}  // namespace app
