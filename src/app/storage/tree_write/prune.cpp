#include "app/storage/tree_write/prune.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "app/storage/root/paths.h"
#include "app/storage/root/segments.h"
#include "app/storage/tree_read/collection_tree.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/read_collection.h"
#include "domain/response/stored.h"
#include "platform/json/parse.h"
#include "platform/records/read.h"
#include "platform/yaml/parse.h"

namespace app::storage::tree_write {

namespace {

namespace fs = std::filesystem;
namespace files = domain::opencollection::files;
using domain::response::ResponseRefs;
using domain::response::StoredResponse;

constexpr std::string_view kWorkspacePrefix = "work--";
constexpr std::string_view kDeflate = ".deflate";
constexpr char kPruneThreadName[] = "velmor-prune";

enum class EntryKind { folder, file };

struct Entry {
    fs::path path;
    std::string name;
    EntryKind kind;
};

// The folders and regular files of a folder by their own metadata; links and
// everything else are left out, and so is a folder that cannot be listed.
std::vector<Entry> list_entries(fs::path const& folder) {
    std::vector<Entry> out;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return out;
    while (dirent* d = ::readdir(dir)) {
        std::string_view const name = d->d_name;
        if (name == "." || name == "..") continue;
        auto path = folder / name;
        unsigned char type = d->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0) continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
        }
        if (type == DT_DIR)
            out.push_back({std::move(path), std::string(name), EntryKind::folder});
        else if (type == DT_REG)
            out.push_back({std::move(path), std::string(name), EntryKind::file});
    }
    ::closedir(dir);
    return out;
}

struct PruneFolderIdentity {
    dev_t device;
    ino_t inode;
    auto operator<=>(PruneFolderIdentity const&) const = default;
};

// Depth first over every regular file below the folder, each folder once
// (bind mounts can make a tree loop even without links). Paths are plain
// text here: a walk over a large tree should not parse each one.
void walk_files(std::string const& folder, std::set<PruneFolderIdentity>& visited,
                std::function<void(std::string const&)> const& on_file) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if (!visited.insert({st.st_dev, st.st_ino}).second) return;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    // Listed whole first, so a deep tree holds one folder open at a time.
    std::vector<std::pair<std::string, bool>> entries;
    while (dirent* d = ::readdir(dir)) {
        std::string_view const name = d->d_name;
        if (name == "." || name == "..") continue;
        std::string path = folder;
        if (!path.empty() && path.back() != '/') path += '/';
        path += name;
        unsigned char type = d->d_type;
        if (type == DT_UNKNOWN) {
            struct stat entry {};
            if (::lstat(path.c_str(), &entry) != 0) continue;
            type = S_ISDIR(entry.st_mode) ? DT_DIR : S_ISREG(entry.st_mode) ? DT_REG : DT_LNK;
        }
        if (type == DT_DIR || type == DT_REG) entries.emplace_back(std::move(path), type == DT_DIR);
    }
    ::closedir(dir);
    // Sub-folders before files, and a folder's own collection or folder file
    // last: removed in this order, a save stopped halfway never leaves files
    // that no load reaches (and so no later save prunes). Sorted, so the
    // order does not hang on how the folder was written.
    auto rank = [](std::pair<std::string, bool> const& e) {
        if (e.second) return 0;
        std::string_view const name = std::string_view(e.first).substr(e.first.rfind('/') + 1);
        return name == tree_read::kCollectionFileName || name == tree_read::kFolderDocumentName ? 2 : 1;
    };
    std::sort(entries.begin(), entries.end(), [&](auto const& a, auto const& b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return a.first < b.first;
    });
    for (auto const& [path, is_folder] : entries) {
        if (is_folder)
            walk_files(path, visited, on_file);
        else
            on_file(path);
    }
}

// "<stem>.json" with a stem that is not empty; the stem.
std::optional<std::string> json_stem(std::string const& name) {
    constexpr std::string_view kJson = ".json";
    if (name.size() <= kJson.size() || !name.ends_with(kJson)) return std::nullopt;
    return name.substr(0, name.size() - kJson.size());
}

// Whether the file reads as one of the documents a save writes: YAML files
// as a YAML mapping, JSON files as a JSON object. Anything else (hand-made
// notes, a file another program holds, a damaged file) stays.
bool reads_as_profile_document(fs::path const& path) {
    auto const ext = path.extension();
    if (ext != ".yml" && ext != ".json") return false;
    auto text = files::read_text(path);
    if (!text) return false;
    if (ext == ".json") {
        auto value = platform::json::parse(*text);
        return value && value->is_object();
    }
    auto value = platform::yaml::parse(*text);
    return value && value->untagged().is_mapping();
}

template <class T>
std::optional<T> read_record(fs::path const& path) {
    auto bytes = files::read_text(path);
    if (!bytes) return std::nullopt;
    auto record = platform::records::read_json<T>(*bytes);
    if (!record) return std::nullopt;
    return std::move(*record);
}

bool lies_below(fs::path const& path, fs::path const& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
        if (p == path.end() || *p != *f) return false;
    return p != path.end();
}

// The unloaded paths below the folder that still hold. One inside a
// collection or folder holds only while the save writes that collection or
// folder: the nearest folder above it whose collection or folder file is on
// disk or planned must have that file planned. So a collection or folder the
// user deleted in the app takes what failed to load in it along.
std::set<fs::path> holding_unloaded(fs::path const& folder, std::set<fs::path> const& unloaded,
                                    PlannedPaths const& planned) {
    std::set<fs::path> out;
    auto const top = folder.lexically_normal();
    for (auto const& path : unloaded) {
        if (!lies_below(path, top)) continue;
        bool holds = true;
        for (auto up = path.parent_path(); lies_below(up, top); up = up.parent_path()) {
            auto const collection_file = up / domain::opencollection::kRootFileName;
            auto const folder_file = up / domain::opencollection::kFolderFileName;
            bool const owned = planned.contains(collection_file) || planned.contains(folder_file);
            std::error_code ec;
            if (owned || fs::exists(collection_file, ec) || fs::exists(folder_file, ec)) {
                holds = owned;
                break;
            }
        }
        if (holds) out.insert(path);
    }
    return out;
}

// Whether the file, below a collection folder of the collections folder, is
// one the collection reader passes over without a word: everything in a
// collection folder without its collection file, and everything below a
// folder of the tree without its folder file. Such a file never reached the
// snapshot, so it stays while what holds it is still saved; once the user
// deleted that in the app, it goes as it would have.
bool passed_over_by_the_reader(fs::path const& file, fs::path const& collections, PlannedPaths const& planned,
                               root::RemovalJournal const* journal) {
    namespace oc = domain::opencollection;
    auto const rel = file.lexically_relative(collections);
    if (rel.empty() || *rel.begin() == ".." || std::distance(rel.begin(), rel.end()) < 2) return false;
    auto const collection = collections / *rel.begin();
    std::error_code ec;
    auto has = [&](fs::path const& p) { return planned.contains(p) || fs::is_regular_file(p, ec); };
    auto const collection_file = collection / oc::kRootFileName;
    if (!has(collection_file))
        return !(journal && journal->at_path.contains(collection_file.lexically_normal().native()));
    if (!planned.contains(collection_file)) return false;
    auto const items =
        fs::is_directory(collection / oc::kAppFolderName, ec) ? collection / oc::kAppFolderName : collection;
    auto const in_items = file.lexically_relative(items);
    if (in_items.empty() || *in_items.begin() == "..")
        return *std::next(rel.begin()) != oc::kEnvironmentsFolderName;
    // Top down, as the reader walks: the first folder without its folder
    // file leaves everything below it out.
    auto holder = items;
    auto folder = items;
    for (auto part = in_items.begin(); std::next(part) != in_items.end(); ++part) {
        folder /= *part;
        if (folder == items / oc::kEnvironmentsFolderName && items == collection) return false;
        if (!has(folder / oc::kFolderFileName))
            return holder == items || planned.contains(holder / oc::kFolderFileName);
        holder = folder;
    }
    return false;
}

// Whether the path is one of the paths or lies below one.
bool at_or_below_any(fs::path path, fs::path const& top, std::set<fs::path> const& paths) {
    for (; !path.empty(); path = path.parent_path()) {
        if (paths.contains(path)) return true;
        if (path == top || !path.has_relative_path()) return false;
    }
    return false;
}

}  // namespace

void prune_unplanned_files(fs::path const& folder, PlannedPaths const& planned, root::TreeWritePlan& plan,
                           std::set<fs::path> const* unloaded_paths, fs::path const* collections_folder,
                           root::RemovalJournal const* journal) {
    auto const top = folder.lexically_normal();
    auto const collections = collections_folder ? collections_folder->lexically_normal() : fs::path();
    auto const holding =
        unloaded_paths ? holding_unloaded(folder, *unloaded_paths, planned) : std::set<fs::path>{};
    std::set<PruneFolderIdentity> visited;
    std::vector<std::string> unplanned;
    walk_files(folder.native(), visited, [&](std::string const& file) {
        if (!planned.contains(std::string_view(file))) unplanned.push_back(file);
    });
    // Each file is looked at (statuses, a read and a parse) on a few threads,
    // and planned for removal in walk order.
    std::vector<char> goes(unplanned.size(), 0);
    files::run_parallel(unplanned.size(), kPruneThreadName, [&](std::size_t i) {
        fs::path const path(unplanned[i]);
        auto const normal = path.lexically_normal();
        if (!holding.empty() && at_or_below_any(normal, top, holding)) return;
        if (!collections.empty() && passed_over_by_the_reader(normal, collections, planned, journal)) return;
        goes[i] = reads_as_profile_document(path);
    });
    std::vector<fs::path> going;
    for (std::size_t i = 0; i < unplanned.size(); ++i)
        if (goes[i]) going.emplace_back(std::move(unplanned[i]));
    plan.remove_all(going);
}

PlannedPaths::PlannedPaths(root::TreeWritePlan const& plan, std::vector<fs::path const*> const* kept_files) {
    // Copied: pruning takes removed paths out of the plan's writes.
    written_.reserve(plan.writes.size());
    for (auto const& [path, file] : plan.writes) written_.push_back(path.native());
    exact_.reserve(written_.size() + (kept_files ? kept_files->size() : 0));
    for (auto const& path : written_) exact_.insert(path);
    if (kept_files)
        for (auto const* path : *kept_files) exact_.insert(path->native());
}

bool PlannedPaths::contains(std::string_view path) const {
    if (exact_.contains(path)) return true;
    // The same file written another way ("a//b", "a/./b").
    std::call_once(normal_made_, [&] {
        normal_.reserve(exact_.size());
        for (auto const& p : exact_)
            normal_.insert(root::is_lexically_normal(p) ? p
                                                        : std::string_view(normalised_.emplace_back(
                                                              fs::path(p).lexically_normal().native())));
    });
    if (root::is_lexically_normal(path)) return normal_.contains(path);
    return normal_.contains(fs::path(path).lexically_normal().native());
}

void remove_folder_files(fs::path const& folder, root::TreeWritePlan& plan) {
    std::set<PruneFolderIdentity> visited;
    walk_files(folder.native(), visited, [&](std::string const& file) { plan.remove(fs::path(file)); });
}

void prune_profile_tree(fs::path const& data_root, PruneInputs const& inputs, root::TreeWritePlan& plan) {
    PlannedPaths const planned(plan, inputs.kept_files);

    std::set<std::string> live_segments, deleted_segments;
    for (auto const& id : inputs.workspace_ids) live_segments.insert(root::safe_path_segment(id));
    for (auto const& id : inputs.known_workspace_ids)
        if (!inputs.workspace_ids.contains(id)) deleted_segments.insert(root::safe_path_segment(id));
    auto const active_segment = root::safe_path_segment(inputs.active_workspace_id);

    // Without a manifest this is not (yet) a profile this process wrote: its
    // folders are not ours to judge.
    std::error_code ec;
    bool const manifest_present = fs::is_regular_file(root::manifest_file(data_root), ec);

    // Workspace folders.
    for (auto const& e : list_entries(root::workspaces_dir(data_root))) {
        if (e.kind != EntryKind::folder || e.name.size() < kWorkspacePrefix.size() ||
            !e.name.starts_with(kWorkspacePrefix))
            continue;
        auto const segment = e.name.substr(kWorkspacePrefix.size());
        if (segment == active_segment) {
            auto const collections = root::collections_dir(data_root, inputs.active_workspace_id);
            auto const journal = root::read_removal_journal(data_root);
            prune_unplanned_files(e.path, planned, plan, inputs.unloaded_paths, &collections, &journal);
        } else if (manifest_present && !live_segments.contains(segment) &&
                   deleted_segments.contains(segment)) {
            remove_folder_files(e.path, plan);
        }
    }
    // Session and reference files of deleted workspaces, by segment.
    for (auto const& segment : deleted_segments) {
        if (live_segments.contains(segment)) continue;
        for (auto const& file : {root::sessions_dir(data_root) / (segment + ".json"),
                                 root::response_refs_dir(data_root) / (segment + ".json")}) {
            struct stat st {};
            if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) plan.remove(file);
        }
    }

    // History and favourites are kept inside the workspace folders.
    remove_folder_files(root::legacy_history_dir(data_root), plan);
    remove_folder_files(root::legacy_favorites_dir(data_root), plan);

    // Response ids that some reference file lists. A reference file that
    // cannot be read could list any record: then no record or blob goes.
    std::set<std::string> live_ids;
    bool spare_records = false;
    for (auto const& e : list_entries(root::response_refs_dir(data_root))) {
        if (e.kind != EntryKind::file) continue;
        auto stem = json_stem(e.name);
        if (!stem) continue;
        if (*stem == active_segment) continue;
        if (!live_segments.contains(*stem) && deleted_segments.contains(*stem)) continue;
        auto refs = read_record<ResponseRefs>(e.path);
        if (!refs) {
            spare_records = true;
            continue;
        }
        live_ids.insert(refs->ids.begin(), refs->ids.end());
    }
    auto const active_refs = root::response_refs_file(data_root, inputs.active_workspace_id);
    if (auto it = plan.writes.find(active_refs); it != plan.writes.end()) {
        if (auto refs = platform::records::read_json<ResponseRefs>(it->second.bytes))
            live_ids.insert(refs->ids.begin(), refs->ids.end());
    }

    // Records.
    auto const responses = root::responses_dir(data_root);
    auto const refs_dir = root::response_refs_dir(data_root);
    auto record_folders = [&] {
        std::vector<Entry> out;
        for (auto const& e : list_entries(responses))
            if (e.kind == EntryKind::folder && e.name != "refs") out.push_back(e);
        return out;
    }();
    if (!spare_records) {
        for (auto const& folder : record_folders) {
            for (auto const& e : list_entries(folder.path)) {
                if (e.kind != EntryKind::file) continue;
                auto stem = json_stem(e.name);
                if (!stem) continue;
                if (live_ids.contains(*stem) || planned.contains(e.path)) continue;
                plan.remove(e.path);
            }
        }
    }

    // Digests that the surviving records name.
    std::set<std::string> live_digests;
    for (auto const& [path, file] : plan.writes) {
        if (!lies_below(path, responses) || lies_below(path, refs_dir)) continue;
        if (auto record = platform::records::read_json<StoredResponse>(file.bytes); record && record->body)
            live_digests.insert(record->body->sha256);
    }
    // Built only when there are records to look at: a large save removes
    // many files, and seldom any record.
    std::set<fs::path> removed;
    if (!record_folders.empty()) removed.insert(plan.removals.begin(), plan.removals.end());
    bool spare_blobs = spare_records;
    for (auto const& folder : record_folders) {
        for (auto const& e : list_entries(folder.path)) {
            if (e.kind != EntryKind::file || removed.contains(e.path) || planned.contains(e.path)) continue;
            auto record = read_record<StoredResponse>(e.path);
            if (!record) {
                // It may name any blob.
                spare_blobs = true;
                continue;
            }
            if (record->body) live_digests.insert(record->body->sha256);
        }
    }

    // Blobs, at "blobs/<folder>/<folder>/<file>" only.
    if (!spare_blobs) {
        for (auto const& a : list_entries(root::local_dir(data_root) / "blobs")) {
            if (a.kind != EntryKind::folder) continue;
            for (auto const& b : list_entries(a.path)) {
                if (b.kind != EntryKind::folder) continue;
                for (auto const& f : list_entries(b.path)) {
                    if (f.kind != EntryKind::file) continue;
                    std::string digest = f.name;
                    if (digest.size() >= kDeflate.size() && digest.ends_with(kDeflate))
                        digest.resize(digest.size() - kDeflate.size());
                    if (live_digests.contains(digest) || planned.contains(f.path)) continue;
                    plan.remove(f.path);
                }
            }
        }
    }

    // Session files of workspaces that are neither listed nor known to be
    // gone stay: their workspace may only have failed to load.
    for (auto const& e : list_entries(root::sessions_dir(data_root))) {
        if (e.kind != EntryKind::file) continue;
        auto stem = json_stem(e.name);
        if (!stem || live_segments.contains(*stem) || planned.contains(e.path)) continue;
        if (deleted_segments.contains(*stem)) plan.remove(e.path);
    }
}

}  // namespace app::storage::tree_write
