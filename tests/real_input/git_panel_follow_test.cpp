// The git panel beside a shell that works in the same repository, by real
// X input: a checkout made outside moves the panel's branch label with the
// first read that follows it, not seconds after the open request has
// followed; the branch button's tooltip gives way to the picker it opens;
// and the stage menu enables "Stage All" and "Unstage All" exactly when
// there is something to stage or unstage.
#include <algorithm>
#include <ctime>
#include <functional>

#include "layout_check.h"
#include "platform/text/white_space.h"
#include "real_steps.h"
#include "send_steps.h"
#include "support/git_fixture_repo.h"
#include "support/own_session.h"

namespace real_input {
namespace {

// "Orders API" as a repository: "main" with two commits behind "feature",
// whose "List orders" asks for /orders/feature; "main" is checked out.
class RealInputGitFollow : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        folder = put_orders_collection(root.path());
        dir = folder.string();
        ASSERT_TRUE(git_fixture::git(dir, {"init", "-q", "-b", "main"}));
        ASSERT_TRUE(git_fixture::git(dir, {"add", "-A"}));
        ASSERT_TRUE(git_fixture::git(dir, {"commit", "-q", "-m", "Orders"}));
        ASSERT_TRUE(git_fixture::git(dir, {"checkout", "-q", "-b", "feature"}));
        put_request(folder, "list-orders.yml", "List orders", "http://127.0.0.1:9/orders/feature", 1);
        ASSERT_TRUE(git_fixture::git(dir, {"commit", "-q", "-am", "Feature"}));
        ASSERT_TRUE(git_fixture::git(dir, {"checkout", "-q", "main"}));
        start();
    }

    // The panel shown, its first read of the repository applied.
    ::testing::AssertionResult open_panel() {
        if (!w->click("collection-git-toggle-button"))
            return ::testing::AssertionFailure() << "no git button";
        if (!w->wait_for([&] { return w->model().git.status && w->bounds("git-branch").has_value(); }))
            return ::testing::AssertionFailure() << "the panel read no status";
        return ::testing::AssertionSuccess();
    }

    fs::path folder;
    std::string dir;
};

// The branch button shows the text whole.
bool label_drawn(RealWindow& w, std::string const& text) {
    return whole_text_in(w, "git-branch", text).has_value();
}

TEST_F(RealInputGitFollow, TheBranchLabelFollowsAShellCheckoutWithTheOpenRequest) {
    ASSERT_TRUE(open_request(*w, "List orders"));
    ASSERT_TRUE(open_panel());
    ASSERT_TRUE(label_drawn(*w, "main"));
    auto const main_sha = git_fixture::git_output(dir, {"rev-parse", "--short=8", "main"});
    ASSERT_TRUE(main_sha);
    std::string const detached(platform::text::trim(*main_sha));

    struct Step {
        char const* name;
        std::vector<std::string> checkout;
        std::string url;    // what the open tab follows to
        std::string label;  // what the branch button then reads
    } const steps[] = {
        {"onto a branch", {"checkout", "-q", "feature"}, "http://127.0.0.1:9/orders/feature", "feature"},
        {"onto a commit", {"checkout", "-q", "--detach", "main"}, "http://127.0.0.1:9/orders", detached},
        {"back onto a branch", {"checkout", "-q", "feature"}, "http://127.0.0.1:9/orders/feature", "feature"},
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(step.name);
        // No read runs while git works: each one applied from here on was
        // started after the checkout.
        ASSERT_TRUE(w->wait_for([&] { return !w->model().git.refresh_in_flight; }));
        auto const read_before = w->model().git.last_refresh_at;
        ASSERT_TRUE(git_fixture::git(dir, step.checkout));
        ASSERT_TRUE(w->wait_for([&] {
            return w->model().active_tab().request.url == step.url &&
                   w->model().git.last_refresh_at != read_before && !w->model().git.refresh_in_flight;
        })) << "the tab did not follow the checkout";
        w->settle();
        EXPECT_TRUE(label_drawn(*w, step.label))
            << "the branch button still reads "
            << (w->model().git.status && w->model().git.status->branch ? *w->model().git.status->branch
                                                                       : std::string("no branch"));
        if (auto shot = w->read_back())
            RealWindow::save_png(
                std::string("real-input-git-follow-") + (step.label == detached ? "detached" : step.label),
                *shot);
    }
}

// The commit editor left blank shows the suggested title in grey: Commit
// takes it, as the placeholder said; with two changes there is none to take.
TEST_F(RealInputGitFollow, CommitWithTheSuggestedTitle) {
    // Who commits, as a person sets it once for the repository.
    ASSERT_TRUE(git_fixture::git(dir, {"config", "user.name", "Ann"}));
    ASSERT_TRUE(git_fixture::git(dir, {"config", "user.email", "ann@example.com"}));
    ASSERT_TRUE(open_panel());
    put_request(folder, "get-order.yml", "Get order", "http://127.0.0.1:9/orders/2", 2);
    ASSERT_TRUE(
        w->wait_for([&] { return w->model().git.status && w->model().git.status->entries.size() == 1; }));
    ASSERT_TRUE(w->wait_for([&] { return drawn(*w, "Update get-order.yml"); })) << "no suggestion shown";
    ASSERT_TRUE(w->model().git.message.empty());
    if (auto shot = w->read_back()) RealWindow::save_png("real-input-git-commit-suggestion", *shot);
    ASSERT_TRUE(w->click("git-commit"));
    EXPECT_TRUE(w->wait_for([&] {
        auto subject = git_fixture::git_output(dir, {"log", "-1", "--format=%s"});
        return subject && platform::text::trim(*subject) == "Update get-order.yml";
    })) << "notice: "
        << w->model().git.notice.text.value_or("");

    // Two changes: the placeholder asks for a message and Commit waits for one.
    put_request(folder, "get-order.yml", "Get order", "http://127.0.0.1:9/orders/3", 2);
    put_request(folder, "list-orders.yml", "List orders", "http://127.0.0.1:9/orders/all", 1);
    ASSERT_TRUE(
        w->wait_for([&] { return w->model().git.status && w->model().git.status->entries.size() == 2; }));
    ASSERT_TRUE(w->wait_for([&] { return drawn(*w, "Enter commit message"); }));
    auto const head = git_fixture::git_output(dir, {"rev-parse", "HEAD"});
    ASSERT_TRUE(w->click("git-commit"));
    w->settle();
    EXPECT_EQ(git_fixture::git_output(dir, {"rev-parse", "HEAD"}), head) << "committed without a message";
}

// A branch whose last commit has a long author's name: its row in the picker
// ends the name in "…" and shows the age whole, also with the pointer on the
// row, whose delete button then takes room.
TEST_F(RealInputGitFollow, BranchRowsFitTheirTextOrEndItInAnEllipsis) {
    auto const when = std::to_string(std::time(nullptr) - 130) + " +0000";
    {
        test_support::ScopedVariable dated("GIT_COMMITTER_DATE", when);
        ASSERT_TRUE(git_fixture::git(dir, {"checkout", "-q", "-b", "release/2024-spring"}));
        put_request(folder, "get-order.yml", "Get order", "http://127.0.0.1:9/orders/long", 2);
        ASSERT_TRUE(git_fixture::git(
            dir, {"commit", "-q", "-am", "Point the order lookup at the long path",
                  "--author=Alexandra Konstantinopoulou-Smith <alexandra@example.com>", "--date=" + when}));
        ASSERT_TRUE(git_fixture::git(dir, {"checkout", "-q", "main"}));
    }
    ASSERT_TRUE(open_panel());
    ASSERT_TRUE(w->click("git-branch"));
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("git-picker").has_value(); }));
    std::optional<std::string> row;
    for (std::size_t i = 0; i < w->model().git.branches.size() + 1 && !row; ++i)
        if (w->bounds("git-branch-" + std::to_string(i)) &&
            whole_text_in(*w, "git-branch-" + std::to_string(i), "release/2024-spring"))
            row = "git-branch-" + std::to_string(i);
    ASSERT_TRUE(row) << "no row of the branch";
    for (bool const hovered : {false, true}) {
        SCOPED_TRACE(hovered ? "the pointer on the row" : "the pointer away");
        if (hovered) w->hover(*w->centre(*row));
        EXPECT_TRUE(laid_out(*w, {"git-picker"}));
        EXPECT_TRUE(whole_text_in(*w, *row, "2 minutes ago")) << "the age is not drawn whole";
        if (auto shot = w->read_back())
            RealWindow::save_png(std::string("real-input-git-picker-long-author") + (hovered ? "-hover" : ""),
                                 *shot);
    }
}

TEST_F(RealInputGitFollow, ABranchTooltipGivesWayToThePickerItOpens) {
    ASSERT_TRUE(open_panel());
    struct Place {
        char const* name;
        char const* opener;  // the element to open it by, from the panel
        char const* button;  // the branch button, hovered and pressed
    } const places[] = {
        {"the panel's header", nullptr, "git-branch"},
        {"the commit modal", "git-expand-commit-modal", "git-modal-branch"},
    };
    for (auto const& place : places) {
        SCOPED_TRACE(place.name);
        if (place.opener) {
            ASSERT_TRUE(w->click(place.opener));
        }
        auto const at = w->centre(place.button);
        ASSERT_TRUE(at);
        w->hover(*at);
        ASSERT_TRUE(w->wait_for([&] { return w->window().tooltip_visible(); }, 5s)) << "no tooltip";
        w->click_at(*at);
        ASSERT_TRUE(w->wait_for([&] { return w->model().git.picker_open; }));
        w->settle();
        EXPECT_FALSE(w->window().tooltip_visible()) << "\"Switch Branch\" shows beside the open picker";
        if (auto shot = w->read_back())
            RealWindow::save_png(std::string("real-input-git-branch-picker-") + place.button, *shot);
        w->tap("Escape");
        w->tap("Escape");
    }
}

// The stage menu, opened from the panel's header, in each state of the work
// tree a shell leaves: the two staging items are enabled exactly when there
// is something to stage, and something to unstage.
TEST_F(RealInputGitFollow, TheStageMenuEnablesStageAllExactlyWhenSomethingIsToStage) {
    ASSERT_TRUE(open_panel());
    struct State {
        char const* name;
        std::function<bool()> make;
        std::vector<std::string> letters;  // the status entries, "XY path"
        bool stage, unstage;
    } const states[] = {
        {"a changed file",
         [&] {
             put_request(folder, "get-order.yml", "Get order", "http://127.0.0.1:9/orders/2", 2);
             return true;
         },
         {" M get-order.yml"},
         true,
         false},
        {"and a new one",
         [&] {
             put_request(folder, "new-order.yml", "New order", "http://127.0.0.1:9/orders/new", 3);
             return true;
         },
         {" M get-order.yml", "?? new-order.yml"},
         true,
         false},
        {"both staged",
         [&] {
             return git_fixture::git(dir, {"add", "-A"});
         },
         {"M  get-order.yml", "A  new-order.yml"},
         false,
         true},
        {"one staged and changed again",
         [&] {
             put_request(folder, "get-order.yml", "Get order", "http://127.0.0.1:9/orders/3", 2);
             return true;
         },
         {"MM get-order.yml", "A  new-order.yml"},
         true,
         true},
        {"nothing left",
         [&] {
             return git_fixture::git(dir, {"reset", "-q", "--hard"}) &&
                    git_fixture::git(dir, {"clean", "-qfd"});
         },
         {},
         false,
         false},
    };
    auto shown = [&] {
        std::vector<std::string> out;
        if (auto const& s = w->model().git.status)
            for (auto const& e : s->entries)
                out.push_back(std::string{e.index_status, e.worktree_status} + " " + e.path);
        std::ranges::sort(out);
        return out;
    };
    for (auto const& state : states) {
        SCOPED_TRACE(state.name);
        ASSERT_TRUE(state.make());
        auto wanted = state.letters;
        std::ranges::sort(wanted);
        ASSERT_TRUE(w->wait_for([&] { return shown() == wanted; }))
            << "the panel did not read the change: " << testing::PrintToString(shown());
        ASSERT_TRUE(w->click("git-stage-all-menu"));
        ASSERT_TRUE(w->wait_for([&] { return w->bounds("git-menu-stage-all").has_value(); }));
        // An enabled item has its pressable row.
        EXPECT_EQ(w->bounds("git-menu-stage-all-inner").has_value(), state.stage);
        EXPECT_EQ(w->bounds("git-menu-unstage-all-inner").has_value(), state.unstage);
        if (auto shot = w->read_back())
            RealWindow::save_png(std::string("real-input-git-stage-menu-") + state.name, *shot);
        w->tap("Escape");
    }
}

// In a window as short as it goes, the menu of a repository's twenty
// remotes keeps to three quarters of its height and scrolls the rest.
TEST_F(RealInputGitFollow, AMenuOfManyRemotesKeepsWithinAShortWindow) {
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(git_fixture::git(dir, {"remote", "add", "mirror-" + std::to_string(i),
                                           "https://git.example.com/orders-" + std::to_string(i) + ".git"}));
    ASSERT_TRUE(w->resize({1000, 460}));
    ASSERT_TRUE(open_panel());
    ASSERT_TRUE(w->wait_for([&] { return w->model().git.remote_names.size() == 20; }));
    ASSERT_TRUE(w->click("git-remote-menu"));
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("git-menu-fetch-from-inner").has_value(); }));
    ASSERT_TRUE(w->click("git-menu-fetch-from-inner"));
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("git-remote-pick-0").has_value(); }));
    ASSERT_TRUE(w->settle());
    float const high = w->window().viewport_size().height;
    auto const list = w->bounds("git-remote-menu-list");
    ASSERT_TRUE(list);
    EXPECT_LE(list->size.height, 0.75f * high + 0.5f) << "the menu grew past three quarters of the window";
    if (auto shot = w->read_back()) RealWindow::save_png("real-input-git-remotes-short-window", *shot);
    w->tap("Escape");
}

}  // namespace
}  // namespace real_input
