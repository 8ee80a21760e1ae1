// Asks running copies of Velmor (processes of this user whose executable is
// the installed one) to end before their executable is swapped, and waits a
// bounded time for them. The process that started the helper is spared: it
// is already quitting on its own.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace update_helper {

struct CloseOptions {
    std::chrono::milliseconds wait = std::chrono::seconds(10);
    std::filesystem::path proc_root = "/proc";
    pid_t spare = 0;  // besides this process itself; 0 spares the parent
};

// The reason when asking failed; the update goes on either way.
std::optional<std::string> close_running_copies(std::filesystem::path const& executable,
                                                CloseOptions const& options = {});

}  // namespace update_helper
