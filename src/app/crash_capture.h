// The entry points of crash capture that start-up calls: the sidecar mode
// chosen by "--crash-handler", arming capture in the application process
// (with the VELMOR_CRASH_TEST self-test), and the upload of the crash
// records earlier runs left.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/crash_reports/records.h"

namespace app::crash_capture {

inline constexpr char kCrashHandlerSwitch[] = "--crash-handler";
inline constexpr std::string_view kNeverArmed = "capture never armed; not crashing";

// Walks the arguments after the program name, byte for byte; at the first
// "--crash-handler" the sidecar runs for the name after it (when there is
// one) until it is done, and the answer is true. False without the switch.
bool crash_handler_entry(std::span<char const* const> args);

// VELMOR_GENERATE_MINIDUMPS "1" or "true", or a build with an endpoint.
bool minidumps_enabled();

// This run's session: a new id and the build's fixed texts.
crash_reports::SessionInfo new_session();

void arm_crash_capture();

// The self-test message: every secret in it is of a kind redaction masks.
std::string_view self_test_message();

// Starts the "crash-report-upload" thread when an endpoint is configured.
void spawn_crash_upload();

}  // namespace app::crash_capture
