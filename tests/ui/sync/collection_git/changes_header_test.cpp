/*
 * Tests what the changes header shows and does, first as plain data and then as a drawn window.
 * Status entries loaded into a fixture go through changes_menu_model, which sorts paths and sets
 * flags; a model filled in by hand goes through changes_menu_entries, so either half can break
 * without hiding the other. The header tests press buttons in a test window and read the results
 * back from the application model. After a press they draw before looking up the bounds of
 * anything new, and a direct write to the model that must show in an open window is followed by
 * redraw and then draw.
 */
#include "ui/sync/collection_git/changes_header.h"

#include "panel_views_support.h"
#include "ui/root/git_overlays.h"
#include "ui/sync/collection_git/changes_menu.h"

namespace ui::sync::collection_git {
namespace {

using namespace testing;
using domain::persistence::GitGroupBy;

// Flattens a menu to its item ids in order, with "---" for each separator, so one vector
// comparison checks the order, the grouping and any doubled separator.
std::vector<std::string> ids(std::vector<menus::DropdownMenuEntry> const& entries) {
    std::vector<std::string> out;
    for (auto const& e : entries) {
        if (auto const* i = std::get_if<menus::MenuItem>(&e.kind)) out.push_back(i->id);
        if (std::holds_alternative<menus::MenuSeparator>(e.kind)) out.push_back("---");
    }
    return out;
}

// Item id -> enabled.
std::map<std::string, bool> enabled(std::vector<menus::DropdownMenuEntry> const& entries) {
    // An item counts as enabled when it has a handler and is not marked disabled. Separators get
    // no key. Reading an id that the menu lacks through [] inserts and yields false, the same as a
    // disabled item.
    std::map<std::string, bool> out;
    for (auto const& e : entries)
        if (auto const* i = std::get_if<menus::MenuItem>(&e.kind)) out[i->id] = i->handler && !i->disabled;
    return out;
}

TEST(GitPanelViewChangesMenu, ModelFollowsTheLetterTable) {
    // Letter pairs in one row must give the same model. In a pair the first letter is the staged
    // side and the second the working tree, so "M " is fully staged, " M" not staged, and "MM"
    // both. Conflict pairs such as "UU" count as stageable and nothing else, although both letters
    // are set.
    struct Row {
        std::vector<std::string_view> xys;
        bool discard, trash, t, s, w;
    } const table[] = {
        {{" M", " T", " D"}, false, false, true, false, true},
        {{" A"}, false, true, false, false, true},
        {{"M ", "T ", "D ", "R ", "C "}, true, false, true, true, false},
        {{"MM", "MT", "MD", "TM", "RM", "RD", "CM"}, true, false, true, true, true},
        {{"A "}, false, true, false, true, false},
        {{"AM", "AT", "AD"}, false, true, false, true, true},
        {{"??"}, false, true, false, false, true},
        {{"DD", "AA", "AU", "UA", "DU", "UD", "UU"}, false, false, false, false, true},
    };
    for (auto const& row : table)
        for (auto xy : row.xys) {
            // A new fixture for each pair keeps the status at one file, so a list size of 1 below
            // means that this very file was put in the list.
            ViewFixture f;
            f.load({entry("f.yml", xy)});
            auto const m = changes_menu_model(f.read(), std::nullopt);
            SCOPED_TRACE(std::string(xy));
            EXPECT_EQ(m.discard_paths.size() == 1, row.discard);
            EXPECT_EQ(m.trash_paths.size() == 1, row.trash);
            EXPECT_EQ(m.has_tracked_changes, row.t);
            EXPECT_EQ(m.has_staged, row.s);
            EXPECT_EQ(m.has_stageable, row.w);
            // The two flags share their columns with the path lists: "MM" has a staged tracked
            // change and can be discarded, while " M" sets has_tracked_changes but neither of
            // these.
            EXPECT_EQ(m.has_staged_tracked, row.discard);
            EXPECT_EQ(m.has_new_files, row.trash);
        }
}

TEST(GitPanelViewChangesMenu, ModelOfAFolderRowAndWithoutStatus) {
    ViewFixture f;
    f.model().settings.git_panel.group_by = GitGroupBy::none;
    // Without a status the model falls back to grouping by status and leaves its flags unset, so
    // the menu can still be built.
    auto empty = changes_menu_model(f.read(), std::nullopt);
    EXPECT_EQ(empty.group_by, GitGroupBy::status);  // whatever the preference
    EXPECT_FALSE(empty.has_stageable || empty.has_staged || empty.full_path);

    // Three files lie under api and one under web. The folder row must leave out web/c.yml even
    // though it is staged like api/a.yml.
    f.load({entry("api/a.yml", "M "), entry("api/b.yml", "??"), entry("web/c.yml", "M "),
            entry("api/d.yml", "D ")});
    f.model().git.stash_count = 2;
    // A folder row narrows the path lists to its own files and also fills full_path and
    // relative_path, which stay empty for the header's own menu.
    auto m = changes_menu_model(f.read(), FolderRowRef{"", "api"});
    EXPECT_EQ(m.discard_paths, (std::vector<std::string>{"api/a.yml", "api/d.yml"}));  // status order
    EXPECT_EQ(m.trash_paths, (std::vector<std::string>{"api/b.yml"}));
    EXPECT_EQ(m.full_path, "/nonexistent-velmor-repo/api");
    EXPECT_EQ(m.relative_path, "api");
    EXPECT_TRUE(m.has_stashes);
    EXPECT_EQ(m.group_by, GitGroupBy::none);
    // The stored folder of a panel menu: the row's key or the bare folder key.
    auto row = folder_row_of(std::string("d:Tracked") + '\0' + "api");
    // The key is cut at the zero byte: "d:Tracked" gives the group "Tracked" and the rest gives
    // the path "api". The test joins the byte as a char, because a string literal converted to
    // std::string would end at it.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->group, "Tracked");
    EXPECT_EQ(row->path, "api");
    EXPECT_FALSE(folder_row_of(std::string("nofolder")));
}

TEST(GitPanelViewChangesMenu, EntriesByGroupingAndFolder) {
    using V = std::vector<std::string>;
    ChangesMenuModel m;
    m.group_by = GitGroupBy::staging;
    V const head{"git-menu-stage-all", "git-menu-unstage-all", "git-menu-restore-all", "---",
                 "git-menu-stash"};
    V const tail{"git-menu-stash-pop", "git-menu-stashes", "---", "git-menu-discard-tracked",
                 "git-menu-trash-untracked"};
    // The first list is taken by value and grown, so head and tail can be reused by the later
    // comparisons.
    auto join = [](V a, V const& mid, V const& b) {
        a.insert(a.end(), mid.begin(), mid.end());
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The grouping decides the one entry between head and tail: stash-staged for staging,
    // stash-tracked for status, nothing for none. The rest of the menu must not move.
    EXPECT_EQ(ids(changes_menu_entries(m)), join(head, {"git-menu-stash-staged"}, tail));
    m.group_by = GitGroupBy::status;
    EXPECT_EQ(ids(changes_menu_entries(m)), join(head, {"git-menu-stash-tracked"}, tail));
    m.group_by = GitGroupBy::none;
    EXPECT_EQ(ids(changes_menu_entries(m)), join(head, {}, tail));  // two separators only
    m.full_path = "/repo/api";
    m.relative_path = "api";
    // With a path set the copy items come between the stash items and the discard items, behind a
    // separator of their own, which makes three separators in place of two.
    auto with_row = ids(changes_menu_entries(m));
    V const copy{"---", "git-menu-copy-path", "git-menu-copy-relative-path"};
    EXPECT_EQ(with_row, join(head, {},
                             join({"git-menu-stash-pop", "git-menu-stashes"}, copy,
                                  {"---", "git-menu-discard-tracked", "git-menu-trash-untracked"})));

    // Nothing set: only View Stash and the copies can be chosen.
    auto on = enabled(changes_menu_entries(m));
    for (auto const& [id, yes] : on)
        EXPECT_EQ(yes, id == "git-menu-stashes" || id.starts_with("git-menu-copy")) << id;
    // One flag is enough for the stash item. The trash item depends on has_new_files, which is
    // still false.
    m.has_tracked_changes = true;  // "Stash All" without new files
    on = enabled(changes_menu_entries(m));
    EXPECT_TRUE(on["git-menu-stash"]);
    EXPECT_FALSE(on["git-menu-trash-untracked"]);
}

TEST(GitPanelViewChangesHeader, AllStagedReadsUnstageAll) {
    // No entries at all is not "all staged", so an empty status keeps the Stage All label. One
    // unstaged, untracked or conflicted entry among staged ones is enough to make the answer
    // false.
    struct Case {
        std::vector<std::string_view> xys;
        bool all;
    } const cases[] = {
        {{}, false},           {{"??"}, false}, {{"M ", "A "}, true}, {{"M ", "A ", " M"}, false},
        {{"M ", "UU"}, false}, {{"R "}, true},
    };
    for (auto const& c : cases) {
        std::vector<cg::GitStatusEntry> entries;
        for (auto xy : c.xys) entries.push_back(entry("f", xy));
        EXPECT_EQ(all_entries_staged(entries), c.all) << c.xys.size();
    }
    EXPECT_EQ(view_diff_key_text(), "Ctrl+G D");
}

// The views are given a pointer to calls and the window's closure holds this, so a Header must
// stay where it was built and outlive its window. Declaring it before the window in each test
// ensures that.
struct Header : ViewFixture {
    std::vector<std::string> calls;
    GitPanelViews views = box_views(&calls);
    pui::TestWindow window() {
        return open({420, 400}, [this](ViewContext const& cx) {
            return pui::div().size_full().child(render_changes_header(cx, views)).into_any();
        });
    }
};

TEST(GitPanelViewChangesHeader, WithoutStatusOnlyTheMenusWork) {
    Header f;
    auto w = f.window();
    w.draw();
    EXPECT_TRUE(has_text(w.scene(), "Stage All"));
    EXPECT_TRUE(has_text(w.scene(), "View Diff"));
    // Both main buttons are still drawn without a status, but pressing them must change nothing:
    // no diff page opens and no operation is marked busy.
    w.click_on("git-view-diff");
    EXPECT_FALSE(f.read().pages.project_diff_page_active);
    w.click_on("git-stage-all");
    EXPECT_FALSE(f.read().git.busy_label);
    w.click_on("git-stage-all-menu");
    ASSERT_TRUE(f.read().git.stage_menu_open);
    w.draw();
    ASSERT_TRUE(w.bounds("git-stage-menu"));
    // The stash-tracked item appears because the model groups by status while there is none
    // loaded.
    EXPECT_TRUE(w.bounds("git-menu-stash-tracked"));
    EXPECT_TRUE(has_icon(w.scene(), "icons/zed/chevron_up.svg"));
    // The menu hangs 24 px below the button's top, right edges aligned.
    auto button = *w.bounds("git-stage-all-menu");
    auto menu = *w.bounds("git-stage-menu");
    EXPECT_NEAR(menu.right(), button.right(), 1.5f);
    // Its second press closes it; the view options close the other menu.
    w.click_on("git-view-options");
    EXPECT_FALSE(f.read().git.stage_menu_open);
    EXPECT_TRUE(f.read().git.view_options_menu_open);
    w.draw();
    EXPECT_TRUE(w.bounds("git-view-options-menu"));
    w.click_on("git-view-options");
    EXPECT_FALSE(f.read().git.view_options_menu_open);
}

// "View Stash" opens the picker as the window's modal on its Stashes tab:
// the popover under the branch button only lists branches.
TEST(GitPanelViewChangesHeader, ViewStashOpensThePickerModalOnItsStashes) {
    Header f;
    f.load({entry("a.yml", " M")});
    auto w = f.window();
    w.draw();
    ASSERT_TRUE(w.click_on("git-stage-all-menu"));
    w.draw();
    ASSERT_TRUE(w.click_on("git-menu-stashes"));
    auto const& g = f.read().git;
    EXPECT_FALSE(g.stage_menu_open);
    EXPECT_TRUE(g.picker_open);
    EXPECT_EQ(g.picker_tab, cg::GitPickerTab::Stashes);
    EXPECT_TRUE(root::git_picker_modal_shown(f.read()));
}

TEST(GitPanelViewChangesHeader, BusyKeepsTheMenusAndLineTotalsShowWhenNotZero) {
    Header f;
    f.load({entry("a.yml", " M")});
    // Counts that are present but add up to zero must not draw a total, so the recorder stays
    // empty after the first draw.
    f.model().git.line_counts = {{"a.yml", {0, 0}}};
    f.model().git.busy_label = "Pushing";
    auto w = f.window();
    w.draw();
    EXPECT_TRUE(f.calls.empty());  // 0 and 0: no total
    // While an operation runs the press is dropped: nothing is queued and the running label is not
    // replaced. The menu button beside it still answers.
    w.click_on("git-stage-all");
    EXPECT_TRUE(f.read().git.pending_stage_requests.empty());
    EXPECT_EQ(f.read().git.busy_label, "Pushing");
    w.click_on("git-stage-all-menu");
    EXPECT_TRUE(f.read().git.stage_menu_open);
    // The total is summed over the files: 3 + 2 added and 1 + 0 removed give "5 1".
    f.model().git.line_counts = {{"a.yml", {3, 1}}, {"b.yml", {2, 0}}};
    f.redraw();
    w.draw();
    ASSERT_FALSE(f.calls.empty());
    EXPECT_EQ(f.calls.back(), "git-changes-diff-stat-total 5 1");
    // The recorder keeps entries from earlier draws, so it is emptied before checking that the
    // setting stops the total.
    f.calls.clear();
    f.model().settings.git_panel.diff_stats = false;
    f.redraw();
    w.draw();
    EXPECT_TRUE(f.calls.empty());
}

TEST(GitPanelViewChangesHeader, OnlyUnstagedChangesDisableTheDiscardItems) {
    Header f;
    // A single " M" file can be staged and stashed. It has no staged tracked change to restore or
    // discard and is not a new file, so those three items are disabled.
    f.load({entry("a.yml", " M")});
    f.model().git.stage_menu_open = true;
    auto w = f.window();
    w.draw();
    // A disabled row has no "-inner" press target.
    EXPECT_TRUE(w.bounds("git-menu-stage-all-inner"));
    EXPECT_TRUE(w.bounds("git-menu-stash-inner"));
    EXPECT_FALSE(w.bounds("git-menu-restore-all-inner"));
    EXPECT_FALSE(w.bounds("git-menu-discard-tracked-inner"));
    EXPECT_FALSE(w.bounds("git-menu-trash-untracked-inner"));
    // A stash item opens the stash dialog for its kind, the message focused.
    f.model().boxes.git_stash_message = "old";
    w.click_on("git-menu-stash-tracked-inner");
    EXPECT_EQ(f.read().git_host->stash_modal, std::optional<std::uint8_t>(1));
    EXPECT_TRUE(f.read().boxes.git_stash_message.empty());
    EXPECT_EQ(f.read().focus.focused_field,
              app::model::InputField{app::model::InputFieldTag::GitStashMessage});
    EXPECT_FALSE(f.read().git.stage_menu_open);
}

}  // namespace
}  // namespace ui::sync::collection_git
