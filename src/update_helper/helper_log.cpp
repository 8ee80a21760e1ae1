#include "update_helper/helper_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/time/unix_now.h"

namespace update_helper {

void append_helper_log(std::filesystem::path const& log_path, std::string_view message) {
    auto seconds = platform::time::unix_seconds_now();
    std::string line = fmt::format("[{}] {}\n", seconds < 0 ? 0 : seconds, message);
    int fd = ::open(log_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // One write of the whole line, so lines of separate appenders never mix.
    [[maybe_unused]] auto written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

}  // namespace update_helper
