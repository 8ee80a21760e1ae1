// The Changes list's rows: the stage box of every status pair, the ids of
// entry and folder rows, presses on section and file boxes, resolved
// conflicts, the flat list's texts in both path styles, Ctrl on a file, the
// right press that leaves the selection alone and the focus outline.
#include <gtest/gtest.h>

#include "git_view_support.h"
#include "ui/git/changes_tree.h"

namespace ui::git {
namespace {

using namespace testing;
using domain::persistence::GitGroupBy;
using domain::persistence::GitPathStyle;

// The window's closure reads the model afresh on each draw, so a test changes the model, redraws,
// and only then looks at bounds or glyphs. Positions and ids always belong to the last drawn
// frame.
struct Tree : GitViews {
    pui::TestWindow w = open({480, 600}, [](chrome::ViewContext const& cx) {
        auto list = pui::div().id("rows").flex_col().w_full();
        std::size_t const n = cx.app.git.changes_view(cx.app.settings.git_panel)->size();
        for (std::size_t i = 0; i < n; ++i) list.child(render_git_changes(cx, i));
        // With no status loaded n is 0, and this call, for index 3, is the only one made.
        list.child(render_git_changes(cx, n + 3));  // past the end: nothing
        return std::move(list).into_any();
    });
    // An ungrouped tree of `files`, drawn.
    void tree_of(std::vector<std::pair<std::string, std::string>> const& files) {
        auto& prefs = model().settings.git_panel;
        prefs.tree_view = true;
        prefs.group_by = GitGroupBy::none;
        status(files);
        redraw(w);
    }
    std::string letters(std::string const& path) {
        // A status must have been loaded, as it is dereferenced unchecked. The result keeps git's
        // order, so a staged change reads "M " and an unstaged one " M"; an unknown path gives an
        // empty string.
        for (auto const& e : read().git.status->entries)
            if (e.path == path) return {e.index_status, e.worktree_status};
        return "";
    }
    // 0 no mark, 1 the dash, 2 the check.
    int box_value(std::string const& id) {
        auto b = w.bounds(id);
        // A box that was not drawn gives -1, so a wrong id cannot pass for an empty box.
        if (!b) return -1;
        for (auto const* s : svgs_in(w.scene(), *b)) {
            if (s->path == "icons/zed/check.svg") return 2;
            if (s->path == "icons/zed/dash.svg") return 1;
        }
        return 0;
    }
};

// The same table as the staged_state test, but read from the glyph on screen, so it also covers
// the way from the status to the drawn box.
TEST(git_changes_view, BoxValueOfEveryStatusPair) {
    struct Case {
        char const* xy;
        int value;
    } const cases[] = {{" M", 0}, {"M ", 2}, {"MM", 1}, {"A ", 2}, {"AM", 1}, {"??", 0},
                       {"UU", 0}, {"AA", 0}, {"DD", 0}, {"D ", 2}, {" D", 0}, {"R ", 2}};
    Tree t;
    for (auto const& c : cases) {
        // Each pass replaces the whole status, so the file under test keeps entry index 0.
        t.status({{"f.yml", c.xy}});
        t.redraw(t.w);
        EXPECT_EQ(t.box_value("git-entry-checkbox-0"), c.value) << '"' << c.xy << '"';
    }
}

TEST(git_changes_view, EntryIdsCountFilesAndFolderIdsFollowTheRows) {
    Tree t;
    t.tree_of({{"a/x.yml", " M"}, {"a/y.yml", " M"}, {"b/z.yml", "M "}, {"top.yml", "??"}});
    // Rows: a, a/x, a/y, b, b/z, top.
    EXPECT_TRUE(t.w.bounds("git-dir-0"));
    // Folder ids use the row number, so "b" is 3 after "a" and its two files. Entry ids count
    // files alone: a/x, a/y, b/z and top.yml are 0 to 3.
    EXPECT_TRUE(t.w.bounds("git-dir-3"));
    EXPECT_FLOAT_EQ(t.w.bounds("git-entry-0")->size.height, 28);
    EXPECT_TRUE(t.w.bounds("git-entry-3"));
    EXPECT_FALSE(t.w.bounds("git-entry-4"));
    // An ungrouped list has no section header, not even one with an empty name in its id.
    EXPECT_FALSE(t.w.bounds("git-section-"));

    // Pressing the folder folds it. The rows left are a, b, b/z and top, so "b" moves from row 3
    // to row 1 and only entries 0 and 1 remain.
    t.w.mouse_down(*t.w.center("git-dir-0"));
    t.redraw(t.w);
    // The NUL byte is appended as a string of its own, since a plain literal converted to
    // std::string would end at it.
    EXPECT_EQ(t.read().git.selected_row_key, (std::string("d:") + std::string(1, '\0') + "a"));
    EXPECT_TRUE(t.w.bounds("git-dir-1"));
    EXPECT_FALSE(t.w.bounds("git-dir-3"));
    EXPECT_FALSE(t.w.bounds("git-entry-2"));
    EXPECT_TRUE(t.read().focus.focused_field &&
                t.read().focus.focused_field->tag() == app::model::InputFieldTag::GitChanges);
}

// Folder boxes read the entries below them, nested folders included, and
// follow each stage click and each new status.
TEST(git_changes_view, FolderBoxesFollowTheEntriesBelow) {
    Tree t;
    t.tree_of({{"a/x.yml", " M"}, {"a/b/y.yml", " M"}, {"a/b/z.yml", " M"}, {"c/w.yml", "M "}});
    // Rows: a, a/b, a/b/y, a/b/z, a/x, c, c/w.
    EXPECT_EQ(t.box_value("git-dir-0-checkbox"), 0);
    EXPECT_EQ(t.box_value("git-dir-1-checkbox"), 0);
    EXPECT_EQ(t.box_value("git-dir-5-checkbox"), 2);
    // Subfolders come before files, so entry 0 is a/b/y. Now one of two files below a/b and one of
    // three below a are staged, and both folders show the dash.
    t.w.mouse_down(*t.w.center("git-entry-checkbox-0"));
    t.redraw(t.w);
    EXPECT_EQ(t.box_value("git-dir-0-checkbox"), 1);
    EXPECT_EQ(t.box_value("git-dir-1-checkbox"), 1);
    // Both presses use positions from the redraw above, which works because staging moves no row
    // in an ungrouped tree. They stage a/b/z and a/x, the last open files below "a".
    t.w.mouse_down(*t.w.center("git-entry-checkbox-1"));
    t.w.mouse_down(*t.w.center("git-entry-checkbox-2"));
    t.redraw(t.w);
    EXPECT_EQ(t.box_value("git-dir-0-checkbox"), 2);
    EXPECT_EQ(t.box_value("git-dir-1-checkbox"), 2);
    // A new status replaces what the clicks did: a/b stays full, "a" falls back to the dash
    // because of a/x, and "c" loses its check.
    t.status({{"a/x.yml", " M"}, {"a/b/y.yml", "M "}, {"a/b/z.yml", "M "}, {"c/w.yml", " M"}});
    t.redraw(t.w);
    EXPECT_EQ(t.box_value("git-dir-0-checkbox"), 1);
    EXPECT_EQ(t.box_value("git-dir-1-checkbox"), 2);
    EXPECT_EQ(t.box_value("git-dir-5-checkbox"), 0);
}

TEST(git_changes_view, SectionBoxStagesWithoutSelectingOrFolding) {
    Tree t;
    t.status({{"a.yml", " M"}, {"b.yml", "M "}, {"new.yml", "??"}});
    t.redraw(t.w);
    ASSERT_TRUE(t.w.bounds("git-section-tracked"));
    EXPECT_FLOAT_EQ(t.w.bounds("git-section-tracked")->size.height, 28);
    // One of the two tracked files is staged, so the header shows the dash. The untracked file has
    // its own section and does not count here.
    EXPECT_EQ(t.box_value("git-section-tracked-checkbox"), 1);
    // A press on a dashed box stages the rest instead of unstaging. The press must end at the box:
    // if it reached the header row, the section would also fold and be selected.
    t.w.mouse_down(*t.w.center("git-section-tracked-checkbox"));
    EXPECT_EQ(t.letters("a.yml"), "M ");
    EXPECT_EQ(t.letters("new.yml"), "??");
    EXPECT_FALSE(t.read().git.selected_row_key);
    EXPECT_TRUE(t.read().git.collapsed_groups.empty());
    t.redraw(t.w);
    EXPECT_EQ(t.box_value("git-section-tracked-checkbox"), 2);

    // The row itself folds and selects.
    t.w.mouse_down(*t.w.center("git-section-untracked"));
    // The row key is the group's name behind "h:", while collapsed_groups holds the bare name.
    EXPECT_EQ(t.read().git.selected_row_key, "h:Untracked");
    EXPECT_EQ(t.read().git.collapsed_groups, std::vector<std::string>{"Untracked"});
}

TEST(git_changes_view, ResolvedConflictBoxIsInertButTheRowStillSelects) {
    Tree t;
    t.status({{"c.yml", "UU"}, {"d.yml", " M"}});
    // The status still says "UU"; being listed here is what makes the box inert.
    t.model().git.resolved_conflicts = {"c.yml"};
    t.redraw(t.w);
    ASSERT_TRUE(t.w.bounds("git-section-conflicts"));
    t.w.mouse_down(*t.w.center("git-entry-checkbox-0"));
    EXPECT_EQ(t.letters("c.yml"), "UU");
    // No request is queued, and the row behind the box does not take the press either, so nothing
    // gets selected.
    EXPECT_TRUE(t.read().git.pending_stage_requests.empty());
    EXPECT_FALSE(t.read().git.selected_row_key);
    // A live box stages.
    t.w.mouse_down(*t.w.center("git-entry-checkbox-1"));
    EXPECT_EQ(t.letters("d.yml"), "M ");
}

TEST(git_changes_view, FlatTextsInBothPathStyles) {
    Tree t;
    t.model().settings.git_panel.group_by = GitGroupBy::none;
    t.status({{"dir/sub/f.yml", " M"}, {"gone.yml", " D"}});
    t.redraw(t.w);
    // The name carries a trailing space in both styles. The folder reads "dir/sub" when it follows
    // the name and "dir/sub/" when it leads.
    auto const* name = text_named(t.w.scene(), "f.yml ");
    auto const* folder = text_named(t.w.scene(), "dir/sub");
    ASSERT_TRUE(name && folder);
    EXPECT_LT(name->origin.x, folder->origin.x);
    // A path without "/" has no folder text; a deleted name is struck.
    auto const* gone = text_named(t.w.scene(), "gone.yml ");
    ASSERT_TRUE(gone);
    ASSERT_FALSE(gone->runs.empty());
    EXPECT_TRUE(gone->runs.front().strikethrough);

    t.model().settings.git_panel.path_style = GitPathStyle::file_path_first;
    t.redraw(t.w);
    // The redraw made a new scene, so both texts are looked up again rather than read through the
    // old pointers.
    name = text_named(t.w.scene(), "f.yml ");
    folder = text_named(t.w.scene(), "dir/sub/");
    ASSERT_TRUE(name && folder);
    EXPECT_LT(folder->origin.x, name->origin.x);
}

TEST(git_changes_view, CtrlInvertsTheEntryClickAndARightPressKeepsTheSelection) {
    Tree t;
    t.status({{"a.yml", " M"}, {"b.yml", " M"}});
    t.redraw(t.w);
    t.w.mouse_down(*t.w.center("git-entry-0"));
    ASSERT_TRUE(t.read().git.project_diff);
    EXPECT_FALSE(t.read().git.project_diff->path);  // the whole project
    EXPECT_EQ(t.read().git.selected_row_key, "e:a.yml");

    // Cleared so that the next assertion can only be met by the Ctrl press.
    t.model().git.project_diff.reset();
    t.w.mouse_down(*t.w.center("git-entry-1"), pui::MouseButton::Left, {.control = true});
    ASSERT_TRUE(t.read().git.project_diff);
    EXPECT_EQ(t.read().git.project_diff->path, "b.yml");

    t.redraw(t.w);
    // The menu belongs to the pressed row, a.yml, while the selection stays on b.yml.
    t.w.mouse_down(*t.w.center("git-entry-0"), pui::MouseButton::Right);
    EXPECT_EQ(t.read().git.selected_row_key, "e:b.yml");
    ASSERT_TRUE(t.read().git.entry_menu);
    EXPECT_EQ(t.read().git.entry_menu->path, "a.yml");
}

// A press selects the entry, anchors a range there and gives the list the
// keyboard; the selected row then wears the focus outline (1 px, 2 px on
// the right), which goes with the focus while the selection stays.
TEST(git_changes_view, APressSelectsTheEntryAndOutlinesItWhileTheListHasTheKeyboard) {
    Tree t;
    t.status({{"a.yml", " M"}, {"b.yml", " M"}});
    t.redraw(t.w);
    // Finds the quad that covers the row exactly and has a 1 px top border, which tells the
    // outline from backgrounds and from smaller boxes inside the row.
    auto outline = [&](std::string const& id) -> std::optional<pui::QuadPrimitive> {
        auto b = *t.w.bounds(id);
        for (auto const* q : t.w.scene().all<pui::QuadPrimitive>())
            if (q->bounds == b && q->border_widths.top == 1) return *q;
        return std::nullopt;
    };
    // A row without focus may have no such quad or one with a transparent border; both count as
    // unmarked.
    auto const unmarked = [&](std::string const& id) {
        auto q = outline(id);
        return !q || q->border_color.is_transparent();
    };
    t.w.mouse_down(*t.w.center("git-entry-1"));
    EXPECT_EQ(t.read().git.selected_row_key, "e:b.yml");
    EXPECT_EQ(t.read().git.selection_anchor, "e:b.yml");
    EXPECT_EQ(t.read().focus.focused_field, app::model::InputField{app::model::InputFieldTag::GitChanges});
    t.redraw(t.w);
    auto q = outline("git-entry-1");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->border_color, pui::from_rgba(t.read().themes.active_palette().panel_focused_border));
    EXPECT_FLOAT_EQ(q->border_widths.left, 1);
    EXPECT_FLOAT_EQ(q->border_widths.right, 2);
    EXPECT_TRUE(unmarked("git-entry-0"));

    // Focus is taken away in the model directly, with no press that could move the selection as
    // well.
    t.model().focus.focused_field.reset();
    t.redraw(t.w);
    EXPECT_TRUE(unmarked("git-entry-1"));
    EXPECT_EQ(t.read().git.selected_row_key, "e:b.yml");
}

// No status is set here, so the fixture's closure draws only the index past the end, and that must
// leave no text behind.
TEST(git_changes_view, NoStatusOrAnIndexPastTheEndDrawsNothing) {
    Tree t;
    t.redraw(t.w);
    EXPECT_FALSE(t.w.bounds("git-entry-0"));
    EXPECT_TRUE(texts(t.w.scene()).empty());
}

}  // namespace
}  // namespace ui::git
