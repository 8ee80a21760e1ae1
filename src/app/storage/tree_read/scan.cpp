/*
 * Reads all collections under one folder in stages: find candidate folders, walk their trees,
 * parse the files, then group candidates by collection id and assemble each group. Walks and
 * larger parses run on worker threads, while merging and assembly stay on the calling thread. The
 * stages are tied together by position: a tree has its candidate's index, and a result has the
 * index of its file in one list shared by all collections. A failed task must therefore still fill
 * its places. Workers return their errors with their results, so only the calling thread appends
 * to the shared error list.
 */
#include "app/storage/tree_read/scan.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "app/startup/trace.h"
#include "app/storage/tree_read/collection_file.h"
#include "app/storage/tree_read/environments.h"
#include "app/storage/tree_read/listing.h"
#include "domain/opencollection/auth_state.h"
#include "domain/persistence/overlay.h"
#include "platform/text/white_space.h"

namespace app::storage::tree_read {

namespace fs = std::filesystem;
namespace keys = domain::persistence::overlay_keys;
using domain::collection::RequestCollection;

namespace {

// A candidate's walk as placed in the global file list.
struct WalkedTree {
    std::vector<TreeNode> nodes;
    // Start and count mark this tree's slice of the shared file list: trees of 3 and 2 files get
    // start 0, count 3 and start 3, count 2.
    std::size_t start = 0;
    std::size_t count = 0;
};

// Division rounded up: 10 by 4 is 13 / 4 = 3. The divisor must not be zero.
std::size_t ceil_div(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

TreeScan walk_candidate(TreeWalker const& walk, ScanCandidate const& candidate) {
    TreeScan scan;
    scan.nodes = walk(candidate.tree_folder, scan.entries, scan.errors);
    return scan;
}

std::vector<TreeScan> walk_all(std::vector<ScanCandidate> const& candidates, ScanOptions const& options) {
    // Walking mostly waits on the file system, so the walks overlap; the
    // bound keeps a profile with many collections from asking for a thread
    // each.
    std::function<TreeScan(std::size_t)> task = [&](std::size_t i) {
        return walk_candidate(options.walk, candidates[i]);
    };
    auto walked =
        platform::thread::run_scoped_tasks<TreeScan>(candidates.size(), scan_worker_bound(options.processors),
                                                     kWalkThreadName, options.start_thread, task);
    std::vector<TreeScan> out;
    out.reserve(walked.size());
    // A walk that failed leaves its collection without items.
    for (auto& w : walked) out.push_back(w ? std::move(*w) : TreeScan{});
    return out;
}

std::vector<TreeEntryResult> parse_range(std::span<TreeFileEntry const> entries,
                                         OverlayMap const& request_secrets, OverlayMap const& device_paths,
                                         ScanOptions const& options) {
    std::vector<TreeEntryResult> out;
    out.reserve(entries.size());
    // Exactly one result is added per entry, in entry order; the size check in parse_all relies on
    // it.
    for (auto const& entry : entries) out.push_back(options.read_entry(request_secrets, device_paths, entry));
    return out;
}

// Every entry must keep a result at its own index, since the assembly reads
// results by position.
void append_worker_failures(std::span<TreeFileEntry const> entries, std::vector<TreeEntryResult>& out) {
    for (auto const& entry : entries)
        out.push_back(TreeEntryResult{root::IoError{
            root::IoErrorKind::other, entry.path.string() + ": " + std::string(kScanWorkerFailed)}});
}

std::vector<TreeEntryResult> parse_all(std::vector<TreeFileEntry> const& entries,
                                       OverlayMap const& request_secrets, OverlayMap const& device_paths,
                                       ScanOptions const& options) {
    std::span<TreeFileEntry const> all(entries);
    auto const plan = parse_chunks(entries.size(), options.processors);
    std::vector<TreeEntryResult> out;
    // No chunks means the files are parsed right here, without a worker.
    if (plan.chunks == 0) {
        try {
            return parse_range(all, request_secrets, device_paths, options);
        } catch (...) {
            // A throw discards the results parsed so far, so each entry gets a failure, as with a
            // failed worker.
            append_worker_failures(all, out);
            return out;
        }
    }
    auto chunk_of = [&](std::size_t c) {
        std::size_t const begin = c * plan.chunk_size;
        // The last chunk may be shorter: 10 files in chunks of 4 give 4, 4 and 2.
        return all.subspan(begin, std::min(plan.chunk_size, all.size() - begin));
    };
    std::function<std::vector<TreeEntryResult>(std::size_t)> task = [&](std::size_t c) {
        return parse_range(chunk_of(c), request_secrets, device_paths, options);
    };
    // The chunk count serves as both the number of tasks and the worker bound, since the plan has
    // already limited it.
    auto parsed = platform::thread::run_scoped_tasks<std::vector<TreeEntryResult>>(
        plan.chunks, plan.chunks, kParseThreadName, options.start_thread, task);
    out.reserve(entries.size());
    for (std::size_t c = 0; c < parsed.size(); ++c) {
        auto const chunk = chunk_of(c);
        // A chunk counts only as a whole. If its task failed or returned the wrong number of
        // results, all its files are marked failed, so the chunks after it keep their positions.
        if (parsed[c] && parsed[c]->size() == chunk.size()) {
            std::move(parsed[c]->begin(), parsed[c]->end(), std::back_inserter(out));
        } else {
            append_worker_failures(chunk, out);
        }
    }
    return out;
}

std::string collection_name(domain::opencollection::CollectionFile const& file) {
    // A missing info section and a blank name are treated alike.
    if (file.info && !platform::text::is_blank(file.info->name)) return file.info->name;
    return std::string(kDefaultCollectionName);
}

// One collection from its candidates: one, or more when a save that renamed
// the collection was cut short and left its old folder beside the new one.
// The collection file written last is the collection's; the items and
// environments of all copies come together, one of each id.
RequestCollection assemble_collection(std::span<ScanCandidate const> candidates,
                                      std::span<std::size_t const> copies, std::span<WalkedTree const> trees,
                                      std::span<TreeFileEntry const> entries,
                                      std::span<TreeEntryResult> results,
                                      OverlayMap const& environment_secrets,
                                      OverlayMap const& request_secrets, root::RemovalJournal const* journal,
                                      LoadErrors& errors) {
    // There must be at least one copy; the grouping in scan_collections creates a group only
    // together with its first member.
    std::size_t newest = copies.front();
    if (copies.size() > 1) {
        auto file_of = [&](std::size_t i) {
            return candidates[i].collection_folder / kScanCollectionFileName;
        };
        for (std::size_t i : copies.subspan(1))
            if (newer_copy(file_of(i), file_of(newest), journal)) newest = i;
    }
    auto const& file = candidates[newest].collection_file;
    RequestCollection collection;
    // Any copy would give the same id, because copies are grouped by it; the name, variables,
    // runtime, auth and order below come from the newest file alone.
    collection.id = file.extensions.velmor.id;
    std::string const key = keys::collection_owner(collection.id);
    std::vector<fs::path> environment_folders;
    for (std::size_t i : copies)
        environment_folders.push_back(candidates[i].collection_folder / kScanEnvironmentsFolderName);
    // The collection's owner key with a slash is passed as the prefix for its environments, while
    // the collection's own variables below use the bare key.
    collection.environments =
        read_environments(environment_folders, key + "/", environment_secrets, errors, journal);
    collection.variables = domain::persistence::secret_overlay::merge_env_vars(
        key, env_vars_from_file(file.variables), environment_secrets);
    TreeAssembly assembly(errors, journal);
    // Nodes, entries and results of a copy must be cut with the same start and count, or files
    // would be paired with the results of others.
    for (std::size_t i : copies)
        assembly.add(trees[i].nodes, entries.subspan(trees[i].start, trees[i].count),
                     results.subspan(trees[i].start, trees[i].count));
    collection.items = std::move(assembly).items();
    // This works on the finished item tree, so it has to follow the assembly of all copies.
    merge_folder_secrets(collection.items, environment_secrets);
    collection.name = collection_name(file);
    collection.runtime = file.runtime;
    if (file.request && file.request->auth) {
        // The overlay merge takes a whole request, so the collection's auth travels through a
        // temporary one. If the merge returns nothing, the auth stays as the file gave it.
        domain::request::RequestState holder;
        holder.auth = domain::opencollection::auth_from_config(file.request->auth, {});
        if (auto merged = domain::persistence::secret_overlay::merge_request(
                holder, keys::overlay_entries_under(request_secrets, key), {}))
            holder = std::move(*merged);
        collection.auth = std::move(holder.auth);
    }
    collection.order = file.extensions.velmor.order;
    return collection;
}

}  // namespace

std::size_t scan_worker_bound(unsigned processors) {
    // Two workers per processor, so 4 processors ask for 8. An unknown count of 0 is raised to 1,
    // and the upper limit caps large machines.
    return std::clamp<std::size_t>(std::size_t{2} * processors, 1, kMaxScanWorkers);
}

ParseChunks parse_chunks(std::size_t files, unsigned processors) {
    // Too few files, or an unknown processor count, give the empty plan that parse_all handles on
    // the calling thread.
    if (processors == 0 || files < kMinParallelParseFiles) return {};
    std::size_t const chunk_size = ceil_div(files, scan_worker_bound(processors));
    // The count is worked out again from the rounded size. Under a bound of 16, 100 files get
    // chunks of 7, which makes 15 chunks with 2 files in the last; a 16th would begin at 105, past
    // the end.
    return {chunk_size, ceil_div(files, chunk_size)};
}

std::vector<ScanCandidate> find_scan_candidates(fs::path const& collections_folder, LoadErrors& errors,
                                                root::RemovalJournal const* journal) {
    std::vector<ScanCandidate> out;
    for (auto const& folder : list_subfolders(collections_folder, errors)) {
        auto file = read_profile_collection_file(folder, errors, journal);
        // Without a collection file to use, the folder is no candidate, and its tree is not
        // walked.
        if (!file) continue;
        fs::path tree = folder / kScanItemsFolderName;
        std::error_code ec;
        // A collection without a separate items folder has its items looked for directly in its
        // own folder.
        if (!fs::is_directory(tree, ec)) tree = folder;
        out.push_back({std::move(*file), std::move(tree), folder});
    }
    return out;
}

std::vector<RequestCollection> scan_collections(fs::path const& collections_folder,
                                                OverlayMap const& request_secrets,
                                                OverlayMap const& environment_secrets,
                                                OverlayMap const& device_paths, LoadErrors& errors) {
    return scan_collections(collections_folder, request_secrets, environment_secrets, device_paths, errors,
                            ScanOptions{});
}

std::vector<RequestCollection> scan_collections(fs::path const& collections_folder,
                                                OverlayMap const& request_secrets,
                                                OverlayMap const& environment_secrets,
                                                OverlayMap const& device_paths, LoadErrors& errors,
                                                ScanOptions const& options) {
    // The candidates must outlive the grouping below, which keeps views of their ids.
    auto const candidates = find_scan_candidates(collections_folder, errors, options.journal);

    std::vector<TreeFileEntry> entries;
    std::vector<WalkedTree> trees;
    trees.reserve(candidates.size());
    auto walked = walk_all(candidates, options);
    for (std::size_t i = 0; i < walked.size(); ++i) {
        auto& scan = walked[i];
        std::move(scan.errors.begin(), scan.errors.end(), std::back_inserter(errors));
        // The start is the list's length before this tree's files are appended, so this line has
        // to come before the append.
        trees.push_back({std::move(scan.nodes), entries.size(), scan.entries.size()});
        std::move(scan.entries.begin(), scan.entries.end(), std::back_inserter(entries));
    }
    startup::startup_trace(kCollectionsScannedMark);

    // All walks are done by now, so chunks are cut from the joined list and one chunk can span
    // several collections.
    auto results = parse_all(entries, request_secrets, device_paths, options);
    startup::startup_trace(kCollectionsParsedMark);

    // Candidates by collection id, in the order each id was first met.
    std::vector<std::vector<std::size_t>> collections;
    std::unordered_map<std::string_view, std::size_t> collection_of;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // The next free group number is stored only when the id is new. Ids a, b, a give the
        // groups {0, 2} and {1}.
        auto [it, fresh] =
            collection_of.try_emplace(candidates[i].collection_file.extensions.velmor.id, collections.size());
        if (fresh) collections.emplace_back();
        collections[it->second].push_back(i);
    }
    std::vector<RequestCollection> out;
    out.reserve(collections.size());
    for (auto const& copies : collections)
        out.push_back(assemble_collection(candidates, copies, trees, entries, results, environment_secrets,
                                          request_secrets, options.journal, errors));
    // Ids are unique after grouping, so order and then id fix the sequence completely.
    std::stable_sort(out.begin(), out.end(), [](RequestCollection const& a, RequestCollection const& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.id < b.id;
    });
    return out;
}

}  // namespace app::storage::tree_read
