/*
 * Asks git questions that change nothing in the repository and turns the answers into structs,
 * strings and counts. The usual path is one git call whose output goes to a parser, and the
 * parsers take plain text, so they work without a repository. Listings of remotes and branches
 * pass a git failure on to the caller, while the other queries fold it into an empty list, no
 * value or zero. Multi-field records are joined by one separator byte that the git formats, the
 * parsers and the stash key must agree on. The commit title suggestion at the end runs no git and
 * works from status entries already loaded.
 */
#include "app/collection_git/repo_queries.h"

#include <array>
#include <charconv>

#include "app/collection_git/commit_log.h"
#include "app/collection_git/git_runner.h"
#include "app/collection_git/git_text.h"
#include "app/collection_git/remote_url.h"
#include "platform/url/percent.h"

namespace app::collection_git {
namespace {

using platform::Result;

// The whole text must be a number: "12a", an empty field or a value too large for 64 bits all give
// 0, so a bad date never drops its row.
std::int64_t read_epoch_seconds(std::string_view text) {
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return 0;
    return v;
}

// Empty fields are kept, so positions stay fixed: a branch without an upstream still has its
// subject at index 5. The result always holds at least one field, and the views point into the
// caller's text, which must outlive them.
std::vector<std::string_view> split_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    while (true) {
        auto at = line.find(kFieldSeparator);
        fields.push_back(line.substr(0, at));
        if (at == std::string_view::npos) return fields;
        line.remove_prefix(at + 1);
    }
}

std::vector<std::string> trimmed_lines(std::string_view text) {
    std::vector<std::string> out;
    for (auto l : split_lines(text))
        if (auto t = trim_unicode(l); !t.empty()) out.emplace_back(t);
    return out;
}

// On a detached HEAD symbolic-ref fails and the result is empty, which callers read as "no branch
// is current". A branch without commits still gives its name.
std::string current_branch(std::string_view folder) {
    return git_repo::run_git_trimmed(folder, {"symbolic-ref", "--short", "-q", "HEAD"})
        .value_or(std::string());
}

// A branch such as "a#b" must reach the site whole: every byte a URL
// component would escape is escaped, except the "/" of branch folders.
std::string encode_branch(std::string_view branch) {
    // Bytes go through one at a time so that "/" can be let past; "fix/a#b" becomes "fix/a%23b".
    std::string out;
    for (char c : branch) {
        if (c == '/')
            out += c;
        else
            platform::url::percent_encode_append(out, std::string_view(&c, 1),
                                                 platform::url::EncodeSet::component);
    }
    return out;
}

}  // namespace

namespace git_repo {

Result<std::vector<std::string>> list_remotes(std::string_view folder) {
    auto out = TRY(run_git_trimmed(folder, {"remote"}));
    return trimmed_lines(out);
}

// Expects the field order that list_branches asks for: full ref, short name, author, time,
// upstream, subject. Rows keep git's order.
std::vector<GitBranchInfo> parse_branches(std::string_view output, std::string_view current) {
    std::vector<GitBranchInfo> branches;
    for (auto line : split_lines(output)) {
        auto f = split_fields(line);
        // The subject is the only optional field; a row with fewer than five is skipped rather
        // than read out of bounds.
        if (f.size() < 5) continue;
        GitBranchInfo b;
        bool remote = f[0].starts_with("refs/remotes/");
        // A remote's HEAD is a pointer to another listed branch, not a branch of its own. Git may
        // shorten refs/remotes/origin/HEAD to plain "origin", hence the second test for a short
        // name without a slash.
        if (remote && (f[0].ends_with("/HEAD") || f[1].find('/') == std::string_view::npos)) continue;
        b.name = std::string(f[1]);
        b.author = std::string(f[2]);
        b.committed_at = read_epoch_seconds(f[3]);
        constexpr std::string_view kRemotes = "refs/remotes/";
        // Only a remote-tracking upstream is recorded, as "origin/main"; one that is a local
        // branch leaves the field empty.
        if (f[4].starts_with(kRemotes)) b.upstream = std::string(f[4].substr(kRemotes.size()));
        if (f.size() > 5) b.subject = std::string(f[5]);
        b.is_remote = remote;
        // The remote test comes first because only a local branch can be checked out, and the
        // empty test keeps a detached HEAD from matching anything.
        b.is_current = !remote && !current.empty() && b.name == current;
        branches.push_back(std::move(b));
    }
    return branches;
}

Result<std::vector<GitBranchInfo>> list_branches(std::string_view folder) {
    std::string current = current_branch(folder);
    // Newest commits come first. In for-each-ref a byte is written %1f, while the log format used
    // for stashes needs %x1f; both print the same separator.
    auto out =
        TRY(run_git(folder, {"for-each-ref", "--sort=-committerdate",
                             "--format=%(refname)%1f%(refname:short)%1f%(authorname)%1f%(committerdate:unix)"
                             "%1f%(upstream)%1f%(contents:subject)",
                             "refs/heads", "refs/remotes"}));
    return parse_branches(out, current);
}

// Each pair is a branch name and whether it is the current one.
Result<std::vector<std::pair<std::string, bool>>> local_branches(std::string_view folder) {
    std::string current = current_branch(folder);
    auto out = TRY(run_git_trimmed(folder, {"for-each-ref", "--format=%(refname:short)", "refs/heads"}));
    std::vector<std::pair<std::string, bool>> result;
    for (auto line : split_lines(out))
        if (!line.empty()) result.emplace_back(std::string(line), !current.empty() && line == current);
    return result;
}

std::vector<GitStashInfo> parse_stashes(std::string_view output) {
    std::vector<GitStashInfo> stashes;
    std::size_t n = 0;
    for (auto line : split_lines(output)) {
        // Counted before any line is skipped, so the index stays equal to git's n in stash@{n}.
        // Numbering only the parsed rows would make later commands act on the wrong stash.
        std::size_t index = n++;
        auto sep = line.find(kFieldSeparator);
        if (sep == std::string_view::npos) continue;
        GitStashInfo s;
        s.index = index;
        s.created_at = read_epoch_seconds(line.substr(0, sep));
        std::string_view subject = line.substr(sep + 1);
        // The commit id comes last, after its own separator.
        if (auto last = subject.rfind(kFieldSeparator); last != std::string_view::npos) {
            // Searching from the end keeps the subject whole even if it holds a separator itself.
            // Without a second separator the commit id stays empty and the rest is all subject.
            s.commit = std::string(subject.substr(last + 1));
            subject = subject.substr(0, last);
        }
        std::string_view rest;
        bool prefixed = false;
        // Git writes "WIP on <branch>: ..." for a stash without a message and "On <branch>: ..."
        // for one with a message.
        for (std::string_view p : {std::string_view("WIP on "), std::string_view("On ")})
            if (subject.starts_with(p)) {
                rest = subject.substr(p.size());
                prefixed = true;
                break;
            }
        // The first ": " ends the branch, since a ref name cannot contain a colon. "On main: fix:
        // typo" gives branch "main" and message "fix: typo".
        auto colon = rest.find(": ");
        if (prefixed && colon != std::string_view::npos) {
            s.branch = std::string(rest.substr(0, colon));
            s.message = std::string(rest.substr(colon + 2));
        } else {
            // A subject in any other shape is shown whole, with the branch left empty.
            s.message = std::string(subject);
        }
        stashes.push_back(std::move(s));
    }
    return stashes;
}

std::vector<GitStashInfo> list_stashes(std::string_view folder) {
    auto out = run_git(folder, {"stash", "list", "--format=%ct%x1f%gs%x1f%H"});
    if (!out) return {};
    return parse_stashes(*out);
}

// The commit id tells apart two stashes made in the same second on the same branch with the same
// message. The index is left out because it shifts whenever a newer stash is pushed or dropped.
std::string stash_row_key(GitStashInfo const& stash) {
    return std::to_string(stash.created_at) + kFieldSeparator + stash.branch + kFieldSeparator +
           stash.message + kFieldSeparator + stash.commit;
}

std::optional<LastCommit> last_commit(std::string_view folder) {
    auto line = run_git_trimmed(folder, {"log", "-1", "--pretty=%H %s"});
    if (!line) return std::nullopt;
    // The id has no spaces, so the first one ends it and later ones belong to the subject.
    auto const space = line->find(' ');
    if (space == std::string::npos) return std::nullopt;
    // HEAD^ does not resolve on a root commit, so a failure here means there is no parent.
    bool parent = run_git_trimmed(folder, {"rev-parse", "--verify", "-q", "HEAD^"}).has_value();
    return LastCommit{line->substr(space + 1), parent, line->substr(0, space)};
}

// Gives a remote only when HEAD is already contained in its upstream as last fetched or pushed;
// nothing is contacted. With HEAD one commit ahead of origin/main there is no value; once level
// with it, the result is "origin".
std::optional<std::string> pushed_upstream_remote(std::string_view folder) {
    auto upstream =
        run_git_trimmed(folder, {"rev-parse", "--abbrev-ref", "--symbolic-full-name", "@{upstream}"});
    if (!upstream) return std::nullopt;
    // The answer is in the exit status, not the output: merge-base fails when HEAD is not an
    // ancestor.
    if (!run_git_trimmed(folder, {"merge-base", "--is-ancestor", "HEAD", "@{upstream}"})) return std::nullopt;
    return upstream->substr(0, upstream->find('/'));
}

std::optional<std::pair<std::string, std::string>> pick_default_branch(
    std::string_view origin_head, std::vector<std::string> const& locals) {
    if (!origin_head.empty()) {
        constexpr std::string_view kRemotes = "refs/remotes/";
        std::string_view full = origin_head;
        if (full.size() > kRemotes.size() && full.starts_with(kRemotes)) full.remove_prefix(kRemotes.size());
        // Cut at the first slash only, so "origin/release/2" has the short name "release/2".
        auto slash = full.find('/');
        std::string_view short_name = slash == std::string_view::npos ? full : full.substr(slash + 1);
        return std::pair{std::string(full), std::string(short_name)};
    }
    // The outer loop runs over the preferred names, so "main" wins over "master" whatever order
    // the branches were listed in.
    for (std::string_view name : {"main", "master", "trunk"})
        for (auto const& l : locals)
            if (l == name) return std::pair{std::string(name), std::string(name)};
    return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> default_branch(std::string_view folder) {
    std::string origin_head =
        run_git_trimmed(folder, {"symbolic-ref", "-q", "refs/remotes/origin/HEAD"}).value_or(std::string());
    auto locals_out = run_git_trimmed(folder, {"for-each-ref", "--format=%(refname:short)", "refs/heads"});
    if (!locals_out) return std::nullopt;
    auto pick = pick_default_branch(origin_head, trimmed_lines(*locals_out));
    if (!pick) return std::nullopt;
    // The remote's HEAD can still name a branch that has since been pruned, so the pick counts
    // only if it resolves to a commit.
    if (!run_git_trimmed(folder, {"rev-parse", "--verify", "-q", pick->first + "^{commit}"}))
        return std::nullopt;
    return pick;
}

std::optional<BaseBranch> base_branch(std::string_view folder, std::optional<std::string_view> current) {
    if (!current) return std::nullopt;
    auto def = default_branch(folder);
    // Comparing short names means that on local "main" with default "origin/main" there is no
    // base, even when the two have diverged.
    if (!def || def->second == *current) return std::nullopt;
    auto base = run_git_trimmed(folder, {"merge-base", def->first, "HEAD"});
    if (!base || base->empty()) return std::nullopt;
    return BaseBranch{def->first, def->second, *base};
}

DefaultBranchHints default_branch_hints(std::string_view folder) {
    DefaultBranchHints hints;
    // The order matters to readers of remote_heads: the head of "upstream" precedes that of
    // "origin". A remote without a recorded HEAD adds nothing.
    for (std::string remote : {"upstream", "origin"}) {
        auto head = run_git_trimmed(folder, {"symbolic-ref", "-q", "refs/remotes/" + remote + "/HEAD"});
        std::string prefix = "refs/remotes/" + remote + "/";
        if (head && head->size() > prefix.size() && head->starts_with(prefix))
            hints.remote_heads.push_back(head->substr(prefix.size()));
    }
    if (auto d = run_git_trimmed(folder, {"config", "--get", "init.defaultBranch"}); d && !d->empty())
        hints.init_default = *d;
    return hints;
}

std::size_t changed_files_over_limit(std::string_view folder, std::string_view revision) {
    auto out = run_git_trimmed(folder, {"diff", std::string(revision), "--name-only"});
    if (!out) return 0;
    std::size_t count = split_lines(*out).size();
    // Tested before subtracting because the type is unsigned: 405 files give 5, while 400 or fewer
    // give 0 instead of wrapping round.
    return count > kDiffFileLimit ? count - kDiffFileLimit : 0;
}

std::optional<std::string> pull_request_url(std::string_view remote_url, std::string_view branch) {
    auto parts = split_remote_url(remote_url);
    if (!parts) return std::nullopt;
    auto [host, path] = *parts;
    while (path.ends_with('/')) path.remove_suffix(1);
    // Trailing slashes must go first, or "owner/repo.git/" would keep its suffix.
    if (path.ends_with(".git")) path.remove_suffix(4);
    auto slash = path.find('/');
    // Needs text on both sides of the first slash. "repo" is refused, and so is "owner/.git",
    // which is "owner/" by now.
    if (slash == std::string_view::npos || slash == 0 || slash + 1 >= path.size()) return std::nullopt;
    for (auto const& site : kHostingSites)
        if (host == site.host && !site.pull_request_path.empty())
            return "https://" + std::string(site.host) + "/" + std::string(path) +
                   std::string(site.pull_request_path) + encode_branch(branch);
    return std::nullopt;
}

}  // namespace git_repo

std::string git_commit_placeholder(std::vector<GitStatusEntry> const& entries) {
    return git_commit_suggestion(entries).value_or("Enter commit message");
}

std::optional<std::string> git_commit_suggestion(std::vector<GitStatusEntry> const& entries) {
    auto describe = [](GitStatusEntry const& e) {
        auto kind = git_repo::change_kind(e.index_status, e.worktree_status);
        std::string_view verb = kind == GitChangeKind::Added     ? "Create"
                                : kind == GitChangeKind::Deleted ? "Delete"
                                                                 : "Update";
        auto slash = e.path.rfind('/');
        return std::string(verb) + " " + (slash == std::string::npos ? e.path : e.path.substr(slash + 1));
    };
    // Counted without a list: two staged entries settle it at once.
    GitStatusEntry const* staged = nullptr;
    // Staged entries take precedence, as a commit would take just those. The one changed tracked
    // file is used only when nothing is staged; untracked and conflicted files count in neither
    // group.
    GitStatusEntry const* changed = nullptr;
    std::size_t changed_count = 0;
    for (auto const& e : entries) {
        bool conflicted = git_repo::is_conflicted(e.index_status, e.worktree_status);
        bool untracked = e.index_status == '?' && e.worktree_status == '?';
        if (e.index_status != ' ' && e.index_status != '?' && !conflicted) {
            if (staged) return std::nullopt;
            staged = &e;
        }
        // The counter rises only for entries that pass both tests, and the pointer keeps the first
        // of them, so it is non-null whenever the count is 1.
        if (!untracked && !conflicted && changed_count++ == 0) changed = &e;
    }
    if (staged) return describe(*staged);
    if (changed_count == 1) return describe(*changed);
    return std::nullopt;
}

}  // namespace app::collection_git
