/*
 * Opens the folders linked to a workspace and returns one collection per entry, in list order. The
 * work has two stages: reading a folder into a collection, then finishing it by merging the
 * overlay values and computing the derived texts. The stages may run apart, so folders can be read
 * before the overlays are at hand, and the `finished` flag on each read keeps the second stage
 * from running twice. Folders are handled in parallel tasks that share one parse pool, each
 * gathering its own errors, which are joined in list order afterwards. A folder that cannot be
 * read, or whose task fails, still yields a placeholder collection.
 */
#include "app/storage/tree_read/linked_collections.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/storage/tree_read/collection_file.h"
#include "app/storage/tree_read/workspace_document.h"
#include "app/storage/tree_read/workspace_read_ahead.h"
#include "domain/collection/names.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/parse_pool.h"
#include "domain/opencollection/read_collection.h"
#include "domain/persistence/header.h"
#include "domain/persistence/overlay.h"

namespace app::storage::tree_read {

namespace {

namespace fs = std::filesystem;
namespace keys = domain::persistence::overlay_keys;
namespace files = domain::opencollection::files;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;

// The last component that names something: "/a/b/" gives "b", "/" and ""
// give none.
std::optional<std::string> last_component_text(fs::path const& path) {
    auto p = path;
    while (!p.empty() && !p.has_filename() && p.has_relative_path()) p = p.parent_path();
    if (!p.has_relative_path()) return std::nullopt;
    return domain::opencollection::files::file_name_text(p);
}

constexpr char kOverlayThreadName[] = "velmor-overlay";

// Walks depth first, so `out` follows tree order. The pointers lead into the item vectors, which
// must not grow, shrink or move while the list is in use.
void collect_requests(std::vector<CollectionItem>& items,
                      std::vector<domain::collection::SavedRequest*>& out) {
    for (auto& item : items) {
        if (auto* f = item.folder())
            collect_requests(f->children, out);
        else
            out.push_back(item.request());
    }
}

// Every request with local values gets them back, and every request its
// derived texts, which the read left out so that they are computed once; a
// large collection does this on a few threads, and the failures are
// recorded in tree order as before.
void merge_linked_requests(std::string_view collection_id, std::vector<CollectionItem>& items,
                           LinkedOverlays const& overlays, fs::path const& folder, LoadErrors& errors,
                           files::ParsePool* pool) {
    std::vector<domain::collection::SavedRequest*> requests;
    collect_requests(items, requests);
    // One slot per request, sized before the threads start, so each index writes only its own slot
    // and needs no lock. The shared error list is touched only after the parallel run, which is
    // what keeps the messages in tree order.
    std::vector<std::optional<std::string>> failures(requests.size());
    files::run_parallel(
        requests.size(), kOverlayThreadName,
        [&](std::size_t i) {
            auto* request = requests[i];
            auto const owner = keys::request_owner(collection_id, request->id);
            auto secrets = keys::overlay_entries_under(overlays.request_secrets, owner);
            auto paths = keys::overlay_entries_under(overlays.device_paths, owner);
            if (!secrets.empty() || !paths.empty()) {
                auto merged =
                    domain::persistence::secret_overlay::merge_request(request->request, secrets, paths);
                // A request that fails stays as the folder has it; only its local values are lost.
                if (merged)
                    request->request = std::move(*merged);
                else
                    failures[i] = fmt::format("request {}: {}", request->id, merged.error().message);
            }
            // Runs after the merge so that the derived texts reflect the values just put back. It
            // stands outside the branch because requests without local values, or whose merge
            // failed, still lack these texts.
            request->refresh_derived();
        },
        pool);
    for (auto const& failure : failures)
        if (failure) record_io_error(errors, folder, *failure);
}

}  // namespace

namespace {

ReadLinkedFolder read_linked_folder_on(documents::LinkedCollection const& entry, bool keep_read,
                                       files::ParsePool* pool);
// Declared ahead because finish_linked_folders calls it before its definition.
void finish_linked_folder_on(ReadLinkedFolder& read, LinkedOverlays const& overlays, files::ParsePool* pool);

// The threads that the folders opened side by side share for their parsing.
std::size_t parse_pool_threads() {
    // hardware_concurrency may return 0 when the count is unknown, which the clamp raises to 1.
    // Two cores give 2 threads, sixteen give the maximum of 4.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxLinkedParseThreads);
}

// The placeholder of a folder whose thread failed.
ReadLinkedFolder worker_failed(documents::LinkedCollection const& entry) {
    ReadLinkedFolder failed;
    failed.entry = entry;
    record_io_error(failed.errors, fs::path(entry.path), std::string(kLinkedOpenFailed));
    failed.collection = unreachable_linked_collection(entry);
    // There is nothing to merge into a placeholder, so it is marked finished and later passes
    // leave it alone.
    failed.finished = true;
    return failed;
}

// Finishes those not finished yet, as many side by side as are opened.
void finish_linked_folders(std::vector<std::optional<ReadLinkedFolder>>& folders,
                           LinkedOverlays const& overlays,
                           platform::thread::ThreadStarter const& start_thread) {
    // Maps task numbers to slots: with four folders of which 0 and 2 are finished, `open` is {1,
    // 3} and task 1 works on slot 3.
    std::vector<std::size_t> open;
    // The entries are copied because a task moves its folder out of the slot. Should that task
    // fail, the copy is all that is left to build the placeholder from.
    std::vector<documents::LinkedCollection> entries;
    for (std::size_t i = 0; i < folders.size(); ++i)
        if (!folders[i]->finished) {
            open.push_back(i);
            entries.push_back(folders[i]->entry);
        }
    // Returns before the pool is made, so no parse threads are started when every folder was
    // finished as it was read.
    if (open.empty()) return;
    files::ParsePool pool(parse_pool_threads(), kLinkedParseThreadName);
    std::function<ReadLinkedFolder(std::size_t)> task = [&](std::size_t k) {
        // Each task takes a different slot, so the tasks can move folders out side by side without
        // a lock.
        auto read = std::move(*folders[open[k]]);
        finish_linked_folder_on(read, overlays, &pool);
        return read;
    };
    auto finished = platform::thread::run_scoped_tasks<ReadLinkedFolder>(
        open.size(), kMaxLinkedOpenThreads, kLinkedOpenThreadName, start_thread, task);
    for (std::size_t k = 0; k < open.size(); ++k) {
        // An empty result means the task failed. The placeholder then replaces the folder even
        // though its reading stage had succeeded.
        folders[open[k]] = finished[k] ? std::move(*finished[k]) : worker_failed(entries[k]);
    }
}

}  // namespace

std::optional<documents::WorkspaceDocument> read_accepted_workspace_document(fs::path const& path,
                                                                             LoadErrors& errors) {
    auto doc = read_workspace_document(path, errors);
    if (!doc) return std::nullopt;
    if (auto ok = domain::persistence::check_document_header(doc->kind, documents::kWorkspaceKind,
                                                             doc->schema_version);
        !ok) {
        record_document_error(errors, path, ok.error());
        return std::nullopt;
    }
    return doc;
}

std::vector<documents::LinkedCollection> read_linked_collections(fs::path const& workspace_folder,
                                                                 LoadErrors& errors) {
    auto doc = read_accepted_workspace_document(workspace_folder / kWorkspaceDocumentName, errors);
    if (!doc) return {};
    return std::move(doc->linked_collections);
}

// "/a/b" is shown as "b (unreachable)", while "/" has no last component and gets the fallback
// name. Keeping the entry's id, path and order lets the placeholder hold the folder's place in the
// list, and the source folder marks it as a linked folder for drop_moved_copies.
RequestCollection unreachable_linked_collection(documents::LinkedCollection const& entry) {
    RequestCollection c;
    c.id = entry.id;
    auto const folder = fs::path(entry.path);
    auto const name = last_component_text(folder);
    c.name = name && !name->empty() ? *name + std::string(kUnreachableSuffix)
                                    : std::string(kUnreachableFallbackName);
    c.source_folder = folder;
    c.order = entry.order;
    c.unreachable = true;
    return c;
}

void drop_moved_copies(std::vector<RequestCollection>& collections) {
    // For each id, the first pointer is the profile copy and the second the linked folder, told
    // apart by whether a source folder is set. Keys and pointers refer into `collections`, so the
    // vector must stay unchanged until the pairs have been judged.
    std::map<std::string_view, std::pair<RequestCollection const*, RequestCollection const*>> by_id;
    for (auto const& c : collections) (c.source_folder ? by_id[c.id].second : by_id[c.id].first) = &c;
    std::set<RequestCollection const*> dropped;
    for (auto const& [id, kinds] : by_id) {
        auto const [copy, folder] = kinds;
        // An id found in one form only has no rival and is kept, even when its folder is
        // unreachable.
        if (!copy || !folder) continue;
        dropped.insert(folder->unreachable ? folder : copy);
    }
    if (dropped.empty()) return;
    std::vector<RequestCollection> kept;
    kept.reserve(collections.size() - dropped.size());
    // Elements are matched by address, not by id, since both copies share the id. Moving an
    // element's content out does not change its address, so the test stays right through the loop;
    // the vector itself is replaced only afterwards.
    for (auto& c : collections)
        if (!dropped.contains(&c)) kept.push_back(std::move(c));
    collections = std::move(kept);
}

namespace {

ReadLinkedFolder read_linked_folder_on(documents::LinkedCollection const& entry, bool keep_read,
                                       files::ParsePool* pool) {
    ReadLinkedFolder out;
    out.entry = entry;
    auto const folder = fs::path(entry.path);
    // Declared before the reader, which holds a reference to it, so it is still alive whenever the
    // reader is called.
    coordinator::LoadedFiles kept;
    domain::opencollection::RequestFileReader reader;
    if (keep_read) reader = [&kept](fs::path const& path) { return kept.read(path); };
    // A linked collection the user has not filled yet, or has emptied, is
    // still reachable.
    auto read =
        domain::opencollection::read_collection(folder, domain::opencollection::EmptyCollection::allowed,
                                                domain::opencollection::FolderPlaces::as_stored, reader,
                                                domain::opencollection::DerivedTexts::left_to_caller, pool);
    if (!read) {
        record_io_error(out.errors, folder, read.error());
        out.collection = unreachable_linked_collection(entry);
        // An unreachable folder counts as finished, so no overlay values are merged into its
        // placeholder.
        out.finished = true;
        return out;
    }
    if (keep_read) out.read = kept.take(read->folder_path, folder);
    // A skipped file is recorded against its own path and does not stop the rest of the folder
    // from opening.
    for (auto const& skipped : read->skipped) record_io_error(out.errors, skipped.path, skipped.message);
    auto& c = out.collection;
    if (!read->collections.empty()) {
        c = std::move(read->collections.front());
    } else {
        // An empty folder gives no collection to take over, so one is made here with the entry's
        // id and a name derived from the path.
        c.id = entry.id;
        c.name = domain::collection::path_display_name(folder);
    }
    // The entry's identity is set whichever branch was taken, over any id the folder's own files
    // gave. It has to happen before finishing, which builds the owner keys of the requests'
    // secrets from the collection's id.
    c.set_identity(entry.id, folder);
    return out;
}

// Second stage for one folder; a repeated call returns at once. The overlays are needed only here,
// so the reading stage can run without them.
void finish_linked_folder_on(ReadLinkedFolder& read, LinkedOverlays const& overlays, files::ParsePool* pool) {
    if (read.finished) return;
    read.finished = true;
    auto& c = read.collection;
    merge_collection_secrets(c, overlays.environment_secrets);
    merge_linked_requests(c.id, c.items, overlays, fs::path(read.entry.path), read.errors, pool);
    // An order of 0 in the entry means that it sets none, and the order read from the folder
    // stays. An entry with order 3 puts the collection at 3 whatever the folder says.
    if (read.entry.order != 0) c.order = read.entry.order;
}

}  // namespace

// The single-folder forms pass no shared pool; only the functions that open several folders create
// one.
ReadLinkedFolder read_linked_folder(documents::LinkedCollection const& entry, bool keep_read) {
    return read_linked_folder_on(entry, keep_read, nullptr);
}

void finish_linked_folder(ReadLinkedFolder& read, LinkedOverlays const& overlays) {
    finish_linked_folder_on(read, overlays, nullptr);
}

RequestCollection open_linked_collection(documents::LinkedCollection const& entry,
                                         LinkedOverlays const& overlays, LoadErrors& errors,
                                         std::vector<coordinator::LoadedFile>* read_files) {
    // Request files are kept only when the caller gave somewhere to put them.
    auto read = read_linked_folder(entry, read_files != nullptr);
    finish_linked_folder(read, overlays);
    if (read_files) std::move(read.read.begin(), read.read.end(), std::back_inserter(*read_files));
    std::move(read.errors.begin(), read.errors.end(), std::back_inserter(errors));
    return std::move(read.collection);
}

// With null overlays the folders come back read but not finished, and have to be finished before
// their collections are used. Placeholders are the exception, being finished from the start.
std::vector<ReadLinkedFolder> read_linked_folders(std::span<documents::LinkedCollection const> entries,
                                                  LinkedOverlays const* overlays, bool keep_read,
                                                  platform::thread::ThreadStarter const& start_thread) {
    // The folders are opened side by side, each with its own errors, which
    // the caller then takes in list order.
    files::ParsePool pool(entries.empty() ? 0 : parse_pool_threads(), kLinkedParseThreadName);
    std::function<ReadLinkedFolder(std::size_t)> task = [&](std::size_t i) {
        auto read = read_linked_folder_on(entries[i], keep_read, &pool);
        if (overlays) finish_linked_folder_on(read, *overlays, &pool);
        return read;
    };
    auto opened = platform::thread::run_scoped_tasks<ReadLinkedFolder>(
        entries.size(), kMaxLinkedOpenThreads, kLinkedOpenThreadName, start_thread, task);
    std::vector<ReadLinkedFolder> out;
    out.reserve(entries.size());
    // Results are taken by index, so the output follows the list whichever folder was done first,
    // and a failed task still fills its position. Callers depend on getting exactly one result per
    // entry.
    for (std::size_t i = 0; i < entries.size(); ++i)
        out.push_back(opened[i] ? std::move(*opened[i]) : worker_failed(entries[i]));
    return out;
}

// Combines folders read ahead with folders read now, then joins collections, errors and request
// files in list order. Matched items are removed from `read_ahead`; those that match no entry stay
// there for the caller.
std::vector<RequestCollection> load_linked_collections(fs::path const& workspace_folder,
                                                       LinkedOverlays const& overlays, LoadErrors& errors,
                                                       platform::thread::ThreadStarter const& start_thread,
                                                       std::vector<coordinator::LoadedFile>* read_files,
                                                       std::vector<ReadLinkedFolder>* read_ahead) {
    auto const entries = read_linked_collections(workspace_folder, errors);
    // What was read ahead serves each entry the list still names exactly;
    // the rest is read now.
    std::vector<std::optional<ReadLinkedFolder>> taken(entries.size());
    std::vector<documents::LinkedCollection> missing;
    std::vector<std::size_t> missing_at;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (read_ahead) {
            auto it = std::find_if(read_ahead->begin(), read_ahead->end(),
                                   [&](auto const& r) { return r.entry == entries[i]; });
            if (it != read_ahead->end()) {
                taken[i] = std::move(*it);
                // Erasing the match keeps a moved-from read from being handed out again: if the
                // list names the same entry twice, the second one needs another match or is read
                // now.
                read_ahead->erase(it);
                continue;
            }
        }
        missing.push_back(entries[i]);
        // Remembers where each missing entry belongs. With entries A, B, C and only B read ahead,
        // `missing_at` is {0, 2}, so the second fresh read goes to slot 2.
        missing_at.push_back(i);
    }
    auto fresh = read_linked_folders(missing, &overlays, read_files != nullptr, start_thread);
    for (std::size_t k = 0; k < fresh.size(); ++k) taken[missing_at[k]] = std::move(fresh[k]);

    // Fresh reads were finished with the overlays above, so this completes only those read ahead
    // without them. Every slot is filled by now, as finish_linked_folders requires: an entry was
    // either matched or listed as missing.
    finish_linked_folders(taken, overlays, start_thread);

    std::vector<RequestCollection> out;
    out.reserve(entries.size());
    if (read_files) {
        // Starts from what the caller's vector already holds, because reserve takes a total and
        // not an increase.
        std::size_t files = read_files->size();
        for (auto const& read : taken) files += read->read.size();
        read_files->reserve(files);
    }
    // This runs on the calling thread after all tasks are done, so the shared vectors need no
    // lock, and the order of errors and files does not depend on thread timing.
    for (auto& read : taken) {
        std::move(read->errors.begin(), read->errors.end(), std::back_inserter(errors));
        if (read_files) std::move(read->read.begin(), read->read.end(), std::back_inserter(*read_files));
        out.push_back(std::move(read->collection));
    }
    return out;
}

std::vector<RequestCollection> load_linked_collections(fs::path const& workspace_folder,
                                                       LinkedOverlays const& overlays, LoadErrors& errors,
                                                       platform::thread::ThreadStarter const& start_thread,
                                                       std::vector<coordinator::LoadedFile>* read_files) {
    // The null argument means nothing was read ahead, so every entry's folder is read now.
    return load_linked_collections(workspace_folder, overlays, errors, start_thread, read_files, nullptr);
}

}  // namespace app::storage::tree_read
