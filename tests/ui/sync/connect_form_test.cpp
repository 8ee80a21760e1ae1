// The connect form's Connect/Create switch drawn headless: both slots are
// measured while it is laid out, the indicator stands on the chosen slot,
// and a press slides it to the other over 0.28 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ui/chrome/chrome_support.h"
#include "ui/sync/sync_panel.h"

namespace ui::sync {
namespace {

namespace pui = platform::ui;
using namespace std::chrono_literals;

struct FormFixture : chrome::testing::ChromeFixture {
    pui::TestWindow window() {
        auto w = open({420, 900}, [](chrome::ViewContext const& cx) { return render_sync_panel(cx); });
        w.draw();
        w.draw();
        return w;
    }
    // A running slide asks for frames.
    void redraw() {
        t.app->update(app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& cx) { cx.notify(); });
    }
    // What the frame upkeep does each frame for this indicator.
    void aim() {
        t.app->update(app, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) {
            auto& a = v.animations;
            app::model::retarget_to_slot(a.two_strip, a.sync_form_indicator, v.sync.setup_create_tab ? 1 : 0,
                                         t.dispatcher->now());
            cx.notify();
        });
    }
};

TEST(sync_connect_form, TheSwitchMeasuresBothSlotsAndItsIndicatorSlidesToTheChosenOne) {
    FormFixture f;
    auto w = f.window();
    auto const connect = w.bounds(pui::ElementId("segment", 0));
    auto const create = w.bounds(pui::ElementId("segment", 1));
    auto const frame = w.bounds(pui::ElementId("sync-form-switch"));
    ASSERT_TRUE(connect && create && frame);
    EXPECT_FLOAT_EQ(frame->size.width, 180);
    EXPECT_FLOAT_EQ(connect->size.height, 22);

    // Slots are kept relative to the switch, so the indicator lands on them
    // wherever the panel sits.
    auto const& strip = f.read().animations.two_strip;
    ASSERT_TRUE(strip[0].recorded && strip[1].recorded);
    EXPECT_FLOAT_EQ(strip[0].width, connect->size.width);
    EXPECT_FLOAT_EQ(strip[1].width, create->size.width);
    EXPECT_FLOAT_EQ(strip[1].x - strip[0].x, create->origin.x - connect->origin.x);

    // Before the upkeep aims it, the indicator stands on Connect.
    auto at = w.bounds(pui::ElementId("segment-indicator"));
    ASSERT_TRUE(at);
    EXPECT_FLOAT_EQ(at->origin.x, connect->origin.x);
    EXPECT_FLOAT_EQ(at->size.width, connect->size.width);
    EXPECT_FLOAT_EQ(at->size.height, 22) << "inset by the 3 px padding";
    f.aim();
    w.draw();
    EXPECT_FALSE(f.read().animations.sync_form_indicator.start) << "the first aim places it at once";

    ASSERT_TRUE(w.click_on(pui::ElementId("segment", 1)));
    EXPECT_TRUE(f.read().sync.setup_create_tab);
    EXPECT_TRUE(w.bounds(pui::ElementId("sync-create-remote")));
    f.aim();
    f.t.advance_clock(140ms);
    w.draw();
    at = w.bounds(pui::ElementId("segment-indicator"));
    ASSERT_TRUE(at);
    // Half way the back-ease is at 1 - 2.4/8 + 1.4/4 = 1.05: just past Create.
    EXPECT_NEAR(at->origin.x, connect->origin.x + (create->origin.x - connect->origin.x) * 1.05f, 0.01f);
    f.t.advance_clock(200ms);
    f.redraw();
    w.draw();
    at = w.bounds(pui::ElementId("segment-indicator"));
    ASSERT_TRUE(at);
    EXPECT_FLOAT_EQ(at->origin.x, create->origin.x);
    EXPECT_FLOAT_EQ(at->size.width, create->size.width);

    ASSERT_TRUE(w.click_on(pui::ElementId("segment", 0)));
    EXPECT_FALSE(f.read().sync.setup_create_tab);
    EXPECT_TRUE(w.bounds(pui::ElementId("sync-add-remote")));
}

TEST(sync_connect_form, TheNewRepoLinkOpensGithubAndTheCreateHintsEndWithTheirCheck) {
    FormFixture f;
    auto w = f.window();
    auto texts = [&] {
        std::vector<std::string> out;
        for (auto const* p : w.scene().all<pui::TextPrimitive>()) out.push_back(p->text);
        return out;
    };
    auto shown = texts();
    EXPECT_NE(std::ranges::find(shown, "Need a repo? Create one at"), shown.end());
    EXPECT_NE(std::ranges::find(shown, "github.com/new"), shown.end());
    ASSERT_TRUE(w.click_on(pui::ElementId("sync-open-github-new")));
    auto const& calls = f.t.platform->calls;
    EXPECT_NE(std::ranges::find(calls, "open_url https://github.com/new"), calls.end());
    EXPECT_EQ(f.read().status.text, "Opened https://github.com/new");
    EXPECT_FALSE(f.read().status.is_error);

    ASSERT_TRUE(w.click_on(pui::ElementId("segment", 1)));
    w.draw();
    shown = texts();
    EXPECT_FALSE(w.bounds(pui::ElementId("sync-open-github-new")));
    // The hint wraps; its lines read as one text.
    std::string joined;
    for (auto const& t : shown) joined += t + " ";
    EXPECT_NE(joined.find("Check it ended up private afterwards."), std::string::npos) << joined;
}

// The address is shown without its surrounding spaces; a blank one shows the
// example and makes either action button ask for it, starting nothing.
TEST(sync_connect_form, ABlankAddressAsksForOneAndSpacesAreTrimmed) {
    struct Case {
        char const* typed;
        char const* shown;
        bool create;
    };
    for (auto const& c : {Case{"", "git@github.com:you/velmor-data.git", false},
                          Case{"  \t ", "git@github.com:you/velmor-data.git", false},
                          Case{"   ", "git@github.com:you/velmor-data.git", true},
                          Case{"  git@host:me/sync.git  ", "git@host:me/sync.git", false}}) {
        FormFixture f;
        f.model().boxes.sync_remote_url = c.typed;
        f.model().sync.setup_create_tab = c.create;
        auto w = f.window();
        bool shown = false;
        for (auto const* p : w.scene().all<pui::TextPrimitive>()) shown |= p->text == c.shown;
        EXPECT_TRUE(shown) << "[" << c.typed << "]";
        if (std::string_view(c.typed).find('@') != std::string::npos) continue;
        ASSERT_TRUE(w.click_on(pui::ElementId(c.create ? "sync-create-remote" : "sync-add-remote")));
        EXPECT_TRUE(f.read().git_host->sync_url_prompt) << "[" << c.typed << "]";
        ASSERT_TRUE(f.read().focus.focused_field);
        EXPECT_EQ(f.read().focus.focused_field->tag(), app::model::InputFieldTag::SyncRemoteUrl);
        EXPECT_TRUE(f.read().sync.op.idle());
    }
}

// What each of the form's presses changes: the card's button and the
// address box ask for the address, the close button returns the panel to
// the connected row without touching the connection.
TEST(sync_connect_form, PressesOfTheCardAndTheForm) {
    using Tag = app::model::InputFieldTag;
    struct Case {
        char const* press;
        bool connected;
        bool form_open_after;
        bool prompt_after;
        bool focused_after;
    };
    Case const cases[] = {
        {"sync-empty-connect", false, true, false, true},
        {"sync-url-field", false, false, true, true},
        {"sync-url-field", true, true, true, true},
        {"sync-form-close", true, false, false, false},
    };
    for (auto const& c : cases) {
        FormFixture f;
        if (c.connected) {
            f.model().sync.remote = domain::sync::SyncRemote{"git@host:me/sync.git", {}};
            f.model().sync.setup_open = true;
        }
        auto w = f.window();
        ASSERT_TRUE(w.click_on(pui::ElementId(c.press))) << c.press;
        w.draw();
        auto const& m = f.read();
        EXPECT_EQ(m.sync.setup_open, c.form_open_after) << c.press;
        EXPECT_EQ(m.git_host->sync_url_prompt, c.prompt_after) << c.press;
        bool const focused = m.focus.focused_field && m.focus.focused_field->tag() == Tag::SyncRemoteUrl;
        EXPECT_EQ(focused, c.focused_after) << c.press;
        EXPECT_EQ(m.sync.remote.has_value(), c.connected) << c.press;
        EXPECT_TRUE(m.sync.op.idle()) << c.press;
        if (std::string_view(c.press) == "sync-form-close") {
            EXPECT_FALSE(w.bounds(pui::ElementId("sync-connect-form")));
            EXPECT_TRUE(w.bounds(pui::ElementId("sync-connected-url")));
        }
    }
    // Without a repository there is nothing to close.
    FormFixture f;
    auto w = f.window();
    EXPECT_FALSE(w.bounds(pui::ElementId("sync-form-close")));
}

// No press of the card or the form reaches what lies behind the panel,
// where the root's press handler would close the open menus and completion
// lists.
TEST(sync_connect_form, NoPressGoesBehindThePanel) {
    struct Case {
        pui::ElementId press;
        bool connected, create;
    };
    Case const cases[] = {
        {pui::ElementId("segment", 0), false, true},
        {pui::ElementId("segment", 1), false, false},
        {pui::ElementId("sync-empty-connect"), false, false},
        {pui::ElementId("sync-url-field"), false, false},
        {pui::ElementId("sync-open-github-new"), false, false},
        {pui::ElementId("sync-add-remote"), false, false},
        {pui::ElementId("sync-create-remote"), false, true},
        {pui::ElementId("sync-form-close"), true, false},
    };
    for (auto const& c : cases) {
        FormFixture f;
        if (c.connected) {
            f.model().sync.remote = domain::sync::SyncRemote{"git@host:me/sync.git", {}};
            f.model().sync.setup_open = true;
        }
        f.model().sync.setup_create_tab = c.create;
        auto behind = std::make_shared<int>(0);
        auto w = f.open({420, 900}, [behind](chrome::ViewContext const& cx) {
            return pui::div()
                .size_full()
                .flex_col()
                .on_mouse_down(pui::MouseButton::Left,
                               [behind](pui::MouseDownEvent const&, pui::Window&, pui::App&) { ++*behind; })
                .child(render_sync_panel(cx))
                .into_any();
        });
        w.draw();
        w.draw();
        auto const create_before = f.read().sync.setup_create_tab;
        ASSERT_TRUE(w.click_on(c.press)) << c.press.text();
        EXPECT_EQ(*behind, 0) << c.press.text();
        if (c.press == pui::ElementId("segment", 1)) {
            EXPECT_NE(f.read().sync.setup_create_tab, create_before);
        }
    }
}

// A long address stays on one line inside the box, cut with "…".
TEST(sync_connect_form, ALongAddressIsCutOnOneLine) {
    FormFixture f;
    f.model().boxes.sync_remote_url = "git@host.example:" + std::string(300, 'a') + ".git";
    auto w = f.window();
    auto const box = w.bounds(pui::ElementId("sync-url-field"));
    ASSERT_TRUE(box);
    std::vector<pui::TextPrimitive const*> lines;
    for (auto const* t : w.scene().all<pui::TextPrimitive>())
        if (t->text.starts_with("git@host.example:")) lines.push_back(t);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]->text.ends_with("\u2026")) << lines[0]->text;
    EXPECT_LE(lines[0]->origin.x + lines[0]->line.width, box->origin.x + box->size.width);
}

}  // namespace
}  // namespace ui::sync
