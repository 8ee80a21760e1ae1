// The git panel's side-by-side diff of a request file with a line longer
// than the window: a sideways turn of the wheel over the diff brings the
// rest of the line into view, and a turn back returns to its start.
#include "real_steps.h"
#include "support/git_fixture_repo.h"

namespace real_input {
namespace {

constexpr std::string_view kTail = "END-OF-THE-LONG-LINE";

class RealInputGitDiff : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) GTEST_SKIP() << why;
        auto const folder = put_orders_collection(root.path());
        dir = folder.string();
        ASSERT_TRUE(git_fixture::git(dir, {"init", "-q", "-b", "main"}));
        ASSERT_TRUE(git_fixture::git(dir, {"add", "-A"}));
        ASSERT_TRUE(git_fixture::git(dir, {"commit", "-q", "-m", "Orders"}));
        put_request(folder, "list-orders.yml", "List orders",
                    "http://127.0.0.1:9/orders?filter=" + std::string(400, 'a') + std::string(kTail), 1);
        start();
    }
    std::string dir;
};

// Where a text drawn on the element's rows that holds the part starts (a
// line scrolled sideways starts left of the element).
std::optional<Point> drawn_at(RealWindow& w, std::string const& id, std::string_view part) {
    auto const box = w.bounds(id);
    if (!box) return std::nullopt;
    for (auto const* t : w.window().scene().all<platform::ui::TextPrimitive>())
        if (t->text.find(part) != std::string::npos && t->origin.y >= box->top() &&
            t->origin.y < box->bottom())
            return t->origin;
    return std::nullopt;
}

bool drawn_in(RealWindow& w, std::string const& id, std::string_view part) {
    return drawn_at(w, id, part).has_value();
}

// The changed file's side-by-side diff, from the git panel, with the long
// line's start in view and its end not.
void open_split_diff(RealWindow& w) {
    ASSERT_TRUE(w.click("collection-git-toggle-button"));
    ASSERT_TRUE(w.wait_for([&] {
        auto const& s = w.model().git.status;
        return s && !s->entries.empty() && w.bounds("git-entry-0").has_value();
    })) << "no changed file in the git panel";
    ASSERT_TRUE(w.click("git-entry-0"));
    ASSERT_TRUE(w.wait_for([&] {
        auto const& p = w.model().git.project_diff;
        return p && p->files && !p->loading && w.bounds("git-diff-files").has_value();
    })) << "no diff page";
    ASSERT_TRUE(w.model().git.project_diff->split);
    ASSERT_TRUE(w.wait_for([&] { return drawn_in(w, "git-diff-files", "filter=aaaa"); }, 5s));
    EXPECT_FALSE(drawn_in(w, "git-diff-files", kTail)) << "the line fits the window";
}

TEST_F(RealInputGitDiff, ASidewaysWheelScrollsTheSplitDiffToTheEndOfALongLine) {
    open_split_diff(*w);
    if (HasFatalFailure()) return;
    if (auto img = w->read_back()) RealWindow::save_png("real-input-git-diff-start", *img);

    auto const start = drawn_at(*w, "git-diff-files", "filter=aaaa");
    auto const centre = *w->centre("git-diff-files");
    w->x->move_to(centre);
    // Button 7 turns the wheel to the right, 6 to the left.
    // As far as it goes.
    for (int i = 0; i < 400; ++i) {
        auto const before = w->model().git.project_diff->scroll_x;
        w->x->press(7);
        w->x->release(7);
        w->settle();
        if (w->model().git.project_diff->scroll_x == before) break;
    }
    EXPECT_GT(w->model().git.project_diff->scroll_x, 0.f);
    EXPECT_TRUE(drawn_in(*w, "git-diff-files", kTail)) << "the end of the line never came into view";
    auto const moved = drawn_at(*w, "git-diff-files", "filter=aaaa");
    ASSERT_TRUE(start && moved);
    EXPECT_LT(moved->x, start->x - 1000) << "the line was not moved to the left";
    if (auto img = w->read_back()) RealWindow::save_png("real-input-git-diff-scrolled", *img);

    for (int i = 0; i < 400 && w->model().git.project_diff->scroll_x > 0; ++i) {
        w->x->press(6);
        w->x->release(6);
        w->settle();
    }
    EXPECT_EQ(w->model().git.project_diff->scroll_x, 0.f);
}

// A mouse has no sideways wheel: Shift held turns the wheel into one, down
// for the rest of the line, up for its start, and the rows stay where
// they were.
TEST_F(RealInputGitDiff, ShiftAndTheWheelScrollTheSplitDiffSideways) {
    open_split_diff(*w);
    if (HasFatalFailure()) return;
    auto const start = drawn_at(*w, "git-diff-files", "filter=aaaa");
    w->x->move_to(*w->centre("git-diff-files"));
    auto turn = [&](int button) {
        auto const before = w->model().git.project_diff->scroll_x;
        w->x->press(button);
        w->x->release(button);
        w->settle();
        return w->model().git.project_diff->scroll_x != before;
    };
    // Shift held down while the wheel turns: button 5 turns it down, 4 up.
    w->x->key_down("Shift_L");
    w->settle();
    for (int i = 0; i < 400 && turn(5); ++i) {}
    EXPECT_GT(w->model().git.project_diff->scroll_x, 0.f);
    EXPECT_TRUE(drawn_in(*w, "git-diff-files", kTail)) << "the end of the line never came into view";
    auto const moved = drawn_at(*w, "git-diff-files", "filter=aaaa");
    ASSERT_TRUE(start && moved);
    EXPECT_EQ(moved->y, start->y) << "the rows moved up or down";
    EXPECT_LT(moved->x, start->x - 1000) << "the line was not moved to the left";
    if (auto img = w->read_back()) RealWindow::save_png("real-input-git-diff-shift-wheel", *img);
    for (int i = 0; i < 400 && turn(4); ++i) {}
    w->x->key_up("Shift_L");
    w->settle();
    EXPECT_EQ(w->model().git.project_diff->scroll_x, 0.f);
}

}  // namespace
}  // namespace real_input
