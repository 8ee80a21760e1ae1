// Starting Velmor again after the swap: the installed executable with the
// arguments the helper was handed, in a session of its own, not awaited.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/result.h"

namespace update_helper {

inline constexpr char const* kMainExecutable = "velmor";

platform::Result<void> relaunch_velmor(std::filesystem::path const& install,
                                       std::vector<std::string> const& args);

}  // namespace update_helper
