// The process modes, run as the real program.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>
#include <variant>

#include "app/release_channel.h"
#include "app/startup/app_run.h"
#include "platform/fs/instance_bell.h"
#include "platform/fs/instance_lock.h"
#include "platform/process/process.h"
#include "platform/unix_socket/unix_socket.h"
#include "startup_support.h"

namespace app::startup {
namespace {

using namespace testing;
namespace us = platform::unix_socket;

// The program is expected one folder above the test's own: a test at /build/tests/t runs
// /build/velmor.
std::string velmor_binary() {
    auto self = platform::process::current_executable();
    return (fs::path(*self).parent_path().parent_path() / "velmor").string();
}

// A helper's side of the askpass socket: takes one prompt (it ends with a
// NUL byte and nothing follows it for a moment) and answers it.
class PromptPeer {
public:
    // The socket is already listening when the constructor returns, so a client started afterwards
    // can connect even if the thread has not reached its accept.
    explicit PromptPeer(fs::path const& path) : listener_(*us::listen_at(path.string())) {
        // Started in the body and not in the initializer list, because the thread writes prompt_
        // and connected_, which are declared after thread_ and must be set up first.
        thread_ = std::thread([this] {
            // A sanitizer build on a loaded machine can take many seconds to
            // start the client.
            auto conn = us::accept_within(listener_, 60000);
            // With no connection in time the thread ends, leaving an empty prompt and connected_
            // false.
            if (!conn || !*conn) return;
            connected_ = true;
            char buf[4096];
            for (;;) {
                pollfd p{conn->fd(), POLLIN, 0};
                // Silence for 300 ms ends the prompt only if the last byte is NUL. A NUL alone is
                // not enough, since arguments are also separated by NUL: "first" and "second"
                // arrive as one prompt with two of them. With nothing received, or a prompt cut in
                // the middle, it goes on waiting.
                if (::poll(&p, 1, 300) == 0) {
                    if (!prompt_.empty() && prompt_.back() == '\0') break;
                    continue;
                }
                auto n = ::read(conn->fd(), buf, sizeof buf);
                if (n <= 0) break;
                prompt_.append(buf, static_cast<std::size_t>(n));
            }
            (void)us::write_all(*conn, "s3cret");
        });
    }
    // A thread that is still joinable when destroyed would end the whole test process.
    ~PromptPeer() { join(); }
    // May be called repeatedly: after the first join the thread is no longer joinable, so the
    // accessors and the destructor can all use it.
    void join() {
        if (thread_.joinable()) thread_.join();
    }
    // Waits for the thread to finish before reading, which is why prompt_ needs no lock. If nobody
    // connects, that wait lasts as long as the accept does.
    std::string const& prompt() {
        join();
        return prompt_;
    }
    bool connected() {
        join();
        return connected_;
    }

private:
    us::Socket listener_;
    std::thread thread_;
    std::string prompt_;
    bool connected_ = false;
};

std::string text_of_file(fs::path const& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What one run of the program left behind. A death by signal shows up in status as 128 plus the
// signal number.
struct Run {
    int status;
    std::string out, err;
};

// A start that reaches the application finds no video driver to open its
// window with; the temporary data root keeps the real profile out of reach.
Run run(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env,
        fs::path const& data, std::optional<std::string> input = std::nullopt) {
    platform::process::Command c;
    c.program = velmor_binary();
    c.args = std::move(args);
    env.emplace_back("XDG_DATA_HOME", data.string());
    env.emplace_back("SDL_VIDEODRIVER", "no-such-driver");
    c.env = platform::process::environment_with(env);
    // Takes the display and askpass variables inherited from the tester's session out again,
    // unless the test set them itself. Without this, a test run inside a desktop or under an
    // askpass helper could start in another mode. Names are compared together with their "=", so a
    // longer name with the same beginning does not match.
    std::erase_if(c.env, [&](std::string const& e) {
        bool const kept = std::any_of(env.begin(), env.end(),
                                      [&](auto const& kv) { return e.starts_with(kv.first + "="); });
        return !kept && (e.starts_with("DISPLAY=") || e.starts_with("WAYLAND_DISPLAY=") ||
                         e.starts_with("VELMOR_ASKPASS_SOCKET="));
    });
    c.stdin_data = std::move(input);
    auto out = platform::process::run(c);
    return {out->exit_code, out->out, out->err};
}

TEST(startup_modes, CrashHandlerEndsAtOnceWithoutAWindow) {
    TempDir dir;
    for (auto const& args :
         {std::vector<std::string>{"--crash-handler"}, std::vector<std::string>{"--crash-handler", "main"}}) {
        auto r = run(args, {}, dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
    // This mode must end before the application creates its data folder.
    EXPECT_FALSE(fs::exists(dir.path() / "velmor"));
}

TEST(startup_modes, CrashHandlerWinsOverTheAskpassSocket) {
    TempDir dir;
    auto const socket = dir.path() / "s";
    PromptPeer peer(socket);
    // The flag comes second here, so it must be found behind other arguments as well.
    auto r = run({"x", "--crash-handler"}, {{"VELMOR_ASKPASS_SOCKET", socket.string()}}, dir.path());
    EXPECT_EQ(r.status, 0);
    // Nobody connected: unblock the peer and see it idle.
    (void)us::connect_to(socket.string());
    // The connection above is dropped without sending anything, so the peer reads the end of the
    // stream. Had the program connected first, its prompt would show up here.
    EXPECT_EQ(peer.prompt(), "");
}

TEST(startup_modes, AskpassPromptsFromTheArguments) {
    struct Case {
        char const* name;
        std::vector<std::string> args;
        // The expected prompts that hold text are built with explicit lengths, because a string
        // made from the literal alone would stop at the first NUL. For two arguments that is 5 + 1
        // + 6 + 1 = 13 bytes.
        std::string prompt;
    } const cases[] = {
        {"no arguments: an empty prompt", {}, std::string(1, '\0')},
        {"two arguments joined by NUL", {"first", "second"}, std::string("first\0second\0", 13)},
        {"the environment wins over --askpass=",
         {"--askpass=/elsewhere"},
         std::string("--askpass=/elsewhere\0", 21)},
        {"trailing line breaks dropped", {"Password: \r\n"}, std::string("Password: \0", 11)},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto const socket = dir.path() / "s";
        PromptPeer peer(socket);
        auto r = run(c.args, {{"VELMOR_ASKPASS_SOCKET", socket.string()}}, dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        // The answer is printed exactly as the peer sent it, with no line break added.
        EXPECT_EQ(r.out, "s3cret");
        EXPECT_EQ(peer.prompt(), c.prompt);
    }
}

TEST(startup_modes, AskpassArgumentReadsThePromptFromStandardInput) {
    TempDir dir;
    auto const socket = dir.path() / "s";
    PromptPeer peer(socket);
    // The environment names no socket here, so the path comes from the argument and the prompt
    // from standard input. Its line break is dropped and a NUL added: 35 characters become 36
    // bytes.
    auto r = run({"--askpass=" + socket.string()}, {}, dir.path(), "Username for 'https://git.example':\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "s3cret");
    EXPECT_EQ(peer.prompt(), std::string("Username for 'https://git.example':\0", 36));
}

TEST(startup_modes, AskpassFailuresEndWithStatusOne) {
    TempDir dir;
    auto empty = run({"--askpass="}, {}, dir.path(), "prompt");
    EXPECT_EQ(empty.status, 1);
    EXPECT_TRUE(empty.err.starts_with("velmor askpass: connecting to : ")) << empty.err;

    // Nobody listens on this socket either, yet the error is about the prompt: it is read and
    // checked as UTF-8 before any connection is tried.
    auto not_utf8 = run({"--askpass=" + (dir.path() / "s").string()}, {}, dir.path(), "\xff\xfe prompt");
    EXPECT_EQ(not_utf8.status, 1);
    EXPECT_TRUE(not_utf8.err.starts_with("velmor askpass: reading prompt: ")) << not_utf8.err;
}

TEST(startup_modes, AskpassInTheMiddleOfAnArgumentStartsTheApplication) {
    TempDir dir;
    auto r = run({"x--askpass=/s"}, {}, dir.path());
    // The application mode, and no display to open its window on.
    EXPECT_EQ(r.status, 1);
    // Reaching the window error proves that the argument was not taken for the askpass mode, which
    // only an argument beginning with the flag selects.
    EXPECT_TRUE(r.err.starts_with("velmor: failed to open a window: ")) << r.err;
    EXPECT_EQ(r.err.find("askpass"), std::string::npos);
}

// The profile of a running copy: a second start says so and ends before it
// writes anything; once the first is gone, a start takes the profile over.
TEST(startup_modes, ASecondStartOnAHeldProfileEndsWithoutWriting) {
    TempDir dir;
    auto const root = dir.path() / "velmor";
    // The child reports through this pipe once it holds the lock, so the second start cannot run
    // too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t const first = ::fork();
    // Whatever fails below, the first copy does not outlive the test.
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            // Zero is the child's own copy of this object, and -1 a failed fork or a child already
            // collected. Neither may reach kill, where 0 means the whole process group and -1
            // every process the user may signal.
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaper{first};
    if (first == 0) {
        // Taken in the child, so the lock belongs to a process other than the test and the message
        // can name its pid.
        auto lock = platform::fs::take_instance_lock(root);
        char const ok = lock && std::holds_alternative<platform::fs::InstanceLock>(*lock) ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        // The child must never return into the test framework, or it would run the remaining tests
        // a second time. It holds the lock until it is killed.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char got = 0;
    // The parent has closed its own write end, so if the child dies before reporting, this returns
    // 0 and fails instead of waiting forever.
    ASSERT_EQ(::read(ready[0], &got, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(got, 'y');
    auto const lock_file = root / std::string(platform::fs::kInstanceLockName);
    auto const held = text_of_file(lock_file);

    auto second = run({}, {}, dir.path());
    EXPECT_EQ(second.status, 1);
    // The message must name the first copy's pid, not that of the start that was turned away.
    EXPECT_EQ(second.err, already_running_message(root, {first, 0})) << second.err;
    std::vector<fs::path> left;
    for (auto const& e : fs::recursive_directory_iterator(root)) left.push_back(e.path());
    // The lock file is the only thing under the root, so the second start left no folder, log or
    // settings behind.
    EXPECT_EQ(left, std::vector<fs::path>{lock_file});
    EXPECT_EQ(text_of_file(lock_file), held);

    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    // The child has been collected and its pid may be given to another process, so the Reaper must
    // not signal it again.
    reaper.pid = -1;
    // The first copy was killed outright and could not tidy up, so this start has to cope with
    // whatever lock file it left.
    auto third = run({}, {}, dir.path());
    EXPECT_EQ(third.status, 1);
    EXPECT_TRUE(third.err.starts_with("velmor: failed to open a window: ")) << third.err;
    // It ended and let the profile go.
    EXPECT_FALSE(fs::exists(lock_file));
}

// A running copy that listens for later starts: the second start rings it,
// the first brings its window forward, and the second ends with nothing
// written, saying so.
TEST(startup_modes, ASecondStartBringsTheRunningCopyForward) {
    TempDir dir;
    auto const root = dir.path() / "velmor";
    // One pipe reports that the first copy is ready, the other that its bell was rung.
    int ready[2], rang[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(rang), 0);
    pid_t const first = ::fork();
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaper{first};
    if (first == 0) {
        auto lock = platform::fs::take_instance_lock(root);
        // The callback stands in for raising the window: it writes one byte that the parent can
        // read. Lock and bell are locals of a block that never ends, so both last until the child
        // is killed.
        auto bell = platform::fs::InstanceBell::listen(root, [fd = rang[1]] { (void)!::write(fd, "r", 1); });
        char const ok = lock && std::holds_alternative<platform::fs::InstanceLock>(*lock) && bell ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    ::close(rang[1]);
    char got = 0;
    ASSERT_EQ(::read(ready[0], &got, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(got, 'y');
    auto const lock_file = root / std::string(platform::fs::kInstanceLockName);
    auto const bell_file = root / std::string(platform::fs::kInstanceBellName);
    auto const held = text_of_file(lock_file);

    auto second = run({}, {}, dir.path());
    // Handing over to a copy that answers counts as success, while a held profile without a
    // listener ends with status 1.
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.err, already_running_message(root, {first, 0}, true)) << second.err;
    char ring = 0;
    // Waits for the byte from the child's callback, which shows that the ring arrived and not
    // merely that the second start claimed so.
    EXPECT_EQ(::read(rang[0], &ring, 1), 1);
    ::close(rang[0]);
    EXPECT_EQ(ring, 'r');
    std::vector<fs::path> left;
    for (auto const& e : fs::recursive_directory_iterator(root)) left.push_back(e.path());
    // Directory iteration has no fixed order. After sorting, the expected list relies on the
    // lock's file name coming before the bell's.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<fs::path>{lock_file, bell_file}));
    EXPECT_EQ(text_of_file(lock_file), held);
}

TEST(startup_modes, ReleaseChannels) {
    struct Case {
        std::string_view text;
        // Empty means the text must be refused. The rows show that surrounding white space is
        // ignored but upper and lower case are not.
        std::optional<ReleaseChannel> channel;
        std::string_view id;
    } const cases[] = {
        {"dev", ReleaseChannel::dev, "dev.velmor.Velmor-Dev"},
        {" preview\n", ReleaseChannel::preview, "dev.velmor.Velmor-Preview"},
        {"stable\r\n", ReleaseChannel::stable, "dev.velmor.Velmor"},
        {"nightly", std::nullopt, ""},
        {"Stable", std::nullopt, ""},
    };
    for (auto const& c : cases) {
        auto got = parse_release_channel(c.text);
        ASSERT_EQ(got.has_value(), c.channel.has_value()) << c.text;
        if (got)
            EXPECT_EQ(application_id(*got), c.id);
        else
            EXPECT_EQ(got.error().message, "invalid release channel " + std::string(c.text));
    }
}

TEST(crash_self_test, SegfaultLeavesAPairAndUnknownValuesStartNormally) {
    TempDir dir;
    auto r = run({}, {{"VELMOR_GENERATE_MINIDUMPS", "1"}, {"VELMOR_CRASH_TEST", "segfault"}}, dir.path());
    // The exit status shows that the process still died of the signal and that the crash capture
    // did not swallow it.
    EXPECT_EQ(r.status, 128 + SIGSEGV) << r.err;
    auto const crashes = dir.path() / "velmor" / "local" / "crashes";
    std::size_t dumps = 0, records = 0;
    std::error_code ec;
    // With the error code, a missing folder gives an empty loop instead of an exception, and the
    // counts of 0 then fail the checks below.
    for (auto const& e : fs::directory_iterator(crashes, ec)) {
        // The comparison adds 0 or 1, so this counts the files with that extension.
        dumps += e.path().extension() == ".dmp";
        records += e.path().extension() == ".json";
    }
    EXPECT_EQ(dumps, 1u);
    EXPECT_EQ(records, 1u);

    // An unknown value is reported by name on standard error, and it causes no crash.
    r = run({}, {{"VELMOR_GENERATE_MINIDUMPS", "1"}, {"VELMOR_CRASH_TEST", "Panic"}}, dir.path());
    EXPECT_NE(r.err.find("crash reports: unknown VELMOR_CRASH_TEST value \"Panic\"\n"), std::string::npos)
        << r.err;

    // Without the switch (and no endpoint in the build) nothing is armed.
    fs::remove_all(crashes);
    r = run({}, {{"VELMOR_CRASH_TEST", "segfault"}}, dir.path());
    EXPECT_NE(r.status, 128 + SIGSEGV);
    // The folder was removed just before this run, so finding it again would mean that capture had
    // been armed.
    EXPECT_FALSE(fs::exists(crashes));
}

// No folder can hold the sidecar's socket: capture stays unarmed, the
// self-test says so once its wait is over, and the start goes on.
TEST(crash_self_test, WithNoSocketFolderItSaysCaptureNeverArmedAndStartsNormally) {
    TempDir dir;
    // An empty runtime folder setting and a temporary folder that does not exist leave the socket
    // without a place.
    auto r = run({},
                 {{"VELMOR_GENERATE_MINIDUMPS", "1"},
                  {"VELMOR_CRASH_TEST", "segfault"},
                  {"XDG_RUNTIME_DIR", ""},
                  {"TMPDIR", (dir.path() / "no-such-folder").string()}},
                 dir.path());
    EXPECT_NE(r.status, 128 + SIGSEGV) << r.err;
    EXPECT_NE(r.err.find("crash reports: could not make the socket folder: "), std::string::npos) << r.err;
    // The self-test crashes only once capture is armed, so here it must give up with this line and
    // let the start continue.
    EXPECT_NE(r.err.find("crash reports: capture never armed; not crashing\n"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.path() / "velmor" / "local" / "crashes"));
}

}  // namespace
}  // namespace app::startup
