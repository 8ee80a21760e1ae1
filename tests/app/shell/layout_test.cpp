// Panel widths and their bounds, splitter drags, fitting the panels into the
// window, the right-hand panel toggles and the request editor's sections.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/shell/sidebar_toggle.h"
#include "domain/cookies/transfer_cookie_store.h"
#include "shell_support.h"

namespace app::shell::testing {
namespace {

using model::DragKind;

// Right-hand panels grow as the pointer goes left: start value + start pointer - x. With x = -5000
// that is 400 + 5800 = 6200, cut to 1200 - 240 (sidebar) - 360 (content) = 600. A minimum wins
// over that upper bound: at a content width of 500 the bound would be negative, yet the code panel
// stays 320.
TEST(ShellLayout, DragsStayWithinEachPanelsBounds) {
    float const inf = std::numeric_limits<float>::infinity();
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        char const* name;
        DragKind kind;
        float content_width;
        // Position and value at the start of the drag. Results are measured from these: the sync
        // panel gets 400 + (800 - 700.4) = 499.6, rounded to 500.
        float start_pointer, start_value, split_height;
        // Turns the sidebar's direction round: the pointer going from 100 to 150 gives 300 - 50 =
        // 250 instead of 350.
        bool leftward;
        float x, y;
        float expected;
    } const cases[] = {
        {"code panel far to the right stops at its minimum", DragKind::CodePanel, 1200, 800, 400, 0, false,
         5000, 0, 320},
        {"code panel far to the left leaves the content 360 px", DragKind::CodePanel, 1200, 800, 400, 0,
         false, -5000, 0, 600},
        {"code panel with little space left keeps its minimum", DragKind::CodePanel, 500, 400, 320, 0, false,
         -900, 0, 320},
        {"before the window is measured there is no upper bound", DragKind::CodePanel, 0, 800, 400, 0, false,
         -5000, 0, 6200},
        {"environment panel", DragKind::SidePanel, 1200, 800, 300, 0, false, 850, 0, 280},
        {"sync panel, a fractional pointer rounds", DragKind::SyncPanel, 1200, 800, 400, 0, false, 700.4f, 0,
         500},
        {"sidebar to the right", DragKind::Sidebar, 1200, 100, 300, 0, false, 150, 0, 350},
        {"sidebar dragged from its right-hand edge leftward", DragKind::Sidebar, 1200, 100, 300, 0, true, 150,
         0, 250},
        {"sidebar stops at 240", DragKind::Sidebar, 1200, 100, 300, 0, false, -500, 0, 240},
        {"sidebar leaves the content 360 px", DragKind::Sidebar, 1200, 100, 300, 0, false, 5000, 0, 840},
        {"a 100 px split is limited to 0.06", DragKind::Split, 0, 50, 0.5f, 100, false, 0, 500, 0.06f},
        {"a 100 px split is limited to 0.94", DragKind::Split, 0, 50, 0.5f, 100, false, 0, -500, 0.94f},
        {"a 10 px split only to 0 … 1", DragKind::Split, 0, 50, 0.5f, 10, false, 0, 100, 0},
        {"a 10 px split moves freely inside", DragKind::Split, 0, 50, 0.5f, 10, false, 0, 48, 0.7f},
        {"a zero split height keeps the start", DragKind::Split, 0, 50, 0.3f, 0, false, 0, 500, 0.3f},
        {"an infinite split height keeps the start", DragKind::Split, 0, 50, 0.3f, inf, false, 0, 500, 0.3f},
        {"a NaN split height keeps the start", DragKind::Split, 0, 50, 0.3f, nan, false, 0, 500, 0.3f},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.with([&](VelmorApp& app) {
            auto& l = app.layout;
            // At its minimum, the sidebar takes 240 px of the space that bounds the code panel.
            l.sidebar_width = 240;
            l.content_width = c.content_width;
            // Closed in the sidebar cases, so the panel takes no share of the room there and the
            // sidebar may reach 1200 - 360 = 840.
            l.code_panel_open = c.kind == DragKind::CodePanel;
            l.drag = {c.kind, c.start_pointer, c.start_value, c.split_height, c.leftward};
            // Only a split uses y: 0.5 + (50 - 48) / 10 = 0.7. A height of zero, infinity or NaN
            // can't be divided by usefully, so the ratio stays at its start value.
            app.drag_splitter(c.x, c.y);
        });
        auto const& l = s.get().layout;
        float got = c.kind == DragKind::CodePanel   ? l.code_panel_width
                    : c.kind == DragKind::SidePanel ? l.env_panel_width
                    : c.kind == DragKind::SyncPanel ? l.sync_panel_width
                    : c.kind == DragKind::Sidebar   ? l.sidebar_width
                                                    : l.response_split;
        // The split ratios are fractions that a float can't hold exactly, hence the tolerance.
        EXPECT_NEAR(got, c.expected, 1e-5);
        // A split drag marks the ratio as set even when the height was unusable and the ratio did
        // not move; the width drags leave the mark alone.
        EXPECT_EQ(l.split_ratio_set, c.kind == DragKind::Split);
    }
}

// The sidebar starts at 300 and the code panel at 400, beside at least 360 px of content. At 1000
// px the sidebar gets 1000 - 400 - 360 = 240, its minimum; at 950 px the panel gets 950 - 240 -
// 360 = 350. The minimums add up to 240 + 320 + 360 = 920, so one pixel less folds the sidebar.
TEST(ShellLayout, FittingShrinksTheSidebarFirstThenThePanels) {
    struct Case {
        char const* name;
        float width;
        bool collapsed;
        float sidebar, code;
        // What fit_panels_to_width returns. It is true as soon as the content width is a new one,
        // even if no panel had to shrink.
        bool changed;
        bool folded = false;  // the sidebar gave way to the content
    } const cases[] = {
        {"1100 px: both fit beside 360 px of content", 1100, false, 300, 400, true},
        {"1000 px: the sidebar gives way", 1000, false, 240, 400, true},
        {"950 px: the sidebar stops at 240, the panel follows", 950, false, 240, 350, true},
        {"920 px: all three at their minimums", 920, false, 240, 320, true},
        {"919 px: the sidebar folds, keeping the widths it comes back with", 919, false, 240, 320, true,
         true},
        {"600 px: folded, the panel at its minimum", 600, false, 240, 320, true, true},
        {"a wide window changes nothing but the width", 1600, false, 300, 400, true},
        {"a collapsed sidebar takes no space", 800, true, 300, 400, true},
        {"300 px: every width at its minimum", 300, false, 240, 320, true, true},
        {"not measured yet", 0, false, 300, 400, false},
        {"not a number counts as not measured", std::numeric_limits<float>::quiet_NaN(), false, 300, 400,
         false},
        {"an infinite width bounds nothing", std::numeric_limits<float>::infinity(), false, 300, 400, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        bool changed = s.with([&](VelmorApp& app) {
            auto& l = app.layout;
            l.sidebar_width = 300;
            l.sidebar_collapsed = c.collapsed;
            l.code_panel_width = 400;
            l.code_panel_open = true;
            return app.fit_panels_to_width(c.width);
        });
        auto const& l = s.get().layout;
        EXPECT_EQ(l.sidebar_width, c.sidebar);
        EXPECT_EQ(l.code_panel_width, c.code);
        EXPECT_EQ(changed, c.changed);
        // A NaN stored here would spoil later comparisons and sums, so the unmeasured case must
        // leave the old width in place.
        EXPECT_FALSE(std::isnan(l.content_width));
        EXPECT_EQ(l.sidebar_folded_for_room, c.folded);
        // Folding also sets the ordinary collapsed flag; sidebar_folded_for_room is what tells a
        // fold from the user's own collapse.
        EXPECT_EQ(l.sidebar_collapsed, c.collapsed || c.folded);
    }
    // The same width again changes nothing.
    Shell s;
    EXPECT_TRUE(s.with([](VelmorApp& app) { return app.fit_panels_to_width(900); }));
    EXPECT_FALSE(s.with([](VelmorApp& app) { return app.fit_panels_to_width(900); }));
}

// A sidebar folded for room opens again with room, is saved open, and, asked
// for while the room is short, opens with the right-hand panel closed.
TEST(ShellLayout, AFoldedSidebarComesBackIsSavedOpenAndWinsWhenAskedFor) {
    Shell s;
    s.with([](VelmorApp& app) {
        app.layout.env_panel_open = true;
        // 640 - 240 - 360 leaves 40 px for a right-hand panel, too little for one, so the sidebar
        // folds.
        app.fit_panels_to_width(640);
    });
    EXPECT_TRUE(s.get().layout.sidebar_collapsed);
    EXPECT_FALSE(s.get().snapshot_for_save().sidebar_collapsed) << "saved as the user's own collapse";
    s.with([](VelmorApp& app) { app.fit_panels_to_width(1200); });
    EXPECT_FALSE(s.get().layout.sidebar_collapsed) << "did not come back";

    s.with([](VelmorApp& app) {
        app.fit_panels_to_width(640);
        // Toggling a folded sidebar opens it. The fit after it, at the same short width, must not
        // fold it again, which works because the environment panel has gone: 240 + 360 = 600 fits
        // into 640.
        app::shell::toggle_sidebar(app);
        app.fit_panels_to_width(640);
    });
    EXPECT_FALSE(s.get().layout.sidebar_collapsed);
    EXPECT_FALSE(s.get().layout.env_panel_open) << "the panel stayed beside the sidebar";

    // Collapsed by the user, it stays so in a wide window.
    s.with([](VelmorApp& app) {
        // This time the sidebar was open, so the toggle is the user's collapse: more room doesn't
        // undo it, and it is saved.
        app::shell::toggle_sidebar(app);
        app.fit_panels_to_width(1200);
    });
    EXPECT_TRUE(s.get().layout.sidebar_collapsed);
    EXPECT_TRUE(s.get().snapshot_for_save().sidebar_collapsed);
}

TEST(ShellLayout, OneRightHandPanelAtATime) {
    Shell s;
    // Taken before the setup, so the two saves expected below cover the whole block and not the
    // toggle alone.
    auto const before = s.saves();
    s.with([](VelmorApp& app) {
        open_tabs(app, 1);
        app.layout.env_panel_open = true;
        app.profile.environments.environments = {environment_named("e1", "Dev", {var("k", "v")})};
        app.layout.env_editing_id = "e1";
        // The focus and the drag below both belong to the environment panel. Opening the code
        // panel closes it, so neither may outlive it.
        app.focus_field(InputField(Tag::EnvVarKey, 0));
        app.layout.drag.kind = DragKind::SidePanel;
        // An empty cache serves as a marker: its absence afterwards shows that the toggle dropped
        // what was cached before.
        app.code_panel.cache = model::CodeCache{};
        app.toggle_code_panel();
    });
    {
        auto const& app = s.get();
        EXPECT_TRUE(app.layout.code_panel_open);
        EXPECT_FALSE(app.layout.env_panel_open);
        EXPECT_FALSE(app.focus.focused_field);
        EXPECT_EQ(app.layout.drag.kind, DragKind::None);
        EXPECT_FALSE(app.code_panel.cache);
        EXPECT_EQ(s.saves(), before + 2);
    }
    s.with([](VelmorApp& app) {
        app.code_panel.cache = model::CodeCache{};
        // The code panel is still open from the step above, so two panels are open here, and
        // opening the third has to close both.
        app.layout.scripts_panel_open = true;
        app.toggle_sync_panel();
    });
    {
        auto const& app = s.get();
        EXPECT_TRUE(app.layout.sync_panel_open);
        EXPECT_FALSE(app.layout.code_panel_open || app.layout.scripts_panel_open);
        EXPECT_FALSE(app.code_panel.cache);
    }
    // Closing a panel whose field has the focus gives the focus to the page.
    s.with([](VelmorApp& app) {
        app.focus_field(Tag::SyncSecret);
        app.toggle_sync_panel();
    });
    // Unlike the switch from one panel to another above, which left no field focused, closing the
    // last panel moves the focus to the URL.
    EXPECT_EQ(s.get().focus.focused_field, InputField(Tag::Url));
    s.with([](VelmorApp& app) {
        // The same rule for the code panel: opened, its editor focused, then closed by the second
        // toggle.
        app.toggle_code_panel();
        app.boxes.code_editor = "code";
        app.focus_field(Tag::CodeEditor);
        app.toggle_code_panel();
    });
    EXPECT_EQ(s.get().focus.focused_field, InputField(Tag::Url));
}

TEST(ShellLayout, TheCookiesSectionDropsOnlyExpiredCookies) {
    Shell s;
    // One second in the past and one hour ahead are wide enough margins that the later clock
    // reading inside select_request_section can't change which cookies count as expired.
    std::uint64_t const now = domain::cookies::system_now_ms();
    s.with([&](VelmorApp& app) {
        auto cookie = [](std::string name, std::optional<std::uint64_t> expires) {
            // Without an expiry the cookie is a session cookie, which has no time to pass and must
            // be kept.
            domain::cookies::Cookie c;
            c.name = std::move(name);
            c.domain = "example.com";
            c.path = "/";
            c.expires_at = expires;
            return c;
        };
        app.profile.cookie_jar.cookies = {cookie("gone", now - 1000), cookie("session", std::nullopt),
                                          cookie("later", now + 3'600'000)};
        app.transient.app_menu = true;
        // Section 7 is the cookies section. Choosing it does the pruning, and also closes the open
        // menu.
        app.select_request_section(7);
    });
    auto const& app = s.get();
    std::vector<std::string> names;
    for (auto const& c : app.profile.cookie_jar.cookies) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"session", "later"}));
    EXPECT_EQ(app.layout.request_panel, domain::persistence::RequestPanel::cookies);
    EXPECT_FALSE(app.transient.app_menu);
    // The strip's scroll position counts differently from the sections: section 7 is revealed as
    // entry 10, so the two numbers can't be exchanged.
    EXPECT_EQ(app.section_strip_scroll.state().reveal, 10u);
}

TEST(ShellLayout, SubSectionsDropTheFocusOfTheFieldsTheyHide) {
    using domain::persistence::ScriptTab;
    using domain::persistence::VarsTab;
    struct Case {
        char const* name;
        InputField focused;
        // Picks the selector under test: the vars sections if true, the script sections if false.
        bool vars;
        bool dropped;
    } const cases[] = {
        {"a request variable", InputField(Tag::RequestVarValue, 0), true, true},
        {"a capture", InputField(Tag::EnvCaptureName, 0), true, true},
        {"the URL under the vars", Tag::Url, true, false},
        {"a script", Tag::ScriptTests, false, true},
        {"an assertion", InputField(Tag::AssertOperator, 0), false, true},
        {"the shared script stays", InputField::scope_script(domain::opencollection::ScriptKind::tests),
         false, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        auto const before = s.saves();
        s.with([&](VelmorApp& app) {
            open_tabs(app, 1);
            // Set directly, so nothing that focus_field does besides enters the count of saves.
            app.focus.focused_field = c.focused;
            if (c.vars)
                app.select_vars_section(VarsTab::post);
            else
                app.select_script_section(ScriptTab::tests);
        });
        // Only fields inside the sections being switched lose the focus. The URL lies outside
        // them, and the shared script is not one of the request's own scripts.
        EXPECT_EQ(!s.get().focus.focused_field, c.dropped);
        // The change of section is saved once, whether or not a focus was dropped.
        EXPECT_EQ(s.saves(), before + 1);
        // Selecting the same one again does nothing.
        s.with([&](VelmorApp& app) {
            app.focus.focused_field = c.focused;
            if (c.vars)
                app.select_vars_section(VarsTab::post);
            else
                app.select_script_section(ScriptTab::tests);
        });
        // Holds even for the fields that lost the focus the first time: no section is left, so no
        // field gets hidden.
        EXPECT_TRUE(s.get().focus.focused_field);
        EXPECT_EQ(s.saves(), before + 1);
    }
}

}  // namespace
}  // namespace app::shell::testing
