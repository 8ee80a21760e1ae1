/*
 * Checks commit-message drafts at three levels. The text functions that encode, decode and clean
 * messages run on plain strings, saving and loading run against real git repositories in temporary
 * directories, and the step functions that decide when to reload or save run on a DraftState
 * alone. The step tests pass the time in and carry one state from call to call, so each
 * expectation depends on the calls before it.
 */
#include "app/collection_git/commit_draft.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "git_fixture.h"

namespace app::collection_git {
namespace {

using testing::TempDir;
using Clock = std::chrono::steady_clock;

TEST(CommitDraft, EncodedCompactlyInFieldOrder) {
    // Quotes and newlines are escaped, while the two UTF-8 bytes of the accented letter go through
    // unchanged. Member order and the lack of spaces matter because the save test compares the
    // file byte for byte.
    EXPECT_EQ(encode_commit_draft({"Fix \"it\"\n\nbody \xC3\xA9", true}),
              "{\"message\":\"Fix \\\"it\\\"\\n\\nbody \xC3\xA9\",\"signoff\":true}");
    EXPECT_EQ(encode_commit_draft({"", false}), "{\"message\":\"\",\"signoff\":false}");
}

TEST(CommitDraft, DecodingAcceptsOnlyWellFormedDrafts) {
    struct Case {
        char const* name;
        std::string text;
        std::optional<CommitDraft> want;
    };
    // Only "message" is required: a missing "signoff" reads as false, and unknown members are
    // skipped whatever they hold. A repeated name rejects the whole text, even when it belongs to
    // a member that is otherwise ignored, as with "x" here.
    Case const cases[] = {
        {"round trip", "{\"message\":\"m\",\"signoff\":true}", CommitDraft{"m", true}},
        {"any order and spaces", " { \"signoff\" : true ,\n \"message\" : \"m\" } ", CommitDraft{"m", true}},
        {"signoff missing", "{\"message\":\"only\"}", CommitDraft{"only", false}},
        {"other member", "{\"message\":\"m\",\"extra\":[1,{\"a\":2}]}", CommitDraft{"m", false}},
        {"message missing", "{\"signoff\":true}", std::nullopt},
        {"duplicate message", "{\"message\":\"a\",\"message\":\"b\"}", std::nullopt},
        {"duplicate other", "{\"message\":\"a\",\"x\":1,\"x\":2}", std::nullopt},
        {"truncated", "{\"message\":\"abc", std::nullopt},
        {"trailing characters", "{\"message\":\"a\"} x", std::nullopt},
        {"wrong type", "{\"message\":1}", std::nullopt},
        {"not utf-8", "{\"message\":\"\xFF\"}", std::nullopt},
        {"not an object", "[]", std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(decode_commit_draft(c.text), c.want) << c.name;
}

TEST(CommitDraft, MergeMessageDropsCommentLines) {
    // A comment line has its '#' in the very first column, so " # kept" survives with its leading
    // space. Blank lines at the end go, but the one after the subject stays.
    EXPECT_EQ(clean_merge_message("Merge branch 'x'\n\n# Conflicts:\n#\tfile.yml\n # kept\n\n"),
              "Merge branch 'x'\n\n # kept");
    // With CRLF line ends, the blank line before the removed comment becomes trailing space and is
    // trimmed too, carriage returns included.
    EXPECT_EQ(clean_merge_message("Summary\r\n\r\n# comment\r\n"), "Summary");
    // When nothing but comments is left the result is no message at all, not an empty string.
    EXPECT_EQ(clean_merge_message("# only\n#comments\n"), std::nullopt);
}

TEST(CommitDraft, SavedInGitDirectoryAndRemovedWhenBlank) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    std::string file = dir / ".git/velmor-commit-draft.json";
    ASSERT_TRUE(git_repo::save_commit_draft(dir.path, {"Work in progress", false}));
    EXPECT_EQ(testing::read_file(file), "{\"message\":\"Work in progress\",\"signoff\":false}");
    EXPECT_EQ(git_repo::load_commit_draft(dir.path), (CommitDraft{"Work in progress", false}));

    // A rewrite keeps the file's mode.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    // Three spaces with sign-off on are still written and read back exactly. The file goes away
    // only when the message is blank and sign-off is off, as the save of " \n " below shows.
    ASSERT_TRUE(git_repo::save_commit_draft(dir.path, {"   ", true}));
    EXPECT_EQ(git_repo::load_commit_draft(dir.path), (CommitDraft{"   ", true}));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits that stat also puts in st_mode.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    ASSERT_TRUE(git_repo::save_commit_draft(dir.path, {" \n ", false}));
    EXPECT_FALSE(testing::exists(file));
    EXPECT_TRUE(git_repo::save_commit_draft(dir.path, {"", false}));  // nothing to remove is fine

    // A file cut off in the middle loads as no draft, not as the part that can still be read.
    testing::write_file(file, "{\"message\":\"trunc");
    EXPECT_FALSE(git_repo::load_commit_draft(dir.path));

    TempDir plain;
    auto r = git_repo::save_commit_draft(plain.path, {"x", false});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, kNoGitDirectory);
}

TEST(CommitDraft, LinkedWorkTreeHasItsOwnDraft) {
    TempDir dir, linked_parent;
    testing::init_repo_with_commit(dir.path);
    // The second work tree sits in a temporary directory of its own, outside the first. Git keeps
    // its private data under .git/worktrees/wt, named after the last part of its path, and the
    // draft is expected there.
    std::string linked = linked_parent / "wt";
    testing::git(dir.path, {"worktree", "add", "-q", "-b", "side", linked});
    ASSERT_TRUE(git_repo::save_commit_draft(linked, {"linked", false}));
    EXPECT_TRUE(testing::exists(dir / ".git/worktrees/wt/velmor-commit-draft.json"));
    // The main work tree finds nothing, so a draft saved in one tree does not show up in the
    // other.
    EXPECT_FALSE(git_repo::load_commit_draft(dir.path));
    EXPECT_EQ(git_repo::load_commit_draft(linked)->message, "linked");
}

TEST(CommitDraft, MergeMessageOfAConflictedMerge) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    testing::git(dir.path, {"checkout", "-q", "-b", "feature"});
    // Both branches write different text to a.yml after the same starting commit, so the merge
    // below has to stop on a conflict.
    testing::write_file(dir / "a.yml", "feature\n");
    testing::commit_all(dir.path, "feature");
    testing::git(dir.path, {"checkout", "-q", "main"});
    testing::write_file(dir / "a.yml", "main\n");
    testing::commit_all(dir.path, "main");
    EXPECT_FALSE(git_repo::read_merge_message(dir.path));
    EXPECT_NE(testing::git_raw(dir.path, {"merge", "feature"}).code, 0);
    // Git adds "# Conflicts:" comment lines to the message of a stopped merge, so this equality
    // also shows that they were removed.
    EXPECT_EQ(git_repo::read_merge_message(dir.path), "Merge branch 'feature'");
}

TEST(CommitDraftSteps, ReloadThenAutosaveAfterDelay) {
    DraftState st;
    auto t0 = Clock::now();
    // A fresh state has no repository yet, so the first step has nothing to flush and asks for a
    // plain Reload.
    EXPECT_EQ(draft_step(st, "/r", false, "", false, t0).kind, DraftStepKind::Reload);
    EXPECT_EQ(st.draft_repo, "/r");
    EXPECT_EQ(draft_step(st, "/r", false, "", false, t0).kind, DraftStepKind::Nothing);
    // Typing: the first refresh that sees the change starts the clock.
    EXPECT_EQ(draft_step(st, "/r", false, "W", false, t0).kind, DraftStepKind::Nothing);
    EXPECT_EQ(draft_step(st, "/r", false, "Wo", false, t0 + std::chrono::milliseconds(599)).kind,
              DraftStepKind::Nothing);
    // The 600 ms count from the step that first saw "W", not from the latest keystroke: "Wo" at
    // 599 ms did not restart the clock. The save carries the text and the sign-off of this call.
    auto save = draft_step(st, "/r", false, "Wor", true, t0 + std::chrono::milliseconds(600));
    EXPECT_EQ(save.kind, DraftStepKind::Save);
    EXPECT_EQ(save.save, (CommitDraft{"Wor", true}));
    // The step itself records the text as saved and clears the start time, so the same text at
    // five seconds asks for nothing.
    EXPECT_EQ(st.draft_saved_message, "Wor");
    EXPECT_FALSE(st.draft_dirty_since);
    EXPECT_EQ(draft_step(st, "/r", false, "Wor", true, t0 + std::chrono::seconds(5)).kind,
              DraftStepKind::Nothing);
}

TEST(CommitDraftSteps, SwitchingRepositoryAndNewConflicts) {
    DraftState st;
    auto t = Clock::now();
    draft_step(st, "/a", false, "", false, t);
    // Leaving a known repository asks for a flush first, even though no text was typed here.
    EXPECT_EQ(draft_step(st, "/b", false, "", false, t).kind, DraftStepKind::FlushThenReload);
    EXPECT_EQ(st.draft_repo, "/b");
    // Same folder spelled with a doubled separator.
    EXPECT_EQ(draft_step(st, "//b", false, "", false, t).kind, DraftStepKind::Nothing);
    // And with a trailing separator or an inner "." part.
    EXPECT_EQ(draft_step(st, "/b/", false, "", false, t).kind, DraftStepKind::Nothing);
    EXPECT_EQ(draft_step(st, "/./b", false, "", false, t).kind, DraftStepKind::Nothing);
    // The ".." part is not folded away: if c were a symbolic link, this path could be a different
    // folder from /b. The state now holds this spelling, so going back to plain /b counts as one
    // more switch.
    EXPECT_EQ(draft_step(st, "/b/c/..", false, "", false, t).kind, DraftStepKind::FlushThenReload);
    EXPECT_EQ(draft_step(st, "/b", false, "", false, t).kind, DraftStepKind::FlushThenReload);
    // A merge stops on conflicts: reload once, then autosave as usual.
    EXPECT_EQ(draft_step(st, "/b", true, "", false, t).kind, DraftStepKind::Reload);
    EXPECT_TRUE(st.draft_conflicts_seen);
    EXPECT_EQ(draft_step(st, "/b", true, "", false, t).kind, DraftStepKind::Nothing);
    // The end of the conflicts clears the flag without asking for another reload.
    EXPECT_EQ(draft_step(st, "/b", false, "", false, t).kind, DraftStepKind::Nothing);
    EXPECT_FALSE(st.draft_conflicts_seen);
}

TEST(CommitDraftSteps, Restore) {
    struct Case {
        char const* name;
        // The folder the load was started for; it is compared with the state's current repository,
        // so a result that arrives after a switch is dropped.
        std::string loaded_for;
        std::string typed;
        std::optional<CommitDraft> draft;
        std::optional<std::string> merge;
        bool applied;
        std::string message;
        bool signoff;
        // The expected draft_saved_message afterwards. It starts as "old", so "old" here means
        // that the call left it alone.
        std::string saved;
    };
    // A blank draft loses its sign-off along with its text when the merge message is used. Merge
    // text is not recorded as a saved draft, so the saved message stays "old". "nothing loaded"
    // still returns true though it changes nothing.
    Case const cases[] = {
        {"draft wins", "/r", "", CommitDraft{"Draft", true}, "Merge", true, "Draft", true, "Draft"},
        {"blank draft yields to merge", "/r", "", CommitDraft{"  ", true}, "Merge", true, "Merge", false,
         "old"},
        {"typed text stays", "/r", "typed", CommitDraft{"Draft", true}, std::nullopt, false, "typed", false,
         "old"},
        {"stale load", "/other", "", CommitDraft{"Draft", false}, std::nullopt, false, "", false, "old"},
        {"same folder with a trailing separator", "/r/", "", CommitDraft{"Draft", false}, std::nullopt, true,
         "Draft", false, "Draft"},
        {"nothing loaded", "/r", "", std::nullopt, std::nullopt, true, "", false, "old"},
    };
    for (auto const& c : cases) {
        DraftState st;
        st.draft_repo = "/r";
        st.draft_saved_message = "old";
        std::string message = c.typed;
        bool signoff = false;
        EXPECT_EQ(restore_draft(st, c.loaded_for, c.draft, c.merge, message, signoff), c.applied) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_EQ(signoff, c.signoff) << c.name;
        EXPECT_EQ(st.draft_saved_message, c.saved) << c.name;
    }
    // A draft never turns sign-off off.
    DraftState st;
    st.draft_repo = "/r";
    std::string message;
    bool signoff = true;
    restore_draft(st, "/r", CommitDraft{"D", false}, std::nullopt, message, signoff);
    EXPECT_TRUE(signoff);
}

}  // namespace
}  // namespace app::collection_git
