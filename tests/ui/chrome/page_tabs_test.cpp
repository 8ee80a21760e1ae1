// The title bar's page tabs: the per-tab flags, the frame's sizes and
// reveal, the close button and the left-button-only presses, and the git
// pages' labels and tooltips.
#include <gtest/gtest.h>

#include <chrono>

#include "ui/chrome/chrome_support.h"
#include "ui/chrome/page_tabs.h"

namespace ui::chrome {
namespace {

using namespace std::chrono_literals;
using testing::ChromeFixture;
using Kind = app::model::ActivePage::Kind;

// Puts the elements from render_page_tabs into one row, 32 px high, and opens a window on it. The
// builder reads the view context each time it runs, so a test changes the model first and calls
// draw() before it looks at bounds or the scene.
platform::ui::TestWindow open_strip(ChromeFixture& f) {
    return f.open({1040, 200}, [](ViewContext const& cx) {
        auto strip = platform::ui::div().id("strip").flex_row().w_full().h(32);
        for (auto& tab : render_page_tabs(cx)) strip.child(std::move(tab));
        return std::move(strip).into_any();
    });
}

// Needs no window: drawn_page_tabs works from the read model alone, and a model without open tabs
// gives an empty list.
TEST(page_tabs, FlagsFollowTheDrawnTabs) {
    ChromeFixture f;
    EXPECT_TRUE(drawn_page_tabs(f.read()).empty());
    f.open_tab();
    f.open_tab();
    f.open_tab();
    f.open_tab();
    // Ids count from 1 in the order of opening, so this picks the tab at index 2 and leaves one
    // inactive tab to its right.
    f.model().select_request_tab("request-tab-3");
    auto tabs = drawn_page_tabs(f.read());
    // Must stop the test on a mismatch, since the loop below indexes a table of exactly four
    // entries.
    ASSERT_EQ(tabs.size(), 4u);
    struct Flags {
        bool active, first, after_inactive;
    };
    // after_inactive looks at the left neighbour only. Tab 1 has none, tabs 2 and 3 follow an
    // inactive tab (tab 3 although it is active itself), and tab 4 follows the active one.
    Flags const expected[] = {
        {false, true, false}, {false, false, true}, {true, false, true}, {false, false, false}};
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(tabs[i].flags.is_active, expected[i].active) << i;
        EXPECT_EQ(tabs[i].flags.is_first, expected[i].first) << i;
        EXPECT_EQ(tabs[i].flags.after_inactive, expected[i].after_inactive) << i;
    }
}

TEST(page_tabs, SizesSeparatorsAndTheCloseButton) {
    ChromeFixture f;
    // Without this the first draw would show the tabs at the start of their reveal, and the width
    // checks below would fail.
    f.model().settings.animations = false;
    f.open_tab();
    f.open_tab("POST");
    // The URL goes to whichever tab is active at this point, so it has to be set before the third
    // tab opens and before the selection moves.
    f.model().active_tab_mut().request.url =
        "https://example.com/a/very/long/path/that/never/fits/inside/one/tab/of/the/strip/at/all";
    f.open_tab();
    f.model().select_request_tab("request-tab-1");
    auto w = open_strip(f);
    w.draw();
    // The same width is expected for all three, so neither the method nor the long URL may stretch
    // a tab.
    for (auto id : {"page-tab-request-tab-1", "page-tab-request-tab-2", "page-tab-request-tab-3"}) {
        auto b = w.bounds(id);
        ASSERT_TRUE(b) << id;
        EXPECT_EQ(b->size.width, kTabWidth) << id;
        EXPECT_EQ(b->size.height, 32) << id;
    }
    // A press on the close button closes that tab only.
    EXPECT_TRUE(w.click_on("page-tab-request-tab-2-close"));
    EXPECT_EQ(f.read().tabs.tabs.size(), 2u);
    // The closed tab was not the active one, so the selection must stay where it was: the press
    // may not also count as a press on the tab.
    EXPECT_EQ(f.read().tabs.active_id, "request-tab-1");
    // Only the left button activates.
    auto third = *w.center("page-tab-request-tab-3");
    // The centre is looked up after tab 2 has closed, because tab 3 has moved left into its place
    // by then.
    w.click({third.x - 40, third.y}, platform::ui::MouseButton::Right);
    w.click({third.x - 40, third.y}, platform::ui::MouseButton::Middle);
    EXPECT_EQ(f.read().tabs.active_id, "request-tab-1");
    // The same point with the default left button does activate, which shows that the two presses
    // above were refused for their button and had not missed the tab.
    w.click({third.x - 40, third.y});
    EXPECT_EQ(f.read().tabs.active_id, "request-tab-3");
}

// The strip as drawn: separators only between two inactive tabs, the active
// tab's background, and an inactive tab's close button hidden until the
// pointer is over its tab; only the left button closes.
TEST(page_tabs, SeparatorsBackgroundsAndHiddenCloseButtonsAsDrawn) {
    ChromeFixture f;
    f.model().settings.animations = false;
    for (int i = 0; i < 4; ++i) f.open_tab();
    // With the third of four tabs active, the strip holds a first tab, a pair of inactive
    // neighbours, the active tab and a tab right after it.
    f.model().select_request_tab("request-tab-3");
    auto w = open_strip(f);
    w.draw();
    auto const roles = Roles::from(f.read().themes.active_palette());
    // Collected anew on each call, because the pointers belong to the scene of the latest draw.
    auto quads = [&] { return w.scene().all<platform::ui::QuadPrimitive>(); };
    // Finds the icon by its path and by its centre lying inside the close button. The result is 0
    // both for a transparent icon and for a button or icon that is not there, so "hidden" covers
    // either.
    auto close_alpha = [&](std::string const& tab) {
        auto b = w.bounds((tab + "-close").c_str());
        for (auto const* s : w.scene().all<platform::ui::SvgPrimitive>())
            if (b && s->path == "icons/x.svg" && b->contains(s->bounds.center())) return s->color.a;
        return 0.f;
    };
    // A separator belongs to the right-hand tab of an inactive pair, hence only tab 2: tab 1 has
    // no left neighbour, tab 3 is active and tab 4 follows the active tab.
    struct Case {
        char const* tab;
        bool separator, active;
    } const cases[] = {
        {"page-tab-request-tab-1", false, false},
        {"page-tab-request-tab-2", true, false},
        {"page-tab-request-tab-3", false, true},
        {"page-tab-request-tab-4", false, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.tab);
        auto tab = w.bounds(c.tab);
        ASSERT_TRUE(tab);
        bool separator = false, filled = false;
        // The scan does not stop at a match, so where several quads fit, the last one in the scene
        // decides.
        for (auto const* q : quads()) {
            // Placed inside the tab's 1 px borders.
            float const dx = q->bounds.left() - tab->left(), dy = q->bounds.top() - tab->top() - 8;
            // A 16 px line centred in the 32 px strip starts 8 px down, which dy already
            // subtracts. The 0 to 1 px of slack on both axes allows for the border: a tab at (200,
            // 0) accepts a line at (201, 9), with dx and dy both 1.
            if (q->bounds.size.width == 1 && q->bounds.size.height == 16 && dx >= 0 && dx <= 1 && dy >= 0 &&
                dy <= 1)
                separator = q->background == roles.border;
            // Only a quad with exactly the tab's bounds counts as its background, so smaller quads
            // inside the tab are passed over.
            if (q->bounds == *tab) filled = q->background == roles.editor_background;
        }
        EXPECT_EQ(separator, c.separator);
        EXPECT_EQ(filled, c.active);
        // The pointer is not over the strip yet, so the active tab alone shows its close button.
        EXPECT_EQ(close_alpha(c.tab) > 0, c.active);
    }
    // The pointer over an inactive tab shows its close button.
    w.mouse_move(*w.center("page-tab-request-tab-1"));
    w.draw();
    EXPECT_GT(close_alpha("page-tab-request-tab-1"), 0);
    // The hover reaches just the tab under the pointer and not its neighbour.
    EXPECT_EQ(close_alpha("page-tab-request-tab-2"), 0);
    // Middle and right presses on a close button close nothing.
    auto const close = *w.center("page-tab-request-tab-2-close");
    w.click(close, platform::ui::MouseButton::Middle);
    w.click(close, platform::ui::MouseButton::Right);
    EXPECT_EQ(f.read().tabs.tabs.size(), 4u);
    EXPECT_EQ(f.read().tabs.active_id, "request-tab-3");
    // The left button at the same point closes the tab although its icon was hidden, and the
    // active tab keeps its selection.
    w.click(close);
    EXPECT_EQ(f.read().tabs.tabs.size(), 3u);
    EXPECT_EQ(f.read().tabs.active_id, "request-tab-3");
}

TEST(page_tabs, RevealGrowsFromTheMinimumOrAppearsAtOnce) {
    ChromeFixture f;
    // Animations stay at the fixture's default here, and the tab opens before the first draw, so
    // that draw catches the reveal at its start.
    f.open_tab();
    auto w = open_strip(f);
    w.draw();
    auto start = w.bounds("page-tab-request-tab-1");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->size.width, kTabMinWidth);
    // Time moves only through the fixture's clock. At 80 ms the width must lie strictly between
    // the two limits, and at 180 ms in total the reveal must be over.
    f.t.advance_clock(80ms);
    w.draw();
    float const mid = w.bounds("page-tab-request-tab-1")->size.width;
    EXPECT_GT(mid, kTabMinWidth);
    EXPECT_LT(mid, kTabWidth);
    f.t.advance_clock(100ms);
    w.draw();
    // Compared exactly: the reveal has to land on the full width and not merely come close to it.
    EXPECT_EQ(w.bounds("page-tab-request-tab-1")->size.width, kTabWidth);
}

TEST(page_tabs, GitPageLabelsAndTooltips) {
    struct Case {
        // The initialisers below give the commit, then the path, then the repository name, and
        // each of them may be absent.
        GitPageTexts texts;
        std::string graph_label;
        std::vector<std::string> tooltip;
        std::string diff_label;
    };
    // The graph label prefers the last part of the path, then the repository, then "Git Graph"; a
    // path also changes the tooltip's heading. "dir/" has nothing after its slash, so the whole
    // text stays as the label. The diff label depends on the commit alone.
    Case const cases[] = {
        {{std::nullopt, "a/b/c.yml", "repo"},
         "c.yml",
         {"Path History", "a/b/c.yml", "repo"},
         "Uncommitted Changes"},
        {{"1a2b3c4", std::nullopt, "repo"}, "repo", {"Git Graph", "repo"}, "Commit 1a2b3c4"},
        {{std::nullopt, std::nullopt, std::nullopt}, "Git Graph", {"Git Graph"}, "Uncommitted Changes"},
        {{std::nullopt, "dir/", std::nullopt}, "dir/", {"Path History", "dir/"}, "Uncommitted Changes"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(git_graph_tab_label(c.texts), c.graph_label);
        EXPECT_EQ(git_graph_tab_tooltip(c.texts), c.tooltip);
        EXPECT_EQ(project_diff_tab_label(c.texts), c.diff_label);
    }
}

// Closing the diff tab shows the page the active-page rule picks and
// scrolls the strip to it; closed while another page is shown, that page
// stays and the strip follows it as well.
TEST(page_tabs, ClosingTheDiffTabFallsBackToTheNextPage) {
    for (bool diff_active : {true, false}) {
        SCOPED_TRACE(diff_active ? "diff active" : "a request active");
        ChromeFixture f;
        f.model().settings.animations = false;
        for (int i = 0; i < 4; ++i) f.open_tab();
        f.model().select_request_tab("request-tab-2");
        // This only puts the diff tab in the strip; making it the active page is the separate step
        // below, so the second run keeps request-tab-2 active.
        f.model().pages.project_diff_open = true;
        if (diff_active) f.model().show_project_diff_tab();
        auto w = open_strip(f);
        w.draw();
        ASSERT_TRUE(w.bounds("git-diff-strip-tab"));
        EXPECT_EQ(f.read().active_page().kind, diff_active ? Kind::ProjectDiff : Kind::RequestTab);
        // Clears any earlier scroll request, so that the value checked after the close can only
        // come from the close.
        f.model().pages.strip_scroll.state().reveal.reset();
        EXPECT_TRUE(w.click_on("git-diff-strip-tab-close"));
        EXPECT_EQ(f.read().active_page().kind, Kind::RequestTab);
        EXPECT_EQ(f.read().active_page().id, "request-tab-2");
        // The index counts strip positions from 0, so 1 is request-tab-2.
        EXPECT_EQ(f.read().pages.strip_scroll.state().reveal, 1u);
        w.draw();
        EXPECT_FALSE(w.bounds("git-diff-strip-tab"));
    }
}

}  // namespace
}  // namespace ui::chrome
