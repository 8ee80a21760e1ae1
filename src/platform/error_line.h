// One line to the process's standard error, for what has no window to go
// to. A write that fails (a full disk, a file size limit, a closed pipe)
// is dropped: a report about a failed save must never end the program.
#pragma once

#include <string_view>

namespace platform {

void print_error_line(std::string_view line) noexcept;

}  // namespace platform
