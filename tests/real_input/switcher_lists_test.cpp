// The environment and workspace switchers under a real pointer and keyboard,
// with more entries than their lists show at once: the wheel and Up/Down
// move the rows, a reopened list starts at the top, and a press on a row
// scrolled into view chooses that row.
#include <fmt/format.h>

#include <functional>

#include "app/storage/load_support.h"
#include "app/storage/root/paths.h"
#include "app/workspaces/workspace_ops.h"
#include "real_steps.h"

namespace real_input {
namespace {

constexpr int kMany = 24;

std::string env_name(int i) { return fmt::format("Env {:02}", i); }

class RealInputSwitcherLists : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        put_orders_collection(root.path());
        auto const envs = app::storage::root::environments_dir(root.path(), "w1");
        for (int i = 0; i < kMany; ++i) {
            put_file(envs / fmt::format("env-{:02}.yml", i),
                     fmt::format(
                         "name: {}\nvariables: []\nextensions:\n  velmor:\n    id: e{:02}\n    order: {}\n",
                         env_name(i), i, i));
            // "w1" is the profile's own workspace.
            if (i > 0)
                app::storage::load_testing::put_workspace(root.path(), fmt::format("work--w{:02}", i),
                                                          fmt::format("w{:02}", i), 1000 + i);
        }
        w = std::make_unique<RealWindow>(root.path());
        if (!w->error.empty()) VELMOR_NO_WINDOW(w->error);
        ASSERT_TRUE(w->loaded()) << w->error;
        ASSERT_TRUE(w->wait_for([&] {
            return w->model().profile.environments.environments.size() == std::size_t(kMany) &&
                   w->model().profile.workspaces.size() == std::size_t(kMany);
        })) << "the environments and workspaces did not load";
    }

    TempDir root;
    std::unique_ptr<RealWindow> w;
};

struct Switcher {
    char const* name;
    // The control that opens the switcher, and the one that shows it first
    // when it is not drawn (the environment panel's, from the status bar).
    char const* opener;
    char const* shows_opener;
    char const* list;
    // Rows: "No Environment" or none, the entries, then the create row.
    std::size_t last_row;
    std::function<std::string(app::VelmorApp const&, std::size_t)> row_id;
    std::function<bool(app::VelmorApp const&)> open;
    std::function<std::size_t(app::VelmorApp const&)> highlight;
};

std::vector<Switcher> switchers() {
    return {
        {"environments", "env-switcher-button", "env-manager-button", "env-switcher-list", kMany + 1,
         [](app::VelmorApp const&, std::size_t p) { return "env-switcher-row-" + std::to_string(p); },
         [](app::VelmorApp const& a) { return a.environment_switcher.open; },
         [](app::VelmorApp const& a) { return a.environment_switcher.highlight; }},
        {"workspaces", "titlebar-workspace", nullptr, "workspace-switcher-list", kMany,
         [](app::VelmorApp const& a, std::size_t p) -> std::string {
             auto const rows = app::workspaces::workspace_picker_entries(a);
             if (p >= rows.size()) return "";
             if (rows[p].kind == app::model::WorkspacePickerEntry::Kind::Create)
                 return "workspace-create-row";
             return "workspace-row-" + a.profile.workspaces[rows[p].index].id;
         },
         [](app::VelmorApp const& a) { return a.workspace_switcher.open; },
         [](app::VelmorApp const& a) { return a.workspace_switcher.highlight; }},
    };
}

// Presses the switcher's control, revealing it first when needed.
bool open_switcher(RealWindow& w, Switcher const& s) {
    if (!w.bounds(s.opener) && s.shows_opener &&
        !(w.click(s.shows_opener) && w.wait_for([&] { return w.bounds(s.opener).has_value(); })))
        return false;
    return w.click(s.opener) && w.wait_for([&] { return w.bounds(s.list).has_value(); });
}

// Row p lies wholly inside the list's box.
bool row_in_view(RealWindow& w, Switcher const& s, std::size_t p) {
    auto list = w.bounds(s.list);
    auto row = w.bounds(s.row_id(w.model(), p));
    return list && row && row->top() >= list->top() - 0.5f && row->bottom() <= list->bottom() + 0.5f;
}

TEST_F(RealInputSwitcherLists, TheWheelAndTheArrowKeysMoveTheRows) {
    for (auto const& s : switchers()) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(open_switcher(*w, s)) << "no control opens the switcher";
        ASSERT_TRUE(row_in_view(*w, s, 0));
        ASSERT_FALSE(row_in_view(*w, s, s.last_row)) << "the list is not taller than the panel";

        // The wheel down reaches the last row and takes the first out of view.
        auto const first_top = w->bounds(s.row_id(w->model(), 0))->top();
        for (int turn = 0; turn < 40 && !row_in_view(*w, s, s.last_row); ++turn)
            w->click_at(*w->centre(s.list), 5);
        EXPECT_LT(w->bounds(s.row_id(w->model(), 0))->top(), first_top) << "the rows did not move";
        EXPECT_TRUE(row_in_view(*w, s, s.last_row)) << "the wheel does not reach the last row";
        EXPECT_FALSE(row_in_view(*w, s, 0));
        // Moving the wheel does not move the highlight.
        EXPECT_TRUE(s.open(w->model()));
        EXPECT_TRUE(s.highlight(w->model()) < s.last_row);

        // Closed and opened again, the list starts at the top.
        w->tap("Escape");
        ASSERT_TRUE(w->wait_for([&] { return !s.open(w->model()); }));
        ASSERT_TRUE(open_switcher(*w, s));
        EXPECT_TRUE(row_in_view(*w, s, 0)) << "the reopened list kept the old offset";

        // Up from the first row wraps to the last and shows it; Down wraps back.
        std::size_t const start = s.highlight(w->model());
        ASSERT_EQ(start, 0u);
        w->tap("Up");
        ASSERT_EQ(s.highlight(w->model()), s.last_row);
        EXPECT_TRUE(row_in_view(*w, s, s.last_row)) << "Up did not scroll to the last row";
        EXPECT_FALSE(row_in_view(*w, s, 0));
        w->tap("Down");
        ASSERT_EQ(s.highlight(w->model()), 0u);
        EXPECT_TRUE(row_in_view(*w, s, 0)) << "Down did not scroll back to the first row";
        // Row by row, each highlighted row is in view.
        for (std::size_t p = 1; p <= s.last_row; ++p) {
            w->tap("Down");
            ASSERT_EQ(s.highlight(w->model()), p);
            ASSERT_TRUE(row_in_view(*w, s, p)) << "row " << p;
        }
        w->tap("Escape");
        ASSERT_TRUE(w->wait_for([&] { return !s.open(w->model()); }));
    }
}

TEST_F(RealInputSwitcherLists, APressChoosesTheEnvironmentRowDrawnUnderThePointer) {
    auto const s = switchers()[0];
    ASSERT_TRUE(open_switcher(*w, s));
    for (int turn = 0; turn < 40 && !row_in_view(*w, s, s.last_row); ++turn)
        w->click_at(*w->centre(s.list), 5);
    // Row p holds the environment p - 1: "No Environment" comes first.
    std::size_t const pick = s.last_row - 2;
    ASSERT_TRUE(row_in_view(*w, s, pick));
    ASSERT_TRUE(w->click(s.row_id(w->model(), pick)));
    ASSERT_TRUE(w->wait_for([&] { return !s.open(w->model()); }));
    auto const chosen = env_name(static_cast<int>(pick) - 1);
    EXPECT_EQ(w->model().active_environment_name(), chosen);
    EXPECT_EQ(w->model().status.text, "Environment: " + chosen);
}

}  // namespace
}  // namespace real_input
