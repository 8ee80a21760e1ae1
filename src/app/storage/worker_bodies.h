// Small routines that other parts start or call: the crash sidecar's
// connection watchdog, the crash-report upload thread's body, and the short
// age label ("42s ago") that the sidebar shows beside saved requests.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace app::storage {

// "local/crashes" under the process-wide data root.
std::filesystem::path crashes_dir();

inline constexpr std::chrono::seconds kCrashSidecarConnectWait{10};

using SleepFor = std::function<void(std::chrono::milliseconds)>;

// Body of the "crash-sidecar-connect" thread: after the wait, a sidecar
// that no client has reached is told to stop. `sleep` defaults to a real
// sleep.
void crash_sidecar_connect_watch(std::shared_ptr<std::atomic<bool>> client_connected,
                                 std::shared_ptr<std::atomic<bool>> stop_server, SleepFor sleep = {});

// Uploads the pending crash records of a crashes folder to an endpoint;
// an error message on failure.
using UploadPendingCrashes = std::function<std::optional<std::string>(
    std::filesystem::path const& crashes_dir, std::string_view endpoint)>;

inline constexpr std::string_view kCrashReportsPrefix = "crash reports: ";

// Body of the crash-report upload thread: a failed upload becomes one
// "crash reports: <message>" line on standard error.
void crash_report_upload_body(std::string endpoint, UploadPendingCrashes const& upload);

// "Just now", "42s ago", "5m ago", "3h ago", "Yesterday" or "4d ago" for a
// time in milliseconds since 1970 UTC; a time in the future is "Just now".
std::string short_age_label(std::uint64_t time_ms);
std::string short_age_label(std::uint64_t time_ms, std::chrono::system_clock::time_point now);

}  // namespace app::storage
