// Merge conflict blocks in a text: finding the blocks git leaves between its
// markers, and rewriting a text or a working-tree file with one block
// resolved to our side, their side or both. Used by the project diff and the
// conflict buttons of the git panel.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace app::collection_git {

struct ConflictBlock {
    std::string ours_label;
    std::string theirs_label;
    std::vector<std::string> ours_lines;
    std::vector<std::string> theirs_lines;
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t ours_start = 0;
    std::size_t ours_end = 0;
    std::size_t theirs_start = 0;
    std::size_t theirs_end = 0;
    friend bool operator==(ConflictBlock const&, ConflictBlock const&) = default;
};

enum class ConflictChoice { Ours, Theirs, Both };

namespace git_repo {

// Lines with their line breaks; a non-empty last piece without one is a line.
std::vector<std::string_view> split_lines_inclusive(std::string_view text);

std::vector<ConflictBlock> parse_conflicts(std::string_view text);

std::optional<std::string> resolve_conflict_text(std::string_view text, std::size_t block,
                                                 ConflictChoice choice);

// The same labels and lines on both sides; where the block sits may differ.
bool same_conflict(ConflictBlock const& a, ConflictBlock const& b);

// The number of blocks left in the file after writing the resolution. With
// `shown`, the block the user saw: when block `block` of the file on disk is
// no longer that one, nothing is written.
platform::Result<std::size_t> resolve_conflict_in_file(std::string_view repo, std::string_view path,
                                                       std::size_t block, ConflictChoice choice,
                                                       ConflictBlock const* shown = nullptr);

}  // namespace git_repo
}  // namespace app::collection_git
