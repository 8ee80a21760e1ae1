// The askpass helper mode of `velmor`: git (or ssh) starts the program with
// the prompt as its arguments and VELMOR_ASKPASS_SOCKET in the environment;
// the prompt goes to the running application over the local socket and the
// answer is printed. Used by the program entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace app {

// The answer is a typed secret; a longer one is refused.
inline constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;

struct AskpassMode {
    std::string socket_path;
    // The prompt from the arguments; absent when it is read from standard input.
    std::optional<std::string> prompt;
};

// Chooses the askpass mode from the arguments (program name first) and the
// value of VELMOR_ASKPASS_SOCKET (null when unset); none for a normal start.
std::optional<AskpassMode> askpass_mode(std::vector<std::string> const& args, char const* socket_env);

// Sends the prompt and writes the answer to `out_fd`. The error is the whole
// line for standard error ("velmor askpass: ...").
platform::Result<void> run_askpass_client(std::string_view socket_path, std::string_view prompt, int out_fd);

// Runs the mode to its end and gives the exit status: 0, or 1 after one line
// on `err_fd`.
int run_askpass(AskpassMode const& mode, int in_fd, int out_fd, int err_fd);

}  // namespace app
