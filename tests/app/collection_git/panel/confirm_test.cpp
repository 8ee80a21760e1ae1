/*
 * Pins the wording of the discard confirmation and the cases where no confirmation is wanted.
 * Entries are built in memory from two status letters and a path, so no repository is needed.
 * Prompts from discard_prompt are compared field by field. The path list is then checked alone
 * through path_list, whose cut after five names also shows in the seven-file prompt.
 */
#include <gtest/gtest.h>

#include "app/collection_git/panel/confirm.h"

namespace app::collection_git {
namespace {

// letters must hold two characters, the index state first and the work tree state second: " M" is
// changed only in the work tree, "M " only in the index.
GitStatusEntry entry(std::string const& letters, std::string path) {
    GitStatusEntry e;
    e.index_status = letters[0];
    e.worktree_status = letters[1];
    e.path = std::move(path);
    return e;
}

TEST(GitPanelConfirm, DiscardPrompts) {
    struct Case {
        char const* name;
        std::vector<GitStatusEntry> entries;
        // No value means there is nothing to ask, as with an empty list or a single new file.
        std::optional<DiscardPrompt> prompt;
    };
    std::vector<GitStatusEntry> seven;
    for (int i = 1; i <= 6; ++i) seven.push_back(entry(" M", "d/f" + std::to_string(i) + ".yml"));
    seven.push_back(entry("??", "new.yml"));
    Case const cases[] = {
        {"nothing", {}, std::nullopt},
        {"one untracked file", {entry("??", "a.yml")}, std::nullopt},
        {"one added file", {entry("A ", "a.yml")}, std::nullopt},
        {"two untracked files",
         {entry("??", "x/a.yml"), entry("??", "b.yml")},
         DiscardPrompt{"Trash these files?", "a.yml\nb.yml", "Trash Files"}},
        {"one modified file",
         {entry(" M", "requests/users/get.yml")},
         DiscardPrompt{"Are you sure you want to discard changes to get.yml?",
                       "Its changes since the last commit are lost and cannot be undone.",
                       "Discard Changes"}},
        {"deleted in the work tree",
         {entry(" D", "a.yml")},
         DiscardPrompt{"Are you sure you want to discard changes to a.yml?",
                       "The file comes back as it was in the last commit.", "Restore File"}},
        {"a staged deletion",
         {entry("D ", "a.yml")},
         DiscardPrompt{"Are you sure you want to discard changes to a.yml?",
                       "The file comes back as it was in the last commit.", "Restore File"}},
        {"a conflict is no new file",
         {entry("AA", "a.yml")},
         DiscardPrompt{"Are you sure you want to discard changes to a.yml?",
                       "Its changes since the last commit are lost and cannot be undone.",
                       "Discard Changes"}},
        {"seven files, one new", seven,
         DiscardPrompt{
             "Discard changes to these files?",
             "f1.yml\nf2.yml\nf3.yml\nf4.yml\nf5.yml\nand 2 more\n\nNew files are moved to the trash.",
             "Discard Changes"}},
        {"two modified files",
         {entry(" M", "a.yml"), entry("M ", "b.yml")},
         DiscardPrompt{"Discard changes to these files?", "a.yml\nb.yml", "Discard Changes"}},
    };
    for (auto const& c : cases) {
        auto got = git_confirm::discard_prompt(c.entries);
        // Stops the test on a mismatch, because the lines below dereference both optionals.
        ASSERT_EQ(got.has_value(), c.prompt.has_value()) << c.name;
        if (!got) continue;
        EXPECT_EQ(got->title, c.prompt->title) << c.name;
        EXPECT_EQ(got->message, c.prompt->message) << c.name;
        EXPECT_EQ(got->confirm_label, c.prompt->confirm_label) << c.name;
    }
}

// Five paths fit without a tail; the sixth is the first to be counted instead of named, giving
// "and 1 more".
TEST(GitPanelConfirm, PathListCutsAtFive) {
    EXPECT_EQ(git_confirm::path_list({}), "");
    EXPECT_EQ(git_confirm::path_list({"a", "b", "c", "d", "e"}), "a\nb\nc\nd\ne");
    EXPECT_EQ(git_confirm::path_list({"a", "b", "c", "d", "e", "f"}), "a\nb\nc\nd\ne\nand 1 more");
}

}  // namespace
}  // namespace app::collection_git
