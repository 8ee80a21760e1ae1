// The desktop session a window test runs in, made by the test program
// rather than taken from the machine, so that a desktop portal, a keyring,
// an input method or a session bus installed or running there changes no
// result: every window test program starts with a HOME and XDG folders of
// its own and a session bus address that nobody listens on (so neither GLib
// nor libdbus starts a bus of the system's configuration, whose service
// folders would start whatever portal or keyring is installed). A test that
// wants a bus starts a SessionBus: one of its own configuration, which has
// no service folder, so nothing installed is ever started on it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

extern char** environ;

namespace test_support {

// A fresh folder under the temporary folder; empty when none could be made.
inline std::filesystem::path make_temp_folder(char const* prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

// Sets a variable for its lifetime, then puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(char const* name, std::string const& value) : name_(name) {
        if (char const* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(ScopedVariable const&) = delete;
    ScopedVariable& operator=(ScopedVariable const&) = delete;

private:
    char const* name_;
    std::optional<std::string> old_;
};

// A session bus of the test's own: its configuration names no service folder,
// so only what the test itself puts on the bus answers there. `address` is
// empty when no bus could be started (no dbus-daemon on the machine).
class SessionBus {
public:
    SessionBus() {
        folder_ = make_temp_folder("velmor-test-bus");
        if (folder_.empty()) return;
        auto const config = folder_ / "session.conf";
        std::ofstream(config)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>session</type>\n"
               "  <listen>unix:path="
            << (folder_ / "bus").string()
            << "</listen>\n"
               "  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n"
               "    <allow own=\"*\"/>\n"
               "  </policy>\n"
               "</busconfig>\n";
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::string const config_arg = "--config-file=" + config.string();
        char const* argv[] = {"dbus-daemon", config_arg.c_str(), "--nofork", "--print-address=1", nullptr};
        pid_t pid = 0;
        bool const spawned =
            posix_spawnp(&pid, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned) {
            pid_ = pid;
            // The daemon prints its address once it listens.
            FILE* from = ::fdopen(out[0], "r");
            char line[512];
            if (from && std::fgets(line, sizeof line, from))
                address = std::string(line, std::strcspn(line, "\n"));
            if (from) std::fclose(from);
        } else {
            ::close(out[0]);
        }
    }
    ~SessionBus() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    SessionBus(SessionBus const&) = delete;
    SessionBus& operator=(SessionBus const&) = delete;

    std::string address;

private:
    std::filesystem::path folder_;
    pid_t pid_ = 0;
};

// The session of a window test program, set before its first test.
class OwnSession : public ::testing::Environment {
public:
    void SetUp() override {
        root_ = make_temp_folder("velmor-test-session");
        ASSERT_FALSE(root_.empty()) << "no temporary folder for the test session";
        namespace fs = std::filesystem;
        struct Folder {
            char const* variable;
            char const* name;
        };
        for (auto const& f :
             {Folder{"HOME", "home"}, Folder{"XDG_CONFIG_HOME", "home/.config"},
              Folder{"XDG_DATA_HOME", "home/.local/share"}, Folder{"XDG_STATE_HOME", "home/.local/state"},
              Folder{"XDG_CACHE_HOME", "home/.cache"}, Folder{"XDG_RUNTIME_DIR", "run"}}) {
            fs::create_directories(root_ / f.name);
            ::setenv(f.variable, (root_ / f.name).c_str(), 1);
        }
        fs::permissions(root_ / "run", fs::perms::owner_all);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root_ / "run/no-bus").string()).c_str(), 1);
        // An input method of the desktop would see every typed key first.
        ::unsetenv("IBUS_ADDRESS");
        // The machine's git settings (a signing key, hooks) stay out of the
        // commits the program makes.
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    }
    void TearDown() override {
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
        settle_threads();
    }

    // The leak checker stops every thread at exit, and its tracer can fault
    // on a thread that is still winding down (the display stack's, on a busy
    // machine): the program ends once its thread count has held still.
    static void settle_threads() {
        auto count = [] {
            std::error_code ec;
            std::size_t n = 0;
            for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
                 !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
                ++n;
            return n;
        };
        using namespace std::chrono_literals;
        auto const until = std::chrono::steady_clock::now() + 3s;
        std::size_t last = count();
        int still = 0;
        while (still < 4 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(50ms);
            std::size_t const now = count();
            still = now == last ? still + 1 : 0;
            last = now;
        }
    }

private:
    std::filesystem::path root_;
};

inline ::testing::Environment* const own_session = ::testing::AddGlobalTestEnvironment(new OwnSession);

}  // namespace test_support
