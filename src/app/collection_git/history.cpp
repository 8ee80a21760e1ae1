/*
 * Turns commit data into what the history views show: file rows, a split message, matching hashes
 * and a web link. For the link, remote_web_base picks a remote and asks git for its URL, and
 * parse_hosting_web_base reduces that to a base address and a site name. commit_url later finds
 * the path for that site name in the same kHostingSites table, so the name is the key that ties
 * the two steps together.
 */
#include "app/collection_git/history.h"

#include <algorithm>

#include "app/collection_git/git_runner.h"
#include "app/collection_git/git_text.h"
#include "app/collection_git/remote_url.h"

namespace app::collection_git {
namespace {

// Keeps empty parts: "a//b" gives "a", "" and "b", and an empty path gives one empty part. The
// result therefore has at least one element, which back() in commit_file_rows relies on. The parts
// are views into the caller's text.
std::vector<std::string_view> split_slash(std::string_view path) {
    std::vector<std::string_view> parts;
    for (;;) {
        auto at = path.find('/');
        parts.push_back(path.substr(0, at));
        if (at == std::string_view::npos) return parts;
        path.remove_prefix(at + 1);
    }
}

}  // namespace

std::vector<CommitFileRow> commit_file_rows(std::vector<CommitFile> const& files, bool tree) {
    // Sorts indices instead of the files, so each file row can still name its place in the
    // caller's list.
    std::vector<std::size_t> order(files.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return files[a].path < files[b].path; });
    std::vector<CommitFileRow> rows;
    if (!tree) {
        for (auto i : order) rows.push_back({CommitFileRowKind::File, i, files[i].path, 0});
        return rows;
    }
    std::vector<std::string_view> stack;
    for (auto i : order) {
        auto parts = split_slash(files[i].path);
        auto name = parts.back();
        parts.pop_back();
        // `stack` holds the folders open after the previous file. Going from a/b/x to a/c/y,
        // `keep` is 1, so b is closed and only c gets a new row, at depth 1. The sort puts paths
        // with a common folder next to each other, so a folder gets one row.
        std::size_t keep = 0;
        while (keep < stack.size() && keep < parts.size() && stack[keep] == parts[keep]) ++keep;
        stack.resize(keep);
        for (std::size_t k = keep; k < parts.size(); ++k) {
            rows.push_back({CommitFileRowKind::Folder, 0, std::string(parts[k]), stack.size()});
            stack.push_back(parts[k]);
        }
        rows.push_back({CommitFileRowKind::File, i, std::string(name), parts.size()});
    }
    return rows;
}

std::optional<HostingWebBase> parse_hosting_web_base(std::string_view remote_url) {
    if (trim_unicode(remote_url).size() <= 3) return std::nullopt;
    auto parts = split_remote_url(remote_url);
    if (!parts) return std::nullopt;
    auto path = parts->path;
    while (path.starts_with('/')) path.remove_prefix(1);
    while (path.ends_with('/')) path.remove_suffix(1);
    // Comes after the slash trimming, so "owner/name.git/" loses its suffix as well.
    if (path.ends_with(".git")) path.remove_suffix(4);
    auto segments = split_slash(path);
    // An owner and a name are the minimum; deeper paths, such as nested groups, pass and are kept
    // whole in the base.
    if (segments.size() < 2) return std::nullopt;
    for (auto s : segments)
        if (s.empty()) return std::nullopt;
    for (auto const& site : kHostingSites)
        if (parts->host == site.host)
            return HostingWebBase{"https://" + std::string(site.host) + "/" + std::string(path),
                                  std::string(site.site)};
    return std::nullopt;
}

std::string commit_url(HostingWebBase const& web, std::string_view sha) {
    std::string_view commit_path = "/commit/";
    for (auto const& site : kHostingSites)
        if (web.site == site.site) commit_path = site.commit_path;
    return web.base + std::string(commit_path) + std::string(sha);
}

namespace git_repo {

Result<std::vector<std::string>> search_commits(std::string_view repo, std::string_view query,
                                                bool case_sensitive, std::optional<std::string_view> path) {
    // The query is joined to --grep= so that one starting with a dash is still taken as the
    // pattern. The "--" below does the same for the path.
    std::vector<std::string> args{"log", "--all", "--format=%H", "--fixed-strings",
                                  "--grep=" + std::string(query)};
    if (!case_sensitive) args.emplace_back("--regexp-ignore-case");
    if (path) {
        args.emplace_back("--");
        args.emplace_back(*path);
    }
    auto out = TRY(run_git(repo, args));
    std::vector<std::string> hashes;
    for (auto line : split_lines(out))
        if (auto h = trim_unicode(line); !h.empty()) hashes.emplace_back(h);
    return hashes;
}

std::pair<std::string, std::string> split_commit_message(std::string_view message) {
    auto nl = message.find('\n');
    if (nl == std::string_view::npos) return {std::string(trim_unicode(message)), std::string()};
    // Trimming both ends of the body also removes the blank line that usually follows the subject.
    return {std::string(trim_unicode_end(message.substr(0, nl))),
            std::string(trim_unicode(message.substr(nl + 1)))};
}

std::optional<HostingWebBase> remote_web_base(std::string_view repo, std::vector<std::string> const& remotes,
                                              std::optional<std::string_view> upstream) {
    auto known = [&](std::string_view name) {
        return std::find(remotes.begin(), remotes.end(), name) != remotes.end();
    };
    std::optional<std::string> remote;
    if (upstream) {
        // "origin/main" gives "origin". The name counts only if it is a listed remote; otherwise
        // the fallbacks below decide.
        auto name = upstream->substr(0, upstream->find('/'));
        if (known(name)) remote = std::string(name);
    }
    if (!remote && known("origin")) remote = "origin";
    if (!remote && !remotes.empty()) remote = remotes.front();
    if (!remote) return std::nullopt;
    auto url = run_git_trimmed(repo, {"remote", "get-url", *remote});
    if (!url || url->empty()) return std::nullopt;
    return parse_hosting_web_base(*url);
}

}  // namespace git_repo
}  // namespace app::collection_git
