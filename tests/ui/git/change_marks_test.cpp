/*
 * Checks how git's status letters, index first and worktree second, become a stage box's state: 0
 * nothing staged, 1 partly, 2 fully. Single entries come first, then sets, where the state must
 * hold for all entries together.
 */
#include <gtest/gtest.h>

#include "ui/git/change_marks.h"

namespace ui::git {
namespace {

using app::collection_git::GitStatusEntry;

GitStatusEntry entry(char const* xy) { return GitStatusEntry{"a.yml", std::nullopt, xy[0], xy[1]}; }

TEST(ChangeMarks, StagedStateOfOneEntry) {
    struct Case {
        char const* xy;
        int state;
    };
    // "MM" is staged and changed again, hence 1. The conflict pairs give 0 although both letters
    // are set.
    for (auto const& c :
         {Case{" M", 0}, Case{"M ", 2}, Case{"MM", 1}, Case{"A ", 2}, Case{"AM", 1}, Case{"??", 0},
          Case{"UU", 0}, Case{"AA", 0}, Case{"DD", 0}, Case{"D ", 2}, Case{" D", 0}, Case{"R ", 2}}) {
        GitStatusEntry const e = entry(c.xy);
        EXPECT_EQ(staged_state(std::span(&e, 1)), c.state) << '"' << c.xy << '"';
    }
}

TEST(ChangeMarks, StagedStateOfASet) {
    EXPECT_EQ(staged_state({}), 0);
    std::vector<GitStatusEntry> all{entry("M "), entry("A ")};
    EXPECT_EQ(staged_state(all), 2);
    all.push_back(entry("??"));
    EXPECT_EQ(staged_state(all), 1);  // one untracked file among staged ones
    std::vector<GitStatusEntry> none{entry(" M"), entry("??"), entry("UU")};
    EXPECT_EQ(staged_state(none), 0);
}

}  // namespace
}  // namespace ui::git
