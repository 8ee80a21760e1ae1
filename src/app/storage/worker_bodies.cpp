/*
 * Holds the bodies of two background jobs and the age label. The jobs take their sleep and upload
 * steps as callables, and the one-argument label passes the current time to the two-argument one,
 * so the logic runs on supplied values.
 */
#include "app/storage/worker_bodies.h"

#include <cstdio>
#include <thread>

#include <fmt/format.h>

#include "app/storage/root/data_root.h"
#include "app/storage/root/paths.h"

namespace app::storage {

std::filesystem::path crashes_dir() { return root::crashes_dir(root::data_root()); }

void crash_sidecar_connect_watch(std::shared_ptr<std::atomic<bool>> client_connected,
                                 std::shared_ptr<std::atomic<bool>> stop_server, SleepFor sleep) {
    auto const wait = std::chrono::duration_cast<std::chrono::milliseconds>(kCrashSidecarConnectWait);
    if (sleep)
        sleep(wait);
    else
        std::this_thread::sleep_for(wait);
    // The flag is read once, after the full wait, so a client that connects at any moment within
    // the 10 seconds keeps the server running.
    if (client_connected && stop_server && !client_connected->load()) stop_server->store(true);
    client_connected.reset();
    stop_server.reset();
}

void crash_report_upload_body(std::string endpoint, UploadPendingCrashes const& upload) {
    if (!upload) return;
    auto const failure = upload(crashes_dir(), endpoint);
    if (!failure) return;
    // One write, so the line is not torn by other threads' output.
    auto const line = fmt::format("{}{}\n", kCrashReportsPrefix, *failure);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string short_age_label(std::uint64_t time_ms) {
    return short_age_label(time_ms, std::chrono::system_clock::now());
}

std::string short_age_label(std::uint64_t time_ms, std::chrono::system_clock::time_point now) {
    auto const since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    // A clock set before 1970 gives a negative count, which the unsigned cast below would turn
    // into a huge age.
    if (since_epoch.count() < 0) return "Just now";
    auto const now_ms = static_cast<std::uint64_t>(since_epoch.count());
    // Unsigned subtraction would wrap for a future time, so that case becomes age 0.
    std::uint64_t const age = now_ms > time_ms ? now_ms - time_ms : 0;
    // The limits must stay in ascending order, and division rounds down: 90'000 ms is "1m ago".
    // "Yesterday" means 24 to 48 hours elapsed, not the calendar day; 172'800'000 ms gives "2d
    // ago".
    if (age < 10'000) return "Just now";
    if (age < 60'000) return fmt::format("{}s ago", age / 1'000);
    if (age < 3'600'000) return fmt::format("{}m ago", age / 60'000);
    if (age < 86'400'000) return fmt::format("{}h ago", age / 3'600'000);
    if (age < 172'800'000) return "Yesterday";
    return fmt::format("{}d ago", age / 86'400'000);
}

}  // namespace app::storage
