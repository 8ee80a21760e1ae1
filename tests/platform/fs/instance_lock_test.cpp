#include "platform/fs/instance_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <variant>

#include "platform/process/liveness.h"

namespace platform::fs {
namespace {

namespace stdfs = std::filesystem;

struct LockFolder {
    LockFolder() {
        std::string pattern = (stdfs::temp_directory_path() / "velmor-lock-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~LockFolder() {
        std::error_code ec;
        stdfs::remove_all(path, ec);
    }
    stdfs::path path;
};

// A second process that takes the lock, says so through a pipe and then
// waits to be killed.
struct Holder {
    explicit Holder(stdfs::path const& folder) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            auto lock = take_instance_lock(folder);
            char const ok = lock && std::holds_alternative<InstanceLock>(*lock) ? 'y' : 'n';
            (void)!::write(fds[1], &ok, 1);
            for (;;) ::pause();
        }
        ::close(fds[1]);
        char got = 0;
        took = ::read(fds[0], &got, 1) == 1 && got == 'y';
        ::close(fds[0]);
    }
    void kill() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~Holder() { kill(); }
    pid_t pid = -1;
    bool took = false;
};

TEST(InstanceLock, ASecondProcessIsRefusedUntilTheFirstIsGone) {
    LockFolder folder;
    Holder first(folder.path);
    ASSERT_TRUE(first.took);

    auto second = take_instance_lock(folder.path);
    ASSERT_TRUE(second) << second.error().message;
    auto const* holder = std::get_if<LockHolder>(&*second);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->pid, first.pid);

    // Killed: its lock file is left behind with its id, and taken over.
    first.kill();
    auto const file = folder.path / std::string(kInstanceLockName);
    ASSERT_TRUE(stdfs::exists(file));
    auto third = take_instance_lock(folder.path);
    ASSERT_TRUE(third) << third.error().message;
    ASSERT_TRUE(std::holds_alternative<InstanceLock>(*third));
    EXPECT_EQ(read_lock_holder(file)->pid, ::getpid());

    // Released on the way out, and only then free for the next one.
    *third = LockAttempt(LockHolder{});
    EXPECT_FALSE(stdfs::exists(file));
}

TEST(InstanceLock, LeftoverFilesOfGoneHoldersAreTakenOver) {
    // A child that has exited and been reaped: its id names no process.
    pid_t const gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);

    struct Case {
        char const* name;
        std::string text;
    };
    Case const cases[] = {
        {"a process that ended", lock_file_text({gone, 1})},
        // A running process's id with another start: the id was reused.
        {"an id taken by another process", lock_file_text({1, 1})},
        {"an empty file", ""},
        {"garbage", "not a pid\n"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        LockFolder folder;
        std::ofstream(folder.path / std::string(kInstanceLockName)) << c.text;
        auto lock = take_instance_lock(folder.path);
        ASSERT_TRUE(lock) << lock.error().message;
        EXPECT_TRUE(std::holds_alternative<InstanceLock>(*lock));
    }
}

TEST(InstanceLock, AHolderThatRunsIsRecognisedByIdAndStart) {
    auto const me = LockHolder{::getpid(), process::process_started_at_ns(::getpid()).value_or(0)};
    EXPECT_TRUE(lock_holder_runs(me));
    EXPECT_FALSE(lock_holder_runs({me.pid, me.started_ns + 1'000'000'000ULL}));
    EXPECT_EQ(lock_file_text(me), std::to_string(me.pid) + " " + std::to_string(me.started_ns) + "\n");
}

}  // namespace
}  // namespace platform::fs
