#include "app/crash_capture.h"

#include <cstring>

namespace app::crash_capture {

bool crash_handler_entry(std::span<char const* const> args) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == nullptr || std::strcmp(args[i], kCrashHandlerSwitch) != 0) continue;
        // The sidecar for args[i + 1] has nothing to serve yet: no process
        // of this build arms capture.
        return true;
    }
    return false;
}

void arm_crash_capture() {}

void spawn_crash_upload() {}

}  // namespace app::crash_capture
