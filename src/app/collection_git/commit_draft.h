// The unfinished commit message of a repository, kept in
// "velmor-commit-draft.json" in its git directory, git's MERGE_MSG, and the
// rules by which the git panel saves and restores the draft around status
// refreshes.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace app::collection_git {

inline constexpr std::string_view kDraftFileName = "velmor-commit-draft.json";
inline constexpr std::string_view kNoGitDirectory = "No git directory";
inline constexpr std::chrono::milliseconds kDraftSaveDelay{600};

struct CommitDraft {
    std::string message;
    bool signoff = false;
    friend bool operator==(CommitDraft const&, CommitDraft const&) = default;
};

// {"message":"...","signoff":false} with no white space.
std::string encode_commit_draft(CommitDraft const& draft);
// None for bad JSON, a duplicate member, a missing "message", trailing text
// or bytes that are not UTF-8.
std::optional<CommitDraft> decode_commit_draft(std::string_view bytes);

// Lines starting with "#" dropped, the rest joined and trimmed; none when empty.
std::optional<std::string> clean_merge_message(std::string_view text);

namespace git_repo {

// Where git keeps `name` for this repository (`rev-parse --git-path`).
std::optional<std::string> git_path(std::string_view folder, std::string_view name);
std::optional<CommitDraft> load_commit_draft(std::string_view folder);
// A blank message with sign-off off removes the file.
platform::Result<void> save_commit_draft(std::string_view folder, CommitDraft const& draft);
std::optional<std::string> read_merge_message(std::string_view folder);

}  // namespace git_repo

// The panel's draft bookkeeping for one commit editor (UI thread).
struct DraftState {
    std::optional<std::string> draft_repo;
    bool draft_conflicts_seen = false;
    std::string draft_saved_message;
    std::optional<std::chrono::steady_clock::time_point> draft_dirty_since;
};

enum class DraftStepKind { Nothing, Reload, FlushThenReload, Save };

struct DraftStep {
    DraftStepKind kind = DraftStepKind::Nothing;
    // For Save: what to write in the background.
    CommitDraft save;
};

// Run after a status refresh of `folder` was applied. For FlushThenReload the
// caller flushes the old repository's draft first, then starts the load.
DraftStep draft_step(DraftState& state, std::string_view folder, bool has_unmerged, std::string_view message,
                     bool signoff, std::chrono::steady_clock::time_point now);

// Applies a finished draft load to the editor; false when the results were
// dropped (another repository, or the user typed meanwhile).
bool restore_draft(DraftState& state, std::string_view loaded_for, std::optional<CommitDraft> const& draft,
                   std::optional<std::string> const& merge_message, std::string& message, bool& signoff);

}  // namespace app::collection_git
