// Changes of a linked collection that a full disk refuses, one of each kind
// (a folder, request and collection rename, a request's and a folder's
// removal): the linked folder's reload of the failed save's own writes and
// a switch to another workspace and back keep the change, no status says
// every change is on disk while it waits, a close asks about it from the
// other workspace too, and once there is room the next save writes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>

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
constexpr char kStoreId[] = "l2";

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

std::string link_of(char const* id, fs::path const& folder) {
    return R"({"id": ")" + std::string(id) + R"(", "path": ")" + folder.string() + R"(", "order": 1})";
}

// Workspace "w1" linking "Shop", and "w2" with nothing or, with `store`,
// linking a second "Shop" in "shop-two" (faults within `folder` reach it
// too), opened for real.
struct LinkedProfile {
    TempDir root;
    fs::path folder = root.path() / "shop";
    fs::path store = root.path() / "shop-two";
    std::unique_ptr<coordinator::StorageWriter> writer = real_writer();
    std::unique_ptr<platform::ui::TestApp> ui;
    platform::ui::Entity<VelmorApp> app;

    explicit LinkedProfile(bool with_store = false) {
        put_small_shop(folder);
        put_profile(root.path(), true, link_of(kShopId, folder));
        if (with_store) put_small_shop(store);
        storage::load_testing::put_workspace(root.path(), "work--w2", "w2", 2000, 1,
                                             with_store ? link_of(kStoreId, store) : "");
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
    RequestCollection const* shop(char const* id = kShopId) {
        for (auto const& c : get().profile.collection_list())
            if (c.id == id) return &c;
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
    EXPECT_NE(p.told().find(storage::tree_read::kNotPutBackLead), std::string::npos) << p.get().status.text;
    auto const* a = domain::collection::find_request_by_id(p.shop()->items, "oc-a.yml");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->request.url, "http://127.0.0.1:9/teammate");
}

// The request "R1" of the collection in the active tab, its URL typed
// over and saved into its file (Ctrl+S).
void save_edited_r1(LinkedProfile& p, char const* collection_id, char const* url) {
    auto const* c = p.shop(collection_id);
    ASSERT_NE(c, nullptr);
    // After a folder rename the request has its new place.
    auto const requests = domain::collection::collect_requests(c->items);
    auto const r1 = std::ranges::find(requests, std::string("R1"), &domain::collection::SavedRequest::name);
    ASSERT_NE(r1, requests.end());
    std::string const id = (*r1)->id;
    p.with([&](VelmorApp& a) { library::load_request_into_active_tab(a, collection_id, id); });
    p.with([&](VelmorApp& a) {
        a.active_tab_mut().request.url = url;
        a.save_request_to_collection();
    });
}

// A close while the disk refuses changes: the session keeps the open tab's
// own edit, so that alone lets the window go; a rename it refused is in no
// session, so the close asks about it whatever tab edit waits beside it,
// in this workspace or another.
TEST(RefusedChanges, AQuitAsksWhileAChangeTheSessionDoesNotKeepIsRefused) {
    struct Case {
        char const* name;
        bool rename;
        bool tab_edit;
        // The tab edit in "w2", after the rename in "w1".
        bool edit_in_other_workspace;
        bool asks;
    } const cases[] = {
        {"a folder rename refused alone", true, false, false, true},
        {"a tab's edit refused alone", false, true, false, false},
        {"a folder rename and a tab's edit refused", true, true, false, true},
        {"a folder rename and a tab's edit refused in different workspaces", true, true, true, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedProfile p(true);
        storage::fault_testing::InjectedFault full(1, ENOSPC, true, p.folder.string());
        if (c.rename) {
            p.with(kRefusedChanges[0].make);
            EXPECT_TRUE(p.told().starts_with(coordinator::kSaveFailedNotice)) << p.get().status.text;
        }
        if (c.edit_in_other_workspace) p.switch_to("w2");
        if (c.tab_edit) {
            save_edited_r1(p, c.edit_in_other_workspace ? kStoreId : kShopId, "http://127.0.0.1:9/typed");
            EXPECT_TRUE(p.told().starts_with(coordinator::kSaveFailedNotice)) << p.get().status.text;
        }
        p.with([](VelmorApp& a, auto& cx) { shell::quit_when_saved(a, cx); });
        p.ui->run_until_parked();
        EXPECT_EQ(p.ui->app->is_quitting(), !c.asks);
        EXPECT_EQ(p.get().saves.quit_refused.has_value(), c.asks);
        if (!c.asks) continue;
        // The session was written: the question is about the change.
        EXPECT_TRUE(p.get().saves.quit_refused_change);
        ASSERT_TRUE(p.get().saves.quit_refused);
        EXPECT_NE(p.get().saves.quit_refused->find("No space left on device"), std::string::npos)
            << *p.get().saves.quit_refused;
    }
}

// "Shop" as `put_small_shop` makes it, with a README the collection does
// not read.
void put_readme(fs::path const& folder) { put_file(folder / "README.md", "# Shop\n"); }

// The kept copies a load did not put back, each folder below the
// workspace's.
std::vector<fs::path> copies_not_put_back(fs::path const& root) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto const& e : fs::directory_iterator(storage::root::not_put_back_dir(root, "w1"), ec))
        out.push_back(e.path());
    return out;
}

// After Quit Anyway on a folder rename the disk refused, something changes
// in the folder before the next start. A file the collection does not read
// leaves the rename to be put back and written; a change to a file it
// reads, or a folder it can no longer read, gives the rename up: the start
// says so in words of its own, naming the collection and the rename, and
// where the copy is kept, which no later save removes; and no save says
// every change is on disk.
TEST(RefusedChanges, AStartPutsBackARefusedChangeUnlessAFileTheCollectionReadsChanged) {
    struct Case {
        char const* name;
        std::function<void(fs::path const&)> change;
        bool put_back;
        std::string_view because;
    } const cases[] = {
        {"a README removed", [](fs::path const& f) { fs::remove(f / "README.md"); }, true, {}},
        {"a file beside the requests added",
         [](fs::path const& f) { put_file(f / "notes.txt", "to do\n"); },
         true,
         {}},
        {"a request's file changed",
         [](fs::path const& f) {
             put_file(
                 f / "a.yml",
                 "info:\n  name: A\n  seq: 1\nhttp:\n  method: GET\n  url: http://127.0.0.1:9/teammate\n");
         },
         false, storage::tree_read::kFolderChangedSince},
        {"a request's file added",
         [](fs::path const& f) {
             put_file(f / "b.yml",
                      "info:\n  name: B\n  seq: 3\nhttp:\n  method: GET\n  url: http://127.0.0.1:9/b\n");
         },
         false, storage::tree_read::kFolderChangedSince},
        {"an environment added",
         [](fs::path const& f) {
             put_file(f / "environments/dev.yml", "name: Dev\nvariables:\n  - name: host\n    value: h\n");
         },
         false, storage::tree_read::kFolderChangedSince},
        {"the folder no longer a collection", [](fs::path const& f) { fs::remove(f / "opencollection.yml"); },
         false, storage::tree_read::kFolderUnreadable},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedProfile p;
        put_readme(p.folder);
        {
            storage::fault_testing::InjectedFault full(1, ENOSPC, true, p.folder.string());
            p.with(kRefusedChanges[0].make);
            (void)p.told();
        }
        c.change(p.folder);
        p.start();
        ASSERT_NE(p.shop(), nullptr);
        auto const said = p.told();
        if (c.put_back) {
            EXPECT_TRUE(kRefusedChanges[0].held(*p.shop())) << "the start dropped the rename";
            EXPECT_EQ(said, coordinator::kSavedAgainNotice);
            EXPECT_TRUE(kRefusedChanges[0].written(p.folder));
            EXPECT_TRUE(copies_not_put_back(p.root.path()).empty());
            continue;
        }
        EXPECT_FALSE(kRefusedChanges[0].held(*p.shop()));
        EXPECT_TRUE(p.get().status.is_error);
        EXPECT_EQ(said.find("could not load"), std::string::npos) << said;
        auto const copies = copies_not_put_back(p.root.path());
        ASSERT_EQ(copies.size(), 1u);
        // Named as the window shows it.
        EXPECT_EQ(said, storage::tree_read::not_put_back_text(
                            p.shop()->name, "the folder “Items” renamed to “Things”", c.because, copies[0]));
        // Where the user can take it back: the folder as the window held it.
        EXPECT_TRUE(fs::exists(copies[0] / "things/r1.yml"));
        EXPECT_FALSE(fs::exists(copies[0] / "items"));
        EXPECT_FALSE(fs::exists(storage::root::unwritten_dir(p.root.path(), "w1") / kShopId));

        // Saves that go through, one after another failed, keep it and do
        // not say every change is on disk.
        p.with([](VelmorApp& a) { a.save(); });
        if (p.shop()->unreachable) continue;
        {
            storage::fault_testing::InjectedFault full(1, ENOSPC, true, p.folder.string());
            p.with(kRefusedChanges[1].make);
            (void)p.told();
        }
        p.with([](VelmorApp& a) { a.save(); });
        EXPECT_EQ(p.told(), std::string(coordinator::kSavedAgainButNotPutBack) + copies[0].string());
        EXPECT_TRUE(fs::exists(copies[0] / "things/r1.yml"));
        p.start();
        EXPECT_EQ(copies_not_put_back(p.root.path()), copies);
        EXPECT_EQ(p.told().find(storage::tree_read::kNotPutBackLead), std::string::npos);
    }
}

// A kept copy that cannot be read back is told with where it stays, and no
// save removes it.
TEST(RefusedChanges, AKeptCopyThatCannotBeReadIsToldAndStays) {
    struct Case {
        char const* name;
        // The kept copy's folder.
        std::function<void(fs::path const&)> damage;
        std::optional<std::string_view> collection;
    } const cases[] = {
        {"its record damaged", [](fs::path const& kept) { put_file(kept / ".velmor-unwritten", "velmor"); },
         std::nullopt},
        {"its collection file damaged",
         [](fs::path const& kept) { put_file(kept / "opencollection.yml", "info: [\n"); }, "Shop"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedProfile p;
        {
            storage::fault_testing::InjectedFault full(1, ENOSPC, true, p.folder.string());
            p.with(kRefusedChanges[0].make);
            (void)p.told();
        }
        auto const kept = storage::root::unwritten_dir(p.root.path(), "w1") / kShopId;
        ASSERT_TRUE(fs::exists(kept / "things/r1.yml"));
        c.damage(kept);
        p.start();
        ASSERT_NE(p.shop(), nullptr);
        EXPECT_FALSE(kRefusedChanges[0].held(*p.shop()));
        auto const copies = copies_not_put_back(p.root.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(p.told(), storage::tree_read::unreadable_copy_text(c.collection, copies[0]));
        EXPECT_TRUE(p.get().status.is_error);
        EXPECT_TRUE(fs::exists(copies[0] / "things/r1.yml"));
        p.with([](VelmorApp& a) { a.save(); });
        p.start();
        EXPECT_TRUE(fs::exists(copies[0] / "things/r1.yml"));
    }
}

}  // namespace
}  // namespace app
