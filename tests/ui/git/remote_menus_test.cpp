/*
 * Checks the entries of the remote menu, the remote pickers and the view options menu without
 * opening a window. A helper flattens each entry list into strings, so one comparison covers
 * order, ids, labels, shortcuts, disabled state and ticks. Each test calls an entry builder with
 * plain arguments and compares the whole flattened list, so an added, dropped or moved entry
 * fails.
 */
#include "ui/git/remote_menus.h"

#include <gtest/gtest.h>

namespace ui::git {
namespace {

using menus::DropdownMenuEntry;
using menus::MenuItem;

// One line per entry: "id|label|keys|d" (d: disabled), "# header", "---".
std::vector<std::string> lines(std::vector<DropdownMenuEntry> const& entries) {
    std::vector<std::string> out;
    for (auto const& e : entries) {
        if (auto const* i = std::get_if<MenuItem>(&e.kind)) {
            std::string keys;
            // Keys are joined with single spaces, so a two-stroke shortcut reads "ctrl-g ctrl-g"
            // and an item without keys leaves the field empty.
            for (auto const& k : i->keys) keys += (keys.empty() ? "" : " ") + k;
            std::string line = i->id + "|" + i->label + "|" + keys;
            // An item without a handler is marked like a disabled one, so a line without "d" also
            // shows that a handler is attached.
            if (i->disabled || !i->handler) line += "|d";
            // An item that can't be ticked adds nothing; otherwise "x" is ticked and "o" is
            // unticked. The mark follows any "d".
            if (i->checked) line += *i->checked ? "|x" : "|o";
            out.push_back(line);
        } else if (auto const* h = std::get_if<menus::MenuHeader>(&e.kind)) {
            out.push_back("# " + h->label);
        } else {
            out.emplace_back("---");
        }
    }
    return out;
}

TEST(RemoteMenu, EntriesWithAndWithoutRemotes) {
    std::vector<std::string> const with = {
        "git-menu-fetch|Fetch|ctrl-g ctrl-g",
        "git-menu-fetch-from|Fetch From|",
        "git-menu-pull|Pull|ctrl-g down",
        "git-menu-pull-rebase|Pull (Rebase)|ctrl-g shift-down",
        "---",
        "git-menu-push|Push|ctrl-g up",
        "git-menu-push-to|Push To|",
        "git-menu-force-push|Force Push|ctrl-g shift-up",
    };
    EXPECT_EQ(lines(git_remote_menu_entries(true)), with);
    // Only positions 1 and 6, Fetch From and Push To, change when there are no remotes; the
    // separator at 4 counts as a position.
    auto without = with;
    without[1] += "|d";
    without[6] += "|d";
    EXPECT_EQ(lines(git_remote_menu_entries(false)), without);
}

TEST(RemoteMenu, RemotePickers) {
    EXPECT_EQ(lines(git_remote_pick_entries("fetch", {"origin", "upstream"})),
              (std::vector<std::string>{"# Pick which remote to fetch", "git-remote-pick-0|origin|",
                                        "git-remote-pick-1|upstream|", "git-remote-pick-all|All|"}));
    // "All" needs more than one remote to fetch from, and the push picker below leaves it out even
    // with two.
    EXPECT_EQ(lines(git_remote_pick_entries("fetch", {"origin"})),
              (std::vector<std::string>{"# Pick which remote to fetch", "git-remote-pick-0|origin|"}));
    EXPECT_EQ(lines(git_remote_pick_entries("push", {"origin", "upstream"})),
              (std::vector<std::string>{"# Pick which remote to push to", "git-remote-pick-0|origin|",
                                        "git-remote-pick-1|upstream|"}));
    // An empty list of remotes leaves just the header.
    EXPECT_EQ(lines(git_remote_pick_entries("fetch", {})),
              (std::vector<std::string>{"# Pick which remote to fetch"}));
}

TEST(RemoteMenu, ViewOptionsTickTheCurrentChoices) {
    using domain::persistence::GitGroupBy;
    // The doubled bar is the empty keys field. The flags false and true here tick List and Name.
    EXPECT_EQ(
        lines(git_view_options_entries(false, true, GitGroupBy::staging)),
        (std::vector<std::string>{
            "# View", "git-view-list|List||x", "git-view-tree|Tree||o", "---", "# Sort By",
            "git-sort-path|Path||o", "git-sort-name|Name||x", "---", "# Group By", "git-group-none|None||o",
            "git-group-status|Tracked & Untracked||o", "git-group-staging|Staged & Unstaged||x"}));
    // The tree view has no sort order.
    EXPECT_EQ(lines(git_view_options_entries(true, false, GitGroupBy::none)),
              (std::vector<std::string>{"# View", "git-view-list|List||o", "git-view-tree|Tree||x", "---",
                                        "# Group By", "git-group-none|None||x",
                                        "git-group-status|Tracked & Untracked||o",
                                        "git-group-staging|Staged & Unstaged||o"}));
}

}  // namespace
}  // namespace ui::git
