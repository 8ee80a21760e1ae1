/*
 * Locates the install folder, runs a downloaded installer in it and passes control to the update
 * helper. `run_installer` returns the helper's path, which the caller uses as the restart target,
 * while `hand_off_on_quit` starts the same helper directly when the user simply quits. Its process
 * id must then go to `wait_for_helper_exit`, which reaps the child.
 */
#include "app/update/installer.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "app/build_info.h"
#include "app/update/check.h"
#include "app/update/signature.h"
#include "platform/process/process.h"
#include "platform/url/percent.h"

extern char** environ;

namespace app::update {

namespace fs = std::filesystem;

// The folder is derived from the running executable, so updates go wherever the program was
// actually started from.
platform::Result<fs::path> install_dir() {
    auto exe = platform::process::current_executable();
    if (!exe) return platform::fail("could not find velmor: " + exe.error().message);
    auto const parent = fs::path(*exe).parent_path();
    if (parent.empty()) return platform::fail("velmor has no parent directory");
    return parent;
}

fs::path helper_path(fs::path const& install) { return install / kHelperRelativePath; }

platform::Result<fs::path> run_installer(fs::path const& installer, fs::path const& install,
                                         std::string const& signing_key) {
    std::string const key = signing_key.empty() ? std::string(build_info::update_signing_key()) : signing_key;
    auto const sig_path = fs::path(installer).concat(".sig");
    std::ifstream sig_in(sig_path, std::ios::binary);
    std::ostringstream sig;
    sig << sig_in.rdbuf();
    // Used for signature problems only. Failures further down, such as a non-zero exit code, leave
    // the installer and its signature on disk.
    auto const delete_installer = [&](std::string reason) -> platform::Result<fs::path> {
        std::error_code ec;
        fs::remove(installer, ec);
        fs::remove(sig_path, ec);
        return platform::fail(std::move(reason));
    };
    if (!sig_in) return delete_installer("the installer's signature is missing");
    if (auto ok = verify_signature(installer.string(), sig.str(), key); !ok)
        return delete_installer(ok.error().message);
    // The download was created with mode 0600, so it cannot be executed before this.
    if (::chmod(installer.c_str(), 0700) != 0)
        return platform::fail("could not start the installer: " + std::string(std::strerror(errno)));

    platform::process::Command command;
    command.program = installer.string();
    command.args = {"/verysilent", "/update=true", "/MERGETASKS=!desktopicon"};
    command.env = platform::process::environment_with({});
    auto out = platform::process::run(command);
    if (!out) return platform::fail("could not start the installer: " + out.error().message);
    if (out->exit_code != 0) {
        // Codes with the top bit set are shown in hexadecimal: -1 becomes "0xffffffff", while 3
        // stays "3".
        auto const code = static_cast<std::uint32_t>(out->exit_code);
        auto const status =
            code & 0x80000000u ? fmt::format("exit code: 0x{:x}", code) : fmt::format("exit code: {}", code);
        return platform::fail(fmt::format("the installer failed ({}): {}", status,
                                          one_line_clipped(platform::url::utf8_decode_lossy(out->err))));
    }
    return helper_path(install);
}

std::optional<pid_t> hand_off_on_quit(fs::path const& install) {
    std::error_code ec;
    // With the error code overload, a folder that cannot be examined counts as nothing staged, and
    // the quit proceeds normally.
    if (!fs::exists(install / "updates" / "versions.txt", ec)) return std::nullopt;
    auto const helper = helper_path(install).string();
    // `posix_spawn` takes pointers to mutable characters, so the arguments live in local strings
    // that outlast the call.
    std::string launch = "--launch", no = "false";
    char* argv[] = {const_cast<char*>(helper.c_str()), launch.data(), no.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, helper.c_str(), nullptr, nullptr, argv, environ) != 0) return std::nullopt;
    return pid;
}

void wait_for_helper_exit(pid_t helper) {
    int status = 0;
    // Repeats only when a signal interrupts the wait. Any other error ends it, and the helper's
    // exit status is not used.
    while (::waitpid(helper, &status, 0) < 0 && errno == EINTR) {}
}

void remove_update_leftovers(fs::path const& install) {
    // `rmdir` refuses a folder that still has contents, so a staged update survives this. Its
    // errors are ignored.
    for (auto const* name : {"updates", "install", "old"}) ::rmdir((install / name).c_str());
}

}  // namespace app::update
