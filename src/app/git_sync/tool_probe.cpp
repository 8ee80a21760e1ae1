#include "app/git_sync/tool_probe.h"

#include "platform/process/process.h"

namespace app::git_sync {

namespace {

bool runs(char const* program, std::vector<std::pair<std::string, std::string>> const& env) {
    platform::process::Command c;
    c.program = program;
    c.args = {"--version"};
    c.env = platform::process::environment_with(env);
    auto out = platform::process::run(c);
    return out && out->exit_code == 0;
}

}  // namespace

bool git_available() {
    static bool const answer = runs("git", {{"GIT_TERMINAL_PROMPT", "0"}});
    return answer;
}

bool gh_available() {
    static bool const answer = runs("gh", {{"GH_PROMPT_DISABLED", "1"}, {"NO_COLOR", "1"}});
    return answer;
}

void probe_tools() {
    (void)gh_available();
    (void)git_available();
}

}  // namespace app::git_sync
