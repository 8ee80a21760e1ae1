// The Settings tab's switches under a real pointer with two request tabs
// open: a switch turned off in one tab is drawn off there and on in the
// other, which still has it on; a press on the other tab's switch turns
// that tab's setting off and draws it so; and a switch whose setting
// changed some other way (the reset) is drawn as the setting is.
#include "real_steps.h"

namespace real_input {
namespace {

namespace pui = platform::ui;
using Settings = domain::request::RequestSettings;

struct Switch {
    char const* id;
    bool Settings::*flag;
};
Switch const kSwitches[] = {
    {"request-verify-ssl", &Settings::verify_ssl},
    {"request-follow-redirects", &Settings::follow_redirects},
    {"request-encode-url", &Settings::encode_url},
};

class RealInputTabSwitches : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        auto const folder = put_orders_collection(root.path());
        put_request(folder, "find-order.yml", "Find order", "http://127.0.0.1:9/orders/find", 3);
        start();
    }
    std::optional<Bounds> track(char const* id) { return w->window().bounds_of(pui::ElementId(id, 0)); }
    // Where the knob is drawn in the frame on the screen: 0 off, 14 on.
    std::optional<float> knob(char const* id) {
        auto const t = track(id);
        if (!t) return std::nullopt;
        for (auto const& p : w->window().scene().primitives)
            if (auto const* q = std::get_if<pui::QuadPrimitive>(&p); q && q->bounds.size.width == 12 &&
                                                                     q->bounds.size.height == 12 &&
                                                                     t->contains(q->bounds.center()))
                return q->bounds.left() - (t->left() + 1 + 2);
        return std::nullopt;
    }
    // The switch drawn at rest in the given state.
    ::testing::AssertionResult drawn(char const* id, bool on) {
        // The knob moves for 0.28 s after a press.
        (void)w->wait_for([&] { return !w->model().named_animation_running(w->app.ui->dispatcher().now()); });
        w->settle();
        auto const at = knob(id);
        if (!at) return ::testing::AssertionFailure() << "no knob drawn";
        if (std::abs(*at - (on ? 14.f : 0.f)) > 0.5f)
            return ::testing::AssertionFailure()
                   << "the knob is drawn at " << *at << " px, " << (on ? "off" : "on")
                   << " for a setting that is " << (on ? "on" : "off");
        return ::testing::AssertionSuccess();
    }
    // A left press on the switch's track; whether it was drawn.
    bool press(char const* id) {
        auto const t = track(id);
        if (!t) return false;
        w->click_at(t->center());
        return true;
    }
    bool setting(std::size_t tab, Switch const& s) {
        return w->model().tabs.tabs.at(tab).request.settings.*s.flag;
    }
    bool show_tab(std::size_t i) {
        return show_page_tab(*w, i) && (track(kSwitches[0].id) || w->click("request-tab-settings")) &&
               w->wait_for([&] { return track(kSwitches[0].id).has_value(); }, 5s);
    }
};

TEST_F(RealInputTabSwitches, EachTabsSwitchesShowThatTabsSettings) {
    auto& w = *this->w;
    ASSERT_TRUE(click_list_orders(w));
    ASSERT_TRUE(open_in_new_tab(w, "Get order"));
    for (auto const& s : kSwitches) {
        SCOPED_TRACE(s.id);
        ASSERT_TRUE(show_tab(0));
        ASSERT_TRUE(setting(0, s) && setting(1, s));
        EXPECT_TRUE(drawn(s.id, true));
        // Off in the first tab: drawn off there.
        ASSERT_TRUE(press(s.id));
        ASSERT_FALSE(setting(0, s));
        EXPECT_TRUE(drawn(s.id, false));
        if (auto shot = w.read_back())
            RealWindow::save_png(std::string("real-input-") + s.id + "-off", *shot);

        // The second tab still has it on, and shows it on.
        ASSERT_TRUE(show_tab(1));
        EXPECT_TRUE(setting(1, s));
        EXPECT_TRUE(drawn(s.id, true));
        if (s.flag == &Settings::follow_redirects) {
            EXPECT_TRUE(w.app.shows_text("Max redirects")) << "following, without its limit";
        }
        if (auto shot = w.read_back())
            RealWindow::save_png(std::string("real-input-") + s.id + "-other-tab", *shot);
        // A press there turns that tab's setting off, and it is drawn off.
        ASSERT_TRUE(press(s.id));
        EXPECT_FALSE(setting(1, s));
        EXPECT_TRUE(drawn(s.id, false));
        ASSERT_TRUE(press(s.id));
        EXPECT_TRUE(setting(1, s));
        EXPECT_TRUE(drawn(s.id, true));

        // Back in the first tab: still off, drawn off.
        ASSERT_TRUE(show_tab(0));
        EXPECT_FALSE(setting(0, s));
        EXPECT_TRUE(drawn(s.id, false));
        ASSERT_TRUE(press(s.id));
        ASSERT_TRUE(setting(0, s));
    }

    // Another request loaded into the same tab: its switches show its own
    // settings, not where the last presses left the knobs.
    ASSERT_TRUE(show_tab(0));
    for (auto const& s : kSwitches) ASSERT_TRUE(press(s.id));
    ASSERT_TRUE(w.wait_for([&] { return !w.model().active_request_unsaved(); }, 10s))
        << "autosave wrote nothing";
    auto const tab_id = w.model().active_tab().id;
    auto const row = request_row(w, "Find order");
    ASSERT_FALSE(row.empty());
    ASSERT_TRUE(w.click(row));
    ASSERT_TRUE(
        w.wait_for([&] { return w.model().active_tab().request.url == "http://127.0.0.1:9/orders/find"; }));
    ASSERT_EQ(w.model().active_tab().id, tab_id) << "the request opened in a tab of its own";
    if (!track(kSwitches[0].id)) {
        ASSERT_TRUE(w.click("request-tab-settings"));
    }
    for (auto const& s : kSwitches) {
        SCOPED_TRACE(s.id);
        ASSERT_TRUE(setting(0, s));
        EXPECT_TRUE(drawn(s.id, true));
    }
    if (auto shot = w.read_back()) RealWindow::save_png("real-input-switches-another-request", *shot);
}

}  // namespace
}  // namespace real_input
