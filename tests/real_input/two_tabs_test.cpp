// Two tabs on one saved request under a real pointer and keyboard: the
// request opened with a click and again with Ctrl held, its URL edited in
// one tab and saved, then the other tab pressed. A tab never writes its
// older copy over the newer file: an unedited one takes the newer version,
// and one edited as well asks through the disk-conflict dialog.
#include "real_steps.h"

namespace real_input {
namespace {

constexpr char kOldUrl[] = "http://127.0.0.1:9/orders";

std::string page_tab(RealWindow& w, std::size_t i) { return "page-tab-" + w.model().tabs.tabs.at(i).id; }

// A click into the URL field, everything in it selected and the new URL
// typed; whether the tab took it.
bool retype_url(RealWindow& w, std::string const& url) {
    auto method = w.bounds("method-selector");
    auto send = w.bounds("send-button");
    if (!method || !send) return false;
    w.click_at({(method->right() + send->left()) / 2, method->origin.y + method->size.height / 2});
    w.tap("ctrl+a");
    w.type(url);
    return w.wait_for([&] { return w.model().active_tab().request.url == url; }, 5s);
}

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

// With autosave off, as a person who saves with Ctrl+S works.
TEST_F(RealInputTwoTabs, TabsEditedOnBothSidesAskThroughTheDiskConflict) {
    w.reset();
    put_file(
        app::storage::root::settings_file(root.path()),
        "{" + app::storage::load_testing::header("velmor-settings") +
            R"(, "onboarding_done": true, "starter_collection_seeded": true, "autosave_requests": false})");
    start();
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

}  // namespace
}  // namespace real_input
