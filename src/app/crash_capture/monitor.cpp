/*
 * Keeps a sidecar process connected and asks it for a dump when this process crashes.
 * run_crash_monitor starts the sidecar, connects, sends the session, installs the handlers and
 * then publishes a CrashClient in g_client; after that it pings at intervals. Signals and fatal
 * errors meet in on_crash_event, which sends the request and waits for the answer, while uncaught
 * exceptions get there through platform::fatal. Pings, panic messages and dump requests share one
 * socket, so each exchange after arming holds the client's busy flag.
 */
#include "app/crash_capture/monitor.h"

#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <thread>

#include <fmt/format.h>

#include "app/crash_reports/redact.h"
#include "app/storage/worker_bodies.h"
#include "platform/process/process.h"
#include "platform/unix_socket/unix_socket.h"

extern char** environ;

namespace app::crash_capture {

namespace {

struct CrashClient {
    int fd = -1;
    pid_t sidecar = 0;
    // Held for one whole exchange; never blocks without bound.
    std::atomic<bool> busy{false};
};

// Null until the session is sent and the handlers are in place. Once published, the client is not
// freed, because a signal handler may pick up the pointer at any moment.
std::atomic<CrashClient*> g_client{nullptr};
// Set by the first crash event and never cleared, so one thread at most asks for a dump.
std::atomic<bool> g_crash_event{false};
platform::FatalHook g_previous_fatal_hook = nullptr;

void sleep_ms(long ms) {
    // 1500 ms becomes 1 s and 500,000,000 ns. nanosleep writes the time left back into ts, so an
    // interrupted sleep goes on instead of starting over.
    timespec ts{ms / 1000, (ms % 1000) * 1'000'000};
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}

// Polls an atomic flag instead of locking a mutex, because signal handlers take this path and may
// not lock one. With max_ms 5000 it gives up after about five seconds.
bool lock_exchange(CrashClient& c, long max_ms) {
    for (long waited = 0;; ++waited) {
        // Reset on every round, since a failed exchange overwrites it with the value it found.
        bool expected = false;
        if (c.busy.compare_exchange_strong(expected, true, std::memory_order_acquire)) return true;
        if (waited >= max_ms) return false;
        sleep_ms(1);
    }
}

void unlock_exchange(CrashClient& c) { c.busy.store(false, std::memory_order_release); }

// The caller must hold the exchange; otherwise the pong could be read by another thread, or this
// one could read that thread's answer.
bool ping_locked(CrashClient& c, int timeout_ms) {
    if (!send_frame(c.fd, kPing, nullptr, 0)) return false;
    std::uint32_t kind = 0, size = 0;
    char spare[16];
    return receive_frame(c.fd, kind, spare, sizeof spare, size, timeout_ms) && kind == kPong;
}

void report(std::string_view message) {
    auto const line = fmt::format("{}{}\n", storage::kCrashReportsPrefix, message);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Closing the write side first shows the peer the end of input; reading on until it closes too, or
// an error comes, lets it finish with what was sent.
void drain_and_close(int fd) {
    ::shutdown(fd, SHUT_WR);
    char buf[1024];
    std::uint32_t kind = 0, size = 0;
    (void)kind, (void)size;
    for (;;) {
        ssize_t const n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
    }
    ::close(fd);
}

[[noreturn]] void end_with_default(int signo) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(signo, &dfl, nullptr);
    // The signal is blocked while its own handler runs, so it has to be unblocked for raise to
    // take effect. The process then ends by the signal itself, and the parent sees that; the exit
    // code, 139 for SIGSEGV, is only a fallback.
    sigset_t set;
    ::sigemptyset(&set);
    ::sigaddset(&set, signo);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signo);
    ::_exit(128 + signo);
}

void fill_context(DumpRequest& r, ucontext_t const* uc) {
    if (!uc) return;
    r.has_context = 1;
    for (std::size_t i = 0; i < kContextRegisters; ++i)
        r.gregs[i] = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[i]);
}

void on_signal(int signo, siginfo_t* info, void* context) {
    DumpRequest r{};
    // The kernel's thread id, because write_minidump compares it with the names under
    // /proc/<pid>/task.
    r.tid = static_cast<std::uint32_t>(::syscall(SYS_gettid));
    r.signo = signo;
    r.code = info ? info->si_code : 0;
    r.fault_address = info ? reinterpret_cast<std::uint64_t>(info->si_addr) : 0;
    fill_context(r, static_cast<ucontext_t const*>(context));
    switch (on_crash_event(r)) {
        case CrashOutcome::handled: ::_exit(128 + signo);
        case CrashOutcome::other_thread:
            // Another thread's dump is on its way; that thread ends the process.
            sleep_ms((kDumpWaitSeconds + 10) * 1000L);
            ::_exit(128 + signo);
        case CrashOutcome::not_handled: end_with_default(signo);
    }
}

[[noreturn]] void crash_now_for_fatal_error() {
    DumpRequest r{};
    r.tid = static_cast<std::uint32_t>(::syscall(SYS_gettid));
    ucontext_t uc{};
    // No signal delivered a context here, so the current one is taken; the dumped stack begins in
    // this function with its callers above.
    if (::getcontext(&uc) == 0) fill_context(r, &uc);
    auto const outcome = on_crash_event(r);
    if (outcome == CrashOutcome::other_thread) sleep_ms((kDumpWaitSeconds + 10) * 1000L);
    ::_exit(kFastFailExit);
}

void fatal_error_hook(std::string_view message, platform::SourceLocation where) {
    if (g_previous_fatal_hook) g_previous_fatal_hook(message, where);
    if (!capture_armed()) return;
    // The panic text goes out before the dump request, so the sidecar has it when the dump is
    // made. The message is sanitized before it leaves the process.
    crash_reports::PanicInfo panic{crash_reports::sanitize_fatal_message(message),
                                   fmt::format("{}:{}", where.file_name(), where.line())};
    (void)send_panic(panic);
    crash_now_for_fatal_error();
}

void on_terminate() {
    std::string message = "terminate called without an active exception";
    if (auto e = std::current_exception()) {
        try {
            // Rethrowing is the way to get at the type and text of the active exception.
            std::rethrow_exception(e);
        } catch (std::exception const& ex) {
            message = std::string("uncaught exception: ") + ex.what();
        } catch (...) {
            message = "uncaught exception that is not a std::exception";
        }
    }
    platform::fatal(message);
}

}  // namespace

platform::Result<pid_t> spawn_sidecar_process(std::string const& socket_path) {
    auto const exe = TRY(platform::process::current_executable());
    std::string sw = "--crash-handler";
    char* argv[] = {const_cast<char*>(exe.c_str()), sw.data(), const_cast<char*>(socket_path.c_str()),
                    nullptr};
    pid_t pid = 0;
    int const rc = ::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawn returns the error number itself, so rc is used and not errno.
    if (rc != 0) return platform::fail(std::strerror(rc));
    return pid;
}

bool capture_armed() { return g_client.load(std::memory_order_acquire) != nullptr; }

bool send_panic(crash_reports::PanicInfo const& panic) {
    auto* c = g_client.load(std::memory_order_acquire);
    if (!c) return false;
    auto const json = crash_reports::to_json(panic);
    // The size is tested first, so an oversized message returns without ever taking the exchange.
    if (json.size() > kMaxPayloadBytes || !lock_exchange(*c, 5000)) return false;
    bool const ok = send_frame(c->fd, kPanicMessage, json.data(), static_cast<std::uint32_t>(json.size()));
    unlock_exchange(*c);
    return ok;
}

CrashOutcome on_crash_event(DumpRequest const& request) {
    if (g_crash_event.exchange(true)) return CrashOutcome::other_thread;
    auto* c = g_client.load(std::memory_order_acquire);
    if (!c) return CrashOutcome::not_handled;
    // A ping or report of another thread is short; a stuck one gives up the dump.
    if (!lock_exchange(*c, 5000)) return CrashOutcome::not_handled;
    (void)ping_locked(*c, 5000);
    // Sent whatever the ping gave. The struct travels as raw bytes, so both ends must agree on its
    // layout; spawn_sidecar_process starts the same executable.
    bool ok = send_frame(c->fd, kDumpRequest, &request, sizeof request);
    if (ok) {
        std::uint32_t kind = 0, size = 0;
        std::uint8_t answer[16];
        ok = receive_frame(c->fd, kind, answer, sizeof answer, size, kDumpWaitSeconds * 1000) &&
             kind == kDumpDone;
    }
    unlock_exchange(*c);
    return ok ? CrashOutcome::handled : CrashOutcome::not_handled;
}

// An alternate stack belongs to one thread, so each thread that should be able to report a stack
// overflow must call this itself. On failure the thread goes on without one.
void install_alternate_stack() {
    // Mapped by the threads that install one: as a thread_local array it was
    // part of every thread's static TLS, the GL driver's threads too, and
    // glibc zero-fills that block, so each thread kept 64 KB resident.
    constexpr std::size_t kStackBytes = 64 * 1024;
    static thread_local bool installed = false;
    if (installed) return;
    void* memory =
        ::mmap(nullptr, kStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t ss{};
    ss.ss_sp = memory;
    ss.ss_size = kStackBytes;
    if (::sigaltstack(&ss, nullptr) != 0) {
        ::munmap(memory, kStackBytes);
        return;
    }
    installed = true;
}

void install_crash_handlers() {
    struct sigaction sa {};
    sa.sa_sigaction = &on_signal;
    // SA_ONSTACK runs the handler on the alternate stack where the thread has one; after a stack
    // overflow the normal stack has no room for it.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&sa.sa_mask);
    for (int signo : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) ::sigaction(signo, &sa, nullptr);
    std::set_terminate(&on_terminate);
    g_previous_fatal_hook = platform::set_fatal_hook(&fatal_error_hook);
}

// Blocks for as long as the sidecar answers its pings, so it needs a thread of its own.
void run_crash_monitor(crash_reports::SessionInfo session, std::string socket_path, StartSidecar start) {
    install_alternate_stack();
    ::unlink(socket_path.c_str());
    auto sidecar = start(socket_path);
    if (!sidecar) return report("could not start the crash sidecar: " + sidecar.error().message);
    pid_t const child = *sidecar;
    // The sidecar is our child; it may stop and read this process.
    ::prctl(PR_SET_PTRACER, static_cast<unsigned long>(child), 0, 0, 0);
    // With 0 it waits until the sidecar ends; with WNOHANG it only collects one that has already
    // ended.
    auto reap = [child](int flags) {
        int status = 0;
        ::waitpid(child, &status, flags);
    };

    auto const started = std::chrono::steady_clock::now();
    platform::unix_socket::Socket sock;
    std::string last_error;
    for (;;) {
        auto connected = platform::unix_socket::connect_to(socket_path);
        if (connected && peer_is(connected->fd(), child)) {
            sock = std::move(*connected);
            break;
        }
        last_error = connected ? "the socket belongs to another process" : connected.error().message;
        // Tested after an attempt, so at least one connection is tried before giving up.
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(kConnectSeconds)) {
            report("could not reach the crash sidecar: " + last_error);
            return reap(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    auto const json = crash_reports::to_json(session);
    // Sent before the client is published, so no ping, panic or dump request can come ahead of the
    // session.
    if (!send_frame(sock.fd(), kSessionMessage, json.data(), static_cast<std::uint32_t>(json.size()))) {
        drain_and_close(sock.release());
        return report(std::strerror(errno));
    }
    install_crash_handlers();
    auto* client = new CrashClient;  // lives as long as the process
    client->fd = sock.release();
    client->sidecar = child;
    CrashClient* expected = nullptr;
    // Until this succeeds, a crash finds no client and ends with the default action. Only one
    // monitor can publish; the loser still owns its client and may delete it.
    if (!g_client.compare_exchange_strong(expected, client)) {
        drain_and_close(client->fd);
        delete client;
        return report("crash monitor started twice");
    }
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(kKeepAliveSeconds));
        reap(WNOHANG);
        // A busy exchange means another thread is talking to the sidecar, perhaps waiting for a
        // dump, so this round is skipped and not taken as a sign that it died.
        if (!lock_exchange(*client, 30'000)) continue;
        bool const alive = ping_locked(*client, 10'000);
        unlock_exchange(*client);
        if (!alive) {
            report("crash sidecar went away");
            return reap(0);
        }
    }
}

}  // namespace app::crash_capture
