// The response panel in the harness: the tabs and what each shows, the
// status cluster, the body rows with folds and the search bar, the copy
// button, the failure box and the examples' cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/response/search_copy.h"
#include "ui/response/body_view.h"
#include "ui/response/panel.h"
#include "ui/response/response_support.h"

namespace ui::response {
namespace {

namespace pui = platform::ui;
using domain::persistence::ResponsePanel;
using testing::ResponseFixture;

struct Panel : ResponseFixture {
    pui::TestWindow w = open({900, 600}, [](chrome::ViewContext const& cx) {
        return pui::div().size_full().flex_col().child(render_response_panel(cx, 560)).into_any();
    });
    Panel() { model().settings.animations = false; }
    void redraw() {
        t.app->notify(app.id());
        w.draw();
        w.draw();
    }
    bool has(pui::ElementId const& id) { return w.bounds(id).has_value(); }
};

TEST(ResponsePanelView, EmptyStateThenBodyRows) {
    Panel p;
    p.model().open_request_tab();
    p.redraw();
    EXPECT_TRUE(p.has("response-empty"));
    EXPECT_TRUE(p.has("response-pill-status"));
    EXPECT_FALSE(p.has("response-meta-time"));
    p.respond(R"({"a":{"b":1},"c":[1,2]})", {{"Content-Type", "application/json"}});
    p.redraw();
    EXPECT_FALSE(p.has("response-empty"));
    EXPECT_TRUE(p.has("response-body-surface"));
    EXPECT_TRUE(p.has("response-meta-time"));
    EXPECT_TRUE(p.has("response-meta-size"));
    EXPECT_TRUE(p.has(pui::ElementId("response-fold", 0)));
    EXPECT_TRUE(p.has(pui::ElementId("response-fold", 1)));
    EXPECT_FALSE(p.has(pui::ElementId("response-fold", 2)));
}

TEST(ResponsePanelView, FoldChevronHidesRows) {
    Panel p;
    p.respond(R"({"a":{"b":1},"c":[1,2]})", {{"Content-Type", "application/json"}});
    p.redraw();
    ASSERT_TRUE(p.w.click_on(pui::ElementId("response-fold", 1)));
    p.redraw();
    EXPECT_TRUE(p.read().response_viewer.collapsed_blocks.contains(1));
    EXPECT_EQ(app::response::visible_response_rows(p.read())->size(), 7u);
    ASSERT_TRUE(p.w.click_on(pui::ElementId("response-fold", 1)));
    p.redraw();
    EXPECT_TRUE(p.read().response_viewer.collapsed_blocks.empty());
}

TEST(ResponsePanelView, TabsSwitchAndSave) {
    Panel p;
    p.respond("body", {{"X-One", "1"}, {"X-Two", "2"}});
    p.redraw();
    struct Case {
        char const* tab;
        ResponsePanel panel;
        char const* shown;
    };
    Case const cases[] = {
        {"response-tab-headers", ResponsePanel::headers, "response-headers"},
        {"response-tab-tests", ResponsePanel::tests, "response-tests-panel"},
        {"response-tab-visualizer", ResponsePanel::visualizer, "response-visualizer"},
        {"response-tab-examples", ResponsePanel::examples, "response-examples-panel"},
        {"response-tab-body", ResponsePanel::body, "response-body-surface"},
    };
    for (auto const& c : cases) {
        auto const saves = p.read().saves.save_revision;
        ASSERT_TRUE(p.w.click_on(c.tab)) << c.tab;
        p.redraw();
        EXPECT_EQ(p.read().layout.response_panel, c.panel) << c.tab;
        EXPECT_TRUE(p.has(c.shown)) << c.shown;
        EXPECT_GT(p.read().saves.save_revision, saves) << c.tab;
    }
    EXPECT_TRUE(p.has("response-tab-underline"));
}

TEST(ResponsePanelView, HoverHighlightJumpsThenSlidesAndFadesOnLeave) {
    Panel p;
    p.respond("body");
    p.redraw();
    auto const& ind = [&]() -> components::IndicatorTween const& {
        return p.read().animations.response_tab_indicator;
    };
    auto headers = p.w.bounds("response-tab-headers");
    auto tests = p.w.bounds("response-tab-tests");
    ASSERT_TRUE(headers && tests);
    auto strip_x = p.w.bounds("response-tabs-scroll")->origin.x;

    // The first hover jumps.
    p.w.mouse_move({headers->origin.x + 5, headers->origin.y + 5});
    EXPECT_FALSE(ind().start);
    EXPECT_FLOAT_EQ(ind().to.x, headers->origin.x - strip_x);
    EXPECT_FLOAT_EQ(ind().to.opacity, 1);
    // The next one slides from there.
    p.w.mouse_move({tests->origin.x + 5, tests->origin.y + 5});
    EXPECT_TRUE(ind().start);
    EXPECT_FLOAT_EQ(ind().from.x, headers->origin.x - strip_x);
    EXPECT_FLOAT_EQ(ind().to.x, tests->origin.x - strip_x);
    EXPECT_TRUE(response_tabs_animating(p.read(), p.t.dispatcher->now()));
    // Leaving the strip fades it toward the last tab.
    p.w.mouse_move({5, 500});
    EXPECT_FLOAT_EQ(ind().to.opacity, 0);
    EXPECT_FLOAT_EQ(ind().to.x, tests->origin.x - strip_x);
    p.t.advance_clock(std::chrono::milliseconds(200));
    EXPECT_FALSE(response_tabs_animating(p.read(), p.t.dispatcher->now()));
}

TEST(ResponsePanelView, VisualizerShowsAJsonArrayAsATable) {
    Panel p;
    auto texts = [&] {
        std::vector<std::string> out;
        for (auto const* t : p.w.scene().all<pui::TextPrimitive>()) out.push_back(t->text);
        return out;
    };
    auto shows = [&](std::string_view s) {
        auto all = texts();
        return std::find(all.begin(), all.end(), s) != all.end();
    };
    p.model().layout.response_panel = ResponsePanel::visualizer;
    p.respond(R"(  [{"id":1,"name":"a"}, 2, "three"])", {{"Content-Type", "application/json"}});
    p.redraw();
    EXPECT_TRUE(shows("JSON table (3 rows)"));
    auto all = texts();
    EXPECT_TRUE(std::ranges::any_of(all, [](std::string const& t) { return t.starts_with("1  {\"id\":1"); }));
    // An object, or an array that does not parse, has no visualizer.
    for (char const* body : {R"({"a":1})", "[1, 2"}) {
        p.respond(body, {{"Content-Type", "application/json"}});
        p.redraw();
        EXPECT_TRUE(shows("No visualizer available for this content type.")) << body;
    }
}

TEST(ResponsePanelView, TestsAndExamplesEmptyStates) {
    Panel p;
    p.respond("x");
    p.model().layout.response_panel = ResponsePanel::tests;
    p.redraw();
    EXPECT_TRUE(p.has("response-tests-empty"));
    domain::response::TestResult ok, bad;
    ok.name = "status is 200";
    ok.passed = true;
    bad.name = "has id";
    bad.via = {"Folder", "Request"};
    bad.error = "expected id";
    p.model().active_tab_mut().response->test_results = {ok, bad};
    p.redraw();
    EXPECT_TRUE(p.has(pui::ElementId("response-test-row", 0)));
    EXPECT_TRUE(p.has(pui::ElementId("response-test-row", 1)));
    EXPECT_TRUE(p.has("response-test-summary"));
    p.model().layout.response_panel = ResponsePanel::examples;
    p.redraw();
    EXPECT_TRUE(p.has("response-examples-empty"));
}

TEST(ResponsePanelView, ExampleCardsOpenCloseAndCopy) {
    Panel p;
    p.respond("x");
    domain::response::ResponseExample a, b;
    a.name = "Created";
    a.status = 201;
    a.body = "{\"id\":1}";
    a.request_method = "POST";
    a.request_url = "https://api.test/items";
    b.name = "Missing";
    b.status = 404;
    p.model().active_tab_mut().request.examples = {a, b};
    p.model().layout.response_panel = ResponsePanel::examples;
    p.redraw();
    auto const h0 = p.w.bounds(pui::ElementId("response-example-row", 0))->size.height;
    ASSERT_TRUE(p.w.click_on(pui::ElementId("response-example-header", 0)));
    p.redraw();
    EXPECT_EQ(p.read().response_ui.expanded_example, 0u);
    EXPECT_GT(p.w.bounds(pui::ElementId("response-example-row", 0))->size.height, h0);
    ASSERT_TRUE(p.w.click_on(pui::ElementId("response-example-copy", 1)));
    p.redraw();
    EXPECT_EQ(p.read().status.text, "Copied example response");
    EXPECT_EQ(p.t.platform->clipboard, "");
    // The copy did not toggle the card.
    EXPECT_EQ(p.read().response_ui.expanded_example, 0u);
    ASSERT_TRUE(p.w.click_on(pui::ElementId("response-example-header", 0)));
    p.redraw();
    EXPECT_EQ(p.read().response_ui.expanded_example, SIZE_MAX);
}

TEST(ResponsePanelView, CopyButtonAndFailureBox) {
    Panel p;
    p.respond("hello");
    p.redraw();
    ASSERT_TRUE(p.w.click_on("response-copy-body"));
    p.redraw();
    EXPECT_EQ(p.t.platform->clipboard, "hello");
    EXPECT_EQ(p.read().status.text, "Copied response body");
    p.fail("timed out");
    p.redraw();
    EXPECT_TRUE(p.has("response-error"));
    EXPECT_FALSE(p.has("response-meta-size"));
    ASSERT_TRUE(p.w.click_on("response-copy-body"));
    EXPECT_EQ(p.t.platform->clipboard, "Request failed: timed out");
}

TEST(ResponsePanelView, SearchBarTogglesAndSteps) {
    Panel p;
    p.respond("banana\nbandana");
    auto& m = p.model();
    m.boxes.response_search = "an";
    m.response_ui.search_open = true;
    p.redraw();
    EXPECT_TRUE(p.has("response-search-bar"));
    ASSERT_TRUE(p.w.click_on("response-search-next"));
    p.redraw();
    EXPECT_EQ(p.read().response_ui.selection, (std::pair<std::size_t, std::size_t>{1, 3}));
    ASSERT_TRUE(p.w.click_on("response-search-prev"));
    p.redraw();
    EXPECT_EQ(p.read().response_ui.selection, (std::pair<std::size_t, std::size_t>{11, 13}));
    ASSERT_TRUE(p.w.click_on("response-search-case"));
    ASSERT_TRUE(p.w.click_on("response-search-word"));
    p.redraw();
    EXPECT_TRUE(p.read().response_ui.search_case_sensitive);
    EXPECT_TRUE(p.read().response_ui.search_whole_word);
}

TEST(ResponsePanelView, LivePillWhileSending) {
    Panel p;
    p.respond("old");
    auto& m = p.model();
    m.sends.in_flight[m.active_tab().id] = 1;
    p.redraw();
    EXPECT_TRUE(p.has("response-pill-size"));
    EXPECT_FALSE(p.has("response-meta-time"));
    // A send on another tab leaves this tab's cluster alone.
    m.sends.in_flight.clear();
    m.sends.in_flight["elsewhere"] = 2;
    p.redraw();
    EXPECT_TRUE(p.has("response-pill-status"));
    EXPECT_TRUE(p.has("response-meta-time"));
}

TEST(ResponsePanelView, TheInFlightShimmerIsAGradientBandOverEachRow) {
    Panel p;
    p.respond("one\ntwo\nthree");
    auto& m = p.model();
    auto gradients = [&] {
        std::vector<pui::QuadPrimitive const*> out;
        for (auto const* q : p.w.scene().all<pui::QuadPrimitive>())
            if (q->background_end) out.push_back(q);
        return out;
    };
    p.redraw();
    EXPECT_TRUE(gradients().empty()) << "no band without a send";

    auto const id = m.active_tab().id;
    m.sends.in_flight[id] = 1;
    // Half a sweep in: the band stands in the middle of the rows.
    m.sends.started_at[id] = p.t.dispatcher->now() - std::chrono::milliseconds(700);
    p.redraw();
    auto const bands = gradients();
    // Each row gets the two halves: rising to 0.75, then falling back.
    ASSERT_GE(bands.size(), 6u);
    std::size_t rising = 0, falling = 0;
    float const peak = bands.front()->background_end->a;
    EXPECT_GT(peak, 0.f);
    for (auto const* q : bands) {
        if (q->background.a == 0 && q->background_end->a == peak) ++rising;
        if (q->background_end->a == 0 && q->background.a == peak) ++falling;
    }
    EXPECT_EQ(rising, bands.size() / 2);
    EXPECT_EQ(falling, bands.size() / 2);
}

TEST(ResponsePanelView, LongRowsAreDrawnOnlyAsFarAsTheListShowsThem) {
    struct Case {
        char const* text;
        std::size_t chars;
        std::size_t bytes;
    };
    for (auto const& c : std::vector<Case>{{"abcdef", 3, 3},
                                           {"abcdef", 0, 0},
                                           {"abc", 10, 3},
                                           {"\xC3\xA9t\xC3\xA9", 2, 3},
                                           {"\xE2\x82\xAC\xE2\x82\xAC", 1, 3},
                                           {"\x80\x80"
                                            "a",
                                            1, 3}})
        EXPECT_EQ(prefix_of_chars(c.text, c.chars), c.bytes) << c.text << " " << c.chars;

    Panel p;
    p.respond(std::string(2000, 'x'), {{"Content-Type", "text/plain"}});
    p.redraw();
    std::size_t longest = 0;
    for (auto const* t : p.w.scene().all<pui::TextPrimitive>())
        if (t->text.find_first_not_of('x') == std::string::npos) longest = std::max(longest, t->text.size());
    EXPECT_GT(longest, 100u) << "the rows fill the list's width";
    EXPECT_LT(longest, 512u) << "but what lies past its edge is not shaped";
}

// A large HTML body's preview is a list of its lines: only those in view are
// built and shaped, and the wheel reaches the last one.
TEST(ResponsePanelView, ALargeHtmlPreviewBuildsOnlyTheLinesInView) {
    Panel p;
    std::string html = "<html><body>\n";
    for (int i = 0; html.size() < 2'000'000; ++i) html += "<p>para " + std::to_string(i) + "</p>\n";
    html += "<p>last line</p></body></html>";
    p.model().layout.response_panel = ResponsePanel::visualizer;
    p.respond(html, {{"Content-Type", "text/html"}});
    auto ready = [&] {
        auto const& cache = p.read().response_ui.visualizer_preview;
        return cache && !cache->loading && cache->line_starts;
    };
    // The body's own index lands too and renews the preview once.
    for (int i = 0, settled = 0; i < 400 && settled < 3; ++i) {
        p.redraw();
        p.t.run_until_parked();
        settled = ready() ? settled + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto const& preview = p.read().response_ui.visualizer_preview;
    ASSERT_TRUE(ready());
    auto const rows = preview->line_starts->size();
    ASSERT_GT(rows, 100'000u);
    auto built = [&] {
        std::size_t n = 0;
        for (std::size_t i = 0; i < rows; ++i)
            n += p.has(pui::ElementId("response-visualizer-line", static_cast<std::int64_t>(i)));
        return n;
    };
    auto shows = [&](std::string_view s) {
        return std::ranges::any_of(p.w.scene().all<pui::TextPrimitive>(),
                                   [&](auto const* t) { return t->text == s; });
    };
    EXPECT_GT(built(), 5u);
    EXPECT_LT(built(), 60u) << "only the rows in view";
    EXPECT_TRUE(shows("para 0"));
    EXPECT_FALSE(shows("last line"));
    for (auto const* t : p.w.scene().all<pui::TextPrimitive>()) EXPECT_LT(t->text.size(), 600u);
    EXPECT_TRUE(p.has("response-visualizer-scrollbar"));

    auto const list = p.w.bounds("response-visualizer-html");
    ASSERT_TRUE(list);
    p.w.scroll(list->center(), {0, -1e9f});
    p.redraw();
    EXPECT_TRUE(shows("last line"));
    EXPECT_FALSE(shows("para 0"));
    EXPECT_TRUE(p.has(pui::ElementId("response-visualizer-line", static_cast<std::int64_t>(rows - 1))));
    EXPECT_LT(built(), 60u);
}

}  // namespace
}  // namespace ui::response
