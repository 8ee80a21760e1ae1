// One detection scan of the import and onboarding pages as `VelmorApp` keeps
// it (`DetectionScan`): running and outcome flags, its message, the entries
// it found and which of them are preselected.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app::model {

// What a scan found: a kind number and, for the Bruno scan, a folder.
struct ScanEntry {
    std::uint32_t kind = 0;
    std::optional<std::filesystem::path> folder;

    bool operator==(ScanEntry const&) const = default;
};

struct ScanResult {
    std::vector<ScanEntry> entries;
    std::string message;
    bool ok = false;
};

struct DetectionScan {
    bool running = false;
    bool ok = false;
    std::string message;
    std::vector<ScanEntry> entries;
    std::set<std::size_t> selected;
    // Emptied by every new result.
    std::set<std::size_t> expanded;
};

}  // namespace app::model
