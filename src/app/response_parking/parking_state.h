// What `VelmorApp` keeps for response parking (`ParkingState`): the parked
// bodies of hidden tabs by tab id, each with the response it was taken from,
// and the ids whose park, spill or restore task runs. Filled and emptied by
// the parking pass (parking_pass.h) on the UI thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "domain/response/compact_body.h"
#include "domain/response/parked.h"

namespace app::response_parking {

// Only bodies of at least this many bytes are parked.
inline constexpr std::size_t kParkThresholdBytes = 32768;

struct ParkedEntry {
    domain::response::CompactBody body;
    // The response as it was parked, without its body: a restore goes back
    // into that response only, never into a newer one.
    domain::response::ParkedResponse stamp;
};

struct ParkingState {
    std::unordered_map<std::string, ParkedEntry> parked;
    // Ids with a task running; at most one task per id.
    std::unordered_set<std::string> jobs;
    // Where spilled bodies go; unset means the process's spill folder, and
    // a set none keeps every body in memory. Tests set their own.
    std::optional<std::optional<std::filesystem::path>> spill_dir_override;

    std::optional<std::filesystem::path> spill_dir() const;
};

}  // namespace app::response_parking
