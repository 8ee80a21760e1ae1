/*
 * Tests the menu of a single changed file: which items its status letters give, and what those
 * items do when drawn and pressed. entry_menu_entries builds the list from an entry and its full
 * path, and render_entry_menu draws it for the path stored in the git state as long as the status
 * still lists that path. Choosing an item clears that stored state, so a test sets it again before
 * another press.
 */
#include "ui/sync/collection_git/entry_menu.h"

#include "panel_views_support.h"

namespace ui::sync::collection_git {
namespace {

using namespace testing;

// The parts of a menu that vary with the letters, reduced to values a table can hold. An empty
// stage or revert means that the item was not found.
struct Summary {
    std::string stage, revert;
    bool ignore_enabled = false;
    bool history = false;
    std::string last;
};

Summary summarise(std::vector<menus::DropdownMenuEntry> const& entries) {
    Summary s;
    for (auto const& e : entries) {
        auto const* i = std::get_if<menus::MenuItem>(&e.kind);
        // Separators are skipped, so last is the id of the last real item, whatever follows it.
        if (!i) continue;
        if (i->id == "git-entry-menu-stage") s.stage = i->label;
        if (i->id == "git-entry-menu-revert") s.revert = i->label;
        if (i->id == "git-entry-menu-gitignore") s.ignore_enabled = !i->disabled && i->handler;
        if (i->id == "git-entry-menu-history") s.history = true;
        s.last = i->id;
    }
    return s;
}

TEST(GitPanelViewEntryMenu, ItemsByLetters) {
    struct Case {
        std::string_view xy;
        char const* stage;
        char const* revert;
        bool ignore, history;
    } const cases[] = {
        {"??", "Stage File", "Trash File", true, false},
        {" M", "Stage File", "Discard Changes", false, true},
        {"M ", "Unstage File", "Discard Changes", false, true},
        {"A ", "Unstage File", "Trash File", true, false},
        {"AM", "Stage File", "Trash File", true, false},
        {" D", "Stage File", "Restore File", false, true},
        {"D ", "Unstage File", "Restore File", false, true},
        {"DM", "Stage File", "Discard Changes", false, true},
        {"UU", "Stage File", "Discard Changes", false, true},
        {"AA", "Stage File", "Discard Changes", false, true},
        {"DD", "Stage File", "Discard Changes", false, true},
        {"AU", "Stage File", "Discard Changes", false, true},
        {"R ", "Unstage File", "Discard Changes", false, true},
    };
    for (auto const& c : cases) {
        auto const s = summarise(entry_menu_entries({entry("f.yml", c.xy), "/r/f.yml", false}));
        SCOPED_TRACE(std::string(c.xy));
        EXPECT_EQ(s.stage, c.stage);
        EXPECT_EQ(s.revert, c.revert);
        // The ignore item works for new files only, and those are the ones without a history item,
        // since no commit holds them yet.
        EXPECT_EQ(s.ignore_enabled, c.ignore);
        EXPECT_EQ(s.history, c.history);
        EXPECT_EQ(s.last, c.history ? "git-entry-menu-history" : "git-entry-menu-view-file");
    }
    // A new file's menu ends without the last separator.
    auto untracked = entry_menu_entries({entry("f.yml", "??"), "/r/f.yml", false});
    EXPECT_TRUE(std::holds_alternative<menus::MenuItem>(untracked.back().kind));
    // The two counts differ by the history item and the separator before it: 17 for a tracked
    // file, 15 for a new one.
    EXPECT_EQ(untracked.size(), 15u);
    EXPECT_EQ(entry_menu_entries({entry("f.yml", " M"), "/r/f.yml", false}).size(), 17u);
}

struct EntryMenuView : ViewFixture {
    pui::TestWindow window() {
        return open({500, 700}, [](ViewContext const& cx) {
            // There may be no menu to draw. An empty div then takes its place, so the window still
            // opens and the test can check that the menu's bounds are absent.
            auto menu = render_entry_menu(cx);
            return menu ? std::move(*menu) : pui::div().into_any();
        });
    }
};

TEST(GitPanelViewEntryMenu, DrawnWhileThePathIsListedAndCopiesPaths) {
    EntryMenuView f;
    f.load({entry("api/a.yml", " M")});
    f.model().git.entry_menu = cg::EntryMenu{"api/a.yml", {10, 10}};
    auto w = f.window();
    w.draw();
    ASSERT_TRUE(w.bounds("git-entry-menu"));
    w.click_on("git-entry-menu-copy-path-inner");
    EXPECT_EQ(f.t.platform->clipboard, "/nonexistent-velmor-repo/api/a.yml");
    EXPECT_FALSE(f.read().git.entry_menu);  // choosing closes it
    f.model().git.entry_menu = cg::EntryMenu{"api/a.yml", {10, 10}};
    f.redraw();
    w.draw();
    w.click_on("git-entry-menu-copy-relative-inner");
    EXPECT_EQ(f.t.platform->clipboard, "api/a.yml");

    // A refresh that removed the file: no menu, the state stays.
    f.model().git.entry_menu = cg::EntryMenu{"api/a.yml", {10, 10}};
    // The menu is looked up by path in the current status. Only api/b.yml is listed now, so
    // nothing is drawn for api/a.yml, and drawing does not clear the stored menu.
    f.model().git.status->entries = {entry("api/b.yml", " M")};
    f.redraw();
    w.draw();
    EXPECT_FALSE(w.bounds("git-entry-menu"));
    EXPECT_TRUE(f.read().git.entry_menu);
    // With no status at all there is no list to look in, and the result is the same.
    f.model().git.status.reset();
    f.redraw();
    w.draw();
    EXPECT_FALSE(w.bounds("git-entry-menu"));
}

TEST(GitPanelViewEntryMenu, ViewFileWithoutItemOpensTheFileDiff) {
    EntryMenuView f;
    f.load({entry("notes.txt", " M")});
    f.model().git.entry_menu = cg::EntryMenu{"notes.txt", {10, 10}};
    auto w = f.window();
    w.draw();
    w.click_on("git-entry-menu-view-file-inner");
    // notes.txt has no item in the collection to open, so the press falls back to the project diff
    // page, limited to this file and compared with HEAD.
    EXPECT_TRUE(f.read().pages.project_diff_page_active);
    ASSERT_TRUE(f.read().git.project_diff);
    EXPECT_EQ(f.read().git.project_diff->path, "notes.txt");
    EXPECT_EQ(f.read().git.project_diff->scope, cg::DiffScope::Head);
}

TEST(GitPanelViewEntryMenu, DiffItemsChooseTheirScope) {
    // filtered tells whether the diff is limited to the file. Two items share the Head scope and
    // differ in this alone: one shows the whole project, the other only a.yml.
    struct Case {
        char const* id;
        cg::DiffScope scope;
        bool filtered;
    } const cases[] = {
        {"git-entry-menu-unstaged-inner", cg::DiffScope::Unstaged, false},
        {"git-entry-menu-staged-inner", cg::DiffScope::Staged, false},
        {"git-entry-menu-diff-inner", cg::DiffScope::Head, false},
        {"git-entry-menu-file-diff-inner", cg::DiffScope::Head, true},
    };
    for (auto const& c : cases) {
        EntryMenuView f;
        // "MM" has changes on both sides, so the staged and the unstaged diff each have something
        // to show.
        f.load({entry("a.yml", "MM")});
        f.model().git.entry_menu = cg::EntryMenu{"a.yml", {10, 10}};
        auto w = f.window();
        w.draw();
        // The press must find its target. Otherwise the test stops here with the item's id, before
        // project_diff is dereferenced.
        ASSERT_TRUE(w.click_on(c.id)) << c.id;
        ASSERT_TRUE(f.read().git.project_diff) << c.id;
        EXPECT_EQ(f.read().git.project_diff->scope, c.scope) << c.id;
        EXPECT_EQ(f.read().git.project_diff->path.has_value(), c.filtered) << c.id;
    }
}

}  // namespace
}  // namespace ui::sync::collection_git
