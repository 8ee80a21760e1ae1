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
#include <fstream>
#include <iterator>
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

// The program with exactly these arguments and this environment, what it
// says of itself going to `log`: not the test's output, but told when the
// program would not start.
pid_t spawn(fs::path const& program, std::vector<std::string> const& args,
            std::vector<std::string> const& env, fs::path const& log) {
    std::vector<char*> argv, envp;
    std::string name = program.string();
    argv.push_back(name.data());
    for (auto const& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto const& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t output;
    posix_spawn_file_actions_init(&output);
    posix_spawn_file_actions_addopen(&output, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&output, 1, 2);
    pid_t pid = -1;
    int const rc = posix_spawn(&pid, program.c_str(), &output, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&output);
    return rc == 0 ? pid : -1;
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
}

// What the program wrote to its log, for a failure's message.
std::string said(fs::path const& log) {
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr std::size_t kTail = 4000;
    if (text.size() > kTail) text = "..." + text.substr(text.size() - kTail);
    return text.empty() ? " (it said nothing)" : "; it said:\n" + text;
}

// How the program ended, or none while it runs.
std::optional<std::string> ended(pid_t& pid) {
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
    pid = -1;
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    return "was ended by signal " + std::to_string(WTERMSIG(status));
}

std::string path_variable() {
    return std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
}

// Generous: only a failure waits this long, and a first start on a machine
// may build the font cache first.
constexpr auto kStartLimit = 300s;

// The display number Xvfb writes to the descriptor once it listens; none
// when it ends first.
std::optional<std::string> read_display_number(int fd) {
    std::string number;
    auto const deadline = std::chrono::steady_clock::now() + kStartLimit;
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

// Whether a window manager has announced itself on the root.
bool announced(::Display* d) {
    Atom const check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        found = count == 1;
        XFree(data);
    }
    return found;
}

// Whether the event came for the window and says it is mapped.
Bool is_mapped_event(::Display*, XEvent* e, XPointer window) {
    return e->type == MapNotify && e->xmap.window == *reinterpret_cast<::Window*>(window);
}

// Waits until the manager manages windows: it has announced itself and has
// mapped a window of ours. Openbox announces itself before it loads its
// theme and turns to its events, and leaves a map request that came
// meanwhile unanswered until some other event reaches it (a window opened
// then would wait for ever), so the root is touched while the manager is
// waited on. Empty once it is ready, else what went wrong.
std::string wait_until_managing(std::string const& display, pid_t& manager) {
    auto const deadline = std::chrono::steady_clock::now() + kStartLimit;
    ::Display* d = nullptr;
    while (!(d = XOpenDisplay(display.c_str()))) {
        if (auto how = ended(manager)) return "it " + *how;
        if (std::chrono::steady_clock::now() >= deadline) return "the display did not open";
        std::this_thread::sleep_for(20ms);
    }
    std::string failure;
    while (!announced(d)) {
        if (auto how = ended(manager))
            failure = "it " + *how;
        else if (std::chrono::steady_clock::now() >= deadline)
            failure = "it did not announce itself";
        if (!failure.empty()) break;
        std::this_thread::sleep_for(20ms);
    }
    if (failure.empty()) {
        ::Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 16, 16, 0, 0, 0);
        XSelectInput(d, probe, StructureNotifyMask);
        XMapWindow(d, probe);
        Atom const touched = XInternAtom(d, "_VELMOR_TEST_TOUCH", False);
        for (long n = 0;; ++n) {
            XFlush(d);
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            (void)::poll(&p, 1, 100);
            XEvent e;
            if (XCheckIfEvent(d, &e, is_mapped_event, reinterpret_cast<XPointer>(&probe))) break;
            if (auto how = ended(manager))
                failure = "it " + *how;
            else if (std::chrono::steady_clock::now() >= deadline)
                failure = "it did not map a window";
            if (!failure.empty()) break;
            XChangeProperty(d, DefaultRootWindow(d), touched, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<unsigned char const*>(&n), 1);
        }
        XDestroyWindow(d, probe);
        XDeleteProperty(d, DefaultRootWindow(d), touched);
        XSync(d, False);
    }
    XCloseDisplay(d);
    return failure;
}

}  // namespace

std::unique_ptr<WindowManagerDisplay> WindowManagerDisplay::start_server(int width, int height,
                                                                         std::string& why) {
    auto const xvfb = on_path("Xvfb");
    if (!xvfb) {
        why = "Xvfb is not installed";
        return nullptr;
    }
    std::unique_ptr<WindowManagerDisplay> out(new WindowManagerDisplay);
    static std::atomic<int> counter{0};
    out->home_ = fs::temp_directory_path() /
                 ("velmor-wm-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    fs::create_directories(out->home_ / "config", ec);
    int fds[2];
    if (::pipe(fds) != 0) {
        why = "no pipe for Xvfb";
        return nullptr;
    }
    // Not reset when its last client goes: the server would drop a manager
    // that connected meanwhile.
    auto const log = out->home_ / "xvfb.log";
    out->server_ =
        spawn(*xvfb,
              {"-displayfd", std::to_string(fds[1]), "-screen", "0",
               std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset"},
              {path_variable()}, log);
    ::close(fds[1]);
    auto number = out->server_ > 0 ? read_display_number(fds[0]) : std::nullopt;
    ::close(fds[0]);
    if (!number) {
        why = "Xvfb did not start" + said(log);
        return nullptr;
    }
    out->name_ = ":" + *number;
    return out;
}

void WindowManagerDisplay::take_display() {
    if (char const* outer = std::getenv("DISPLAY")) outer_display_ = outer;
    ::setenv("DISPLAY", name_.c_str(), 1);
}

std::unique_ptr<WindowManagerDisplay> WindowManagerDisplay::start(int width, int height, std::string& why) {
    auto const openbox = on_path("openbox");
    if (!openbox) {
        why = "openbox is not installed";
        return nullptr;
    }
    auto out = start_server(width, height, why);
    if (!out) return nullptr;
    // The window manager's own settings, not the user's.
    auto const log = out->home_ / "openbox.log";
    out->manager_ = spawn(*openbox, {"--sm-disable"},
                          {path_variable(), "DISPLAY=" + out->name_, "HOME=" + out->home_.string(),
                           "XDG_CONFIG_HOME=" + (out->home_ / "config").string(),
                           "XDG_CACHE_HOME=" + (out->home_ / "cache").string()},
                          log);
    if (out->manager_ <= 0) {
        why = "openbox did not start";
        return nullptr;
    }
    if (auto failure = wait_until_managing(out->name_, out->manager_); !failure.empty()) {
        why = "openbox did not start: " + failure + said(log);
        return nullptr;
    }
    out->take_display();
    return out;
}

std::unique_ptr<WindowManagerDisplay> WindowManagerDisplay::start_without_manager(int width, int height,
                                                                                  std::string& why) {
    auto out = start_server(width, height, why);
    if (out) out->take_display();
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
