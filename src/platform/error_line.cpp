#include "platform/error_line.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

void print_error_line(std::string_view line) noexcept {
    try {
        std::string text(line);
        text += '\n';
        std::string_view rest = text;
        while (!rest.empty()) {
            auto const n = ::write(STDERR_FILENO, rest.data(), rest.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
    } catch (...) {
        // Out of memory for the copy: the line is dropped too.
    }
}

}  // namespace platform
