/*
 * Starts child processes from argument vectors, without a shell, and reports how they ended. `run`
 * and `spawn_detached` share one path: `check_command` refuses NUL bytes, file actions and
 * attributes describe the child, and `spawn` builds the C arrays for posix_spawnp. `run` then
 * feeds and drains the pipes in one loop and only afterwards waits for the exit status, while
 * `spawn_detached` leaves that wait to a thread. `start_after_exit` uses fork and exec instead,
 * because its waiter must outlive the caller.
 */
#include "platform/process/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <tuple>

#include "platform/thread/named_thread.h"

extern char** environ;

namespace platform::process {
namespace {

std::string process_error_text(int e) { return std::strerror(e); }

// Owns one descriptor, -1 meaning none. Copying is deleted because two owners would close the same
// number twice, and the second close could hit an unrelated file opened in between.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(Fd const&) = delete;
    Fd& operator=(Fd const&) = delete;
    ~Fd() { reset(); }
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

struct Pipe {
    Fd read, write;
};

Result<void> make_pipe(Pipe& p) {
    int fds[2];
    // Close-on-exec keeps these ends out of children, which get only the copies dup2 makes on 0, 1
    // and 2. A child that inherited the write end of its own input would never read end of file.
    if (::pipe2(fds, O_CLOEXEC) != 0) return fail(process_error_text(errno));
    p.read.fd = fds[0];
    p.write.fd = fds[1];
    return {};
}

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

struct SpawnAttr {
    posix_spawnattr_t attr;
    SpawnAttr() { posix_spawnattr_init(&attr); }
    ~SpawnAttr() { posix_spawnattr_destroy(&attr); }
};

// The C strings handed to the child would end at a NUL byte and cut the text
// short without a word.
Result<void> check_command(Command const& command) {
    auto has_nul = [](std::string_view s) { return s.find('\0') != std::string_view::npos; };
    bool cut = has_nul(command.program) || (command.cwd && has_nul(*command.cwd));
    for (auto const& a : command.args) cut = cut || has_nul(a);
    for (auto const& e : command.env) cut = cut || has_nul(e);
    if (cut) return fail(std::string(kNulInCommand));
    return {};
}

// The child starts with no blocked signals and SIGPIPE at its default,
// whatever this thread holds.
void clean_signals(SpawnAttr& sa, short extra_flags) {
    sigset_t empty, defaults;
    sigemptyset(&empty);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&sa.attr, &empty);
    posix_spawnattr_setsigdefault(&sa.attr, &defaults);
    // setflags replaces the whole flag set, so a caller's extra flag has to come in here; a second
    // call would drop the two signal flags.
    posix_spawnattr_setflags(&sa.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | extra_flags);
}

// The arrays borrow the strings of `command`; program "git" with args {"status"} gives {"git",
// "status", null}. PATH is searched as this process has it, not as `command.env` sets it.
Result<pid_t> spawn(Command const& command, SpawnActions& fa, SpawnAttr& sa) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (auto const& a : command.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto const& e : command.env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, command.program.c_str(), &fa.actions, &sa.attr, argv.data(), envp.data());
    if (rc != 0) return fail(process_error_text(rc));
    return pid;
}

// Writing to a child that already exited raises SIGPIPE; the signal is held
// back on this thread for the writes and a pending one is consumed afterwards,
// so the process-wide disposition stays untouched.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&pipe_set_);
        sigaddset(&pipe_set_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_set_, &old_);
    }
    ~SigpipeBlock() {
        // A SIGPIPE pending from before is not ours to consume. Otherwise the drain must come
        // before the old mask returns, or the held signal would be delivered at that moment; the
        // zero timeout ends the loop once nothing is pending.
        if (!was_pending_) {
            timespec zero{0, 0};
            while (sigtimedwait(&pipe_set_, nullptr, &zero) > 0) {}
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }

private:
    sigset_t pipe_set_;
    sigset_t old_;
    bool was_pending_ = false;
};

}  // namespace

std::vector<std::string> environment_with(std::vector<std::pair<std::string, std::string>> const& overrides) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        auto eq = entry.find('=');
        // For an entry without "=" `eq` is npos, and the whole entry counts as the name.
        std::string_view name = entry.substr(0, eq);
        bool replaced = false;
        for (auto const& [k, v] : overrides)
            if (k == name) replaced = true;
        if (!replaced) env.emplace_back(entry);
    }
    for (auto const& [k, v] : overrides) env.push_back(k + "=" + v);
    return env;
}

Result<Output> run(Command const& command) {
    TRY(check_command(command));

    Pipe out, err, in;
    TRY(make_pipe(out));
    TRY(make_pipe(err));
    bool const feed = command.stdin_data.has_value();
    if (feed) TRY(make_pipe(in));

    SpawnActions fa;
    if (feed) {
        posix_spawn_file_actions_adddup2(&fa.actions, in.read.fd, 0);
    } else {
        posix_spawn_file_actions_addopen(&fa.actions, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&fa.actions, out.write.fd, 1);
    posix_spawn_file_actions_adddup2(&fa.actions, err.write.fd, 2);
    if (command.cwd) posix_spawn_file_actions_addchdir_np(&fa.actions, command.cwd->c_str());

    SpawnAttr sa;
    clean_signals(sa, 0);
    pid_t const pid = TRY(spawn(command, fa, sa));
    // The parent's copies of the child's ends must go: an open write end here would keep the reads
    // below from ever seeing end of file, and an open read end would hide that the child stopped
    // reading.
    out.write.reset();
    err.write.reset();
    in.read.reset();

    Output result;
    {
        SigpipeBlock block;
        std::string_view pending = feed ? std::string_view(*command.stdin_data) : std::string_view();
        if (feed && pending.empty()) in.write.reset();
        // POLLOUT promises only some room. A blocking write of a large input would wait until the
        // child took it all, while the child may itself be stuck on a full output pipe.
        if (in.write.fd >= 0) ::fcntl(in.write.fd, F_SETFL, ::fcntl(in.write.fd, F_GETFL) | O_NONBLOCK);

        // One poll loop over all three pipes, so a child that fills one
        // stream while we write or read another never stalls either side.
        char buf[65536];
        while (out.read.fd >= 0 || err.read.fd >= 0 || in.write.fd >= 0) {
            pollfd fds[3];
            int n = 0;
            int io = -1, oo = -1, eo = -1;
            // Closed pipes take no slot and their index stays -1: with the input finished and both
            // outputs open, oo is 0 and eo is 1.
            if (in.write.fd >= 0) fds[io = n++] = {in.write.fd, POLLOUT, 0};
            if (out.read.fd >= 0) fds[oo = n++] = {out.read.fd, POLLIN, 0};
            if (err.read.fd >= 0) fds[eo = n++] = {err.read.fd, POLLIN, 0};
            if (::poll(fds, n, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            // Any event counts, not just POLLOUT: when the child has closed its input, poll
            // reports POLLERR, and the write then fails with EPIPE and closes our end.
            if (io >= 0 && fds[io].revents) {
                ssize_t w = ::write(in.write.fd, pending.data(), pending.size());
                // Of 100,000 bytes, a pipe that takes 65,536 leaves 34,464 for later rounds.
                if (w > 0) pending.remove_prefix(static_cast<std::size_t>(w));
                // A failed write ends the feeding; the exit status tells the rest.
                if ((w < 0 && errno != EAGAIN && errno != EINTR) || pending.empty()) in.write.reset();
            }
            for (auto [idx, fd, sink] :
                 {std::tuple{oo, &out.read, &result.out}, std::tuple{eo, &err.read, &result.err}}) {
                if (idx < 0 || !fds[idx].revents) continue;
                ssize_t r = ::read(fd->fd, buf, sizeof buf);
                if (r > 0)
                    sink->append(buf, static_cast<std::size_t>(r));
                else if (r == 0 || (errno != EINTR && errno != EAGAIN))
                    fd->reset();
            }
        }
    }

    int status = 0;
    // Waiting comes after the streams are drained, since a child blocked on a full pipe would not
    // exit.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return fail(process_error_text(errno));
    }
    if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // SIGKILL, number 9, gives 137; `signaled` tells it from a child that exited with 137
        // itself.
        result.signaled = true;
        result.exit_code = 128 + WTERMSIG(status);
    }
    return result;
}

Result<void> start_after_exit(std::string const& program) {
    if (program.find('\0') != std::string::npos) return fail(std::string(kNulInCommand));
    pid_t const self = ::getpid();
    // Opened before the fork, so the waiter inherits a handle on exactly this process, even if it
    // ends at once and its id is reused.
    int const watch = static_cast<int>(::syscall(SYS_pidfd_open, self, 0));
    pid_t const waiter = ::fork();
    if (waiter < 0) {
        int const e = errno;
        if (watch >= 0) ::close(watch);
        return fail(process_error_text(e));
    }
    if (waiter == 0) {
        ::setsid();
        if (watch >= 0) {
            pollfd p{watch, POLLIN, 0};
            while (::poll(&p, 1, -1) < 0 && errno == EINTR) {}
        } else {
            // No pidfds: being handed to another parent means ours ended.
            while (::getppid() == self) ::usleep(50'000);
        }
        // execv returns only on failure; _exit then skips the exit handlers and stdio buffers
        // copied from the parent.
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        ::execv(program.c_str(), argv);
        ::_exit(127);
    }
    if (watch >= 0) ::close(watch);
    return {};
}

Result<std::string> current_executable() {
    std::string path(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return fail(process_error_text(errno));
    // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
    // counts as too long; 4095 bytes is the longest path accepted.
    if (static_cast<std::size_t>(n) >= path.size()) return fail("the executable path is too long");
    path.resize(static_cast<std::size_t>(n));
    return path;
}

Result<void> spawn_detached(Command const& command) {
    TRY(check_command(command));
    SpawnActions fa;
    for (int stream = 0; stream <= 2; ++stream)
        posix_spawn_file_actions_addopen(&fa.actions, stream, "/dev/null", stream == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    if (command.cwd) posix_spawn_file_actions_addchdir_np(&fa.actions, command.cwd->c_str());
    SpawnAttr sa;
    clean_signals(sa, POSIX_SPAWN_SETSID);
    pid_t const pid = TRY(spawn(command, fa, sa));
    // Nobody waits for the child's end; this thread only keeps it from
    // lingering as a zombie.
    auto reaper = thread::start_named_thread("velmor-reaper", [pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
    });
    // The child already runs, so a reaper that could not start does not make the call fail.
    if (reaper) reaper->detach();
    return {};
}

}  // namespace platform::process
