// One-hunk patches and hunk staging: the patch text git applies to the index
// or the working tree, staging and unstaging one hunk (whole, or through the
// zero-context hunks that lie inside it), the line spans of a hunk, and which
// hunks of a working-tree diff are already staged. Run from background jobs;
// the patch builder is pure.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/collection_git/diff_model.h"
#include "app/collection_git/status.h"
#include "platform/result.h"

namespace app::collection_git {

enum class HunkStageState : std::uint8_t { Unstaged = 0, Partial = 1, Staged = 2 };

// Half-open range of line numbers on one side; empty names a point.
struct LineSpan {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    friend bool operator==(LineSpan const&, LineSpan const&) = default;
};

// (file index, hunk index) -> state
using HunkStageMap = std::map<std::pair<std::size_t, std::size_t>, HunkStageState>;

inline constexpr std::string_view kHunkNotStageable = "This hunk cannot be staged on its own.";
inline constexpr std::string_view kHunkNotUnstageable = "This hunk cannot be unstaged on its own.";
inline constexpr std::string_view kHunkTooLong =
    "This hunk is too long to stage or unstage in parts. Stage the whole file instead.";

namespace git_repo {

// (start, count) of a range word without its sign; 1 for an unreadable part.
std::pair<std::uint64_t, std::uint64_t> parse_hunk_range(std::string_view word);

std::optional<std::string> build_hunk_patch(FileDiff const& file, std::size_t hunk);

// (old span, new span) of the hunk's changed lines.
std::pair<LineSpan, LineSpan> hunk_spans(DiffHunk const& hunk);

bool spans_touch(LineSpan a, LineSpan b);

platform::Result<void> stage_hunk(std::string_view repo, FileDiff const& file, std::size_t hunk,
                                  bool whole_file);
platform::Result<void> unstage_hunk(std::string_view repo, FileDiff const& file, std::size_t hunk);

platform::Result<std::map<std::string, FileDiff>> diff_u1_by_path(std::string_view repo,
                                                                  std::vector<std::string> const& paths,
                                                                  bool cached);

platform::Result<HunkStageMap> hunk_stage_states(std::string_view repo,
                                                 std::vector<GitStatusEntry> const& entries,
                                                 std::vector<FileDiff> const& files);

platform::Result<void> stage_hunk_in_parts(std::string_view repo, FileDiff const& file, std::size_t hunk,
                                           bool whole_file);
platform::Result<void> unstage_hunk_in_parts(std::string_view repo, FileDiff const& file, std::size_t hunk);

}  // namespace git_repo
}  // namespace app::collection_git
