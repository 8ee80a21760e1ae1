// The main content area: the page rules, the split geometry and its
// measuring, the divider's drag and reset, the empty canvas and the request
// bar, drawn headless with recording slots.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "ui/chrome/chrome_support.h"
#include "ui/chrome/extensions_page.h"
#include "ui/chrome/main_content.h"
#include "ui/chrome/request_bar.h"

namespace ui::chrome {
namespace {

using testing::ChromeFixture;

// Checks the main area at two levels: tables of inputs run straight through the page, split and
// message functions, and headless windows show how those results reach the screen and the slots.
// This helper draws the whole area, while later tests render the request bar or the extensions
// page alone. Split tests draw twice before they look, because the first frame measures the height
// that the next one lays out with. Element bounds belong to the last frame, so they are read again
// after anything moves.
platform::ui::TestWindow open_main(ChromeFixture& f) {
    return f.open({1040, 720}, [](ViewContext const& cx) {
        auto row = platform::ui::div().size_full().flex_row();
        render_main_content(cx, row);
        return std::move(row).into_any();
    });
}

TEST(main_content, PageRulesInOrder) {
    struct Case {
        const char* name;
        PageInputs in;
        MainPage page;
    };
    // The defaults count as onboarded, since the "no tabs" case uses them as they are and expects
    // the empty canvas.
    PageInputs const none{};
    // Each case starts with a request tab, so any other page it expects has to win over the
    // request editor.
    auto with = [&](auto f) {
        PageInputs p = none;
        p.has_request_tabs = true;
        f(p);
        return p;
    };
    // The cases fix the precedence: extensions beat the runner, and the runner beats a request
    // tab. A diff or graph flag whose data is not loaded shows neither its own page nor the
    // runner, but falls through to the editor.
    Case const cases[] = {
        {"diff active and loaded",
         with([](auto& p) { p.project_diff_active = p.project_diff_loaded = true; }), MainPage::ProjectDiff},
        {"graph active and loaded", with([](auto& p) { p.git_graph_active = p.git_graph_loaded = true; }),
         MainPage::GitGraph},
        {"extensions", with([](auto& p) { p.extensions_active = p.runner_active = true; }),
         MainPage::Extensions},
        {"runner over a request tab", with([](auto& p) { p.runner_active = true; }), MainPage::Runner},
        {"graph flag without a graph skips the runner",
         with([](auto& p) { p.git_graph_active = p.runner_active = true; }), MainPage::RequestEditor},
        {"diff flag without a diff skips the runner",
         with([](auto& p) { p.project_diff_active = p.runner_active = true; }), MainPage::RequestEditor},
        {"first run", with([](auto& p) { p.onboarding_complete = false; }), MainPage::Onboarding},
        {"no tabs", none, MainPage::EmptyCanvas},
        {"a request tab", with([](auto&) {}), MainPage::RequestEditor},
    };
    for (auto const& c : cases) EXPECT_EQ(choose_main_page(c.in), c.page) << c.name;
}

TEST(main_content, SplitClampsAndHeights) {
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const inf = std::numeric_limits<float>::infinity();
    struct Case {
        float r, h, expected;
    };
    // Each pane keeps 6 px, so the ratio stays within 6/h and 1 - 6/h: 0.06 to 0.94 at 100, and at
    // most 0.988 at 500. At 12 px or less there is no room for that and the range is simply 0 to
    // 1. NaN becomes the default 0.45, and an infinite height makes the margin 0, so 0.01 passes
    // unchanged.
    Case const cases[] = {
        {0, 12, 0},          {1, 12, 1},          {-3, 5, 0},        {0, 100, 0.06f},     {1, 100, 0.94f},
        {1.5f, 500, 0.988f}, {0.45f, 500, 0.45f}, {nan, 500, 0.45f}, {1e30f, 100, 0.94f}, {0.01f, inf, 0.01f},
    };
    for (auto c : cases) EXPECT_NEAR(clamp_split(c.r, c.h), c.expected, 1e-5) << c.r << " at " << c.h;

    // The divider's pixel comes out of the request side: 274 + 225 = 499, leaving 1 for the
    // divider.
    auto shown = split_heights(500, 0.45f, false);
    EXPECT_NEAR(shown.request, 0.55f * 500 - 1, 1e-3);
    EXPECT_NEAR(shown.response, 0.45f * 500, 1e-3);
    // A hidden response takes its divider with it, so the request gets all 500.
    auto hidden = split_heights(500, 0.45f, true);
    EXPECT_EQ(hidden.request, 500);
    // Arithmetic on infinity can yield NaN, which would spoil the layout, so odd heights are
    // tested for usable results and not for exact ones.
    for (float h : {nan, -40.f, inf}) {
        auto s = split_heights(h, 0.5f, false);
        EXPECT_FALSE(std::isnan(s.request) || std::isnan(s.response));
        EXPECT_GE(s.request, 0);
    }
}

TEST(main_content, MeasuresTheSplitAndGivesTheSlotsTheirHeights) {
    ChromeFixture f;
    f.open_tab();
    // Far out of range on purpose, so the clamp has to act once the height is known.
    f.model().layout.response_split = 1.5f;
    auto w = open_main(f);
    w.draw();
    w.draw();
    float const h = f.read().chrome.main_split_height;
    ASSERT_GT(h, 12);
    // The clamped ratio is written back to the model, not just used for drawing. With h = 600 it
    // would be 0.99, giving the response 594 px and the request 6 - 1 = 5.
    EXPECT_NEAR(f.read().layout.response_split, 1 - 6 / h, 1e-5);
    ASSERT_FALSE(f.slots.response_heights.empty());
    EXPECT_NEAR(f.slots.response_heights.back(), (1 - 6 / h) * h, 1e-3);
    EXPECT_NEAR(f.slots.request_heights.back(), 6 - 1, 1e-3);
    auto panels = w.bounds("slot-response-panel");
    ASSERT_TRUE(panels);
    EXPECT_TRUE(w.bounds("main-split-divider"));
    // A steady window draws nothing more.
    auto const frames = f.slots.response_heights.size();
    w.draw();
    EXPECT_EQ(f.slots.response_heights.size(), frames);

    f.model().layout.response_hidden = true;
    f.t.app->notify(f.app.id());
    w.draw();
    EXPECT_FALSE(w.bounds("main-split-divider"));
    EXPECT_FALSE(w.bounds("slot-response-panel"));
    // The request slot now gets the full measured height, without the divider's pixel taken off.
    EXPECT_NEAR(f.slots.request_heights.back(), h, 1e-3);
}

TEST(main_content, DividerDragsAndADoubleClickResetsAndSaves) {
    ChromeFixture f;
    f.open_tab();
    auto w = open_main(f);
    w.draw();
    w.draw();
    auto divider = w.bounds("main-split-divider");
    ASSERT_TRUE(divider);
    // Aims at the divider's top edge, 100 px in from its left end.
    platform::ui::Point const at{divider->origin.x + 100, divider->origin.y};
    w.mouse_down(at);
    EXPECT_EQ(f.read().layout.drag.kind, app::model::DragKind::Split);
    // Pressing is enough to mark the ratio as chosen by the user; no movement is needed.
    EXPECT_TRUE(f.read().layout.split_ratio_set);
    w.mouse_up(at);
    // Moves the splitter through the model and not the pointer. Going 50 px down shrinks the
    // response below it, so the ratio falls under the default 0.45.
    f.model().drag_splitter(at.x, at.y + 50);
    EXPECT_LT(f.read().layout.response_split, 0.45f);
    // Clears the drag by hand, so the None expected at the end comes from the clicks and not from
    // this drag.
    f.model().layout.drag.kind = app::model::DragKind::None;
    // Counted after the drag, so only a write caused by the double click can raise it.
    int const saves = f.writer.count();
    w.draw();
    // The divider has moved with the ratio, and a click at the old position would miss it.
    divider = w.bounds("main-split-divider");
    platform::ui::Point const again{divider->origin.x + 100, divider->origin.y};
    // Two clicks at one point with no time passing between them count as a double click.
    w.click(again);
    w.click(again);
    EXPECT_NEAR(f.read().layout.response_split, 0.45f, 1e-6);
    // The reset also drops the user's mark, so 0.45 is held as the default and not as a choice.
    EXPECT_FALSE(f.read().layout.split_ratio_set);
    EXPECT_EQ(f.read().layout.drag.kind, app::model::DragKind::None);
    EXPECT_GT(f.writer.count(), saves);
}

TEST(main_content, EmptyCanvasAndRightSidePanelBorder) {
    ChromeFixture f;
    auto w = open_main(f);
    w.draw();
    // No tab was opened in this test, which is what brings up the empty canvas.
    auto button = w.bounds("empty-canvas-new-request");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->size.width, 200);
    EXPECT_EQ(button->size.height, 36);
    EXPECT_TRUE(w.click_on("empty-canvas-import-collection"));
    // The import goes out through the slot, so the count is all that changes and the canvas stays
    // for the next click.
    EXPECT_EQ(f.slots.imports, 1);
    EXPECT_TRUE(w.click_on("empty-canvas-new-request"));
    EXPECT_EQ(f.read().tabs.tabs.size(), 1u);
    // The new tab changes which page is chosen, but the request bar exists only after this draw.
    w.draw();
    EXPECT_TRUE(w.bounds("request-bar"));
    EXPECT_TRUE(w.bounds("slot-request-panels"));
}

TEST(main_content, RequestBarMethodsAndSendThenCancel) {
    ChromeFixture f;
    f.open_tab("OPTIONS");
    auto w = f.open({1040, 720}, [](ViewContext const& cx) { return render_request_bar(cx); });
    w.draw();
    auto selector = w.bounds("method-selector");
    ASSERT_TRUE(selector);
    EXPECT_GE(selector->size.width, 92);
    EXPECT_EQ(selector->size.height, 30);
    auto roles = Roles::from(f.read().themes.active_palette());
    // OPTIONS has no row in the method menu and shares its colour with GET; the lower-case name is
    // accepted for colouring too.
    EXPECT_EQ(method_colour(roles, "OPTIONS"), roles.success);
    EXPECT_EQ(method_colour(roles, "get"), roles.success);
    EXPECT_EQ(method_colour(roles, "DELETE"), roles.error);

    EXPECT_TRUE(w.click_on("method-selector"));
    EXPECT_TRUE(f.read().transient.method_menu);
    w.draw();
    // Row 4 is DELETE. Its width follows the selector's: at the minimum of 92 px a row would be 92
    // - 2 - 2 - 8 = 80.
    auto row = w.bounds(platform::ui::ElementId("method-option", 4));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->size.height, 30);
    // The surface spans the selector inside its border; rows sit in its padding.
    EXPECT_EQ(row->size.width, selector->size.width - 2 - 2 - 2 * 4);
    EXPECT_TRUE(w.click_on(platform::ui::ElementId("method-option", 4)));
    EXPECT_EQ(f.read().active_tab().request.method, "DELETE");
    EXPECT_FALSE(f.read().transient.method_menu);

    w.draw();
    auto send = w.bounds("send-button");
    ASSERT_TRUE(send);
    EXPECT_EQ(send->size.width, 78);
    EXPECT_TRUE(w.click_on("send-button"));
    EXPECT_EQ(f.slots.sends, 1);
    // The recorded send left an entry in flight for this tab, so this draw swaps the Send button
    // for Cancel.
    w.draw();
    EXPECT_FALSE(w.bounds("send-button"));
    EXPECT_TRUE(w.click_on("cancel-button"));
    EXPECT_EQ(f.slots.cancels, 1);
    // This text comes from the base slot that the recording one calls after counting; the same
    // call lets Send return at the next draw.
    EXPECT_EQ(f.read().status.text, "Cancelled request");
    w.draw();
    EXPECT_TRUE(w.bounds("send-button"));
}

TEST(main_content, ExtensionsPageMessages) {
    using F = app::theme_gallery::GalleryFilter;
    using L = app::theme_gallery::ListingPhase;
    struct Case {
        F filter;
        L listing;
        const char* search;
        const char* text;
        bool warning;
    };
    // The Installed filter ignores the listing's phase, as its rows do not depend on it. For the
    // others, Idle reads the same as Loading, and a search matters only once the listing is
    // loaded. The search is trimmed first: three spaces count as no search, while " a " counts as
    // one. Only a failed listing sets the warning.
    Case const cases[] = {
        {F::Installed, L::Loading, "", "No installed extensions.", false},
        {F::Installed, L::Failed, "x", "No installed extensions that match your search.", false},
        {F::All, L::Idle, "x", "Loading extensions…", false},
        {F::NotInstalled, L::Loading, "", "Loading extensions…", false},
        {F::All, L::Failed, "", "Failed to load extensions. Please check your connection and try again.",
         true},
        {F::All, L::Loaded, "   ", "No extensions.", false},
        {F::All, L::Loaded, " a ", "No extensions that match your search.", false},
        {F::NotInstalled, L::Loaded, "", "No not installed extensions.", false},
        {F::NotInstalled, L::Loaded, "q", "No not installed extensions that match your search.", false},
    };
    for (auto const& c : cases) {
        auto m = extensions_empty_message(c.filter, c.listing, c.search);
        EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.warning, c.warning) << c.text;
    }
}

TEST(main_content, ExtensionsPageFiltersAgainOnlyWhenItsInputsChange) {
    ChromeFixture f;
    f.open_tab();
    auto& g = f.model().extensions;
    g.tab_open = g.page_active = true;
    g.listing_state.phase = app::theme_gallery::ListingPhase::Loaded;
    for (int i = 0; i < 3; ++i)
        g.listing.push_back({"ext-" + std::to_string(i), "Theme " + std::to_string(i)});
    auto w = f.open({1040, 720}, [](ViewContext const& cx) { return render_extensions_page(cx); });
    // Returns the handle to the cached rows, so comparing two results asks whether they are the
    // same list and not whether their contents match.
    auto redraw = [&] {
        f.t.app->notify(f.app.id());
        w.draw();
        return f.read().chrome.gallery_rows.rows;
    };
    auto const first = redraw();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 3u);
    EXPECT_TRUE(w.bounds(platform::ui::ElementId("extension-row", 2)));
    // The notify forces a new frame, but none of the filter's inputs changed, so the same list
    // must come back.
    EXPECT_EQ(redraw(), first);
    // An install, a filter, a new listing: filtered again.
    f.model().extensions.installed.push_back({"ext-1", "Theme 1", "1.0.0", {}});
    auto const installed = redraw();
    EXPECT_NE(installed, first);
    f.model().extensions.filter = app::theme_gallery::GalleryFilter::NotInstalled;
    // Of the three listed, ext-1 is now installed, which leaves ext-0 and ext-2.
    EXPECT_EQ(redraw()->size(), 2u);
    std::vector<domain::sync::GalleryExtension> fresh{{"ext-9", "Theme 9"}};
    f.model().extensions.listing = std::move(fresh);
    // ext-9 is the only entry and is not installed, so it passes the filter that is still set.
    EXPECT_EQ(redraw()->size(), 1u);
    EXPECT_FALSE(w.bounds(platform::ui::ElementId("extension-row", 1)));
}

// A filter segment pressed while the cards are scrolled down shows its list
// from the top; a failed listing shows its message with the warning icon.
TEST(main_content, ExtensionsFilterPressScrollsBackAndAFailureWarns) {
    ChromeFixture f;
    f.open_tab();
    auto& g = f.model().extensions;
    g.tab_open = g.page_active = true;
    g.listing_state.phase = app::theme_gallery::ListingPhase::Loaded;
    // Enough cards to overflow the window, so that there is something to scroll.
    for (int i = 0; i < 40; ++i)
        g.listing.push_back({"ext-" + std::to_string(i), "Theme " + std::to_string(i)});
    auto w = f.open({1040, 720}, [](ViewContext const& cx) { return render_extensions_page(cx); });
    auto redraw = [&] {
        f.t.app->notify(f.app.id());
        w.draw();
    };
    redraw();
    // The scroll needs a point over the list, and the middle of a visible card gives one.
    auto const first_row = w.center(platform::ui::ElementId("extension-row", 1));
    ASSERT_TRUE(first_row);
    w.scroll(*first_row, {0, -2000});
    redraw();
    // A card scrolled far out of view has no bounds, so row 0 can serve to tell whether the list
    // is at its top.
    ASSERT_FALSE(w.bounds(platform::ui::ElementId("extension-row", 0))) << "scrolled away from the top";
    ASSERT_TRUE(w.click_on(platform::ui::ElementId("extensions-filter", 2)));
    redraw();
    EXPECT_EQ(f.read().extensions.filter, app::theme_gallery::GalleryFilter::NotInstalled);
    EXPECT_TRUE(w.bounds(platform::ui::ElementId("extension-row", 0))) << "the new list from its top";

    // An empty listing is needed for the message to take the place of the cards. The filter goes
    // back to All because Installed would not report the failure.
    f.model().extensions.listing.clear();
    f.model().extensions.filter = app::theme_gallery::GalleryFilter::All;
    f.model().extensions.listing_state.phase = app::theme_gallery::ListingPhase::Failed;
    redraw();
    auto const roles = Roles::from(f.read().themes.active_palette());
    // Path and colour must match on the same icon; a warning icon in another colour does not
    // count.
    bool warned = false;
    for (auto const* i : w.scene().all<platform::ui::SvgPrimitive>())
        warned = warned || (i->path == "icons/zed/warning.svg" && i->color == roles.warning);
    EXPECT_TRUE(warned);
    bool message = false;
    for (auto const* t : w.scene().all<platform::ui::TextPrimitive>())
        message = message || t->text.starts_with("Failed to load extensions.");
    EXPECT_TRUE(message);
}

// The selector as drawn: its border is the method's tint while closed and the
// full colour while open, with the chevron turned; only an exact method
// match marks a menu row as current.
TEST(main_content, MethodSelectorBorderChevronAndCurrentRow) {
    namespace pui = platform::ui;
    // `current` is the menu row expected to be marked. "get" has none although it is coloured like
    // GET, because marking a row is case-sensitive.
    struct Case {
        char const* method;
        std::optional<std::int64_t> current;
    } const cases[] = {{"POST", 1}, {"OPTIONS", std::nullopt}, {"get", std::nullopt}, {"DELETE", 4}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.method);
        // A new fixture for each method starts with the menu closed, so no state carries over from
        // the case before.
        ChromeFixture f;
        f.open_tab(c.method);
        auto w = f.open({1040, 720}, [](ViewContext const& cx) { return render_request_bar(cx); });
        w.draw();
        auto const roles = Roles::from(f.read().themes.active_palette());
        // Returns a copy found by the selector's current bounds, and searches again on each call,
        // so it can be used before and after a redraw.
        auto selector_quad = [&]() -> std::optional<pui::QuadPrimitive> {
            auto b = w.bounds("method-selector");
            for (auto const* q : w.scene().all<pui::QuadPrimitive>())
                if (b && q->bounds == *b) return *q;
            return std::nullopt;
        };
        auto chevron = [&]() -> std::optional<float> {
            for (auto const* s : w.scene().all<pui::SvgPrimitive>())
                if (s->path == "icons/chevron-down.svg") return s->rotation;
            return std::nullopt;
        };
        ASSERT_TRUE(selector_quad());
        EXPECT_EQ(selector_quad()->border_color, method_tint(roles, c.method));
        EXPECT_EQ(chevron(), 0.f);
        ASSERT_TRUE(w.click_on("method-selector"));
        w.draw();
        // Moves the pointer to a far corner, so that no hover colour on the selector or a row gets
        // into the checks below.
        w.mouse_move({1000, 700});
        w.draw();
        EXPECT_EQ(selector_quad()->border_color, method_colour(roles, c.method));
        // Half a turn makes the chevron point up. A missing chevron counts as 0 and fails.
        EXPECT_NEAR(chevron().value_or(0), std::numbers::pi_v<float>, 1e-4);
        for (std::int64_t i = 0; i < 5; ++i) {
            auto row = w.bounds(pui::ElementId("method-option", i));
            ASSERT_TRUE(row) << i;
            bool selected = false;
            for (auto const* q : w.scene().all<pui::QuadPrimitive>())
                if (q->bounds == *row) selected = q->background == roles.element_selected;
            // An empty `current` equals no index, so for OPTIONS and "get" all five rows must be
            // unmarked.
            EXPECT_EQ(selected, c.current == i) << i;
        }
    }
}

}  // namespace
}  // namespace ui::chrome
