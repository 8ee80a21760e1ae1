// The fixed texts of the git panel's operations: the busy labels that name
// the operation in flight and the result and refusal lines of the notice.
#pragma once

#include <string_view>

namespace app::collection_git {

// Labels are also keys: changes_working_tree and finish_git_operation compare them by text. Two
// operations with the same wording would be treated as the same one, and a literal typed elsewhere
// must match exactly. A label missing from the list in changes_working_tree makes the collections
// reload after the operation.
inline constexpr std::string_view kApplyingStash = "Applying stash";
inline constexpr std::string_view kRestoringStash = "Restoring stash";
inline constexpr std::string_view kInitializing = "Initializing";
inline constexpr std::string_view kCommitting = "Committing";
// finish_git_operation looks for this label to put the undone commit's message back in the editor.
inline constexpr std::string_view kUncommitting = "Uncommitting";
inline constexpr std::string_view kStashing = "Stashing";
inline constexpr std::string_view kCreatingBranch = "Creating branch";
inline constexpr std::string_view kDeletingBranch = "Deleting branch";
inline constexpr std::string_view kDroppingStash = "Dropping stash";
inline constexpr std::string_view kSwitchingBranch = "Switching branch";
inline constexpr std::string_view kCreatingRemote = "Creating remote";
// Shared by ordinary pushes and by publishing to a newly added remote, so both get the pull
// request button when they succeed.
inline constexpr std::string_view kPushing = "Pushing";
// One label for the three kinds of fetch; their result lines tell them apart.
inline constexpr std::string_view kFetching = "Fetching";
inline constexpr std::string_view kPulling = "Pulling";
inline constexpr std::string_view kDiscarding = "Discarding";
inline constexpr std::string_view kUpdatingIgnoreRules = "Updating ignore rules";
inline constexpr std::string_view kStaging = "Staging";
inline constexpr std::string_view kStagingHunk = "Staging hunk";
inline constexpr std::string_view kUnstagingHunk = "Unstaging hunk";
inline constexpr std::string_view kRestoringHunk = "Restoring hunk";
inline constexpr std::string_view kResolvingConflict = "Resolving conflict";

inline constexpr std::string_view kAppliedStash = "Applied stash";
inline constexpr std::string_view kRestoredStash = "Restored stash";
inline constexpr std::string_view kInitializedRepo = "Initialized a Git repository";
// Texts with {} are format patterns, passed through fmt::runtime where they are used. The
// arguments aren't checked against them at compile time, so a placeholder added here without a
// matching argument throws when the text is formatted.
inline constexpr std::string_view kCommitted = "Committed {}";
inline constexpr std::string_view kUncommitted = "Uncommitted the last commit";
inline constexpr std::string_view kStashedChanges = "Stashed changes";
inline constexpr std::string_view kStashedTracked = "Stashed tracked changes";
inline constexpr std::string_view kStashedStaged = "Stashed staged changes";
inline constexpr std::string_view kCreated = "Created {}";
inline constexpr std::string_view kDeleted = "Deleted {}";
// Takes the stash number, then the text in brackets. The variant below needs a third argument,
// which lands inside the git command the user is told to type.
inline constexpr std::string_view kDroppedStash = "Dropped stash #{} ({})";
inline constexpr std::string_view kDroppedStashBringBack =
    "Dropped stash #{} ({}); git stash apply {} brings it back";
inline constexpr std::string_view kSwitchedTo = "Switched to {}";
inline constexpr std::string_view kCreatedFrom = "Created {} from {}";
inline constexpr std::string_view kAddedRemote = "Added remote {}";
inline constexpr std::string_view kForcePushed = "Force pushed";
inline constexpr std::string_view kFetched = "Fetched";
inline constexpr std::string_view kFetchedAll = "Fetched all remotes";
inline constexpr std::string_view kFetchedFrom = "Fetched {}";
// Both a result line and the text git_pull searches for in git's output. Rewording it for display
// would make a pull that brought nothing report "Pulled".
inline constexpr std::string_view kAlreadyUpToDate = "Already up to date";
inline constexpr std::string_view kPulled = "Pulled";
// Chosen by git_push when the upstream is gone, ahead of the two lines below it.
inline constexpr std::string_view kRepublished = "Republished";
inline constexpr std::string_view kPushedTo = "Pushed to {}";
inline constexpr std::string_view kPushed = "Pushed";
inline constexpr std::string_view kPublished = "Published";
// One file has its own sentence without a placeholder; the plural pattern needs the count, so 3
// gives "Moved 3 files to the trash".
inline constexpr std::string_view kMovedOneToTrash = "Moved 1 file to the trash";
inline constexpr std::string_view kMovedToTrash = "Moved {} files to the trash";
inline constexpr std::string_view kDiscardedChanges = "Discarded changes to {} file(s)";
inline constexpr std::string_view kAddedIgnore = "Added {} to {}";
inline constexpr std::string_view kAlreadyIgnored = "{} is already in {}";
inline constexpr std::string_view kGitignore = ".gitignore";
inline constexpr std::string_view kInfoExclude = ".git/info/exclude";

inline constexpr std::string_view kCommitInProgress = "Commit in progress";
inline constexpr std::string_view kNoCommitMessage = "No commit message";
inline constexpr std::string_view kResolveConflictsFirst = "You must resolve conflicts before committing";
inline constexpr std::string_view kNoChangesToCommit = "No changes to commit";
inline constexpr std::string_view kNoDefaultBranch = "No default branch to compare with.";
inline constexpr std::string_view kStagedHunksUnreadable = "Could not read which hunks are staged: {}";

inline constexpr std::string_view kCreateBranchFailed = "Failed to create branch: {}";
inline constexpr std::string_view kAddRemoteFailed = "Failed to add remote: {}";
inline constexpr std::string_view kNotFullyMerged = "not fully merged";
inline constexpr std::string_view kNotFullyMergedTitle =
    "Branch \"{}\" is not fully merged. Force delete it?";
inline constexpr std::string_view kForceDeleteButton = "Force Delete";
// Shown by git_push_task, which tests the URL after trimming it, so leading spaces don't hide the
// dash.
inline constexpr std::string_view kRemoteUrlRefused = "A remote URL cannot begin with \"-\".";
inline constexpr std::string_view kCheckOutABranch = "Check out a branch first";
inline constexpr std::string_view kNoPullRequestPage = "No pull request page is known for this remote.";
// A git commit trailer: the name comes first, then the email address in angle brackets. Tools read
// this layout, so it isn't free to be reworded.
inline constexpr std::string_view kCoAuthoredBy = "Co-authored-by: {} <{}>";
inline constexpr std::string_view kUncommitTitle = "Are you sure?";
// Filled with the upstream, or with the remote's name when the status has no upstream.
inline constexpr std::string_view kUncommitMessage = "This commit was already pushed to {}.";
inline constexpr std::string_view kUncommitButton = "Uncommit";
inline constexpr std::string_view kDropStashTitle = "Drop this stash?";
inline constexpr std::string_view kDropStashMessage =
    "\"{}\" is deleted for good and its changes cannot be brought back.";
inline constexpr std::string_view kDropStashButton = "Drop Stash";

inline constexpr std::string_view kForcePushTitle = "Force push?";
// Describes what the push itself does, so this text and the command run after confirming have to
// change together. confirm_force_push copies it unformatted, and a {} added here would appear
// literally.
inline constexpr std::string_view kForcePushMessage =
    "The remote branch is overwritten with yours. The push is refused if someone else pushed since your last "
    "fetch.";
inline constexpr std::string_view kForcePushButton = "Force Push";

inline constexpr std::string_view kStagedHunk = "Staged hunk";
inline constexpr std::string_view kUnstagedHunk = "Unstaged hunk";
inline constexpr std::string_view kRestoredHunk = "Restored hunk";
inline constexpr std::string_view kHunkNotRestorable = "This hunk cannot be restored on its own.";
// The pattern for no conflicts left; it takes the file. The next two cover one left, with no
// placeholder, and larger counts.
inline constexpr std::string_view kAllConflictsResolved =
    "All conflicts in {} are resolved. Stage it to mark it resolved.";
inline constexpr std::string_view kOneConflictLeft = "Conflict resolved; 1 left in this file.";
inline constexpr std::string_view kConflictsLeft = "Conflict resolved; {} left in this file.";
inline constexpr std::string_view kRestoreHunkTitle = "Restore this hunk in {}?";
inline constexpr std::string_view kRestoreHunkMessage =
    "The lines of this hunk go back to the way they were. This cannot be undone.";
inline constexpr std::string_view kRestoreButton = "Restore";
inline constexpr std::string_view kRestoreAndNextButton = "Restore & Next";

}  // namespace app::collection_git
