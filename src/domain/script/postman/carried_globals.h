// Sandbox globals across the scripts of one run: a script starts with the
// globals that the run's earlier scripts made and leaves its own for the
// later ones. What passes between them is a copy that shares no counted
// value with the engine that made it, since the next script may run on
// another thread.
#pragma once

#include "domain/script/postman/sandbox.h"

namespace domain::script::postman {

// Puts the run's globals into the sandbox. A function among them keeps
// what it captured, the `pm` of the script that made it included, as a
// function that Postman hands from script to script does.
void take_run_globals(PmSandboxState& state);

// Hands the globals that this script made or took back to the run.
void leave_run_globals(PmSandboxState const& state);

}  // namespace domain::script::postman
