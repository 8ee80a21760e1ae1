// The application's side of installing a downloaded update: the install
// folder and its helper, the silent installer run (its signature checked
// again first), the hand-off to the helper on a plain quit, and the
// start-up clean-up of empty update folders.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/result.h"

namespace app::update {

inline constexpr char kHelperRelativePath[] = "tools/velmor-update-helper";

platform::Result<std::filesystem::path> install_dir();
std::filesystem::path helper_path(std::filesystem::path const& install);

// Runs the installer with "/verysilent /update=true /MERGETASKS=!desktopicon"
// once its signature ("<installer>.sig") matches `signing_key` (the build's
// when empty); the helper's path on success.
platform::Result<std::filesystem::path> run_installer(std::filesystem::path const& installer,
                                                      std::filesystem::path const& install,
                                                      std::string const& signing_key = {});

// On a plain quit with "updates/versions.txt" staged: starts the helper with
// "--launch false"; its process id, or none when nothing was started.
std::optional<pid_t> hand_off_on_quit(std::filesystem::path const& install);
void wait_for_helper_exit(pid_t helper);

// Removes "updates", "install" and "old" when each is empty.
void remove_update_leftovers(std::filesystem::path const& install);

}  // namespace app::update
