#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/process/process.h"
#include "update_support.h"

namespace {

using namespace update_testing;

// The restart target (the update helper) must not run beside the program it replaces.
TEST(update_restart, TargetStartsOnlyAfterThisProcessEnded) {
    TempTree tree;
    auto const ended = tree.root / "ended";
    auto const result = tree.root / "result";
    auto const target = tree.root / "target.sh";
    write_file(target, "#!/bin/sh\nif [ -f '" + ended.string() +
                           "' ]; then echo after; else echo before; fi > '" + result.string() + "'\n");
    ::chmod(target.c_str(), 0700);
    pid_t const child = ::fork();
    if (child == 0) {
        if (!platform::process::start_after_exit(target.string())) ::_exit(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        write_file(ended, "");
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The target's line is whole once it ends in a line feed; the limit only
    // keeps a target that never ran from hanging the test.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!read_file(result).ends_with('\n') && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(read_file(result), "after\n");
}

}  // namespace
