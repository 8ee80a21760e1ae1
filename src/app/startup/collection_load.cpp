/*
 * Reads a workspace's collections from disk at two depths. `load_collection_headers` gathers
 * names, variables and order from the root files, so a list can be shown early, while
 * `load_collections` reads the whole trees with their overlays. Both put read failures into the
 * `errors` of the load they return and carry on. Both can take overlay files that were read
 * before; without them the full load reads the overlays on a second thread while the calling
 * thread reads the linked folders.
 */
#include "app/startup/collection_load.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <set>
#include <system_error>

#include "app/startup/trace.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "app/storage/root/removal_journal.h"
#include "app/storage/tree_read/collection_file.h"
#include "app/storage/tree_read/environments.h"
#include "app/storage/tree_read/linked_collections.h"
#include "app/storage/tree_read/listing.h"
#include "app/storage/tree_read/read_errors.h"
#include "app/storage/tree_read/scan.h"
#include "app/storage/tree_read/unloaded_files.h"
#include "app/storage/tree_read/workspace_collections.h"
#include "app/storage/tree_read/workspace_read_ahead.h"
#include "app/storage/tree_write/overlays.h"
#include "domain/opencollection/collection.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/single_document.h"
#include "domain/persistence/overlay.h"
#include "platform/text/white_space.h"
#include "platform/thread/named_thread.h"

namespace app::startup {

namespace {

namespace fs = std::filesystem;
namespace tree_read = storage::tree_read;
namespace keys = domain::persistence::overlay_keys;
namespace so = domain::persistence::secret_overlay;
using domain::collection::RequestCollection;
using tree_read::LoadErrors;
using tree_read::OverlayMap;

constexpr std::string_view kRootFileName = "opencollection.yml";
constexpr char kOverlaysThreadName[] = "velmor-overlays";

struct Overlays {
    OverlayMap request_secrets, environment_secrets, device_paths;
};

// An overlay that gives no value becomes an empty map, so callers can merge without a check, and
// what went wrong is left in `errors`.
Overlays read_overlays(fs::path const& root, LoadErrors& errors) {
    auto o = storage::tree_write::read_local_overlays(root, errors);
    return {std::move(o.request_secrets).value_or(OverlayMap{}),
            std::move(o.environment_secrets).value_or(OverlayMap{}),
            std::move(o.device_paths).value_or(OverlayMap{})};
}

// The id settles ties: order 2 "a", order 1 "c" and order 1 "b" come out as "b", "c", "a". Entries
// equal in both keep the order in which they were added.
void sort_by_order_then_id(std::vector<RequestCollection>& list) {
    std::stable_sort(list.begin(), list.end(), [](auto const& a, auto const& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.id < b.id;
    });
}

// What "<path>" is without following a link at its end: a real folder, a
// real file, or neither (missing, unreadable, a link or something else).
enum class Entry { folder, file, other };
Entry entry_kind(fs::path const& path) {
    // `symlink_status` looks at the link itself, so a link to a folder ends up as `other`. A
    // missing path does too, whether it is reported through `ec` or as a file type.
    std::error_code ec;
    auto st = fs::symlink_status(path, ec);
    if (ec) return Entry::other;
    if (st.type() == fs::file_type::directory) return Entry::folder;
    if (st.type() == fs::file_type::regular) return Entry::file;
    return Entry::other;
}

// A blank name counts as none: "  " with the fallback "api" gives "api", and without a fallback
// gives the default name. A name that is used is returned untrimmed.
std::string name_or(std::optional<std::string> const& name, std::optional<std::string> fallback) {
    if (name && !platform::text::is_blank(*name)) return *name;
    if (fallback && !fallback->empty()) return *fallback;
    return std::string(tree_read::kDefaultCollectionName);
}

std::vector<domain::request::EnvVar> collection_vars(
    std::string_view collection_id, std::vector<domain::opencollection::OpenCollectionVar> const& rows,
    OverlayMap const& secrets) {
    // The secrets are looked up under an owner key made from the collection's id, so callers must
    // pass the final id, or the variables would miss their secret values.
    return so::merge_env_vars(keys::collection_owner(collection_id), tree_read::env_vars_from_file(rows),
                              secrets);
}

std::optional<RequestCollection> profile_collection_header(fs::path const& folder, OverlayMap const& secrets,
                                                           storage::root::RemovalJournal const& journal,
                                                           LoadErrors& errors) {
    auto file = tree_read::read_profile_collection_file(folder, errors, &journal);
    // No value makes the caller leave this folder out and go on with the next.
    if (!file) return std::nullopt;
    RequestCollection c;
    c.id = file->extensions.velmor.id;
    c.name = name_or(file->info ? std::optional(file->info->name) : std::nullopt, std::nullopt);
    c.variables = collection_vars(c.id, file->variables, secrets);
    c.runtime = file->runtime;
    c.order = file->extensions.velmor.order;
    return c;
}

}  // namespace

std::optional<RequestCollection> linked_collection_header(storage::documents::LinkedCollection const& entry,
                                                          OverlayMap const& environment_secrets,
                                                          LoadErrors& errors) {
    fs::path const folder(entry.path);
    fs::path const file = folder / kRootFileName;
    if (entry_kind(folder) != Entry::folder || entry_kind(file) != Entry::file)
        return tree_read::unreachable_linked_collection(entry);
    auto text = storage::root::read_collection_folder_file(file);
    if (!text) {
        // Gone between the test and the read: nothing to show, nothing to report.
        if (text.error().kind != storage::root::IoErrorKind::not_found)
            tree_read::record_io_error(errors, file, text.error());
        return std::nullopt;
    }
    auto manifest =
        domain::opencollection::read_single_document<domain::opencollection::LinkedCollectionManifest>(*text);
    if (!manifest) {
        tree_read::record_io_error(errors, file,
                                   tree_read::yaml_read_error(file, std::move(manifest).error()));
        return std::nullopt;
    }
    RequestCollection c;
    // The id comes from the workspace's entry, not from the manifest, and must be set before the
    // variables are merged under it.
    c.id = entry.id;
    std::optional<std::string> last;
    // A path with a separator at its end has an empty file name, so "/work/api/" is first cut to
    // "/work/api"; both spellings then give "api" as the fallback name.
    if (auto n = domain::opencollection::files::file_name_text(folder.has_filename() ? folder
                                                                                     : folder.parent_path()))
        last = *n;
    c.name = name_or(manifest->info ? std::optional(manifest->info->name) : std::nullopt, last);
    c.variables = collection_vars(c.id, manifest->variables, environment_secrets);
    c.source_folder = folder;
    // A manifest without an order counts as 0 and so sorts ahead of positive orders.
    c.order = manifest->extensions && manifest->extensions->velmor ? manifest->extensions->velmor->order : 0;
    return c;
}

CollectionLoad load_collection_headers(fs::path const& root, std::string_view workspace_id,
                                       tree_read::OverlayFiles const* overlays) {
    CollectionLoad out;
    // Headers hold only collection variables: the request secrets and device
    // paths are read by the full load.
    auto const held =
        overlays
            ? overlays->environment_secrets.again(out.errors)
            : std::make_shared<OverlayMap const>(
                  tree_read::read_secret_overlay(storage::root::environment_secrets_file(root), out.errors)
                      .value_or(OverlayMap{}));
    // This is only a reference into the map that `held` owns, so `held` must stay in scope for as
    // long as headers are being built.
    auto const& environment_secrets = *held;
    auto const collections_folder = storage::root::collections_dir(root, workspace_id);
    // Read once, ahead of the loop, so that each folder is judged against the same journal.
    auto const journal = storage::root::read_removal_journal(root);
    for (auto const& folder : tree_read::list_subfolders(collections_folder, out.errors)) {
        // Linked folders are named by the workspace document, not found by links.
        if (entry_kind(folder) != Entry::folder) continue;
        if (auto c = profile_collection_header(folder, environment_secrets, journal, out.errors))
            out.collections.push_back(std::move(*c));
    }
    // The profile's own collections are put in order before the linked ones are appended, so the
    // removal of moved copies below sees them sorted and in front.
    sort_by_order_then_id(out.collections);
    auto const workspace_folder = storage::root::workspace_dir(root, workspace_id);
    for (auto const& entry : tree_read::read_linked_collections(workspace_folder, out.errors))
        if (auto c = linked_collection_header(entry, environment_secrets, out.errors))
            out.collections.push_back(std::move(*c));
    tree_read::drop_moved_copies(out.collections);
    // The second sort mixes the linked collections in: profile orders 1 and 3 followed by a linked
    // order 2 become 1, 2, 3.
    sort_by_order_then_id(out.collections);
    startup_trace(kCollectionHeadersLoadedMark);
    return out;
}

namespace {

// The trees read with the overlays, and what failed to load kept on disk
// through the next save's pruning.
void read_trees(fs::path const& root, std::string_view workspace_id,
                tree_read::LinkedOverlays const& overlays, std::vector<tree_read::ReadLinkedFolder>* ahead,
                CollectionLoad& out) {
    // `out.errors` may already hold overlay errors, and only those added from here on concern the
    // trees. With two errors present and three added, the span passed on below starts at index 2
    // and holds three.
    auto const first_error = out.errors.size();
    out.collections =
        tree_read::read_workspace_collection_trees(root, workspace_id, overlays, out.errors, ahead);
    // Only the workspace's own collections folder is named as an area; the linked folders are not
    // passed here.
    fs::path const areas[] = {storage::root::collections_dir(root, workspace_id)};
    tree_read::keep_unloaded_files(root, areas, std::span(out.errors).subspan(first_error));
    startup_trace(kCollectionsLoadedMark);
}

}  // namespace

CollectionLoad load_collections(fs::path const& root, std::string_view workspace_id,
                                tree_read::OverlayFiles const* read) {
    // Folder moves left over are settled before anything is read, on both paths below, so that the
    // listing and the trees see the folders after those moves.
    tree_read::settle_folder_moves_left(root);
    CollectionLoad out;
    if (read) {
        auto const request_secrets = read->request_secrets.again(out.errors);
        auto const environment_secrets = read->environment_secrets.again(out.errors);
        auto const device_paths = read->device_paths.again(out.errors);
        // The order here is environment, request, device, unlike that of `Overlays`. The maps
        // share one type, so swapping two would compile and merge the wrong secrets. The three
        // pointers above keep the maps alive during the call, and the null pointer means that
        // nothing was read ahead.
        read_trees(root, workspace_id, {*environment_secrets, *request_secrets, *device_paths}, nullptr, out);
        return out;
    }
    // The linked folders need the overlays only once they are read, so they
    // are read while the overlays are; the load below then takes each folder
    // its list still names as read ahead, and records every failure in the
    // order of a load that read them after the overlays.
    Overlays overlays;
    // The thread writes `overlays`, `overlay_errors` and `overlay_failure` by reference and
    // without a lock, so this function must not touch them until the join.
    LoadErrors overlay_errors;
    std::exception_ptr overlay_failure;
    auto overlay_thread = platform::thread::start_named_thread(kOverlaysThreadName, [&] {
        try {
            overlays = read_overlays(root, overlay_errors);
        } catch (...) {
            // An exception that left the thread's function would end the process, so it is carried
            // over and thrown again after the join.
            overlay_failure = std::current_exception();
        }
    });
    std::vector<tree_read::ReadLinkedFolder> ahead;
    if (overlay_thread) {
        // Failures of this first listing are dropped, because `read_trees` lists the entries again
        // and would report them twice otherwise.
        LoadErrors listed_again_below;
        auto const entries = tree_read::read_linked_collections(
            storage::root::workspace_dir(root, workspace_id), listed_again_below);
        try {
            ahead = tree_read::read_linked_folders(entries, nullptr, true);
        } catch (...) {
            // The thread still writes to locals of this frame, so it has to finish before the
            // exception unwinds them. If both sides fail, the exception from the folders is the
            // one that gets out.
            overlay_thread->join();
            throw;
        }
        overlay_thread->join();
        if (overlay_failure) std::rethrow_exception(overlay_failure);
    } else {
        // Without a thread the overlays are read here in turn. `ahead` stays empty, so no linked
        // folder is handed on as already read.
        overlays = read_overlays(root, overlay_errors);
    }
    // The overlay errors must be in place before `read_trees`, which takes the number of errors at
    // its start as the point where its own begin.
    out.errors = std::move(overlay_errors);
    read_trees(root, workspace_id,
               {overlays.environment_secrets, overlays.request_secrets, overlays.device_paths}, &ahead, out);
    return out;
}

}  // namespace app::startup
