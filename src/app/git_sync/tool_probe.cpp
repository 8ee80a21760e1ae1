/*
 * Keeps one answer per tool in an atomic, so threads can read it while a probe is still running. A
 * probe runs the tool and stores the result through `encode`; the two "available" readers treat
 * unanswered as found, while `git_answer` tells them apart.
 */
#include "app/git_sync/tool_probe.h"

#include <atomic>

#include "platform/process/process.h"

namespace app::git_sync {

namespace {

// 0 unanswered, 1 found, 2 missing.
std::atomic<int> git_probed{0};
std::atomic<int> gh_answer{0};

bool runs(char const* program, std::vector<std::pair<std::string, std::string>> const& env) {
    platform::process::Command c;
    c.program = program;
    c.args = {"--version"};
    c.env = platform::process::environment_with(env);
    auto out = platform::process::run(c);
    // A program that could not be run counts as missing, as does one that exits with an error.
    return out && out->exit_code == 0;
}

int encode(std::optional<bool> answer) { return answer ? (*answer ? 1 : 2) : 0; }

bool runs_git() { return runs("git", {{"GIT_TERMINAL_PROMPT", "0"}}); }

}  // namespace

bool git_available() { return git_probed.load() != 2; }

bool gh_available() { return gh_answer.load() != 2; }

std::optional<bool> git_answer() {
    int const a = git_probed.load();
    if (a == 0) return std::nullopt;
    return a == 1;
}

bool probe_git() {
    if (auto known = git_answer()) return *known;
    int const found = encode(runs_git());
    // A start-up probe that answered meanwhile keeps its answer.
    int expected = 0;
    // Stores only while the answer is still 0. The reload below then returns whichever answer won,
    // which may not be this call's.
    git_probed.compare_exchange_strong(expected, found);
    return git_probed.load() == 1;
}

void probe_tools() {
    gh_answer = encode(runs("gh", {{"GH_PROMPT_DISABLED", "1"}, {"NO_COLOR", "1"}}));
    git_probed = encode(runs_git());
}

void set_tool_answers(std::optional<bool> git, std::optional<bool> gh) {
    git_probed = encode(git);
    gh_answer = encode(gh);
}

}  // namespace app::git_sync
