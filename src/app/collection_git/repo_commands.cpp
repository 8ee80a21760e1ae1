/*
 * Runs the git commands that change a repository: init, staging, commits, pushes, stashes and
 * checkouts, plus text edits on commit messages. Each operation builds an argument list, passes it
 * to a git runner and returns git's failure as an error result. Operations on a numbered stash can
 * first check that the number still means the stash the caller saw. Pushes choose their remote and
 * flags from the status passed in, so that status should be current.
 */
#include "app/collection_git/repo_commands.h"

#include "app/collection_git/git_runner.h"
#include "app/collection_git/git_text.h"
#include "app/collection_git/repo_queries.h"

namespace app::collection_git::git_repo {
namespace {

using platform::fail;

std::string stash_name(std::size_t n) { return "stash@{" + std::to_string(n) + "}"; }

Result<void> as_done(Result<std::string> r) {
    if (!r) return platform::unexpected(std::move(r).error());
    return {};
}

// A stash pushed or dropped since the list was shown renumbers the others.
Result<void> check_stash(std::string_view folder, std::size_t n,
                         std::optional<std::string_view> expected_key) {
    // Without a key the caller takes the number as it is. With one, a new stash pushed meanwhile
    // is noticed: the stash shown as 1 is now 2, the key at 1 differs, and the command is refused.
    if (!expected_key) return {};
    auto stashes = list_stashes(folder);
    if (n >= stashes.size() || stash_row_key(stashes[n]) != *expected_key)
        return fail(std::string(kStashListChanged));
    return {};
}

}  // namespace

Result<void> init_repo(std::string_view folder, std::optional<std::string_view> initial_branch) {
    std::string_view name = initial_branch ? trim_unicode(*initial_branch) : std::string_view();
    // A missing or blank name leaves the choice of the first branch to git.
    if (name.empty()) return as_done(run_git_trimmed(folder, {"init"}));
    return as_done(run_git_trimmed(folder, {"init", "-b", std::string(name)}));
}

Result<void> stage_paths(std::string_view folder, std::vector<std::string> const& paths) {
    if (paths.empty()) return {};
    // Paths go in through standard input, separated by NUL, so names with spaces or newlines
    // survive and a long list does not hit the command-line limit. --add and --remove let new and
    // deleted files be staged too.
    return as_done(run_git_with_paths(folder, {"update-index", "--add", "--remove", "-z", "--stdin"}, paths));
}

Result<void> unstage_paths(std::string_view folder, std::vector<std::string> const& paths) {
    if (paths.empty()) return {};
    return as_done(run_git_with_paths(
        folder, {"reset", "--quiet", "--pathspec-from-file=-", "--pathspec-file-nul"}, paths));
}

Result<std::string> commit(std::string_view folder, std::string const& message, CommitOptions options) {
    std::vector<std::string> args{"commit", "-m", message};
    if (options.all) args.emplace_back("-a");
    if (options.amend) args.emplace_back("--amend");
    if (options.signoff) args.emplace_back("--signoff");
    if (options.no_verify) args.emplace_back("--no-verify");
    TRY(run_git_trimmed(folder, args));
    // The commit already exists at this point, so a failure to read its summary gives an empty
    // string and not an error.
    return run_git_trimmed(folder, {"log", "-1", "--pretty=%h %s"}).value_or(std::string());
}

Result<std::string> uncommit(std::string_view folder) {
    // Read before the reset, because afterwards HEAD is the parent. If reading fails, the reset
    // still goes ahead and the returned message is empty.
    std::string message =
        run_git_trimmed(folder, {"show", "-s", "--format=%B", "HEAD"}).value_or(std::string());
    // A soft reset moves only the branch; index and working tree keep the commit's changes. A
    // first commit has no HEAD^, so git fails and the error is returned.
    TRY(run_git_trimmed(folder, {"reset", "--soft", "HEAD^"}));
    return std::string(trim_unicode(message));
}

// Prefers "origin", then the first remote listed. With no remotes, or when listing fails, it still
// answers "origin", so a push to it fails in git itself.
std::string preferred_remote(std::string_view folder) {
    auto remotes = list_remotes(folder);
    if (remotes && !remotes->empty()) {
        for (auto const& r : *remotes)
            if (r == "origin") return r;
        return remotes->front();
    }
    return "origin";
}

Result<void> push_branch(std::string_view folder, GitStatus const& status, AskpassSession const* askpass) {
    if (status.upstream) return as_done(run_git(folder, {"push"}, askpass));
    if (!status.branch) return fail(std::string(kNoBranchToPush));
    // -u records the upstream, so that later pushes can take the short form above.
    return as_done(run_git(folder, {"push", "-u", preferred_remote(folder), *status.branch}, askpass));
}

Result<std::string> push_to_remote(std::string_view folder, GitStatus const& status,
                                   std::optional<std::string_view> remote, AskpassSession const* askpass) {
    if (!status.branch) return fail(std::string(kNoBranchToPush));
    // Only a live upstream and no explicit choice allow a plain push; every other case names
    // remote and branch.
    if (!remote && status.upstream && !status.upstream_gone) return run_git_remote(folder, {"push"}, askpass);
    std::string target;
    if (remote)
        target = std::string(*remote);
    else if (status.upstream && status.upstream->find('/') != std::string::npos)
        target = status.upstream->substr(0, status.upstream->find('/'));
    else
        target = preferred_remote(folder);
    std::vector<std::string> args{"push"};
    // An upstream that is missing or gone is set anew. A live one is left alone, even when the
    // push goes to another remote.
    if (!status.upstream || status.upstream_gone) args.emplace_back("-u");
    args.push_back(target);
    args.push_back(*status.branch);
    return run_git_remote(folder, args, askpass);
}

Result<void> push_with_lease(std::string_view folder, GitStatus const& status, std::string_view remote,
                             bool force, AskpassSession const* askpass) {
    if (!status.branch) return fail(std::string(kNoBranchToPush));
    std::vector<std::string> args{"push"};
    // With the lease git refuses to overwrite a remote branch that has moved since it was last
    // fetched. Without `force` this is an ordinary push.
    if (force) args.emplace_back("--force-with-lease");
    if (!status.upstream) args.emplace_back("-u");
    args.emplace_back(remote);
    args.push_back(*status.branch);
    return as_done(run_git(folder, args, askpass));
}

Result<void> force_push(std::string_view folder, GitStatus const& status, AskpassSession const* askpass) {
    if (status.upstream) return as_done(run_git(folder, {"push", "--force-with-lease"}, askpass));
    // Unlike preferred_remote this takes the first remote listed, and reports an error when there
    // is none.
    auto remotes = TRY(list_remotes(folder));
    if (remotes.empty()) return fail(std::string(kNoRemoteToPush));
    return push_with_lease(folder, status, remotes.front(), true, askpass);
}

Result<void> require_remote(std::string_view folder) {
    auto remotes = TRY(list_remotes(folder));
    if (remotes.empty()) return fail(std::string(kNoRemoteMarker));
    return {};
}

Result<void> stash_push(std::string_view folder, GitStashKind kind, std::string_view message) {
    std::vector<std::string> args{"stash", "push"};
    if (kind == GitStashKind::All) args.emplace_back("--include-untracked");
    if (kind == GitStashKind::Staged) args.emplace_back("--staged");
    // A blank message is left out, and git then writes its own.
    if (auto m = trim_unicode(message); !m.empty()) {
        args.emplace_back("-m");
        args.emplace_back(m);
    }
    return as_done(run_git_trimmed(folder, args));
}

Result<void> stash_apply(std::string_view folder, std::size_t n,
                         std::optional<std::string_view> expected_key) {
    TRY(check_stash(folder, n, expected_key));
    return as_done(run_git_trimmed(folder, {"stash", "apply", stash_name(n)}));
}

// Git removes the stash only if it applies without conflicts; stash_apply keeps it in either case.
Result<void> stash_pop(std::string_view folder, std::size_t n, std::optional<std::string_view> expected_key) {
    TRY(check_stash(folder, n, expected_key));
    return as_done(run_git_trimmed(folder, {"stash", "pop", stash_name(n)}));
}

Result<std::string> stash_drop(std::string_view folder, std::size_t n,
                               std::optional<std::string_view> expected_key) {
    TRY(check_stash(folder, n, expected_key));
    // The commit id has to be resolved before the drop, since afterwards the same name means the
    // next stash or nothing. The returned id still names the dropped commit.
    auto id = TRY(run_git_trimmed(folder, {"rev-parse", "--verify", stash_name(n)}));
    TRY(run_git_trimmed(folder, {"stash", "drop", stash_name(n)}));
    return id;
}

Result<void> checkout_remote_branch(std::string_view folder, std::string_view remote_branch) {
    auto slash = remote_branch.find('/');
    if (slash == std::string_view::npos) return fail(std::string(remote_branch) + " is not a remote branch");
    // Everything after the first slash is the local name: "origin/feature/x" gives "feature/x".
    std::string local(remote_branch.substr(slash + 1));
    // The full ref path makes sure that only a local branch counts, not a tag of the same name. An
    // existing branch is checked out as it is; otherwise --track creates one that follows the
    // remote branch.
    if (run_git_trimmed(folder, {"rev-parse", "--verify", "-q", "refs/heads/" + local}))
        return as_done(run_git_trimmed(folder, {"checkout", local}));
    return as_done(run_git_trimmed(folder, {"checkout", "--track", std::string(remote_branch)}));
}

// Compares whole lines, ignoring surrounding white space and ASCII case, so a trailer typed by
// hand in another case is still found.
bool message_has_line(std::string_view message, std::string_view line) {
    std::string want = ascii_lower(trim_unicode(line));
    for (auto l : split_lines(message))
        if (ascii_lower(trim_unicode(l)) == want) return true;
    return false;
}

// Removes the trailer if message_has_line finds it, otherwise appends it. "Fix" becomes "Fix", a
// blank line and the trailer; a second call drops that line and trims the end, which gives "Fix"
// again.
std::string toggle_trailer(std::string_view message, std::string_view trailer) {
    if (message_has_line(message, trailer)) {
        std::string want = ascii_lower(trim_unicode(trailer));
        std::string out;
        bool first = true;
        for (auto l : split_lines(message)) {
            if (ascii_lower(trim_unicode(l)) == want) continue;
            // A flag is needed because the first kept line may be empty, and testing `out` for
            // emptiness would then lose its newline.
            if (!first) out += '\n';
            out += l;
            first = false;
        }
        return std::string(trim_unicode_end(out));
    }
    std::string_view kept = trim_unicode_end(message);
    // The two newlines leave the subject line free above the trailer.
    if (kept.empty()) return "\n\n" + std::string(trailer);
    auto nl = kept.rfind('\n');
    std::string_view last = nl == std::string_view::npos ? kept : kept.substr(nl + 1);
    // A trailer joins an existing block directly; after ordinary text a blank line has to come
    // between.
    bool block = last.starts_with("Co-authored-by:") || last.starts_with("Signed-off-by:");
    return std::string(kept) + (block ? "\n" : "\n\n") + std::string(trailer);
}

}  // namespace app::collection_git::git_repo
