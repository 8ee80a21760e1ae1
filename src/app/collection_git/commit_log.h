// Reading commits from git: the graph log over all branches, one file's
// history followed through renames, the current branch's history, the three
// parts of one commit's details, recent commit authors, and the summary and
// details convention of operation messages. Used by the graph page, the
// history list, the details panel and the co-author picker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace app::collection_git {

enum class RefKind { Head, Branch, RemoteBranch, Tag };

struct RefLabel {
    std::string name;
    RefKind kind = RefKind::Branch;
    friend bool operator==(RefLabel const&, RefLabel const&) = default;
};

struct GraphCommit {
    std::string sha;
    std::vector<std::string> parents;
    std::string subject;
    std::string author;
    std::int64_t time = 0;
    std::vector<RefLabel> refs;
    friend bool operator==(GraphCommit const&, GraphCommit const&) = default;
};

struct HistoryCommit {
    std::string sha;
    std::string subject;
    std::string author;
    std::string email;
    std::int64_t time = 0;
    std::vector<std::string> tags;
    friend bool operator==(HistoryCommit const&, HistoryCommit const&) = default;
};

struct CommitFile {
    std::string path;
    std::optional<std::string> old_path;
    char status = 'M';
    friend bool operator==(CommitFile const&, CommitFile const&) = default;
};

struct CommitDetails {
    std::string sha;
    std::string author;
    std::string email;
    std::int64_t time = 0;
    std::string message;
    std::vector<CommitFile> files;
    std::uint64_t added = 0;
    std::uint64_t removed = 0;
};

struct CommitHeader {
    std::string sha;
    std::string author;
    std::string email;
    std::int64_t time = 0;
    std::string message;
    friend bool operator==(CommitHeader const&, CommitHeader const&) = default;
};

struct CommitAuthor {
    std::string name;
    std::string email;
    friend bool operator==(CommitAuthor const&, CommitAuthor const&) = default;
};

inline constexpr char kFieldSeparator = '\x1f';
inline constexpr char kDetailsSeparator = '\x1e';

namespace git_repo {

std::vector<GraphCommit> graph_log(std::string_view repo, std::size_t count);
platform::Result<std::vector<GraphCommit>> path_history(std::string_view repo, std::string_view path,
                                                        std::size_t count);
platform::Result<std::vector<GraphCommit>> graph_commits(std::string_view repo,
                                                         std::optional<std::string_view> path,
                                                         std::size_t count);
std::vector<HistoryCommit> history_log(std::string_view repo, std::size_t count);
std::optional<std::string> head_log_failure(std::string_view repo);
std::optional<CommitHeader> commit_header(std::string_view repo, std::string_view sha);
std::vector<CommitFile> commit_files(std::string_view repo, std::string_view sha);
std::pair<std::uint64_t, std::uint64_t> commit_line_totals(std::string_view repo, std::string_view sha);
std::vector<CommitAuthor> log_authors(std::string_view repo, std::size_t scan_count, std::size_t limit);

// Parsers of the output of the commands above.
std::vector<GraphCommit> parse_graph_log(std::string_view output);
std::vector<HistoryCommit> parse_history_log(std::string_view output);
std::vector<RefLabel> parse_ref_labels(std::string_view field);
std::optional<CommitHeader> parse_commit_header(std::string_view output);
std::vector<CommitFile> parse_name_status(std::string_view output);
std::pair<std::uint64_t, std::uint64_t> parse_numstat_totals(std::string_view output);
std::vector<CommitAuthor> parse_log_authors(std::string_view output, std::string_view own_email,
                                            std::size_t limit);
// Each commit's only parent becomes the next commit of the list.
void linearise_parents(std::vector<GraphCommit>& commits);

}  // namespace git_repo

std::string join_summary_details(std::string_view summary, std::string_view details);
std::pair<std::string, std::optional<std::string>> split_summary_details(std::string_view text);

}  // namespace app::collection_git
