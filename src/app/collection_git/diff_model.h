// The diff records of the git panel (one file's hunks, their kept lines,
// counts and marks) and the reading of git's unified diff text into them:
// cutting a whole diff into per-file sections and parsing one section under
// a line budget. Used by the diff readers, hunk patches and the project diff.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/collection_git/conflicts.h"
#include "app/collection_git/word_diff.h"

namespace app::collection_git {

enum class DiffLineKind : std::uint8_t { Context = 0, Added = 1, Removed = 2 };

enum class DiffScope : std::uint8_t { Head = 0, Staged = 1, Unstaged = 2 };

struct DiffLine {
    std::optional<std::uint64_t> old_line;
    std::optional<std::uint64_t> new_line;
    std::string text;
    DiffLineKind kind = DiffLineKind::Context;
    // The line ended in "\r\n"; `text` never holds the "\r", but a patch
    // built from the line must, or staging would change the line ends.
    bool crlf = false;
    friend bool operator==(DiffLine const&, DiffLine const&) = default;
};

struct DiffHunk {
    std::string header;
    std::vector<DiffLine> lines;
    friend bool operator==(DiffHunk const&, DiffHunk const&) = default;
};

// (hunk index, line index)
using DiffLineRef = std::pair<std::size_t, std::size_t>;

struct FileDiff {
    std::string path;
    std::vector<DiffHunk> hunks;
    std::vector<ConflictBlock> conflicts;
    std::uint64_t added = 0;
    std::uint64_t removed = 0;
    std::set<DiffLineRef> no_newline;
    std::map<DiffLineRef, std::vector<ByteRange>> word_ranges;
    std::uint64_t omitted_lines = 0;
    bool binary = false;
    bool skipped = false;
    friend bool operator==(FileDiff const&, FileDiff const&) = default;
};

// Kept lines of one read over all its files, and of one file.
inline constexpr std::size_t kReadLineBudget = 30000;
inline constexpr std::size_t kFileLineBudget = 2000;
// Beyond this many paths a diff runs over the whole repository.
inline constexpr std::size_t kMaxCommandPaths = 100;
inline constexpr std::size_t kUnlimitedLines = std::numeric_limits<std::size_t>::max();

// The budget of a read shared by its files.
struct LineBudget {
    std::size_t left = kReadLineBudget;
    bool used_up() const { return left == 0; }
    std::size_t for_file() const { return left < kFileLineBudget ? left : kFileLineBudget; }
    void take(FileDiff const& file);
};

// A file the read's budget no longer reached: path only, `skipped` set.
FileDiff skipped_file(std::string path);

namespace git_repo {

// (path, section text) of every "diff --git " section whose path can be found.
std::vector<std::pair<std::string, std::string>> split_diff_sections(std::string_view text);

FileDiff parse_file_diff(std::string path, std::string_view section, std::size_t budget);

// Unsigned decimal with an optional leading "+"; nothing for anything else.
std::optional<std::uint64_t> read_unsigned(std::string_view text);

// The white-space separated words of a hunk header after its "@@ ".
std::vector<std::string_view> hunk_header_words(std::string_view header);

// (old start, new start) of a hunk header: the first words after "@@ "
// beginning with "-" and "+"; 1 for a missing or unreadable one.
std::pair<std::uint64_t, std::uint64_t> hunk_starts(std::string_view header);

// Word ranges of the removed/added line pairs of every hunk.
void compute_word_ranges(FileDiff& file);

}  // namespace git_repo
}  // namespace app::collection_git
