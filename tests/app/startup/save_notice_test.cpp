// The maintenance tick puts what the storage writer noted of the saves into
// the status line: a save the disk refused as an error that names the file
// and says nothing was lost, and the first save that goes through after it.
#include <gtest/gtest.h>

#include "app/library/library_support.h"
#include "app/startup/app_tasks.h"
#include "app/storage/coordinator/save_notices.h"

namespace app::startup {
namespace {

TEST(SaveNotice, TheTickShowsAFailedSaveAndTheOneThatHealsOnce) {
    library::testing::AppFixture f;
    auto const& root = f.app.env.data_root;
    storage::coordinator::note_save_outcome(
        root, "w1", std::string("/data/linked-collections/Small/opencollection.yml: Permission denied"));
    EXPECT_TRUE(maintenance_step(f.app, platform::ui::Duration{}));
    EXPECT_TRUE(f.app.status.is_error);
    EXPECT_EQ(
        f.app.status.text,
        "Could not save: /data/linked-collections/Small/opencollection.yml: Permission denied — no file "
        "was removed; the next change saves again");
    f.app.set_status("Something else", false);
    EXPECT_FALSE(maintenance_step(f.app, platform::ui::Duration{}));
    EXPECT_EQ(f.app.status.text, "Something else");

    storage::coordinator::note_save_outcome(root, "w1", std::nullopt);
    EXPECT_TRUE(maintenance_step(f.app, platform::ui::Duration{}));
    EXPECT_FALSE(f.app.status.is_error);
    EXPECT_EQ(f.app.status.text, storage::coordinator::kSavedAgainNotice);
    storage::coordinator::note_save_outcome(root, "w1", std::nullopt);
    EXPECT_FALSE(maintenance_step(f.app, platform::ui::Duration{}));
}

// A save of another workspace that goes through says nothing of the one
// whose change still waits; the save that writes it does.
TEST(SaveNotice, EveryChangeIsOnDiskOnlyOnceNoWorkspaceHasAChangeWaiting) {
    library::testing::AppFixture f;
    auto const& root = f.app.env.data_root;
    storage::coordinator::note_save_outcome(
        root, "w1", std::string("/data/shop/a.yml: No space left on device"), {"shop"});
    EXPECT_TRUE(maintenance_step(f.app, platform::ui::Duration{}));
    EXPECT_TRUE(f.app.status.is_error);
    storage::coordinator::note_save_outcome(root, "w2", std::nullopt);
    EXPECT_FALSE(maintenance_step(f.app, platform::ui::Duration{}));
    EXPECT_TRUE(f.app.status.is_error);
    EXPECT_TRUE(storage::coordinator::last_save_failed(root));
    EXPECT_EQ(storage::coordinator::refused_collections(root, "w1"), std::set<std::string>{"shop"});
    EXPECT_EQ(storage::coordinator::refused_collections(root, "w2"), std::set<std::string>{});

    storage::coordinator::note_save_outcome(root, "w1", std::nullopt);
    EXPECT_TRUE(maintenance_step(f.app, platform::ui::Duration{}));
    EXPECT_EQ(f.app.status.text, storage::coordinator::kSavedAgainNotice);
    EXPECT_FALSE(storage::coordinator::last_save_failed(root));
    EXPECT_EQ(storage::coordinator::refused_collections(root, "w1"), std::set<std::string>{});
}

}  // namespace
}  // namespace app::startup
