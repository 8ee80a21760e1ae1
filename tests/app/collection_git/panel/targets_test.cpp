#include "app/collection_git/panel/panel_ops.h"
#include "panel_support.h"

namespace app::collection_git::panel_testing {
namespace {

TEST(GitPanelTargets, OnlyCollectionsWithAReadableFolder) {
    Panel p;
    EXPECT_FALSE(collection_git::panel::current_git_target(p.get()));
    p.with([](VelmorApp& v) {
        domain::collection::RequestCollection plain;
        plain.id = "plain";
        v.profile.collections_mut().push_back(plain);
    });
    p.link("gone", "/nowhere", true);
    p.link("a", "/work/a");
    p.link("b", "/work/b");
    auto targets = collection_git::panel::git_targets(p.get());
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], (GitTarget{"a", "Collection a", "/work/a"}));
    EXPECT_EQ(collection_git::panel::current_git_target(p.get())->id, "a");
    p.with([](VelmorApp& v) { v.git.selected_target_id = "b"; });
    EXPECT_EQ(collection_git::panel::current_git_target(p.get())->id, "b");
    // A deleted collection: the first target serves.
    p.with([](VelmorApp& v) { v.git.selected_target_id = "deleted"; });
    EXPECT_EQ(collection_git::panel::current_git_target(p.get())->id, "a");
}

TEST(GitPanelTargets, MessagesFollowTheirTargets) {
    Panel p;
    p.link("a", "/work/a");
    p.link("b", "/work/b");
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        v.git.message = "message for a";
        collection_git::panel::select_git_target(v, "b", cx);
        EXPECT_EQ(v.git.message, "");
        v.git.message = "   ";
        collection_git::panel::select_git_target(v, "a", cx);
        EXPECT_EQ(v.git.message, "message for a");
        // Blanks left for b stored nothing; b had nothing stored before.
        collection_git::panel::select_git_target(v, "b", cx);
        EXPECT_EQ(v.git.message, "");
        v.git.message = "for b";
        collection_git::panel::select_git_target(v, "a/",
                                                 cx);  // no target has that id: the first one is used
        EXPECT_EQ(v.git.message, "");
        v.git.message = "typed for a";
        collection_git::panel::select_git_target(v, "a", cx);  // the same folder keeps the editor
        EXPECT_EQ(v.git.message, "typed for a");
    });
}

TEST(GitPanelTargets, SwitchingClearsWhatBelongsToTheOldRepository) {
    RepoPanel p;
    p.read();
    ASSERT_TRUE(p.state().status);
    auto generation = p.state().graph_generation;
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        v.git.notice.text = "old";
        v.git.graph_commits.resize(3);
        v.git.graph_selection = 1;
        v.git.graph_column_widths[0] = 0.5f;
        collection_git::panel::select_git_target(v, "c1", cx);
    });
    auto const& g = p.state();
    EXPECT_FALSE(g.status);
    EXPECT_FALSE(g.last_status_folder);
    EXPECT_FALSE(g.notice.text);
    EXPECT_TRUE(g.graph_commits.empty());
    EXPECT_FALSE(g.graph_selection);
    EXPECT_EQ(g.graph_generation, generation + 1);
    EXPECT_EQ(g.graph_column_widths[0], 0.5f);
    EXPECT_TRUE(g.refresh_requested);
}

TEST(GitPanelTargets, TabsAndTransientUi) {
    Panel p;
    p.with([](VelmorApp& v) {
        v.git.history_loaded = true;
        v.focus_field(Tag::GitCommitMessage);
        collection_git::panel::set_git_panel_tab(v, false);
        EXPECT_TRUE(v.focus.focused_field);
        collection_git::panel::set_git_panel_tab(v, true);
        EXPECT_FALSE(v.git.history_loaded);
        EXPECT_FALSE(v.focus.focused_field);
        v.git.history_loaded = true;
        collection_git::panel::set_git_panel_tab(v, true);
        EXPECT_TRUE(v.git.history_loaded);

        v.git.pending_confirmation = GitConfirmation{confirm_action::Uncommit{}, "t", "m", "Undo"};
        EXPECT_FALSE(v.git.has_transient_ui());
        v.git.entry_menu = EntryMenu{"a.yml", {}};
        v.git.branch_filter_menu_open = true;
        EXPECT_TRUE(v.git.has_transient_ui());
        v.git.clear_transient_ui();
        EXPECT_FALSE(v.git.has_transient_ui());
        EXPECT_FALSE(v.git.branch_filter_menu_open);
        EXPECT_TRUE(v.git.pending_confirmation);
    });
}

TEST(GitPanelTargets, PickerGivesTheFocusBack) {
    Panel p;
    p.with([](VelmorApp& v) {
        v.git.picker_open = true;
        v.git.picker_query = "ma";
        v.git.picker_saved_focus = model::InputField(Tag::GitCommitMessage);
        v.focus_field(Tag::GitPickerQuery);
        collection_git::panel::dismiss_git_picker(v);
        EXPECT_FALSE(v.git.picker_open);
        EXPECT_EQ(v.git.picker_query, "");
        EXPECT_EQ(v.focus.focused_field, model::InputField(Tag::GitCommitMessage));
        // Nothing saved: no field keeps the focus.
        v.focus_field(Tag::GitPickerQuery);
        collection_git::panel::close_git_picker(v);
        EXPECT_FALSE(v.focus.focused_field);
    });
}

}  // namespace
}  // namespace app::collection_git::panel_testing
