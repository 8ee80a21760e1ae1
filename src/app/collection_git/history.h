// Helpers shared by the commit graph, the history list, the details panel
// and the commit card: the commit message search, the split of a message
// into subject and body, the changed-file rows of a commit (flat or as a
// folder tree), and a commit's page on its hosting site.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/collection_git/commit_log.h"
#include "platform/result.h"

namespace app::collection_git {

struct HostingWebBase {
    std::string base;  // https://<host>/<owner>/<name>
    std::string site;  // "GitHub", "GitLab", "Codeberg" or "Bitbucket"
    friend bool operator==(HostingWebBase const&, HostingWebBase const&) = default;
};

enum class CommitFileRowKind { Folder, File };

struct CommitFileRow {
    CommitFileRowKind kind = CommitFileRowKind::File;
    std::size_t file_index = 0;
    std::string name;
    std::size_t depth = 0;
    friend bool operator==(CommitFileRow const&, CommitFileRow const&) = default;
};

std::vector<CommitFileRow> commit_file_rows(std::vector<CommitFile> const& files, bool tree);

std::optional<HostingWebBase> parse_hosting_web_base(std::string_view remote_url);
std::string commit_url(HostingWebBase const& web, std::string_view sha);

namespace git_repo {

// Hashes of the commits on any branch whose message holds `query` literally.
platform::Result<std::vector<std::string>> search_commits(std::string_view repo, std::string_view query,
                                                          bool case_sensitive,
                                                          std::optional<std::string_view> path);

std::pair<std::string, std::string> split_commit_message(std::string_view message);

// The web base of the upstream's remote, else "origin", else the first remote.
std::optional<HostingWebBase> remote_web_base(std::string_view repo, std::vector<std::string> const& remotes,
                                              std::optional<std::string_view> upstream);

}  // namespace git_repo
}  // namespace app::collection_git
