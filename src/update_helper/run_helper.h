// The update helper's program: finds the install folder from its own place,
// logs, shows the progress window, closes running copies, swaps the files on
// a worker thread and starts Velmor again; a failure ends in an error box.
// The exit status is always 0: nothing reads it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace update_helper {

inline constexpr char const* kLockFileName = "velmor-update-helper.lock";
inline constexpr char const* kErrorBoxTitle = "Error: Velmor update failed.";

struct HelperRun {
    // The helper's own executable; read from the system when unset.
    std::optional<std::filesystem::path> self_path;
    std::vector<std::string> args;  // without the program name
    // Shows the error box text; the system's message box (else standard
    // error) when unset.
    std::function<void(std::string const&)> show_error;
};

void run_update_helper(HelperRun run);

// "Error: <message>", cut after 600 bytes at a character boundary with "...".
std::string error_box_text(std::string_view message);

}  // namespace update_helper
