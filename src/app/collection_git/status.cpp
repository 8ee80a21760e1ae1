/*
 * Reads git's porcelain status into a GitStatus and classifies the two status letters of an entry.
 * git_status runs the command and hands the NUL-separated output to parse_status_output, which
 * passes the "## " header to parse_branch_line and makes entries of the rest. The parsers fill in
 * a status given by the caller and leave unmentioned fields as they were, so it should start out
 * fresh. Folder comparison works on path text alone, while finding a repository's top asks git.
 */
#include "app/collection_git/status.h"

#include <charconv>
#include <filesystem>

#include "app/collection_git/git_runner.h"
#include "app/collection_git/git_text.h"

namespace app::collection_git {
namespace {

// A leading plus is dropped by hand because from_chars refuses it. Anything that is not wholly a
// number, or is too large, counts as 0.
std::uint64_t read_count(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

// Takes the header without its "## ", such as "main...origin/main [ahead 2, behind 1]". Ref names
// cannot contain spaces, "[" or "..", so these marks split it without ambiguity.
void parse_branch_line(std::string_view line, GitStatus& status) {
    std::string_view head = line;
    std::string_view tracking;
    if (auto at = line.find(" ["); at != std::string_view::npos) {
        head = line.substr(0, at);
        tracking = line.substr(at + 2);
        while (tracking.ends_with(']')) tracking.remove_suffix(1);
    }
    constexpr std::string_view kNoCommits = "No commits yet on ";
    if (head.starts_with(kNoCommits)) {
        status.branch = std::string(head.substr(kNoCommits.size()));
    } else if (head.starts_with("HEAD (no branch)")) {
        status.branch.reset();
    } else if (auto dots = head.find("..."); dots != std::string_view::npos) {
        status.branch = std::string(head.substr(0, dots));
        status.upstream = std::string(head.substr(dots + 3));
    } else {
        status.branch = std::string(head);
    }
    // Each round takes one item: "ahead 2, behind 1" yields 2, then 1. The last item has no comma
    // and empties the text, which ends the loop; unknown items are ignored.
    while (!tracking.empty()) {
        auto comma = tracking.find(", ");
        auto item = tracking.substr(0, comma);
        tracking = comma == std::string_view::npos ? std::string_view() : tracking.substr(comma + 2);
        if (item == "gone")
            status.upstream_gone = true;
        else if (item.starts_with("ahead "))
            status.ahead = read_count(item.substr(6));
        else if (item.starts_with("behind "))
            status.behind = read_count(item.substr(7));
    }
}

void parse_status_output(std::string_view output, GitStatus& status) {
    // The fields are views into the output, so it must stay alive until the entries have copied
    // their paths.
    std::vector<std::string_view> fields;
    while (!output.empty()) {
        auto nul = output.find('\0');
        auto field = output.substr(0, nul);
        if (!field.empty()) fields.push_back(field);
        if (nul == std::string_view::npos) break;
        output.remove_prefix(nul + 1);
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        auto field = fields[i];
        if (field.starts_with("## ")) {
            parse_branch_line(field.substr(3), status);
            continue;
        }
        if (field.size() < 2) continue;
        GitStatusEntry entry;
        entry.index_status = field[0];
        entry.worktree_status = field[1];
        // The layout is two letters, a space, then the path, so the path starts at offset 3.
        if (field.size() > 3) entry.path = std::string(field.substr(3));
        // With -z the new path comes first and the old one in the next field.
        // A rename seen only in the work tree (an intent-to-add file) has
        // that field too; read as an entry it would list a bogus path.
        auto renamed = [](char c) { return c == 'R' || c == 'C'; };
        if ((renamed(entry.index_status) || renamed(entry.worktree_status)) && i + 1 < fields.size())
            entry.orig_path = std::string(fields[++i]);
        status.entries.push_back(std::move(entry));
    }
}

platform::Result<GitStatus> git_status(std::string_view folder, bool with_branch) {
    // With -z paths arrive unquoted and may hold spaces or newlines, which the parser relies on.
    // Listing all untracked files names each one instead of just its directory.
    std::vector<std::string> args{"status", "--porcelain=v1", "-z"};
    if (with_branch) args.emplace_back("-b");
    args.emplace_back("--untracked-files=all");
    auto out = TRY(run_git(folder, args));
    GitStatus status;
    status.folder = std::string(folder);
    parse_status_output(out, status);
    return status;
}

// Joins the path's parts with NUL, which no path can contain. "/a//b/" and "/a/./b" give the same
// identity; ".." and symbolic links are not resolved, and a leading "." is kept, so "./a" differs
// from "a".
std::string folder_identity(std::string_view folder) {
    std::string out;
    bool first = true;
    for (auto const& part : std::filesystem::path(std::string(folder))) {
        auto name = part.string();
        if (name.empty() || (name == "." && !first)) continue;
        if (!first) out += '\0';
        out += name;
        first = false;
    }
    return out;
}

bool same_folder(std::string_view a, std::string_view b) { return folder_identity(a) == folder_identity(b); }

namespace git_repo {

// Gives a value only when the folder is itself the top of a work tree. From a subfolder the first
// line is "../" and the result is empty, even though git knows the top.
std::optional<std::string> repo_root(std::string_view folder) {
    auto out = run_git(folder, {"rev-parse", "--show-cdup", "--show-toplevel"});
    if (!out) return std::nullopt;
    // --show-cdup prints an empty line at the top; split_lines keeps it.
    std::vector<std::string_view> lines;
    // Split from the untrimmed output, since trimming would remove the empty first line that marks
    // the top.
    std::string_view rest = *out;
    while (!rest.empty()) {
        auto nl = rest.find('\n');
        lines.push_back(rest.substr(0, nl));
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    if (lines.size() < 2) return std::nullopt;
    auto up = trim_unicode(lines[0]);
    auto top = trim_unicode(lines[1]);
    if (!up.empty() || top.empty()) return std::nullopt;
    return std::string(top);
}

// Covers git's unmerged pairs: any with a U, plus both added (AA) and both deleted (DD).
bool is_conflicted(char x, char y) {
    return x == 'U' || y == 'U' || (x == 'A' && y == 'A') || (x == 'D' && y == 'D');
}

// The order of tests matters. A work-tree deletion is checked before the staged letter, so (M, D)
// is Deleted, and (space, A), an intent-to-add file, is Added.
GitChangeKind change_kind(char x, char y) {
    if (x == 'U') return GitChangeKind::Conflicted;
    if (x == '?' && y == '?') return GitChangeKind::Untracked;
    if (y == 'U') return GitChangeKind::Conflicted;
    if (y == 'A') return x == 'A' ? GitChangeKind::Conflicted : GitChangeKind::Added;
    if (y == 'D') return x == 'D' ? GitChangeKind::Conflicted : GitChangeKind::Deleted;
    // The staged letter decides, so a staged addition that was edited again
    // (A, M) stays an addition and a staged rename (R, M) a rename.
    char letter = x == ' ' ? y : x;
    if (letter == 'A') return GitChangeKind::Added;
    if (letter == 'R' || letter == 'C') return GitChangeKind::Renamed;
    if (letter == 'D') return GitChangeKind::Deleted;
    // Other letters, such as T for a type change, count as modified.
    return GitChangeKind::Modified;
}

}  // namespace git_repo
}  // namespace app::collection_git
