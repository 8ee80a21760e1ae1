// The git panel's keyboard through the root key-down dispatcher and the
// shell's git interface bound to the panel: the Changes list, the chords,
// the shortcuts, the menus and the project diff keys.
#include "app/collection_git/menu_nav.h"
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/keymap_runtime/dispatcher.h"
#include "panel_support.h"
#include "platform/ui/div.h"

namespace app::collection_git::panel_testing {
namespace {

using platform::ui::Keystroke;

// A repository with a changed file and an untracked folder of two files,
// the panel shown on its Changes list.
struct KeysPanel : RepoPanel {
    // Optional because it is opened after the repository is set up. The key handler wants a
    // window, but an empty one will do, as no case here needs the panel drawn in it.
    std::optional<platform::ui::TestWindow> window;
    KeysPanel() {
        write_file(repo / "a.yml", "two\n");
        std::filesystem::create_directories(repo.path + "/dir");
        write_file(repo / "dir/b.yml", "b\n");
        write_file(repo / "dir/c.yml", "c\n");
        // Has git list b.yml and c.yml one by one; by default it would report only the folder.
        git(repo.path, {"config", "status.showUntrackedFiles", "all"});
        with([](VelmorApp& v) {
            // The keys count only for a panel that is on screen, and the tree view is what gives
            // the list its folder rows.
            v.git_host->panel_shown = true;
            v.layout.sidebar_collapsed = false;
            v.settings.git_panel.tree_view = true;
        });
        read();
        window.emplace(ui.open_window({800, 600}, [](platform::ui::Window&, platform::ui::App&) {
            return platform::ui::AnyElement(platform::ui::div());
        }));
        // With the Changes list focused, plain keys such as "down" and "space" go to it.
        with([](VelmorApp& v) { v.focus_field(Tag::GitChanges); });
    }
    // Takes the text form of a keystroke, such as "shift-down". It must parse, as the result is
    // used unchecked.
    void key(std::string_view text) {
        platform::ui::KeyDownEvent event{*Keystroke::parse(text), false};
        with([&](VelmorApp& v, Context<VelmorApp>& cx) {
            keymap_runtime::handle_root_key_down(v, event, window->window(), cx);
        });
    }
    std::string selected() { return state().selected_row_key.value_or(""); }
    // Reads row keys from index 0 until there is no row. Rows inside a folded folder are not
    // counted, so the length shows whether dir is folded.
    std::vector<std::string> keys() {
        std::vector<std::string> out;
        with([&](VelmorApp& v) {
            for (std::size_t i = 0; auto k = collection_git::panel::change_row_key_at(v, i); ++i)
                out.push_back(*k);
        });
        return out;
    }
};

TEST(GitKeys, ChangesListSelectionAndFolding) {
    KeysPanel p;
    auto rows = p.keys();
    // Tracked header, a.yml, Untracked header, dir folder, b.yml, c.yml.
    ASSERT_EQ(rows.size(), 6u) << ::testing::PrintToString(rows);
    // With nothing selected, Down starts at the first row and, further below, Up starts at the
    // last. At the last row Down stays where it is instead of wrapping.
    p.key("down");
    EXPECT_EQ(p.selected(), rows[0]);
    p.key("end");
    EXPECT_EQ(p.selected(), rows[5]);
    p.key("down");
    EXPECT_EQ(p.selected(), rows[5]);
    p.with([](VelmorApp& v) { v.git.selected_row_key.reset(); });
    p.key("up");
    EXPECT_EQ(p.selected(), rows[5]);

    // Left on a file selects its folder; on the unfolded folder it folds it.
    p.key("left");
    EXPECT_EQ(p.selected(), rows[3]);
    p.key("left");
    EXPECT_EQ(p.selected(), rows[3]);
    // Folding hides b.yml and c.yml, so six rows become four, while the folder itself stays
    // selected.
    EXPECT_EQ(p.keys().size(), 4u);
    p.key("right");
    EXPECT_EQ(p.keys().size(), 6u);
    // Enter toggles the folder: this press folds it and the one after it unfolds it again.
    p.key("enter");
    EXPECT_EQ(p.keys().size(), 4u);
    p.key("enter");

    // A list rebuilt after a refresh keeps the selected row by its key.
    write_file(p.repo / "0.yml", "first\n");
    // The new file may shift row positions, so the check compares the row's key and not its index.
    p.read();
    EXPECT_EQ(p.selected(), rows[3]);
    p.key("home");
    EXPECT_EQ(p.selected(), p.keys()[0]);
}

TEST(GitKeys, ShiftRangesSpaceAndEscape) {
    KeysPanel p;
    auto rows = p.keys();
    // The plain selection also sets the anchor that the Shift moves extend from. Three steps down
    // lead from row 1 over the Untracked header and the folder to b.yml at row 4.
    p.with([&](VelmorApp& v) { collection_git::panel::select_change_row(v, rows[1], false); });
    p.key("shift-down");
    p.key("shift-down");
    p.key("shift-down");
    EXPECT_EQ(p.selected(), rows[4]);
    EXPECT_EQ(p.state().selection_anchor, rows[1]);
    // Every file row from a.yml to b.yml is staged; c.yml is not.
    p.key("shift-space");
    // The letters change before any job has run: the first is for the index, the second for the
    // working tree. The folder row lies in the range, yet c.yml stays untracked, because only the
    // file rows count.
    EXPECT_EQ(p.letters("a.yml"), "M ");
    EXPECT_EQ(p.letters("dir/b.yml"), "A ");
    EXPECT_EQ(p.letters("dir/c.yml"), "??");
    p.settle();
    p.read();
    EXPECT_EQ(git(p.repo.path, {"diff", "--cached", "--name-only"}), "a.yml\ndir/b.yml\n");

    // Space on the folder: not everything under it is staged, so it stages.
    p.with([&](VelmorApp& v) {
        // The list was reread after staging, so the folder's key is looked up again by position.
        collection_git::panel::select_change_row(v, collection_git::panel::change_row_key_at(v, 3).value(),
                                                 false);
    });
    p.key("space");
    p.settle();
    p.read();
    EXPECT_EQ(git(p.repo.path, {"diff", "--cached", "--name-only"}), "a.yml\ndir/b.yml\ndir/c.yml\n");
    // Now it is, so space unstages it.
    p.key("space");
    p.settle();
    p.read();
    EXPECT_EQ(git(p.repo.path, {"diff", "--cached", "--name-only"}), "a.yml\n");

    // Escape clears the marks first, then leaves the list.
    p.with([](VelmorApp& v) { v.git.selected_paths = {"a.yml"}; });
    p.key("escape");
    EXPECT_TRUE(p.state().selected_paths.empty());
    EXPECT_EQ(p.get().focus.focused_field, model::InputField(Tag::GitChanges));
    p.key("escape");
    EXPECT_FALSE(p.get().focus.focused_field);
}

TEST(GitKeys, DeleteAsksPerRowKind) {
    struct Case {
        std::size_t row;
        std::string_view title;
    };
    // A header or folder row stands for the files under it. The Tracked header covers only a.yml
    // and so asks the same as the file's own row, while untracked files are offered for the trash.
    Case const cases[] = {
        {0, "Are you sure you want to discard changes to a.yml?"},
        {1, "Are you sure you want to discard changes to a.yml?"},
        {2, "Trash these files?"},
        {3, "Trash these files?"},
    };
    for (auto const& c : cases) {
        // A fresh panel for each row, so no confirmation is carried over from the case before.
        KeysPanel p;
        p.with([&](VelmorApp& v) {
            collection_git::panel::select_change_row(
                v, collection_git::panel::change_row_key_at(v, c.row).value(), false);
        });
        p.key("delete");
        ASSERT_TRUE(p.state().pending_confirmation) << c.row;
        EXPECT_EQ(p.state().pending_confirmation->title, c.title) << c.row;
        // Nothing on disk changes before the answer.
        EXPECT_EQ(read_file(p.repo / "a.yml"), "two\n");
        EXPECT_TRUE(exists(p.repo / "dir/b.yml"));
    }
    // A key naming no row does nothing.
    KeysPanel p;
    // A file row's key is "e:" and its path; this one has the right form, but no such file is
    // listed.
    p.with([](VelmorApp& v) { v.git.selected_row_key = "e:gone.yml"; });
    p.key("delete");
    p.key("space");
    EXPECT_FALSE(p.state().pending_confirmation);
    EXPECT_FALSE(p.state().busy_label);
}

TEST(GitKeys, StageShortcutsAndCopyPaths) {
    KeysPanel p;
    p.with([](VelmorApp& v) { collection_git::panel::select_change_row(v, "e:a.yml", false); });
    p.key("alt-y");
    EXPECT_EQ(p.letters("a.yml"), "M ");
    // Lets the staging job end before the opposite one is asked for.
    p.settle();
    p.key("alt-shift-y");
    EXPECT_EQ(p.letters("a.yml"), " M");
    p.settle();
    // With Shift the path is relative to the repository, without it the full path.
    p.key("ctrl-alt-shift-c");
    EXPECT_EQ(p.ui.platform->clipboard.value_or(""), "a.yml");
    p.key("ctrl-alt-c");
    EXPECT_EQ(p.ui.platform->clipboard.value_or(""), p.repo.path + "/a.yml");
    // ctrl-space stages everything; ctrl-shift-space unstages it.
    p.key("ctrl-space");
    p.settle();
    p.read();
    EXPECT_EQ(git(p.repo.path, {"diff", "--cached", "--name-only"}), "a.yml\ndir/b.yml\ndir/c.yml\n");
    p.key("ctrl-shift-space");
    p.settle();
    p.read();
    EXPECT_TRUE(git(p.repo.path, {"diff", "--cached", "--name-only"}).empty());
}

TEST(GitKeys, ChordsCountForTwoSeconds) {
    struct Case {
        std::chrono::milliseconds wait;
        bool opens;
    };
    // 100 ms to either side of the limit: after 1900 ms the second key still completes the chord,
    // after 2100 ms it is just a letter.
    for (auto const& c : {Case{1900ms, true}, Case{2100ms, false}}) {
        KeysPanel p;
        p.key("ctrl-g");
        p.advance(c.wait);
        p.key("d");
        EXPECT_EQ(p.get().pages.project_diff_page_active, c.opens) << c.wait.count();
        EXPECT_EQ(p.state().project_diff.has_value(), c.opens) << c.wait.count();
    }
    // The chord's backspace asks to discard the Tracked group.
    KeysPanel p;
    // The title names a.yml because it is the only file in the Tracked group.
    p.key("ctrl-g");
    p.key("backspace");
    ASSERT_TRUE(p.state().pending_confirmation);
    EXPECT_EQ(p.state().pending_confirmation->title, "Are you sure you want to discard changes to a.yml?");
    // No chord while a confirmation waits.
    p.key("ctrl-g");
    p.key("shift-up");
    EXPECT_NE(p.state().pending_confirmation->title, kForcePushTitle);
    p.with([](VelmorApp& v) { collection_git::panel::cancel_git_confirmation(v); });
    p.key("ctrl-g");
    p.key("shift-up");
    EXPECT_EQ(p.state().pending_confirmation->title, kForcePushTitle);
}

TEST(GitKeys, MessageAndListMoves) {
    KeysPanel p;
    p.with([](VelmorApp& v) { v.focus_field(Tag::GitCommitMessage); });
    // Tab goes from the message to the list and, with no row selected yet, picks the first one. A
    // second Tab goes back.
    p.key("tab");
    EXPECT_EQ(p.get().focus.focused_field, model::InputField(Tag::GitChanges));
    EXPECT_EQ(p.selected(), p.keys()[0]);
    p.key("tab");
    EXPECT_EQ(p.get().focus.focused_field, model::InputField(Tag::GitCommitMessage));
    p.key("alt-up");
    EXPECT_EQ(p.get().focus.focused_field, model::InputField(Tag::GitChanges));
    // The focus toggle: twice takes the keyboard and gives it back.
    p.with([](VelmorApp& v) { v.clear_focus(); });
    // The keystroke is read from the keymap, so the case holds whatever key the command is bound
    // to.
    auto toggle = p.get().keymap.table.shortcut_for(keymap::KeymapCommand::GitFocusPanel).to_keystroke_text();
    p.key(toggle);
    EXPECT_EQ(p.get().focus.focused_field, model::InputField(Tag::GitChanges));
    p.key(toggle);
    EXPECT_FALSE(p.get().focus.focused_field);
}

TEST(GitKeys, RestoreChordOnTheProjectDiffPage) {
    KeysPanel p;
    // Opens the diff of the whole working tree, whose selected hunk the chord then acts on.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::show_project_diff(v, std::nullopt, cx);
    });
    // Otherwise the Changes list would still be focused and get the keys before the page.
    p.with([](VelmorApp& v) { v.clear_focus(); });
    ASSERT_TRUE(p.state().project_diff && p.state().project_diff->files);
    // The second key more than two seconds later restores nothing.
    p.key("ctrl-k");
    // Past the two seconds the first key has lapsed, so ctrl-r alone must not ask anything.
    p.advance(3s);
    p.key("ctrl-r");
    EXPECT_FALSE(p.state().pending_confirmation);
    p.key("ctrl-k");
    p.key("ctrl-r");
    ASSERT_TRUE(p.state().pending_confirmation);
    EXPECT_EQ(p.state().pending_confirmation->title, "Restore this hunk in a.yml?");
    // Cancelling leaves a.yml changed, so there is still a hunk to stage below.
    p.with([](VelmorApp& v) { collection_git::panel::cancel_git_confirmation(v); });
    // alt-y stages the selected hunk and moves on.
    p.key("alt-y");
    p.settle();
    p.read();
    // The change to a.yml is staged by now, while the untracked files under dir are left alone.
    EXPECT_EQ(git(p.repo.path, {"diff", "--cached", "--name-only"}), "a.yml\n");
}

TEST(GitKeys, DiffKeyTable) {
    struct Case {
        std::string_view key;
        bool control, alt, shift;
        DiffKeyAction action;
    };
    // The letter's case does not matter, only the Shift flag: "Y" without Shift stages and "y"
    // with Shift unstages. The last three rows have a modifier too few or too many and must give
    // None, as the modifiers have to match exactly.
    Case const cases[] = {
        {",", false, true, false, DiffKeyAction::PreviousHunk},
        {".", false, true, false, DiffKeyAction::NextHunk},
        {"Y", false, true, false, DiffKeyAction::StageAndNext},
        {"y", false, true, true, DiffKeyAction::UnstageAndNext},
        {"y", true, true, false, DiffKeyAction::ToggleStaged},
        {"enter", true, false, true, DiffKeyAction::ToggleAllFiles},
        {"k", true, false, false, DiffKeyAction::ArmRestoreChord},
        {"y", false, false, false, DiffKeyAction::None},
        {".", true, true, false, DiffKeyAction::None},
        {"enter", true, false, false, DiffKeyAction::None},
    };
    for (auto const& c : cases)
        EXPECT_EQ(diff_key_action(c.key, c.control, c.alt, c.shift), c.action) << c.key;
}

TEST(GitKeys, MenuNavigationWrapsAndStaysOpen) {
    namespace nav = menu_nav;
    std::vector<std::string> ran;
    // Makes an action that records its id. The id is copied, because the action runs long after
    // this call has returned.
    auto entry = [&](std::string id) {
        return std::make_shared<std::function<void(VelmorApp&, Context<VelmorApp>&)>>(
            [&ran, id](VelmorApp&, Context<VelmorApp>&) { ran.push_back(id); });
    };
    // A frame begun without an open menu takes no entries, so there is nothing to highlight or to
    // move to.
    nav::begin_frame(false);
    nav::register_entry("ignored", entry("ignored"));
    EXPECT_EQ(nav::entry_count(), 0u);
    EXPECT_FALSE(nav::move_highlight(1));

    nav::begin_frame(true);
    nav::register_entry("a", entry("a"));
    // The last argument marks an entry that keeps its menu open after it has run.
    nav::register_entry("b", entry("b"), true);
    nav::register_entry("c", entry("c"));
    // Moving up from no highlight starts at the last entry, and the next step down wraps from c to
    // a.
    EXPECT_TRUE(nav::move_highlight(-1));
    EXPECT_EQ(nav::highlighted_id(), "c");
    nav::move_highlight(1);
    EXPECT_EQ(nav::highlighted_id(), "a");
    // True picks the last entry, false the first.
    nav::highlight_edge(true);
    EXPECT_EQ(nav::highlighted_id(), "c");

    // Through the panel: Enter runs the entry; a stay-open one keeps the menu.
    Panel p;
    // The entries are held by menu_nav and not by the panel, so those registered above serve this
    // panel too; only the open flag has to be set here.
    p.with([](VelmorApp& v) { v.git.remote_menu_open = true; });
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // The highlight was on c, so Up gives b, the entry that stays open.
        EXPECT_TRUE(collection_git::panel::handle_menu_key(v, "up", {}, cx));
    });
    EXPECT_EQ(nav::highlighted_id(), "b");
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        EXPECT_TRUE(collection_git::panel::handle_menu_key(v, "enter", {}, cx));
    });
    EXPECT_EQ(ran, (std::vector<std::string>{"b"}));
    EXPECT_TRUE(p.state().remote_menu_open);
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::handle_menu_key(v, "down", {}, cx);
    });
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // Down had moved from b to c, which was registered without the flag, so running it closes
        // the menu.
        collection_git::panel::handle_menu_key(v, "enter", {}, cx);
    });
    EXPECT_EQ(ran, (std::vector<std::string>{"b", "c"}));
    EXPECT_FALSE(p.state().remote_menu_open);
    // Control held, or no menu open: not a menu key.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        EXPECT_FALSE(collection_git::panel::handle_menu_key(v, "down", {}, cx));
    });

    // A highlight whose entry left the redrawn menu restarts at the first.
    nav::begin_frame(true);
    nav::register_entry("x", entry("x"));
    nav::register_entry("y", entry("y"));
    // The highlighted entry is gone, so the step does not count from its old position: the
    // highlight lands on x, not on y.
    EXPECT_TRUE(nav::move_highlight(1));
    EXPECT_EQ(nav::highlighted_id(), "x");
    // The state outlives this case, so it is closed again and the highlight goes with it.
    nav::begin_frame(false);
    EXPECT_FALSE(nav::highlighted_id());
}

TEST(GitKeys, NavItemRegistersWhenPainted) {
    namespace nav = menu_nav;
    platform::ui::TestApp ui;
    nav::begin_frame(true);
    // Holds an empty function that is never run; the pointer serves only to check that the
    // registered action is this very one.
    auto action = std::make_shared<std::function<void(VelmorApp&, Context<VelmorApp>&)>>();
    auto window = ui.open_window({200, 100}, [&](platform::ui::Window&, platform::ui::App&) {
        // Each drawing starts the list over. Without this, a second pass would register the item
        // again and the count of 1 would depend on how often the window is drawn.
        nav::begin_frame(true);
        return nav::nav_item(platform::ui::AnyElement(platform::ui::div().size(20)), "git-menu-fetch", action,
                             true);
    });
    window.draw();
    EXPECT_EQ(nav::entry_count(), 1u);
    // Picks the first entry, which is also the only one, so that its id, flag and action can be
    // read back.
    nav::highlight_edge(false);
    EXPECT_EQ(nav::highlighted_id(), "git-menu-fetch");
    EXPECT_TRUE(nav::highlight_stays_open());
    EXPECT_EQ(nav::highlighted_action(), action);
    nav::begin_frame(false);
}

}  // namespace
}  // namespace app::collection_git::panel_testing
