/*
 * Checks the commit graph page by filling a fixture's model with made-up commits, drawing it in a
 * test window and reading back element bounds, texts, icons and colours. Presses go to the centre
 * of an element found by its id, and their effect is read from the model at once or from the scene
 * after another draw. A change made straight to the model needs the fixture's redraw before the
 * scene shows it. The rules for column widths, file rows and search results are also tested by
 * calling their functions directly, without a window. Time comes from the fixture's clock, which
 * moves when a test advances it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <set>
#include <string>

#include "app/collection_git/graph_columns.h"
#include "app/collection_git/graph_lanes.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/root_handlers/root_handlers.h"
#include "platform/ui/list.h"
#include "ui/chrome/chrome_support.h"
#include "ui/git/commit_badges.h"
#include "ui/git/git_view_support.h"
#include "ui/git/graph_page/commit_links.h"
#include "ui/git/graph_page/graph_columns.h"
#include "ui/git/graph_page/graph_details.h"
#include "ui/git/graph_page/graph_page.h"

namespace ui::git {
namespace git_panel = app::collection_git::panel;

namespace {

namespace pui = platform::ui;
namespace cg = app::collection_git;
using chrome::ViewContext;
using chrome::testing::ChromeFixture;
using namespace std::chrono_literals;

// Builds a commit whose fields follow from i alone, so tests can predict them. Commit 13 gets the
// SHA "31" followed by 38 times 'b', as 13 % 6 is 1. The digits repeat after 100 and the letter
// after 6, so SHAs are distinct for the first 300 commits and then start again.
cg::GraphCommit commit(int i) {
    cg::GraphCommit c;
    c.sha = std::string(40, char('a' + i % 6));
    c.sha[0] = char('0' + i % 10);
    c.sha[1] = char('0' + (i / 10) % 10);
    c.subject = "Commit number " + std::to_string(i);
    c.author = "Ada";
    c.time = 1700000000 + i;
    return c;
}

// A page with one collection that has a source folder, which gives the graph its target. The
// folder does not exist, so the commits shown are those a test puts in the model.
struct GraphPage : ChromeFixture {
    GraphPage() {
        auto& v = model();
        domain::collection::RequestCollection c;
        c.id = "c1";
        c.name = "Orders";
        c.source_folder = "/nonexistent-velmor-repo";
        v.profile.collections_mut().push_back(std::move(c));
    }
    // Replaces the loaded commits by n new ones. Selection, search result and error stay as they
    // were, and n = 0 still counts as loaded.
    void load(std::size_t n) {
        auto& g = model().git;
        g.graph_commits.clear();
        for (std::size_t i = 0; i < n; ++i) g.graph_commits.push_back(commit(int(i)));
        // The lanes are computed from the commits, so this has to follow the loop, and has to be
        // repeated whenever the commits change.
        g.graph_lanes = cg::git_repo::layout_graph_lanes(g.graph_commits);
        g.graph_loaded = true;
    }
    // The default width of 1000 px enters the sums of the header test, so changing it changes the
    // expected table width there.
    pui::TestWindow window(pui::Size size = {1000, 600}) {
        return open(size, [](ViewContext const& cx) { return render_git_graph(cx); });
    }
    void redraw(pui::TestWindow& w) {
        t.app->update(app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
        w.draw();
    }
};

// Compares whole texts: a label drawn as part of a longer text is not found.
bool has_text(pui::Scene const& s, std::string_view text) {
    for (auto const* t : s.all<pui::TextPrimitive>())
        if (t->text == text) return true;
    return false;
}

// ---- the page's body ----

TEST(graph_page, BodyStatesInTheirOrder) {
    // One combination of model state and the message the body must show for it. Several conditions
    // can hold at once, and the cases fix which of them wins.
    struct Case {
        char const* name;
        bool target, loaded, error;
        std::size_t commits;
        char const* message;  // none: the table
    };
    // An error wins over everything, even over three loaded commits. Without a target the page
    // says "No commits found" instead of "Loading", and while loading, commits already present do
    // not bring the table up.
    Case const cases[] = {
        {"error over loaded commits", true, true, true, 3, "Error loading: boom"},
        {"error without a target", false, false, true, 0, "Error loading: boom"},
        {"no target, not loaded", false, false, false, 0, "No commits found"},
        {"loading", true, false, false, 3, "Loading"},
        {"loaded, no commits", true, true, false, 0, "No commits found"},
        {"table", true, true, false, 3, nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        GraphPage f;
        f.load(c.commits);
        auto& g = f.model().git;
        // Set after load(), which always turns the flag on.
        g.graph_loaded = c.loaded;
        if (c.error) g.graph_error = "boom";
        // The fixture's only collection is the target, so clearing the list takes the target away.
        if (!c.target) f.model().profile.collections_mut().clear();
        auto w = f.window();
        w.draw();
        EXPECT_TRUE(w.bounds("git-graph-search"));  // in every state
        if (c.message) {
            EXPECT_TRUE(w.bounds("git-graph-empty"));
            EXPECT_TRUE(has_text(w.scene(), c.message));
            EXPECT_FALSE(w.bounds("git-graph-header"));
            // The message is made a std::string so that its characters are compared, not two
            // pointers. The loading element must be there for "Loading" and absent for the other
            // messages.
            EXPECT_EQ(w.bounds("git-graph-loading").has_value(), std::string(c.message) == "Loading");
        } else {
            EXPECT_FALSE(w.bounds("git-graph-empty"));
            EXPECT_TRUE(w.bounds("git-graph-header"));
            EXPECT_TRUE(w.bounds("git-graph-row-0"));
        }
    }
}

TEST(graph_page, ANewItemCountReturnsToTheTop) {
    GraphPage f;
    f.load(400);
    auto w = f.window();
    w.draw();
    // The reference is kept over the redraws below, so the checks follow one list state that lives
    // in the model.
    auto& list = f.read().git.graph_list.state();
    // 400 commits give 401 rows, while the 399 further down give exactly 399: with one commit
    // less, the load-more row is gone.
    EXPECT_EQ(list.count, 401u);  // the load-more row
    // 900 px is far from both ends of a list this long in a 600 px window, so a return to the top
    // cannot be mistaken for clamping.
    list.offset = 900;
    f.redraw(w);
    EXPECT_GT(list.offset, 0.f);  // same count: where it was
    f.load(399);
    f.redraw(w);
    EXPECT_EQ(list.count, 399u);
    EXPECT_EQ(list.offset, 0.f);
    EXPECT_FALSE(w.bounds("git-graph-load-more"));
}

// ---- search bar ----

TEST(graph_page, SearchCounterFollowsTheFieldText) {
    GraphPage f;
    f.load(6);
    auto& v = f.model();
    // The result names commits 1, 3 and 4 by SHA. The counter shows the selected row's place among
    // these matches, not its row number.
    v.git.graph_search = cg::GraphSearchState{
        "Commit",
        {v.git.graph_commits[1].sha, v.git.graph_commits[3].sha, v.git.graph_commits[4].sha},
        false,
        false,
        false};
    // Turns the result's SHAs into row numbers, so both the commits and the result must be in
    // place before the call.
    v.git.update_search_match_rows();
    // The spaces around the word show that the field is trimmed before it is compared with the
    // query "Commit".
    v.boxes.git_graph_search = "  Commit ";
    auto w = f.window();
    w.draw();
    EXPECT_TRUE(has_text(w.scene(), "0/3"));  // no selection: position 0
    f.model().git.graph_selection = 3;
    f.redraw(w);
    // Row 3 is the second of the matches 1, 3, 4.
    EXPECT_TRUE(has_text(w.scene(), "2/3"));
    f.model().git.graph_selection = 2;  // not a match
    f.redraw(w);
    EXPECT_TRUE(has_text(w.scene(), "0/3"));

    // The previous button without a selection takes the last match.
    f.model().git.graph_selection.reset();
    w.mouse_down(*w.center("git-graph-search-prev"));
    // The last match is row 4. The next step from there finds nothing further down and goes round
    // to row 1.
    EXPECT_EQ(f.read().git.graph_selection, 4u);
    w.draw();
    w.mouse_down(*w.center("git-graph-search-next"));
    EXPECT_EQ(f.read().git.graph_selection, 1u);  // wraps

    // An edit or the case toggle hides the result; restoring them shows it.
    f.model().boxes.git_graph_search = "Commi";
    // The stored result still belongs to "Commit". It stays in the model and is merely not shown
    // while the field differs, which is why restoring the text needs no new search.
    f.redraw(w);
    EXPECT_TRUE(has_text(w.scene(), "0/0"));
    f.model().boxes.git_graph_search = "  Commit ";
    f.redraw(w);
    // Row 1, selected by the wrapping step above, is the first match.
    EXPECT_TRUE(has_text(w.scene(), "1/3"));
    w.mouse_down(*w.center("git-graph-search-case"));
    EXPECT_TRUE(f.read().git.graph_search_case_sensitive);
    w.draw();
    EXPECT_TRUE(has_text(w.scene(), "0/0"));
    // Inert arrows while there is nothing to step through.
    auto const before = f.read().git.graph_selection;
    // The result is still stored here, so an arrow that ignored the hidden state would move the
    // selection from row 1 to row 3.
    w.mouse_down(*w.center("git-graph-search-next"));
    EXPECT_EQ(f.read().git.graph_selection, before);
    // With the toggle back at its old value the result fits the field again and the counter
    // returns.
    w.mouse_down(*w.center("git-graph-search-case"));
    w.draw();
    EXPECT_TRUE(has_text(w.scene(), "1/3"));
}

TEST(graph_page, SearchPendingNothingFoundAndUnloadedShas) {
    GraphPage f;
    f.load(3);
    auto& v = f.model();
    v.boxes.git_graph_search = "x";
    // The field text equals this query, so the state belongs to what the user typed. The SHA list
    // is empty because the search is still running.
    v.git.graph_search = cg::GraphSearchState{"x", {}, false, true, false};
    auto w = f.window();
    w.draw();
    EXPECT_TRUE(w.bounds("git-graph-search-pending"));
    EXPECT_TRUE(has_text(w.scene(), "0/0"));
    EXPECT_TRUE(graph_search_view(f.read()).pending);

    f.model().git.graph_search->pending = false;  // git found nothing
    // graph_search_view reads the model directly, so it sees the change before any redraw. An
    // empty SHA list means "nothing found" once the search is no longer pending.
    EXPECT_TRUE(graph_search_view(f.read()).nothing_found);
    f.redraw(w);
    EXPECT_FALSE(w.bounds("git-graph-search-pending"));

    // SHAs that are all outside the loaded commits: 0/0, not an error.
    f.model().git.graph_search->shas = {std::string(40, 'f')};
    f.model().git.update_search_match_rows();
    auto view = graph_search_view(f.read());
    // The search did return a SHA, so it found something. It just has no row to step to, and the
    // view keeps these two cases apart.
    EXPECT_FALSE(view.nothing_found);
    EXPECT_TRUE(view.matches.empty());
}

// ---- columns ----

TEST(graph_columns, LayoutWidthsAndPathHistoryFractions) {
    // Flag 0 is Graph, and flags 1 to 4 belong to fractions 0 to 3. Date is therefore flag 2 but
    // fraction 1, an offset of one that the checks below rely on.
    std::array<bool, 5> all{true, true, true, true, true};
    // Up to six lanes the Graph column keeps its least width of 120 px, even with no lanes at all.
    // Ten lanes widen it to 184 px.
    for (std::size_t lanes : {0, 3, 6})
        EXPECT_FLOAT_EQ(cg::graph_state::column_layout(all, cg::kGraphColumnWidths, lanes, false).graph_width,
                        120);
    EXPECT_FLOAT_EQ(cg::graph_state::column_layout(all, cg::kGraphColumnWidths, 10, false).graph_width, 184);

    // The last argument asks for one path's history. Graph is then left out although its flag is
    // on and ten lanes are given, and the default fractions give way to a set of their own.
    auto filtered = cg::graph_state::column_layout(all, cg::kGraphColumnWidths, 10, true);
    EXPECT_FALSE(filtered.graph_shown);
    EXPECT_EQ(filtered.graph_width, 0);
    EXPECT_EQ(filtered.fractions, cg::kPathHistoryColumns);
    std::array<float, 4> dragged{0.6f, 0.1232f, 0.086f, 0.0516f};
    // Widths that differ from the defaults are the user's own, so they are kept in a path's
    // history too.
    EXPECT_EQ(cg::graph_state::column_layout(all, dragged, 10, true).fractions, dragged);

    // Hidden Date: Description's handle pairs it with Author; Date keeps its share.
    auto no_date = all;
    no_date[2] = false;
    auto layout = cg::graph_state::column_layout(no_date, cg::kGraphColumnWidths, 2, false);
    EXPECT_EQ(layout.fractions[1], 0);
    // The neighbour is the next column that is shown: from Description (0) the search passes the
    // hidden Date (1) and stops at Author (2). The last column has nothing to its right, hence no
    // neighbour.
    EXPECT_EQ(cg::graph_state::column_neighbour(layout, 0), 2u);
    EXPECT_EQ(cg::graph_state::column_neighbour(layout, 3), std::nullopt);

    // Damaged stored widths read as the defaults.
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // Not a number, negative, all zero and infinite. The negative set still adds up to 1, so a
    // check of the sum alone would let it through.
    for (auto bad : {std::array<float, 4>{nan, 0.1f, 0.1f, 0.1f},
                     std::array<float, 4>{-0.1f, 0.5f, 0.3f, 0.3f}, std::array<float, 4>{0, 0, 0, 0},
                     std::array<float, 4>{std::numeric_limits<float>::infinity(), 0, 0, 0}})
        EXPECT_EQ(cg::graph_state::column_layout(all, bad, 0, false).fractions, cg::kGraphColumnWidths);
}

TEST(graph_columns, TheLastVisibleColumnStays) {
    std::array<bool, 5> v{false, false, false, false, true};
    // The return value tells whether the flags changed. Here column 4 is the last one shown, so
    // hiding it is refused.
    EXPECT_FALSE(cg::graph_state::toggle_column(v, 4, false));
    EXPECT_TRUE(v[4]);
    // Under a path filter Graph does not count.
    std::array<bool, 5> g{true, false, false, false, true};
    EXPECT_FALSE(cg::graph_state::toggle_column(g, 4, true));
    EXPECT_TRUE(cg::graph_state::toggle_column(g, 4, false));
    EXPECT_TRUE(cg::graph_state::toggle_column(g, 2, true));  // showing is always allowed
    EXPECT_TRUE(g[2]);
}

// The Columns menu's toggle, by pointer or by keyboard: it closes the
// menus, and never hides the last column shown.
TEST(graph_columns, TheMenuToggleNeverHidesEveryColumn) {
    using Shown = std::array<bool, 5>;
    // Flags before and after one toggle of the given column, with or without a path filter.
    struct Case {
        Shown before;
        bool one_path;
        std::size_t column;
        Shown after;
    };
    // With Graph and Description shown, hiding Description works in the full graph, since Graph
    // remains. In one path's history the same press is refused, since Graph is not drawn there and
    // the table would be empty.
    Case const cases[] = {
        // The last visible column stays; a hidden one shows.
        {{false, true, false, false, false}, false, 1, {false, true, false, false, false}},
        {{false, true, false, false, false}, false, 3, {false, true, false, true, false}},
        {{true, true, false, false, false}, false, 1, {true, false, false, false, false}},
        // One path's history: "Graph" does not count.
        {{true, true, false, false, false}, true, 1, {true, true, false, false, false}},
        {{true, true, false, false, false}, true, 0, {true, true, false, false, false}},
        {{true, true, true, false, false}, true, 2, {true, true, false, false, false}},
        // Out of range: nothing.
        {{true, true, true, true, true}, false, 5, {true, true, true, true, true}},
    };
    for (auto const& c : cases) {
        GraphPage f;
        auto& v = f.model();
        v.git.graph_columns_shown = c.before;
        // A path in the model is what makes the page show one path's history.
        if (c.one_path) v.git.graph_path = "a.yml";
        // Both menus start open so that closing them can be seen. They must close in every case,
        // also when the toggle is refused or the column is out of range.
        v.git.graph_columns_menu_open = true;
        v.transient.sync_push_menu = true;
        ui::git::toggle_graph_column(v, c.column);
        EXPECT_EQ(f.read().git.graph_columns_shown, c.after) << c.column << " one path " << c.one_path;
        EXPECT_FALSE(f.read().git.graph_columns_menu_open);
        EXPECT_FALSE(f.read().transient.sync_push_menu);
    }
}

TEST(graph_columns, DragStepsClampsAndSmallPairs) {
    // W 860 px, S 0.86: 100 px move 0.1.
    std::array<float, 4> w{0.5f, 0.2f, 0.1f, 0.06f};
    // The step is 100 / 860 of the sum 0.86, which is 0.1. It goes from the right column to the
    // left one, so 0.5 becomes 0.6, 0.2 becomes 0.1, and the pair still adds up to 0.7.
    EXPECT_TRUE(cg::graph_state::drag_column(w, 0, 1, 100, 860));
    EXPECT_NEAR(w[0], 0.6f, 1e-5);
    EXPECT_NEAR(w[1], 0.1f, 1e-5);
    // Far right: the right column keeps 2 % of S.
    EXPECT_TRUE(cg::graph_state::drag_column(w, 0, 1, 100000, 860));
    EXPECT_NEAR(w[1], 0.02f * 0.86f, 1e-5);
    EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 0.86f, 1e-5);
    // The same limit in the other direction: now the left column stops at 0.0172.
    EXPECT_TRUE(cg::graph_state::drag_column(w, 0, 1, -100000, 860));
    EXPECT_NEAR(w[0], 0.02f * 0.86f, 1e-5);
    // A pair together under 4 % of S takes no step and stays untouched.
    std::array<float, 4> small{0.9f, 0.01f, 0.01f, 0.08f};
    EXPECT_FALSE(cg::graph_state::drag_column(small, 1, 2, 50, 860));
    EXPECT_EQ(small, (std::array<float, 4>{0.9f, 0.01f, 0.01f, 0.08f}));
    // No measured width: nothing.
    EXPECT_FALSE(cg::graph_state::drag_column(w, 0, 1, 10, 0));
}

TEST(graph_columns, HeaderMenuAndHandlesInTheWindow) {
    GraphPage f;
    f.load(3);
    auto w = f.window();
    w.draw();
    // The header measured the width the fraction columns share.
    EXPECT_FLOAT_EQ(f.read().git.graph_table_width, 1000 - 12 - 120);
    // Four fraction columns have three borders between them, so the last column gets no handle.
    for (int n = 0; n < 3; ++n) EXPECT_TRUE(w.bounds("git-graph-handle-" + std::to_string(n)));
    EXPECT_FALSE(w.bounds("git-graph-handle-3"));

    // The press only changes the model. The menu's elements have bounds after the next draw.
    w.mouse_down(*w.center("git-graph-header-0"), pui::MouseButton::Right);
    w.draw();
    ASSERT_TRUE(w.bounds("git-graph-columns-menu"));
    EXPECT_TRUE(w.bounds("git-graph-col-graph"));
    // No keys while the menu is open.
    bool handled = true;
    f.t.app->update(f.app, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
        handled = git_panel::graph_key_down(v, "end", {}, c);
    });
    EXPECT_FALSE(handled);

    // Hiding Date removes header cell 1 and handle 1. The other cells keep their numbers instead
    // of moving up, so handle 0 now stands between columns 0 and 2.
    w.mouse_down(*w.center("git-graph-col-date"));
    w.draw();
    EXPECT_FALSE(w.bounds("git-graph-columns-menu"));
    EXPECT_FALSE(w.bounds("git-graph-header-1"));
    EXPECT_TRUE(w.bounds("git-graph-handle-0"));
    EXPECT_FALSE(w.bounds("git-graph-handle-1"));

    // A handle press starts a column drag of the shown pair.
    // Its left half: the next header cell lies over the right one.
    auto const at = *w.center("git-graph-handle-0");
    w.mouse_down({at.x - 2, at.y});
    auto const& drag = f.read().git.graph_drag;
    EXPECT_EQ(drag.kind, cg::GraphDrag::Kind::Column);
    EXPECT_EQ(drag.left, 0u);
    // The drag records column 2, the next one shown, and not the hidden column 1. Recording left +
    // 1 would resize a column nobody sees.
    EXPECT_EQ(drag.right, 2u);

    // Path history: no Graph column and no Graph row in the menu.
    f.model().git.graph_path = "a.yml";
    // Opened by hand, since picking Date above closed the menu.
    f.model().git.graph_columns_menu_open = true;
    f.redraw(w);
    EXPECT_FALSE(w.bounds("git-graph-col-graph"));
    EXPECT_TRUE(w.bounds("git-graph-col-commit"));
}

// ---- detail panel ----

struct DetailPage : GraphPage {
    DetailPage() {
        // Comes first because load() rebuilds the commits and would drop the refs set below.
        load(3);
        auto& g = model().git;
        g.graph_selection = 1;
        g.graph_commits[1].refs = {{"main", cg::RefKind::Head}, {"v1.0", cg::RefKind::Tag}};
        cg::CommitDetails d;
        d.sha = g.graph_commits[1].sha;
        d.author = "Ada Lovelace";
        d.email = "ada@example.com";
        // The first line is the subject. The spaces and the line break around the body are there
        // to be trimmed.
        d.message = "Fix the thing\n\n  The body.  \n";
        // Listed out of order on purpose. "B.txt" and "b.txt" tell byte order from one that
        // ignores case, and "a.txt" next to "a/b.txt" tests a file against a folder, where '.'
        // sorts before '/'.
        d.files = {{"docs/api/x.md", {}, 'A'},
                   {"b.txt", {}, 'M'},
                   {"a.txt", {}, 'D'},
                   {"a/b.txt", {}, 'R'},
                   {"B.txt", {}, 'U'}};
        d.added = 3;
        d.removed = 1;
        g.commit_details = d;
    }
};

TEST(graph_details, RowsInByteOrderWithStableIds) {
    // Four files give seven rows, because the folders "a", "docs" and "docs/api" get rows of their
    // own. In order: B.txt, a.txt, a, b.txt, docs, api, x.md.
    auto rows = cg::commit_file_rows(
        {{"B.txt", {}, 'M'}, {"a.txt", {}, 'M'}, {"a/b.txt", {}, 'M'}, {"docs/api/x.md", {}, 'M'}}, true);
    std::vector<std::string> names;
    std::vector<std::size_t> depths;
    for (auto const& r : rows) {
        names.push_back(r.name);
        depths.push_back(r.depth);
    }
    EXPECT_EQ(names.size(), 7u);
    // The second argument is the set of folded folder keys. With none folded, every row is
    // visible.
    auto visible = visible_file_rows(rows, {});
    ASSERT_EQ(visible.size(), 7u);
    EXPECT_EQ(visible[2].folder_key, "a");
    EXPECT_EQ(visible[4].folder_key, "docs");
    // A folder's key is its whole path, not just the name shown, so two folders called "api" in
    // different places fold apart.
    EXPECT_EQ(visible[5].folder_key, "docs/api");
    EXPECT_EQ(depths, (std::vector<std::size_t>{0, 0, 0, 1, 0, 1, 2}));

    // Folding "docs" hides "api" and "x.md"; the rows keep their indices.
    auto folded = visible_file_rows(rows, {"docs"});
    std::vector<std::size_t> kept;
    for (auto const& v : folded) kept.push_back(v.row);
    // The folded folder itself (row 4) stays visible so that it can be opened again. Rows 5 and 6
    // lie beneath it and go.
    EXPECT_EQ(kept, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    // Folding the inner folder hides x.md alone, which leaves six of the seven rows.
    auto inner = visible_file_rows(rows, {"docs/api"});
    EXPECT_EQ(inner.size(), 6u);
    EXPECT_EQ(detail_flat_rows(rows).size(), rows.size());

    // Zero takes the plural, and 1 is the one count with the singular.
    EXPECT_EQ(changed_files_label(0), "0 Changed Files");
    EXPECT_EQ(changed_files_label(1), "1 Changed File");
    EXPECT_EQ(changed_files_label(3), "3 Changed Files");
}

TEST(graph_details, PanelOnlyForTheSelectedCommitsOwnDetails) {
    DetailPage f;
    auto w = f.window();
    w.draw();
    ASSERT_TRUE(w.bounds("git-graph-detail"));
    // A stored width under 300 px is drawn as 300.
    EXPECT_FLOAT_EQ(w.bounds("git-graph-detail")->size.width, 300);
    EXPECT_TRUE(has_text(w.scene(), "5 Changed Files"));
    EXPECT_TRUE(has_text(w.scene(), "Fix the thing"));
    EXPECT_TRUE(has_text(w.scene(), "The body."));
    EXPECT_TRUE(w.bounds("git-graph-detail-copy-email"));
    EXPECT_FALSE(w.bounds("git-graph-detail-host"));  // no web base
    EXPECT_TRUE(w.bounds("git-graph-detail-avatar"));
    // The panel's chips carry the largest row number.
    EXPECT_TRUE(w.bounds("git-graph-chip-18446744073709551615-0"));
    EXPECT_TRUE(w.bounds("git-graph-chip-18446744073709551615-1"));

    // The selection moves on while the details are still the old ones. Drawing them now would show
    // commit 1's data for commit 2, so the panel stays away until the SHAs agree.
    f.model().git.graph_selection = 2;  // details still those of row 1
    f.redraw(w);
    EXPECT_FALSE(w.bounds("git-graph-detail"));
    f.model().git.graph_selection = 1;
    f.model().git.graph_details_width = 120;
    f.redraw(w);
    EXPECT_FLOAT_EQ(w.bounds("git-graph-detail")->size.width, 300);

    // Folding a folder keeps the other rows' ids.
    // B.txt, a.txt, a/, b.txt, b.txt, docs/, api/, x.md
    ASSERT_TRUE(w.bounds("git-graph-detail-file-7"));
    // Row ids are indices into the full row list. Folding docs (5) removes 6 and 7, and the rows
    // before it keep their numbers.
    w.mouse_down(*w.center("git-graph-detail-file-5"));  // folder docs
    w.draw();
    EXPECT_FALSE(w.bounds("git-graph-detail-file-6"));
    EXPECT_FALSE(w.bounds("git-graph-detail-file-7"));
    EXPECT_TRUE(w.bounds("git-graph-detail-file-5"));
    EXPECT_TRUE(w.bounds("git-graph-detail-file-4"));
    EXPECT_EQ(f.read().git.detail_collapsed_folders, std::set<std::string>{"docs"});
    // Flat view: the name and its folder.
    w.mouse_down(*w.center("git-graph-detail-tree"));
    w.draw();
    EXPECT_FALSE(f.read().git.detail_tree_view);
    EXPECT_TRUE(has_text(w.scene(), "x.md"));
    EXPECT_TRUE(has_text(w.scene(), "docs/api"));
    w.mouse_down(*w.center("git-graph-detail-tree"));
    w.draw();
    EXPECT_TRUE(f.read().git.detail_tree_view);

    // Another commit's details keep the fold of a folder with the same key.
    auto& g = f.model().git;
    // The selection and the details' SHA change together, as the panel is drawn only when they
    // match.
    g.graph_selection = 2;
    g.commit_details->sha = g.graph_commits[2].sha;
    // Gives the rows docs/ (0), guide.md (1) and z.txt (2). The fold is stored by key, so "docs"
    // is still folded here and row 1 is missing.
    g.commit_details->files = {{"docs/guide.md", {}, 'M'}, {"z.txt", {}, 'M'}};
    f.redraw(w);
    EXPECT_TRUE(w.bounds("git-graph-detail-file-0"));  // docs/, folded
    EXPECT_FALSE(w.bounds("git-graph-detail-file-1"));
    EXPECT_TRUE(w.bounds("git-graph-detail-file-2"));
    w.mouse_down(*w.center("git-graph-detail-file-0"));
    w.draw();
    EXPECT_TRUE(f.read().git.detail_collapsed_folders.empty());
    EXPECT_TRUE(w.bounds("git-graph-detail-file-1"));

    // Closing clears the selection as well as the details, so the panel has nothing left to show.
    w.mouse_down(*w.center("git-graph-detail-close"));
    w.draw();
    EXPECT_FALSE(w.bounds("git-graph-detail"));
    EXPECT_FALSE(f.read().git.graph_selection);
    EXPECT_FALSE(f.read().git.commit_details);
}

TEST(graph_details, CopyFlashLastsUnderTwoWholeSeconds) {
    DetailPage f;
    auto w = f.window();
    w.draw();
    w.mouse_down(*w.center("git-graph-detail-copy-sha"));
    // The clipboard gets the full SHA of the selected commit.
    EXPECT_EQ(f.t.platform->clipboard, f.read().git.graph_commits[1].sha);
    auto const now = [&] { return f.t.dispatcher->now(); };
    EXPECT_TRUE(sha_copied_recently(f.read().git, now()));
    // The later times are passed in as arguments and the clock itself does not move. 1999 ms is
    // still recent and 2000 ms no longer is, so the limit itself is outside.
    EXPECT_TRUE(sha_copied_recently(f.read().git, now() + 1999ms));
    EXPECT_FALSE(sha_copied_recently(f.read().git, now() + 2000ms));
    // The mark records what was copied, so a copied SHA does not light up the e-mail button.
    EXPECT_FALSE(copied_recently(f.read().git, "email", now()));
    w.draw();
    EXPECT_TRUE(has_text(w.scene(), f.read().git.graph_commits[1].sha));
    // Copying the e-mail replaces the mark at once.
    w.mouse_down(*w.center("git-graph-detail-copy-email"));
    EXPECT_EQ(f.t.platform->clipboard, "ada@example.com");
    // There is one mark for both buttons, so the SHA loses it although no time has passed.
    EXPECT_FALSE(sha_copied_recently(f.read().git, now()));
    EXPECT_TRUE(copied_recently(f.read().git, "email", now()));
}

TEST(graph_details, ResizeHandlePressAndDrag) {
    DetailPage f;
    auto w = f.window();
    w.draw();
    // A right press on the handle does nothing.
    w.mouse_down(*w.center("git-graph-detail-handle"), pui::MouseButton::Right);
    EXPECT_EQ(f.read().git.graph_drag.kind, cg::GraphDrag::Kind::None);
    w.mouse_down(*w.center("git-graph-detail-handle"));
    EXPECT_EQ(f.read().git.graph_drag.kind, cg::GraphDrag::Kind::DetailsPanel);
    auto& v = f.model();
    // Cleared so that the DetailsPanel kind expected after press() comes from that press and not
    // from the mouse press above.
    v.git.graph_drag = {};
    v.git.graph_details_width = 400;
    // Calls the handler inside an app update, which supplies the context it needs, with a click
    // count and a pointer x of the test's choosing.
    auto press = [&](int clicks, float x) {
        f.t.app->update(f.app, [&](app::VelmorApp& m, pui::Context<app::VelmorApp>& c) {
            app::root_handlers::start_detail_panel_resize(m, clicks, x, c);
        });
    };
    press(1, 500);
    EXPECT_EQ(v.git.graph_drag.kind, cg::GraphDrag::Kind::DetailsPanel);
    // The panel grows as the pointer moves left: pressed at 500 with a width of 400, moving to 450
    // gives 400 + 50 = 450.
    git_panel::drag_graph_divider(v, 450);  // 50 px left
    EXPECT_FLOAT_EQ(v.git.graph_details_width, 450);
    // Far beyond either end the width stops, at 900 to the left and at 300 to the right.
    git_panel::drag_graph_divider(v, -5000);
    EXPECT_FLOAT_EQ(v.git.graph_details_width, 900);
    git_panel::drag_graph_divider(v, 5000);
    EXPECT_FLOAT_EQ(v.git.graph_details_width, 300);
    v.git.graph_drag = {};
    v.git.graph_details_width = 900;
    // A double click sets the width back to 300 and must not leave a drag running, or the next
    // pointer move would change the width again.
    press(2, 10);
    EXPECT_FLOAT_EQ(v.git.graph_details_width, 300);
    EXPECT_EQ(v.git.graph_drag.kind, cg::GraphDrag::Kind::None);
}

TEST(graph_details, HostIconsAndLabels) {
    EXPECT_EQ(host_icon("GitHub"), "icons/zed/github.svg");
    // Gitea gets the same icon as GitHub, where the other sites here have their own.
    EXPECT_EQ(host_icon("Gitea"), "icons/zed/github.svg");
    EXPECT_EQ(host_icon("GitLab"), "icons/zed/gitlab.svg");
    EXPECT_EQ(host_icon("Codeberg"), "icons/zed/codeberg.svg");
    EXPECT_EQ(host_icon("Bitbucket"), "icons/zed/bitbucket.svg");
    DetailPage f;
    // With a web base the host button appears. Without one, as in the panel test above, it is
    // absent.
    f.model().git.commit_web_base = cg::HostingWebBase{"https://codeberg.org/a/b", "Codeberg"};
    auto w = f.window();
    w.draw();
    EXPECT_TRUE(w.bounds("git-graph-detail-host"));
    EXPECT_TRUE(has_text(w.scene(), "View on Codeberg"));
}

// The texts of the tooltip shown after the pointer rests on the element.
std::vector<std::string> tooltip_texts(GraphPage& f, pui::TestWindow& w, std::string const& id) {
    w.mouse_move(*w.center(id));
    f.t.advance_clock(pui::kTooltipDelay);
    w.draw();
    EXPECT_TRUE(w.window().tooltip_visible()) << id;
    auto all = testing::texts(w.scene());
    // Moves the pointer away and draws again, so the tooltip does not lie over what the test
    // presses next.
    w.mouse_move({1, 1});
    w.draw();
    return all;
}

// Matches whole texts, so "Copy Email" is not found in a longer one.
bool holds(std::vector<std::string> const& texts, std::string_view text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Its icon and label by the site's name; a left press, not the release,
// opens the commit's page on that site.
TEST(graph_details, TheHostLinkNamesItsSiteAndOpensTheCommitThere) {
    // A site name with its base address and the icon expected for it. Gitea stands for a site with
    // an address of its own.
    struct Case {
        char const* site;
        char const* base;
        char const* icon;
    } const cases[] = {
        {"GitHub", "https://github.com/a/b", "icons/zed/github.svg"},
        {"GitLab", "https://gitlab.com/a/b", "icons/zed/gitlab.svg"},
        {"Codeberg", "https://codeberg.org/a/b", "icons/zed/codeberg.svg"},
        {"Bitbucket", "https://bitbucket.org/a/b", "icons/zed/bitbucket.svg"},
        {"Gitea", "https://git.example.com/a/b", "icons/zed/github.svg"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.site);
        DetailPage f;
        cg::HostingWebBase const web{c.base, c.site};
        f.model().git.commit_web_base = web;
        auto w = f.window();
        w.draw();
        auto const box = w.bounds("git-graph-detail-host");
        ASSERT_TRUE(box);
        auto const roles = chrome::Roles::from(f.read().themes.active_palette());
        // These are pointers into the drawn scene, like the label below, so they are read before
        // tooltip_texts draws the next one.
        auto const icons = testing::svgs_in(w.scene(), *box);
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0]->path, c.icon);
        EXPECT_EQ(icons[0]->color, roles.text_placeholder);
        auto const* label = testing::text_named(w.scene(), std::string("View on ") + c.site);
        ASSERT_TRUE(label);
        // One pixel in from the text's origin, so the point lies within the button and not on its
        // edge.
        EXPECT_TRUE(box->contains(label->origin + pui::Point{1, 1}));
        EXPECT_TRUE(
            holds(tooltip_texts(f, w, "git-graph-detail-host"), "Open the commit on the hosting site"));

        // The right button goes first, while the list of opened addresses is still empty. The left
        // one is pressed and not released, so the single address after it proves that the press
        // opens the page.
        w.mouse_down(*w.center("git-graph-detail-host"), pui::MouseButton::Right);
        EXPECT_TRUE(f.t.platform->opened_urls.empty()) << "the right button opened it";
        w.mouse_down(*w.center("git-graph-detail-host"));
        ASSERT_EQ(f.t.platform->opened_urls.size(), 1u);
        auto const sha = f.read().git.graph_commits[1].sha;
        EXPECT_EQ(f.t.platform->opened_urls[0], cg::commit_url(web, sha));
        // The expected address above comes from commit_url itself, so this line checks its start
        // against the plain base too.
        EXPECT_TRUE(f.t.platform->opened_urls[0].starts_with(c.base));
    }
}

// The envelope and "Copy Email" until a press copies the address; then the
// check in the created colour and "Email Copied!" until two seconds after
// the last copy.
TEST(graph_details, TheEmailButtonShowsTheCopyUntilTwoSecondsAfterTheLast) {
    DetailPage f;
    auto w = f.window();
    w.draw();
    auto const roles = chrome::Roles::from(f.read().themes.active_palette());
    // Converted from the palette's RGBA so that it can be compared with the icon's colour.
    auto const created = pui::from_rgba(f.read().themes.active_palette().created);
    // Reads the path and colour of the button's icon from the latest scene, so draw before calling
    // it. A missing button, or a number of icons other than one, gives an empty pair, which fails
    // the comparison instead of crashing the test.
    auto icon = [&]() -> std::pair<std::string, pui::Hsla> {
        auto const box = w.bounds("git-graph-detail-copy-email");
        if (!box) return {};
        auto const icons = testing::svgs_in(w.scene(), *box);
        if (icons.size() != 1) return {};
        return {icons[0]->path, icons[0]->color};
    };
    auto const resting = std::pair{std::string("icons/zed/envelope.svg"), roles.text_placeholder};
    auto const copied = std::pair{std::string("icons/zed/check.svg"), created};
    EXPECT_EQ(icon(), resting);
    auto tips = tooltip_texts(f, w, "git-graph-detail-copy-email");
    EXPECT_TRUE(holds(tips, "Copy Email"));
    EXPECT_TRUE(holds(tips, "ada@example.com"));

    w.mouse_down(*w.center("git-graph-detail-copy-email"));
    EXPECT_EQ(f.t.platform->clipboard, "ada@example.com");
    w.draw();
    EXPECT_EQ(icon(), copied);
    tips = tooltip_texts(f, w, "git-graph-detail-copy-email");
    EXPECT_TRUE(holds(tips, "Email Copied!"));
    EXPECT_FALSE(holds(tips, "Copy Email"));

    // A second copy a second later keeps the look two seconds past it.
    f.t.advance_clock(1s);
    w.mouse_down(*w.center("git-graph-detail-copy-email"));
    f.t.advance_clock(1500ms);
    w.draw();
    EXPECT_EQ(icon(), copied) << "the first copy's redraw ended the second's look";
    // Now 2.1 s after the second copy. The test changes nothing in the model here, so the
    // envelope's return comes from the passing of time.
    f.t.advance_clock(600ms);
    w.draw();
    EXPECT_EQ(icon(), resting) << "no redraw brought the envelope back";
}

// The head chip differs from the others only by its check and its stronger
// border and fill of the lane's colour; a chip's press does nothing.
TEST(graph_details, TheHeadChipHasItsCheckAndStrongerColours) {
    DetailPage f;
    auto w = f.window();
    w.draw();
    auto const head = w.bounds("git-graph-chip-18446744073709551615-0");
    auto const tag = w.bounds("git-graph-chip-18446744073709551615-1");
    ASSERT_TRUE(head && tag);
    // Finds a quad by its exact bounds, transparent or not, because the border counts here as well
    // as the fill.
    auto quad = [&](pui::Bounds b) -> pui::QuadPrimitive const* {
        for (auto const* q : w.scene().all<pui::QuadPrimitive>())
            if (q->bounds == b) return q;
        return nullptr;
    };
    auto const* h = quad(*head);
    auto const* t = quad(*tag);
    ASSERT_TRUE(h && t);
    // Head against tag: the border has an alpha of 0.5 against 0.25 and the fill 0.25 against
    // 0.08.
    EXPECT_NEAR(h->border_color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(h->background.a, 0.25f, 1e-4f);
    EXPECT_NEAR(t->border_color.a, 0.25f, 1e-4f);
    EXPECT_NEAR(t->background.a, 0.08f, 1e-4f);
    // Sets the alpha to 1, so colours that differ only in strength compare as equal.
    auto const hue = [](pui::Hsla c) { return pui::Hsla{c.h, c.s, c.l, 1}; };
    EXPECT_EQ(hue(h->background), hue(t->background));
    EXPECT_EQ(hue(h->border_color), hue(h->background));
    auto const roles = chrome::Roles::from(f.read().themes.active_palette());
    auto const checks = testing::svgs_in(w.scene(), *head);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0]->path, "icons/zed/check.svg");
    EXPECT_EQ(checks[0]->bounds.size.width, 12);
    EXPECT_EQ(checks[0]->color, roles.text);
    EXPECT_TRUE(testing::svgs_in(w.scene(), *tag).empty());
    EXPECT_TRUE(holds(tooltip_texts(f, w, "git-graph-chip-18446744073709551615-1"), "v1.0"));

    auto const before = f.read().git.graph_selection;
    for (auto b : {*head, *tag}) {
        // A lone press and a full click are both tried on each chip. Neither may change the
        // selection, close the details, copy anything or open a menu.
        w.mouse_down(b.center());
        w.click(b.center());
    }
    EXPECT_EQ(f.read().git.graph_selection, before);
    EXPECT_TRUE(f.read().git.commit_details);
    EXPECT_FALSE(f.t.platform->clipboard);
    EXPECT_FALSE(f.read().git.history_menu);
}

// A long address or ref name ends in "…" inside the panel; the tooltip
// keeps the whole text.
TEST(graph_details, LongAddressesAndRefNamesAreCutInsideThePanel) {
    DetailPage f;
    // 120 letters are far too wide for a 300 px panel, so both texts have to be cut.
    std::string const email = std::string(120, 'a') + "@example.com";
    std::string const ref = "feature/" + std::string(120, 'r');
    f.model().git.commit_details->email = email;
    // Replaces the commit's two refs by one, so the long name is on chip 0.
    f.model().git.graph_commits[1].refs = {{ref, cg::RefKind::Branch}};
    auto w = f.window();
    w.draw();
    auto const panel = w.bounds("git-graph-detail");
    auto const button = w.bounds("git-graph-detail-copy-email");
    auto const chip = w.bounds("git-graph-chip-18446744073709551615-0");
    ASSERT_TRUE(panel && button && chip);
    // Half a pixel of slack for rounding at the panel's edge.
    EXPECT_LE(button->right(), panel->right() + 0.5f);
    EXPECT_LE(chip->right(), panel->right() + 0.5f);
    // Looks for a text that starts inside the box and ends in the ellipsis character, a single
    // character and not three dots.
    auto cut_in = [&](pui::Bounds b) {
        for (auto const* t : w.scene().all<pui::TextPrimitive>())
            if (b.contains(t->origin + pui::Point{1, 1}) && t->text.ends_with("\u2026")) return true;
        return false;
    };
    EXPECT_TRUE(cut_in(*button));
    EXPECT_TRUE(cut_in(*chip));
    // Compares with the uncut text, which the page itself does not show, so a match must come from
    // the tooltip.
    EXPECT_TRUE(holds(tooltip_texts(f, w, "git-graph-detail-copy-email"), email));
    EXPECT_TRUE(holds(tooltip_texts(f, w, "git-graph-chip-18446744073709551615-0"), ref));
}

// A badge takes the background it is given, else the element background;
// its border stays the border colour.
TEST(commit_badges, ALabelBadgeTakesTheBackgroundItIsGiven) {
    ChromeFixture f;
    pui::Hsla const given{0.3f, 0.5f, 0.5f, 1};
    // The colour is captured by value, so the render function has its own copy whenever the window
    // draws.
    auto w = f.open({300, 120}, [given](ViewContext const& cx) {
        return pui::div()
            .flex_col()
            .items_start()
            .child(pui::div().id("plain").child(render_label_badge("v1", std::nullopt, cx.roles)))
            .child(pui::div().id("tinted").child(render_label_badge("+2", given, cx.roles)))
            .into_any();
    });
    w.draw();
    auto const roles = chrome::Roles::from(f.read().themes.active_palette());
    // The box that wraps a badge, the badge's text and the fill expected. "plain" passes no
    // background and falls back to the role's colour.
    struct Case {
        char const* box;
        char const* text;
        pui::Hsla fill;
    } const cases[] = {{"plain", "v1", roles.element_background}, {"tinted", "+2", given}};
    for (auto const& c : cases) {
        auto const box = w.bounds(c.box);
        ASSERT_TRUE(box) << c.box;
        // The badge has no id of its own, so it is found as a quad inside its wrapper with a 1 px
        // top border. The border width keeps a plain background quad from being taken for it.
        pui::QuadPrimitive const* badge = nullptr;
        for (auto const* q : w.scene().all<pui::QuadPrimitive>())
            if (testing::inside(*box, q->bounds) && q->border_widths.top == 1) badge = q;
        ASSERT_TRUE(badge) << c.box;
        EXPECT_EQ(badge->background, c.fill) << c.box;
        EXPECT_EQ(badge->border_color, roles.border) << c.box;
        auto const* label = testing::text_named(w.scene(), c.text);
        ASSERT_TRUE(label) << c.box;
        EXPECT_FLOAT_EQ(label->line.font_size, 10) << c.box;
    }
}

}  // namespace
}  // namespace ui::git
