/*
 * Runs git commands and turns their text into commit records. The log readers use format strings
 * that put the unit separator between fields, and the matching parsers take those fields by
 * position, so a format and its parser must change together. The line parsers skip lines with too
 * few fields. Readers that return plain lists or totals show a git failure as an empty result;
 * graph_commits tells a broken history from an empty one by asking head_log_failure.
 */
#include "app/collection_git/commit_log.h"

#include <unicode/utf8.h>

#include <limits>

#include "app/collection_git/diff_model.h"
#include "app/collection_git/git_errors.h"
#include "app/collection_git/git_runner.h"
#include "app/collection_git/git_text.h"

namespace app::collection_git {
namespace {

// The subject is used instead of the full message because parse_graph_log expects each commit on
// one line.
constexpr std::string_view kGraphFormat = "--pretty=format:%H%x1f%P%x1f%s%x1f%an%x1f%ct%x1f%D";

// With max_fields set, the last field keeps the rest of the text: "a,b,c" with a limit of 2 gives
// "a" and "b,c". Even empty text gives one field, so callers may read the first without checking.
// The views point into text, which must outlive them.
std::vector<std::string_view> split_at(std::string_view text, char sep, std::size_t max_fields = 0) {
    std::vector<std::string_view> fields;
    for (;;) {
        if (max_fields != 0 && fields.size() + 1 == max_fields) break;
        auto at = text.find(sep);
        if (at == std::string_view::npos) break;
        fields.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    fields.push_back(text);
    return fields;
}

// Pieces between runs of Unicode white space.
std::vector<std::string> split_white_space(std::string_view text) {
    std::vector<std::string> pieces;
    std::string piece;
    auto const* s = reinterpret_cast<std::uint8_t const*>(text.data());
    auto n = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < n) {
        std::int32_t at = i;
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c >= 0 && platform::text::is_white_space(static_cast<char32_t>(c))) {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece.append(text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(i - at)));
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

// Reads a signed decimal; empty, non-digit or out-of-range text gives 0, which cannot be told from
// a real zero.
std::int64_t read_time(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return 0;
    // Accumulated negatively so that the smallest value still reads.
    std::int64_t value = 0;
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        int digit = c - '0';
        // The division truncates toward zero, so this is the exact limit below which the next line
        // would overflow. With value at -922337203685477580, digit 8 passes and reaches the
        // minimum, while digit 9 is refused.
        if (value < (kMin + digit) / 10) return 0;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so its negation would overflow.
        if (value == kMin) return 0;
        return -value;
    }
    return value;
}

std::string count_arg(std::size_t count) { return "-n" + std::to_string(count); }

}  // namespace

namespace git_repo {

namespace {

// The trimmed, non-empty pieces of a reference field, separated by ", ".
std::vector<std::string_view> ref_pieces(std::string_view field) {
    std::vector<std::string_view> pieces;
    std::size_t pos = 0;
    while (pos <= field.size()) {
        auto at = field.find(", ", pos);
        auto piece =
            trim_unicode(field.substr(pos, at == std::string_view::npos ? std::string_view::npos : at - pos));
        pos = at == std::string_view::npos ? field.size() + 1 : at + 2;
        if (!piece.empty()) pieces.push_back(piece);
    }
    return pieces;
}

}  // namespace

// The order of the tests matters. Tags are taken before the slash test, so "tag: v1/rc" stays a
// tag, and "HEAD -> feature/x" becomes the Head label "feature/x" rather than a remote branch. A
// remote's HEAD, such as "origin/HEAD", is dropped since it only points to another branch.
std::vector<RefLabel> parse_ref_labels(std::string_view field) {
    std::vector<RefLabel> labels;
    for (auto piece : ref_pieces(field)) {
        if (piece == "HEAD")
            labels.push_back({"HEAD", RefKind::Head});
        else if (piece.starts_with("tag: "))
            labels.push_back({std::string(piece.substr(5)), RefKind::Tag});
        else if (piece.starts_with("HEAD -> "))
            labels.push_back({std::string(piece.substr(8)), RefKind::Head});
        else if (piece.ends_with("/HEAD"))
            continue;
        else if (piece.find('/') != std::string_view::npos)
            labels.push_back({std::string(piece), RefKind::RemoteBranch});
        else
            labels.push_back({std::string(piece), RefKind::Branch});
    }
    return labels;
}

std::vector<GraphCommit> parse_graph_log(std::string_view output) {
    std::vector<GraphCommit> commits;
    for (auto line : split_lines(output)) {
        auto f = split_at(line, kFieldSeparator);
        if (f.size() < 5) continue;
        GraphCommit c;
        c.sha = std::string(f[0]);
        c.parents = split_white_space(f[1]);
        c.subject = std::string(f[2]);
        c.author = std::string(f[3]);
        c.time = read_time(f[4]);
        if (f.size() > 5) c.refs = parse_ref_labels(f[5]);
        commits.push_back(std::move(c));
    }
    return commits;
}

std::vector<HistoryCommit> parse_history_log(std::string_view output) {
    std::vector<HistoryCommit> commits;
    for (auto line : split_lines(output)) {
        auto f = split_at(line, kFieldSeparator);
        if (f.size() < 5) continue;
        HistoryCommit c;
        c.sha = std::string(f[0]);
        c.subject = std::string(f[1]);
        c.author = std::string(f[2]);
        c.email = std::string(f[3]);
        c.time = read_time(f[4]);
        if (f.size() > 5) {
            for (auto piece : ref_pieces(f[5]))
                if (piece.size() > 5 && piece.starts_with("tag: ")) c.tags.emplace_back(piece.substr(5));
        }
        commits.push_back(std::move(c));
    }
    return commits;
}

// Filtering by path leaves out commits in between, so the real parents may not be in the list to
// link to. For A, B, C the result is A to B, B to C, and C without a parent.
void linearise_parents(std::vector<GraphCommit>& commits) {
    for (std::size_t i = 0; i < commits.size(); ++i) {
        commits[i].parents.clear();
        if (i + 1 < commits.size()) commits[i].parents.push_back(commits[i + 1].sha);
    }
}

std::optional<CommitHeader> parse_commit_header(std::string_view output) {
    // The limit of 5 leaves the message whole even if it contains the separator. The output is not
    // split into lines, as the message may span several.
    auto f = split_at(output, kFieldSeparator, 5);
    if (f.size() < 4) return std::nullopt;
    CommitHeader h;
    h.sha = std::string(f[0]);
    h.author = std::string(f[1]);
    h.email = std::string(f[2]);
    // The fourth field ends the output when there is no message field.
    h.time = read_time(f.size() > 4 ? f[3] : trim_unicode(f[3]));
    if (f.size() > 4) h.message = std::string(trim_unicode(f[4]));
    return h;
}

std::vector<CommitFile> parse_name_status(std::string_view output) {
    std::vector<CommitFile> files;
    for (auto line : split_lines(output)) {
        auto f = split_at(line, '\t');
        if (f[0].empty() || f.size() < 2) continue;
        CommitFile file;
        // Git appends a similarity score to renames and copies, as in "R100"; only the letter is
        // kept.
        file.status = f[0].front();
        if ((file.status == 'R' || file.status == 'C') && f.size() > 2) {
            file.path = std::string(f[2]);
            file.old_path = std::string(f[1]);
        } else {
            file.path = std::string(f[1]);
        }
        files.push_back(std::move(file));
    }
    return files;
}

std::pair<std::uint64_t, std::uint64_t> parse_numstat_totals(std::string_view output) {
    std::uint64_t added = 0, removed = 0;
    for (auto line : split_lines(output)) {
        auto f = split_at(line, '\t');
        if (f.size() < 2) continue;
        auto a = read_unsigned(f[0]);
        auto r = read_unsigned(f[1]);
        // Git prints dashes in place of counts for binary files; a row is added only when both
        // counts can be read.
        if (!a || !r) continue;
        added += *a;
        removed += *r;
    }
    return {added, removed};
}

std::vector<CommitAuthor> parse_log_authors(std::string_view output, std::string_view own_email,
                                            std::size_t limit) {
    if (limit == 0) limit = 1;
    std::string own = ascii_lower(own_email);
    std::vector<CommitAuthor> authors;
    std::vector<std::string> seen;
    for (auto line : split_lines(output)) {
        if (authors.size() >= limit) break;
        auto sep = line.find(kFieldSeparator);
        if (sep == std::string_view::npos) continue;
        auto email = line.substr(sep + 1);
        if (email.empty()) continue;
        auto key = ascii_lower(email);
        // Emails are compared in lower case, and the first spelling met is the one returned. An
        // empty own_email excludes nobody, because lines with no email were skipped above.
        if (key == own) continue;
        bool known = false;
        for (auto const& s : seen) known = known || s == key;
        if (known) continue;
        seen.push_back(key);
        authors.push_back({std::string(line.substr(0, sep)), std::string(email)});
    }
    return authors;
}

std::vector<GraphCommit> graph_log(std::string_view repo, std::size_t count) {
    auto out = run_git(repo, {"log", "--all", "--topo-order", count_arg(count), std::string(kGraphFormat)});
    if (!out) return {};
    return parse_graph_log(*out);
}

Result<std::vector<GraphCommit>> path_history(std::string_view repo, std::string_view path,
                                              std::size_t count) {
    // Without a first commit HEAD does not resolve and git log would fail, so this case is
    // answered with an empty list, not an error.
    if (!run_git_trimmed(repo, {"rev-parse", "--verify", "-q", "HEAD"})) return std::vector<GraphCommit>{};
    // --follow carries the history through renames; the "--" keeps a path from being taken for a
    // revision.
    auto out = TRY(run_git(repo, {"-c", "core.quotePath=false", "log", "--follow", count_arg(count),
                                  std::string(kGraphFormat), "--", std::string(path)}));
    auto commits = parse_graph_log(out);
    linearise_parents(commits);
    return commits;
}

Result<std::vector<GraphCommit>> graph_commits(std::string_view repo, std::optional<std::string_view> path,
                                               std::size_t count) {
    std::vector<GraphCommit> commits;
    if (path)
        commits = TRY(path_history(repo, *path, count));
    else
        commits = graph_log(repo, count);
    auto failure = head_log_failure(repo);
    // The failure is reported only for the whole graph and only when it came back empty; otherwise
    // the commits that could be read are returned. With a path, an error from its log has already
    // been returned by TRY.
    if (failure && !path && commits.empty()) return platform::fail(std::move(*failure));
    return commits;
}

std::vector<HistoryCommit> history_log(std::string_view repo, std::size_t count) {
    auto out =
        run_git(repo, {"log", count_arg(count), "--pretty=format:%H%x1f%s%x1f%an%x1f%ae%x1f%ct%x1f%D"});
    if (!out) return {};
    return parse_history_log(*out);
}

std::optional<std::string> head_log_failure(std::string_view repo) {
    // rev-parse only resolves the name, while log has to read the commit. A HEAD that resolves but
    // cannot be logged is a failure; one that does not resolve, as in a new repository, is not.
    if (!run_git_trimmed(repo, {"rev-parse", "--verify", "-q", "HEAD"})) return std::nullopt;
    auto log = run_git_trimmed(repo, {"log", "-n1", "--format=%H"});
    if (log) return std::nullopt;
    return classify_git_error(log.error().message);
}

std::optional<CommitHeader> commit_header(std::string_view repo, std::string_view sha) {
    auto out = run_git(repo, {"show", "-s", "--format=%H%x1f%an%x1f%ae%x1f%ct%x1f%B", std::string(sha)});
    if (!out) return std::nullopt;
    return parse_commit_header(*out);
}

std::vector<CommitFile> commit_files(std::string_view repo, std::string_view sha) {
    // --first-parent compares a merge with its first parent, so the list holds what the merge
    // brought in. -M makes renames appear as R rows, and quotePath off keeps non-ASCII names
    // unescaped.
    auto out = run_git(repo, {"-c", "core.quotePath=false", "show", "--format=", "--name-status", "-M",
                              "--first-parent", std::string(sha)});
    if (!out) return {};
    return parse_name_status(*out);
}

std::pair<std::uint64_t, std::uint64_t> commit_line_totals(std::string_view repo, std::string_view sha) {
    auto out = run_git(repo, {"show", "--numstat", "--format=", std::string(sha)});
    if (!out) return {0, 0};
    return parse_numstat_totals(*out);
}

std::vector<CommitAuthor> log_authors(std::string_view repo, std::size_t scan_count, std::size_t limit) {
    auto own = run_git_trimmed(repo, {"config", "user.email"}).value_or(std::string());
    auto out = run_git(repo, {"log", count_arg(scan_count), "--pretty=format:%an%x1f%ae"});
    return parse_log_authors(out ? std::string_view(*out) : std::string_view(), own, limit);
}

}  // namespace git_repo

std::string join_summary_details(std::string_view summary, std::string_view details) {
    // Blank details add no separator, so splitting later reports no details rather than empty
    // ones. Details that are kept are not trimmed.
    if (trim_unicode(details).empty()) return std::string(summary);
    std::string out(summary);
    out += kDetailsSeparator;
    out += details;
    return out;
}

std::pair<std::string, std::optional<std::string>> split_summary_details(std::string_view text) {
    // The cut is at the first separator, so details may contain more of them but a summary must
    // not.
    auto at = text.find(kDetailsSeparator);
    if (at == std::string_view::npos) return {std::string(text), std::nullopt};
    return {std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
}

}  // namespace app::collection_git
