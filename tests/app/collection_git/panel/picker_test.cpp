/*
 * Checks the picker's state without a repository: focus, query, selection, the two tabs and the
 * shared row lists. The tests edit the app's git state directly and then call `sync`, the step
 * that brings selection and focus in line with the changed lists and query, as the next frame
 * would. The row lists are rebuilt when the query, the filter or a list's generation counter
 * changes, so a list edited by hand needs its counter raised or another part of that key changed.
 * The selection is kept both as an index and as the key of its row, and several tests turn on
 * which of the two wins.
 */
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/panel_ops.h"
#include "panel_support.h"

namespace app::collection_git::panel_testing {
namespace {

// A larger `at` means a newer commit. The branch is not marked as current.
GitBranchInfo branch(std::string name, std::int64_t at, bool is_remote = false) {
    GitBranchInfo b;
    b.name = std::move(name);
    b.committed_at = at;
    b.is_remote = is_remote;
    return b;
}

// A picker over a fixed branch and stash list, no repository behind it.
struct PickerPanel : Panel {
    PickerPanel() {
        with([](VelmorApp& v) {
            // The commit times fall from 300 to 50, so with an empty query the rows appear in just
            // this order, which the index checks below count on.
            v.git.branches = {branch("main", 300), branch("feature/login", 200), branch("feature/main", 100),
                              branch("origin/release", 50, true)};
            // The third value is the stash's index and matches its place in the list, as in git's
            // own numbering.
            v.git.stashes = {{"WIP one", "main", 0, 30}, {"two", "main", 1, 20}, {"three", "x", 2, 10}};
            // The lists were assigned directly, so the counters are raised by hand. Otherwise a
            // row list built earlier could still be handed out.
            ++v.git.branches_generation;
            ++v.git.stashes_generation;
        });
    }
    void sync() {
        with([](VelmorApp& v) { collection_git::panel::sync_git_picker(v, false); });
    }
    // The key is a prefix and a name: "L:" for a local branch, "R:" for a remote one and "N:" for
    // the row that creates a branch. The prefix keeps a branch apart from a create row with the
    // same text.
    std::optional<std::string> selected_key() { return state().picker_selected_key; }
};

TEST(GitPickerState, OpenAndDismissHandTheFocusBack) {
    PickerPanel p;
    p.with([](VelmorApp& v) {
        v.focus_field(Tag::GitCommitMessage);
        collection_git::panel::open_git_picker(v, GitPickerTab::Stashes, true);
    });
    EXPECT_TRUE(p.state().picker_open);
    EXPECT_TRUE(p.state().picker_tabs_switchable);
    EXPECT_EQ(p.get().focus.focused_field, model::InputField(Tag::GitPickerQuery));
    // The earlier field is remembered when the picker opens, before the query field takes the
    // focus.
    EXPECT_EQ(p.state().picker_saved_focus, model::InputField(Tag::GitCommitMessage));
    // Closed by the transient reset: the next frame returns the focus.
    p.with([](VelmorApp& v) { v.git.clear_transient_ui(); });
    p.sync();
    EXPECT_EQ(p.get().focus.focused_field, model::InputField(Tag::GitCommitMessage));

    p.with([](VelmorApp& v) {
        // With nothing focused before opening, closing leaves nothing focused. Dismissing gives
        // the focus back within the call, so no `sync` is needed here, unlike after the transient
        // reset above.
        v.clear_focus();
        v.git.branch_filter = BranchFilter::Local;
        collection_git::panel::open_git_picker(v, GitPickerTab::Branches, false);
        v.git.picker_query = "ma";
        collection_git::panel::dismiss_git_picker(v);
    });
    EXPECT_FALSE(p.state().picker_open);
    EXPECT_TRUE(p.state().picker_query.empty());
    EXPECT_FALSE(p.get().focus.focused_field);
    EXPECT_EQ(p.state().branch_filter, BranchFilter::Local);  // survives closing
}

// Opening closes the window's other menus and the panel's, and starts with
// an empty query at the first row, whatever a picker closed by Escape left.
TEST(GitPickerState, OpeningClosesTheOtherMenusAndStartsAfresh) {
    PickerPanel p;
    p.with([](VelmorApp& v) {
        collection_git::panel::open_git_picker(v, GitPickerTab::Branches, false);
        v.git.picker_query = "feat";
        v.git.picker_selection = 1;
        // Closes the picker without going through dismiss, and no `sync` follows, so "feat" and
        // selection 1 may still be there when it opens again.
        v.reset_transient_ui();
    });
    ASSERT_FALSE(p.state().picker_open);
    p.with([](VelmorApp& v) {
        v.transient.method_menu = true;
        v.transient.request_menu = model::RequestMenu{"r1", {}};
        v.git.changes_menu = ChangesMenu{std::nullopt, {}};
        v.git.stage_menu_open = true;
        collection_git::panel::open_git_picker(v, GitPickerTab::Stashes, true);
    });
    EXPECT_FALSE(p.get().transient.method_menu);
    EXPECT_FALSE(p.get().transient.request_menu);
    EXPECT_FALSE(p.state().changes_menu);
    EXPECT_FALSE(p.state().stage_menu_open);
    EXPECT_TRUE(p.state().picker_open);
    EXPECT_EQ(p.state().picker_tab, GitPickerTab::Stashes);
    EXPECT_TRUE(p.state().picker_tabs_switchable);
    EXPECT_TRUE(p.state().picker_query.empty());
    EXPECT_EQ(p.state().picker_selection, 0u);
    EXPECT_EQ(p.get().focus.focused_field, model::InputField(Tag::GitPickerQuery));
    p.sync();
    // The key and index left from the Branches tab must not carry over: after the sync the first
    // stash is the picked one.
    EXPECT_EQ(p.state().picked_stash_index(), 0u);
}

// A closed picker hands the focus back only while its query field has it:
// a field the user went to meanwhile keeps it.
TEST(GitPickerState, ClosingLeavesAFocusTheUserMovedElsewhere) {
    PickerPanel p;
    p.with([](VelmorApp& v) {
        v.focus_field(Tag::Url);
        collection_git::panel::open_git_picker(v, GitPickerTab::Branches, false);
        // The saved focus is the URL field, but the query field no longer has the focus when the
        // picker closes. Giving it back now would pull the user out of the commit message.
        v.focus_field(Tag::GitCommitMessage);
        v.git.clear_transient_ui();
    });
    p.sync();
    EXPECT_EQ(p.get().focus.focused_field, model::InputField(Tag::GitCommitMessage));
    // Opened from the query field itself, nothing is remembered: closing
    // leaves no field focused.
    p.with([](VelmorApp& v) {
        v.focus_field(Tag::GitPickerQuery);
        collection_git::panel::open_git_picker(v, GitPickerTab::Branches, false);
    });
    // Remembering the query field would send the focus to a field that disappears with the picker.
    EXPECT_FALSE(p.state().picker_saved_focus);
    p.with([](VelmorApp& v) { collection_git::panel::dismiss_git_picker(v); });
    EXPECT_FALSE(p.get().focus.focused_field);
}

TEST(GitPickerState, SelectionFollowsItsRowAcrossARefreshedList) {
    PickerPanel p;
    p.with([](VelmorApp& v) { collection_git::panel::open_git_picker(v, GitPickerTab::Branches, false); });
    p.sync();
    EXPECT_EQ(p.selected_key(), "L:main");
    p.with([](VelmorApp& v) { collection_git::panel::move_git_picker_selection(v, 1); });
    EXPECT_EQ(p.selected_key(), "L:feature/login");
    // A newer branch lands ahead of it: the selection moves with the row.
    p.with([](VelmorApp& v) {
        // With time 900 the new branch is the newest and takes row 0, which pushes feature/login
        // from index 1 to 2. The key finds it there.
        v.git.branches.insert(v.git.branches.begin(), branch("hotfix", 900));
        ++v.git.branches_generation;
    });
    p.sync();
    EXPECT_EQ(p.state().picker_selection, 2u);
    EXPECT_EQ(p.selected_key(), "L:feature/login");
    // The row went away: the index stays, clamped.
    p.with([](VelmorApp& v) {
        // Five rows shrink to hotfix, main and origin/release. The old key matches none of them,
        // so index 2 is kept and now falls on the last row.
        v.git.forget_branch("feature/login", false);
        v.git.forget_branch("feature/main", false);
    });
    p.sync();
    EXPECT_EQ(p.state().picker_selection, 2u);
    EXPECT_EQ(p.selected_key(), "R:origin/release");
}

// The opposite of a refreshed list: after an edit of the query the index wins and the old key is
// dropped, so the selection doesn't chase a row through new results.
TEST(GitPickerState, QueryEditsKeepTheIndexAndForgetTheKey) {
    PickerPanel p;
    p.with([](VelmorApp& v) {
        collection_git::panel::open_git_picker(v, GitPickerTab::Branches, false);
        v.git.picker_query = "f";
    });
    p.sync();
    // "f" ranks the shorter feature/main first.
    p.with([](VelmorApp& v) { collection_git::panel::move_git_picker_selection(v, 1); });
    EXPECT_EQ(p.selected_key(), "L:feature/login");
    // Only feature/main has an "f" followed by an "m", so the rows are that branch and then the
    // create row, and index 1 falls on the latter.
    p.with([](VelmorApp& v) { v.git.picker_query = "fm"; });
    p.sync();
    // The index holds (now the create row); feature/login is not searched for.
    EXPECT_EQ(p.state().picker_selection, 1u);
    EXPECT_EQ(p.selected_key(), "N:fm");
    // The branch exists under exactly this name, so there is no create row and the list has one
    // entry. Index 1 is out of range and becomes 0.
    p.with([](VelmorApp& v) { v.git.picker_query = "feature/login"; });
    p.sync();
    EXPECT_EQ(p.state().picker_selection, 0u);  // clamped to the one row
    EXPECT_EQ(p.selected_key(), "L:feature/login");
}

TEST(GitPickerState, MovesWrapAndEdgesAndEmptyListsStay) {
    PickerPanel p;
    p.with([](VelmorApp& v) { collection_git::panel::open_git_picker(v, GitPickerTab::Stashes, true); });
    p.sync();
    struct Step {
        std::int64_t step;
        std::size_t want;
    };
    // The steps build on each other over three rows: 0 - 1 wraps to 2, 2 + 1 wraps to 0, 0 + 4
    // gives 1, and 1 - 7 = -6 wraps to 0. A step may be larger than the list in either direction.
    for (auto [step, want] : {Step{-1, 2}, Step{1, 0}, Step{4, 1}, Step{-7, 0}}) {
        p.with([step](VelmorApp& v) { collection_git::panel::move_git_picker_selection(v, step); });
        EXPECT_EQ(p.state().picker_selection, want) << step;
    }
    p.with([](VelmorApp& v) { collection_git::panel::select_git_picker_edge(v, true); });
    EXPECT_EQ(p.state().picker_selection, 2u);
    EXPECT_EQ(p.state().picked_stash_index(), 2u);
    p.with([](VelmorApp& v) { collection_git::panel::select_git_picker_edge(v, false); });
    EXPECT_EQ(p.state().picker_selection, 0u);

    p.with([](VelmorApp& v) {
        // No stash matches, so there is no row to wrap round or jump to. Both calls run before any
        // sync and must cope with the empty list themselves, leaving the index at 0.
        v.git.picker_query = "zzz";
        v.git.picker_selection = 0;
        collection_git::panel::move_git_picker_selection(v, -1);
        collection_git::panel::select_git_picker_edge(v, true);
    });
    EXPECT_EQ(p.state().picker_selection, 0u);
    EXPECT_FALSE(p.state().picked_stash());
}

TEST(GitPickerState, TabsKeepTheirOwnQueries) {
    PickerPanel p;
    p.with([](VelmorApp& v) {
        collection_git::panel::open_git_picker(v, GitPickerTab::Branches, true);
        v.git.picker_query = "feat";
        v.git.picker_selection = 1;
        // Changing tabs swaps the query and the selection with those kept for the other tab, which
        // starts out empty and at row 0.
        collection_git::panel::set_git_picker_tab(v, GitPickerTab::Stashes);
    });
    EXPECT_EQ(p.state().picker_tab, GitPickerTab::Stashes);
    EXPECT_TRUE(p.state().picker_query.empty());
    EXPECT_EQ(p.state().picker_selection, 0u);
    p.with([](VelmorApp& v) {
        v.git.picker_query = "two";
        collection_git::panel::set_git_picker_tab(v, GitPickerTab::Branches);
    });
    EXPECT_EQ(p.state().picker_query, "feat");
    // The seen query comes back together with the query itself. If the two differed, the next sync
    // would take the change of tab for an edit of the text.
    EXPECT_EQ(p.state().picker_query_seen, "feat");
    EXPECT_EQ(p.state().picker_selection, 1u);
    EXPECT_EQ(p.state().picker_other_query, "two");
    EXPECT_EQ(p.get().focus.focused_field, model::InputField(Tag::GitPickerQuery));
}

TEST(GitPickerState, RowListsAreSharedUntilTheirKeyChanges) {
    PickerPanel p;
    // `first`, `second` and `stashes` keep the old lists alive while pointers are compared. A
    // freed list's address could be used again, and a rebuilt list would then look like the shared
    // one.
    auto first = p.state().filtered_branches();
    EXPECT_EQ(p.state().filtered_branches().get(), first.get());
    p.with([](VelmorApp& v) { v.git.picker_query = "m"; });
    auto second = p.state().filtered_branches();
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(p.state().filtered_branches().get(), second.get());
    // The query is unchanged, so the counter alone has to be enough to rebuild the rows.
    p.with([](VelmorApp& v) { ++v.git.branches_generation; });
    EXPECT_NE(p.state().filtered_branches().get(), second.get());
    p.with([](VelmorApp& v) {
        v.git.picker_query.clear();
        v.git.branch_filter = BranchFilter::Remote;
    });
    EXPECT_EQ(p.state().filtered_branches()->size(), 1u);

    auto stashes = p.state().filtered_stashes();
    EXPECT_EQ(p.state().filtered_stashes().get(), stashes.get());
    // The test raises no counter here: forgetting a stash has to make the shared list stale by
    // itself.
    p.with([](VelmorApp& v) { v.git.forget_stash(0); });
    EXPECT_NE(p.state().filtered_stashes().get(), stashes.get());

    // Before the full list is read, the local branches are listed.
    p.with([](VelmorApp& v) {
        // No counter is raised, but the filter goes from Remote back to All, which is enough to
        // rebuild the rows. With `branches` empty they come from `local_branch_list`, and the
        // current mark is carried over.
        v.git.branches.clear();
        v.git.local_branch_list = {{"main", true}, {"dev", false}};
        v.git.branch_filter = BranchFilter::All;
        v.git.picker_query.clear();
    });
    auto rows = p.state().filtered_branches();
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_TRUE(std::get<picker_row::Branch>((*rows)[0]).branch.is_current);
}

TEST(GitPickerState, ForgetStashRenumbersTheRest) {
    PickerPanel p;
    p.with([](VelmorApp& v) {
        // The fixture fills only the list, so the count is set here to match its three entries.
        v.git.stash_count = 3;
        // Removes "two". "three" moves from index 2 to 1, as git renumbers after a drop. With its
        // old index, a later action on it would name a stash that isn't there.
        v.git.forget_stash(1);
    });
    ASSERT_EQ(p.state().stashes.size(), 2u);
    EXPECT_EQ(p.state().stashes[0].index, 0u);
    EXPECT_EQ(p.state().stashes[1].message, "three");
    EXPECT_EQ(p.state().stashes[1].index, 1u);
    EXPECT_EQ(p.state().stash_count, 2u);
}

}  // namespace
}  // namespace app::collection_git::panel_testing
