// The collection folder scan: every profile-managed collection below one
// workspace's collections folder read back into `RequestCollection` records
// (`scan_collections`). Collections are found on the calling thread, their
// trees walked on worker threads, the files found parsed on a bounded pool,
// and the collections assembled and sorted on the calling thread again. The
// scan never fails as a whole: what cannot be read is left out and recorded.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <set>
#include <string_view>
#include <thread>
#include <vector>

#include "app/storage/tree_read/collection_tree.h"
#include "app/storage/tree_read/load_error.h"
#include "app/storage/tree_read/overlay_files.h"
#include "domain/collection/model.h"
#include "domain/opencollection/collection.h"
#include "platform/thread/scoped_workers.h"

namespace app::storage::tree_read {

inline constexpr std::string_view kScanCollectionFileName = kCollectionFileName;
inline constexpr std::string_view kScanItemsFolderName = ".velmor";
inline constexpr std::string_view kScanEnvironmentsFolderName = "environments";
inline constexpr std::string_view kDefaultCollectionName = "Collection";
inline constexpr std::string_view kCollectionsScannedMark = "collections scanned";
inline constexpr std::string_view kCollectionsParsedMark = "collections parsed";
// After "<path>: ", for each file of a parse chunk whose worker failed.
inline constexpr std::string_view kScanWorkerFailed = "the file could not be read: worker failed";

inline constexpr char kWalkThreadName[] = "velmor-walk";
inline constexpr char kParseThreadName[] = "velmor-parse";

// Fewer files than this are parsed on the calling thread.
inline constexpr std::size_t kMinParallelParseFiles = 64;
inline constexpr std::size_t kMaxScanWorkers = 32;

// One collection found below the collections folder.
struct ScanCandidate {
    domain::opencollection::CollectionFile collection_file;
    // Where the collection's folders and requests are: its ".velmor"
    // sub-folder, or the collection folder itself when there is none.
    std::filesystem::path tree_folder;
    std::filesystem::path collection_folder;
};

// What walking one collection's tree gives.
struct TreeScan {
    std::vector<TreeNode> nodes;
    std::vector<TreeFileEntry> entries;
    LoadErrors errors;
};

// How the parse phase cuts the file list: `chunks` workers of `chunk_size`
// consecutive files (the last one possibly shorter); no chunks means the
// calling thread parses everything.
struct ParseChunks {
    std::size_t chunk_size = 0;
    std::size_t chunks = 0;

    friend bool operator==(ParseChunks const&, ParseChunks const&) = default;
};

// Twice the processors, at most 32, at least 1.
std::size_t scan_worker_bound(unsigned processors);

// None below 64 files or when the processor count is unknown (0).
ParseChunks parse_chunks(std::size_t files, unsigned processors);

using TreeWalker = std::function<std::vector<TreeNode>(std::filesystem::path const&,
                                                       std::vector<TreeFileEntry>&, LoadErrors&)>;
using TreeEntryReader =
    std::function<TreeEntryResult(OverlayMap const&, OverlayMap const&, TreeFileEntry const&)>;

struct ScanOptions {
    // As the system reports it; 0 when unknown.
    unsigned processors = std::thread::hardware_concurrency();
    platform::thread::ThreadStarter start_thread = platform::thread::start_worker_thread;
    // The tree reader's steps; tests put in ones that fail.
    TreeWalker walk = walk_tree_folder;
    TreeEntryReader read_entry = read_tree_entry;
    // What saves cut short were doing: which of two copies of an id is the
    // newer one, and which files they were removing.
    root::RemovalJournal const* journal = nullptr;
};

// The sub-folders that hold a readable collection file, in path order.
std::vector<ScanCandidate> find_scan_candidates(std::filesystem::path const& collections_folder,
                                                LoadErrors& errors,
                                                root::RemovalJournal const* journal = nullptr);

// Sorted by order, then id byte by byte; stable.
std::vector<domain::collection::RequestCollection> scan_collections(
    std::filesystem::path const& collections_folder, OverlayMap const& request_secrets,
    OverlayMap const& environment_secrets, OverlayMap const& device_paths, LoadErrors& errors);

std::vector<domain::collection::RequestCollection> scan_collections(
    std::filesystem::path const& collections_folder, OverlayMap const& request_secrets,
    OverlayMap const& environment_secrets, OverlayMap const& device_paths, LoadErrors& errors,
    ScanOptions const& options);

}  // namespace app::storage::tree_read
