#include "support/real_input/window_manager_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

namespace real_input {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::optional<fs::path> on_path(std::string const& program) {
    char const* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        auto const colon = rest.find(':');
        fs::path const candidate = fs::path(rest.substr(0, colon)) / program;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

// The program with exactly these arguments and this environment.
pid_t spawn(fs::path const& program, std::vector<std::string> const& args,
            std::vector<std::string> const& env) {
    std::vector<char*> argv, envp;
    std::string name = program.string();
    argv.push_back(name.data());
    for (auto const& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto const& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // What the servers say of themselves is not the test's output.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int const rc = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    return rc == 0 ? pid : -1;
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
}

// The display number Xvfb writes to the descriptor once it listens.
std::optional<std::string> read_display_number(int fd) {
    std::string number;
    auto const deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c = 0;
        if (::read(fd, &c, 1) != 1) break;
        if (c == '\n') return number.empty() ? std::nullopt : std::optional(number);
        number += c;
    }
    return std::nullopt;
}

// Whether a window manager has announced itself on the display's root.
bool manager_running(std::string const& display) {
    ::Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    Atom const check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    bool found = false;
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                               &after, &data) == Success &&
            data) {
            found = count == 1;
            XFree(data);
        }
    }
    XCloseDisplay(d);
    return found;
}

}  // namespace

std::unique_ptr<WindowManagerDisplay> WindowManagerDisplay::start(int width, int height, std::string& why) {
    auto const xvfb = on_path("Xvfb");
    auto const openbox = on_path("openbox");
    if (!xvfb || !openbox) {
        why = !xvfb ? "Xvfb is not installed" : "openbox is not installed";
        return nullptr;
    }
    std::unique_ptr<WindowManagerDisplay> out(new WindowManagerDisplay);
    static std::atomic<int> counter{0};
    out->home_ = fs::temp_directory_path() /
                 ("velmor-wm-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    fs::create_directories(out->home_ / "config", ec);
    std::string const path_env =
        std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");

    int fds[2];
    if (::pipe(fds) != 0) {
        why = "no pipe for Xvfb";
        return nullptr;
    }
    out->server_ = spawn(*xvfb,
                         {"-displayfd", std::to_string(fds[1]), "-screen", "0",
                          std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                         {path_env});
    ::close(fds[1]);
    auto number = out->server_ > 0 ? read_display_number(fds[0]) : std::nullopt;
    ::close(fds[0]);
    if (!number) {
        why = "Xvfb did not start";
        return nullptr;
    }
    out->name_ = ":" + *number;
    // The window manager's own settings, not the user's.
    out->manager_ = spawn(*openbox, {"--sm-disable"},
                          {path_env, "DISPLAY=" + out->name_, "HOME=" + out->home_.string(),
                           "XDG_CONFIG_HOME=" + (out->home_ / "config").string(),
                           "XDG_CACHE_HOME=" + (out->home_ / "cache").string()});
    // A first start on a machine may build the font cache first.
    auto const deadline = std::chrono::steady_clock::now() + 60s;
    while (out->manager_ > 0 && !manager_running(out->name_) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    if (out->manager_ <= 0 || !manager_running(out->name_)) {
        why = "openbox did not start";
        return nullptr;
    }
    if (char const* outer = std::getenv("DISPLAY")) out->outer_display_ = outer;
    ::setenv("DISPLAY", out->name_.c_str(), 1);
    return out;
}

WindowManagerDisplay::~WindowManagerDisplay() {
    if (!name_.empty() && std::getenv("DISPLAY") && name_ == std::getenv("DISPLAY")) {
        if (outer_display_)
            ::setenv("DISPLAY", outer_display_->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }
    stop(manager_);
    stop(server_);
    std::error_code ec;
    if (!home_.empty()) fs::remove_all(home_, ec);
}

}  // namespace real_input
