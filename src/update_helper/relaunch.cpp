/*
 * Spawns the installed executable with the helper's own environment and returns without waiting
 * for it.
 */
#include "update_helper/relaunch.h"

#include <spawn.h>
#include <unistd.h>

#include "update_helper/update/steps.h"

extern char** environ;

namespace update_helper {

platform::Result<void> relaunch_velmor(std::filesystem::path const& install,
                                       std::vector<std::string> const& args) {
    auto program = (install / kMainExecutable).string();
    std::vector<char*> argv;
    argv.push_back(program.data());
    // posix_spawn wants writable char pointers, so the arguments are copied. The copies must be
    // complete before the pointers are taken and stay unchanged until the spawn.
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own session, so the new Velmor outlives the helper's terminal.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns its error number, so errno is not consulted.
    if (rc != 0)
        return platform::fail("Could not launch Velmor after the update: " + update::os_error(rc).text);
    return {};
}

}  // namespace update_helper
