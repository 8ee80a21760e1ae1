// Request tabs in the title bar under a real pointer: two requests opened
// from the sidebar (the second with Ctrl held, into a tab of its own), each
// tab pressed in turn, then the close mark of the inactive one.
#include "real_steps.h"

namespace real_input {
namespace {

TEST_F(RealInput, RequestTabsArePressedAndClosed) {
    auto& w = *this->w;

    auto const list = request_row(w, "List orders");
    ASSERT_FALSE(list.empty()) << "the request row is not drawn";
    w.click(list);
    ASSERT_TRUE(
        w.wait_for([&] { return w.model().active_tab().request.url == "http://127.0.0.1:9/orders"; }));
    auto const get = request_row(w, "Get order");
    ASSERT_FALSE(get.empty());
    w.x->key_down("Control_L");
    w.click(get);
    w.x->key_up("Control_L");
    ASSERT_TRUE(w.wait_for([&] { return w.model().tabs.tabs.size() >= 2; })) << "Ctrl+click opened no tab";
    std::size_t const n = w.model().tabs.tabs.size();
    ASSERT_TRUE(w.settle());
    if (auto img = w.read_back()) RealWindow::save_png("real-input-tabs", *img);

    for (std::size_t i : {n - 2, n - 1, n - 2}) {
        auto const id = w.model().tabs.tabs.at(i).id;
        ASSERT_TRUE(w.click(page_tab(w, i))) << "tab " << i << " is not drawn";
        EXPECT_TRUE(w.wait_for([&] { return w.model().tabs.active_id == id; }, 5s))
            << "pressing tab " << i << " did not make it active";
    }
    // The close mark of the inactive last tab closes it and leaves the active one.
    auto const active = w.model().tabs.active_id;
    auto const closing = w.model().tabs.tabs.at(n - 1).id;
    w.hover(*w.centre(page_tab(w, n - 1)));
    ASSERT_TRUE(w.click(page_tab(w, n - 1) + "-close"));
    EXPECT_TRUE(w.wait_for([&] { return w.model().tabs.tabs.size() == n - 1; }, 5s))
        << "the close mark did nothing";
    EXPECT_EQ(w.model().tabs.active_id, active);
    EXPECT_TRUE(std::ranges::none_of(w.model().tabs.tabs, [&](auto const& t) { return t.id == closing; }));
}

// At 1440x900 five tabs have their full width: the strip takes the room
// beside the window buttons before it makes a tab narrower.
TEST_F(RealInput, WideWindowKeepsTabsAtFullWidth) {
    auto& w = *this->w;
    w.x->place(0, 0);
    while (w.model().tabs.tabs.size() < 5) {
        auto const n = w.model().tabs.tabs.size();
        ASSERT_TRUE(w.click("request-tab-add-button"));
        ASSERT_TRUE(w.wait_for([&] { return w.model().tabs.tabs.size() == n + 1; }, 5s));
    }
    ASSERT_TRUE(w.resize({1440, 900}));
    for (std::size_t i = 0; i < w.model().tabs.tabs.size(); ++i) {
        auto b = w.bounds(page_tab(w, i));
        ASSERT_TRUE(b) << "tab " << i << " is not drawn";
        EXPECT_GE(b->size.width, 189.f) << "tab " << i << " is cut to " << b->size.width;
    }
    auto const add = w.bounds("request-tab-add-button");
    auto const last = w.bounds(page_tab(w, w.model().tabs.tabs.size() - 1));
    ASSERT_TRUE(add && last);
    EXPECT_LT(add->left() - last->right(), 200.f) << "a wide gap sits beside the tabs";
    if (auto img = w.fresh_frame()) RealWindow::save_png("real-input-tabs-1440", *img);
}

}  // namespace
}  // namespace real_input
