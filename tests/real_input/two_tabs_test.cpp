// Two tabs on one saved request under a real pointer and keyboard: the
// request opened with a click and again with Ctrl held, its URL edited in
// one tab and saved, then the other tab pressed. A tab never writes its
// older copy over the newer file: an unedited one takes the newer version,
// and one edited as well asks through the disk-conflict dialog.
#include "real_steps.h"

namespace real_input {
namespace {

constexpr char kOldUrl[] = "http://127.0.0.1:9/orders";

class RealInputTwoTabs : public RealInput {
protected:
    // "List orders" in two tabs: opened by a click, then by a Ctrl+click.
    void open_twice() {
        auto const row = request_row(*w, "List orders");
        ASSERT_FALSE(row.empty()) << "the request row is not drawn";
        w->click(row);
        ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == kOldUrl; }));
        w->x->key_down("Control_L");
        w->click(row);
        w->x->key_up("Control_L");
        ASSERT_TRUE(w->wait_for([&] { return w->model().tabs.tabs.size() == 2; }))
            << "Ctrl+click opened no second tab";
        for (auto const& t : w->model().tabs.tabs) ASSERT_EQ(t.saved_request_id, list_id());
        ASSERT_EQ(w->model().tabs.active_id, w->model().tabs.tabs[1].id);
    }
    std::string list_id() { return find_request(w->app, "List orders")->id; }
    std::string file() { return journeys::file_text(folder() / "list-orders.yml"); }
    fs::path folder() { return root.path() / "user" / "orders-api"; }
    bool file_has(std::string const& url) { return file().find("url: " + url + "\n") != std::string::npos; }
    bool press_tab(std::size_t i) {
        auto const id = w->model().tabs.tabs.at(i).id;
        return w->click(page_tab(*w, i)) && w->wait_for([&] { return w->model().tabs.active_id == id; }, 5s);
    }
    // Ctrl+Q, and the window on the profile again.
    void restart() {
        ASSERT_TRUE(quit_by_keys()) << "Ctrl+Q did not end the application";
        start();
    }
};

TEST_F(RealInputTwoTabs, AnUneditedTabTakesTheNewerVersionAndNeverWritesItsOwn) {
    open_twice();
    // The second tab's edit reaches the file by autosave.
    ASSERT_TRUE(retype_url(*w, "http://127.0.0.1:9/orders?page=2"));
    ASSERT_TRUE(w->wait_for([&] { return file_has("http://127.0.0.1:9/orders?page=2"); }, 10s)) << file();

    ASSERT_TRUE(press_tab(0));
    EXPECT_TRUE(w->wait_for([&] {
        return w->model().active_tab().request.url == "http://127.0.0.1:9/orders?page=2";
    })) << "the first tab still shows "
        << w->model().active_tab().request.url;
    // Longer than autosave takes to write an edit: the file keeps the newer URL.
    EXPECT_FALSE(w->wait_for([&] { return !file_has("http://127.0.0.1:9/orders?page=2"); }, 3s))
        << "the first tab wrote its old copy back; status: " << w->model().status.text << "\n"
        << file();

    // Ctrl+S in the unedited tab writes nothing older either.
    w->tap("ctrl+s");
    EXPECT_TRUE(file_has("http://127.0.0.1:9/orders?page=2")) << file();
    if (auto img = w->read_back()) RealWindow::save_png("real-input-two-tabs-in-step", *img);

    // An edit in this tab, now in step with the file, is saved as before.
    ASSERT_TRUE(retype_url(*w, "http://127.0.0.1:9/orders?page=3"));
    EXPECT_TRUE(w->wait_for([&] { return file_has("http://127.0.0.1:9/orders?page=3"); }, 10s)) << file();
}

TEST_F(RealInputTwoTabs, TabsEditedOnBothSidesAskThroughTheDiskConflict) {
    autosave_off();
    open_twice();
    // The first tab's edit stays unsaved while the second saves its own.
    ASSERT_TRUE(press_tab(0));
    ASSERT_TRUE(retype_url(*w, "http://127.0.0.1:9/orders?mine=1"));
    ASSERT_TRUE(press_tab(1));
    ASSERT_TRUE(retype_url(*w, "http://127.0.0.1:9/orders?theirs=1"));
    w->tap("ctrl+s");
    ASSERT_TRUE(w->wait_for([&] { return file_has("http://127.0.0.1:9/orders?theirs=1"); }, 10s)) << file();

    // Back in the first tab, neither copy is lost: the dialog asks, and
    // Ctrl+S there writes nothing until it is answered.
    ASSERT_TRUE(press_tab(0));
    EXPECT_TRUE(w->wait_for([&] { return w->bounds("disk-conflict-modal").has_value(); }, 5s))
        << "no disk-conflict dialog; status: " << w->model().status.text;
    EXPECT_EQ(w->model().active_tab().request.url, "http://127.0.0.1:9/orders?mine=1");
    w->tap("Escape");
    EXPECT_FALSE(w->bounds("disk-conflict-modal"));
    w->tap("ctrl+s");
    EXPECT_TRUE(w->wait_for([&] { return w->bounds("disk-conflict-modal").has_value(); }, 5s))
        << "Ctrl+S did not ask; status: " << w->model().status.text;
    EXPECT_FALSE(w->wait_for([&] { return !file_has("http://127.0.0.1:9/orders?theirs=1"); }, 2s))
        << "the first tab wrote over the newer file; status: " << w->model().status.text;
    if (auto img = w->read_back()) RealWindow::save_png("real-input-two-tabs-conflict", *img);

    // "Overwrite Disk" is the user's choice to keep this tab's edit.
    ASSERT_TRUE(w->click("disk-conflict-overwrite")) << "no Overwrite Disk button";
    EXPECT_TRUE(w->wait_for([&] { return file_has("http://127.0.0.1:9/orders?mine=1"); }, 10s)) << file();
    EXPECT_FALSE(w->bounds("disk-conflict-modal"));
    // The second tab, unedited since its save, takes that version when shown.
    ASSERT_TRUE(press_tab(1));
    EXPECT_TRUE(w->wait_for(
        [&] { return w->model().active_tab().request.url == "http://127.0.0.1:9/orders?mine=1"; }));
    w->tap("ctrl+s");
    EXPECT_TRUE(file_has("http://127.0.0.1:9/orders?mine=1")) << file();
}

// The session keeps what each tab last agreed with the file, so after a
// restart the unedited tab still takes the version the other one wrote and
// never writes its older copy over it.
TEST_F(RealInputTwoTabs, ARestoredUneditedTabTakesTheNewerVersion) {
    constexpr char kNewUrl[] = "http://127.0.0.1:9/orders?v=2";
    open_twice();
    ASSERT_TRUE(retype_url(*w, kNewUrl));
    ASSERT_TRUE(w->wait_for([&] { return file_has(kNewUrl); }, 10s)) << file();
    restart();

    ASSERT_EQ(w->model().tabs.tabs.size(), 2u);
    ASSERT_TRUE(press_tab(0));
    EXPECT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == kNewUrl; }))
        << "the restored tab still shows " << w->model().active_tab().request.url;
    // Longer than autosave takes to write an edit.
    EXPECT_FALSE(w->wait_for([&] { return !file_has(kNewUrl); }, 4s))
        << "the restored tab wrote its old copy back; status: " << w->model().status.text << "\n"
        << file();
    EXPECT_NE(w->model().status.text, app::kSavedRequestToCollection);
    EXPECT_FALSE(w->bounds("disk-conflict-modal"));
    if (auto img = w->read_back()) RealWindow::save_png("real-input-restored-tab-took-newer", *img);
}

// With autosave off, edits live in the session across the restart: a tab's
// own edit is still its own (Ctrl+S writes it), and a tab edited while the
// file changed as well asks through the disk-conflict dialog.
TEST_F(RealInputTwoTabs, RestoredTabsKeepTheirEditsAndAskWhenBothSidesChanged) {
    constexpr char kMine[] = "http://127.0.0.1:9/orders?mine=1";
    constexpr char kTheirs[] = "http://127.0.0.1:9/orders?theirs=1";
    constexpr char kOwn[] = "http://127.0.0.1:9/orders/1?own=1";
    autosave_off();
    open_twice();
    ASSERT_TRUE(press_tab(0));
    ASSERT_TRUE(retype_url(*w, kMine));
    ASSERT_TRUE(press_tab(1));
    ASSERT_TRUE(retype_url(*w, kTheirs));
    w->tap("ctrl+s");
    ASSERT_TRUE(w->wait_for([&] { return file_has(kTheirs); }, 10s)) << file();
    // "Get order" in a third tab, edited and not saved.
    auto const get = request_row(*w, "Get order");
    ASSERT_FALSE(get.empty());
    w->x->key_down("Control_L");
    w->click(get);
    w->x->key_up("Control_L");
    ASSERT_TRUE(w->wait_for([&] { return w->model().tabs.tabs.size() == 3; }));
    ASSERT_TRUE(retype_url(*w, kOwn));
    restart();

    ASSERT_EQ(w->model().tabs.tabs.size(), 3u);
    ASSERT_TRUE(press_tab(0));
    EXPECT_TRUE(w->wait_for([&] { return w->bounds("disk-conflict-modal").has_value(); }, 5s))
        << "no disk-conflict dialog after the restart; status: " << w->model().status.text;
    EXPECT_EQ(w->model().active_tab().request.url, kMine);
    w->tap("ctrl+s");
    EXPECT_FALSE(w->wait_for([&] { return !file_has(kTheirs); }, 2s))
        << "the restored tab wrote over the newer file; status: " << w->model().status.text;
    if (auto img = w->read_back()) RealWindow::save_png("real-input-restored-tab-conflict", *img);
    w->tap("Escape");
    EXPECT_FALSE(w->bounds("disk-conflict-modal"));

    // The tab that saved is in step; the third keeps its own edit and
    // writes it.
    ASSERT_TRUE(press_tab(1));
    EXPECT_EQ(w->model().active_tab().request.url, kTheirs);
    ASSERT_TRUE(press_tab(2));
    EXPECT_EQ(w->model().active_tab().request.url, kOwn);
    w->tap("ctrl+s");
    EXPECT_TRUE(w->wait_for(
        [&] { return journeys::file_text(folder() / "get-order.yml").find(kOwn) != std::string::npos; }, 10s))
        << journeys::file_text(folder() / "get-order.yml");
    EXPECT_FALSE(w->bounds("disk-conflict-modal"));
    EXPECT_TRUE(file_has(kTheirs)) << file();
}

}  // namespace
}  // namespace real_input
