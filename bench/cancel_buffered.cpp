// How long a cancel takes on the buffered path (the runner's sends and the
// sends of scripts): a loopback peer sends an endless chunked body as fast
// as it can, the send is stopped after 300 ms and after 1 s of it, and the
// time from the stop to the send's return is printed, with how much had
// come. Target: under 50 ms however much was received.
#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../tests/app/transport/execute_fixture.h"
#include "../tests/app/transport/execute_peer.h"
#include "app/transport/transfer.h"
#include "platform/http/curl_library.h"

namespace {

using clock_type = std::chrono::steady_clock;

std::unique_ptr<app::transport::testing::ScriptedPeer> endless_peer() {
    return std::make_unique<app::transport::testing::ScriptedPeer>(
        [](app::transport::testing::ScriptedPeer::Connection const& c) {
            if (!c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
            std::string const piece(1 << 20, 'e');
            std::string const chunk = fmt::format("{:x}\r\n", piece.size()) + piece + "\r\n";
            while (c.send(chunk)) {}
        });
}

// A read of /proc/self/status in MB of 10^6 bytes.
double resident_mb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double mb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::string_view(line).starts_with("VmRSS:")) mb = std::atof(line + 6) * 1024.0 / 1e6;
    std::fclose(f);
    return mb;
}

}  // namespace

int main() {
    (void)platform::http::load_curl();
    auto peer = endless_peer();
    auto const url = peer->url("/endless");
    fmt::print("cancel on the buffered path, endless chunked body from a loopback peer\n");
    for (int after_ms : {300, 1000}) {
        std::vector<double> times;
        for (int run = 0; run < 6; ++run) {
            auto flag = std::make_shared<std::atomic<bool>>(false);
            std::atomic<bool> returned{false};
            clock_type::time_point ended;
            std::string error;
            std::thread send([&] {
                auto record =
                    app::transport::send_request_for_script(app::transport::testing::get(url), flag);
                ended = clock_type::now();
                error = record.error.value_or("(no error)");
                returned = true;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
            double const held = resident_mb();
            auto const stopped = clock_type::now();
            flag->store(true, std::memory_order_release);
            send.join();
            double const ms = std::chrono::duration<double, std::milli>(ended - stopped).count();
            times.push_back(ms);
            fmt::print("  stopped after {:4} ms with {:6.0f} MB resident: returned in {:6.1f} ms ({})\n",
                       after_ms, held, ms, error);
            // What a release thread still gives back is not counted in the next run.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        double longest = 0;
        for (double t : times) longest = std::max(longest, t);
        fmt::print("  after {} ms: longest {:.1f} ms (target: under 50 ms)\n", after_ms, longest);
    }
    return 0;
}
