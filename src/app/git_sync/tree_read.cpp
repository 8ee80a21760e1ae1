/*
 * Turns a folder laid out as a sync tree into a snapshot of history, favourites and collections. A
 * read checks the manifest first, then has the history and favourite files parsed in chunks and
 * the collections parsed one after another, and stamps the snapshot with its newest entry time.
 * The cache ties a path inside the tree and the exact bytes to a parsed entry; workers only look
 * it up, and the calling thread adds to it once they are done. The local side goes through a
 * temporary export for its collections, while its history and favourites folders are read in place
 * under the same cache keys.
 */
#include "app/git_sync/tree_read.h"

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "app/git_sync/temp_dirs.h"
#include "app/git_sync/tree_export.h"
#include "app/storage/documents/profile_documents.h"
#include "app/storage/root/file_read.h"
#include "app/storage/tree_read/collection_file.h"
#include "app/storage/tree_read/environments.h"
#include "app/storage/tree_read/scan.h"
#include "app/storage/tree_read/snapshots.h"
#include "domain/persistence/header.h"
#include "domain/persistence/overlay.h"
#include "domain/sync/merge.h"
#include "platform/records/read.h"
#include "platform/text/white_space.h"
#include "platform/thread/scoped_workers.h"

namespace app::git_sync {

namespace {

namespace fs = std::filesystem;
namespace tree_read = storage::tree_read;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

constexpr char kSyncReadThreadName[] = "velmor-syncread";

platform::Result<void> corrupt(std::string const& error) {
    return platform::fail(std::string(kCorruptSyncedProfile) + error);
}

// Three steps must hold in turn: the file reads, it parses as a manifest, and its kind and schema
// version pass the header check. The first that does not gives its message under the common
// prefix.
platform::Result<void> check_manifest(fs::path const& path) {
    auto bytes = storage::root::read_collection_folder_file(path);
    if (!bytes) return corrupt(bytes.error().message);
    auto manifest = platform::records::read_json_bytes<storage::documents::ProfileManifest>(*bytes);
    if (!manifest) return corrupt(manifest.error().message);
    auto header = domain::persistence::check_document_header(manifest->kind, storage::documents::kProfileKind,
                                                             manifest->schema_version);
    if (!header) return corrupt(header.error().message);
    return {};
}

// One file of a snapshot folder as a worker found it. What a hit does not
// need is freed on the worker, not left to one thread to free thousands.
struct FileRead {
    // Once read_one returns, exactly one of entry and error is set; fresh comes only together with
    // an entry.
    std::optional<SavedRequest> entry;
    std::optional<std::string> error;
    // With its key, what the cache is to keep of a file parsed from the
    // bytes it read.
    std::optional<std::pair<std::string, SyncTreeCache::Entry>> fresh;
};

// Without a cache the file goes straight to the snapshot reader. With one, its bytes are read
// first: if they equal the cached bytes the cached entry is copied, otherwise they are parsed and
// handed back in fresh. The cache is const here because several workers may look things up in it
// at once.
FileRead read_one(fs::path const& path, std::string key, tree_read::SnapshotKind kind,
                  SyncTreeCache const* cache) {
    FileRead r;
    if (!cache) {
        auto entry = tree_read::read_snapshot_file(path, kind);
        if (entry)
            r.entry = std::move(*entry);
        else
            r.error = entry.error().message;
        return r;
    }
    // The bytes before the parse; none when they did not read.
    std::optional<std::string> bytes;
    // A failed read is not reported here; the file reader below then tries for itself and supplies
    // the entry or the error message.
    if (auto before = storage::root::read_collection_folder_file(path)) bytes = std::move(*before);
    if (bytes) {
        auto hit = cache->entries.find(key);
        // The key alone is not enough: two trees may hold different contents at the same path, so
        // the bytes have to be equal too.
        if (hit != cache->entries.end() && hit->second.bytes == *bytes) {
            r.entry = hit->second.entry;
            return r;
        }
    }
    // Parsed from the bytes it keeps, so what is cached is what was parsed.
    auto entry =
        bytes ? tree_read::read_snapshot_text(path, *bytes, kind) : tree_read::read_snapshot_file(path, kind);
    if (!entry) {
        r.error = entry.error().message;
        return r;
    }
    // The entry is copied into the cache value before the next line moves it out; the other way
    // round a moved-from entry would be cached.
    if (bytes) r.fresh.emplace(std::move(key), SyncTreeCache::Entry{std::move(*bytes), *entry});
    r.entry = std::move(*entry);
    return r;
}

// Runs task(0) .. task(count - 1) in chunks on worker threads; false when
// a worker gave no result.
bool run_chunked(std::size_t count, std::function<void(std::size_t)> const& task) {
    auto const plan = tree_read::parse_chunks(count, std::thread::hardware_concurrency());
    // A plan of no chunks runs the tasks in order on the calling thread. Otherwise tasks of
    // different chunks may run at the same time, so a task must write only to what belongs to its
    // own index.
    if (plan.chunks == 0) {
        for (std::size_t i = 0; i < count; ++i) task(i);
        return true;
    }
    std::function<bool(std::size_t)> chunk = [&](std::size_t c) {
        // The last chunk may be short: 10 items in chunks of 4 give 0 to 3, 4 to 7 and 8 to 9,
        // with the last end cut from 12 to 10.
        std::size_t const end = std::min(count, (c + 1) * plan.chunk_size);
        for (std::size_t i = c * plan.chunk_size; i < end; ++i) task(i);
        return true;
    };
    auto done = platform::thread::run_scoped_tasks<bool>(plan.chunks, plan.chunks, kSyncReadThreadName,
                                                         platform::thread::start_worker_thread, chunk);
    return std::all_of(done.begin(), done.end(), [](auto const& d) { return d.has_value(); });
}

// As `read_snapshot_folder_strict`, the files parsed on worker threads (the
// first failure in file order wins, as in a read one by one) and, with a
// cache, only the files it lacks as they are. A file is cached with the
// bytes its entry was parsed from.
platform::Result<std::vector<SavedRequest>> read_folder(fs::path const& folder, tree_read::SnapshotKind kind,
                                                        SyncTreeCache* cache) {
    auto files = tree_read::list_yml_files_strict(folder);
    if (!files) return platform::fail(std::string(kCorruptSyncedProfile) + files.error().message);
    // Keys are made of the folder's own name and a path with forward slashes: x/a.yml below a
    // folder named history gets "history/x/a.yml". Where the folder itself lies does not enter, so
    // one cache serves trees in different places.
    std::string const prefix = folder.filename().string() + "/";
    auto key_of = [&](std::size_t i) {
        return prefix + (*files)[i].lexically_relative(folder).generic_string();
    };
    // The cache is only read while the workers run.
    SyncTreeCache const* lookup = cache;
    // One slot per file, sized before the workers start, so that each task writes to its own
    // element and the vector never grows under them.
    std::vector<FileRead> reads(files->size());
    // After a false result some slots may hold neither entry nor error, and the sort below
    // dereferences every entry, so the read has to stop here.
    if (!run_chunked(files->size(),
                     [&](std::size_t i) { reads[i] = read_one((*files)[i], key_of(i), kind, lookup); }))
        return platform::fail(std::string(kCorruptSyncedProfile) + "could not read " + folder.string());
    // Files ahead of a failing one have been cached by the time the failure returns. Each is
    // stored with the bytes it was parsed from, so they stay valid for later reads.
    for (auto& r : reads) {
        if (r.error) return platform::fail(std::string(kCorruptSyncedProfile) + *r.error);
        if (cache && r.fresh)
            cache->entries.insert_or_assign(std::move(r.fresh->first), std::move(r.fresh->second));
    }
    // Laid out newest first (equal stamps in file order) here, so each
    // entry is moved once rather than again by a sort.
    std::vector<std::size_t> order(reads.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Only indexes are sorted: timestamps 5, 9, 5 give the order 1, 0, 2. Every slot has an entry
    // by now, as a file with an error has already ended the read.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return reads[a].entry->timestamp > reads[b].entry->timestamp;
    });
    std::vector<SavedRequest> out;
    out.reserve(reads.size());
    // Each index occurs once in the order, so no entry is moved from twice.
    for (auto i : order) out.push_back(std::move(*reads[i].entry));
    return out;
}

platform::Result<std::vector<SavedRequest>> read_entries(fs::path const& folder, tree_read::SnapshotKind kind,
                                                         SyncTreeCache* cache) {
    auto entries = TRY(read_folder(folder, kind, cache));
    // Already so; kept as the one definition of the order.
    domain::sync::newest_first(entries);
    return entries;
}

// Starts again from 0, so it can be called a second time after the lists were replaced, and a
// snapshot without entries is stamped 0. Collections do not count towards the time.
void stamp(domain::sync::SyncSnapshot& snapshot) {
    snapshot.updated_at = 0;
    for (auto const* list : {&snapshot.history, &snapshot.favorites})
        for (auto const& entry : *list) snapshot.updated_at = std::max(snapshot.updated_at, entry.timestamp);
}

platform::Result<RequestCollection> read_collection(fs::path const& folder) {
    auto file = tree_read::parse_collection_file(folder / tree_read::kCollectionFileName);
    if (!file) return platform::fail(std::string(kCorruptSyncedProfile) + file.error().message);
    fs::path tree = folder / tree_read::kScanItemsFolderName;
    std::error_code ec;
    // The items lie either in a subfolder of their own or directly in the collection folder. The
    // status is that of the link itself, so a link in the subfolder's place is not followed and
    // the collection folder is read instead.
    if (!fs::is_directory(fs::symlink_status(tree, ec))) tree = folder;
    auto items = tree_read::read_tree_items_strict(tree);
    if (!items) return platform::fail(std::string(kCorruptSyncedProfile) + items.error().message);
    RequestCollection collection;
    collection.id = file->extensions.velmor.id;
    // A file without an info block and one whose name is only white space both get the default
    // name.
    collection.name = file->info && !platform::text::is_blank(file->info->name)
                          ? file->info->name
                          : std::string(tree_read::kDefaultCollectionName);
    collection.variables = domain::persistence::secret_overlay::merge_env_vars(
        domain::persistence::overlay_keys::collection_owner(collection.id),
        tree_read::env_vars_from_file(file->variables), {});
    collection.runtime = file->runtime;
    collection.order = file->extensions.velmor.order;
    collection.items = std::move(*items);
    return collection;
}

platform::Result<std::vector<RequestCollection>> read_collections(fs::path const& folder) {
    std::vector<RequestCollection> out;
    // Links are not listed and a folder that cannot be listed counts as empty, so a tree without
    // collections gives an empty list rather than an error.
    for (auto const& name : list_subfolders(folder)) {
        auto const collection_folder = folder / name;
        std::error_code ec;
        // A subfolder without the collection file is passed over without an error. A link by that
        // name still counts as present, and the collection reader then decides about it.
        if (!fs::exists(fs::symlink_status(collection_folder / tree_read::kCollectionFileName, ec))) continue;
        out.push_back(TRY(read_collection(collection_folder)));
    }
    // Sorted by the stored order, then by id; collections equal in both stay in the byte order of
    // their folder names.
    std::stable_sort(out.begin(), out.end(), [](RequestCollection const& a, RequestCollection const& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.id < b.id;
    });
    return out;
}

}  // namespace

// Each task moves the bytes out of its own element of files and fills its own element of parsed;
// the map itself is changed only afterwards, on the calling thread. A file that does not parse
// leaves its slot empty and is not cached.
void seed_sync_tree_cache(fs::path const& folder, std::vector<KnownFile> files, SyncTreeCache& cache) {
    std::vector<std::optional<SyncTreeCache::Entry>> parsed(files.size());
    auto const history_prefix = std::string(kHistoryName) + "/";
    bool const ran = run_chunked(files.size(), [&](std::size_t i) {
        auto& file = files[i];
        // Any key outside the history folder is parsed as a favourite, so the caller must pass
        // only files of these two folders.
        auto const kind = file.key.starts_with(history_prefix) ? tree_read::SnapshotKind::history
                                                               : tree_read::SnapshotKind::favorite;
        auto entry = tree_read::read_snapshot_text(folder / file.key, file.bytes, kind);
        if (entry) parsed[i] = SyncTreeCache::Entry{std::move(file.bytes), std::move(*entry)};
    });
    // Without all results nothing is cached. That costs time but no data, since a read parses
    // whatever it does not find in the cache.
    if (!ran) return;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (parsed[i]) cache.entries.insert_or_assign(std::move(files[i].key), std::move(*parsed[i]));
}

platform::Result<std::optional<domain::sync::SyncSnapshot>> read_sync_tree(fs::path const& folder,
                                                                           SyncTreeCache* cache) {
    std::error_code ec;
    auto const manifest = folder / kManifestName;
    // Neither a folder nor a link counts as a manifest, so such a tree gives none. That is a
    // success, which callers must tell apart from a failed read.
    if (!fs::is_regular_file(fs::symlink_status(manifest, ec)))
        return std::optional<domain::sync::SyncSnapshot>();
    // Comes before the data, so a manifest that is refused ends the read before any entry is
    // parsed.
    TRY(check_manifest(manifest));
    domain::sync::SyncSnapshot snapshot;
    snapshot.history = TRY(read_entries(folder / kHistoryName, tree_read::SnapshotKind::history, cache));
    snapshot.favorites = TRY(read_entries(folder / kFavoritesName, tree_read::SnapshotKind::favorite, cache));
    snapshot.collections = TRY(read_collections(folder / kCollectionsName));
    stamp(snapshot);
    return std::optional<domain::sync::SyncSnapshot>(std::move(snapshot));
}

// Works in two stages. An export with history and favourites switched off is read back for the
// collections; then the two lists in scope are read from the profile itself and put into that
// snapshot. The stamp is taken again at the end, because the first was made before those lists
// were there.
std::optional<domain::sync::SyncSnapshot> snapshot_local_tree(fs::path const& profile,
                                                              domain::sync::SyncScope const& scope,
                                                              std::string const& workspace_folder,
                                                              SyncTreeCache* cache) {
    auto dir = make_sync_temp_dir(fmt::format("velmor-sync-local-{}-{}", ::getpid(), unix_millis_now()));
    if (!dir) return std::nullopt;
    auto rest = scope;
    rest.history = false;
    rest.favorites = false;
    std::optional<domain::sync::SyncSnapshot> out;
    // No key is passed, and without one the export writes no environment files and no secret
    // values into the temporary folder.
    if (export_sync_tree(profile, *dir, rest, workspace_folder, std::nullopt)) {
        if (auto read = read_sync_tree(*dir, cache)) out = std::move(*read);
    }
    // Comes before the result is looked at, so the folder is removed after a failure as well.
    remove_quietly(*dir);
    // None here covers a failed export, a failed read and an exported tree without a manifest.
    if (!out) return out;
    // A file or link where the export would copy a folder is left to the
    // export and its read, so both give the same answer.
    auto const workspace = profile / kWorkspacesName / workspace_folder;
    // A null list marks a part that is out of scope; the loop skips it and the snapshot keeps what
    // the first read gave.
    std::pair<std::string_view, std::vector<SavedRequest>*> const parts[] = {
        {kHistoryName, scope.history ? &out->history : nullptr},
        {kFavoritesName, scope.favorites ? &out->favorites : nullptr}};
    for (auto const& [name, list] : parts) {
        if (!list) continue;
        std::error_code ec;
        auto const folder = workspace / name;
        auto const status = fs::symlink_status(folder, ec);
        // Only something that exists and is no real folder takes this way round; a missing folder
        // goes on to the direct read.
        if (fs::exists(status) && !fs::is_directory(status)) {
            auto copied =
                make_sync_temp_dir(fmt::format("velmor-sync-local-{}-{}", ::getpid(), unix_millis_now()));
            if (!copied) return std::nullopt;
            domain::sync::SyncScope only{};
            only.history = name == kHistoryName;
            only.favorites = name == kFavoritesName;
            only.collections = false;
            std::optional<domain::sync::SyncSnapshot> read;
            // Both tests are needed: r says that the read succeeded, *r that the tree had a
            // manifest.
            if (export_sync_tree(profile, *copied, only, workspace_folder, std::nullopt))
                if (auto r = read_sync_tree(*copied); r && *r) read = std::move(**r);
            remove_quietly(*copied);
            if (!read) return std::nullopt;
            *list = std::move(name == kHistoryName ? read->history : read->favorites);
            continue;
        }
        // The folder has the same name here as in a synced tree, so entries cached from a pulled
        // commit are found again when the bytes agree.
        auto entries = read_entries(
            folder,
            name == kHistoryName ? tree_read::SnapshotKind::history : tree_read::SnapshotKind::favorite,
            cache);
        // A part that does not read gives up the whole snapshot rather than returning one with
        // that part left out.
        if (!entries) return std::nullopt;
        *list = std::move(*entries);
    }
    stamp(*out);
    return out;
}

std::optional<domain::sync::KeyFile> read_key_file(fs::path const& folder) {
    auto bytes = storage::root::read_collection_folder_file(folder / kKeyFileName);
    if (!bytes) return std::nullopt;
    auto file = domain::sync::KeyFile::deserialize(*bytes);
    if (!file) return std::nullopt;
    return std::move(*file);
}

}  // namespace app::git_sync
