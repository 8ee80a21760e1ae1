// Work started on the pool at once and awaited by a UI task later, under
// the test dispatcher (which runs background jobs when stepped, after any
// queued foreground work).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/startup/early_job.h"
#include "platform/ui/harness.h"

namespace app::startup {
namespace {

// The job is queued on the pool before the UI thread takes its next turn:
// with nothing else queued, the next step runs it, and a task awaiting it
// later gets the result without waiting again.
TEST(EarlyJob, StartsOnThePoolBeforeTheNextUiTurn) {
    platform::ui::TestApp ui;
    int runs = 0;
    auto job = start_early_job(*ui.app, [&runs] {
        ++runs;
        return std::string("loaded");
    });
    ASSERT_TRUE(ui.dispatcher->tick());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(ui.dispatcher->has_pending_work());
    auto handle = ui.app->spawn(await_early_job(job));
    ui.run_until_parked();
    ASSERT_TRUE(handle.is_done());
    EXPECT_EQ(handle.result(), "loaded");
    EXPECT_EQ(runs, 1);
}

// Awaited before it is done, the task resumes once the result is in; a
// waiter dropped meanwhile is not resumed.
TEST(EarlyJob, AWaitingTaskResumesWhenTheResultComes) {
    platform::ui::TestApp ui;
    auto job = start_early_job(*ui.app, [] { return std::make_unique<int>(7); });
    // The queued task's first step runs before the pool's job.
    auto handle = ui.app->spawn(await_early_job(job));
    ASSERT_TRUE(ui.dispatcher->tick());
    EXPECT_FALSE(handle.is_done());
    ui.run_until_parked();
    ASSERT_TRUE(handle.is_done());
    ASSERT_TRUE(handle.result());
    EXPECT_EQ(**handle.result(), 7);

    auto other = start_early_job(*ui.app, [] { return 1; });
    auto dropped = ui.app->spawn(await_early_job(other));
    ASSERT_TRUE(ui.dispatcher->tick());
    dropped.cancel();
    ui.run_until_parked();
    EXPECT_FALSE(dropped.is_done());
    EXPECT_TRUE(other->result);
}

}  // namespace
}  // namespace app::startup
