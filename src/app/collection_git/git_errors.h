// Turns a failed git run's text into the short sentence the git panel shows
// in its notice line. Used by the panel's remote, picker, diff and history
// operations.
#pragma once

#include <string>
#include <string_view>

namespace app::collection_git {

inline constexpr std::string_view kNoRemoteMessage = "No remote is set for this repository.";
inline constexpr std::string_view kAuthFailedMessage = "Authentication failed. Check your git credentials.";
// Git asks who the author is and stops; the way on is one command each.
inline constexpr std::string_view kIdentityCommands =
    "git config --global user.name \"Your Name\"\ngit config --global user.email \"you@example.com\"";
inline constexpr std::string_view kNoIdentityMessage =
    "Git doesn't know who you are, so it can't commit. Set your name and email once, then commit again:\n"
    "git config --global user.name \"Your Name\"\ngit config --global user.email \"you@example.com\"";
inline constexpr std::string_view kRejectedPushMessage =
    "The remote has commits you don't have. Pull, then push again.";

std::string classify_git_error(std::string_view failure);

}  // namespace app::collection_git
