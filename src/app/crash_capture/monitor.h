// The application's side of crash capture: the "crash-monitor" thread that
// starts the sidecar, hands it the session and keeps it alive with pings;
// the signal handler (on an alternate stack) and the fatal-error hook that
// ask it for a dump; and the set-once slot of the connected client.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "app/crash_capture/wire.h"
#include "app/crash_reports/records.h"
#include "platform/result.h"

namespace app::crash_capture {

inline constexpr int kConnectSeconds = 10;
inline constexpr int kKeepAliveSeconds = 10;
inline constexpr int kDumpWaitSeconds = 60;
// The exit code of a fatal error once its dump is written.
inline constexpr int kFastFailExit = 7;

// Starts the sidecar for a socket; the real one runs this executable with
// "--crash-handler" and the socket path.
using StartSidecar = std::function<platform::Result<pid_t>(std::string const& socket_path)>;
platform::Result<pid_t> spawn_sidecar_process(std::string const& socket_path);

// The body of "crash-monitor". Reports failures as "crash reports: ..." lines.
void run_crash_monitor(crash_reports::SessionInfo session, std::string socket_path, StartSidecar start);

// Whether a connected client fills the slot (capture armed).
bool capture_armed();

// Sends a fatal error report (message kind 2) when armed; false otherwise.
bool send_panic(crash_reports::PanicInfo const& panic);

enum class CrashOutcome { handled, not_handled, other_thread };
// The crash path: at most one dump per process. Allocates nothing.
CrashOutcome on_crash_event(DumpRequest const& request);

// Installs the signal handlers (SEGV, BUS, ILL, FPE, ABRT on an alternate
// stack), the terminate handler and the fatal-error hook.
void install_crash_handlers();
// Gives the calling thread an alternate signal stack.
void install_alternate_stack();

}  // namespace app::crash_capture
