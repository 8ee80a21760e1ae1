// The entry points of crash capture that start-up calls: the sidecar mode
// chosen by "--crash-handler", arming capture in the application process,
// and the upload of the crash records earlier runs left. The sidecar, the
// minidump writer and the upload come with crash capture itself; until then
// the sidecar ends at once and arming and upload do nothing.
#pragma once

#include <span>

namespace app::crash_capture {

inline constexpr char kCrashHandlerSwitch[] = "--crash-handler";

// Walks the arguments after the program name, byte for byte; at the first
// "--crash-handler" the sidecar runs for the name after it (when there is
// one) until it is done, and the answer is true. False without the switch.
bool crash_handler_entry(std::span<char const* const> args);

void arm_crash_capture();

// Starts the "crash-report-upload" thread when an endpoint is configured.
void spawn_crash_upload();

}  // namespace app::crash_capture
