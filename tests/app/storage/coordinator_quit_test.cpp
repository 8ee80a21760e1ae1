#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "app/storage/coordinator/storage_writer.h"
#include "write_support.h"

namespace app::storage::coordinator {
namespace {

using namespace write_testing;

// The process-wide writer, in a child process that exits while a write is
// still queued behind a slow task: quitting waits for it.
TEST(CoordinatorQuit, QuittingFlushesQueuedJobs) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again from the top: it takes the parent's
    // folder from the environment it inherits and makes none of its own.
    constexpr char kVariable[] = "VELMOR_QUIT_TEST_FOLDER";
    std::optional<DataRoot> root;
    if (!std::getenv(kVariable)) {
        root.emplace();
        ::setenv(kVariable, root->path().c_str(), 1);
    }
    auto const target = fs::path(std::getenv(kVariable)) / "profile/late.json";
    EXPECT_EXIT(
        {
            post_run([] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
            post_write_file(target, "written before the exit\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(text_of(target), "written before the exit\n");
    ::unsetenv(kVariable);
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
