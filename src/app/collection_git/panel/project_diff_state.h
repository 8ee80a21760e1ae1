// The state of the project diff page (`ProjectDiffState`): what it shows
// (the working tree in one of three scopes, one file of it, the branch
// against its base, one commit or one stash), the loaded file diffs, the flat
// rows the view draws (unified or side by side), folding, the selected hunk
// and its moves, the staged state of each hunk, and the marks of the loads
// in flight. Present in the git panel's state while the page is open; UI
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/collection_git/commit_log.h"
#include "app/collection_git/diff_model.h"
#include "app/collection_git/hunk_patch.h"
#include "app/collection_git/repo_queries.h"
#include "platform/ui/list.h"

namespace app::collection_git {

inline constexpr std::string_view kUncommittedChanges = "Uncommitted Changes";
inline constexpr std::string_view kStagedChanges = "Staged Changes";
inline constexpr std::string_view kUnstagedChanges = "Unstaged Changes";
inline constexpr std::string_view kBranchDiffTitle = "Branch Diff against {}";

bool same_base(std::optional<BaseBranch> const& a, std::optional<BaseBranch> const& b);

// What the page is to show; kept until the page takes it.
struct ProjectDiffRequest {
    std::optional<std::string> path;
    std::optional<BaseBranch> base;
    DiffScope scope = DiffScope::Head;
};

bool same_request(ProjectDiffRequest const& a, ProjectDiffRequest const& b);

namespace diff_row {
struct FileHeader {
    std::size_t file = 0;
};
struct Binary {
    std::size_t file = 0;
};
struct NoTextualChanges {
    std::size_t file = 0;
};
struct ConflictHeader {
    std::size_t file = 0, block = 0;
};
struct ConflictLine {
    std::size_t file = 0, block = 0, line = 0;
    bool ours = true;
};
struct HunkHeader {
    std::size_t file = 0, hunk = 0;
};
struct Line {
    std::size_t file = 0, hunk = 0, line = 0;
};
struct SplitLine {
    std::optional<std::size_t> left, right;
    std::size_t file = 0, hunk = 0;
};
struct FileNote {
    std::size_t file = 0;
};
struct MoreFiles {
    std::size_t count = 0;
};
}  // namespace diff_row

using DiffRow = std::variant<diff_row::FileHeader, diff_row::Binary, diff_row::NoTextualChanges,
                             diff_row::ConflictHeader, diff_row::ConflictLine, diff_row::HunkHeader,
                             diff_row::Line, diff_row::SplitLine, diff_row::FileNote, diff_row::MoreFiles>;

// (file index, hunk index)
using HunkPosition = std::pair<std::size_t, std::size_t>;

struct HoveredHunk {
    std::size_t file = 0, hunk = 0;
    // The row under the pointer; -1 for the hunk's controls.
    std::int64_t row = 0;
};

struct ProjectDiffState {
    // ---- what the page shows ----
    std::optional<std::string> path;
    std::optional<BaseBranch> base;
    DiffScope scope = DiffScope::Head;
    // One commit instead of the working tree: its id and subject.
    std::optional<std::string> commit;
    // One stash instead: its number and "stash@{<n>}".
    std::optional<std::size_t> stash_index;
    std::string stash_ref;
    // The commit's subject or the stash's message.
    std::string subject;
    // The header read with the commit or the stash.
    std::optional<CommitHeader> revision_header;

    // ---- loaded content and rows ----
    std::optional<std::vector<FileDiff>> files;
    std::optional<std::string> diff_error;
    std::size_t more_files = 0;
    std::vector<DiffRow> rows;
    std::vector<std::string> collapsed_paths;
    std::optional<HunkPosition> selected_hunk;
    std::optional<HoveredHunk> hovered_hunk;
    std::optional<std::size_t> hovered_file;
    HunkStageMap staged_hunks;
    bool split = true;
    bool word_diff = true;
    bool scroll_to_selection = false;
    platform::ui::ListState list;
    // How far the lines' code is scrolled sideways, in px: a long line is
    // read by turning the wheel (or the touchpad) sideways over the list.
    float scroll_x = 0;
    // The view's per-row measurements, emptied at every rebuild.
    std::vector<std::optional<float>> row_heights;
    std::vector<std::optional<float>> row_widths;

    // ---- loads ----
    // The status fingerprint the files belong to (paths in scope Head,
    // entries otherwise) and the entries fingerprint of `staged_hunks`.
    std::uint64_t page_fingerprint = 0;
    std::uint64_t hunks_fingerprint = 0;
    // The numbers of the newest page load and staged reread, drawn from the
    // panel's counter so that no new page ever takes an old page's result.
    std::uint64_t load_generation = 0;
    std::uint64_t hunks_request = 0;
    bool loading = false;
    bool hunks_loading = false;
    bool hunks_stale = false;

    bool shows_revision() const { return commit.has_value() || stash_index.has_value(); }
    // The branch diff compares two revisions.
    bool shows_range() const { return base.has_value(); }
    bool shows_working_tree() const { return !shows_revision(); }

    std::string title() const;
    std::vector<HunkPosition> hunk_positions() const;
    HunkStageState hunk_stage_state(std::size_t file, std::size_t hunk) const;
    bool move_hunk_selection(bool forward);
    void rebuild_rows();
    void set_files(std::vector<FileDiff> new_files);

    std::optional<std::size_t> file_header_row(std::size_t file) const;
    std::optional<std::size_t> hunk_header_row(HunkPosition hunk) const;
    std::optional<std::size_t> file_index(std::string_view path) const;
    bool is_collapsed(std::string_view path) const;
    // Scrolls to the row of a loaded file's header; false without such a file.
    bool reveal_file(std::string_view path);
};

}  // namespace app::collection_git
