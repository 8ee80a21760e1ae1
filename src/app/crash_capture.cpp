/*
 * Arms crash capture at start-up, runs the sidecar role when the command line asks for it, and
 * sends pending reports. arm_crash_capture starts a detached monitor thread, which arms capture
 * once its sidecar answers; the optional self-test polls for that moment before it crashes on
 * purpose. crash_handler_entry is the other side: it finds the switch and runs the sidecar on the
 * socket argument after it. Uploading has a thread of its own and needs a configured endpoint.
 */
#include "app/crash_capture.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fmt/format.h>

#include "app/build_info.h"
#include "app/crash_capture/monitor.h"
#include "app/crash_capture/sidecar.h"
#include "app/crash_reports/upload.h"
#include "app/release_channel.h"
#include "app/storage/worker_bodies.h"
#include "platform/ascii.h"
#include "platform/thread/named_thread.h"
#include "platform/uuid/uuid.h"

namespace app::crash_capture {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The line is built first and written with one call, which keeps its parts together when other
// threads also write to standard error.
void report(std::string_view message) {
    auto const line = fmt::format("{}{}\n", storage::kCrashReportsPrefix, message);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string quoted(std::string_view v) {
    std::string out = "\"";
    // Unsigned, so that bytes from 0x80 up do not turn negative and fall under the 0x20 test.
    for (unsigned char c : v) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            out += fmt::format("\\u{{{:x}}}", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Does nothing unless the variable is set. Otherwise it blocks the calling thread until capture is
// armed, for about ten seconds at most, because a crash before that would not be captured.
void run_self_test() {
    char const* value = std::getenv("VELMOR_CRASH_TEST");
    if (!value) return;
    auto const started = std::chrono::steady_clock::now();
    while (!capture_armed()) {
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(10)) return report(kNeverArmed);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string_view const v = value;
    if (v == "segfault") {
        // An unmapped low address, not null: the sanitizers stop a null
        // store before the handler would see it.
        std::uintptr_t volatile address = 16;
        *reinterpret_cast<char volatile*>(address) = 1;
    } else if (v == "panic") {
        platform::fatal(self_test_message());
    } else if (v == "abort") {
        ::_exit(kFastFailExit);
    } else {
        report(fmt::format("unknown VELMOR_CRASH_TEST value {}", quoted(v)));
    }
}

// The thread that arms capture once its sidecar answers; a failure leaves
// capture unarmed.
void start_crash_monitor() {
    // Without the folder there is no socket path, so no thread is started and capture stays
    // unarmed.
    auto folder = private_socket_folder();
    if (!folder) return report("could not make the socket folder: " + folder.error().message);
    install_alternate_stack();
    auto path = socket_path(*folder, ::getpid());
    // Session and path are captured by value because the detached thread outlives this function.
    auto monitor = platform::thread::start_named_thread("crash-monitor", [session = new_session(), path] {
        run_crash_monitor(session, path, spawn_sidecar_process);
    });
    if (monitor) monitor->detach();
}

}  // namespace

bool crash_handler_entry(std::span<char const* const> args) {
    // Starts at 1 to skip the program name.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == nullptr || std::strcmp(args[i], kCrashHandlerSwitch) != 0) continue;
        // The switch without a value after it runs no sidecar, yet the result is still true: the
        // command line was meant for the handler.
        if (i + 1 < args.size() && args[i + 1] != nullptr)
            run_crash_sidecar(args[i + 1], storage::crashes_dir());
        return true;
    }
    return false;
}

bool minidumps_enabled() {
    // The variable can only turn capture on. A value such as "0" falls through to the endpoint
    // test, which may still enable it.
    if (char const* v = std::getenv("VELMOR_GENERATE_MINIDUMPS");
        v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0))
        return true;
    // An endpoint of nothing but white space counts as not configured.
    return !trimmed(build_info::crash_endpoint()).empty();
}

crash_reports::SessionInfo new_session() {
    auto const id = platform::uuid::uuid_v4();
    // A session cannot go on without its id, so a failed random source ends the process here.
    if (!id) platform::fatal("system random source failed");
    return {platform::uuid::to_string(*id), std::string(build_info::version()),
            std::string(crash_reports::kBinary), std::string(release_channel_text()),
            std::string(build_info::commit_sha())};
}

void arm_crash_capture() {
    if (!minidumps_enabled()) return;
    // Has to come before the self-test, which waits for the monitor to arm capture.
    start_crash_monitor();
    // Also when the monitor could not start: the self-test then says that
    // capture never armed, and the application starts as usual.
    run_self_test();
}

std::string_view self_test_message() {
    return "crash self-test: request to https://example.com/v1?api_key=abc123 failed: Authorization: Bearer "
           "sk_live_4eC39HqLyjW and password=hunter2 for jane.doe@example.com";
}

void spawn_crash_upload() {
    // An owned copy, which the thread's closure copies again; a view could outlive its text once
    // the thread is detached.
    std::string endpoint(trimmed(build_info::crash_endpoint()));
    if (endpoint.empty()) return;
    auto thread = platform::thread::start_named_thread("crash-report-upload", [endpoint] {
        storage::crash_report_upload_body(
            endpoint, [](std::filesystem::path const& dir, std::string_view ep) {
                auto r = crash_reports::upload_pending_crashes(dir, ep);
                // The body expects an error text or nothing, so success maps to an empty optional.
                return r ? std::optional<std::string>() : std::optional<std::string>(r.error().message);
            });
    });
    if (thread) thread->detach();
}

}  // namespace app::crash_capture
