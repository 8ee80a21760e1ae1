// What passes between the application and its crash sidecar over their
// local socket: framed messages (kind, length, payload), the ping, the dump
// request with the crashing thread's context, and the per-user folder the
// socket sits in. The send and receive routines touch no heap and take no
// lock, so the crash path in a signal handler may use them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace app::crash_capture {

enum Kind : std::uint32_t {
    kSessionMessage = 1,
    kPanicMessage = 2,
    kPing = 0x100,
    kPong = 0x101,
    kDumpRequest = 0x200,
    kDumpDone = 0x201,
};

inline constexpr std::uint32_t kMaxPayloadBytes = 64 * 1024;
inline constexpr std::size_t kContextRegisters = 23;  // NGREG on x86_64

// The crashing thread as the signal handler saw it. `signo` 0 is a fatal
// error raised by the program, not a signal.
struct DumpRequest {
    std::uint32_t tid = 0;
    std::int32_t signo = 0;
    std::int32_t code = 0;
    std::uint32_t has_context = 0;
    std::uint64_t fault_address = 0;
    // mcontext gregs in their kernel order (REG_R8 .. REG_CR2).
    std::uint64_t gregs[kContextRegisters] = {};
};

// Writes one frame; false when the peer is gone.
bool send_frame(int fd, std::uint32_t kind, void const* payload, std::uint32_t size);
// Reads one frame head and up to `capacity` payload bytes into `payload`
// (a longer payload fails); waits at most `timeout_ms` for each piece.
bool receive_frame(int fd, std::uint32_t& kind, void* payload, std::uint32_t capacity, std::uint32_t& size,
                   int timeout_ms);

// A folder only this user can enter: $XDG_RUNTIME_DIR when it is a 0700
// folder of this user, else a new private folder under the temp folder.
platform::Result<std::filesystem::path> private_socket_folder();
// "<folder>/velmor-crash-<pid>.sock".
std::string socket_path(std::filesystem::path const& folder, pid_t pid);
// Whether the far end of `fd` is process `pid` of this user.
bool peer_is(int fd, pid_t pid);

}  // namespace app::crash_capture
