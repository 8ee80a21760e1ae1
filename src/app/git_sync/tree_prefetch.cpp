/*
 * Reads the history and favourite files of a commit out of git's object store and parses them into
 * a cache ahead of a tree read. A tree listing gives blob ids and paths, one batch request fetches
 * all those blobs, and the returned bytes are paired with the paths by position. A git call that
 * fails or output that does not parse yields no files, so the cache stays empty.
 */
#include "app/git_sync/tree_prefetch.h"

#include <charconv>
#include <optional>

#include "app/git_sync/git_runners.h"
#include "app/git_sync/tree_export.h"
#include "app/storage/tree_read/collection_tree_files.h"

namespace app::git_sync {

namespace fs = std::filesystem;

std::vector<StoredBlob> parse_tree_listing(std::string_view listing) {
    std::vector<StoredBlob> out;
    while (!listing.empty()) {
        // Without a final NUL the rest of the text is taken as one last record and the loop ends.
        auto const end = listing.find('\0');
        auto const line = listing.substr(0, end);
        listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
        // "<mode> SP <type> SP <oid> TAB <path>"; links and submodules are
        // not files a read parses.
        auto const tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        auto const head = line.substr(0, tab);
        auto const path = line.substr(tab + 1);
        auto const first = head.find(' ');
        // A missing first space carries npos over to the second, so the one test below covers
        // both.
        auto const second = first == std::string_view::npos ? first : head.find(' ', first + 1);
        if (second == std::string_view::npos) continue;
        auto const mode = head.substr(0, first);
        if ((mode != "100644" && mode != "100755") || head.substr(first + 1, second - first - 1) != "blob")
            continue;
        if (!storage::tree_read::tree_files::has_yml_extension(fs::path(path))) continue;
        out.push_back({std::string(head.substr(second + 1)), std::string(path)});
    }
    return out;
}

std::optional<std::vector<std::string>> parse_blob_batch(std::string_view batch, std::size_t count) {
    std::vector<std::string> out;
    out.reserve(count);
    // Each object is "<oid> SP blob SP <size> LF <bytes> LF".
    while (out.size() < count) {
        auto const end = batch.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        auto const header = batch.substr(0, end);
        auto const space = header.rfind(' ');
        // Git answers an id it lacks with "<oid> missing"; the part before its last space does not
        // end in " blob", so the whole batch is refused.
        if (space == std::string_view::npos || !header.substr(0, space).ends_with(" blob"))
            return std::nullopt;
        std::size_t size = 0;
        auto const digits = header.substr(space + 1);
        auto const [at, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
        if (ec != std::errc() || at != digits.data() + digits.size()) return std::nullopt;
        batch.remove_prefix(end + 1);
        // The byte count ends the content, not the next line feed, since a blob may hold line
        // feeds itself. With size 5 the closing one must be at index 5.
        if (batch.size() < size + 1 || batch[size] != '\n') return std::nullopt;
        out.emplace_back(batch.substr(0, size));
        batch.remove_prefix(size + 1);
    }
    return out;
}

std::vector<KnownFile> stored_snapshot_files(fs::path const& repo, std::string const& commit) {
    auto listing = run_sync_git_bytes(repo,
                                      {"ls-tree", "-r", "-z", "--full-tree", commit, "--",
                                       std::string(kHistoryName), std::string(kFavoritesName)},
                                      {});
    if (!listing) return {};
    auto blobs = parse_tree_listing(*listing);
    if (blobs.empty()) return {};
    std::string wanted;
    // One id per line in listing order; the answers come in the same order, which the pairing by
    // index below relies on.
    for (auto const& blob : blobs) wanted += blob.oid + "\n";
    auto batch = run_sync_git_bytes(repo, {"cat-file", "--batch"}, std::move(wanted));
    if (!batch) return {};
    auto bytes = parse_blob_batch(*batch, blobs.size());
    if (!bytes) return {};
    std::vector<KnownFile> out;
    out.reserve(blobs.size());
    for (std::size_t i = 0; i < blobs.size(); ++i)
        out.push_back({std::move(blobs[i].path), std::move((*bytes)[i])});
    return out;
}

SyncTreeCache prefetch_sync_tree(fs::path const& repo, std::string const& commit) {
    SyncTreeCache cache;
    seed_sync_tree_cache(repo, stored_snapshot_files(repo, commit), cache);
    return cache;
}

}  // namespace app::git_sync
