// The git panel's confirmations: the actions that wait for the user's yes
// (`GitConfirmAction`) with the dialog's texts (`GitConfirmation`), and the
// texts of the discard confirmation, which also decide that a single new
// file needs no dialog at all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/collection_git/status.h"

namespace app::collection_git {

namespace confirm_action {
struct DiscardFiles {
    std::vector<std::string> paths;
};
struct ForcePush {};
struct RestoreHunk {
    std::string patch;
};
struct DeleteBranch {
    std::string name;
};
struct DropStash {
    std::size_t index = 0;
    // The stash as the user saw it (`stash_row_key`); none drops whatever
    // stash has the number.
    std::optional<std::string> key;
};
struct Uncommit {};
struct DeleteRemoteBranch {
    std::string name;  // remote, "/", branch
};
struct RestoreHunkAndNext {
    std::string patch;
};
}  // namespace confirm_action

// In tag order 0 to 7.
using GitConfirmAction =
    std::variant<confirm_action::DiscardFiles, confirm_action::ForcePush, confirm_action::RestoreHunk,
                 confirm_action::DeleteBranch, confirm_action::DropStash, confirm_action::Uncommit,
                 confirm_action::DeleteRemoteBranch, confirm_action::RestoreHunkAndNext>;

struct GitConfirmation {
    GitConfirmAction action;
    std::string title;
    std::string message;
    std::string_view confirm_label;
};

inline constexpr std::string_view kTrashTheseFiles = "Trash these files?";
inline constexpr std::string_view kTrashFiles = "Trash Files";
inline constexpr std::string_view kDiscardOneTitle = "Are you sure you want to discard changes to {}?";
inline constexpr std::string_view kFileComesBack = "The file comes back as it was in the last commit.";
inline constexpr std::string_view kRestoreFile = "Restore File";
inline constexpr std::string_view kChangesLost =
    "Its changes since the last commit are lost and cannot be undone.";
inline constexpr std::string_view kDiscardChanges = "Discard Changes";
inline constexpr std::string_view kDiscardTheseFiles = "Discard changes to these files?";
inline constexpr std::string_view kNewFilesTrashed = "\n\nNew files are moved to the trash.";
inline constexpr std::string_view kAndMore = "and {} more";

struct DiscardPrompt {
    std::string title;
    std::string message;
    std::string_view confirm_label;
};

namespace git_confirm {

// None when no dialog is needed: no entries, or a single new file.
std::optional<DiscardPrompt> discard_prompt(std::vector<GitStatusEntry> const& entries);

// The first five names on lines of their own, then "and N more".
std::string path_list(std::vector<std::string_view> const& names);

// The part of a path after its last "/".
std::string_view display_name(std::string_view path);

}  // namespace git_confirm
}  // namespace app::collection_git
