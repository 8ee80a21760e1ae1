// The sync jobs hand git this very program as its askpass helper, as the
// product hands it `velmor`: started that way, the program answers git
// through the application's socket and ends before any test runs.
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/askpass_client.h"

namespace {

std::vector<std::string> own_arguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::string::size_type at = 0;
    while (at < all.size()) {
        auto end = all.find('\0', at);
        if (end == std::string::npos) end = all.size();
        args.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return args;
}

int const askpass_run = [] {
    char const* socket = std::getenv("VELMOR_ASKPASS_SOCKET");
    if (!socket) return 0;
    if (auto mode = app::askpass_mode(own_arguments(), socket))
        std::_Exit(app::run_askpass(*mode, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO));
    return 0;
}();

}  // namespace
