// How a second start reaches the copy already running on a data folder:
// the running copy listens on "<folder>/velmor.sock" (`InstanceBell`), and
// a second start rings it (`ring_instance_bell`) so that the running copy
// brings its window forward, then ends. Ringing writes no file.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

#include "platform/result.h"
#include "platform/unix_socket/unix_socket.h"

namespace platform::fs {

inline constexpr std::string_view kInstanceBellName = "velmor.sock";
inline constexpr std::string_view kBellThreadName = "velmor-instance-bell";

class InstanceBell {
public:
    // Listens on the folder's socket; `on_ring` runs on the bell's thread for
    // each ring from a process of this user, before the ring is answered. A
    // socket a copy that died left behind is replaced, so only the holder of
    // the folder's instance lock may listen.
    static Result<std::unique_ptr<InstanceBell>> listen(std::filesystem::path const& folder,
                                                        std::function<void()> on_ring);
    // Stops listening and removes the socket.
    ~InstanceBell();
    InstanceBell(InstanceBell const&) = delete;
    InstanceBell& operator=(InstanceBell const&) = delete;

private:
    InstanceBell() = default;

    std::filesystem::path path_;
    std::shared_ptr<std::atomic<bool>> stop_;
    // The thread waits on the receiving end too; it outlives the thread.
    unix_socket::Socket wake_send_;
    unix_socket::Socket wake_receive_;
    std::thread thread_;
};

// Rings the copy running on the folder and waits up to `wait_ms` for its
// answer; true when it answered.
bool ring_instance_bell(std::filesystem::path const& folder, int wait_ms);

}  // namespace platform::fs
