/*
 * Gathers one refresh into a single result, working from the request alone. `read_git_refresh`
 * settles the repository top, then reads the status, then decides whether the read is full. A
 * missing top or a failed status returns early. The status entries are hashed last by
 * `status_fingerprints`, and the second of its two hashes decides whether the line counts are read
 * again.
 */
#include "app/collection_git/panel/refresh_read.h"

#include <sys/stat.h>

#include <filesystem>
#include <string_view>

#include "app/collection_git/diff_read.h"
#include "app/collection_git/git_runner.h"
#include "app/storage/coordinator/storage_writer.h"
#include "platform/crypto/siphash.h"

namespace app::collection_git {
namespace {

using platform::crypto::SipHasher;

// Feeds eight bytes, lowest first, whatever the machine's byte order: 258 goes in as 2, 1 and six
// zeros.
void add_number(SipHasher& h, std::uint64_t n) {
    char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    h.update({b, 8});
}

// The closing 0xFF, a byte valid UTF-8 never contains, keeps neighbours apart: "ab", "c" and "a",
// "bc" hash differently.
void add_text(SipHasher& h, std::string_view t) {
    h.update(t);
    h.update("\xFF");
}

}  // namespace

// Only the first hash takes in the status letters and original paths, so staging a file moves it
// and leaves the second alone. Entries are hashed in the order given, so a reordered list gives
// other values.
std::pair<std::uint64_t, std::uint64_t> status_fingerprints(std::string_view root,
                                                            std::vector<GitStatusEntry> const& entries) {
    SipHasher by_entry(0, 0, 1, 3), by_path(0, 0, 1, 3);
    add_text(by_entry, root);
    add_text(by_path, root);
    std::string full(root);
    full += '/';
    auto const base = full.size();
    for (auto const& e : entries) {
        add_text(by_entry, e.path);
        // The marker says whether an original path follows. The explicit length 1 is needed, as a
        // view made from the literal "\x00" alone would be empty.
        by_entry.update(std::string_view(e.orig_path ? "\x01" : "\x00", 1));
        if (e.orig_path) add_text(by_entry, *e.orig_path);
        char letters[2] = {e.index_status, e.worktree_status};
        by_entry.update({letters, 2});
        add_text(by_path, e.path);
        full.resize(base);
        full += e.path;
        struct stat st {};
        // A file that is gone, such as a deleted one, adds no numbers; its path and letters are
        // already hashed.
        if (::stat(full.c_str(), &st) != 0) continue;
        std::uint64_t const size = static_cast<std::uint64_t>(st.st_size);
        // In nanoseconds, so two saves within one second still differ: 5 s and 20 ns give
        // 5000000020.
        std::uint64_t const mtime = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                                    static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
        for (auto* h : {&by_entry, &by_path}) {
            add_number(*h, size);
            add_number(*h, mtime);
        }
    }
    return {by_entry.finish(), by_path.finish()};
}

GitRefreshResult read_git_refresh(GitRefreshRequest const& request) {
    GitRefreshResult out;
    out.full = request.full;
    out.graph_generation = request.graph_generation;
    // Must come before the first git command, or the status could miss writes still queued.
    if (request.flush && request.writer) request.writer->flush();

    bool found_root = false;
    std::string root;
    std::error_code ec;
    // With `ec` a filesystem error reads as false instead of throwing, and the top is looked up
    // again.
    if (request.root && std::filesystem::exists(std::filesystem::path(*request.root) / ".git", ec)) {
        root = *request.root;
    } else {
        auto top = git_repo::repo_root(request.folder);
        if (!top) {
            // The absent status tells this case from a history that really loaded.
            out.outcome = RefreshOutcome::HistoryLoaded;
            return out;
        }
        root = std::move(*top);
        found_root = true;
    }

    // The branch line costs git little, and a light read needs it to see a
    // checkout made elsewhere.
    bool const watch_head = !request.full && request.head_known;
    auto status = git_status(root, request.full || found_root || watch_head);
    if (!status) {
        out.outcome = RefreshOutcome::StatusFailed;
        out.failure = status.error().message;
        return out;
    }

    std::optional<std::string> head;
    // A head once found is kept, so git is not asked twice; a failed or empty answer stays absent
    // and is tried again at the next call.
    auto short_head = [&] {
        if (!head)
            if (auto h = git_repo::run_git_trimmed(root, {"rev-parse", "--short=8", "HEAD"});
                h && !h->empty())
                head = std::move(*h);
        return head;
    };
    bool full = request.full;
    // The short head is compared only when the status names no branch. On an unchanged branch no
    // rev-parse runs, and a new commit there leaves the read light.
    if (watch_head) {
        // A switch away from a branch, to one, or between two: the lists,
        // the last commit and the history follow the label at once.
        full = status->branch != request.branch || (!status->branch && short_head() != request.short_head);
        out.full = full;
    }

    if (full) {
        out.stashes = git_repo::list_stashes(root);
        // A list git cannot give becomes empty and does not stop the read.
        out.remote_names = git_repo::list_remotes(root).value_or(std::vector<std::string>{});
        out.branches = git_repo::list_branches(root).value_or(std::vector<GitBranchInfo>{});
        out.pushed_upstream_remote = git_repo::pushed_upstream_remote(root);
        if (!status->branch) out.short_head = short_head();
        out.default_branch_hints = git_repo::default_branch_hints(root);
        out.remote_host_icons = git_repo::remote_host_icons(root);
        if (request.read_graph) {
            auto commits = git_repo::graph_commits(
                root,
                request.path_filter ? std::optional<std::string_view>(*request.path_filter) : std::nullopt,
                request.graph_count);
            if (commits) {
                auto lanes = git_repo::layout_graph_lanes(*commits);
                out.graph = GraphRead{std::move(*commits), std::move(lanes)};
            } else {
                // A graph failure travels inside `graph` and leaves the outcome to the history.
                out.graph = platform::Result<GraphRead>(platform::unexpected(std::move(commits).error()));
            }
        }
        out.local_branch_list =
            git_repo::local_branches(root).value_or(std::vector<std::pair<std::string, bool>>{});
        out.last_commit = git_repo::last_commit(root);
        if (request.read_history) {
            auto list = git_repo::history_log(root, request.history_count);
            // An empty list may mean no commits or a failed log, so only then is git asked for a
            // failure; without one the empty history counts as loaded.
            auto failure = list.empty() ? git_repo::head_log_failure(root) : std::nullopt;
            if (failure) {
                out.outcome = RefreshOutcome::HistoryFailed;
                out.failure = std::move(*failure);
            } else {
                out.outcome = RefreshOutcome::HistoryLoaded;
                out.history = std::move(list);
            }
        } else {
            out.outcome = RefreshOutcome::HistoryNotRead;
        }
    } else {
        out.outcome = RefreshOutcome::HistoryNotRead;
    }

    auto [entries_fp, paths_fp] = status_fingerprints(root, status->entries);
    out.entries_fingerprint = entries_fp;
    out.paths_fingerprint = paths_fp;
    if (request.read_line_counts &&
        (!request.line_counts_fingerprint || *request.line_counts_fingerprint != paths_fp))
        out.line_counts = git_repo::diff_paths(root);
    // Moved last, because the head check and the fingerprints still read it.
    out.status = std::move(*status);
    return out;
}

}  // namespace app::collection_git
