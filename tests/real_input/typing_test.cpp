// Typing after a press that moves the focus by itself: "+" opens a tab with
// its URL focused, "Add header" a row with its key focused. What is typed
// next keeps its capitals and shifted signs, as the keyboard sends them.
#include "real_steps.h"

namespace real_input {
namespace {

// A click into a field, the way to the URL field a person takes first.
bool click_url(RealWindow& w) {
    auto method = w.bounds("method-selector");
    auto send = w.bounds("send-button");
    if (!method || !send) return false;
    w.click_at({(method->right() + send->left()) / 2, method->origin.y + method->size.height / 2});
    return true;
}

TEST_F(RealInput, PlusThenAUrlWithCapitalsAndAColon) {
    ASSERT_TRUE(w->click(request_row(*w, "List orders")));
    ASSERT_TRUE(click_url(*w));
    // Typed twice: right after the press on "+" that follows the click into
    // the first tab's URL, and once more after a click in the sidebar.
    for (int round = 0; round < 2; ++round) {
        auto const tabs = w->model().tabs.tabs.size();
        ASSERT_TRUE(w->click("request-tab-add-button"));
        ASSERT_TRUE(w->wait_for([&] { return w->model().tabs.tabs.size() == tabs + 1; }, 5s));
        ASSERT_TRUE(w->type("http://X.Y/AB:CD"));
        EXPECT_EQ(w->model().active_tab().request.url, "http://X.Y/AB:CD") << "round " << round;
        w->click(request_row(*w, "Get order"));
    }
    if (auto img = w->read_back()) RealWindow::save_png("real-input-typed-url", *img);
}

TEST_F(RealInput, AddHeaderThenAKeyWithCapitals) {
    ASSERT_TRUE(w->click(request_row(*w, "List orders")));
    ASSERT_TRUE(click_url(*w));
    ASSERT_TRUE(w->click("request-tab-headers")) << "no Headers tab";
    ASSERT_TRUE(w->wait_for([&] { return w->centre("add-header-button").has_value(); }, 5s));
    ASSERT_TRUE(w->click("add-header-button"));
    ASSERT_TRUE(w->wait_for([&] { return !w->model().active_tab().request.headers.empty(); }, 5s));
    ASSERT_TRUE(w->type("X-Trace-ID"));
    EXPECT_EQ(w->model().active_tab().request.headers.back().key, "X-Trace-ID");
}

}  // namespace
}  // namespace real_input
