// The state of an "Open Collection" in progress (`OpenCollectionFlow`):
// the chosen folder, its phase and the cancel flag its tasks share.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace app::library {

enum class OpenFlowPhase : std::uint8_t { Scanning = 0, Reading = 1, Adding = 2 };

struct OpenCollectionFlow {
    // The chosen folder's last component.
    std::string name;
    std::filesystem::path path;
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    std::uint64_t generation = 0;
    OpenFlowPhase phase = OpenFlowPhase::Scanning;
};

}  // namespace app::library
