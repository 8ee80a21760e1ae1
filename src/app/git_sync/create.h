// The background half of creating a sync repository (`run_create`): a
// GitHub URL goes through the gh tool ("gh repo create --private") and the
// push, any other host is created by the first push. Also the URL tests
// and the gh runner. Background threads only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/git_sync/sync_job.h"
#include "platform/result.h"

namespace app::git_sync {

inline constexpr std::string_view kGithubNewRepoPage = "https://github.com/new";

struct CreateOutcome {
    bool failed = false;
    std::string message;
};

bool is_github_url(std::string_view url);

// "owner/repo" of a GitHub URL, or "Could not read owner/repo from <url>".
platform::Result<std::string> github_full_name(std::string_view url);

// "gh <args>" with GH_PROMPT_DISABLED and NO_COLOR set; the trimmed output,
// or "Could not run gh: <error>" / "gh <first arg> failed: <text>".
platform::Result<std::string> run_gh(std::vector<std::string> const& args);

// The form's refusal of a GitHub URL while gh is missing.
std::string gh_needed_text();

CreateOutcome run_create(SyncJob const& job, JobPlace const& place, std::string const& branch,
                         std::string const& folder, PromptBridge bridge);

}  // namespace app::git_sync
