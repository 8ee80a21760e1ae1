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

// Each test builds its own Panel, so no model, window, clipboard or clock state passes from one
// test to the next. The usual order is to fill the model directly or through respond() and fail(),
// call redraw(), and then look at element bounds, the scene's primitives or the model.
struct Panel : ResponseFixture {
    // The window is a member of the derived struct, so it is built after the ResponseFixture base
    // that open() works on and destroyed before it. A window that outlived the fixture's app would
    // be left pointing at nothing.
    pui::TestWindow w = open({900, 600}, [](chrome::ViewContext const& cx) {
        return pui::div().size_full().flex_col().child(render_response_panel(cx, 560)).into_any();
    });
    Panel() { model().settings.animations = false; }
    // Tests write model fields without going through an action, so nothing else announces the
    // change. The notify marks the app entity as changed, and bounds and scene are read after the
    // second draw. Skipping this call after a model write would leave the checks looking at the
    // previous frame.
    void redraw() {
        t.app->notify(app.id());
        w.draw();
        w.draw();
    }
    // An element has bounds when it was laid out in the last draw, so a false here means "not
    // drawn", whether the element was removed or scrolled out of what gets built.
    bool has(pui::ElementId const& id) { return w.bounds(id).has_value(); }
};

TEST(ResponsePanelView, EmptyStateThenBodyRows) {
    Panel p;
    p.model().open_request_tab();
    p.redraw();
    EXPECT_TRUE(p.has("response-empty"));
    EXPECT_TRUE(p.has("response-pill-status"));
    EXPECT_FALSE(p.has("response-meta-time"));
    // The body is compact, but it is shown printed over nine rows: row 0 is the outer brace, row 1
    // opens "a", row 2 holds "b", row 3 closes "a", row 4 opens "c", rows 5 to 7 hold its two
    // numbers and its closing bracket, and row 8 ends the object.
    p.respond(R"({"a":{"b":1},"c":[1,2]})", {{"Content-Type", "application/json"}});
    p.redraw();
    EXPECT_FALSE(p.has("response-empty"));
    EXPECT_TRUE(p.has("response-body-surface"));
    EXPECT_TRUE(p.has("response-meta-time"));
    EXPECT_TRUE(p.has("response-meta-size"));
    // A chevron's id carries the row it stands on. Rows 0 and 1 open blocks and get one, while row
    // 2 is the plain value "b": 1 and must not.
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
    // Folding row 1 hides row 2 and the closing brace on row 3, while the opening row stays: 9 - 2
    // = 7. The fold is kept under the number of its opening row, which is why the set holds 1 and
    // why the same chevron is still there to click open again.
    EXPECT_EQ(app::response::visible_response_rows(p.read())->size(), 7u);
    ASSERT_TRUE(p.w.click_on(pui::ElementId("response-fold", 1)));
    p.redraw();
    EXPECT_TRUE(p.read().response_viewer.collapsed_blocks.empty());
}

TEST(ResponsePanelView, TabsSwitchAndSave) {
    Panel p;
    p.respond("body", {{"X-One", "1"}, {"X-Two", "2"}});
    p.redraw();
    // Each case names the tab to click, the value it must store in the layout, and an element that
    // is drawn on that panel.
    struct Case {
        char const* tab;
        ResponsePanel panel;
        char const* shown;
    };
    // Body comes last because it is the panel on show at the start. Clicked first, it would change
    // nothing, and the check that the save revision grew needs a real change of tab.
    Case const cases[] = {
        {"response-tab-headers", ResponsePanel::headers, "response-headers"},
        {"response-tab-tests", ResponsePanel::tests, "response-tests-panel"},
        {"response-tab-visualizer", ResponsePanel::visualizer, "response-visualizer"},
        {"response-tab-examples", ResponsePanel::examples, "response-examples-panel"},
        {"response-tab-body", ResponsePanel::body, "response-body-surface"},
    };
    for (auto const& c : cases) {
        // The revision is read before the click and compared with "greater than", so the test asks
        // that a switch schedules a save without fixing how many times the counter moves.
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
    // Returns a reference into the model on each call, so every check below sees the tween as the
    // latest mouse move left it.
    auto const& ind = [&]() -> components::IndicatorTween const& {
        return p.read().animations.response_tab_indicator;
    };
    auto headers = p.w.bounds("response-tab-headers");
    auto tests = p.w.bounds("response-tab-tests");
    ASSERT_TRUE(headers && tests);
    // The tween's x counts from the left edge of the tab strip, while bounds are in window
    // coordinates. Subtracting the strip's origin brings both to the same base.
    auto strip_x = p.w.bounds("response-tabs-scroll")->origin.x;

    // The first hover jumps.
    p.w.mouse_move({headers->origin.x + 5, headers->origin.y + 5});
    // With no highlight on show there is nothing to slide from, so the tween has no start time and
    // already stands at its target, fully opaque.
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
    // Only the opacity goes to zero; x keeps the Tests tab as its target, so the highlight fades
    // where it is and does not travel back across the strip.
    EXPECT_FLOAT_EQ(ind().to.opacity, 0);
    EXPECT_FLOAT_EQ(ind().to.x, tests->origin.x - strip_x);
    // The harness clock moves only when told to, so this stands for 200 ms of waiting, by which
    // time the fade must be over.
    p.t.advance_clock(std::chrono::milliseconds(200));
    EXPECT_FALSE(response_tabs_animating(p.read(), p.t.dispatcher->now()));
}

TEST(ResponsePanelView, VisualizerShowsAJsonArrayAsATable) {
    Panel p;
    // Copies the strings out of the scene, so the list stays usable after later draws.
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
    // The leading blanks check that the array is recognized behind whitespace. Its elements are an
    // object, a number and a string: each counts as one row whatever its type, which gives the 3
    // in the title.
    p.respond(R"(  [{"id":1,"name":"a"}, 2, "three"])", {{"Content-Type", "application/json"}});
    p.redraw();
    EXPECT_TRUE(shows("JSON table (3 rows)"));
    auto all = texts();
    // Rows are numbered from 1, and an object is shown as its JSON text. Only the start is
    // compared, so the layout of the rest of the row is left open.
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
    // The results are put on the response itself, so respond() must have run first to give the
    // active tab one. The next redraw then replaces the empty note with one row for each result
    // and a summary.
    p.model().active_tab_mut().response->test_results = {ok, bad};
    p.redraw();
    EXPECT_TRUE(p.has(pui::ElementId("response-test-row", 0)));
    EXPECT_TRUE(p.has(pui::ElementId("response-test-row", 1)));
    EXPECT_TRUE(p.has("response-test-summary"));
    p.model().layout.response_panel = ResponsePanel::examples;
    p.redraw();
    EXPECT_TRUE(p.has("response-examples-empty"));
}

// Without results the Tests tab does not claim that a request with tests
// has none: it tells the user to send it.
TEST(ResponsePanelView, TheTestsNoteSaysWhetherTheRequestHasTests) {
    using domain::opencollection::ScriptKind;
    // The note depends first on whether the request has tests that count, then on whether there is
    // a response. Without such tests the text is the same before and after a send; with them it
    // asks for a first send or for another one.
    struct Case {
        char const* name;
        std::function<void(domain::request::RequestState&)> set;
        bool responded;
        std::string note;
    } const cases[] = {
        {"no tests", [](auto&) {}, true, "No assertions or tests on this request."},
        {"only a disabled assertion and a pre-request script",
         [](auto& r) {
             domain::opencollection::RuntimeAssertion off;
             off.disabled = true;
             r.runtime.assertions.push_back(off);
             // The script's text calls pm.test, yet it does not count: the kind of the script
             // decides, not what its source says. The disabled assertion above it does not count
             // either.
             r.runtime.scripts.push_back({ScriptKind::before_request, "pm.test('x', () => {})", {}});
         },
         false, "No assertions or tests on this request."},
        {"a test script, not sent since",
         [](auto& r) {
             r.runtime.scripts.push_back({ScriptKind::tests, "test('ok', || {});", {}});
         },
         false, "This request has tests. Send it to see their results."},
        {"an assertion and a response without results", [](auto& r) { r.runtime.assertions.push_back({}); },
         true, "No test results in this response. Send the request again to run its tests."},
    };
    for (auto const& c : cases) {
        Panel p;
        p.model().open_request_tab();
        // The request is changed before any response arrives, on the tab opened just above,
        // because active_tab_mut() needs a tab to return.
        c.set(p.model().active_tab_mut().request);
        if (c.responded) p.respond("x");
        p.model().layout.response_panel = ResponsePanel::tests;
        p.redraw();
        std::string shown;
        // All texts are joined by line breaks, so the note is searched for as a substring and a
        // failing case prints everything the panel did show.
        for (auto const* t : p.w.scene().all<pui::TextPrimitive>()) shown += t->text + "\n";
        EXPECT_NE(shown.find(c.note), std::string::npos) << c.name << ":\n" << shown;
    }
}

// What a test card and a header row show.
TEST(ResponsePanelView, TestCardsAndHeaderRowsAsDrawn) {
    Panel p;
    p.respond("x", {{"X-A-Very-Long-Header-Name-That-Cannot-Fit", "whole value stays"},
                    {"Set-Cookie", "a=1"},
                    {"Set-Cookie", "b=2"}});
    // The three results separate the badge from the message: a failure with no message, a pass
    // that carries one, and a skipped result that sets neither passed nor error.
    domain::response::TestResult failed_bare, passed_with_error, skipped;
    failed_bare.name = "bare failure";
    passed_with_error.name = "passed anyway";
    passed_with_error.passed = true;
    passed_with_error.error = "note kept";
    passed_with_error.via = {"Folder", "Request"};
    skipped.name = "skipped one";
    skipped.skipped = true;
    p.model().active_tab_mut().response->test_results = {failed_bare, passed_with_error, skipped};
    p.model().layout.response_panel = ResponsePanel::tests;
    p.redraw();
    auto texts = [&] {
        std::vector<std::string> out;
        for (auto const* t : p.w.scene().all<pui::TextPrimitive>()) out.push_back(t->text);
        return out;
    };
    auto count = [](std::vector<std::string> const& v, std::string_view x) {
        return std::ranges::count(v, x);
    };
    auto shown = texts();
    // The badge follows the passed flag alone. The bare failure and the skipped result both leave
    // it unset and read FAIL, while the result with an error text still reads PASS and keeps that
    // text.
    EXPECT_EQ(count(shown, "FAIL"), 2);
    EXPECT_EQ(count(shown, "PASS"), 1);
    EXPECT_EQ(count(shown, "note kept"), 1);
    // The path has a separator after its last part too, as it leads on to the test's name.
    EXPECT_EQ(count(shown, "Folder \u203A Request \u203A"), 1);
    // A failure without a message is its header row alone.
    auto const bare = p.w.bounds(pui::ElementId("response-test-row", 0))->size.height;
    auto const with_error = p.w.bounds(pui::ElementId("response-test-row", 1))->size.height;
    EXPECT_LT(bare, with_error);
    // The skipped card has no error and no path, so it must be exactly as tall as the bare
    // failure's card.
    EXPECT_FLOAT_EQ(bare, p.w.bounds(pui::ElementId("response-test-row", 2))->size.height);

    p.model().layout.response_panel = ResponsePanel::headers;
    p.redraw();
    shown = texts();
    // Headers may repeat a name. Both Set-Cookie rows have to survive, which a map keyed by name
    // would not allow.
    EXPECT_EQ(count(shown, "a=1") + count(shown, "b=2"), 2);
    EXPECT_EQ(count(shown, "whole value stays"), 1);
    // A name too long for its column is cut with an ellipsis, while its value, checked above, is
    // shown whole.
    EXPECT_TRUE(std::ranges::any_of(
        shown, [](std::string const& t) { return t.starts_with("X-A-Very") && t.ends_with("\u2026"); }));
}

// A selection tints only what it covers, and its tint wins over a search
// match on the same characters.
TEST(ResponsePanelView, SelectionTintWinsOverAMatch) {
    Panel p;
    p.respond("hello world", {{"Content-Type", "text/plain"}});
    auto& m = p.model();
    m.response_ui.search_open = true;
    m.boxes.response_search = "lo wo";  // bytes 3 to 8
    // Ranges are byte offsets with an exclusive end. The selection covers bytes 2 to 6 and the
    // match bytes 3 to 7, so byte 2 is only selected, byte 7 is only matched, and bytes 3 to 6 are
    // both.
    m.response_ui.selection = std::pair<std::size_t, std::size_t>{2, 7};
    p.redraw();
    pui::TextPrimitive const* line = nullptr;
    for (auto const* t : p.w.scene().all<pui::TextPrimitive>())
        if (t->text == "hello world") line = t;
    ASSERT_TRUE(line);
    // The background of each byte of the line.
    std::vector<pui::Hsla> bg;
    // Each run covers run.len bytes with one background. Spreading the runs out byte by byte makes
    // the check independent of how the line was split; the lengths must add up to the 11 bytes of
    // "hello world".
    for (auto const& run : line->runs) bg.insert(bg.end(), run.len, run.background);
    ASSERT_EQ(bg.size(), 11u);
    // One sample of each kind: byte 0 is outside both ranges, byte 2 only in the selection, byte 7
    // only in the match. The three must differ first, or the loop below would prove nothing.
    auto const none = bg[0], selected = bg[2], matched = bg[7];
    EXPECT_NE(selected, none);
    EXPECT_NE(matched, none);
    EXPECT_NE(matched, selected);
    for (std::size_t i = 0; i < bg.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bg[i], i < 2 ? none : i < 7 ? selected : i < 8 ? matched : none);
    }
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
    // With two examples neither card opens by itself, so the height measured next is that of a
    // closed card.
    p.model().active_tab_mut().request.examples = {a, b};
    p.model().layout.response_panel = ResponsePanel::examples;
    p.redraw();
    auto const h0 = p.w.bounds(pui::ElementId("response-example-row", 0))->size.height;
    ASSERT_TRUE(p.w.click_on(pui::ElementId("response-example-header", 0)));
    p.redraw();
    EXPECT_EQ(p.read().response_ui.expanded_example, 0u);
    EXPECT_GT(p.w.bounds(pui::ElementId("response-example-row", 0))->size.height, h0);
    // Card 1 is closed and has an empty body. Its copy must still write to the clipboard: the
    // clipboard is an optional, and one never written would not equal "".
    ASSERT_TRUE(p.w.click_on(pui::ElementId("response-example-copy", 1)));
    p.redraw();
    EXPECT_EQ(p.read().status.text, "Copied example response");
    EXPECT_EQ(p.t.platform->clipboard, "");
    // The copy did not toggle the card.
    EXPECT_EQ(p.read().response_ui.expanded_example, 0u);
    ASSERT_TRUE(p.w.click_on(pui::ElementId("response-example-header", 0)));
    p.redraw();
    // One index holds the open card, so at most one is open at a time, and SIZE_MAX stands for
    // none.
    EXPECT_EQ(p.read().response_ui.expanded_example, SIZE_MAX);
}

// A lone example opens by itself; an empty URL draws no request line, an
// empty body reads "(empty body)"; the copy's check mark goes by itself.
TEST(ResponsePanelView, LoneExampleAndItsCopiedMark) {
    Panel p;
    p.respond("x");
    domain::response::ResponseExample a;
    a.name = "Draft";
    a.request_method = "GET";
    a.headers = {{"X-Kind", "draft"}};
    p.model().active_tab_mut().request.examples = {a};
    p.model().layout.response_panel = ResponsePanel::examples;
    p.redraw();
    auto texts = [&] {
        std::vector<std::string> out;
        for (auto const* t : p.w.scene().all<pui::TextPrimitive>()) out.push_back(t->text);
        return out;
    };
    auto icons = [&] {
        std::vector<std::string> out;
        for (auto const* s : p.w.scene().all<pui::SvgPrimitive>()) out.push_back(s->path);
        return out;
    };
    auto has = [](std::vector<std::string> const& v, std::string_view x) {
        return std::ranges::find(v, x) != v.end();
    };
    EXPECT_TRUE(has(texts(), "(empty body)"));
    EXPECT_TRUE(has(texts(), "X-Kind: draft"));
    EXPECT_FALSE(has(texts(), "GET "));
    ASSERT_TRUE(p.w.click_on(pui::ElementId("response-example-copy", 0)));
    p.redraw();
    EXPECT_TRUE(has(icons(), "icons/check.svg"));
    // The mark is removed by a timer. Moving the clock makes the timer due, run_until_parked()
    // lets its task run, and only then does a draw show the copy icon again.
    p.t.advance_clock(std::chrono::milliseconds(2100));
    p.t.run_until_parked();
    p.w.draw();
    EXPECT_FALSE(has(icons(), "icons/check.svg"));
    EXPECT_TRUE(has(icons(), "icons/copy.svg"));
    // Its header closes it, and it stays closed.
    ASSERT_TRUE(p.w.click_on(pui::ElementId("response-example-header", 0)));
    p.redraw();
    // The second redraw builds the panel once more with the card closed, which would catch a lone
    // example being opened again on each render.
    p.redraw();
    EXPECT_FALSE(has(texts(), "(empty body)"));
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
    // After a failure the same button copies the message as the box words it, prefix included, and
    // not the body "hello" that came before.
    EXPECT_EQ(p.t.platform->clipboard, "Request failed: timed out");
}

// A failed send says why on every tab, not on Body alone.
TEST(ResponsePanelView, EveryTabOfAFailedSendSaysWhy) {
    Panel p;
    p.fail("Connection refused");
    auto shows = [&](std::string_view text) {
        for (auto const* t : p.w.scene().all<pui::TextPrimitive>())
            if (t->text == text) return true;
        return false;
    };
    for (auto tab : {ResponsePanel::body, ResponsePanel::headers, ResponsePanel::tests,
                     ResponsePanel::visualizer, ResponsePanel::examples}) {
        SCOPED_TRACE(static_cast<int>(tab));
        // The tab is set in the model and not clicked, so the loop checks what each panel draws
        // whatever the state of the tab strip.
        p.model().layout.response_panel = tab;
        p.redraw();
        EXPECT_TRUE(p.has("response-error"));
        EXPECT_TRUE(shows("Request failed: Connection refused"));
    }
    // A response that came shows its headers, and no failure.
    p.respond("{}", {{"Content-Type", "application/json"}});
    p.model().layout.response_panel = ResponsePanel::headers;
    p.redraw();
    EXPECT_FALSE(p.has("response-error"));
    EXPECT_TRUE(shows("Content-Type"));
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
    // The matches of "an" are bytes 1-3, 3-5, 8-10 and 11-13, the line break being byte 6. With no
    // selection, the first step takes the first match.
    EXPECT_EQ(p.read().response_ui.selection, (std::pair<std::size_t, std::size_t>{1, 3}));
    ASSERT_TRUE(p.w.click_on("response-search-prev"));
    p.redraw();
    // Stepping back from the first match wraps round to the last one.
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
    // Sends are tracked by tab id. An entry for the active tab is enough to turn its cluster live,
    // and the old response's time must go although that response is still there.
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
    // A quad has a background_end only when it is filled with a gradient. The check before the
    // send shows that nothing else in the panel uses one, so each quad found later belongs to the
    // band.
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
    // The first band quad has to be a rising half, whose end carries the peak. Were it a falling
    // one, the peak read here would be 0 and the next check would fail.
    float const peak = bands.front()->background_end->a;
    EXPECT_GT(peak, 0.f);
    for (auto const* q : bands) {
        if (q->background.a == 0 && q->background_end->a == peak) ++rising;
        if (q->background_end->a == 0 && q->background.a == peak) ++falling;
    }
    // Rising and falling halves each make up half of the quads, so no gradient is left over and
    // every half has a partner. Three rows give at least 3 x 2 = 6.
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
    // One line of 2000 characters without a break, far wider than the 900 pixel window.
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
    // Paragraph lines take 14 to 19 bytes, so two million bytes need about 111,000 of them. That
    // keeps the row count above the 100,000 asked for below.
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
    // Asks for every row's id in turn, so it counts the rows that were really laid out, wherever
    // the list is scrolled to.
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
    // No text primitive may come near the size of the body, which would mean the preview was
    // shaped in one piece.
    for (auto const* t : p.w.scene().all<pui::TextPrimitive>()) EXPECT_LT(t->text.size(), 600u);
    EXPECT_TRUE(p.has("response-visualizer-scrollbar"));

    auto const list = p.w.bounds("response-visualizer-html");
    ASSERT_TRUE(list);
    // The wheel event needs a point inside the list to reach it. The distance is far beyond the
    // content's height, so the list has to stop at its end, where the last row must be built and
    // the first no longer is.
    p.w.scroll(list->center(), {0, -1e9f});
    p.redraw();
    EXPECT_TRUE(shows("last line"));
    EXPECT_FALSE(shows("para 0"));
    EXPECT_TRUE(p.has(pui::ElementId("response-visualizer-line", static_cast<std::int64_t>(rows - 1))));
    EXPECT_LT(built(), 60u);
}

}  // namespace
}  // namespace ui::response
