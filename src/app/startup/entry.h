// The process entry of `velmor` (`main_entry`): it takes the start instant,
// then chooses what this process is: the crash sidecar ("--crash-handler"),
// git's askpass helper (VELMOR_ASKPASS_SOCKET, or "--askpass=<socket>" with
// the prompt on standard input) or the desktop application.
#pragma once

namespace app::startup {

// The process exit status.
int main_entry(int argc, char** argv);

}  // namespace app::startup
