/*
 * Runs git for a working tree, commit, stash or revision range and turns the output into FileDiff
 * records under one shared line budget. Commits, stashes and ranges go straight through
 * parse_diff_text. The working tree is driven by the status entries instead: one git call covers
 * the ordinary files, its sections are looked up by path, and conflicted or untracked files are
 * read from disk. The numstat functions at the end only count lines.
 */
#include "app/collection_git/diff_read.h"

#include <fmt/format.h>

#include <filesystem>
#include <unordered_map>

#include "app/collection_git/git_runner.h"
#include "app/collection_git/git_text.h"
#include "app/collection_git/repo_queries.h"
#include "app/collection_git/worktree_file.h"

namespace app::collection_git::git_repo {
namespace {

using platform::fail;

constexpr std::string_view kContext = "-U4";

bool is_untracked(GitStatusEntry const& e) { return e.index_status == '?' && e.worktree_status == '?'; }

std::string stash_ref(std::size_t n) { return "stash@{" + std::to_string(n) + "}"; }

// symlink_status does not follow links, so a link to a missing target still counts as present.
// Errors other than "not found" give another type and do not count as gone.
bool gone(std::string const& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found;
}

// A file that left the working tree after the status was read (a save's
// short-lived temporary file, renamed into place meanwhile) has nothing to
// show; only a file still there that cannot be read fails the diff.
Result<FileDiff> synthesize_added(std::string_view repo, GitStatusEntry const& entry, std::size_t budget) {
    auto full = (std::filesystem::path(repo) / std::filesystem::path(entry.path)).string();
    auto read = read_worktree_file_lines(full, budget);
    FileDiff file;
    file.path = entry.path;
    // A name git could not give as UTF-8 (it reads with U+FFFD) names no file
    // here either; that still fails, saying which.
    bool const lossy = entry.path.find("\xEF\xBF\xBD") != std::string::npos;
    if (!read && !lossy && gone(full)) return file;
    if (!read) return fail(fmt::format("Could not read {}: {}", entry.path, read.error().message));
    if (read->binary) {
        file.binary = true;
        return file;
    }
    // The counts cover the whole file although only the budget's lines are kept: 5000 lines with
    // 2000 kept give 5000 added, 3000 omitted and the header "@@ -0,0 +1,5000 @@".
    file.added = read->total_lines;
    file.omitted_lines = read->total_lines - read->lines.size();
    if (!read->lines.empty()) {
        DiffHunk hunk{fmt::format("@@ -0,0 +1,{} @@", read->total_lines), {}};
        std::uint64_t n = 0;
        for (auto& line : read->lines)
            hunk.lines.push_back(DiffLine{std::nullopt, ++n, std::move(line), DiffLineKind::Added});
        file.hunks.push_back(std::move(hunk));
    }
    return file;
}

}  // namespace

std::vector<std::string> diff_command(std::vector<std::string> head, std::string_view context,
                                      std::vector<std::string> const& tail) {
    // "-c" is an option of git itself and must stand before the subcommand in `head`. Turning
    // quotePath off leaves non-ASCII names unescaped, so that section paths can equal the paths of
    // the status entries.
    std::vector<std::string> args{"-c", "core.quotePath=false"};
    args.insert(args.end(), head.begin(), head.end());
    args.insert(args.end(), {"--no-color", "--no-ext-diff", std::string(context)});
    args.insert(args.end(), tail.begin(), tail.end());
    return args;
}

std::vector<std::string> path_arguments(std::vector<std::string> const& paths) {
    // 100 paths are still passed, 101 give no arguments at all. The wider diff does no harm to
    // read_project_diff, which looks up only the paths of its entries.
    if (paths.size() > kMaxCommandPaths) return {};
    // After "--" git takes every argument as a path, even one that looks like an option or a
    // revision.
    std::vector<std::string> args{"--"};
    args.insert(args.end(), paths.begin(), paths.end());
    return args;
}

std::vector<FileDiff> parse_diff_text(std::string_view text) {
    auto sections = split_diff_sections(text);
    if (sections.size() > kDiffFileLimit) sections.resize(kDiffFileLimit);
    std::vector<FileDiff> files;
    files.reserve(sections.size());
    LineBudget budget;
    for (auto& [path, section] : sections) {
        // Files past the budget stay in the list as skipped records, so it still names every file
        // up to the limit.
        if (budget.used_up()) {
            files.push_back(skipped_file(std::move(path)));
            continue;
        }
        files.push_back(parse_file_diff(std::move(path), section, budget.for_file()));
        budget.take(files.back());
    }
    return files;
}

Result<std::vector<FileDiff>> read_project_diff(std::string_view repo,
                                                std::vector<GitStatusEntry> const& entries, DiffScope scope) {
    std::vector<FileDiff> files;
    if (entries.empty()) return files;
    // In a repository without a commit "diff HEAD" would fail, so the Head scope runs no git diff
    // then and builds the files from disk.
    bool has_commit = run_git_trimmed(repo, {"rev-parse", "--verify", "-q", "HEAD"}).has_value();

    std::vector<std::string> picked;
    // Conflicted files are shown by their marker blocks and untracked ones do not appear in git's
    // diff, so neither is asked for.
    for (auto const& e : entries)
        if (!is_conflicted(e.index_status, e.worktree_status) && !is_untracked(e)) picked.push_back(e.path);

    std::unordered_map<std::string, std::string> sections;
    // An empty `picked` must not reach the command: a bare "--" names no path, and git would diff
    // the whole repository.
    if (!picked.empty() && !(scope == DiffScope::Head && !has_commit)) {
        std::vector<std::string> head = scope == DiffScope::Head ? std::vector<std::string>{"diff", "HEAD"}
                                        : scope == DiffScope::Staged
                                            ? std::vector<std::string>{"diff", "--cached"}
                                            : std::vector<std::string>{"diff"};
        auto text = TRY(run_git(repo, diff_command(std::move(head), kContext, path_arguments(picked))));
        for (auto& [path, section] : split_diff_sections(text))
            sections[std::move(path)] = std::move(section);
    }

    LineBudget budget;
    files.reserve(entries.size());
    for (auto const& e : entries) {
        // Takes nothing from the line budget. If the file cannot be read, the record stays without
        // conflicts and the other files are still shown.
        if (is_conflicted(e.index_status, e.worktree_status)) {
            FileDiff file;
            file.path = e.path;
            auto full = (std::filesystem::path(repo) / std::filesystem::path(e.path)).string();
            if (auto bytes = read_worktree_bytes(full))
                file.conflicts = parse_conflicts(decode_lossy(*bytes));
            files.push_back(std::move(file));
            continue;
        }
        auto found = sections.find(e.path);
        // Staged never reads from disk, as the working file may differ from what is in the index.
        bool synthesize =
            found == sections.end() && scope != DiffScope::Staged && (is_untracked(e) || !has_commit);
        // Nothing to show in this scope still yields a record with the path, so a successful
        // result has one record per entry, in the same order.
        if (found == sections.end() && !synthesize) {
            FileDiff file;
            file.path = e.path;
            files.push_back(std::move(file));
            continue;
        }
        if (budget.used_up()) {
            files.push_back(skipped_file(e.path));
            continue;
        }
        if (found != sections.end())
            files.push_back(parse_file_diff(e.path, found->second, budget.for_file()));
        else
            files.push_back(TRY(synthesize_added(repo, e, budget.for_file())));
        budget.take(files.back());
    }
    return files;
}

Result<std::vector<FileDiff>> commit_diff(std::string_view repo, std::string_view commit) {
    // The empty format leaves out the commit's message and author, so the output is diff text
    // alone.
    auto text = TRY(run_git(repo, diff_command({"show", "--format="}, kContext, {std::string(commit)})));
    return parse_diff_text(text);
}

Result<std::vector<FileDiff>> stash_diff(std::string_view repo, std::size_t index) {
    std::string ref = stash_ref(index);
    // A stash's first parent is the commit it was made on, so this is the change to tracked files.
    auto text = TRY(run_git(repo, diff_command({"diff"}, kContext, {ref + "^1", ref})));
    // The third parent exists only when the stash was made with untracked files. If showing it
    // fails, the tracked part is returned alone.
    if (run_git_trimmed(repo, {"rev-parse", "--verify", "-q", ref + "^3"})) {
        if (auto untracked = run_git(repo, diff_command({"show", "--format="}, kContext, {ref + "^3"}))) {
            // Sections are recognised only at the start of a line, so the appended diff must not
            // run on from the last one.
            if (!text.empty() && text.back() != '\n') text += '\n';
            text += *untracked;
        }
    }
    return parse_diff_text(text);
}

Result<std::vector<FileDiff>> range_diff(std::string_view repo, std::string_view range) {
    auto text = TRY(run_git(repo, diff_command({"diff", std::string(range)}, kContext, {})));
    return parse_diff_text(text);
}

std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> parse_numstat_z(std::string_view output) {
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> counts;
    while (!output.empty()) {
        auto nul = output.find('\0');
        // Each record is "added<tab>removed<tab>path" ended by a NUL, so "3\t1\ta.txt" gives a.txt
        // the pair 3 and 1. Without a NUL the rest of the output is the last record.
        auto record = output.substr(0, nul);
        output.remove_prefix(nul == std::string_view::npos ? output.size() : nul + 1);
        auto t1 = record.find('\t');
        if (t1 == std::string_view::npos) continue;
        auto t2 = record.find('\t', t1 + 1);
        if (t2 == std::string_view::npos) continue;
        auto added = read_unsigned(trim_unicode(record.substr(0, t1)));
        auto removed = read_unsigned(record.substr(t1 + 1, t2 - t1 - 1));
        // Binary files have "-" in place of both counts, which read_unsigned refuses, so they are
        // left out of the map.
        if (!added || !removed) continue;
        counts[std::string(record.substr(t2 + 1))] = {*added, *removed};
    }
    return counts;
}

std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> diff_paths(std::string_view repo) {
    // With renames off each record holds a single path; a rename under -z would put its two names
    // in separate NUL-ended fields, which the parser does not read.
    auto out = run_git(repo, {"diff", "HEAD", "--numstat", "--no-renames", "-z"});
    if (!out) return {};
    return parse_numstat_z(*out);
}

}  // namespace app::collection_git::git_repo
