/*
 * Tests the commit graph and the history list at two levels. The geometry, colour and search
 * helpers are called directly and compared with worked coordinates, colours or ranges. The two
 * fixtures then load commits into the model, draw them through a uniform list in a test window,
 * and check row bounds, colours and what presses do to the model. Each draw reads the fixture's
 * fields and the model, so a test that changes them after a draw calls notify and draws again
 * before it looks at the scene.
 */
#include <gtest/gtest.h>

#include "components/graph_edges.h"
#include "platform/ui/list.h"
#include "ui/chrome/chrome_support.h"
#include "ui/git/commit_card_request.h"
#include "ui/git/graph_rows.h"
#include "ui/git/history_rows.h"

namespace ui::git {
namespace {

namespace pui = platform::ui;
namespace cg = app::collection_git;
using chrome::ViewContext;
using chrome::testing::ChromeFixture;
using components::PathVerb;
using K = PathVerb::Kind;

// ---- edge shapes and lane lines ----

TEST(GitRowsEdges, ShapesAndFiling) {
    // Paths are filed by key. The keys go in as 7, 2, 7 and come out sorted, while the two paths
    // under 7 keep the order in which they were added.
    components::EdgePathMap map;
    add_graph_edge_path(map, 7, components::EdgeIntoNode{4, 0, 8, 5}, components::graph_edge_into_node);
    add_graph_edge_path(map, 2, components::EdgeOutOfNode{4, 8, 5, 16}, components::graph_edge_out_of_node);
    add_graph_edge_path(map, 7, components::EdgeThrough{9, 0, 30}, components::graph_edge_through);
    std::vector<std::uint64_t> keys;
    for (auto const& [k, _] : map) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::uint64_t>{2, 7}));
    ASSERT_EQ(map[7].size(), 2u);
    // The node's centre is at 8 with a gap of 5 around it: the line in stops at 8 - 5 = 3, and the
    // line out starts at 8 + 5 = 13.
    EXPECT_EQ(map[7][0].verbs, (std::vector<PathVerb>{{K::Move, {4, 0}, {}}, {K::Line, {4, 3}, {}}}));
    EXPECT_EQ(map[7][1].verbs, (std::vector<PathVerb>{{K::Move, {9, 0}, {}}, {K::Line, {9, 30}, {}}}));
    EXPECT_EQ(map[2][0].verbs, (std::vector<PathVerb>{{K::Move, {4, 13}, {}}, {K::Line, {4, 16}, {}}}));
    EXPECT_FLOAT_EQ(map[2][0].width, 1.5f);

    components::EdgePath curve;
    float const reach = 16.f / 3.f;
    // The line falls at x 36 to 8 - 5.33 = 2.67, bends around the corner (36, 8) to x 30.67, then
    // runs level to 25.
    components::graph_edge_curve_into_node(curve, {36, 0, 8, reach, 36 - reach, 25});
    EXPECT_EQ(curve.verbs, (std::vector<PathVerb>{{K::Move, {36, 0}, {}},
                                                  {K::Line, {36, 8 - reach}, {}},
                                                  {K::Quad, {36 - reach, 8}, {36, 8}},
                                                  {K::Line, {25, 8}, {}}}));
    auto pts = curve.flatten(4);
    ASSERT_EQ(pts.size(), 7u);  // move, line, four curve steps, line
    // Point 5 is the fourth curve step and must land exactly on the curve's end, or the level line
    // would start with a kink.
    EXPECT_EQ(pts[5], (pui::Point{36 - reach, 8}));
}

TEST(GitRowsLanes, StraightLaneAndMergeCurve) {
    pui::Bounds const cell{{100, 200}, {120, 30}};
    // Lane centres are 16 px apart after a 12 px inset: lanes 0, 1 and 2 lie at x 120, 136 and 152
    // in this cell.
    auto X = [](float k) { return 100 + 12 + (k + 0.5f) * 16; };
    // Lane 2 whose parent continues in lane 2, and a second parent in lane 0.
    cg::GraphLaneRow row;
    row.lane = 2;
    row.colour = 1;
    row.incoming = {{2, 1}};
    row.outgoing = {{2, 1}, {0, 4}};
    row.through = {{1, 3}};
    auto map = graph_lane_paths(cell, row);
    // Paths are grouped by colour, not by lane. Colour 1 holds the line in and the line out of
    // lane 2, 3 the passing lane and 4 the merge, so there are three groups.
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map[3][0].verbs,
              (std::vector<PathVerb>{{K::Move, {X(1), 200}, {}}, {K::Line, {X(1), 230}, {}}}));
    ASSERT_EQ(map[1].size(), 2u);
    // The cell spans 200 to 230 with the dot at 215. The lines leave 5 px free on either side of
    // it, so one ends at 210 and the other starts at 220.
    EXPECT_EQ(map[1][0].verbs,
              (std::vector<PathVerb>{{K::Move, {X(2), 200}, {}}, {K::Line, {X(2), 210}, {}}}));
    EXPECT_EQ(map[1][1].verbs,
              (std::vector<PathVerb>{{K::Move, {X(2), 220}, {}}, {K::Line, {X(2), 230}, {}}}));
    // The merge leaves the dot's left side at 152 - 5 = 147, runs level to 120 + 5.33, then turns
    // down into lane 0. The bend takes 5.33 px across but 10 px down, from 215 to 225.
    float const reach = 16.f / 3.f, start = X(2) - 5;
    EXPECT_EQ(map[4][0].verbs, (std::vector<PathVerb>{{K::Move, {start, 215}, {}},
                                                      {K::Line, {X(0) + reach, 215}, {}},
                                                      {K::Quad, {X(0), 225}, {X(0), 215}},
                                                      {K::Line, {X(0), 230}, {}}}));

    // Coming in from the lane to the right, 16 px away.
    cg::GraphLaneRow in;
    in.lane = 0;
    in.incoming = {{1, 2}};
    auto m2 = graph_lane_paths(cell, in);
    // The same bend the other way round: down lane 1 to 205, around the corner to 215, then level
    // to 125, which is 5 px short of the dot in lane 0.
    EXPECT_EQ(m2[2][0].verbs, (std::vector<PathVerb>{{K::Move, {X(1), 200}, {}},
                                                     {K::Line, {X(1), 205}, {}},
                                                     {K::Quad, {X(1) - reach, 215}, {X(1), 215}},
                                                     {K::Line, {X(0) + 5, 215}, {}}}));
}

TEST(GitRowsLanes, AccentsWrapAtThirteen) {
    auto t = app::theme::Theme::builtin_light();
    // Each accent gets its own hue, so a wrong index cannot match by chance.
    for (std::size_t i = 0; i < 13; ++i) t.accents[i] = {float(i) / 20, 0, 0, 1};
    t.accent_count = 20;  // more than a theme can hold: 13 count
    EXPECT_EQ(lane_accent(t, 13), t.accents[0]);
    EXPECT_EQ(lane_accent(t, 12), t.accents[12]);
    t.accent_count = 3;
    // Lanes wrap at the accents in use: with 3 of them, lane 4 takes 4 % 3 = 1.
    EXPECT_EQ(lane_accent(t, 4), t.accents[1]);
    t.accent_count = 0;
    // With no accents there is nothing to wrap at, and the first one is used for every lane
    // instead of dividing by zero.
    EXPECT_EQ(lane_accent(t, 5), t.accents[0]);
}

TEST(GitRowsSearch, MatchRanges) {
    using R = std::vector<std::pair<std::size_t, std::size_t>>;
    // A range is a start and an end just past the match, in bytes. Matches do not overlap: in
    // "aaaa" the search goes on at 2 after the first hit, so {1, 3} is not reported. Spaces around
    // the query are dropped, and a blank query matches nothing.
    struct Case {
        std::string subject, query;
        bool sensitive;
        R want;
    } const cases[] = {
        {"aaaa", "aa", false, {{0, 2}, {2, 4}}},
        {"Fix FIX fix", "fix", false, {{0, 3}, {4, 7}, {8, 11}}},
        {"Fix FIX fix", "fix", true, {{8, 11}}},
        {"Fix it", "  fix ", false, {{0, 3}}},
        {"anything", "   ", false, {}},
        {"Ärger ÄRGER", "ärger", false, {}},  // ASCII folding only
        {"x", "xyz", false, {}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(subject_match_ranges(c.subject, c.query, c.sensitive), c.want)
            << c.subject << " / " << c.query;
}

// ---- graph rows in a window ----

// A full-size list of `count` rows drawn by `range`.
template <class Range>
pui::AnyElement list_of(std::size_t count, Range range,
                        std::optional<pui::UniformListScrollHandle> handle = {}) {
    auto list = pui::uniform_list("rows", count, std::move(range));
    // Only a tracked list follows the model's scroll handle, which the tests use to bring the last
    // item into view.
    if (handle) list.track_scroll(*handle);
    return pui::div().size_full().flex_col().child(std::move(list)).into_any();
}

cg::GraphCommit commit(int i, std::vector<cg::RefLabel> refs = {}) {
    cg::GraphCommit c;
    c.sha = std::string(40, char('a' + i % 6));
    // Commit 7, for example, gets "7" followed by 39 times "b". The pattern repeats after 30
    // commits, so a test that tells rows apart by sha needs a shorter list.
    c.sha[0] = char('0' + i % 10);
    c.subject = "Commit number " + std::to_string(i);
    c.author = "Ada";
    c.time = 1700000000 + i;
    c.refs = std::move(refs);
    return c;
}

// The window's closure captures this fixture, so a window must not outlive it. Fields changed
// between draws take effect with the next rendering.
struct GraphRows : ChromeFixture {
    std::optional<float> graph_width = 120.f;
    std::array<float, 4> weights = {0.6f, 0.1f, 0.1f, 0.05f};
    std::optional<std::string> search;
    // A set keeps the row indices sorted and unique for the vector handed to the rows.
    std::set<std::size_t> matches;

    void load(std::size_t n) {
        auto& g = model().git;
        g.graph_commits.clear();
        for (std::size_t i = 0; i < n; ++i) g.graph_commits.push_back(commit(int(i)));
        // Laid out after the commits are complete, as each commit needs a lane row at the same
        // index. These commits name no parents, so no lane runs from one to the next.
        g.graph_lanes = cg::git_repo::layout_graph_lanes(g.graph_commits);
        g.status = cg::GitStatus{};
        g.status->folder = "/nonexistent-velmor-repo";
    }
    pui::TestWindow window() {
        return open({900, 400}, [this](ViewContext const& cx) {
            GraphRowsContext ctx{
                search,      false,
                graph_width, weights,
                cx.palette,  std::make_shared<std::vector<std::size_t> const>(matches.begin(), matches.end()),
                cx.entity,   &cx.slots};
            return list_of(
                graph_item_count(cx.app.git),
                [ctx](std::size_t b, std::size_t e, pui::Window& w, pui::App& ui) {
                    return render_git_graph_range(ctx, b, e, w, ui);
                },
                cx.app.git.graph_list);
        });
    }
};

// After a change made behind the window's back.
void notify(ChromeFixture& f) {
    // Writing to the model directly tells no view about it; this marks the app as changed so that
    // the next draw renders it anew.
    f.t.app->update(f.app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
}

// The background of the quad drawn exactly over `b`.
std::optional<pui::Hsla> quad_at(pui::Scene const& s, pui::Bounds b) {
    // The bounds must match exactly, so a chip or a dot inside the row is not taken for the row's
    // background.
    for (auto const* q : s.all<pui::QuadPrimitive>())
        if (q->bounds == b && !q->background.is_transparent()) return q->background;
    return std::nullopt;
}

TEST(GitRowsGraph, ItemCountsAndLoadMore) {
    GraphRows f;
    f.load(400);
    // 400 commits fill the page of 400, so there may be more and one item is added for the button.
    // 250 fall short of it and get none.
    EXPECT_EQ(graph_item_count(f.read().git), 401u);
    f.load(250);
    EXPECT_EQ(graph_item_count(f.read().git), 250u);
    // Between a commit load and its lane layout a commit without a lane row
    // draws nothing.
    f.load(3);
    // Three commits but two lane rows are left, so the row at index 2 has nothing to draw from.
    f.model().git.graph_lanes.pop_back();
    {
        auto w = f.window();
        w.draw();
        EXPECT_TRUE(w.bounds("git-graph-row-1"));
        EXPECT_FALSE(w.bounds("git-graph-row-2"));
    }
    f.load(400);
    // The list draws only what is in view. Item 400 is the button after commits 0 to 399, so it
    // has no bounds until scrolled to.
    f.model().git.graph_list.scroll_to_item(400);
    auto w = f.window();
    w.draw();
    ASSERT_TRUE(w.bounds("git-graph-load-more"));
    EXPECT_FLOAT_EQ(w.bounds("git-graph-load-more")->size.height, 30);
    w.mouse_down(*w.center("git-graph-load-more"), pui::MouseButton::Right);
    EXPECT_EQ(f.read().git.graph_page_size, 400u);  // the other button does nothing
    w.click(*w.center("git-graph-load-more"));
    // Each press adds another 400 to the page and asks for a refresh, which is what would load
    // them.
    EXPECT_EQ(f.read().git.graph_page_size, 800u);
    EXPECT_TRUE(f.read().git.refresh_requested);
}

TEST(GitRowsGraph, SelectionColoursAndPresses) {
    GraphRows f;
    f.load(5);
    auto& g = f.model().git;
    // Chips are numbered in the order of the refs: 0 is the branch, 1 and 2 are the tags.
    g.graph_commits[1].refs = {
        {"main", cg::RefKind::Head}, {"v1.0", cg::RefKind::Tag}, {"v1.1", cg::RefKind::Tag}};
    auto w = f.window();
    w.draw();
    auto row0 = *w.bounds("git-graph-row-0");
    EXPECT_FLOAT_EQ(row0.size.height, 30);
    ASSERT_TRUE(w.bounds("git-graph-chip-1-0"));
    ASSERT_TRUE(w.bounds("git-graph-chip-1-2"));

    // A single press selects; the colour follows the focus of text fields.
    w.click(*w.center("git-graph-row-0") + pui::Point{200, 0});
    EXPECT_EQ(f.read().git.graph_selection, 0u);
    EXPECT_FALSE(f.read().git.project_diff);
    auto roles = chrome::Roles::from(f.read().themes.active_palette());
    EXPECT_EQ(quad_at(w.scene(), row0), roles.element_selected);
    // With a text field focused, the selected row falls back to the hover colour, as the check
    // below shows.
    f.model().focus_field(app::model::InputField{app::model::InputFieldTag::GitCommitMessage});
    notify(f);
    w.draw();
    EXPECT_EQ(quad_at(w.scene(), row0), roles.element_hover);

    // The row's press drops that focus; a double press opens the diff.
    auto const at = *w.center("git-graph-row-2") + pui::Point{200, 0};
    // Two clicks at one point with no time passing between them make a double press. The check in
    // between shows that the first alone opens nothing.
    w.click(at);
    EXPECT_FALSE(f.read().git.project_diff);
    w.click(at);
    EXPECT_EQ(f.read().git.graph_selection, 2u);
    EXPECT_FALSE(f.read().any_field_focused());
    ASSERT_TRUE(f.read().git.project_diff);
    EXPECT_EQ(f.read().git.project_diff->commit, f.read().git.graph_commits[2].sha);

    // Right presses: the row offers its tags, a tag chip only itself, a
    // branch chip none.
    struct Case {
        std::string id;
        std::vector<std::string> tags;
    } const cases[] = {
        {"git-graph-row-1", {"v1.0", "v1.1"}}, {"git-graph-chip-1-2", {"v1.1"}}, {"git-graph-chip-1-0", {}}};
    for (auto const& c : cases) {
        f.model().reset_transient_ui();
        // Without this the menu of the case before would still be there, and the assertion would
        // pass even if the press did nothing.
        f.model().git.history_menu.reset();
        notify(f);
        w.draw();
        auto p = *w.center(c.id);
        // Moves the press to the right of the row's centre, clear of the chips, so that the row
        // itself answers.
        if (c.id.starts_with("git-graph-row")) p = p + pui::Point{300, 0};
        w.mouse_down(p, pui::MouseButton::Right);
        auto const& menu = f.read().git.history_menu;
        ASSERT_TRUE(menu) << c.id;
        EXPECT_EQ(menu->tags, c.tags) << c.id;
        EXPECT_EQ(menu->sha, f.read().git.graph_commits[1].sha);
        EXPECT_TRUE(f.read().git.history_menu_from_graph);
        // Whichever part was pressed, the row it belongs to becomes the selected one.
        EXPECT_EQ(f.read().git.graph_selection, 1u);
    }

    // The row whose menu is open shows as active beside the selected one;
    // an inactive row under the pointer takes the hover colour at 0.6.
    f.model().git.graph_selection = 0;
    // The menu left open by the last case is pointed at row 3 while the selection goes to row 0,
    // so the two kinds of active row can be told apart.
    f.model().git.history_menu->sha = f.read().git.graph_commits[3].sha;
    notify(f);
    // The pointer moves before the draw, so this frame already knows which row is hovered.
    w.mouse_move(*w.center("git-graph-row-4") + pui::Point{200, 0});
    w.draw();
    EXPECT_EQ(quad_at(w.scene(), *w.bounds("git-graph-row-3")), roles.element_selected);
    auto const hover = roles.element_hover;
    EXPECT_EQ(quad_at(w.scene(), *w.bounds("git-graph-row-4")), (pui::Hsla{hover.h, hover.s, hover.l, 0.6f}));
    // The date, author and commit cells: text in the active row, text.muted
    // in the others.
    auto author_colour = [&](std::string const& row) -> std::optional<pui::Hsla> {
        auto const b = *w.bounds(row);
        // Every row has the same author, so the text is picked by where it lies. The offset of one
        // pixel keeps a text that starts right on the row's edge inside it.
        for (auto const* t : w.scene().all<pui::TextPrimitive>())
            if (t->text == "Ada" && b.contains(t->origin + pui::Point{1, 1}) && !t->runs.empty())
                return t->runs.front().color;
        return std::nullopt;
    };
    // Row 3 is not selected; its open menu alone gives its cells the active colour.
    EXPECT_EQ(author_colour("git-graph-row-3"), roles.text);
    EXPECT_EQ(author_colour("git-graph-row-4"), roles.text_muted);
}

TEST(GitRowsGraph, HiddenColumnsAndSearchTint) {
    GraphRows f;
    f.load(3);
    f.model().git.graph_commits[1].subject = "aaaa";
    f.search = "aa";
    f.matches = {1};
    auto w = f.window();
    w.draw();
    auto roles = chrome::Roles::from(f.read().themes.active_palette());
    int tinted = 0;
    for (auto const* t : w.scene().all<pui::TextPrimitive>())
        if (t->text == "aaaa")
            for (auto const& run : t->runs)
                if (run.background.a == 0.35f && run.background.h == roles.text_accent.h) ++tinted;
    // Two separate matches in "aaaa" give two tinted runs. A run counts as tinted when its
    // background has the accent's hue at an alpha of 0.35.
    EXPECT_EQ(tinted, 2);

    // No Graph column and every weight 0: an empty line that still selects.
    f.graph_width.reset();
    f.weights = {0, 0, 0, 0};
    // Cleared so that the click below must set the selection itself.
    f.model().git.graph_selection.reset();
    notify(f);
    w.draw();
    EXPECT_FLOAT_EQ(w.bounds("git-graph-row-1")->size.height, 30);
    // With the Graph column gone no lane may be painted, yet the row keeps its height and its
    // press.
    EXPECT_TRUE(w.scene().all<pui::PathPrimitive>().empty());
    w.click_on("git-graph-row-1");
    EXPECT_EQ(f.read().git.graph_selection, 1u);
}

TEST(GitRowsGraph, LanesPaintOnePathPerLineAndTheDot) {
    GraphRows f;
    f.load(1);
    f.weights = {0, 0, 0, 0};
    auto w = f.window();
    w.draw();
    auto paths = w.scene().all<pui::PathPrimitive>();
    ASSERT_EQ(paths.size(), 0u);  // a root commit alone: just its dot
    auto row = *w.bounds("git-graph-row-0");
    // The 12 px inset and half a lane, 8, are those of lane 0 in the lane test; the graph starts
    // another 6 px in from the row's edge. Half the row height of 30 gives the centre line.
    float const x = row.left() + 6 + 12 + 8, cy = row.top() + 15;
    // The dot is a quad 7 px wide, 3.5 to each side of that centre.
    EXPECT_TRUE(quad_at(w.scene(), {{x - 3.5f, cy - 3.5f}, {7, 7}}));
}

// ---- history rows ----

struct HistoryRows : ChromeFixture {
    // Handed to the rows as it is and separate from the model's history_selection: presses change
    // the model, while the keyboard outline follows this field.
    std::optional<std::size_t> selection;
    // The number of rows from the top that carry the ahead marker.
    std::uint64_t ahead = 0;
    bool nav = false;
    chrome::testing::RecordingSlots* recording = nullptr;

    void load(std::size_t n) {
        auto& g = model().git;
        g.history.clear();
        for (std::size_t i = 0; i < n; ++i) {
            cg::HistoryCommit c;
            // The first seven characters are "abcdef1" in every row, which is the short hash the
            // rows show.
            c.sha = "abcdef" + std::to_string(1000000 + i);
            c.subject = "History " + std::to_string(i);
            c.author = "Grace";
            c.email = "grace@example.com";
            // Newest first, each commit one hour older than the one before.
            c.time = 1700000000 - std::int64_t(i) * 3600;
            g.history.push_back(c);
        }
        g.status = cg::GitStatus{};
        g.status->folder = "/nonexistent-velmor-repo";
    }
    std::optional<std::string> folder;
    std::shared_ptr<CommitCardCache> cache;
    // Drawn with `other` in place of the recording slots when given.
    pui::TestWindow window(chrome::ViewSlots const* other = nullptr) {
        return t.open_window({420, 400}, [this, other](pui::Window& w, pui::App& ui) {
            return chrome::with_view_context(
                ui.read(app), app.downgrade(), w, ui, other ? *other : slots, [this](ViewContext const& cx) {
                    // The time of day is fixed at 60 seconds after the newest commit, so the ages
                    // shown do not depend on when the test runs.
                    HistoryRowsContext ctx{selection, folder,          cx.palette, cache,    ahead,
                                           nav,       1700000000 + 60, cx.entity,  &cx.slots};
                    return list_of(
                        history_item_count(cx.app.git),
                        [ctx](std::size_t b, std::size_t e, pui::Window& win, pui::App& a) {
                            return render_git_history_range(ctx, b, e, win, a);
                        },
                        cx.app.git.history_list);
                });
        });
    }
};

bool has_text(pui::Scene const& s, std::string_view text) {
    for (auto const* t : s.all<pui::TextPrimitive>())
        if (t->text == text) return true;
    return false;
}

TEST(GitRowsHistory, LoadMoreAndItemCount) {
    HistoryRows f;
    f.load(500);
    // The history page holds 500: a full page gets one more item for the button, and 499 commits
    // further down get none.
    EXPECT_EQ(history_item_count(f.read().git), 501u);
    f.model().git.history_list.scroll_to_item(500);
    auto w = f.window();
    w.draw();
    ASSERT_TRUE(w.bounds("git-history-load-more"));
    EXPECT_FLOAT_EQ(w.bounds("git-history-load-more")->size.height, 36);
    w.click_on("git-history-load-more");
    // The page grows from 500 by another 500.
    EXPECT_EQ(f.read().git.history_page_size, 1000u);
    EXPECT_TRUE(f.read().git.refresh_requested);
    f.load(499);
    EXPECT_EQ(history_item_count(f.read().git), 499u);
}

TEST(GitRowsHistory, TagsAheadMarkersAndSecondLine) {
    HistoryRows f;
    f.load(4);
    f.ahead = 2;
    f.model().git.history[0].tags = {"t1", "t2", "t3", "t4", "t5"};
    f.model().git.history[3].author = "";
    auto w = f.window();
    w.draw();
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(w.bounds("git-commit-0-tag-" + std::to_string(k)));
    EXPECT_FALSE(w.bounds("git-commit-0-tag-3"));
    // Three of the five tags get badges, and the other two are summed up as "+2".
    EXPECT_TRUE(has_text(w.scene(), "+2"));
    EXPECT_TRUE(w.bounds("git-commit-0-ahead"));
    EXPECT_TRUE(w.bounds("git-commit-1-ahead"));
    // With `ahead` at 2, rows 0 and 1 are marked and row 2 is the first without.
    EXPECT_FALSE(w.bounds("git-commit-2-ahead"));
    EXPECT_TRUE(w.bounds("git-commit-2-avatar-2") || w.bounds("git-commit-avatar-2"));
    EXPECT_FLOAT_EQ(w.bounds("git-commit-avatar-2")->size.width, 16);
    // Row 3 has no author: avatar, age, one separator, hash.
    int separators = 0;
    auto row3 = *w.bounds("git-commit-3");
    // Other rows draw the same dot, so only those within row 3's height count. A missing author
    // takes its separator along, leaving the one between age and hash.
    for (auto const* t : w.scene().all<pui::TextPrimitive>())
        if (t->text == "\u2022" && t->origin.y > row3.top() && t->origin.y < row3.bottom()) ++separators;
    EXPECT_EQ(separators, 1);
    EXPECT_TRUE(has_text(w.scene(), "abcdef1"));
    f.ahead = 0;
    notify(f);
    w.draw();
    EXPECT_FALSE(w.bounds("git-commit-0-ahead"));
}

TEST(GitRowsHistory, KeyboardOutlineAndPresses) {
    HistoryRows f;
    f.load(3);
    f.model().git.history[1].tags = {"v2", "v3"};
    // The outline needs both: a selected row and the keyboard look switched on.
    f.selection = 1;
    f.nav = true;
    auto w = f.window();
    w.draw();
    auto focused = pui::from_rgba(f.read().themes.active_palette().panel_focused_border);
    auto border_of = [&](std::string const& id) -> std::optional<pui::Hsla> {
        auto b = *w.bounds(id);
        for (auto const* q : w.scene().all<pui::QuadPrimitive>())
            if (q->bounds == b && q->border_widths.top == 1) return q->border_color;
        return std::nullopt;
    };
    EXPECT_EQ(border_of("git-commit-1"), focused);
    auto other = border_of("git-commit-0");
    // An unselected row may have no bordered quad at all or a transparent one.
    EXPECT_TRUE(!other || other->is_transparent());

    // A tag badge's menu offers all tags and leaves the selection on
    // another row where it was.
    f.model().git.history_selection = 0;
    w.mouse_down(*w.center("git-commit-1-tag-0"), pui::MouseButton::Right);
    ASSERT_TRUE(f.read().git.history_menu);
    // The badge pressed is "v2", yet both tags are offered, unlike a tag chip in the graph, which
    // offers only itself.
    EXPECT_EQ(f.read().git.history_menu->tags, (std::vector<std::string>{"v2", "v3"}));
    EXPECT_EQ(f.read().git.history_menu->sha, f.read().git.history[1].sha);
    EXPECT_FALSE(f.read().git.history_menu_from_graph);
    EXPECT_EQ(f.read().git.history_selection, 0u);
    // A right press on a row selects it and opens the menu, no diff; a
    // text field keeps its focus.
    auto const message = app::model::InputField{app::model::InputFieldTag::GitCommitMessage};
    f.model().focus_field(message);
    w.mouse_down(*w.center("git-commit-2"), pui::MouseButton::Right);
    EXPECT_EQ(f.read().git.history_selection, 2u);
    EXPECT_EQ(f.read().git.history_menu->sha, f.read().git.history[2].sha);
    EXPECT_FALSE(f.read().git.project_diff);
    // The right press leaves the commit message focused; the left press below takes that focus
    // away.
    EXPECT_EQ(f.read().focus.focused_field, message);
    // One left press opens the diff, ends the keyboard look and drops the
    // field's focus.
    f.model().git.history_keyboard_nav = true;
    w.click_on("git-commit-0");
    EXPECT_EQ(f.read().git.history_selection, 0u);
    EXPECT_FALSE(f.read().git.history_keyboard_nav);
    EXPECT_FALSE(f.read().any_field_focused());
    // Here one press is enough, where the graph needs a double press.
    ASSERT_TRUE(f.read().git.project_diff);
    EXPECT_EQ(f.read().git.project_diff->commit, f.read().git.history[0].sha);
}

// Stands in for the real card: it notes what the rows ask for and returns a box with a known id.
// The list is mutable because the slot is a const method.
struct CardSlots : chrome::testing::RecordingSlots {
    mutable std::vector<CommitCardRequest> requests;
    std::optional<pui::AnyElement> commit_card(ViewContext const&,
                                               CommitCardRequest const& r) const override {
        requests.push_back(r);
        return pui::div().id("card-double").w(100).h(40).into_any();
    }
};

TEST(GitRowsHistory, HoverShowsTheCardThroughTheSlot) {
    HistoryRows f;
    // Declared before the window, which keeps a pointer to it, and so destroyed after it.
    CardSlots slots;
    f.load(2);
    f.model().git.history[1].tags = {"v9"};
    f.folder = "/repo";
    f.cache = std::make_shared<CommitCardCache>();
    auto w = f.window(&slots);
    w.draw();
    // The first draw gives the row its place. The card then needs the pointer resting on the row
    // and the clock moved on by a second, and the next draw shows it.
    w.mouse_move(*w.center("git-commit-1"));
    f.t.advance_clock(std::chrono::seconds(1));
    w.draw();
    ASSERT_FALSE(slots.requests.empty());
    // The last request is read, since the slot may be asked again on every draw.
    auto const& r = slots.requests.back();
    EXPECT_EQ(r.reference, f.read().git.history[1].sha);
    EXPECT_EQ(r.refs, (std::vector<std::string>{"v9"}));
    EXPECT_EQ(r.folder, "/repo");
    // The request must pass on the cache from the fixture, not leave it empty.
    EXPECT_TRUE(r.cache);
    EXPECT_TRUE(w.bounds("card-double"));
}

}  // namespace
}  // namespace ui::git
