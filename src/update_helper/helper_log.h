// The update helper's log beside its executable: one line per event, each
// appended on its own, "[<Unix seconds>] <message>". Failures are ignored:
// logging never stops an update.
#pragma once

#include <filesystem>
#include <string_view>

namespace update_helper {

inline constexpr std::string_view kLogFileName = "velmor-update-helper.log";

void append_helper_log(std::filesystem::path const& log_path, std::string_view message);

}  // namespace update_helper
