// The crash sidecar: a second process of velmor that listens on the
// application's socket, accepts only its own parent, keeps the session and
// fatal-error reports it sends, and on a dump request writes
// "<session_id>.dmp" and "<session_id>.json" into the crashes folder.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/crash_capture/wire.h"
#include "app/crash_reports/records.h"
#include "platform/result.h"

namespace app::crash_capture {

inline constexpr int kStaleClientSeconds = 60;

class CrashSidecarHandler {
public:
    CrashSidecarHandler(std::filesystem::path crashes, std::shared_ptr<std::atomic<bool>> connected);

    void on_client_connect();
    void on_client_message(std::uint32_t kind, std::string_view payload);
    // The session last received; before one arrives, a fallback made once
    // and kept, so the dump and its record share one id.
    crash_reports::SessionInfo current_session();
    // Creates the folder and "<session_id>.dmp" in it.
    platform::Result<int> open_dump_file();
    // Writes "<session_id>.json"; `error` is why the dump failed, if it did.
    void on_dump_written(std::optional<std::string> error);

private:
    std::filesystem::path crashes_;
    std::shared_ptr<std::atomic<bool>> connected_;
    std::mutex session_mutex_;
    std::optional<crash_reports::SessionInfo> session_;
    std::optional<crash_reports::SessionInfo> fallback_;
    std::mutex panic_mutex_;
    std::optional<crash_reports::PanicInfo> panic_;
};

// Serves the application at `socket_name` until it leaves, falls silent
// for 60 s, has had one dump written, or has not connected within 10 s.
// Only the parent process of this user is accepted; the dump is always of
// that peer, whatever a request says.
void run_crash_sidecar(std::string const& socket_name, std::filesystem::path const& crashes);

}  // namespace app::crash_capture
