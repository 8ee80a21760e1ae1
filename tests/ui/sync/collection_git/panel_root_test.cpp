/*
 * Tests the root of the git panel: which pieces it shows for a given model state, and what its own
 * buttons do to that state. Most tests build a PanelView, write the git state by hand, draw, and
 * then look for element ids or texts in the scene. The pieces that other views own are replaced by
 * boxes that record their arguments in Recorded, while a few tests draw the product pieces
 * instead. A change made through model() after the first draw is followed by an update that calls
 * notify, and then by another draw.
 */
#include "ui/sync/collection_git/panel_root.h"

#include <gtest/gtest.h>

#include "app/collection_git/panel/panel_state.h"
#include "app/git_sync/tool_probe.h"
#include "ui/chrome/chrome_support.h"
#include "ui/git/history_rows.h"
#include "ui/sync/collection_git/panel_pieces.h"

namespace ui::sync::collection_git {
namespace {

namespace pui = platform::ui;
namespace cg = app::collection_git;
using chrome::ViewContext;
using chrome::testing::ChromeFixture;

// Doubles of the pieces other views own: boxes with known ids that record
// what they were given.
struct Recorded {
    // Both lists grow with every draw and are not cleared. The front holds what the first draw
    // passed, back() what the latest one did.
    std::vector<TabButton> tabs;
    std::vector<bool> target_header_borders;
};

// The initialisers go by position and must follow the member order of GitPanelViews; members past
// the last one keep their defaults. Two of the lambdas hold a reference to rec, so it must outlive
// the returned views.
GitPanelViews doubles(Recorded& rec) {
    auto box = [](std::string id, float h = 20) {
        return pui::div().id(std::move(id)).w_full().h(h).into_any();
    };
    return {
        [&rec, box](GitPanelViews::Cx, TabButton const& t) {
            rec.tabs.push_back(t);
            return box(t.id, 32);
        },
        [box](GitPanelViews::Cx, std::size_t i) { return box("row-" + std::to_string(i)); },
        [box](GitPanelViews::Cx, std::string const& text, pui::Hsla) { return box("placeholder:" + text); },
        [box](GitPanelViews::Cx) { return box("changes-header"); },
        [&rec, box](GitPanelViews::Cx, bool top) {
            rec.target_header_borders.push_back(top);
            return box("target-header");
        },
        [box](GitPanelViews::Cx) { return box("commit-editor", 60); },
        [box](GitPanelViews::Cx) { return box("entry-menu"); },
        [box](GitPanelViews::Cx) { return box("panel-menu"); },
    };
}

struct PanelView : ChromeFixture {
    // Declared before views, which refer to it, so it is built first and destroyed last. A copy of
    // the fixture would still record into the original.
    Recorded rec;
    GitPanelViews views = doubles(rec);
    PanelView() {
        // The git probe answers before the views look.
        (void)git_availability(*t.app, app.downgrade());
        t.run_until_parked();
    }
    // Gives the panel a target: a collection with a source folder. The folder is not meant to
    // exist, as the tests supply the git state themselves. Each call adds another collection with
    // the same id, and load() already calls this, so a test uses one or the other.
    void link() {
        domain::collection::RequestCollection c;
        c.id = "c1";
        c.name = "Payments";
        c.source_folder = "/nonexistent-velmor-repo";
        model().profile.collections_mut().push_back(std::move(c));
    }
    // Sets a status as if git had been read, on the branch "feature". Without paths the status is
    // present but empty, which the panel treats differently from having no status at all.
    void load(std::vector<std::string> paths = {}) {
        link();
        auto& g = model().git;
        g.status = cg::GitStatus{};
        g.status->folder = "/nonexistent-velmor-repo";
        g.status->branch = "feature";
        for (auto const& p : paths) {
            cg::GitStatusEntry e;
            e.path = p;
            e.index_status = 'M';

            g.status->entries.push_back(e);
        }
    }
    pui::TestWindow window() {
        return open({320, 600}, [this](ViewContext const& cx) { return render_git_panel(cx, views); });
    }
};

// Compares a whole text run of the scene, so part of a longer text does not count as found.
bool scene_has_text(pui::Scene const& s, std::string_view text) {
    for (auto const* t : s.all<pui::TextPrimitive>())
        if (t->text == text) return true;
    return false;
}

// Walks through the reasons for an empty panel by changing one condition at a time. The second
// argument is the answer of the git probe, with nullopt for none yet. A missing collection comes
// first, then a missing git, then a folder that is no repository, and a loaded status without
// entries comes last.
TEST(GitPanelViewRoot, EmptyStateTexts) {
    PanelView f;
    EXPECT_EQ(git_empty_text(f.read(), true), "Open a collection from a folder to use Git");
    f.link();
    EXPECT_EQ(git_empty_text(f.read(), std::nullopt), "Reading repository\u2026");
    f.model().git.not_a_repository = true;
    EXPECT_EQ(git_empty_text(f.read(), false), "git was not found on PATH");  // wins over the next
    EXPECT_EQ(git_empty_text(f.read(), true), "No Git Repositories");
    f.model().git.not_a_repository = false;
    f.model().git.status = cg::GitStatus{};
    EXPECT_EQ(git_empty_text(f.read(), true), "No changes to commit");
    EXPECT_EQ(uncommit_tooltip(std::nullopt), "Uncommit");
    EXPECT_EQ(uncommit_tooltip(std::string("origin/main")),
              "Uncommit \u00b7 This commit was already pushed to origin/main.");
}

TEST(GitPanelViewRoot, NoTargetShowsTabsTextAndBorderedTargetHeader) {
    PanelView f;
    // The history tab is chosen on purpose: without a target the same hint appears there, in place
    // of any history text.
    f.model().git.history_tab = true;
    auto w = f.window();
    w.draw();
    EXPECT_TRUE(w.bounds("git-tab-changes"));
    EXPECT_TRUE(w.bounds("git-tab-history"));
    EXPECT_TRUE(scene_has_text(w.scene(), "Open a collection from a folder to use Git"));
    ASSERT_FALSE(f.rec.target_header_borders.empty());
    EXPECT_TRUE(f.rec.target_header_borders.back());
    EXPECT_FALSE(w.bounds("commit-editor"));
    EXPECT_FLOAT_EQ(w.bounds("collection-git-panel")->size.width, 320);
}

TEST(GitPanelViewRoot, NotARepositoryOffersInitUntilItRuns) {
    PanelView f;
    f.link();
    f.model().git.not_a_repository = true;
    auto w = f.window();
    w.draw();
    EXPECT_TRUE(scene_has_text(w.scene(), "No Git Repositories"));
    EXPECT_TRUE(w.bounds("git-init"));
    // A running action takes the place of the button, so init cannot be pressed twice. The label
    // is stored without the ellipsis, which the panel adds.
    f.model().git.busy_label = "Initializing";
    ChromeFixture& base = f;
    // The update does nothing but notify, so that the next draw takes up the label written through
    // model().
    base.t.app->update(f.app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
    w.draw();
    EXPECT_FALSE(w.bounds("git-init"));
    EXPECT_TRUE(scene_has_text(w.scene(), "Initializing\u2026"));
}

// The panel reads the probe's stored answer, also one that came after the
// panel first looked, not an early guess.
TEST(GitPanelViewRoot, EmptyStateFollowsTheProbesAnswer) {
    PanelView f;
    f.link();
    f.model().git.not_a_repository = true;
    // The answers live outside the fixture and would carry over into later tests, so the old one
    // is kept here and put back at the end.
    auto const before = app::git_sync::git_answer();
    // The answer goes from false to true and back in one window, so a panel that held on to its
    // first answer would fail on the second case.
    struct Case {
        std::optional<bool> git;
        char const* text;
    } const cases[] = {
        {false, "git was not found on PATH"},
        {true, "No Git Repositories"},
        {false, "git was not found on PATH"},
    };
    auto w = f.window();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        app::git_sync::set_tool_answers(c.git, std::nullopt);
        ChromeFixture& base = f;
        base.t.app->update(f.app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& cx) { cx.notify(); });
        w.draw();
        EXPECT_TRUE(scene_has_text(w.scene(), c.text));
    }
    app::git_sync::set_tool_answers(before, std::nullopt);
}

TEST(GitPanelViewRoot, BranchDiffOnlyOffAnotherBranchWithItsComparison) {
    // The loaded branch is "feature". The button needs a comparison computed for that branch and a
    // default branch with another name, so "feature" against "main" shows it, while a comparison
    // made for "other" does not.
    struct Case {
        std::optional<std::string> for_branch;
        std::string default_name;
        bool shown;
    } const cases[] = {
        {"feature", "main", true},
        {"feature", "feature", false},  // on the default branch
        {"other", "main", false},       // computed for another branch
        {std::nullopt, "main", false},
    };
    for (auto const& c : cases) {
        // A fresh fixture for each case, because load() adds a collection every time.
        PanelView f;
        f.load();
        f.model().git.base_branch.for_branch = c.for_branch;
        f.model().git.base_branch.base =
            cg::BaseBranch{"refs/heads/" + c.default_name, c.default_name, "abc"};
        auto w = f.window();
        w.draw();
        EXPECT_TRUE(scene_has_text(w.scene(), "No changes to commit"));
        EXPECT_EQ(w.bounds("git-view-branch-diff").has_value(), c.shown) << c.default_name;
    }
}

TEST(GitPanelViewRoot, ChangesCountListAndExpandedEditor) {
    PanelView f;
    f.load({"a.yml", "b.yml", "c.yml"});
    auto w = f.window();
    w.draw();
    // Guards the two indexes below. The Changes tab is recorded first and the History tab second.
    ASSERT_GE(f.rec.tabs.size(), 2u);
    EXPECT_EQ(f.rec.tabs[0].count, 3u);
    EXPECT_EQ(f.rec.tabs[0].tooltip, "Toggle Changes Tab");
    EXPECT_EQ(f.rec.tabs[1].shortcut, "ctrl-2");
    EXPECT_TRUE(w.bounds("git-entries"));
    EXPECT_TRUE(w.bounds("row-0"));
    EXPECT_TRUE(w.bounds("changes-header"));
    ASSERT_FALSE(f.rec.target_header_borders.empty());
    EXPECT_FALSE(f.rec.target_header_borders.back());

    // A right press on the list's empty part: the panel menu, nothing else.
    f.model().git.target_menu_open = true;
    auto list = *w.bounds("git-entries");
    // Ten pixels above the list's lower edge is below the three short rows, so the press lands on
    // the list and not on a file.
    w.mouse_down({list.left() + 20, list.bottom() - 10}, pui::MouseButton::Right);
    ASSERT_TRUE(f.read().git.changes_menu);
    // No folder means the menu is for the panel as a whole.
    EXPECT_FALSE(f.read().git.changes_menu->folder);
    EXPECT_FALSE(f.read().git.target_menu_open);
    w.draw();
    EXPECT_TRUE(w.bounds("panel-menu"));

    // The expanded editor takes the room of the tabs and the list, while the changes header stays.
    // The menu is reset first so that this draw shows the expanded state alone.
    f.model().git.commit_editor_expanded = true;
    f.model().git.changes_menu.reset();
    f.t.app->update(f.app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
    w.draw();
    EXPECT_FALSE(w.bounds("git-tab-changes"));
    EXPECT_FALSE(w.bounds("git-entries"));
    EXPECT_TRUE(w.bounds("changes-header"));
    EXPECT_TRUE(w.bounds("commit-editor"));
}

// The Changes tab as the product draws it from the loaded status: a count
// only when there is something to count.
TEST(GitPanelViewRoot, ChangesTabCountsOnlyLoadedChanges) {
    struct Case {
        char const* name;
        std::optional<std::vector<std::string>> paths;  // none: no status loaded
        std::string shown;
    } const cases[] = {
        {"not loaded", std::nullopt, "Changes"},
        {"loaded, empty", std::vector<std::string>{}, "Changes"},
        {"three changes", std::vector<std::string>{"a.yml", "b.yml", "c.yml"}, "Changes(3)"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        PanelView f;
        if (c.paths)
            f.load(*c.paths);
        else
            f.link();
        // The product's own tab is needed here, since the box that stands in for it draws no text.
        auto w = f.open({320, 600}, [](ViewContext const& cx) { return render_git_panel(cx); });
        w.draw();
        auto const tab = w.bounds("git-tab-changes");
        ASSERT_TRUE(tab);
        // Label and count may be separate texts, so all that start inside the tab are joined in
        // scene order. That is why three changes read "Changes(3)" without a space. The one pixel
        // offset keeps a text that starts right on the tab's edge clearly inside.
        std::string texts;
        for (auto const* t : w.scene().all<pui::TextPrimitive>())
            if (tab->contains({t->origin.x + 1, t->origin.y + 1})) texts += t->text;
        EXPECT_EQ(texts, c.shown);
    }
}

// A right press on the changes list opens the panel menu and reaches
// nothing behind the panel.
TEST(GitPanelViewRoot, RightPressOnTheListStaysInThePanel) {
    PanelView f;
    f.load({"a.yml"});
    int below = 0;
    // The outer div fills the window and counts right presses that get through to it. A count of
    // zero together with an open menu shows that the panel handled the press and stopped it there.
    auto w = f.open({320, 600}, [&](ViewContext const& cx) {
        return pui::div()
            .size_full()
            .on_mouse_down(pui::MouseButton::Right, [&](auto const&, pui::Window&, pui::App&) { ++below; })
            .child(render_git_panel(cx, f.views))
            .into_any();
    });
    w.draw();
    auto list = *w.bounds("git-entries");
    w.mouse_down({list.left() + 20, list.bottom() - 10}, pui::MouseButton::Right);
    EXPECT_TRUE(f.read().git.changes_menu);
    EXPECT_EQ(below, 0);
}

// The history button on a graph filtered to one path shows the whole graph
// again, from its first page, with nothing selected.
TEST(GitPanelViewRoot, HistoryButtonDropsAPathFilter) {
    PanelView f;
    f.load();
    // A reference into the model, so the checks after the call see the new values without another
    // lookup.
    auto& g = f.model().git;
    g.graph_path = "a.yml";
    // Different from the normal page size, so the reset can be seen.
    g.graph_page_size = 5;
    // Default values are enough here, since the test looks at whether details and selection are
    // present, not at what they hold.
    g.commit_details.emplace();
    g.graph_selection.emplace();
    auto const generation = g.graph_generation;
    open_graph_from_panel(f.model());
    EXPECT_FALSE(g.graph_path);
    // The generation goes up by exactly one, which marks the graph as a new one.
    EXPECT_EQ(g.graph_generation, generation + 1);
    EXPECT_EQ(g.graph_page_size, cg::kGraphPageSize);
    EXPECT_FALSE(g.commit_details);
    EXPECT_FALSE(g.graph_selection);
    EXPECT_TRUE(g.refresh_requested);
}

// Steps one panel through its history states in order. An empty list means "loading" until
// history_loaded is set and "no commits" afterwards.
TEST(GitPanelViewRoot, HistoryStates) {
    PanelView f;
    f.load();
    f.model().git.history_tab = true;
    auto w = f.window();
    w.draw();
    EXPECT_TRUE(w.bounds("placeholder:Loading Commit History\u2026"));
    f.model().git.history_loaded = true;
    f.t.app->update(f.app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
    w.draw();
    EXPECT_TRUE(w.bounds("placeholder:No commits yet"));
    f.model().git.history.push_back({"abc1234567", "First", "Ada", "ada@example.com", 0, {}});
    f.t.app->update(f.app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
    w.draw();
    EXPECT_TRUE(w.bounds("git-commit-0"));
    // The commit from the step before is still in the list, so this also shows that an error wins
    // over rows already loaded.
    f.model().git.history_error = "fatal: bad object";
    f.t.app->update(f.app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
    w.draw();
    EXPECT_TRUE(scene_has_text(w.scene(), "Failed to load commit history"));
    EXPECT_TRUE(w.bounds("git-history-error"));
}

TEST(GitPanelViewRoot, NoticeLineAndActions) {
    PanelView f;
    f.load({"a.yml"});
    auto& g = f.model().git;
    g.notice.text = "Push failed";
    g.notice.is_error = true;
    g.notice_actions = {cg::GitNoticeAction::ViewLog, cg::GitNoticeAction::CreatePullRequest};
    g.remote_log = "remote: denied";
    auto w = f.window();
    w.draw();
    ASSERT_TRUE(w.bounds("git-notice"));
    auto roles = chrome::Roles::from(f.read().themes.active_palette());
    // In the error colour, on 15 px lines of 11 px text.
    bool red = false;
    // Text and colour are checked on the same run, so another red text in the panel cannot satisfy
    // the test. The test for empty runs comes before runs[0] is read.
    for (auto const* t : w.scene().all<pui::TextPrimitive>())
        if (t->text == "Push failed" && !t->runs.empty() && t->runs[0].color == roles.error) {
            red = true;
            EXPECT_FLOAT_EQ(t->line_height, 15);
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(w.bounds("git-notice-create-pr"));
    w.click_on("git-notice-view-log");
    EXPECT_TRUE(f.read().git.remote_log_open);
    // A busy label hides the notice; an empty text keeps the actions.
    f.model().git.busy_label = "Pushing";
    f.t.app->update(f.app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
    w.draw();
    EXPECT_FALSE(w.bounds("git-notice"));
    EXPECT_TRUE(scene_has_text(w.scene(), "Pushing\u2026"));
    f.model().git.busy_label.reset();
    // An empty string is not the same as no text: the line goes, but the actions stay.
    f.model().git.notice.text = "";
    f.t.app->update(f.app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
    w.draw();
    EXPECT_FALSE(w.bounds("git-notice"));
    EXPECT_TRUE(w.bounds("git-notice-actions"));
    // Pressing the notice drops it and its actions.
    f.model().git.notice.text = "Pushed";
    f.t.app->update(f.app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
    w.draw();
    w.click_on("git-notice");
    // The text is optional and an empty string would count as present, so this proves that the
    // press cleared it altogether.
    EXPECT_FALSE(f.read().git.notice.text);
    w.draw();
    EXPECT_FALSE(w.bounds("git-notice-actions"));
}

TEST(GitPanelViewRoot, AmendAndPreviousCommitBars) {
    PanelView f;
    f.load({"a.yml"});
    // The second value is has_parent. With false there is no earlier commit to go back to, so the
    // bar shows without its Uncommit button.
    f.model().git.last_commit = cg::LastCommit{"Last subject", false};
    auto w = f.window();
    w.draw();
    EXPECT_TRUE(w.bounds("git-previous-commit"));
    EXPECT_FALSE(w.bounds("git-uncommit"));  // HEAD is the first commit
    EXPECT_TRUE(w.bounds("git-history-button"));
    // With a parent the Uncommit button could appear, but amending hides the whole bar. It is seen
    // further down, once the amend is cancelled.
    f.model().git.last_commit->has_parent = true;
    f.model().git.amend = true;
    f.model().git.commit_menu_open = true;
    f.model().git.message = "Kept";
    f.t.app->update(f.app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
    w.draw();
    EXPECT_FALSE(w.bounds("git-previous-commit"));
    // Cancelling ends the amend and closes the commit menu, but keeps the typed message.
    w.click_on("git-amend-cancel");
    EXPECT_FALSE(f.read().git.amend);
    EXPECT_FALSE(f.read().git.commit_menu_open);
    EXPECT_EQ(f.read().git.message, "Kept");
    w.draw();
    EXPECT_TRUE(w.bounds("git-uncommit"));

    // The graph button drops a path filter and starts the graph over.
    f.model().git.graph_path = "a.yml";
    // Three pages of 400, as if more had been loaded; the press goes back to the first 400.
    f.model().git.graph_page_size = 1200;
    f.model().git.graph_selection = 4;
    auto const generation = f.read().git.graph_generation;
    f.t.app->update(f.app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
    w.draw();
    w.click_on("git-history-button");
    EXPECT_FALSE(f.read().git.graph_path);
    EXPECT_EQ(f.read().git.graph_page_size, 400u);
    EXPECT_FALSE(f.read().git.graph_selection);
    EXPECT_EQ(f.read().git.graph_generation, generation + 1);
    EXPECT_TRUE(f.read().git.refresh_requested);
}

TEST(GitPanelViewRoot, DockedRightHasALeftBorder) {
    PanelView f;
    f.model().settings.git_panel.dock = domain::persistence::GitPanelDock::right;
    f.model().git_host->panel_shown = true;
    auto w = f.window();
    w.draw();
    auto panel = *w.bounds("collection-git-panel");
    bool border = false;
    // The border belongs to the panel's own quad, so both the exact bounds and the left width of 1
    // must match.
    for (auto const* q : w.scene().all<pui::QuadPrimitive>())
        if (q->bounds == panel && q->border_widths.left == 1) border = true;
    EXPECT_TRUE(border);
}

// The dot is drawn at half the opacity of the colour it is given, so an alpha of 0.8 becomes 0.4.
// Counting the dots also catches a separator that draws none or two.
TEST(GitPanelViewHelpers, MetaSeparatorIsAFaintDot) {
    ChromeFixture f;
    auto w = f.open({200, 100}, [&](ViewContext const&) {
        return pui::div()
            .size_full()
            .relative_position()
            .child(git::render_meta_separator(pui::Hsla{0, 0, 0, 0.8f}))
            .into_any();
    });
    w.draw();
    int dots = 0;
    for (auto const* t : w.scene().all<pui::TextPrimitive>())
        if (t->text == "\u2022") {
            ++dots;
            EXPECT_FLOAT_EQ(t->runs.at(0).color.a, 0.4f);
        }
    EXPECT_EQ(dots, 1);
}

}  // namespace
}  // namespace ui::sync::collection_git
