// Whether the outside tools that profile sync and the git panel need can be
// run: git and the gh command-line tool, each asked for "--version" once at
// start-up in the background (`probe_tools`). Until a probe has answered,
// the tool reads as found, so the UI thread never waits on a probe; tests
// set the answers (`set_tool_answers`).
#pragma once

#include <optional>

namespace app::git_sync {

bool git_available();
bool gh_available();

// The stored git answer; none while unanswered.
std::optional<bool> git_answer();
// The git answer, asking git now (blocking) when no probe has answered yet.
bool probe_git();

// Runs both probes now (blocking) and keeps their answers.
void probe_tools();

// Replaces the answers; none forgets one (it reads as found again).
void set_tool_answers(std::optional<bool> git, std::optional<bool> gh);

}  // namespace app::git_sync
