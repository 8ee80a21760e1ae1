// A large body shown as it is: the view starts with its opening rows, the
// whole index is made in the background and lands only for the newest
// generation and the very text it was made from; replaced large views are
// freed off the UI thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/response/body_index.h"
#include "response_support.h"

namespace ui::response {
namespace {

namespace ar = app::response;
using testing::ResponseFixture;

// Whole numbered lines are added until the size is reached, so the text ends in a line feed and
// can run a few bytes over; a caller that needs an exact size cuts it.
std::string lines_of(std::size_t bytes) {
    std::string s;
    for (int i = 0; s.size() < bytes; ++i) s += "line " + std::to_string(i) + "\n";
    return s;
}

// Upkeep needs the app's context, so it runs inside an update; the loop then lets the background
// work finish and its result land.
void settle(ResponseFixture& f) {
    f.t.app->update(f.app, [](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& c) {
        ar::run_body_upkeep(v, c);
    });
    // Gives up after 400 turns of 5 ms, at least two seconds, without reporting it; a job that
    // never ends shows up as a failed expectation in the calling test.
    for (int i = 0; i < 400 && !f.read().response_viewer.body_index_jobs.empty(); ++i) {
        f.t.run_until_parked();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(ResponseBodyIndex, ALargeBodyGetsItsRowsInTheBackground) {
    struct Case {
        std::size_t bytes;
        bool queued;
    };
    // 131072 bytes (128 KiB) is the largest body indexed at once; a single byte more puts it in
    // the queue.
    for (auto c : {Case{131072, false}, Case{131073, true}, Case{400000, true}}) {
        ResponseFixture f;
        std::string const body = lines_of(c.bytes).substr(0, c.bytes);
        auto const full = domain::response::build_line_index(body);
        f.respond(body, {{"Content-Type", "text/plain"}});
        auto const* view = ar::active_view(f.read());
        ASSERT_TRUE(view);
        // Read before any upkeep has run, so the entry comes from the arrival of the response
        // itself.
        EXPECT_EQ(f.read().response_viewer.body_index_jobs.contains(f.read().active_tab().id), c.queued)
            << c.bytes;
        if (!c.queued) {
            EXPECT_EQ(view->line_index.rows, full.rows);
            continue;
        }
        // The opening rows are the whole index's first ones.
        auto const& opening = view->line_index.rows;
        // Strictly fewer rows: a complete index would also pass the prefix check below, and that
        // check reads as many rows from the full index as the opening has.
        ASSERT_LT(opening.size(), full.rows.size());
        EXPECT_TRUE(std::equal(opening.begin(), opening.end(), full.rows.begin()));
        auto const before = view->view_version;
        settle(f);
        // Fetched again, since the model was updated during the wait.
        view = ar::active_view(f.read());
        EXPECT_EQ(view->line_index.rows, full.rows) << c.bytes;
        EXPECT_EQ(view->line_index.folds, full.folds);
        EXPECT_NE(view->view_version, before) << "the row map is made again";
        EXPECT_EQ(ar::line_count(*view), full.rows.size());
    }
}

TEST(ResponseBodyIndex, OnlyTheNewestIndexOfTheShownTextLands) {
    ResponseFixture f;
    std::string const body = lines_of(200000);
    f.respond(body);
    auto& m = f.model();
    auto const id = m.active_tab().id;
    auto const text = ar::active_view(m)->body.shared();
    // A copy, not a reference, so the later checks compare with the rows as they were before any
    // install.
    auto const opening = ar::active_view(m)->line_index.rows;
    auto const full = domain::response::build_line_index(body);
    // Set by hand so that 3 is stale and 4 is current without sending more responses.
    m.response_viewer.body_index_generations[id] = 4;
    ar::install_body_index(m, id, 3, text, full);
    EXPECT_EQ(ar::active_view(m)->line_index.rows, opening) << "an older generation";
    // Same characters in another allocation: the install goes by the identity of the shared text,
    // not by its content, so even a matching generation is refused.
    auto other = std::make_shared<std::string const>(body);
    ar::install_body_index(m, id, 4, other, full);
    EXPECT_EQ(ar::active_view(m)->line_index.rows, opening) << "an equal text that is not the shown one";
    ar::install_body_index(m, id, 4, text, full);
    EXPECT_EQ(ar::active_view(m)->line_index.rows, full.rows);

    // Shown again while its index is under way, the view stays for it.
    f.respond(body);
    auto const* view = &*m.active_response_view;
    m.on_active_tab_shown();
    EXPECT_EQ(&*m.active_response_view, view);
}

TEST(ResponseBodyIndex, AReplacedLargeViewIsFreedOffTheUiThread) {
    ResponseFixture f;
    f.respond(lines_of(200000));
    auto& m = f.model();
    f.respond("small");
    // The large view is parked in the model and not destroyed during the replacement.
    EXPECT_EQ(m.response_viewer.retired_views.size(), 1u);
    f.respond("smaller");
    EXPECT_EQ(m.response_viewer.retired_views.size(), 1u) << "a small view goes at once";
    // The upkeep started here empties the list; the response now shown is not affected.
    settle(f);
    EXPECT_TRUE(m.response_viewer.retired_views.empty());
    EXPECT_EQ(f.shown(), "smaller");
}

}  // namespace
}  // namespace ui::response
