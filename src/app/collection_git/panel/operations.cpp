// The git panel's operations started from its buttons, menus and keys:
// stashes, creating the repository, committing, undoing the last commit,
// creating a branch, fetch, pull, push and publishing, and what finishing
// one keeps (the remote log, an undone commit's message).
#include <fmt/format.h>

#include <algorithm>

#include "app/collection_git/branch_name.h"

#include "app/collection_git/commit_log.h"
#include "app/collection_git/git_runner.h"
#include "app/collection_git/git_text.h"
#include "app/collection_git/panel/operation.h"
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/repo_commands.h"
#include "app/linked_watcher/linked_collections.h"

namespace app {

using collection_git::AskpassSession;
using collection_git::GitStashKind;
using collection_git::GitStatus;
using platform::Result;
namespace git_repo = collection_git::git_repo;
namespace ops = collection_git::ops;
using Tag = model::InputFieldTag;

namespace {

// Only these leave the files of the working tree as they were.
bool changes_working_tree(std::string_view label) {
    // Any label not listed counts as changing files, so a new operation gets a reload by default.
    // "Pulling" gives true, "Fetching" false. Add a label here only if its git command never
    // writes to the working tree.
    return label != collection_git::kFetching && label != collection_git::kPushing &&
           label != collection_git::kCommitting && label != collection_git::kInitializing &&
           label != collection_git::kCreatingRemote && label != collection_git::kDeletingBranch &&
           label != collection_git::kDroppingStash && label != collection_git::kStaging &&
           label != collection_git::kStagingHunk && label != collection_git::kUnstagingHunk;
}

// Adapts commands that return no text to the string result an operation must give. The text
// becomes the notice on success and is dropped on failure, when the error passes through
// unchanged.
Result<std::string> done_with(Result<void> r, std::string text) {
    if (!r) return platform::unexpected(std::move(r).error());
    return text;
}

// `summary` with git's output as details.
Result<std::string> with_output(Result<std::string> r, std::string_view summary) {
    // Errors are returned as they are, without the summary, so that complete_operation can compare
    // or classify the message.
    if (!r) return r;
    return collection_git::join_summary_details(summary, *r);
}

// Stash numbers shift whenever a stash is added or dropped. The key is taken from the list the
// panel has loaded and travels with the number, so the command knows which row was meant. There is
// no key when the loaded list lacks that number.
std::optional<std::string> stash_key(VelmorApp const& app, std::size_t n) {
    for (auto const& s : app.git.stashes)
        if (s.index == n) return git_repo::stash_row_key(s);
    return std::nullopt;
}

}  // namespace

void collection_git::panel::run_git_operation(VelmorApp& app, std::string_view label, std::size_t n, bool pop,
                                              GitContext& cx) {
    // Looked up here on the UI thread and copied into the work, which runs in the background and
    // must not read app.
    auto key = stash_key(app, n);
    ops::try_start_operation(app, cx, label, [n, pop, key](std::string const& folder, AskpassSession const*) {
        // Apply keeps the stash in the list; pop removes it once it has applied. The caller's
        // label has to agree with this flag, as it isn't checked here.
        if (!pop)
            return done_with(git_repo::stash_apply(folder, n, key),
                             std::string(collection_git::kAppliedStash));
        return done_with(git_repo::stash_pop(folder, n, key), std::string(collection_git::kRestoredStash));
    });
}

void collection_git::panel::pop_latest_stash(VelmorApp& app, GitContext& cx) {
    // Git numbers the newest stash 0. With no stashes loaded the key is empty, but the operation
    // is still started and git's answer decides.
    auto key = stash_key(app, 0);
    ops::try_start_operation(app, cx, collection_git::kRestoringStash,
                             [key](std::string const& folder, AskpassSession const*) {
                                 return done_with(git_repo::stash_pop(folder, 0, key),
                                                  std::string(collection_git::kRestoredStash));
                             });
}

// Takes the folder straight from the target instead of going through try_start, which requires a
// repository folder. That also bypasses the busy check, so it is made here before start_operation.
void collection_git::panel::git_init_task(VelmorApp& app, GitContext& cx) {
    auto target = current_git_target(app);
    if (!target) return;
    std::string branch = app.settings.git_panel.fallback_branch_name;
    if (app.git.busy_label) return;
    ops::start_operation(app, cx,
                         {collection_git::kInitializing, target->folder,
                          [branch](std::string const& folder, AskpassSession const*) {
                              return done_with(git_repo::init_repo(folder, branch),
                                               std::string(collection_git::kInitializedRepo));
                          }});
}

void collection_git::panel::git_commit(VelmorApp& app, GitContext& cx) {
    // Closed before any check, so a refused commit also leaves the modal closed.
    app.git.commit_modal_open = false;
    std::string const trimmed = app.git.commit_message();
    if (auto why = app.git.commit_blocker()) {
        // A running operation refuses silently, as every other start does.
        if (app.git.busy_label) return;
        app.git.notice.text = std::string(*why);
        app.git.notice.is_error = true;
        return;
    }
    collection_git::CommitOptions options;
    // Nothing staged: the commit takes the tracked changes.
    options.all =
        std::none_of(app.git.status->entries.begin(), app.git.status->entries.end(), [](auto const& e) {
            return e.index_status != ' ' && !(e.index_status == '?' && e.worktree_status == '?');
        });
    // Found before the message is emptied, so returning here leaves the editor untouched.
    auto folder = app.git.repo_folder(current_git_target(app));
    if (!folder) return;
    options.amend = app.git.amend;
    options.signoff = app.git.signoff;
    options.no_verify = app.git.no_verify;
    // A failed commit gives the message back to an editor left empty.
    std::string typed = std::exchange(app.git.message, std::string());
    // Amend applies to one commit, so it is switched off once options has its copy. The signoff
    // and no_verify choices stay set for the next one.
    bool const amend = std::exchange(app.git.amend, false);
    ops::start_operation(
        app, cx,
        {collection_git::kCommitting, std::move(*folder),
         [trimmed, options](std::string const& f, AskpassSession const*) -> Result<std::string> {
             // A failure leaves the work here with git's error; otherwise the summary fills
             // "Committed {}".
             auto summary = TRY(git_repo::commit(f, trimmed, options));
             return fmt::format(fmt::runtime(collection_git::kCommitted), summary);
         },
         false, true,
         [typed, amend](VelmorApp& v) {
             // Anything typed while the commit ran wins, and the amend flag is then left alone
             // too. An editor with nothing but whitespace counts as empty and gets the text back
             // exactly as typed, not the trimmed copy git received.
             if (!collection_git::trim_unicode(v.git.message).empty()) return;
             v.git.message = typed;
             v.git.amend = amend;
         }});
}

void collection_git::panel::uncommit(VelmorApp& app, GitContext& cx) {
    ops::try_start_operation(app, cx, collection_git::kUncommitting,
                             [](std::string const& folder, AskpassSession const*) -> Result<std::string> {
                                 // The undone commit's message travels as the details of the
                                 // result: complete_operation splits it off, and
                                 // finish_git_operation offers it to the editor. Without it,
                                 // undoing a commit would lose its message.
                                 auto message = TRY(git_repo::uncommit(folder));
                                 return collection_git::join_summary_details(collection_git::kUncommitted,
                                                                             message);
                             });
}

void collection_git::panel::git_stash(VelmorApp& app, GitStashKind kind, GitContext& cx) {
    // The typed message is taken (and the picker closed) even when refused.
    std::string message = std::exchange(app.boxes.git_stash_message, std::string());
    // Focus is dropped only if it sits in the stash message field, which is about to close; focus
    // elsewhere is kept.
    if (app.focus.focused_field && app.focus.focused_field->tag() == Tag::GitStashMessage) app.clear_focus();
    close_stash_modal(app);
    close_git_picker(app);
    ops::try_start_operation(app, cx, collection_git::kStashing,
                             [kind, message](std::string const& folder, AskpassSession const*) {
                                 // Any kind other than All and Tracked is reported as a stash of
                                 // staged changes, so a new kind needs its own case here.
                                 auto text = kind == GitStashKind::All       ? collection_git::kStashedChanges
                                             : kind == GitStashKind::Tracked ? collection_git::kStashedTracked
                                                                             : collection_git::kStashedStaged;
                                 return done_with(git_repo::stash_push(folder, kind, message),
                                                  std::string(text));
                             });
}

void collection_git::panel::git_create_branch_task(VelmorApp& app, GitContext& cx) {
    std::string name(collection_git::trim_unicode(app.boxes.git_branch_name));
    // A blank name returns before anything is cleared, leaving the input open. After this point
    // the input is emptied and closed, whatever becomes of the branch.
    if (name.empty()) return;
    app.boxes.git_branch_name.clear();
    app.git.new_branch_input_open = false;
    create_git_branch(app, std::move(name), false, cx);
}

void collection_git::panel::git_fetch(VelmorApp& app, GitContext& cx) {
    ops::try_start_operation(
        app, cx, collection_git::kFetching,
        [](std::string const& folder, AskpassSession const* askpass) -> Result<std::string> {
            // Without a remote the work ends here and fetch never runs. An error equal to
            // kNoRemoteMarker makes complete_operation open the URL prompt instead of showing a
            // notice.
            TRY(git_repo::require_remote(folder));
            // --prune also removes remote-tracking branches whose branch no longer exists on the
            // remote. The final true asks for the askpass session that relays credential prompts.
            return with_output(git_repo::run_git_remote(folder, {"fetch", "--prune"}, askpass),
                               collection_git::kFetched);
        },
        true);
}

void collection_git::panel::git_fetch_all(VelmorApp& app, GitContext& cx) {
    ops::try_start_operation(
        app, cx, collection_git::kFetching,
        [](std::string const& folder, AskpassSession const* askpass) -> Result<std::string> {
            TRY(git_repo::require_remote(folder));
            // --all contacts every configured remote, where the plain fetch leaves the choice to
            // git.
            return with_output(git_repo::run_git_remote(folder, {"fetch", "--all", "--prune"}, askpass),
                               collection_git::kFetchedAll);
        },
        true);
}

void collection_git::panel::git_fetch_from(VelmorApp& app, std::string remote, GitContext& cx) {
    ops::try_start_operation(
        app, cx, collection_git::kFetching,
        [remote](std::string const& folder, AskpassSession const* askpass) -> Result<std::string> {
            // The caller names the remote, so there is no require_remote check; an unknown name
            // comes back as git's own error.
            return with_output(git_repo::run_git_remote(folder, {"fetch", "--prune", remote}, askpass),
                               fmt::format(fmt::runtime(collection_git::kFetchedFrom), remote));
        },
        true);
}

void collection_git::panel::git_pull(VelmorApp& app, bool rebase, GitContext& cx) {
    ops::try_start_operation(
        app, cx, collection_git::kPulling,
        [rebase](std::string const& folder, AskpassSession const* askpass) -> Result<std::string> {
            TRY(git_repo::require_remote(folder));
            // Passing --rebase or --no-rebase overrides the user's pull.rebase setting, so the
            // chosen menu entry decides. --no-edit accepts the default merge message; otherwise
            // git could open an editor and the job would wait for it.
            std::vector<std::string> args =
                rebase ? std::vector<std::string>{"pull", "--rebase"}
                       : std::vector<std::string>{"pull", "--no-rebase", "--no-edit"};
            auto output = TRY(git_repo::run_git_remote(folder, args, askpass));
            bool const current = output.find(collection_git::kAlreadyUpToDate) != std::string::npos;
            return collection_git::join_summary_details(
                current ? collection_git::kAlreadyUpToDate : collection_git::kPulled, output);
        },
        true);
}

void collection_git::panel::git_push(VelmorApp& app, std::optional<std::string> remote, GitContext& cx) {
    // The push needs the target's branch and upstream.
    if (!app.git.status) return;
    // A copy, so the background work pushes the branch and upstream seen at the click, even if the
    // status is read again meanwhile.
    GitStatus status = *app.git.status;
    bool const republish = status.upstream_gone;
    ops::try_start_operation(
        app, cx, collection_git::kPushing,
        [remote, republish, status](std::string const& folder,
                                    AskpassSession const* askpass) -> Result<std::string> {
            // A named remote skips the check, which is needed when push_to_remote has to pick one
            // itself.
            if (!remote) TRY(git_repo::require_remote(folder));
            auto output = TRY(git_repo::push_to_remote(
                folder, status, remote ? std::optional<std::string_view>(*remote) : std::nullopt, askpass));
            // A gone upstream takes precedence: with one, pushing to a named remote still reads
            // "Republished". Otherwise a remote called "backup" gives "Pushed to backup", and no
            // name gives "Pushed".
            std::string summary = republish ? std::string(collection_git::kRepublished)
                                  : remote  ? fmt::format(fmt::runtime(collection_git::kPushedTo), *remote)
                                            : std::string(collection_git::kPushed);
            return collection_git::join_summary_details(summary, output);
        },
        true);
}

void collection_git::panel::git_push_task(VelmorApp& app, GitContext& cx) {
    std::string const url(collection_git::trim_unicode(app.boxes.git_remote_url));
    // A blank URL leaves the prompt open. Any other text closes it and empties the field,
    // including a URL refused just below.
    if (url.empty()) return;
    app.git.remote_url_prompt_open = false;
    app.boxes.git_remote_url.clear();
    app.clear_focus();
    // A URL that reads as an option would change what git does.
    if (url.starts_with('-')) return show_git_error(app, std::string(collection_git::kRemoteUrlRefused), cx);
    // With no status read yet, an empty one stands in, unlike git_push, which returns.
    GitStatus status = app.git.status.value_or(GitStatus{});
    ops::try_start_operation(
        app, cx, collection_git::kPushing,
        [url, status](std::string const& folder, AskpassSession const* askpass) -> Result<std::string> {
            // The -- ends git's options before the name and URL. Adding a remote contacts no
            // server, so it needs no askpass session; if it fails, the push isn't tried. The push
            // is the second step, so its failure leaves origin configured.
            TRY(git_repo::run_git_trimmed(folder, {"remote", "add", "--", "origin", url}));
            return done_with(git_repo::push_branch(folder, status, askpass),
                             std::string(collection_git::kPublished));
        },
        true);
}

// Opens the dialog and pushes nothing itself. The ForcePush value tells the confirmation what to
// run if the user agrees.
void collection_git::panel::confirm_force_push(VelmorApp& app) {
    open_git_confirmation(app, std::string(collection_git::kForcePushTitle),
                          std::string(collection_git::kForcePushMessage), collection_git::kForcePushButton,
                          collection_git::confirm_action::ForcePush{});
}

void collection_git::panel::finish_git_operation(VelmorApp& app, std::string_view label,
                                                 std::optional<std::string> details, bool failed,
                                                 std::string_view folder) {
    // Buttons from the previous operation go first, also on failure, so they can't appear beside
    // the new notice.
    app.git.notice_actions.clear();
    // What git changed in the folder is in the collections and their tabs
    // before the next key is typed, also after a failure half-way.
    if (!folder.empty() && changes_working_tree(label))
        linked_watcher::reload_after_own_change(app, std::filesystem::path(folder));
    // The reload above covers failures because a pull or pop can stop after changing files.
    // Everything below needs a success.
    if (failed) return;
    if (label == collection_git::kPulling || label == collection_git::kPushing ||
        label == collection_git::kFetching) {
        // Publishing returns no output, so it adds no log button and the earlier remote_log stays
        // in place.
        if (details) {
            app.git.remote_log = std::move(*details);
            app.git.notice_actions.push_back(collection_git::GitNoticeAction::ViewLog);
        }
        if (label == collection_git::kPushing)
            app.git.notice_actions.push_back(collection_git::GitNoticeAction::CreatePullRequest);
        return;
    }
    // The old message is put back only into a blank editor; a draft already there is kept and the
    // message is dropped.
    if (label == collection_git::kUncommitting && details &&
        collection_git::trim_unicode(app.git.message).empty()) {
        app.git.message = std::move(*details);
        app.focus_field(Tag::GitCommitMessage);
    }
}

void collection_git::panel::request_uncommit(VelmorApp& app, GitContext& cx) {
    // Without a known pushed remote the commit is undone at once. Otherwise the user is asked
    // first, and nothing changes until they confirm.
    if (!app.git.pushed_upstream_remote) return uncommit(app, cx);
    // The conditional yields a temporary optional, whose life the const reference extends to the
    // end of the function.
    auto const& upstream = app.git.status ? app.git.status->upstream : std::nullopt;
    open_git_confirmation(app, std::string(collection_git::kUncommitTitle),
                          fmt::format(fmt::runtime(collection_git::kUncommitMessage),
                                      upstream.value_or(*app.git.pushed_upstream_remote)),
                          collection_git::kUncommitButton, collection_git::confirm_action::Uncommit{});
}

}  // namespace app
