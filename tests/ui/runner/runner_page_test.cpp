// The runner page in the headless harness: the run button's states and its
// stop rule, presses on rows, check boxes and names, the filter chips, the
// texts and colours of badges and sizes, the scrollbar's geometry and fade.
#include <gtest/gtest.h>

#include <map>

#include "../chrome/chrome_support.h"
#include "app/runner/runner_ops.h"
#include "domain/collection/tree.h"
#include "ui/chrome/roles.h"
#include "ui/runner/runner_page.h"

namespace ui::runner::testing {
namespace {

using namespace ui::chrome::testing;
using domain::collection::CollectionFolder;
using domain::collection::SavedRequest;

SavedRequest request(std::string id) {
    auto r = SavedRequest::make(id, id, {}, 0);
    r.request.url = "http://127.0.0.1:9/" + id;
    return r;
}

// Holds a window on the runner page with one collection of three requests: A at the top level, B
// and C in folder F. The window opens before the model is filled, so the page is drawn again once
// the runner tab exists.
struct PageFixture : ChromeFixture {
    pui::TestWindow window;
    PageFixture() : window(open({1000, 700}, [](ViewContext const& cx) { return render_runner(cx); })) {
        auto& m = model();
        domain::collection::RequestCollection c;
        c.id = "c1";
        c.name = "Coll";
        c.items.emplace_back(request("A"));
        CollectionFolder f;
        f.id = "F";
        f.name = "F";
        f.children.emplace_back(request("B"));
        f.children.emplace_back(request("C"));
        // The folder is copied into the collection here, and the collection into the profile just
        // below. Children must therefore be added before this line: a later change to the local f
        // or c would not reach the model.
        c.items.emplace_back(f);
        m.profile.collections_mut().push_back(c);
        // The tab names its collection by id, so "c1" has to be in the profile by now.
        app::runner::open_runner_tab(m, "c1", std::nullopt);
        redraw();
    }
    // Needs an active runner tab, since the pointer is dereferenced unchecked. A test that makes
    // something else active must set runners.active_id back before it calls this.
    app::runner::RunnerTab const& tab() { return *app::runner::active_runner_tab(read()); }
    // Bounds and scene texts come from the last frame drawn. After a direct change through
    // model(), call this before looking at the window; after a press the tests only need
    // window.draw().
    void redraw() {
        t.app->update(app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& cx) { cx.notify(); });
        window.draw();
    }
    // The check box sits after the row's padding and number cell; the
    // method cell follows it.
    void click_at(std::string const& row, float x) {
        // A row that is not drawn has no bounds. The ASSERT then records the failure and leaves
        // this helper only, so the calling test goes on.
        auto b = window.bounds("runner-row-" + row);
        ASSERT_TRUE(b);
        window.click({b->origin.x + x, b->origin.y + 16});
        window.draw();
    }
    // 16 + 28 + 8 + 8 = 60 px from the row's left edge: the padding, the number cell, a gap, and 8
    // px into the box itself.
    void click_check(std::string const& row) { click_at(row, 16 + 28 + 8 + 8); }
};

TEST(RunnerPage, RowCheckAndNamePressesTakeOneEffectEach) {
    PageFixture f;
    f.click_check("A");
    // The tab stores what is unticked, not what is ticked: an empty set means that every request
    // will run.
    EXPECT_EQ(f.tab().deselected, (app::runner::IdSet{"A"}));
    // Opening the request takes the activity away from the runner tab. Its id is copied first, so
    // that the test can make it active again before it next calls tab().
    auto const runner_id = f.tab().id;
    // The name opens the request in a tab beside the runner and ticks nothing.
    ASSERT_TRUE(f.window.click_on("runner-open-A"));
    ASSERT_FALSE(f.read().tabs.tabs.empty());
    EXPECT_EQ(f.read().tabs.tabs.back().saved_request_id, "A");
    EXPECT_EQ(f.read().tabs.active_id, f.read().tabs.tabs.back().id);
    f.model().runners.active_id = runner_id;
    f.redraw();
    // Still only A: the press on the name did not also reach the row beneath it, which would have
    // ticked A again.
    EXPECT_EQ(f.tab().deselected, (app::runner::IdSet{"A"}));
    EXPECT_EQ(f.tab().opened_request_tab_ids.size(), 1u);
    f.click_at("A", 100);  // the method cell: the row itself
    EXPECT_TRUE(f.tab().deselected.empty());
    // A folder's box acts on the requests inside it. B and C enter the set, the folder's own id
    // does not, and the folder stays open.
    f.click_check("F");
    EXPECT_EQ(f.tab().deselected, (app::runner::IdSet{"B", "C"}));
    EXPECT_TRUE(f.tab().collapsed_folders.empty());
    // The same x that toggles a request's tick folds a folder: its row collapses it and leaves the
    // ticks of B and C as they were.
    f.click_at("F", 100);
    EXPECT_EQ(f.tab().collapsed_folders, (app::runner::IdSet{"F"}));
    EXPECT_FALSE(f.window.bounds("runner-row-B"));
    auto b = f.window.bounds("runner-row-A");
    // The right button opens the menu with runner-expand-all and must not act as a row press. A,
    // ticked again above, stays out of the set, and B stays in.
    f.window.click({b->origin.x + 400, b->origin.y + 16}, pui::MouseButton::Right);
    f.window.draw();
    EXPECT_TRUE(f.tab().deselected.contains("B"));
    EXPECT_FALSE(f.tab().deselected.contains("A"));
    EXPECT_TRUE(f.window.bounds("runner-expand-all"));
}

TEST(RunnerPage, RunButtonIsDisabledStopsAndResumes) {
    PageFixture f;
    app::runner::runner_deselect_all(f.model());
    f.redraw();
    // The press finds the button even with nothing selected, but no run may come of it.
    ASSERT_TRUE(f.window.click_on("runner-start"));
    f.window.draw();
    EXPECT_FALSE(f.tab().run);

    // A run in progress turns the button into Stop, in either mode.
    app::runner::RunState run;
    run.label = "Coll";
    run.total = 3;
    // The run is put into the tab by hand, so no request is sent. Its id is the counter's new
    // value, which keeps the two equal.
    run.run_id = ++f.model().runners.run_counter;
    app::runner::active_runner_tab_mut(f.model())->run = run;
    f.redraw();
    EXPECT_FALSE(f.window.bounds("runner-start"));
    ASSERT_TRUE(f.window.click_on("runner-stop"));
    f.window.draw();
    EXPECT_TRUE(f.tab().run->stopped);
    // The run has a total of 3 and no results yet, hence 0/3.
    EXPECT_EQ(f.read().status.text, "Run stopped — Coll: 0/3 completed");
    // Stopped: active with nothing selected, so the run can be resumed.
    EXPECT_EQ(run_button_state(f.read(), false).mode, RunButtonState::Mode::Active);
    EXPECT_TRUE(f.window.bounds("runner-start"));
}

TEST(RunnerPage, FilterChipsResetTheResultsList) {
    PageFixture f;
    app::runner::RunState run;
    run.label = "Coll";
    run.total = 3;
    run.elapsed = std::chrono::milliseconds(5);
    // One result of each sort. The first two have an outcome, one marked ok and one with an error;
    // the skipped one has no outcome at all, only a reason.
    app::runner::RunResult ok, failed, skipped;
    ok.request_id = "A";
    ok.outcome.emplace();
    ok.outcome->ok = true;
    ok.outcome->status = 200;
    failed.request_id = "B";
    failed.outcome.emplace();
    failed.outcome->error = "refused";
    skipped.request_id = "C";
    skipped.skip_reason = "No URL";
    run.results = {ok, failed, skipped};
    auto* tab = app::runner::active_runner_tab_mut(f.model());
    tab->run = run;
    tab->results_shown = true;
    f.redraw();
    // The list state holds an item count of its own, which drawing must bring in line with the
    // results passing the filter: 3 for all of them, 1 once Failed is chosen.
    EXPECT_EQ(f.tab().results_list.item_count(), 3u);
    EXPECT_TRUE(f.window.bounds("runner-result-B"));
    ASSERT_TRUE(f.window.click_on("runner-filter-Failed"));
    f.window.draw();
    EXPECT_EQ(f.tab().result_filter, app::runner::RunFilter::Failed);
    // Only B is left: the skipped C does not count as failed.
    EXPECT_EQ(f.tab().results_list.item_count(), 1u);
    EXPECT_FALSE(f.window.bounds("runner-result-A"));
    EXPECT_TRUE(f.window.bounds("runner-result-B"));
    ASSERT_TRUE(f.window.click_on("runner-new-run"));
    f.window.draw();
    EXPECT_FALSE(f.tab().results_shown);
}

// A stopped run counts the requests of its plan it never reached; a run
// that went to its end has none.
TEST(RunnerPage, AStoppedRunCountsTheRequestsItNeverRan) {
    PageFixture f;
    // Gives the first non-empty text drawn after the label. It tells two cases apart: nullopt when
    // the label is not on the page, an empty string when the label is there but no text follows
    // it. It relies on the scene listing texts in the order they are drawn.
    auto shown_after = [&](std::string_view label) -> std::optional<std::string> {
        auto const all = f.window.scene().all<pui::TextPrimitive>();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i]->text == label) {
                // The tile's value is drawn with its label.
                for (std::size_t j = i + 1; j < all.size(); ++j)
                    if (!all[j]->text.empty()) return all[j]->text;
                return std::string();
            }
        return std::nullopt;
    };
    struct Case {
        char const* name;
        std::size_t ran;
        bool stopped;
        // The number expected on the "Not run" tile, or nullopt when the tile must be absent. 11
        // results out of 50 leave 50 - 11 = 39; with all 50 present nothing is left, so even a
        // stopped run shows no tile.
        std::optional<std::string> not_run;
    } const cases[] = {
        {"stopped half-way", 11, true, "39"},
        {"stopped after the last", 50, true, std::nullopt},
        {"finished", 50, false, std::nullopt},
    };
    // The cases share one fixture, and each puts a whole new run in the tab, so no results carry
    // over.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        app::runner::RunState run;
        run.label = "Coll";
        run.total = 50;
        run.elapsed = std::chrono::milliseconds(5);
        run.stopped = c.stopped;
        // Every result names request A, as only their number matters here.
        for (std::size_t i = 0; i < c.ran; ++i) {
            app::runner::RunResult ok;
            ok.request_id = "A";
            ok.outcome.emplace();
            ok.outcome->ok = true;
            run.results.push_back(ok);
        }
        auto* tab = app::runner::active_runner_tab_mut(f.model());
        tab->run = run;
        tab->results_shown = true;
        f.redraw();
        // The tile shows the planned total, so it reads 50 even when just 11 requests ran.
        EXPECT_EQ(shown_after("Requests"), "50");
        EXPECT_EQ(shown_after("Skipped"), "0");
        EXPECT_EQ(shown_after("Not run"), c.not_run);
    }
}

// An assertion's message of several lines (an expected/actual diff) shows
// each line on a line of its own below the test's name; a one-line message
// stays beside the name.
TEST(RunnerPage, AMessageOfSeveralLinesKeepsItsLines) {
    PageFixture f;
    app::runner::RunState run;
    run.label = "Coll";
    run.total = 1;
    app::runner::RunResult result;
    result.request_id = "A";
    result.outcome.emplace();
    result.outcome->status = 200;
    domain::response::TestResult diff{.name = "status", .error = "expected 200 to equal 201\n-200\n+201\n"};
    domain::response::TestResult plain{.name = "body", .error = "expected {} to have key id"};
    result.outcome->test_results = {diff, plain};
    run.results = {result};
    auto* tab = app::runner::active_runner_tab_mut(f.model());
    tab->run = run;
    tab->results_shown = true;
    f.redraw();

    // Finds each drawn text by its content; of two equal texts the later one is kept. The pointers
    // lead into the current scene, so they are used before anything is drawn again.
    std::map<std::string, pui::TextPrimitive const*> seen;
    for (auto const* p : f.window.scene().all<pui::TextPrimitive>()) seen[p->text] = p;
    for (auto const* line :
         {"expected 200 to equal 201", "-200", "+201", "status", "expected {} to have key id"})
        ASSERT_TRUE(seen.contains(line)) << line;
    // y grows downwards, so a greater y is a lower line. From top to bottom the order is: status,
    // the message's first line, -200, +201.
    EXPECT_GT(seen["-200"]->origin.y, seen["expected 200 to equal 201"]->origin.y);
    EXPECT_GT(seen["+201"]->origin.y, seen["-200"]->origin.y);
    EXPECT_GT(seen["expected 200 to equal 201"]->origin.y, seen["status"]->origin.y);
    // The same y puts the one-line message on the row of its test's name.
    EXPECT_FLOAT_EQ(seen["expected {} to have key id"]->origin.y, seen["body"]->origin.y);
}

TEST(RunnerPage, SizesBadgesAndMethodColours) {
    struct Size {
        std::uint64_t bytes;
        // The unit is chosen before rounding. 1048575 bytes are just under 1024 * 1024, so they
        // stay in KB, and 1023.999 rounds up to "1024.0 KB"; one byte more gives "1.0 MB".
        char const* text;
    } const sizes[] = {{1023, "1023 B"}, {1024, "1.0 KB"}, {1048575, "1024.0 KB"}, {1048576, "1.0 MB"}};
    for (auto const& s : sizes) EXPECT_EQ(size_label(s.bytes), s.text);

    // Builds a result from a status and its text alone. The status is optional, so the last badge
    // case can have an outcome without one.
    auto with_status = [](std::optional<std::uint16_t> status, std::string text) {
        app::runner::RunResult r;
        r.outcome.emplace();
        r.outcome->status = status;
        r.outcome->status_text = std::move(text);
        return r;
    };
    struct Badge {
        app::runner::RunResult result;
        char const* text;
        BadgeKind kind;
    } const badges[] = {{with_status(200, "OK"), "200 OK", BadgeKind::Passed},
                        {with_status(204, ""), "204", BadgeKind::Passed},
                        {with_status(302, "Found"), "302 Found", BadgeKind::Warning},
                        {with_status(404, "Not Found"), "404 Not Found", BadgeKind::Failed},
                        {with_status(std::nullopt, "odd"), "0 odd", BadgeKind::Neutral}};
    // The text is the status and its wording. An empty wording leaves no trailing space ("204"),
    // and a missing status reads as 0 with a neutral badge.
    for (auto const& b : badges) {
        auto got = outcome_badge(b.result);
        EXPECT_EQ(got.text, b.text);
        EXPECT_EQ(got.kind, b.kind) << b.text;
    }

    auto const registry = app::theme::ThemeRegistry::load({});
    auto const theme = *registry.active_theme();
    auto const roles = chrome::Roles::from(theme);
    struct Method {
        char const* method;
        pui::Hsla colour;
    } const methods[] = {{"GET", roles.success},     {"POST", roles.warning}, {"PUT", roles.info},
                         {"PATCH", roles.hint},      {"DELETE", roles.error}, {"delete", roles.success},
                         {"OPTIONS", roles.success}, {"post", roles.success}, {"", roles.success}};
    // Method names are matched by exact case: "DELETE" has the error colour, while "delete" gets
    // the success colour, like an unlisted or empty method.
    for (auto const& m : methods) EXPECT_EQ(chrome::method_colour(roles, m.method), m.colour) << m.method;
}

TEST(RunnerPage, ScrollbarThumbAndFade) {
    // A view of 400 px that can scroll by 1200 px has 1600 px of content. With 4 px kept free at
    // both ends the track is 392 px, so the thumb is 392 * 400 / 1600 = 98 px. Scrolled by 600,
    // half the way, it starts at 4 + (392 - 98) / 2 = 151.
    auto g = components::scrollbar_geometry(0, 400, 1200, 600);
    EXPECT_TRUE(g.visible);
    EXPECT_FLOAT_EQ(g.thumb_length, 98);
    EXPECT_FLOAT_EQ(g.thumb_offset, 151);
    // Nothing to scroll, so no bar. In the next line a view of 8 px is used up by the two 4 px
    // ends and has no track left.
    EXPECT_FALSE(components::scrollbar_geometry(0, 400, 0, 0).visible);
    EXPECT_FALSE(components::scrollbar_geometry(0, 8, 100, 0).visible);

    PageFixture f;
    // Times are passed in and the fade is asked for its value at a given moment, so the test never
    // waits.
    auto const t0 = f.t.dispatcher->now();
    app::runner::set_runner_scrollbar_hovered(f.model(), true, t0);
    auto const& fade = f.read().runners.scrollbar.fade;
    EXPECT_FLOAT_EQ(fade.value_at(t0 + std::chrono::milliseconds(400)), 1);
    auto const t1 = t0 + std::chrono::seconds(2);
    app::runner::set_runner_scrollbar_hovered(f.model(), false, t1);
    // After the pointer leaves, the bar stays fully visible for a while: still 1 after 900 ms, and
    // 0 by 1400 ms.
    EXPECT_FLOAT_EQ(f.read().runners.scrollbar.fade.value_at(t1 + std::chrono::milliseconds(900)), 1);
    EXPECT_FLOAT_EQ(f.read().runners.scrollbar.fade.value_at(t1 + std::chrono::milliseconds(1400)), 0);
}

}  // namespace
}  // namespace ui::runner::testing
