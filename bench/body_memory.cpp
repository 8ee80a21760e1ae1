// Peak resident memory of one buffered execution that receives a large body,
// declared up front or chunked, measured in a child process beside the body's
// own size. A body held once costs its size plus about one reader block.
#include <fmt/format.h>

#include <cstdint>
#include <memory>

#include "../tests/app/transport_memory/child_peak.h"

int main() {
    using app::transport::testing::kMiB;
    fmt::print("peak memory of execute_request over the body it receives\n");
    for (std::uint64_t bytes : {100 * kMiB, 1024 * kMiB}) {
        for (bool chunked : {false, true}) {
            std::unique_ptr<app::transport::testing::ScriptedPeer> peer;
            auto f = app::transport::testing::measure_in_child([&] {
                peer = app::transport::testing::large_body_peer(bytes, chunked);
                return peer->url("/big");
            });
            if (!f.ran || f.failed || f.size != bytes) platform::fatal("bench body_memory: the send failed");
            fmt::print("  {:5} MiB body, {:15}: peak grew {:7.1f} MiB ({:.2f}x the body, {:+.1f} MiB)\n",
                       bytes / kMiB, chunked ? "chunked" : "declared length",
                       static_cast<double>(f.peak_growth) / kMiB,
                       static_cast<double>(f.peak_growth) / static_cast<double>(bytes),
                       (static_cast<double>(f.peak_growth) - static_cast<double>(bytes)) / kMiB);
        }
    }
    fmt::print("target: near the body's size plus a constant\n");
    return 0;
}
