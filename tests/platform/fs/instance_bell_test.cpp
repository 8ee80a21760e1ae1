/*
 * Tests the bell that lets a second start of a program reach the running one through a socket in a
 * folder. Each test makes its own temporary folder, listens there and rings, using forked children
 * where a separate or dead process matters. A ring succeeds only while a listener lives, and
 * starting to listen may replace a dead process's socket but not an ordinary file.
 */
#include "platform/fs/instance_bell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace platform::fs {
namespace {

namespace stdfs = std::filesystem;

struct Folder {
    Folder() {
        std::string pattern = (stdfs::temp_directory_path() / "velmor-bell-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs the string's own
        // writable buffer.
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code ec;
        stdfs::remove_all(path, ec);
    }
    stdfs::path path;
};

TEST(InstanceBell, ARingReachesTheListenerAndIsAnswered) {
    Folder folder;
    EXPECT_FALSE(ring_instance_bell(folder.path, 1000));

    std::atomic<int> rings{0};
    {
        auto bell = InstanceBell::listen(folder.path, [&] { ++rings; });
        ASSERT_TRUE(bell) << bell.error().message;
        // From another process, as a second start rings.
        pid_t const ringer = ::fork();
        // _exit skips destructors in the child; otherwise its copy of folder would delete the
        // directory the parent still uses.
        if (ringer == 0) ::_exit(ring_instance_bell(folder.path, 5000) ? 0 : 1);
        int status = -1;
        ASSERT_EQ(::waitpid(ringer, &status, 0), ringer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_TRUE(ring_instance_bell(folder.path, 5000));
        // Read with no further waiting, so the callback must have run before a ring is answered.
        EXPECT_EQ(rings.load(), 2);
    }
    // Gone with the listener, socket and all.
    EXPECT_FALSE(stdfs::exists(folder.path / kInstanceBellName));
    EXPECT_FALSE(ring_instance_bell(folder.path, 1000));
}

TEST(InstanceBell, ADeadCopysSocketIsReplacedAndAnyOtherFileKept) {
    Folder folder;
    auto const path = folder.path / kInstanceBellName;
    {
        // A listener whose process died leaves its socket behind.
        pid_t const dead = ::fork();
        if (dead == 0) {
            auto bell = InstanceBell::listen(folder.path, [] {});
            ::_exit(bell ? 0 : 1);  // no destructor runs: the socket stays
        }
        int status = -1;
        ASSERT_EQ(::waitpid(dead, &status, 0), dead);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    ASSERT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_FALSE(ring_instance_bell(folder.path, 1000));
    {
        bool rang = false;
        auto bell = InstanceBell::listen(folder.path, [&] { rang = true; });
        ASSERT_TRUE(bell) << bell.error().message;
        EXPECT_TRUE(ring_instance_bell(folder.path, 5000));
        EXPECT_TRUE(rang);
    }

    std::ofstream(path) << "the user's";
    // The path now holds a regular file, so listening must fail and leave its text as it was.
    EXPECT_FALSE(InstanceBell::listen(folder.path, [] {}));
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "the user's");
}

}  // namespace
}  // namespace platform::fs
