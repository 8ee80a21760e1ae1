/*
 * Tests the process's roles in a fixed order, each returning its own exit status, so that crash
 * capture is armed only for the desktop application.
 */
#include "app/startup/entry.h"

#include <unistd.h>

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "app/askpass_client.h"
#include "app/crash_capture.h"
#include "app/startup/app_run.h"
#include "app/startup/trace.h"

namespace app::startup {

int main_entry(int argc, char** argv) {
    record_start_instant();
    // True means this process was the crash handler, hence status 0.
    if (crash_capture::crash_handler_entry(
            std::span<char const* const>(argv, static_cast<std::size_t>(argc))))
        return 0;
    std::vector<std::string> args(argv, argv + argc);
    if (auto mode = askpass_mode(args, std::getenv("VELMOR_ASKPASS_SOCKET")))
        return run_askpass(*mode, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
    crash_capture::arm_crash_capture();
    return run_application();
}

}  // namespace app::startup
