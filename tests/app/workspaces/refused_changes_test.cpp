// Changes of a linked collection that a full disk refuses, one of each kind
// (a folder, request and collection rename, a request's and a folder's
// removal): the linked folder's reload of the failed save's own writes and
// a switch to another workspace and back keep the change, no status says
// every change is on disk while it waits, a close asks about it from the
// other workspace too, and once there is room the next save writes it.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "../shell/shell_support.h"
#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/linked_messages.h"
#include "app/shell/quit_save.h"
#include "app/startup/app_tasks.h"
#include "app/startup/collection_load.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/fault_support.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "app/storage/tree_read/unwritten_collections.h"
#include "app/workspaces/workspace_ops.h"
#include "domain/collection/tree.h"

namespace app {
namespace {

using namespace app::shell::testing;
namespace coordinator = storage::coordinator;

constexpr char kShopId[] = "l1";

// "Shop" at `folder`: the request "A" and the folder "Items" of "R1".
void put_small_shop(fs::path const& folder) {
    put_file(folder / "opencollection.yml", "info:\n  name: Shop\n");
    put_file(folder / "a.yml",
             "info:\n  name: A\n  seq: 1\nhttp:\n  method: GET\n  url: http://127.0.0.1:9/a\n");
    put_file(folder / "items/folder.yml", "info:\n  name: Items\n  type: folder\n  seq: 2\n");
    put_file(folder / "items/r1.yml",
             "info:\n  name: R1\n  seq: 1\nhttp:\n  method: GET\n  url: http://127.0.0.1:9/r1\n");
}

std::string text_of(fs::path const& path) {
    auto text = storage::root::read_profile_file(path);
    return text ? *text : std::string();
}

// Workspace "w1" linking "Shop", and "w2" with nothing, opened for real.
struct LinkedProfile {
    TempDir root;
    fs::path folder = root.path() / "shop";
    std::unique_ptr<coordinator::StorageWriter> writer = real_writer();
    std::unique_ptr<platform::ui::TestApp> ui;
    platform::ui::Entity<VelmorApp> app;

    LinkedProfile() {
        put_small_shop(folder);
        put_profile(
            root.path(), true,
            R"({"id": ")" + std::string(kShopId) + R"(", "path": ")" + folder.string() + R"(", "order": 1})");
        storage::load_testing::put_workspace(root.path(), "work--w2", "w2", 2000);
        start();
    }
    // A start over what the last one left, as a new process knows it.
    void start() {
        if (ui) {
            writer->flush();
            app = {};
            ui.reset();
            for (auto const* w : {"w1", "w2"}) coordinator::forget_workspace_saves(root.path(), w);
        }
        ui = std::make_unique<platform::ui::TestApp>();
        app = make_app(*ui, load_state(root.path()), environment(root.path(), *writer));
        auto load = startup::load_collections(root.path(), "w1");
        app.update(*ui->app, [&](VelmorApp& a, auto&) {
            a.apply_collections_loaded(std::move(load.collections), load.errors);
        });
        writer->flush();
    }
    template <class F>
    decltype(auto) with(F&& f) {
        return update_app(*ui, app, std::forward<F>(f));
    }
    VelmorApp const& get() { return app.read(*ui->app); }
    RequestCollection const* shop() {
        for (auto const& c : get().profile.collection_list())
            if (c.id == kShopId) return &c;
        return nullptr;
    }
    void switch_to(std::string const& id) {
        with([&](VelmorApp& a, auto& cx) { workspaces::switch_workspace_task(a, id, cx); });
        ui->run_until_parked();
        writer->flush();
    }
    // What the window says once it has taken the saves' notice.
    std::string told() {
        writer->flush();
        with([](VelmorApp& a) { (void)startup::maintenance_step(a, platform::ui::Duration{}); });
        return get().status.text;
    }
};

struct RefusedChange {
    char const* name;
    std::function<void(VelmorApp&)> make;
    // The window holds the change.
    std::function<bool(RequestCollection const&)> held;
    // The folder holds it.
    std::function<bool(fs::path const&)> written;
};

RefusedChange const kRefusedChanges[] = {
    {"folder rename",
     [](VelmorApp& a) {
         library::begin_rename_folder(a, kShopId, "oc-folder-items");
         a.boxes.folder_rename = "Things";
         library::commit_folder_rename(a);
     },
     [](RequestCollection const& c) {
         auto const* f = domain::collection::find_folder(c.items, "oc-folder-things");
         return f && f->name == "Things" && !domain::collection::find_folder(c.items, "oc-folder-items");
     },
     [](fs::path const& folder) {
         return fs::exists(folder / "things/r1.yml") && !fs::exists(folder / "items");
     }},
    {"request rename",
     [](VelmorApp& a) { (void)library::rename_request(a, kShopId, "oc-a.yml", "Renamed A"); },
     [](RequestCollection const& c) {
         auto const* r = domain::collection::find_request_by_id(c.items, "oc-a.yml");
         return r && r->name == "Renamed A";
     },
     [](fs::path const& folder) { return text_of(folder / "a.yml").find("Renamed A") != std::string::npos; }},
    {"collection rename",
     [](VelmorApp& a) {
         a.begin_rename_collection(kShopId);
         a.rename.text = "Store";
         library::commit_collection_rename(a);
     },
     [](RequestCollection const& c) { return c.name == "Store"; },
     [](fs::path const& folder) {
         return text_of(folder / "opencollection.yml").find("Store") != std::string::npos;
     }},
    {"request removal", [](VelmorApp& a) { library::remove_request_from_collection(a, kShopId, "oc-a.yml"); },
     [](RequestCollection const& c) { return !domain::collection::find_request_by_id(c.items, "oc-a.yml"); },
     [](fs::path const& folder) { return !fs::exists(folder / "a.yml"); }},
    {"folder removal", [](VelmorApp& a) { library::delete_folder(a, kShopId, "oc-folder-items"); },
     [](RequestCollection const& c) { return !domain::collection::find_folder(c.items, "oc-folder-items"); },
     [](fs::path const& folder) { return !fs::exists(folder / "items"); }},
};

TEST(RefusedChanges, AChangeTheDiskRefusedStaysThroughAReloadAndASwitchUntilASaveWritesIt) {
    for (auto const& change : kRefusedChanges) {
        SCOPED_TRACE(change.name);
        LinkedProfile p;
        ASSERT_NE(p.shop(), nullptr);
        ASSERT_FALSE(change.held(*p.shop()));
        p.with([](VelmorApp& a) { library::load_request_into_active_tab(a, kShopId, "oc-a.yml"); });
        {
            storage::fault_testing::InjectedFault full(1, ENOSPC, true, p.folder.string());
            p.with(change.make);
            EXPECT_TRUE(p.told().starts_with(coordinator::kSaveFailedNotice)) << p.get().status.text;
            ASSERT_TRUE(change.held(*p.shop()));
            EXPECT_FALSE(change.written(p.folder));

            // The watcher reports the failed save's own writes.
            p.with([](VelmorApp& a) { linked_watcher::apply_linked_change(a, kShopId); });
            ASSERT_NE(p.shop(), nullptr);
            EXPECT_TRUE(change.held(*p.shop())) << "the reload took the folder's older state";
            EXPECT_NE(p.get().status.text, linked_watcher::kCollectionUpdated);

            // The other workspace's save goes through; this one's change does not.
            p.switch_to("w2");
            EXPECT_EQ(p.get().profile.active_workspace, "w2");
            EXPECT_NE(p.told(), coordinator::kSavedAgainNotice);
            EXPECT_TRUE(coordinator::last_save_failed(p.root.path()));
            p.switch_to("w1");
            ASSERT_NE(p.shop(), nullptr);
            EXPECT_TRUE(change.held(*p.shop())) << "the way back read the folder's older state";
            EXPECT_NE(p.told(), coordinator::kSavedAgainNotice);
            EXPECT_FALSE(change.written(p.folder));
            // The open request of that collection is not shown as saved.
            EXPECT_TRUE(!p.get().active_saved_request() || p.get().active_request_unsaved());
        }
        // Room again: the next save writes it, and says so.
        p.with([](VelmorApp& a) { a.save(); });
        EXPECT_EQ(p.told(), coordinator::kSavedAgainNotice);
        EXPECT_TRUE(change.written(p.folder));
        EXPECT_TRUE(change.held(*p.shop()));
    }
}

// Quitting from another workspace while the change of the one left waits
// asks; once a save of that workspace writes it, the quit goes.
TEST(RefusedChanges, AQuitFromAnotherWorkspaceAsksWhileTheChangeLeftBehindWaits) {
    LinkedProfile p;
    {
        storage::fault_testing::InjectedFault full(1, ENOSPC, true, p.folder.string());
        p.with(kRefusedChanges[0].make);
        p.switch_to("w2");
    }
    (void)p.told();
    p.with([](VelmorApp& a, auto& cx) { shell::quit_when_saved(a, cx); });
    p.ui->run_until_parked();
    EXPECT_FALSE(p.ui->app->is_quitting()) << "quit with the rename not on disk";
    ASSERT_TRUE(p.get().saves.quit_refused);
    EXPECT_NE(p.get().saves.quit_refused->find("No space left on device"), std::string::npos)
        << *p.get().saves.quit_refused;
    EXPECT_TRUE(p.get().saves.quit_refused_change);
    p.with([](VelmorApp& a) { shell::stay_after_refused_quit(a); });

    p.switch_to("w1");
    EXPECT_TRUE(kRefusedChanges[0].held(*p.shop()));
    EXPECT_TRUE(kRefusedChanges[0].written(p.folder));
    p.with([](VelmorApp& a, auto& cx) { shell::quit_when_saved(a, cx); });
    p.ui->run_until_parked();
    EXPECT_TRUE(p.ui->app->is_quitting());
}

// A start after a quit that left the change refused puts it back, and the
// window keeps it until a save writes it; a folder another program changed
// meanwhile is read as it is, and the start says the change was not put
// back.
TEST(RefusedChanges, AStartPutsBackTheChangeTheDiskRefusedOverAFolderNobodyChanged) {
    for (auto const& change : kRefusedChanges) {
        SCOPED_TRACE(change.name);
        LinkedProfile p;
        {
            storage::fault_testing::InjectedFault full(1, ENOSPC, true, p.folder.string());
            p.with(change.make);
            (void)p.told();
            p.start();
            ASSERT_NE(p.shop(), nullptr);
            EXPECT_TRUE(change.held(*p.shop())) << "the start read the folder's older state";
            EXPECT_TRUE(p.told().starts_with(coordinator::kSaveFailedNotice)) << p.get().status.text;
            p.with([](VelmorApp& a) { linked_watcher::apply_linked_change(a, kShopId); });
            EXPECT_TRUE(change.held(*p.shop()));
            EXPECT_FALSE(change.written(p.folder));
        }
        // With room again, the start's own save writes it.
        p.start();
        ASSERT_NE(p.shop(), nullptr);
        EXPECT_TRUE(change.held(*p.shop()));
        EXPECT_EQ(p.told(), coordinator::kSavedAgainNotice);
        EXPECT_TRUE(change.written(p.folder));
        EXPECT_FALSE(fs::exists(storage::root::unwritten_dir(p.root.path(), "w1")));
        p.start();
        EXPECT_TRUE(change.held(*p.shop()));
    }
    LinkedProfile p;
    {
        storage::fault_testing::InjectedFault full(1, ENOSPC, true, p.folder.string());
        p.with(kRefusedChanges[0].make);
        (void)p.told();
    }
    put_file(p.folder / "a.yml",
             "info:\n  name: A\n  seq: 1\nhttp:\n  method: GET\n  url: http://127.0.0.1:9/teammate\n");
    p.start();
    ASSERT_NE(p.shop(), nullptr);
    EXPECT_FALSE(kRefusedChanges[0].held(*p.shop()));
    EXPECT_NE(p.get().status.text.find(storage::tree_read::kChangeNotPutBack), std::string::npos)
        << p.get().status.text;
    auto const* a = domain::collection::find_request_by_id(p.shop()->items, "oc-a.yml");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->request.url, "http://127.0.0.1:9/teammate");
}

}  // namespace
}  // namespace app
