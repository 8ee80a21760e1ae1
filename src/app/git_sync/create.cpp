/*
 * Creates the remote repository and uploads the workspace's branch to it. run_create flushes,
 * takes the work lock and picks a road by the URL's host: hosts with "github" in their name go
 * through gh and then push_branches, the others get a local repository whose first push is
 * expected to create the remote. Both roads return a sentence for the user, which run_create marks
 * as success or failure.
 */
#include "app/git_sync/create.h"

#include <mutex>

#include "app/collection_git/git_text.h"
#include "app/git_sync/bases.h"
#include "app/git_sync/git_runners.h"
#include "app/git_sync/push.h"
#include "app/git_sync/tree_commit.h"
#include "app/git_sync/work_lock.h"
#include "platform/process/process.h"

namespace app::git_sync {

namespace {

namespace fs = std::filesystem;
using platform::fail;

std::string lower_host(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

platform::Result<std::string> github_road(SyncJob const& job, JobPlace const& place,
                                          std::string const& branch, std::string const& folder,
                                          PromptBridge bridge) {
    auto const name = TRY(github_full_name(job.url));
    // Any failure of this probe, not just a missing program, ends in the advice below; nothing has
    // been created by then.
    if (!run_gh({"--version"}))
        return fail(
            "GitHub doesn't allow creating a repo by pushing, and the gh CLI was not found. Either "
            "install it and run `gh auth login`, or create a private repo named " +
            name + " at " + std::string(kGithubNewRepoPage) + " and connect it.");
    // The repository has to exist before the push. If the push then fails, the new repository
    // stays on GitHub and the push's error is returned.
    TRY(run_gh({"repo", "create", name, "--private"}));
    TRY(push_branches(job, place, {{branch, folder}}, std::move(bridge)));
    return "Created private repo " + name + " and pushed " + branch;
}

platform::Result<std::string> push_road(SyncJob const& job, JobPlace const& place, std::string const& branch,
                                        std::string const& folder, PromptBridge bridge) {
    // git would read a URL with a leading dash as an option, so it is refused before any command
    // runs.
    if (job.url.starts_with('-')) return fail(std::string(kBadRepoUrl) + job.url);
    TRY(check_branch_name(branch));
    auto session = TRY(open_askpass(std::move(bridge)));
    auto const work = sync_work_dir(place.data_root);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(work / ".git", ec))) {
        fs::create_directories(work, ec);
        if (ec) return fail(ec.message());
        TRY(run_sync_git(work, {"init"}));
        TRY(run_sync_git(work, {"remote", "add", "origin", job.url}));
    } else {
        // The working copy may still point at the repository connected before.
        TRY(run_sync_git(work, {"remote", "set-url", "origin", job.url}));
    }
    (void)run_sync_git(work, {"checkout", "--orphan", branch});
    // An orphan branch has no commit of its own, so without this one the push would have nothing
    // to send.
    TRY(commit_sync_tree(work, place.profile(), job.scope, folder, job.env_key));
    // Of the git commands here only the push contacts the host, so only it is given the askpass
    // session.
    if (auto pushed = run_sync_git(work, {"push", "-u", "origin", branch}, &session); !pushed)
        return fail(
            pushed.error().message +
            "\nThis host may not support creating a repo by pushing; create the repo manually (keep it "
            "private) and connect it.");
    // The base is recorded only after the push went through, so it names a commit the remote has.
    if (auto head = run_sync_git(work, {"rev-parse", "HEAD"}))
        save_sync_base(place.data_root, job.url, branch, *head, job.scope);
    return "Created the repo by pushing and uploaded " + branch;
}

}  // namespace

bool is_github_url(std::string_view url) {
    std::string_view authority;
    if (auto at = url.find("://"); at != std::string_view::npos) {
        auto rest = url.substr(at + 3);
        authority = rest.substr(0, rest.find('/'));
    } else {
        auto colon = url.find(':');
        if (colon == std::string_view::npos) return false;
        authority = url.substr(0, colon);
        // A slash before the colon means a path, and a single character before it looks like a
        // drive letter; neither is taken for a host.
        if (authority.find('/') != std::string_view::npos || authority.size() < 2) return false;
    }
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    auto host = authority.substr(0, authority.find(':'));
    return !host.empty() && lower_host(host).find("github") != std::string::npos;
}

platform::Result<std::string> github_full_name(std::string_view url) {
    auto const bad = [&] { return fail("Could not read owner/repo from " + std::string(url)); };
    std::string_view rest = url;
    char separator = ':';
    if (auto at = url.find("://"); at != std::string_view::npos) {
        rest = url.substr(at + 3);
        // With a scheme the path starts at the first slash, so a port, as in "host:22/you/notes",
        // isn't mistaken for the start of the path.
        separator = '/';
    }
    auto cut = rest.find(separator);
    if (cut == std::string_view::npos) return bad();
    auto path = rest.substr(cut + 1);
    while (path.ends_with('/')) path.remove_suffix(1);
    while (path.ends_with(".git")) path.remove_suffix(4);
    // Exactly one slash with text on both sides is accepted: "you/notes.git/" has become
    // "you/notes" here, while "you", "/notes" and "a/b/c" are refused.
    auto slash = path.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == path.size() ||
        path.find('/', slash + 1) != std::string_view::npos)
        return bad();
    return std::string(path);
}

platform::Result<std::string> run_gh(std::vector<std::string> const& args) {
    platform::process::Command c;
    c.program = "gh";
    c.args = args;
    // Nobody can answer a prompt from a background job, and colour codes would end up in the text
    // shown to the user.
    c.env = platform::process::environment_with({{"GH_PROMPT_DISABLED", "1"}, {"NO_COLOR", "1"}});
    auto out = platform::process::run(c);
    if (!out) return fail("Could not run gh: " + out.error().message);
    if (out->exit_code != 0) {
        auto text = std::string(collection_git::trim_unicode(collection_git::decode_lossy(out->err)));
        if (text.size() > 300) text.resize(300);
        if (text.empty()) text = "unknown error";
        return fail("gh " + (args.empty() ? std::string() : args.front()) + " failed: " + text);
    }
    return std::string(collection_git::trim_unicode(collection_git::decode_lossy(out->out)));
}

std::string gh_needed_text() {
    return "Creating a GitHub repo needs the gh CLI (install it and run `gh auth login`). Without it, create "
           "a "
           "private repo at " +
           std::string(kGithubNewRepoPage) + " and use the Connect tab instead.";
}

CreateOutcome run_create(SyncJob const& job, JobPlace const& place, std::string const& branch,
                         std::string const& folder, PromptBridge bridge) {
    place.flush();
    std::lock_guard lock(sync_work_lock());
    auto got = is_github_url(job.url) ? github_road(job, place, branch, folder, std::move(bridge))
                                      : push_road(job, place, branch, folder, std::move(bridge));
    if (!got) return {true, got.error().message};
    return {false, std::move(*got)};
}

}  // namespace app::git_sync
