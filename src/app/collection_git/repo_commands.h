// The repository changes the git panel makes: init, stage and unstage,
// commit and uncommit, the pushes, stashes, checking out a remote branch and
// editing trailer lines. Each is a fixed recipe of git calls.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/collection_git/askpass.h"
#include "app/collection_git/status.h"
#include "platform/result.h"

namespace app::collection_git {

struct CommitOptions {
    bool all = false;
    bool amend = false;
    bool signoff = false;
    bool no_verify = false;
};

enum class GitStashKind { All, Tracked, Staged };

inline constexpr std::string_view kNoBranchToPush = "Check out a branch before pushing";
inline constexpr std::string_view kNoRemoteToPush = "No remote to push to";
inline constexpr std::string_view kStashListChanged = "The stash list changed; try again.";
// Recognised by the fetch, pull and push callers, which show their own text.
inline constexpr std::string_view kNoRemoteMarker = "no-remote";

namespace git_repo {

using platform::Result;

Result<void> init_repo(std::string_view folder, std::optional<std::string_view> initial_branch);
Result<void> stage_paths(std::string_view folder, std::vector<std::string> const& paths);
Result<void> unstage_paths(std::string_view folder, std::vector<std::string> const& paths);
// The new commit's "<short hash> <subject>", empty when it cannot be read.
Result<std::string> commit(std::string_view folder, std::string const& message, CommitOptions options);
// The undone commit's message.
Result<std::string> uncommit(std::string_view folder);

// "origin" when listed, else the first remote, else "origin".
std::string preferred_remote(std::string_view folder);

Result<void> push_branch(std::string_view folder, GitStatus const& status, AskpassSession const* askpass);
Result<std::string> push_to_remote(std::string_view folder, GitStatus const& status,
                                   std::optional<std::string_view> remote, AskpassSession const* askpass);
Result<void> push_with_lease(std::string_view folder, GitStatus const& status, std::string_view remote,
                             bool force, AskpassSession const* askpass);
Result<void> force_push(std::string_view folder, GitStatus const& status, AskpassSession const* askpass);
Result<void> require_remote(std::string_view folder);

Result<void> stash_push(std::string_view folder, GitStashKind kind, std::string_view message);
// With `expected_key` (`stash_row_key` of the stash the user saw, which
// holds its commit id), stash n is applied, popped or dropped only while it
// is still that stash; otherwise nothing changes and the result is "The
// stash list changed; try again.".
Result<void> stash_apply(std::string_view folder, std::size_t n,
                         std::optional<std::string_view> expected_key = std::nullopt);
Result<void> stash_pop(std::string_view folder, std::size_t n,
                       std::optional<std::string_view> expected_key = std::nullopt);
// The dropped stash's commit id.
Result<std::string> stash_drop(std::string_view folder, std::size_t n,
                               std::optional<std::string_view> expected_key = std::nullopt);

Result<void> checkout_remote_branch(std::string_view folder, std::string_view remote_branch);

// A line that, trimmed, equals `line` ignoring ASCII case.
bool message_has_line(std::string_view message, std::string_view line);
std::string toggle_trailer(std::string_view message, std::string_view trailer);

}  // namespace git_repo
}  // namespace app::collection_git
