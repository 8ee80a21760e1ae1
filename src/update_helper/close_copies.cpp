/*
 * Finds processes by walking the proc folder, sends SIGTERM to those of this user that run the
 * given executable, then polls until they are gone or the time is up. The process ids gathered in
 * the first pass are the only state the waiting loop works on. No stronger signal follows; copies
 * still there are reported in the returned text.
 */
#include "update_helper/close_copies.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "update_helper/update/steps.h"

namespace update_helper {

namespace {

namespace fs = std::filesystem;

// Proc also holds entries such as "self" or "meminfo"; only names made wholly of digits are
// processes.
std::optional<pid_t> pid_of(fs::path const& entry) {
    auto name = entry.filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
}

// A replaced executable shows as "<path> (deleted)".
bool same_executable(std::string const& link, std::string const& target) {
    return link == target || link == target + " (deleted)";
}

// A process that ended but is not yet reaped counts as gone.
bool alive(fs::path const& proc_root, pid_t pid) {
    // Signal 0 only tests for existence. EPERM means the process exists but may not be signalled,
    // so it still counts.
    if (::kill(pid, 0) != 0 && errno != EPERM) return false;
    std::FILE* f = std::fopen((proc_root / std::to_string(pid) / "stat").c_str(), "r");
    if (!f) return false;
    char buf[512] = {};
    auto n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    std::string_view stat(buf, n);
    // The state letter follows the name in parentheses, and the name may itself contain ')', so
    // the last one is searched: in "42 (a) b) Z 1" it leads to Z. Text without a state letter
    // counts as alive.
    auto close = stat.rfind(')');
    return close == std::string_view::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

}  // namespace

std::optional<std::string> close_running_copies(fs::path const& executable, CloseOptions const& options) {
    std::error_code ec;
    auto target = fs::weakly_canonical(executable, ec).string();
    if (ec) target = executable.string();
    pid_t const self = ::getpid();
    pid_t const spare = options.spare ? options.spare : ::getppid();
    uid_t const uid = ::getuid();

    std::vector<pid_t> asked;
    fs::directory_iterator it(options.proc_root, ec);
    if (ec) return "could not list processes: " + update::os_error(ec.value()).text;
    for (auto const& entry : it) {
        auto pid = pid_of(entry.path());
        if (!pid || *pid == self || *pid == spare) continue;
        struct stat st {};
        if (::stat(entry.path().c_str(), &st) != 0 || st.st_uid != uid) continue;
        std::error_code link_ec;
        auto link = fs::read_symlink(entry.path() / "exe", link_ec);
        if (link_ec || !same_executable(link.string(), target)) continue;
        if (::kill(*pid, SIGTERM) != 0) {
            // The process ended between the listing and the signal, so there is nothing to wait
            // for.
            if (errno == ESRCH) continue;
            return fmt::format("could not ask process {} to end: {}", *pid, update::os_error(errno).text);
        }
        asked.push_back(*pid);
    }

    auto const deadline = std::chrono::steady_clock::now() + options.wait;
    while (!asked.empty() && std::chrono::steady_clock::now() < deadline) {
        std::erase_if(asked, [&](pid_t pid) { return !alive(options.proc_root, pid); });
        if (!asked.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!asked.empty())
        return fmt::format("{} running cop{} did not end in time", asked.size(),
                           asked.size() == 1 ? "y" : "ies");
    return std::nullopt;
}

}  // namespace update_helper
