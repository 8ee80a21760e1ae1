/*
 * Drives the graph page's logic without drawing it: a fixture commits to a real repository and
 * fills the graph rows by hand, then each case sends keys or calls panel functions and reads the
 * app state back. Searches run as background jobs, so a case sees the pending state first and the
 * result after settle(), or hands in a result itself to control the order of arrival. Rows count
 * from the newest commit, and row i of the graph carries shas[i]. Path history, host links and
 * divider drags follow the same pattern of call, then read.
 */
#include "app/collection_git/panel/panel_ops.h"
#include "panel_support.h"

namespace app::collection_git::panel_testing {
namespace {

// A repository of six commits, "fix" in the odd ones, shown on the graph page.
struct GraphPanel : RepoPanel {
    std::vector<std::string> shas;  // newest first
    GraphPanel() {
        // Odd numbers give "fix" and even ones "work", so the rows read fix 5, work 4, fix 3, work
        // 2, fix 1 and, at row 5, the commit that was there before the loop.
        for (int i = 1; i <= 5; ++i) {
            write_file(repo / "a.yml", std::to_string(i) + "\n");
            commit_all(repo.path, (i % 2 ? "fix " : "work ") + std::to_string(i));
        }
        read();
        auto log = git(repo.path, {"log", "--format=%H"});
        // Each pass takes one sha and jumps past its newline. The last line must end in a newline
        // too: npos + 1 wraps to 0, which would start the split again instead of ending it.
        for (std::size_t at = 0; at < log.size();) {
            auto nl = log.find('\n', at);
            shas.push_back(log.substr(at, nl - at));
            at = nl + 1;
        }
        with([&](VelmorApp& v) {
            // A focused field would swallow the keys, so the fixture starts with none.
            v.clear_focus();
            v.pages.git_graph_open = v.pages.git_graph_page_active = true;
            v.git.graph_loaded = true;
            // Only the sha is filled in. Keeping the order of shas lets the cases compare row
            // numbers with commits.
            for (auto const& sha : shas) {
                GraphCommit c;
                c.sha = sha;
                v.git.graph_commits.push_back(std::move(c));
            }
        });
    }
    // Returns whether the key was handled, which tells an ignored key from one that merely changed
    // nothing visible.
    bool key(std::string_view name, platform::ui::Modifiers m = {}) {
        return with([&](VelmorApp& v, Context<VelmorApp>& cx) {
            return collection_git::panel::graph_key_down(v, name, m, cx);
        });
    }
    std::optional<std::size_t> selection() { return state().graph_selection; }
    // Puts the text in the search box and submits it. It does not settle, so the caller can still
    // look at the pending search.
    void search(std::string text) {
        with([&](VelmorApp& v, Context<VelmorApp>& cx) {
            v.boxes.git_graph_search = text;
            collection_git::panel::submit_graph_search(v, cx);
        });
    }
};

platform::ui::Modifiers ctrl(bool shift = false) {
    platform::ui::Modifiers m;
    m.control = true;
    m.shift = shift;
    return m;
}

TEST(GitGraphStatePage, KeysMoveSelectAndClear) {
    GraphPanel p;
    // Nothing selected yet: Page Down goes to the last loaded row, not ten
    // rows on, and Home to the first.
    EXPECT_TRUE(p.key("pagedown"));
    EXPECT_EQ(p.selection(), 5u);
    // Page Down left row 5 selected; the reset lets Home be tried from no selection as well.
    p.with([](VelmorApp& v) { v.git.graph_selection.reset(); });
    EXPECT_TRUE(p.key("home"));
    EXPECT_EQ(p.selection(), 0u);
    // Ten rows on from row 0 would be row 10, so the move stops at row 5. Page Up from row 5 stops
    // at row 0 in the same way.
    EXPECT_TRUE(p.key("pagedown"));
    EXPECT_EQ(p.selection(), 5u);
    EXPECT_TRUE(p.key("home"));
    EXPECT_EQ(p.selection(), 0u);
    EXPECT_TRUE(p.key("end"));
    EXPECT_EQ(p.selection(), 5u);
    EXPECT_TRUE(p.key("pageup"));
    EXPECT_EQ(p.selection(), 0u);

    platform::ui::Modifiers alt;
    alt.alt = true;
    EXPECT_FALSE(p.key("end", alt));
    EXPECT_FALSE(p.key("end", ctrl()));
    EXPECT_FALSE(p.key("c"));  // a letter needs Ctrl

    // With Shift the sha of the selected row is copied; without it the selection is cleared. The
    // copy has to come first, since afterwards no row is left to copy from.
    EXPECT_TRUE(p.key("c", ctrl(true)));
    EXPECT_EQ(p.ui.platform->clipboard, p.shas[0]);
    EXPECT_TRUE(p.key("c", ctrl()));
    EXPECT_FALSE(p.selection());
    EXPECT_FALSE(p.state().commit_details);

    EXPECT_TRUE(p.key("f", ctrl()));
    EXPECT_TRUE(p.state().graph_search_open);
    EXPECT_EQ(p.get().focus.focused_field, model::InputField(Tag::GitGraphSearch));
    // A focused field takes every key.
    EXPECT_FALSE(p.key("end"));

    // Off the graph page and the History tab nothing is handled.
    p.with([](VelmorApp& v) {
        // Ctrl+F left the search field focused. Clearing it means the refusal below can only come
        // from the page flag.
        v.clear_focus();
        v.pages.git_graph_page_active = false;
    });
    EXPECT_FALSE(p.key("end"));
}

// The History tab's list: Home and End go to their own end whether a row is
// selected or not; the page keys step ten rows.
TEST(GitGraphStatePage, HistoryListEdgesFromAnySelection) {
    GraphPanel p;
    p.with([](VelmorApp& v) {
        // The same key function serves both lists. Turning the graph page off and showing the
        // History tab in an open sidebar sends the keys to the history rows.
        v.pages.git_graph_open = v.pages.git_graph_page_active = false;
        v.git_host->panel_shown = true;
        v.layout.sidebar_collapsed = false;
        v.git.history_tab = true;
        v.git.history.assign(30, HistoryCommit{});
    });
    struct Case {
        char const* key;
        std::optional<std::size_t> from;
        std::size_t to;
    };
    // With 30 rows the last is 29: Page Down from 25 would reach 35 and stops at 29, and Page Up
    // from 3 stops at 0.
    Case const cases[] = {
        {"home", std::nullopt, 0}, {"end", std::nullopt, 29}, {"home", 12, 0},      {"end", 12, 29},
        {"pagedown", 12, 22},      {"pageup", 12, 2},         {"pagedown", 25, 29}, {"pageup", 3, 0},
    };
    for (auto const& c : cases) {
        p.with([&](VelmorApp& v) {
            v.git.history_selection = c.from;
            // Cleared for each case, so the key itself must be what sets the flag again.
            v.git.history_keyboard_nav = false;
        });
        EXPECT_TRUE(p.key(c.key)) << c.key;
        // 999 only stands for "no selection" in the failure message.
        EXPECT_EQ(p.state().history_selection, c.to) << c.key << " from " << c.from.value_or(999);
        EXPECT_TRUE(p.state().history_keyboard_nav) << c.key;
        EXPECT_FALSE(p.selection()) << "the graph's selection moved";
    }
}

// One press undoes one layer: the first drops row 2 and leaves the bar open, the second closes the
// bar, and the third finds nothing to do and is reported as not handled.
TEST(GitGraphStatePage, EscapeClearsTheSelectionThenTheSearch) {
    GraphPanel p;
    p.with([](VelmorApp& v) {
        v.git.graph_search_open = true;
        v.git.graph_selection = 2;
    });
    EXPECT_TRUE(p.key("escape"));
    EXPECT_FALSE(p.selection());
    EXPECT_TRUE(p.state().graph_search_open);
    EXPECT_TRUE(p.key("escape"));
    EXPECT_FALSE(p.state().graph_search_open);
    EXPECT_FALSE(p.key("escape"));
}

TEST(GitGraphStatePage, SearchThenEnterAgainStepsAndWraps) {
    GraphPanel p;
    // The blanks around the word are dropped before the search; the plain "fix" submitted further
    // down counts as the same query.
    p.search("  fix ");
    ASSERT_TRUE(p.state().graph_search);
    EXPECT_TRUE(p.state().graph_search->pending);
    EXPECT_TRUE(collection_git::panel::graph_search_matches(p.get()).empty());
    p.settle();
    // fix 5, fix 3, fix 1 sit at rows 0, 2 and 4 (newest first).
    EXPECT_EQ(collection_git::panel::graph_search_matches(p.get()), (std::vector<std::size_t>{0, 2, 4}));
    EXPECT_EQ(p.selection(), 0u);
    // Submitting an unchanged query moves to the next match instead of searching again: from row 0
    // to 2, then 4, then round to 0.
    for (std::size_t want : {2u, 4u, 0u}) {
        p.search("fix");
        EXPECT_EQ(p.selection(), want);
        EXPECT_FALSE(p.state().graph_search->pending);  // git was not asked again
    }
    // F3 and Shift+F3.
    EXPECT_TRUE(p.key("f3"));
    EXPECT_EQ(p.selection(), 2u);
    platform::ui::Modifiers shift;
    shift.shift = true;
    // Backwards from row 2 gives row 0, and once more wraps to the last match, row 4.
    EXPECT_TRUE(p.key("f3", shift));
    EXPECT_EQ(p.selection(), 0u);
    EXPECT_TRUE(p.key("f3", shift));
    EXPECT_EQ(p.selection(), 4u);

    // The case toggle or an edit hides the matches until Enter.
    p.with([](VelmorApp& v) { v.git.graph_search_case_sensitive = true; });
    EXPECT_TRUE(collection_git::panel::graph_search_matches(p.get()).empty());
    p.with([](VelmorApp& v) {
        v.git.graph_search_case_sensitive = false;
        // "fi" would match the same commits, yet the list is empty: matches belong to the text
        // that was submitted, not to what the box holds now.
        v.boxes.git_graph_search = "fi";
    });
    EXPECT_TRUE(collection_git::panel::graph_search_matches(p.get()).empty());
    p.search("FIX");
    p.settle();
    EXPECT_EQ(collection_git::panel::graph_search_matches(p.get()).size(), 3u);  // case ignored
}

TEST(GitGraphStatePage, StaleSearchResultsAreDropped) {
    GraphPanel p;
    // Delivers an answer by hand, labelled with the query and case mode it was asked for. Those
    // two decide whether it still belongs to the current search.
    auto apply = [&](std::string query, bool case_sensitive, std::vector<std::string> shas) {
        p.with([&](VelmorApp& v, Context<VelmorApp>& cx) {
            collection_git::panel::apply_graph_search_result(v, query, case_sensitive, shas, cx);
        });
    };
    p.search("work");
    // Submitted while "work" is still pending, so two searches are under way and only the newer
    // one may fill in matches.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        v.boxes.git_graph_search = "fix";
        collection_git::panel::submit_graph_search(v, cx);
    });
    // The first search's answer arrives late: dropped.
    apply("work", false, {p.shas[1]});
    EXPECT_TRUE(p.state().graph_search->pending);
    EXPECT_TRUE(p.state().graph_search_matches.empty());
    apply("fix", true, {p.shas[1]});  // other case mode
    EXPECT_TRUE(p.state().graph_search->pending);
    // Accepted, because the blanks are ignored when the query is compared. The sha is that of
    // "work 2", which git would not find for "fix", so row 3 can only have come from this call.
    apply(" fix ", false, {p.shas[3]});
    EXPECT_FALSE(p.state().graph_search->pending);
    EXPECT_EQ(p.state().graph_search_matches, (std::vector<std::size_t>{3}));
    EXPECT_EQ(p.selection(), 3u);
    p.settle();  // the real answers of both searches end here and are dropped
    EXPECT_EQ(p.state().graph_search_matches, (std::vector<std::size_t>{3}));

    // A failed search, and a closed bar, keep nothing.
    p.search("work 2");
    // The failure arrives before the real answer does. It ends the search as failed and leaves no
    // matches from the search before.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::apply_graph_search_result(v, "work 2", false,
                                                         platform::unexpected(platform::Error{"boom"}), cx);
    });
    EXPECT_TRUE(p.state().graph_search->failed);
    EXPECT_TRUE(p.state().graph_search_matches.empty());
    // The job for "work 2" may still finish after the bar is closed. Settling afterwards checks
    // that its answer does not bring the search back.
    p.with([](VelmorApp& v) { collection_git::panel::close_graph_search(v); });
    p.settle();
    EXPECT_FALSE(p.state().graph_search);
    EXPECT_TRUE(p.get().boxes.git_graph_search.empty());
}

TEST(GitGraphStatePage, PathHistoryResetsPagingAndKeepsTheSelection) {
    GraphPanel p;
    p.with([](VelmorApp& v) {
        // Values unlike those of a fresh page, so each check below shows that opening the path
        // history really reset them.
        v.git.graph_page_size = 1200;
        v.git.graph_selection = 1;
        v.git.refresh_requested = false;
    });
    // Only growth is checked, not a fixed number, so the count may start anywhere.
    auto const generation = p.state().graph_generation;
    p.with([](VelmorApp& v) { collection_git::panel::open_path_history(v, "a.yml"); });
    EXPECT_EQ(p.state().graph_path, "a.yml");
    EXPECT_EQ(p.state().graph_page_size, kGraphPageSize);
    EXPECT_GT(p.state().graph_generation, generation);
    EXPECT_FALSE(p.selection());
    EXPECT_FALSE(p.state().graph_loaded);
    EXPECT_TRUE(p.state().refresh_requested);
    EXPECT_TRUE(p.get().pages.git_graph_open);

    // Closing remembers the selected commit by sha, because row numbers differ between the path's
    // list and the full graph. Row 3 is still in the loaded rows here, so it is selected without
    // waiting for a reload.
    p.with([](VelmorApp& v) {
        v.git.graph_page_size = 800;
        v.git.graph_selection = 3;
        collection_git::panel::close_path_history(v);
    });
    EXPECT_FALSE(p.state().graph_path);
    EXPECT_EQ(p.state().graph_page_size, kGraphPageSize);
    EXPECT_EQ(p.state().graph_pending_sha, p.shas[3]);
    EXPECT_EQ(p.selection(), 3u);  // still listed: selected at once
}

TEST(GitGraphStatePage, HostLinksOpenOnlyKnownWebPages) {
    GraphPanel p;
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // No web base is known for the remote yet, so the click ends in an error notice and no
        // page is opened.
        collection_git::panel::open_commit_on_host(v, "abc", cx);
    });
    EXPECT_EQ(p.notice(), "This remote is not on a known hosting site.");
    EXPECT_TRUE(p.state().notice.is_error);
    EXPECT_TRUE(p.ui.platform->opened_urls.empty());
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // With a base set, the address is the base, "/commit/" and the sha.
        v.git.commit_web_base = HostingWebBase{"https://github.com/o/r", "GitHub"};
        collection_git::panel::open_commit_on_host(v, "abc", cx);
    });
    EXPECT_EQ(p.ui.platform->opened_urls, (std::vector<std::string>{"https://github.com/o/r/commit/abc"}));

    p.with(
        [](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::mark_graph_copied(v, "sha", cx); });
    ASSERT_TRUE(p.state().graph_copied);
    EXPECT_EQ(p.state().graph_copied->first, "sha");
    // The copy is stored with its time, which can be compared exactly because the clock is the
    // fixture's own and stands still between advances.
    EXPECT_EQ(p.state().graph_copied->second, p.now());
    p.advance(2s);  // the redraw task ends quietly
}

TEST(GitGraphStatePage, DividerDragsMoveFromTheLastPosition) {
    GraphPanel p;
    // The pointer goes from 500 to 450, 50 to the left, and the panel grows by those 50 from 400
    // to 450: a details panel gets wider as its divider moves left.
    p.with([](VelmorApp& v) {
        v.git.graph_details_width = 400;
        v.git.graph_drag = {GraphDrag::Kind::DetailsPanel, 0, 0};
        v.git.graph_drag_last_x = 500;
        collection_git::panel::drag_graph_divider(v, 450);
    });
    EXPECT_FLOAT_EQ(p.state().graph_details_width, 450);
    EXPECT_FLOAT_EQ(p.state().graph_drag_last_x, 450);
    p.with([](VelmorApp& v) {
        v.git.graph_column_widths = {0.6f, 0.1f, 0.1f, 0.2f};
        v.git.graph_drag = {GraphDrag::Kind::Column, 1, 2};
        // Pixels become shares of the table by dividing by its width, so a zero width has to be
        // refused. The anchor must stay at 450 too, or the next move would be measured from 600.
        v.git.graph_table_width = 0;  // not laid out yet
        collection_git::panel::drag_graph_divider(v, 600);
    });
    EXPECT_FLOAT_EQ(p.state().graph_drag_last_x, 450);
    p.with([](VelmorApp& v) {
        // From 450 to 500 is 50 of 1000 pixels, or 0.05: column 1 goes from 0.1 to 0.15 and column
        // 2 gives up the same amount, which keeps the sum unchanged.
        v.git.graph_table_width = 1000;
        collection_git::panel::drag_graph_divider(v, 500);
    });
    EXPECT_FLOAT_EQ(p.state().graph_column_widths[1], 0.15f);
    EXPECT_FLOAT_EQ(p.state().graph_column_widths[2], 0.05f);
    EXPECT_FLOAT_EQ(p.state().graph_drag_last_x, 500);
}

TEST(GitGraphStatePage, AColumnDragAnchorFollowsThePointerPastTheClamp) {
    GraphPanel p;
    // Pointer position, then the widths of columns 1 and 3 and the anchor expected after it. The
    // steps build on each other, so their order matters.
    struct Step {
        float x;
        float left, right, anchor;
    } const steps[] = {
        {600, 0.3f, 0.2f, 600},      // 100 px of 1000 move a tenth
        {2000, 0.48f, 0.02f, 2000},  // clamped at 2 % of the sum
        {2500, 0.48f, 0.02f, 2500},  // nothing left to give: the anchor still moves
        {2450, 0.43f, 0.07f, 2450},  // so turning back moves at once
    };
    p.with([](VelmorApp& v) {
        v.git.graph_column_widths = {0.1f, 0.2f, 0.4f, 0.3f};
        v.git.graph_drag = {GraphDrag::Kind::Column, 1, 3};
        v.git.graph_table_width = 1000;
        v.git.graph_drag_last_x = 500;
    });
    // The pair starts at 0.2 and 0.3 and sums to 0.5 at every step. If the anchor stayed behind at
    // the clamp, 2450 would still lie to its right and turning back would move nothing.
    for (auto const& s : steps) {
        p.with([&](VelmorApp& v) { collection_git::panel::drag_graph_divider(v, s.x); });
        SCOPED_TRACE(s.x);
        // Compared with a tolerance, since rounding adds up over the steps.
        EXPECT_NEAR(p.state().graph_column_widths[1], s.left, 1e-5);
        EXPECT_NEAR(p.state().graph_column_widths[3], s.right, 1e-5);
        EXPECT_FLOAT_EQ(p.state().graph_drag_last_x, s.anchor);
    }
    // A pair past the last column leaves the anchor where it was.
    p.with([](VelmorApp& v) {
        // There are four columns, so index 4 does not exist and the drag is ignored as a whole.
        v.git.graph_drag = {GraphDrag::Kind::Column, 3, 4};
        collection_git::panel::drag_graph_divider(v, 100);
    });
    EXPECT_FLOAT_EQ(p.state().graph_drag_last_x, 2450);
}

}  // namespace
}  // namespace app::collection_git::panel_testing
