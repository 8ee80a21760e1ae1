// What the real-input journeys share: a profile whose workspace links a
// collection folder of a few requests, the window opened on it through the
// X server, and the steps a person takes to reach things in the sidebar.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "components/scrollbars.h"
#include "journeys/journey_steps.h"
#include "support/real_input/real_window.h"

namespace real_input {

using journeys::find_request;
using journeys::put_file;
using journeys::TempDir;

// A request file of the collection folder.
inline void put_request(fs::path const& folder, std::string const& file, std::string const& name,
                        std::string const& url, int seq) {
    put_file(folder / file, "info:\n  name: " + name + "\n  type: http\n  seq: " + std::to_string(seq) +
                                "\nhttp:\n  method: GET\n  url: " + url + "\n");
}

// The text with every line feed made CR LF, as git checks out for Windows.
inline std::string with_crlf(std::string_view text) {
    std::string out;
    for (auto c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The settings of one who saves with Ctrl+S, for the next start of the
// profile at `root`.
inline void put_autosave_off(fs::path const& root) {
    put_file(
        app::storage::root::settings_file(root),
        "{" + app::storage::load_testing::header("velmor-settings") +
            R"(, "onboarding_done": true, "starter_collection_seeded": true, "autosave_requests": false})");
}

// The collection "Orders API" with the requests "List orders" and "Get order".
inline fs::path put_orders_collection(fs::path const& root) {
    auto const folder = root / "user" / "orders-api";
    put_file(folder / "opencollection.yml", "info:\n  name: Orders API\n");
    put_request(folder, "list-orders.yml", "List orders", "http://127.0.0.1:9/orders", 1);
    put_request(folder, "get-order.yml", "Get order", "http://127.0.0.1:9/orders/1", 2);
    journeys::put_profile(root, folder);
    return folder;
}

// The folder "Users" with the request "List users", in the collection's folder.
inline void put_users_folder(fs::path const& collection) {
    put_file(collection / "users" / "folder.yml", "info:\n  name: Users\n  type: folder\n");
    put_request(collection / "users", "list-users.yml", "List users", "http://127.0.0.1:9/users", 1);
}

// Each test starts the application on a profile with "Orders API" (the
// fixture's name is in every test's name, so `ctest -R RealInput` runs them
// all).
class RealInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        put_orders_collection(root.path());
        start();
    }
    // A window on the profile, after the last one closed (a restart).
    void start() {
        w.reset();
        w = std::make_unique<RealWindow>(root.path());
        if (!w->error.empty()) VELMOR_NO_WINDOW(w->error);
        ASSERT_TRUE(w->loaded()) << w->error;
    }

    // Started again with autosave off, as a person who saves with Ctrl+S works.
    void autosave_off() {
        w.reset();
        put_autosave_off();
        start();
    }
    // The settings of one who saves with Ctrl+S, for the next start.
    void put_autosave_off() { real_input::put_autosave_off(root.path()); }
    // Ctrl+Q as a person presses it; true once the application has quit,
    // which is after its last saves are written.
    bool quit_by_keys() {
        if (!w->x->tap("ctrl+q")) return false;
        return w->wait_for([&] { return w->app.ui->has_quit(); }, 30s);
    }

    // The pointer presses the window's close button as a person does,
    // without waiting on a frame (there is none once it has quit); false
    // when the button is not drawn.
    bool press_close() {
        auto const p = w->centre("close");
        if (!p) return false;
        w->x->move_to(*p);
        w->x->sync();
        w->x->press(1);
        w->x->release(1);
        return true;
    }
    // "Quit Anyway" of the quit's question pressed; true once the
    // application has quit.
    bool press_quit_anyway() {
        auto const at = w->centre("quit-save-quit");
        if (!at) return false;
        w->x->move_to(*at);
        w->x->sync();
        w->x->press();
        w->x->release();
        return w->wait_for([&] { return w->app.ui->has_quit(); }, 30s);
    }
    // The close button pressed; true once the quit's question shows, false
    // when the window quit without asking. `each_look` runs at every look.
    template <class F>
    bool close_asks(F&& each_look) {
        if (!press_close()) return false;
        bool const settled = w->wait_for(
            [&] {
                each_look();
                return w->bounds("quit-save-prompt").has_value() || w->app.ui->is_quitting();
            },
            30s);
        return settled && !w->app.ui->is_quitting();
    }
    // The close button pressed; true once the application has quit.
    bool close_by_button() {
        return press_close() && w->wait_for([&] { return w->app.ui->has_quit(); }, 30s);
    }

    TempDir root;
    std::unique_ptr<RealWindow> w;
};

// "Orders API" with a folder "Users" beside its two requests, autosave off;
// not started.
class RealInputWithUsers : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        put_orders_collection(root.path());
        put_users_folder(folder());
        put_autosave_off();
    }
    fs::path folder() { return root.path() / "user" / "orders-api"; }
    domain::collection::RequestCollection const& orders() {
        return w->model().profile.collection_list().at(0);
    }
};

// Types the text at the end of the URL field, pressed between the method
// picker and Send as a person does; false when either is not drawn.
inline bool type_at_url_end(RealWindow& w, std::string_view text) {
    auto const method = w.bounds("method-selector");
    auto const send = w.bounds("send-button");
    if (!method || !send) return false;
    w.click_at({(method->right() + send->left()) / 2, method->origin.y + method->size.height / 2});
    w.tap("End");
    return w.type(text);
}

// The collection's request of that name, by its row in the sidebar: the
// Collections view, the collection opened when it is closed; the row's
// element id, or empty when it is not drawn.
inline std::string request_row(RealWindow& w, std::string const& name) {
    auto const* r = find_request(w.app, name);
    if (!r) return "";
    std::string const row = "collection-item-main-" + r->id;
    if (w.centre(row)) return row;
    if (!w.click("segment-1")) return "";
    auto const& collections = w.model().profile.collection_list();
    if (!w.centre(row) && !collections.empty()) w.click("collection-header-" + collections[0].id);
    return w.centre(row) ? row : "";
}

// The Collections view shown, and the loaded collection of that name in it;
// none when there is no such collection.
inline domain::collection::RequestCollection const* collections_view_of(RealWindow& w,
                                                                        std::string_view name) {
    if (!w.click("segment-1")) return nullptr;
    auto const& list = w.model().profile.collection_list();
    auto it = std::ranges::find_if(list, [&](auto const& c) { return c.name == name; });
    return it == list.end() ? nullptr : &*it;
}

// "List orders" opened in the active tab by a click on its row.
inline bool click_list_orders(RealWindow& w) {
    auto const row = request_row(w, "List orders");
    return !row.empty() && w.click(row) &&
           w.wait_for([&] { return w.model().active_tab().request.url == "http://127.0.0.1:9/orders"; });
}

// Whether the request file holds the URL as its "url:" line.
inline bool file_has_url(fs::path const& file, std::string const& url) {
    return journeys::file_text(file).find("url: " + url + "\n") != std::string::npos;
}

// The element id of the i-th request tab in the title bar.
inline std::string page_tab(RealWindow& w, std::size_t i) {
    return "page-tab-" + w.model().tabs.tabs.at(i).id;
}

// Ctrl and a click on the request's row: the request in a new tab; false
// when no tab opened.
inline bool open_in_new_tab(RealWindow& w, std::string const& name) {
    auto const row = request_row(w, name);
    if (row.empty()) return false;
    auto const n = w.model().tabs.tabs.size();
    w.x->key_down("Control_L");
    w.click(row);
    w.x->key_up("Control_L");
    return w.wait_for([&] { return w.model().tabs.tabs.size() == n + 1; });
}

// A click on the i-th request tab of the title bar, until it is shown.
inline bool show_page_tab(RealWindow& w, std::size_t i) {
    return w.click(page_tab(w, i)) &&
           w.wait_for([&] { return w.model().active_tab().id == w.model().tabs.tabs.at(i).id; });
}

// A click into the URL field, everything in it selected and the new URL
// typed; whether the tab took it.
inline bool retype_url(RealWindow& w, std::string const& url) {
    auto method = w.bounds("method-selector");
    auto send = w.bounds("send-button");
    if (!method || !send) return false;
    w.click_at({(method->right() + send->left()) / 2, method->origin.y + method->size.height / 2});
    w.tap("ctrl+a");
    w.type(url);
    return w.wait_for([&] { return w.model().active_tab().request.url == url; }, 5s);
}

// The thumb of the scrollbar `bar_id` over the uniform list as the last frame
// laid it out; none when the list fits.
inline std::optional<components::ScrollbarGeometry> list_thumb(
    RealWindow& w, std::string const& bar_id, platform::ui::UniformListScrollHandle const& list) {
    auto const bar = w.bounds(bar_id);
    if (!bar) return std::nullopt;
    auto const& s = list.state();
    float const content = s.item_height * static_cast<float>(s.count);
    auto const g = components::scrollbar_geometry(bar->top(), bar->size.height,
                                                  std::max(content - s.bounds.size.height, 0.f), s.offset);
    if (!g.visible) return std::nullopt;
    return g;
}

}  // namespace real_input
