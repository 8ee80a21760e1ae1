#include "app/storage/tree_read/linked_collections.h"

#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/storage/tree_read/collection_file.h"
#include "app/storage/tree_read/workspace_document.h"
#include "domain/collection/names.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/read_collection.h"
#include "domain/persistence/header.h"
#include "domain/persistence/overlay.h"

namespace app::storage::tree_read {

namespace {

namespace fs = std::filesystem;
namespace keys = domain::persistence::overlay_keys;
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

void collect_requests(std::vector<CollectionItem>& items,
                      std::vector<domain::collection::SavedRequest*>& out) {
    for (auto& item : items) {
        if (auto* f = item.folder())
            collect_requests(f->children, out);
        else
            out.push_back(item.request());
    }
}

// Every request with local values gets them back and its derived texts
// anew; a large collection does this on a few threads, and the failures are
// recorded in tree order as before.
void merge_linked_requests(std::string_view collection_id, std::vector<CollectionItem>& items,
                           LinkedOverlays const& overlays, fs::path const& folder, LoadErrors& errors) {
    std::vector<domain::collection::SavedRequest*> requests;
    collect_requests(items, requests);
    std::vector<std::optional<std::string>> failures(requests.size());
    domain::opencollection::files::run_parallel(requests.size(), kOverlayThreadName, [&](std::size_t i) {
        auto* request = requests[i];
        auto const owner = keys::request_owner(collection_id, request->id);
        auto secrets = keys::overlay_entries_under(overlays.request_secrets, owner);
        auto paths = keys::overlay_entries_under(overlays.device_paths, owner);
        if (secrets.empty() && paths.empty()) return;
        auto merged = domain::persistence::secret_overlay::merge_request(request->request, secrets, paths);
        if (!merged) {
            // The request stays as the folder has it; only its local values are lost.
            failures[i] = fmt::format("request {}: {}", request->id, merged.error().message);
            return;
        }
        request->request = std::move(*merged);
        request->refresh_derived();
    });
    for (auto const& failure : failures)
        if (failure) record_io_error(errors, folder, *failure);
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

RequestCollection open_linked_collection(documents::LinkedCollection const& entry,
                                         LinkedOverlays const& overlays, LoadErrors& errors,
                                         std::vector<coordinator::LoadedFile>* read_files) {
    auto const folder = fs::path(entry.path);
    coordinator::LoadedFiles kept;
    domain::opencollection::RequestFileReader reader;
    if (read_files) reader = [&kept](fs::path const& path) { return kept.read(path); };
    // A linked collection the user has not filled yet, or has emptied, is
    // still reachable.
    auto read =
        domain::opencollection::read_collection(folder, domain::opencollection::EmptyCollection::allowed,
                                                domain::opencollection::FolderPlaces::as_stored, reader);
    if (!read) {
        record_io_error(errors, folder, read.error());
        return unreachable_linked_collection(entry);
    }
    if (read_files) {
        auto files = kept.take(read->folder_path, folder);
        std::move(files.begin(), files.end(), std::back_inserter(*read_files));
    }
    for (auto const& skipped : read->skipped) record_io_error(errors, skipped.path, skipped.message);
    RequestCollection c;
    if (!read->collections.empty()) {
        c = std::move(read->collections.front());
    } else {
        c.id = entry.id;
        c.name = domain::collection::path_display_name(folder);
    }
    c.set_identity(entry.id, folder);
    merge_collection_secrets(c, overlays.environment_secrets);
    merge_linked_requests(c.id, c.items, overlays, folder, errors);
    if (entry.order != 0) c.order = entry.order;
    return c;
}

std::vector<RequestCollection> load_linked_collections(fs::path const& workspace_folder,
                                                       LinkedOverlays const& overlays, LoadErrors& errors,
                                                       platform::thread::ThreadStarter const& start_thread,
                                                       std::vector<coordinator::LoadedFile>* read_files) {
    auto const entries = read_linked_collections(workspace_folder, errors);
    struct Opened {
        RequestCollection collection;
        LoadErrors errors;
        std::vector<coordinator::LoadedFile> read;
    };
    // The folders are opened side by side, each with its own errors, which
    // then follow in list order as one by one.
    std::function<Opened(std::size_t)> task = [&](std::size_t i) {
        Opened o;
        o.collection = open_linked_collection(entries[i], overlays, o.errors, read_files ? &o.read : nullptr);
        return o;
    };
    auto opened = platform::thread::run_scoped_tasks<Opened>(entries.size(), kMaxLinkedOpenThreads,
                                                             kLinkedOpenThreadName, start_thread, task);
    std::vector<RequestCollection> out;
    out.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!opened[i]) {
            record_io_error(errors, fs::path(entries[i].path), std::string(kLinkedOpenFailed));
            out.push_back(unreachable_linked_collection(entries[i]));
            continue;
        }
        std::move(opened[i]->errors.begin(), opened[i]->errors.end(), std::back_inserter(errors));
        if (read_files)
            std::move(opened[i]->read.begin(), opened[i]->read.end(), std::back_inserter(*read_files));
        out.push_back(std::move(opened[i]->collection));
    }
    return out;
}

}  // namespace app::storage::tree_read
