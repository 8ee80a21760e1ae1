// Whether the outside tools that profile sync and the git panel need can be
// run: git and the gh command-line tool, each asked for "--version" once per
// process (`git_available`, `gh_available`). Start-up forces both answers in
// the background (`probe_tools`).
#pragma once

namespace app::git_sync {

bool git_available();
bool gh_available();

void probe_tools();

}  // namespace app::git_sync
