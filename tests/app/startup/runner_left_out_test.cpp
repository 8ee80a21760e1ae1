// A request left out of the runner's run order and then deleted leaves no
// mark in the saved session: ids follow the file path, so a mark kept would
// leave out the next request saved under that name.
#include <gtest/gtest.h>

#include <string>

#include "app/library/library_actions.h"
#include "app/runner/runner_ops.h"
#include "restart_support.h"

namespace app::startup {
namespace {

using namespace testing;

TEST(startup_runner_left_out, ADeletedRequestsLeftOutMarkIsGoneAfterARestart) {
    TempDir root;
    { Start fresh(root.path()); }
    std::string collection_id, kept_id, gone_id;
    {
        Start s(root.path());
        auto const requests = domain::collection::collect_requests(s.playground().items);
        ASSERT_GE(requests.size(), 2u);
        collection_id = s.playground().id;
        gone_id = requests[0]->id;
        kept_id = requests[1]->id;
        s.update([&](VelmorApp& v) {
            runner::open_runner_tab(v, collection_id, std::nullopt);
            runner::toggle_runner_request_selection(v, gone_id);
            runner::toggle_runner_request_selection(v, kept_id);
            library::remove_request_from_collection(v, collection_id, gone_id);
            v.save();
        });
        s.writer->flush();
    }
    Start again(root.path());
    auto const& tabs = again.get().runners.tabs;
    ASSERT_EQ(tabs.size(), 1u) << again.get().status.text;
    EXPECT_EQ(tabs[0].deselected, (runner::IdSet{kept_id}));
}

}  // namespace
}  // namespace app::startup
