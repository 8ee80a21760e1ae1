/*
 * Rebuilds single hunks as patch text and has git apply them to the index, forwards to stage and
 * reversed to unstage. The in-parts functions try the whole hunk first and, when that fails, look
 * for smaller pieces. Those pieces come from a fresh -U1 diff and are matched to the hunk by line
 * spans, not by text. The same spans and diffs tell hunk_stage_states how much of a hunk is
 * already in the index. Nothing is cached between calls, so the line numbers passed in must still
 * match the repository.
 */
#include "app/collection_git/hunk_patch.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "app/collection_git/diff_read.h"
#include "app/collection_git/git_runner.h"
#include "app/collection_git/repo_commands.h"

namespace app::collection_git::git_repo {
namespace {

using platform::fail;

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

char marker(DiffLineKind kind) {
    switch (kind) {
        case DiffLineKind::Added: return '+';
        case DiffLineKind::Removed: return '-';
        case DiffLineKind::Context: break;
    }
    return ' ';
}

// Omitted lines are charged to the last hunk; earlier hunks count as complete. A patch from a cut
// hunk would carry only part of the change.
bool cut_by_budget(FileDiff const& file, std::size_t hunk) {
    return file.omitted_lines > 0 && hunk + 1 == file.hunks.size();
}

// Grows `span` to cover `other` (a range or a point).
void cover(std::optional<LineSpan>& span, LineSpan other) {
    if (!span) {
        span = other;
        return;
    }
    span->start = std::min(span->start, other.start);
    span->end = std::max(span->end, other.end);
}

// A file holding only `hunk` of `file`, its end-of-file marks moved along.
FileDiff single_hunk(FileDiff const& file, std::size_t hunk) {
    // The copied hunk becomes number 0, so its marks need the key 0 too, or build_hunk_patch would
    // not find them.
    FileDiff one;
    one.path = file.path;
    one.hunks.push_back(file.hunks[hunk]);
    for (auto [h, l] : file.no_newline)
        if (h == hunk) one.no_newline.insert({0, l});
    return one;
}

// The patches of the -U1 hunks whose span on one side touches `span`, the
// last hunk first.
std::vector<std::string> part_patches(FileDiff const& u1, LineSpan span, bool new_side) {
    std::vector<std::string> patches;
    // Applying a patch can shift the line numbers below it. Working from the bottom up keeps the
    // starts of the patches still waiting correct.
    for (std::size_t h = u1.hunks.size(); h-- > 0;) {
        auto spans = hunk_spans(u1.hunks[h]);
        if (!spans_touch(new_side ? spans.second : spans.first, span)) continue;
        if (auto patch = build_hunk_patch(single_hunk(u1, h), 0)) patches.push_back(std::move(*patch));
    }
    return patches;
}

// Fallback for a hunk git refused as a whole. `first_failure` is returned when there is nothing to
// split, so the caller sees the original reason.
Result<void> apply_in_parts(std::string_view repo, FileDiff const& file, std::size_t hunk,
                            platform::Error first_failure, bool unstage) {
    if (hunk >= file.hunks.size()) return platform::unexpected(std::move(first_failure));
    if (file.skipped || cut_by_budget(file, hunk)) return fail(std::string(kHunkTooLong));
    auto spans = hunk_spans(file.hunks[hunk]);
    auto u1 = TRY(diff_u1_by_path(repo, {file.path}, unstage));
    auto found = u1.find(file.path);
    FileDiff parts = found == u1.end() ? FileDiff{} : found->second;
    // The spans are compared on the side both diffs share. A plain git diff has the working tree
    // as its new side, used for staging; a --cached diff has HEAD as its old side, used for
    // unstaging. `file` must therefore number its old lines by HEAD and its new lines by the
    // working tree.
    auto patches = part_patches(parts, unstage ? spans.first : spans.second, !unstage);
    if (patches.empty()) return platform::unexpected(std::move(first_failure));
    std::vector<std::string> extra{"--cached"};
    if (unstage) extra.emplace_back("-R");
    for (auto const& patch : patches) TRY(apply_patch(repo, patch, extra));
    return {};
}

}  // namespace

// "12,3" gives (12, 3). "12" gives (12, 1), because a diff header leaves out a count of 1.
std::pair<std::uint64_t, std::uint64_t> parse_hunk_range(std::string_view word) {
    auto comma = word.find(',');
    auto start = read_unsigned(word.substr(0, comma)).value_or(1);
    if (comma == std::string_view::npos) return {start, 1};
    return {start, read_unsigned(word.substr(comma + 1)).value_or(1)};
}

// Returns nothing when the hunk cannot be written as an exact patch; stage_hunk and unstage_hunk
// turn that into their own messages.
std::optional<std::string> build_hunk_patch(FileDiff const& file, std::size_t hunk) {
    if (hunk >= file.hunks.size() || file.binary) return std::nullopt;
    auto const& h = file.hunks[hunk];
    if (h.lines.empty() || cut_by_budget(file, hunk)) return std::nullopt;
    // A line break in the name would add header lines of its own to the patch.
    if (file.path.find_first_of("\r\n") != std::string::npos) return std::nullopt;
    // Diff text is decoded with invalid UTF-8 replaced; a patch holding the
    // replacement character would write other bytes than the file has.
    for (auto const& line : h.lines)
        if (line.text.find(kReplacementCharacter) != std::string::npos) return std::nullopt;
    auto [old_start, new_start] = hunk_starts(h.header);
    // Counts come from the lines themselves, since git rejects a patch whose header disagrees with
    // its body. A context line counts on both sides: one context, one removed and two added lines
    // give 2 old and 3 new.
    std::uint64_t old_count = 0, new_count = 0;
    for (auto const& line : h.lines) {
        if (line.kind != DiffLineKind::Added) ++old_count;
        if (line.kind != DiffLineKind::Removed) ++new_count;
    }
    bool old_side = old_count != 0 || old_start != 0;
    bool new_side = new_count != 0 || new_start != 0;
    auto const& p = file.path;
    std::string out = fmt::format("diff --git a/{} b/{}\n", p, p);
    if (old_side && new_side)
        out += fmt::format("--- a/{}\n+++ b/{}\n", p, p);
    else if (old_side)
        out += fmt::format("deleted file mode 100644\n--- a/{}\n+++ /dev/null\n", p);
    else
        out += "new file mode 100644\n--- /dev/null\n" +
               (new_side ? fmt::format("+++ b/{}\n", p) : "+++ /dev/null\n");
    out += fmt::format("@@ -{},{} +{},{} @@\n", old_start, old_count, new_start, new_count);
    for (std::size_t l = 0; l < h.lines.size(); ++l) {
        out += marker(h.lines[l].kind);
        out += h.lines[l].text;
        // The line ending is kept apart from the text and must be put back, or lines ending in
        // CRLF would not match the file.
        out += h.lines[l].crlf ? "\r\n" : "\n";
        // The mark must directly follow the line it describes, which still ends with a line break
        // inside the patch.
        if (file.no_newline.contains({hunk, l})) out += "\\ No newline at end of file\n";
    }
    return out;
}

std::pair<LineSpan, LineSpan> hunk_spans(DiffHunk const& hunk) {
    std::pair<std::uint64_t, std::uint64_t> old_range{1, 1}, new_range{1, 1};
    bool old_seen = false;
    for (auto word : hunk_header_words(hunk.header)) {
        if (!old_seen && word.front() == '-') {
            old_seen = true;
            old_range = parse_hunk_range(word.substr(1));
        } else if (word.front() == '+') {
            new_range = parse_hunk_range(word.substr(1));
            break;
        }
    }
    // With a count of 0 the header names the line before the change, so the cursor starts one
    // further: "-5,0" starts at 6.
    std::uint64_t old_cursor = old_range.first + (old_range.second == 0 ? 1 : 0);
    std::uint64_t new_cursor = new_range.first + (new_range.second == 0 ? 1 : 0);
    std::optional<LineSpan> old_span, new_span;
    for (auto const& line : hunk.lines) {
        switch (line.kind) {
            case DiffLineKind::Context:
                if (line.old_line) old_cursor = *line.old_line + 1;
                if (line.new_line) new_cursor = *line.new_line + 1;
                break;
            case DiffLineKind::Added:
                if (line.new_line) new_cursor = *line.new_line;
                cover(new_span, {new_cursor, new_cursor + 1});
                // An added line has no old line, so it marks only the point where it would go.
                // Removed lines do the same on the new side.
                cover(old_span, {old_cursor, old_cursor});
                ++new_cursor;
                break;
            case DiffLineKind::Removed:
                if (line.old_line) old_cursor = *line.old_line;
                cover(old_span, {old_cursor, old_cursor + 1});
                cover(new_span, {new_cursor, new_cursor});
                ++old_cursor;
                break;
        }
    }
    // Without changed lines both results are points. Otherwise both spans are set, because each
    // changed line covers both sides.
    if (!old_span) return {LineSpan{old_cursor, old_cursor}, LineSpan{new_cursor, new_cursor}};
    return {*old_span, *new_span};
}

bool spans_touch(LineSpan a, LineSpan b) {
    // A point also touches a range at its edges: point 5 touches both 2 to 5 and 5 to 8. Two
    // non-empty ranges must share a line, so 2 to 5 and 5 to 8 do not touch.
    if (a.start == a.end || b.start == b.end) return a.start <= b.end && b.start <= a.end;
    return a.start < b.end && b.start < a.end;
}

Result<void> stage_hunk(std::string_view repo, FileDiff const& file, std::size_t hunk, bool whole_file) {
    // This route stages the path as it is on disk and builds no patch, so the limits of
    // build_hunk_patch do not apply.
    if (whole_file) return stage_paths(repo, {file.path});
    auto patch = build_hunk_patch(file, hunk);
    if (!patch) return fail(std::string(kHunkNotStageable));
    return apply_patch(repo, *patch, {"--cached"});
}

Result<void> unstage_hunk(std::string_view repo, FileDiff const& file, std::size_t hunk) {
    auto patch = build_hunk_patch(file, hunk);
    if (!patch) return fail(std::string(kHunkNotUnstageable));
    // The patch is built in the same direction as for staging; -R makes git undo it in the index.
    return apply_patch(repo, *patch, {"--cached", "-R"});
}

Result<std::map<std::string, FileDiff>> diff_u1_by_path(std::string_view repo,
                                                        std::vector<std::string> const& paths, bool cached) {
    std::map<std::string, FileDiff> out;
    // Without paths, git diff would report every changed file instead of none.
    if (paths.empty()) return out;
    std::vector<std::string> head{"diff"};
    if (cached) head.emplace_back("--cached");
    auto text = TRY(run_git(repo, diff_command(std::move(head), "-U1", path_arguments(paths))));
    for (auto& [path, section] : split_diff_sections(text))
        out.insert_or_assign(path, parse_file_diff(path, section, kUnlimitedLines));
    return out;
}

Result<HunkStageMap> hunk_stage_states(std::string_view repo, std::vector<GitStatusEntry> const& entries,
                                       std::vector<FileDiff> const& files) {
    // git diff does not list untracked files, so they are left out of both diffs and their hunks
    // are set to Unstaged directly.
    std::set<std::string_view> untracked;
    for (auto const& e : entries)
        if (e.index_status == '?' && e.worktree_status == '?') untracked.insert(e.path);
    std::vector<std::string> paths;
    for (auto const& f : files)
        if (!f.hunks.empty() && !untracked.contains(f.path)) paths.push_back(f.path);
    auto unstaged = TRY(diff_u1_by_path(repo, paths, false));
    auto staged = TRY(diff_u1_by_path(repo, paths, true));

    auto touches = [](std::map<std::string, FileDiff> const& u1, std::string const& path, LineSpan span,
                      bool new_side) {
        auto found = u1.find(path);
        if (found == u1.end()) return false;
        for (auto const& h : found->second.hunks) {
            auto s = hunk_spans(h);
            if (spans_touch(span, new_side ? s.second : s.first)) return true;
        }
        return false;
    };

    HunkStageMap states;
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto const& f = files[i];
        bool is_untracked = untracked.contains(f.path);
        for (std::size_t j = 0; j < f.hunks.size(); ++j) {
            if (is_untracked) {
                states[{i, j}] = HunkStageState::Unstaged;
                continue;
            }
            auto [old_span, new_span] = hunk_spans(f.hunks[j]);
            bool in_worktree = touches(unstaged, f.path, new_span, true);
            bool in_index = touches(staged, f.path, old_span, false);
            // A change still in the worktree diff is not staged yet, and one in the cached diff
            // is. Touching both means that only some of the hunk's lines have reached the index.
            states[{i, j}] = in_worktree && in_index ? HunkStageState::Partial
                             : in_worktree           ? HunkStageState::Unstaged
                                                     : HunkStageState::Staged;
        }
    }
    return states;
}

Result<void> stage_hunk_in_parts(std::string_view repo, FileDiff const& file, std::size_t hunk,
                                 bool whole_file) {
    auto first = stage_hunk(repo, file, hunk, whole_file);
    // A failed whole-file stage has no smaller pieces to try, so its error goes straight back.
    if (first || whole_file) return first;
    return apply_in_parts(repo, file, hunk, std::move(first).error(), false);
}

Result<void> unstage_hunk_in_parts(std::string_view repo, FileDiff const& file, std::size_t hunk) {
    auto first = unstage_hunk(repo, file, hunk);
    if (first) return first;
    return apply_in_parts(repo, file, hunk, std::move(first).error(), true);
}

}  // namespace app::collection_git::git_repo
