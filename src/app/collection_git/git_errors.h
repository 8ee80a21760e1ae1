// Turns a failed git run's text into the short sentence the git panel shows
// in its notice line. Used by the panel's remote, picker, diff and history
// operations.
#pragma once

#include <string>
#include <string_view>

namespace app::collection_git {

inline constexpr std::string_view kNoRemoteMessage = "No remote is set for this repository.";
inline constexpr std::string_view kAuthFailedMessage = "Authentication failed. Check your git credentials.";
inline constexpr std::string_view kRejectedPushMessage =
    "The remote has commits you don't have. Pull, then push again.";

std::string classify_git_error(std::string_view failure);

}  // namespace app::collection_git
