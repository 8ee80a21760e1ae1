// Switching back to a workspace whose state the disk already holds writes
// only the name of the active workspace; when the disk refuses that write
// the save says so, and the next save names it.
#include <gtest/gtest.h>

#include <string>

#include "app/storage/coordinator/storage_writer.h"
#include "fault_support.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;

TEST(QuietSessionFault, ASwitchBackTheDiskRefusesFailsAndTheNextSaveNamesTheWorkspace) {
    for (auto const& kind : fault_testing::kFaultKinds) {
        SCOPED_TRACE(kind.name);
        DataRoot root(true);
        auto first = workspaces_snapshot({{"w1", "Work"}, {"w2", "Other"}});
        auto c = my_api();
        c.items.emplace_back(saved("r1", "Get user", request_with_secrets("SECRET-R1")));
        first.collections = shared_collections({std::move(c)});
        auto second = first;
        second.active_workspace = "w2";
        ASSERT_TRUE(coordinator::save_profile(root.path(), first));
        ASSERT_TRUE(coordinator::save_profile(root.path(), second));
        auto const session = root.path() / "local/session.json";
        ASSERT_NE(text_of(session).find("\"w2\""), std::string::npos) << text_of(session);
        {
            fault_testing::InjectedFault fault(1, kind.error, true, "session");
            EXPECT_FALSE(coordinator::save_profile(root.path(), first)) << "a refused write is told as saved";
            EXPECT_NE(fault.failed(), "");
        }
        EXPECT_NE(text_of(session).find("\"w2\""), std::string::npos) << text_of(session);
        ASSERT_TRUE(coordinator::save_profile(root.path(), first));
        EXPECT_NE(text_of(session).find("\"w1\""), std::string::npos) << text_of(session);
    }
}

}  // namespace
}  // namespace app::storage
