#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "write_support.h"

namespace app::storage::coordinator {
namespace {

using namespace write_testing;

constexpr char kVariable[] = "VELMOR_QUIT_TEST_FOLDER";

// The child runs the test again from the top: it takes the parent's folder
// from the environment it inherits and makes none of its own.
void folder_for_child(std::optional<DataRoot>& root) {
    if (std::getenv(kVariable)) return;
    root.emplace();
    ::setenv(kVariable, root->path().c_str(), 1);
}

fs::path in_folder(char const* name) { return fs::path(std::getenv(kVariable)) / "profile" / name; }

// Held shut until the process has begun to exit; never destroyed.
std::latch* const quit_gate = new std::latch(1);

// The process-wide writer, in a child process that exits while a write is
// still queued behind a task that waits for the exit: quitting writes it.
TEST(CoordinatorQuit, QuittingFlushesQueuedJobs) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<DataRoot> root;
    folder_for_child(root);
    EXPECT_EXIT(
        {
            post_run([] { quit_gate->wait(); });
            // Registered after the writer's own exit hook, so it runs first.
            std::atexit([] { quit_gate->count_down(); });
            post_write_file(in_folder("late.json"), "written before the exit\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(text_of(in_folder("late.json")), "written before the exit\n");
    ::unsetenv(kVariable);
}

// A post made after the writer's exit hook has run is refused, not left to
// race the teardown of the process.
TEST(CoordinatorQuit, APostLaterInTheExitIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<DataRoot> root;
    folder_for_child(root);
    EXPECT_EXIT(
        {
            // Registered before the writer starts, so it runs after its hook.
            std::atexit([] {
                post_write_file(in_folder("after.json"), "too late\n");
                post_run([] { std::fputs("ran too late\n", stderr); });
            });
            post_write_file(in_folder("before.json"), "queued\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^Velmor storage writer stopped before accepting a save\n"
        "Velmor storage writer stopped before accepting a job\n$");
    EXPECT_EQ(text_of(in_folder("before.json")), "queued\n");
    EXPECT_FALSE(fs::exists(in_folder("after.json")));
    ::unsetenv(kVariable);
}

// Threads named like the writer, read from the process's task list.
int writer_threads() {
    int count = 0;
    for (auto const& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == kWriterThreadName) ++count;
    }
    return count;
}

// In a fresh child process, several threads reach the writer at once: one
// thread is started, and every flush returns.
TEST(CoordinatorFirstUse, ThreadsArrivingTogetherShareOneWriter) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (writer_threads() != 0) std::_Exit(2);
            std::latch start(4);
            std::vector<std::thread> threads;
            for (int i = 0; i < 4; ++i)
                threads.emplace_back([&] {
                    start.arrive_and_wait();
                    flush_storage();
                });
            for (auto& t : threads) t.join();
            std::_Exit(writer_threads() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CoordinatorQuit, TheProcessWideWriterWritesAndFlushes) {
    DataRoot root;
    auto const target = root.path() / "a/b/c.txt";
    post_write_file(target, "x");
    post_write_file(root.path() / "keys/jar.json", "secret", root::FileAccess::owner_only);
    flush_storage();
    EXPECT_EQ(text_of(target), "x");
    EXPECT_EQ(mode_of(root.path() / "keys/jar.json"), 0600u);
    EXPECT_EQ(mode_of(root.path() / "keys"), 0700u);
    // Flushing from a task on the writer thread does not wait for itself.
    bool ran = false;
    post_run([&] {
        flush_storage();
        ran = true;
    });
    flush_storage();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace app::storage::coordinator
