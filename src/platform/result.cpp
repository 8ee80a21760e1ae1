#include "platform/result.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void fatal(std::string_view message) {
    std::fprintf(stderr, "velmor: fatal: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace platform
