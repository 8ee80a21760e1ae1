/*
 * Drives the project diff view in a test window and checks its toolbar, file headers, hunk rows
 * and conflict sections. A test builds a DiffView, gives it files through page(), adjusts the page
 * or the app state, then opens a window and draws. What the user would see is read back from the
 * drawn scene, by element id, by text or by colour, while the effect of a click is read straight
 * from the state. State can be checked right after a click, but what is on screen is checked only
 * after another draw. The tables of cases build a new DiffView for each case, so no selection,
 * status or fold carries over.
 */
#include <gtest/gtest.h>

#include "app/collection_git/panel/panel_ops.h"
#include "diff_support.h"
#include "ui/git/project_diff/file_header.h"
#include "ui/git/project_diff/hunk_rows.h"
#include "ui/git/project_diff/toolbar.h"

namespace ui::git::project_diff::testing {
namespace {

// Returns the colour of the label's first text run. A label that is missing or has no runs gives a
// default colour instead of a failure, so a vanished label shows up as a colour mismatch in the
// caller.
pui::Hsla label_colour(pui::TestWindow& w, std::string_view text) {
    auto const* t = find_text(w.scene(), text);
    return t && !t->runs.empty() ? t->runs[0].color : pui::Hsla{};
}

// Replaces the whole status instead of adding to it; an empty list leaves a status that is present
// but has no entries. Each string is two status letters, a space and the path: "M  a.txt" gives
// 'M', ' ' and "a.txt". A string shorter than three characters makes substr throw.
void set_status(DiffView& f, std::vector<std::string> letters_and_paths) {
    f.with([&](app::VelmorApp& v) {
        v.git.status = cg::GitStatus{};
        for (auto const& s : letters_and_paths)
            v.git.status->entries.push_back({s.substr(3), std::nullopt, s[0], s[1]});
    });
}

TEST(ProjectDiffViewToolbar, LoadingWorkingTreeShowsItsControls) {
    DiffView f;
    // No file list at all, which differs from an empty one: the page is still loading. Fold-all is
    // then absent, while the scope, layout, navigation and staging buttons already have their
    // place.
    f.page(std::nullopt);
    auto w = f.window();
    draw(w);
    EXPECT_FALSE(w.bounds("git-diff-fold-all"));
    EXPECT_TRUE(has_text(w.scene(), "Uncommitted Changes"));
    for (auto id :
         {"git-diff-unified", "git-diff-split", "git-diff-scope-head", "git-diff-scope-unstaged",
          "git-diff-scope-staged", "git-diff-prev-hunk", "git-diff-next-hunk", "git-diff-stage-selected",
          "git-diff-unstage-selected", "git-diff-stage-all", "git-diff-commit"})
        EXPECT_TRUE(w.bounds(id)) << id;
    auto const placeholder = f.ui.app ? w.bounds("git-diff-toolbar") : std::nullopt;
    (void)placeholder;
    auto const r = chrome::Roles::from(f.get().themes.active_palette());
    EXPECT_EQ(label_colour(w, "Stage"), r.text_placeholder);
    EXPECT_EQ(label_colour(w, "Unstage"), r.text_placeholder);
    EXPECT_EQ(label_colour(w, "Stage All"), r.text_placeholder);  // empty status
    // Commit keeps the normal text colour even though the staging buttons beside it are dimmed.
    EXPECT_EQ(label_colour(w, "Commit"), r.text);
    EXPECT_FLOAT_EQ(w.bounds("git-diff-toolbar")->size.height, 32);
}

TEST(ProjectDiffViewToolbar, FoldAllExpandsWhenAnyFileIsFolded) {
    DiffView f;
    f.page(std::vector{file("a.txt", {{add("x", 1)}}), file("b.txt", {{add("y", 1)}})});
    // Folds one of the two files, so the toolbar starts from a mixed state.
    f.with([](app::VelmorApp& v) { app::collection_git::panel::toggle_diff_file_collapsed(v, "a.txt"); });
    auto w = f.window();
    draw(w);
    EXPECT_TRUE(toolbar_facts(f.get()).any_collapsed);
    // With one file folded, the first click unfolds everything and empties the list. With none
    // folded, the second click folds both files, hence the two paths.
    ASSERT_TRUE(w.click_on("git-diff-fold-all"));
    EXPECT_TRUE(f.state().project_diff->collapsed_paths.empty());
    ASSERT_TRUE(w.click_on("git-diff-fold-all"));
    EXPECT_EQ(f.state().project_diff->collapsed_paths.size(), 2u);
    draw(w);
    // Every file folded: no hunk shows, so Stage and Unstage are off and the
    // navigation does nothing.
    auto facts = toolbar_facts(f.get());
    EXPECT_FALSE(facts.has_hunks);
    EXPECT_FALSE(facts.target_state);
    // The assertion only proves that the button is there to be clicked; the missing selection
    // afterwards proves that the click had no effect.
    ASSERT_TRUE(w.click_on("git-diff-next-hunk"));
    EXPECT_FALSE(f.state().project_diff->selected_hunk);
}

TEST(ProjectDiffViewToolbar, StageButtonsFollowTheTargetHunk) {
    struct Case {
        cg::DiffScope scope;
        std::optional<cg::HunkStageState> staged;
        bool stage, unstage;
    };
    // The Unstaged scope allows only staging and the Staged scope only unstaging, without any
    // recorded hunk state. In the Head scope the hunk's own state decides, and a partly staged
    // hunk allows both. No hunk is selected here, so the buttons must find their target hunk
    // without a selection.
    for (auto const& c : {Case{cg::DiffScope::Unstaged, std::nullopt, true, false},
                          Case{cg::DiffScope::Staged, std::nullopt, false, true},
                          Case{cg::DiffScope::Head, cg::HunkStageState::Partial, true, true}}) {
        DiffView f;
        auto& p = f.page(std::vector{file("a.txt", {{add("x", 1)}})});
        p.scope = c.scope;
        // The key is the file index, then the hunk index within that file.
        if (c.staged) p.staged_hunks[{0, 0}] = *c.staged;
        auto w = f.window();
        draw(w);
        auto const r = chrome::Roles::from(f.get().themes.active_palette());
        EXPECT_EQ(label_colour(w, "Stage"), c.stage ? r.text : r.text_placeholder);
        EXPECT_EQ(label_colour(w, "Unstage"), c.unstage ? r.text : r.text_placeholder);
    }
}

TEST(ProjectDiffViewToolbar, StageAllModeFromTheStatus) {
    struct Case {
        std::vector<std::string> entries;
        std::string label;
        bool enabled;
    };
    // The label turns to "Unstage All" only when no entry has anything left to stage: both "M "
    // and "A " have a blank second letter. One " M" entry beside a staged one keeps "Stage All",
    // and an untracked file counts as something to stage. With no entries the label stays "Stage
    // All" but is dimmed.
    for (auto const& c : {Case{{"M  a.txt", "A  b.txt"}, "Unstage All", true},
                          Case{{"M  a.txt", " M c.txt"}, "Stage All", true}, Case{{}, "Stage All", false},
                          Case{{"?? new.txt"}, "Stage All", true}}) {
        DiffView f;
        f.page(std::vector{file("a.txt", {{add("x", 1)}})});
        set_status(f, c.entries);
        auto w = f.window();
        draw(w);
        auto const r = chrome::Roles::from(f.get().themes.active_palette());
        EXPECT_EQ(label_colour(w, c.label), c.enabled ? r.text : r.text_placeholder) << c.label;
    }
}

TEST(ProjectDiffViewToolbar, KindsOfDiff) {
    {
        DiffView f;
        auto& p = f.page(std::vector{file("a.txt", {{add("x", 1)}})});
        // Limiting the diff to one path puts that path in the title and drops the scope buttons,
        // but staging remains.
        p.path = "dir/a.txt";
        auto w = f.window();
        draw(w);
        EXPECT_TRUE(has_text(w.scene(), "dir/a.txt"));
        EXPECT_FALSE(w.bounds("git-diff-scope-head"));
        EXPECT_TRUE(w.bounds("git-diff-stage-all"));
    }
    {
        DiffView f;
        auto& p = f.page(std::vector{file("a.txt", {{add("x", 1)}})});
        // A diff against a base branch can be stepped through hunk by hunk but not staged or
        // committed.
        p.base = cg::BaseBranch{};
        p.base->short_name = "main";
        auto w = f.window();
        draw(w);
        EXPECT_TRUE(has_text(w.scene(), "Branch Diff against main"));
        EXPECT_FALSE(w.bounds("git-diff-scope-head"));
        EXPECT_TRUE(w.bounds("git-diff-next-hunk"));
        EXPECT_FALSE(w.bounds("git-diff-stage-selected"));
        EXPECT_FALSE(w.bounds("git-diff-commit"));
    }
    {
        DiffView f;
        // The file has no hunks, so there are no changed lines to count and nothing to step to.
        auto& p = f.page(std::vector{file("a.bin", {})});
        p.stash_index = 1;
        p.stash_ref = "stash@{1}";
        p.revision_header = cg::CommitHeader{"abc", "A", "", 0, "WIP"};
        auto w = f.window();
        draw(w);
        EXPECT_TRUE(w.bounds("git-diff-fold-all"));
        EXPECT_FALSE(w.bounds("git-commit-header-graph"));
        EXPECT_FALSE(w.bounds("git-diff-prev-hunk"));
        EXPECT_FALSE(has_text(w.scene(), "+\u20090"));  // no lines changed: no counts
    }
    // Codeberg has its own icon, while Forgejo shares the one used for GitHub.
    for (auto site : {"Codeberg", "GitHub", "Forgejo"}) {
        DiffView f;
        auto& p = f.page(std::vector{file("a.txt", {{add("x", 1)}})});
        p.commit = "abc";
        p.revision_header = cg::CommitHeader{"abc", "A", "", 0, "Fix"};
        f.with([&](app::VelmorApp& v) { v.git.commit_web_base = cg::HostingWebBase{"https://x/y/z", site}; });
        auto w = f.window();
        draw(w);
        EXPECT_TRUE(w.bounds("git-commit-header-graph"));
        auto b = w.bounds("git-commit-header-host");
        ASSERT_TRUE(b);
        // The icon is identified by position: the path kept is that of the last SVG whose origin
        // lies inside the host button. An empty path means that none was drawn there.
        std::string path;
        for (auto const* s : w.scene().all<pui::SvgPrimitive>())
            if (b->contains(s->bounds.origin)) path = s->path;
        EXPECT_EQ(path,
                  std::string_view(site) == "Codeberg" ? "icons/zed/codeberg.svg" : "icons/zed/github.svg");
        EXPECT_FALSE(w.bounds("git-diff-scope-head"));
    }
    EXPECT_EQ(host_icon("GitLab"), "icons/zed/gitlab.svg");
    EXPECT_EQ(host_icon("Bitbucket"), "icons/zed/bitbucket.svg");
}

TEST(ProjectDiffViewToolbar, LayoutButtonsAndHunkSteps) {
    DiffView f;
    // Two hunks in one file, so the positions to step through are {0, 0} and {0, 1}.
    f.page(std::vector{file("a.txt", {{add("x", 1)}, {add("y", 9)}})});
    auto w = f.window();
    draw(w);
    ASSERT_TRUE(w.click_on("git-diff-unified"));  // already unified
    EXPECT_FALSE(f.state().refresh_requested);
    ASSERT_TRUE(w.click_on("git-diff-split"));
    // The choice goes both to the open diff and to the saved setting, and the rows are already
    // rebuilt as split lines before the next draw.
    EXPECT_TRUE(f.state().project_diff->split);
    EXPECT_TRUE(f.get().settings.git_panel.diff_split);
    EXPECT_TRUE(std::holds_alternative<cg::diff_row::SplitLine>(f.state().project_diff->rows.back()));
    draw(w);
    // With nothing selected, the first step lands on the first hunk. The second reaches {0, 1},
    // and the third neither wraps round nor clears the selection.
    ASSERT_TRUE(w.click_on("git-diff-next-hunk"));
    EXPECT_EQ(f.state().project_diff->selected_hunk, (cg::HunkPosition{0, 0}));
    draw(w);
    ASSERT_TRUE(w.click_on("git-diff-next-hunk"));
    draw(w);
    ASSERT_TRUE(w.click_on("git-diff-next-hunk"));  // the last: stays
    EXPECT_EQ(f.state().project_diff->selected_hunk, (cg::HunkPosition{0, 1}));
    // Clicking the current scope does not reload.
    auto const generation = f.state().project_diff->load_generation;
    ASSERT_TRUE(w.click_on("git-diff-scope-head"));
    EXPECT_EQ(f.state().project_diff->load_generation, generation);
}

TEST(ProjectDiffViewFileHeader, PathsMarksAndDot) {
    // The directory part keeps its trailing slash, so joining the two parts gives back the whole
    // path. A bare file name has an empty directory.
    EXPECT_EQ(split_diff_path("a.txt"), (std::pair<std::string, std::string>{"", "a.txt"}));
    EXPECT_EQ(split_diff_path("api/v1/a.yml"), (std::pair<std::string, std::string>{"api/v1/", "a.yml"}));
    struct Case {
        std::string letters;
        std::string mark;  // "" empty box
        bool dot;
    };
    // The first letter is the staged side and the second the unstaged side: both set gives a dash,
    // only the first a check, only the second an empty box. Untracked files are empty too. The
    // unmerged pairs UU, AA and DD show the conflict dot and leave the box empty, although both
    // their letters are set.
    for (auto const& c : {Case{"MM", "icons/zed/dash.svg", false}, Case{"M ", "icons/zed/check.svg", false},
                          Case{" M", "", false}, Case{"??", "", false}, Case{"UU", "", true},
                          Case{"AA", "", true}, Case{"DD", "", true}}) {
        SCOPED_TRACE(c.letters);
        DiffView f;
        f.page(std::vector{file("x.txt", {{add("x", 1)}})});
        set_status(f, {c.letters + " x.txt"});
        auto w = f.window();
        draw(w);
        auto box = *w.bounds("git-diff-stage-0");
        // Stays empty when no SVG starts inside the stage box, which is what the cases with an
        // empty mark expect.
        std::string mark;
        for (auto const* s : w.scene().all<pui::SvgPrimitive>())
            if (box.contains(s->bounds.origin)) mark = s->path;
        EXPECT_EQ(mark, c.mark);
        EXPECT_EQ(w.bounds("git-diff-conflict-dot").has_value(), c.dot);
    }
    // The dot can also come from the conflicts parsed in the file itself: the status here is an
    // ordinary staged change, yet the dot must show.
    DiffView f;
    auto conflicted = file("c.txt", {});
    conflicted.conflicts.push_back({});
    f.page(std::vector{conflicted});
    set_status(f, {"M  c.txt"});
    auto w = f.window();
    draw(w);
    EXPECT_TRUE(w.bounds("git-diff-conflict-dot"));
    auto header = *w.bounds("git-diff-file-0");
    // Only text that starts inside the file's header is checked, so text elsewhere in the window
    // cannot affect the result.
    for (auto const* t : w.scene().all<pui::TextPrimitive>())
        EXPECT_FALSE(header.contains(t->origin) && t->text == "+\u20090") << "no lines: no counts";
}

TEST(ProjectDiffViewFileHeader, DeletedNameIsStruckAndRevisionsHaveNoStageBox) {
    DiffView f;
    auto& p = f.page(std::vector{file("dir/gone.txt", {{del("x", 1)}})});
    set_status(f, {" D dir/gone.txt"});
    auto w = f.window();
    draw(w);
    auto const* name = find_text(w.scene(), "gone.txt");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->runs.at(0).strikethrough);
    auto const theme = f.get().themes.active_palette();
    EXPECT_EQ(name->runs.at(0).color, pui::from_rgba(theme.text_disabled));
    // Directory and name are separate pieces of text, and both take the disabled colour.
    EXPECT_EQ(find_text(w.scene(), "dir/")->runs.at(0).color, pui::from_rgba(theme.text_disabled));
    p.commit = "abc";
    // The commit was set directly through the page reference, so the app is notified to let the
    // next draw pick up the change. Viewing a commit then removes the stage box.
    f.with([](app::VelmorApp&, Context<app::VelmorApp>& cx) { cx.notify(); });
    draw(w);
    EXPECT_FALSE(w.bounds("git-diff-stage-0"));
}

TEST(ProjectDiffViewFileHeader, FoldHoverMenuAndOpen) {
    DiffView f;
    f.page(std::vector{file("a.txt", {{add("x", 1)}}), file("b.txt", {{add("y", 1)}})});
    auto w = f.window();
    draw(w);
    ASSERT_TRUE(w.click_on("git-diff-fold-0"));
    EXPECT_EQ(f.state().project_diff->collapsed_paths, std::vector<std::string>{"a.txt"});
    draw(w);
    // Alt folds or unfolds every file: one is folded, so all unfold.
    auto fold = *w.center("git-diff-fold-0");
    w.mouse_down(fold, pui::MouseButton::Left, {.alt = true});
    w.mouse_up(fold, pui::MouseButton::Left, {.alt = true});
    EXPECT_TRUE(f.state().project_diff->collapsed_paths.empty());
    draw(w);
    // The header body folds the same way, once.
    auto header = *w.bounds(pui::ElementId("git-diff-header", 1));
    // Expecting exactly one folded path also catches a click that is handled twice, since a second
    // toggle would unfold b.txt again and leave the list empty.
    w.click({header.origin.x + 2, header.origin.y + header.size.height / 2});
    EXPECT_EQ(f.state().project_diff->collapsed_paths, std::vector<std::string>{"b.txt"});
    draw(w);

    // The open button exists only while the pointer is over its header. The pointer is still on
    // the second file's header here, so the first file has none.
    EXPECT_FALSE(w.bounds(pui::ElementId("git-diff-open", 0)));
    w.mouse_move(*w.center(pui::ElementId("git-diff-header", 0)));
    draw(w);
    EXPECT_TRUE(w.bounds(pui::ElementId("git-diff-open", 0)));
    // This point lies well below the rows of two one-line files, so no header is hovered.
    w.mouse_move({500, 700});
    draw(w);
    EXPECT_FALSE(w.bounds(pui::ElementId("git-diff-open", 0)));

    auto at = *w.center(pui::ElementId("git-diff-header", 0));
    // A right click opens the entry menu for the file whose header was hit, placed at the pointer.
    w.click(at, pui::MouseButton::Right);
    ASSERT_TRUE(f.state().entry_menu);
    EXPECT_EQ(f.state().entry_menu->path, "a.txt");
    EXPECT_FLOAT_EQ(f.state().entry_menu->at.x, at.x);
}

TEST(ProjectDiffViewHunkRows, ControlsShowOnTheFirstChangedRowOfASelectedOrHoveredHunk) {
    DiffView f;
    f.link("c1", "/nonexistent-velmor-repo");
    f.page(std::vector{file("a.txt", {{ctx("c", 1, 1), add("x", 2), add("y", 3)}})});
    auto w = f.window();
    draw(w);
    // Rows: 0 header, 1 separator, 2 context, 3 and 4 added.
    EXPECT_FALSE(w.bounds(pui::ElementId("git-diff-row", 2)));
    EXPECT_FALSE(w.bounds("git-hunk-controls-0-0"));
    // The press is on the second added row but selects the whole hunk. The controls must still sit
    // on row 3, the hunk's first changed row, and not on the row that was pressed.
    w.click(*w.center(pui::ElementId("git-diff-row", 4)));
    EXPECT_EQ(f.state().project_diff->selected_hunk, (cg::HunkPosition{0, 0}));
    // Moves the pointer away so that the controls can only be showing because of the selection.
    w.mouse_move({500, 700});
    draw(w);
    auto tab = w.bounds("git-hunk-controls-0-0");
    ASSERT_TRUE(tab);
    auto row = *w.bounds(pui::ElementId("git-diff-row", 3));
    // The tab lines up with the top of the row and ends 14 px before its right edge.
    EXPECT_FLOAT_EQ(tab->origin.y, row.origin.y);
    EXPECT_FLOAT_EQ(tab->origin.x + tab->size.width, row.origin.x + row.size.width - 14);
    EXPECT_TRUE(w.bounds(pui::ElementId("stage", hunk_id_number(0, 0))));
    EXPECT_TRUE(has_text(w.scene(), "Restore"));

    // A hovered, unselected hunk: the controls follow the pointer onto the tab.
    f.with([](app::VelmorApp& v) { v.git.project_diff->selected_hunk.reset(); });
    w.mouse_move(*w.center(pui::ElementId("git-diff-row", 4)));
    draw(w);
    ASSERT_TRUE(w.bounds("git-hunk-controls-0-0"));
    // Moving onto the tab must count as staying on the hunk; otherwise the controls would vanish
    // before their buttons could be reached.
    w.mouse_move(*w.center("git-hunk-controls-0-0"));
    draw(w);
    EXPECT_TRUE(w.bounds("git-hunk-controls-0-0"));
    w.mouse_move({500, 700});
    draw(w);
    EXPECT_FALSE(w.bounds("git-hunk-controls-0-0"));

    // A commit: a press still selects, but no controls show.
    f.with([](app::VelmorApp& v) { v.git.project_diff->commit = "abc"; });
    draw(w);
    w.click(*w.center(pui::ElementId("git-diff-row", 3)));
    draw(w);
    EXPECT_TRUE(f.state().project_diff->selected_hunk);
    EXPECT_FALSE(w.bounds("git-hunk-controls-0-0"));
}

// A hunk hovered far below its first changed row keeps the pointer's place
// without a tab; scrolled up to that row, its tab shows.
TEST(ProjectDiffViewHunkRows, AHoveredHunkShowsItsTabOnceItsFirstChangeIsInView) {
    DiffView f;
    f.link("c1", "/nonexistent-velmor-repo");
    std::vector<cg::DiffLine> lines;
    // Enough lines that the first changed row is far out of view once the list is scrolled to row
    // 250. The second hunk checks that the hover is credited to the right one.
    for (std::uint64_t i = 1; i <= 300; ++i) lines.push_back(add("line " + std::to_string(i), i));
    f.page(std::vector{file("a.txt", {lines, {ctx("c", 1, 301), add("z", 302)}})});
    auto w = f.window();
    // Rows: 0 header, 1 separator, 2 to 301 the first hunk's lines.
    f.with([](app::VelmorApp& v) { v.git.project_diff->list.scroll_to_reveal_item(250); });
    draw(w);
    // A row has bounds only when it has been laid out, so this also confirms that the scroll
    // brought row 240 into view.
    auto at = w.center(pui::ElementId("git-diff-row", 240));
    ASSERT_TRUE(at);
    w.mouse_move(*at);
    draw(w);
    ASSERT_TRUE(f.state().project_diff->hovered_hunk);
    EXPECT_EQ(f.state().project_diff->hovered_hunk->hunk, 0u);
    EXPECT_FALSE(w.bounds("git-hunk-controls-0-0"));

    // Only the list moves; the pointer stays where it is. The long first hunk still lies under it,
    // so the hover holds and the tab appears on row 2.
    f.with([](app::VelmorApp& v) { v.git.project_diff->list.scroll_to({0, 0}); });
    draw(w);
    EXPECT_TRUE(w.bounds("git-hunk-controls-0-0"));
    auto tab = w.bounds("git-hunk-controls-0-0");
    auto row = w.bounds(pui::ElementId("git-diff-row", 2));
    ASSERT_TRUE(tab && row);
    EXPECT_FLOAT_EQ(tab->origin.y, row->origin.y);
}

TEST(ProjectDiffViewHunkRows, StageLabelRestoreAndBusyLook) {
    struct Case {
        cg::DiffScope scope;
        std::optional<cg::HunkStageState> state;
        std::string status;
        std::string label;
        bool restore;
    };
    // In the Head scope the hunk's state picks the label, and a partly staged hunk offers "Stage";
    // the other two scopes fix the label by themselves. Restore is enabled only for the modified
    // files in the Head scope: it is dimmed in the Staged scope, for an untracked file and for a
    // newly added one.
    for (auto const& c : {Case{cg::DiffScope::Head, cg::HunkStageState::Partial, " M a.txt", "Stage", true},
                          Case{cg::DiffScope::Head, cg::HunkStageState::Staged, "M  a.txt", "Unstage", true},
                          Case{cg::DiffScope::Staged, std::nullopt, "M  a.txt", "Unstage", false},
                          Case{cg::DiffScope::Unstaged, std::nullopt, "?? a.txt", "Stage", false},
                          Case{cg::DiffScope::Head, std::nullopt, "A  a.txt", "Unstage", false}}) {
        SCOPED_TRACE(c.status + " " + c.label);
        DiffView f;
        f.link("c1", "/nonexistent-velmor-repo");
        auto& p = f.page(std::vector{file("a.txt", {{add("x", 1)}})});
        p.scope = c.scope;
        if (c.state) p.staged_hunks[{0, 0}] = *c.state;
        // The added-file case leaves its state empty in the table and is marked staged here, which
        // is why it expects "Unstage".
        if (c.status[0] == 'A') p.staged_hunks[{0, 0}] = cg::HunkStageState::Staged;
        p.selected_hunk = cg::HunkPosition{0, 0};
        set_status(f, {c.status});
        auto w = f.window();
        draw(w);
        EXPECT_TRUE(has_text(w.scene(), c.label));
        auto const r = chrome::Roles::from(f.get().themes.active_palette());
        EXPECT_EQ(label_colour(w, "Restore"), c.restore ? r.text : r.text_placeholder);
    }
    DiffView f;
    f.link("c1", "/nonexistent-velmor-repo");
    auto& p = f.page(std::vector{file("a.txt", {{add("x", 1)}}), file("b.txt", {{add("y", 1)}})});
    // One hunk is selected and a hunk of another file is hovered, so two sets of controls are
    // drawn at once and their looks can be compared.
    p.selected_hunk = cg::HunkPosition{0, 0};
    p.hovered_hunk = cg::HoveredHunk{1, 0, 7};
    f.with([](app::VelmorApp& v) { v.git.busy_label = cg::kStagingHunk; });
    auto w = f.window({1040, 900});
    draw(w);
    auto opacity_of = [&](std::string_view) {
        // The busy button is drawn at 66 %: its label's colour alpha drops.
        std::vector<float> alphas;
        for (auto const* t : w.scene().all<pui::TextPrimitive>())
            if (t->text == "Stage" && t->origin.y > 32) alphas.push_back(t->runs.at(0).color.a);
        return alphas;
    };
    auto alphas = opacity_of("Stage");
    ASSERT_EQ(alphas.size(), 2u);
    // Dividing the smaller alpha by the larger makes the check independent of which button is
    // dimmed and of the text colour's own alpha. If neither or both were dimmed, the ratio would
    // be 1 and the test would fail.
    EXPECT_NEAR(std::min(alphas[0], alphas[1]) / std::max(alphas[0], alphas[1]), 0.66f, 0.01f);
}

TEST(ProjectDiffViewConflict, TitlesLabelsAndIds) {
    // A conflict marker without a label falls back to "Current" for our side and "Incoming" for
    // theirs; a label that is present is used as it stands.
    EXPECT_EQ(conflict_side_label("", true), "Current");
    EXPECT_EQ(conflict_side_label("", false), "Incoming");
    EXPECT_EQ(conflict_side_label("HEAD", true), "HEAD");
    DiffView f;
    auto a = file("a.txt", {});
    // The first two conflicts have no labels and so use the fallback names, while the third names
    // both sides.
    a.conflicts = {{}, {}, {"HEAD", "feature", {"o"}, {"t"}}};
    auto b = file("b.txt", {});
    b.conflicts = {{}};
    f.page(std::vector{a, b});
    auto w = f.window({1040, 900});
    draw(w);
    EXPECT_TRUE(has_text(w.scene(), "Conflict 1"));
    EXPECT_TRUE(has_text(w.scene(), "Conflict 3"));
    EXPECT_TRUE(has_text(w.scene(), "Use Current"));
    EXPECT_TRUE(has_text(w.scene(), "Use Incoming"));
    EXPECT_TRUE(has_text(w.scene(), "Use HEAD"));
    EXPECT_TRUE(has_text(w.scene(), "Use feature"));
    // Ids hold the file index and then the conflict index, both from zero and restarting for each
    // file, so 1-0 is the only conflict in b.txt. Titles count from one: the section with id 0-2
    // is "Conflict 3".
    EXPECT_TRUE(w.bounds("git-conflict-ours-0-0"));
    EXPECT_TRUE(w.bounds("git-conflict-ours-1-0"));
    EXPECT_FLOAT_EQ(w.bounds("git-conflict-0-2")->size.height, 26);
    // A folded file shows no sections but keeps its dot.
    f.with([](app::VelmorApp& v) { app::collection_git::panel::toggle_diff_file_collapsed(v, "a.txt"); });
    draw(w);
    EXPECT_FALSE(w.bounds("git-conflict-0-0"));
    EXPECT_TRUE(w.bounds("git-diff-conflict-dot"));
}

}  // namespace
}  // namespace ui::git::project_diff::testing
