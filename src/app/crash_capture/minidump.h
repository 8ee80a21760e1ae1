// The sidecar's own minidump writer: stops every thread of the crashed
// process with ptrace, reads their registers and stacks, and writes system
// information, threads, modules (with GNU build ids), the exception and the
// memory maps as a minidump. No heap memory goes in, and stack words that
// are neither small integers nor addresses inside a mapping are replaced
// by kMaskedWord, so texts and secrets that sat on a stack never leave.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/crash_capture/wire.h"
#include "platform/result.h"

namespace app::crash_capture {

inline constexpr std::uint64_t kMaskedWord = 0x4d41534b45445f5fULL;  // "__MASKED" read little-endian
inline constexpr std::uint32_t kMinidumpSignature = 0x504d444d;      // "MDMP"
inline constexpr std::uint32_t kLinuxMapsStream = 0x47670009;
inline constexpr std::uint32_t kBuildIdCvSignature = 0x4270454c;  // "LEpB"

struct Mapping {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t offset = 0;
    std::string perms;
    std::string path;
};

std::vector<Mapping> parse_maps(std::string_view text);

// Keeps a stack word when it is a small integer or points into a mapping.
std::uint64_t mask_stack_word(std::uint64_t word, std::vector<Mapping> const& maps);

// The GNU build id of an ELF file on disk; empty when it has none.
std::vector<std::uint8_t> elf_build_id(std::string const& path);

// Writes the dump of process `pid` to `fd`; `request` names the crashing
// thread and its context. Threads are resumed before it returns.
platform::Result<void> write_minidump(int fd, pid_t pid, DumpRequest const& request);

}  // namespace app::crash_capture
