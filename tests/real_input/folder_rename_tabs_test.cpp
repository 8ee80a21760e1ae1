// A folder renamed in the sidebar while its requests are open in tabs and
// the folder in a runner tab: every tab then saves to the file at its new
// place by Ctrl+S, before and after a restart, and the runner tab still
// names its folder; a folder inside it renamed next takes its tab along too.
// A session written before the rename and restored after it still finds
// its requests, and a folder another program moves takes its tabs along.
#include "app/runner/runner_ops.h"
#include "app/storage/root/paths.h"
#include "real_steps.h"

namespace real_input {
namespace {

constexpr char kGetItem[] = "http://127.0.0.1:9/items/1";
constexpr char kFindItem[] = "http://127.0.0.1:9/find";

class RealInputFolderRename : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        folder = put_orders_collection(root.path());
        put_file(folder / "items" / "folder.yml", "info:\n  name: Items\n  type: folder\n");
        put_request(folder / "items", "get-item.yml", "Get item", kGetItem, 1);
        put_file(folder / "items" / "deep" / "folder.yml", "info:\n  name: Deep\n  type: folder\n");
        put_request(folder / "items" / "deep", "find-item.yml", "Find item", kFindItem, 1);
        put_autosave_off();
        start();
    }

    std::string folder_id(std::string const& name) {
        std::function<std::string(std::vector<domain::collection::CollectionItem> const&)> walk =
            [&](auto const& items) -> std::string {
            for (auto const& item : items)
                if (auto const* f = item.folder()) {
                    if (f->name == name) return f->id;
                    if (auto id = walk(f->children); !id.empty()) return id;
                }
            return "";
        };
        for (auto const& c : w->model().profile.collection_list())
            if (auto id = walk(c.items); !id.empty()) return id;
        return "";
    }
    // The folder's header drawn in the Collections view, opened.
    ::testing::AssertionResult show_open(std::string const& name) {
        if (request_row(*w, "List orders").empty())
            return ::testing::AssertionFailure() << "no collection rows";
        auto const id = folder_id(name);
        if (id.empty()) return ::testing::AssertionFailure() << "no folder " << name;
        if (!w->model().layout.expanded_collections.contains(id) && !w->click("folder-header-" + id))
            return ::testing::AssertionFailure() << "no header of " << name;
        return ::testing::AssertionSuccess();
    }
    // The request opened in a tab of its own by a Ctrl+click on its row.
    ::testing::AssertionResult open_in_new_tab(std::string const& name) {
        auto const row = request_row(*w, name);
        if (row.empty()) return ::testing::AssertionFailure() << "no row of " << name;
        auto const before = w->model().tabs.tabs.size();
        w->x->key_down("Control_L");
        w->click(row);
        w->x->key_up("Control_L");
        if (!w->wait_for([&] { return w->model().tabs.tabs.size() == before + 1; }))
            return ::testing::AssertionFailure() << "Ctrl+click opened no tab for " << name;
        return ::testing::AssertionSuccess();
    }
    // The folder renamed from its context menu, typed and ended by Enter.
    ::testing::AssertionResult rename_folder(std::string const& name, std::string const& to) {
        if (auto shown = show_open(name); !shown) return shown;
        auto const id = folder_id(name);
        if (!w->click("folder-header-" + id, 3) || !w->click("folder-menu-rename"))
            return ::testing::AssertionFailure() << "no Rename in the menu of " << name;
        w->type(to);
        w->tap("Return");
        if (folder_id(to).empty())
            return ::testing::AssertionFailure() << "no folder " << to << " after Enter";
        return ::testing::AssertionSuccess();
    }
    // The request tab showing the URL, pressed in the title bar; its URL
    // typed onto and saved with Ctrl+S; whether the file took it.
    ::testing::AssertionResult edit_and_save(std::string const& url, fs::path const& file,
                                             std::string const& mark) {
        auto const& tabs = w->model().tabs.tabs;
        auto it = std::ranges::find_if(tabs, [&](auto const& t) { return t.request.url.starts_with(url); });
        if (it == tabs.end()) return ::testing::AssertionFailure() << "no tab of " << url;
        auto const id = it->id;
        if (!w->click("page-tab-" + id) || !w->wait_for([&] { return w->model().tabs.active_id == id; }, 5s))
            return ::testing::AssertionFailure() << "the tab of " << url << " did not come up";
        auto const typed = w->model().active_tab().request.url + mark;
        if (!retype_url(*w, typed)) return ::testing::AssertionFailure() << "the URL field took no typing";
        w->tap("ctrl+s");
        if (!w->wait_for([&] { return file_has_url(file, typed); }, 10s))
            return ::testing::AssertionFailure()
                   << file << " did not take " << typed << "; status: " << w->model().status.text;
        if (w->model().status.is_error)
            return ::testing::AssertionFailure() << "status says: " << w->model().status.text;
        return ::testing::AssertionSuccess();
    }
    // The request of the folder and the one of the folder inside it in
    // tabs of their own, and the folder in a runner tab.
    void open_pages() {
        ASSERT_TRUE(show_open("Items"));
        ASSERT_TRUE(show_open("Deep"));
        ASSERT_TRUE(open_in_new_tab("Get item"));
        ASSERT_TRUE(open_in_new_tab("Find item"));
        ASSERT_TRUE(w->click("folder-header-" + folder_id("Items"), 3));
        ASSERT_TRUE(w->click("folder-menu-run")) << "no Run in the folder menu";
        ASSERT_TRUE(w->wait_for([&] { return w->model().runners.tabs.size() == 1; }));
        ASSERT_EQ(runner_title(), "Orders API / Items");
    }
    std::string runner_title() {
        auto const& runners = w->model().runners.tabs;
        return runners.empty() ? "(no runner tab)" : app::runner::runner_tab_title(w->model(), runners[0]);
    }
    void restart() {
        ASSERT_TRUE(quit_by_keys()) << "status: " << w->model().status.text;
        start();
    }

    fs::path folder;
};

TEST_F(RealInputFolderRename, TabsAndTheRunnerTabFollowTheRenamedFolderOverRestarts) {
    open_pages();
    // Kept over a restart from before the rename.
    restart();
    ASSERT_TRUE(rename_folder("Items", "Goods"));
    ASSERT_TRUE(w->wait_for([&] { return fs::exists(folder / "goods" / "get-item.yml"); }, 10s));
    if (auto img = w->read_back()) RealWindow::save_png("real-input-folder-renamed-tabs", *img);

    auto save_each = [&](std::string const& mark) {
        EXPECT_TRUE(edit_and_save(kGetItem, folder / "goods" / "get-item.yml", mark)) << mark;
        EXPECT_TRUE(edit_and_save(kFindItem, folder / "goods" / "deep" / "find-item.yml", mark)) << mark;
        EXPECT_FALSE(fs::exists(folder / "items" / "get-item.yml")) << "the old file came back";
        EXPECT_EQ(runner_title(), w->model().profile.collection_list().at(0).name + " / Goods") << mark;
    };
    save_each("?a=1");
    ASSERT_TRUE(w->click("page-tab-" + w->model().runners.tabs.at(0).id));
    if (auto img = w->read_back()) RealWindow::save_png("real-input-folder-renamed-runner", *img);
    restart();
    save_each("&b=2");

    // The collection renamed as well keeps its tabs and its runner tab.
    auto const& c = w->model().profile.collection_list().at(0);
    ASSERT_TRUE(w->click("collection-header-" + c.id, 3));
    ASSERT_TRUE(w->click("collection-menu-rename"));
    w->type("Shop API");
    w->tap("Return");
    ASSERT_TRUE(w->wait_for(
        [&] {
            return journeys::file_text(folder / "opencollection.yml").find("Shop API") != std::string::npos;
        },
        10s));
    save_each("&s=1");
    restart();
    save_each("&s=2");

    // A folder inside the renamed one, renamed in its turn.
    ASSERT_TRUE(rename_folder("Deep", "Deeper"));
    auto const deeper = folder / "goods" / "deeper" / "find-item.yml";
    ASSERT_TRUE(w->wait_for([&] { return fs::exists(deeper); }, 10s));
    EXPECT_TRUE(edit_and_save(kFindItem, deeper, "&c=3"));
    restart();
    EXPECT_TRUE(edit_and_save(kFindItem, deeper, "&d=4"));
    EXPECT_TRUE(edit_and_save(kGetItem, folder / "goods" / "get-item.yml", "&d=4"));
    EXPECT_EQ(runner_title(), "Shop API / Goods");
}

// The session as it was before the rename, read by a start that finds the
// files at their new places, as after a save cut short between the two.
TEST_F(RealInputFolderRename, ASessionFromBeforeTheRenameFindsTheMovedRequests) {
    open_pages();
    ASSERT_TRUE(quit_by_keys());
    auto const session = app::storage::root::session_file_path(root.path(), "w1");
    auto const before_rename = journeys::file_text(session);
    ASSERT_FALSE(before_rename.empty());
    start();
    ASSERT_TRUE(rename_folder("Items", "Goods"));
    ASSERT_TRUE(w->wait_for([&] { return fs::exists(folder / "goods" / "get-item.yml"); }, 10s));
    ASSERT_TRUE(quit_by_keys());
    put_file(session, before_rename);
    start();
    EXPECT_EQ(runner_title(), "Orders API / Goods");
    EXPECT_TRUE(edit_and_save(kGetItem, folder / "goods" / "get-item.yml", "?e=5"));
    EXPECT_TRUE(edit_and_save(kFindItem, folder / "goods" / "deep" / "find-item.yml", "?e=5"));
    EXPECT_FALSE(fs::exists(folder / "items" / "get-item.yml"));
    if (auto img = w->read_back()) RealWindow::save_png("real-input-folder-renamed-old-session", *img);
}

// Another program moves the folder beside the window (a `git mv` in a shell):
// once the window has read the folder again, its tabs are on the files at
// their new place and its runner tab on the folder.
TEST_F(RealInputFolderRename, TabsFollowAFolderAnotherProgramMoved) {
    open_pages();
    ASSERT_FALSE(HasFatalFailure());
    fs::rename(folder / "items", folder / "goods");
    // Read again at once, as the folder watcher would in a while.
    ASSERT_TRUE(w->click("collection-header-" + w->model().profile.collection_list().at(0).id, 3));
    ASSERT_TRUE(w->click("collection-menu-reload"));
    ASSERT_TRUE(w->wait_for(
        [&] {
            auto const* r = find_request(w->app, "Get item");
            return r && r->id == "oc-goods/get-item.yml";
        },
        10s))
        << "the window did not read the moved folder";
    EXPECT_TRUE(edit_and_save(kGetItem, folder / "goods" / "get-item.yml", "?m=1"));
    EXPECT_TRUE(edit_and_save(kFindItem, folder / "goods" / "deep" / "find-item.yml", "?m=1"));
    EXPECT_EQ(runner_title(), "Orders API / Items");
    EXPECT_FALSE(fs::exists(folder / "items"));
}

}  // namespace
}  // namespace real_input
