// The switchers' and the project picker's lists with more rows than the
// panel shows: the wheel moves the rows, Up and Down bring the highlighted
// row into view (wrapping both ways), and a reopened list starts at the top.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>

#include "app/library/app_state.h"
#include "app/library/projects.h"
#include "app/root_handlers/app_host.h"
#include "app/workspaces/workspace_ops.h"
#include "root_support.h"

namespace ui::root {
namespace {

using testing::RootFixture;

// The count has to overflow each of the three panels; the test asserts that the last row is out of
// view at first and stops if the list fits.
constexpr std::size_t kMany = 12;

// Fills one model with enough environments, workspaces and projects for the three pickers, so a
// test can open whichever it likes on the same data.
struct Lists : RootFixture {
    Lists() {
        auto& m = model();
        // The projects picker's callbacks dereference root_host, so it must be set before they
        // run.
        m.root_host = std::make_shared<app::root_handlers::AppRootHost>();
        for (std::size_t i = 0; i < kMany; ++i) {
            m.profile.environments.environments.push_back(
                {fmt::format("e{}", i), fmt::format("Env {:02}", i)});
            m.profile.workspaces.push_back({fmt::format("w{}", i), fmt::format("Space {:02}", i)});
            domain::collection::RequestCollection c;
            c.id = fmt::format("c{}", i);
            c.name = fmt::format("Api {:02}", i);
            m.profile.collections_mut().push_back(c);
        }
        // Each opened as the project in turn: all of them are recent.
        for (std::size_t i = 0; i < kMany; ++i) app::library::open_as_project(m, fmt::format("c{}", i));
    }
};

// Adapts one picker to the shared test body. Positions count from 0 over the rows as shown, and
// highlight, row_id and count must agree on that order.
struct Picker {
    char const* name;
    char const* list;
    std::function<void(app::VelmorApp&)> open, close;
    std::function<void(app::VelmorApp&, int)> move;
    std::function<std::size_t(app::VelmorApp const&)> highlight;
    // Turns a shown position into the element id of its row; the position must be below count.
    std::function<std::string(app::VelmorApp const&, std::size_t)> row_id;
    std::function<std::size_t(app::VelmorApp const&)> count;
};

std::vector<Picker> pickers() {
    using V = app::VelmorApp;
    return {
        {"environments", "env-switcher-list", [](V& v) { v.open_environment_switcher(); },
         [](V& v) { v.environment_switcher.open = false; },
         [](V& v, int d) { v.move_environment_highlight(d); },
         [](V const& v) { return v.environment_switcher.highlight; },
         [](V const&, std::size_t p) { return "env-switcher-row-" + std::to_string(p); },
         [](V const& v) { return v.environment_switcher_rows().size(); }},
        {"workspaces", "workspace-switcher-list", [](V& v) { app::workspaces::open_workspace_switcher(v); },
         [](V& v) { app::workspaces::close_workspace_switcher(v); },
         [](V& v, int d) { app::workspaces::move_workspace_selection(v, d); },
         [](V const& v) { return v.workspace_switcher.highlight; },
         [](V const& v, std::size_t p) -> std::string {
             // The entries are computed anew from the model on each call, so the id fits the rows
             // as they are now.
             auto const rows = app::workspaces::workspace_picker_entries(v);
             // The create row has a fixed id and is answered before index is used to look up a
             // workspace.
             if (rows[p].kind == app::model::WorkspacePickerEntry::Kind::Create)
                 return "workspace-create-row";
             // index points into the profile's workspaces and may differ from the position p in
             // the list.
             return "workspace-row-" + v.profile.workspaces[rows[p].index].id;
         },
         [](V const& v) { return app::workspaces::workspace_picker_entries(v).size(); }},
        {"projects", "project-picker-list", [](V& v) { app::library::open_project_picker(v); },
         [](V& v) { v.root_host->project_picker_open = false; },
         [](V& v, int d) { app::library::move_project_picker_selection(v, d); },
         [](V const& v) { return v.root_host->project_picker_highlight; },
         [](V const& v, std::size_t p) {
             return "project-picker-row-" + app::library::project_picker_entries(v)[p];
         },
         [](V const& v) { return app::library::project_picker_entries(v).size(); }},
    };
}

TEST(RootViewPickers, LongListsFollowTheWheelAndTheHighlight) {
    for (auto const& p : pickers()) {
        SCOPED_TRACE(p.name);
        // A new fixture per picker keeps highlight, scrolling and open state from leaking into the
        // next pass.
        Lists f;
        p.open(f.model());
        f.redraw();
        // The count includes rows that are not data. Twelve environments give 14 rows, with "No
        // environment" first and the create row at the end, so last is 13.
        std::size_t const last = p.count(f.read()) - 1;
        // True when the whole height of the row lies inside the list, with half a pixel of slack
        // for rounding. A row or list that was not drawn counts as out of view.
        auto in_view = [&](std::size_t row) {
            auto list = f.w.bounds(p.list);
            auto box = f.w.bounds(p.row_id(f.read(), row).c_str());
            return list && box && box->top() >= list->top() - 0.5f && box->bottom() <= list->bottom() + 0.5f;
        };
        ASSERT_TRUE(f.has(p.list));
        ASSERT_TRUE(in_view(0));
        ASSERT_FALSE(in_view(last)) << "the list fits the panel";

        // The wheel, from the list's middle, reaches the last row.
        auto const at = *f.w.center(p.list);
        // The cap of 20 turns, 1200 pixels in total, ends the loop when the wheel does nothing, so
        // the test fails instead of hanging.
        for (int turn = 0; turn < 20 && !in_view(last); ++turn) {
            f.w.scroll(at, {0, -60});
            f.redraw();
        }
        EXPECT_TRUE(in_view(last)) << "the wheel does not move the rows";
        EXPECT_FALSE(in_view(0));
        EXPECT_EQ(p.highlight(f.read()), 0u) << "the wheel moved the highlight";

        // Opened again, the list starts at the top.
        p.close(f.model());
        // The frame drawn while the list is closed separates the two openings; without it the view
        // would see one list that stayed open.
        f.redraw();
        p.open(f.model());
        f.redraw();
        EXPECT_TRUE(in_view(0)) << "the reopened list kept its offset";

        // Up wraps to the last row and shows it; Down wraps back to the top.
        ASSERT_EQ(p.highlight(f.read()), 0u);
        // One step back from row 0 lands on last, which needs the highlight at 0 beforehand.
        p.move(f.model(), -1);
        f.redraw();
        ASSERT_EQ(p.highlight(f.read()), last);
        EXPECT_TRUE(in_view(last)) << "Up did not bring the last row into view";
        p.move(f.model(), +1);
        f.redraw();
        ASSERT_EQ(p.highlight(f.read()), 0u);
        EXPECT_TRUE(in_view(0)) << "Down did not bring the first row back";
        // Steps through the rows one at a time and ends with the highlight on last, which leaves
        // the list scrolled down for the wheel check that follows.
        for (std::size_t row = 1; row <= last; ++row) {
            p.move(f.model(), +1);
            f.redraw();
            ASSERT_TRUE(in_view(row)) << "row " << row;
        }
        // The wheel still moves a list that Down scrolled.
        for (int turn = 0; turn < 20 && !in_view(0); ++turn) {
            // Uses the point measured in the first opening, now with a positive delta to move back
            // towards the top.
            f.w.scroll(at, {0, 60});
            f.redraw();
        }
        EXPECT_TRUE(in_view(0));
    }
}

}  // namespace
}  // namespace ui::root
