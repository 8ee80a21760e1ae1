/*
 * Keeps a list on disk of folders that are about to be made below a data root but that no
 * workspace names yet, so a process that ends in between leaves a trace for the next one.
 * `folders_to_record` picks a folder while it does not exist, `record_unfinished_folders` writes
 * it down, and `settle_unfinished_folders` strikes it off once its workspace's links name it. What
 * a later process still finds listed is inherited, and `clear_unfinished_folders` empties those
 * folders. These functions and the pending check share one process-wide state under one mutex,
 * which they hold through their disk work too.
 */
#include "app/storage/coordinator/unfinished_folders.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/root/atomic_write.h"
#include "app/storage/root/file_faults.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "app/storage/tree_read/linked_collections.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/read_collection.h"

namespace app::storage::coordinator {

namespace {

namespace fs = std::filesystem;

// Every field ends with a NUL, which no path or workspace id holds.
constexpr std::string_view kMark = "velmor unfinished folders 1";

struct Entry {
    fs::path folder;  // lexically normal
    std::string workspace_id;
    // Recorded by an earlier process: only the start's cleanup decides on it.
    bool inherited = false;
};

struct RootRecord {
    bool loaded = false;
    std::vector<Entry> entries;
    // Records asked for and not yet made on the writer: the saves posted
    // meanwhile strike off too.
    int awaited = 0;
    // The file lists what the record does not hold (what it cannot take).
    bool file_differs = false;
};

struct Records {
    std::mutex unfinished_folders_mutex;  // guards by_root and looked_at
    std::map<fs::path, RootRecord> by_root;
    // The folders `folders_to_record` answered, by root.
    std::map<fs::path, std::set<fs::path>> looked_at;
};

// Made on the first call and never destroyed, so a thread still running while static objects are
// torn down can go on using it.
Records& records() {
    static auto* state = new Records();
    return *state;
}

// Compares paths as text, without looking at the disk, and expects `folder` to be normal: it must
// sit directly in one of the bases. With a base B below the root /r, /r/B/x passes and /r/B/x/y
// does not. A path with a trailing slash has an empty file name and is refused.
bool is_made_folder(fs::path const& root, fs::path const& folder) {
    auto const name = folder.filename();
    if (name.empty() || name == "." || name == "..") return false;
    auto const parent = folder.parent_path();
    return std::any_of(kMadeFolderBases.begin(), kMadeFolderBases.end(),
                       [&](std::string_view base) { return parent == (root / base).lexically_normal(); });
}

void field(std::string& out, std::string_view text) {
    out += text;
    out += '\0';
}

// The mark comes first, then a workspace id and a root-relative folder for each entry, so the
// number of fields is odd: two entries give 1 + 2 * 2 = 5. `read_record` refuses an even count.
std::string record_text(fs::path const& root, std::vector<Entry> const& entries) {
    std::string out;
    field(out, kMark);
    for (auto const& e : entries) {
        field(out, e.workspace_id);
        field(out, e.folder.lexically_relative(root).native());
    }
    return out;
}

// An unreadable or foreign record lists nothing; what it named stays.
std::vector<Entry> read_record(fs::path const& root, bool& differs) {
    auto bytes = root::read_profile_file(unfinished_folders_file(root));
    if (!bytes) return {};
    // Stays set on the early returns below, so a file that yields no entries still counts as
    // different from the empty list. A file that could not be read has returned before this and
    // leaves the flag alone.
    differs = true;
    std::vector<std::string_view> fields;
    std::string_view rest = *bytes;
    while (!rest.empty()) {
        auto const end = rest.find('\0');
        // Bytes after the last NUL mean a record that was cut off, and then none of it is used.
        if (end == std::string_view::npos) return {};
        fields.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    if (fields.empty() || fields.front() != kMark || fields.size() % 2 == 0) return {};
    std::vector<Entry> out;
    for (std::size_t i = 1; i + 1 < fields.size(); i += 2) {
        fs::path const relative{std::string(fields[i + 1])};
        if (relative.empty() || relative.is_absolute()) continue;
        // Normalizing first resolves any ".." in the recorded path, so one that leads out of the
        // bases fails the next check and never reaches the cleanup, which deletes files.
        auto folder = (root / relative).lexically_normal();
        if (!is_made_folder(root, folder)) continue;
        out.push_back({std::move(folder), std::string(fields[i]), true});
    }
    // Skipped pairs show in the count: of 5 fields with one pair skipped, 1 * 2 + 1 = 3 is not 5.
    differs = out.size() * 2 + 1 != fields.size();
    return out;
}

// The caller holds the mutex. The file is read once for each root; from then on the list in memory
// decides and the file is only written. Loading leaves `awaited` as it is, since that may have
// been raised before. The reference stays valid when other roots are added, because a std::map
// does not move its elements.
RootRecord& loaded_record(fs::path const& root) {
    auto& record = records().by_root[path_key(root)];
    if (!record.loaded) {
        record.entries = read_record(root, record.file_differs);
        record.loaded = true;
    }
    return record;
}

void write_record(fs::path const& root, RootRecord& record) {
    record.file_differs = false;
    auto const file = unfinished_folders_file(root);
    // An empty list is kept as no file at all, which reads back as no entries.
    if (record.entries.empty()) {
        (void)::unlink(file.c_str());
        return;
    }
    // A record that cannot be written leaves the folders to the user, as
    // before there was one.
    (void)root::write_managed_file(file, record_text(root, record.entries), root::FileAccess::owner_only);
}

// Reads the links from disk on each call, so the answer follows what has been written, not what is
// planned. `folder` must already be normal, as only the link's path is normalized here.
bool named_by(fs::path const& workspace_folder, fs::path const& folder) {
    tree_read::LoadErrors ignored;
    auto const links = tree_read::read_linked_collections(workspace_folder, ignored);
    return std::any_of(links.begin(), links.end(),
                       [&](auto const& link) { return fs::path(link.path).lexically_normal() == folder; });
}

bool named_by_any_workspace(fs::path const& root, fs::path const& folder) {
    std::error_code ec;
    fs::directory_iterator it(root::workspaces_dir(root), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->symlink_status(kind).type() != fs::file_type::directory) continue;
        if (named_by(it->path(), folder)) return true;
    }
    return false;
}

// A real folder, not a link to one.
bool is_plain_folder(fs::path const& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What emptying a folder gave.
struct Emptied {
    // Counts files through all nested folders; the folders that go are not counted.
    std::size_t removed = 0;
    std::optional<fs::path> foreign;
    std::optional<std::string> failure;
};

// What a save writes into a folder of a collection: request, folder,
// collection and environment files and their temporary files; the
// environments folder's ".gitignore"; anything in a folder that a writer was
// making whole.
enum class Holds { collection_files, environment_files, only_velmors };

// Judges by the name alone; the caller has already checked that it is a regular file.
bool written_by_velmor(fs::path const& file, Holds holds) {
    auto const name = file.filename().native();
    if (holds == Holds::only_velmors || root::parse_temporary_file_name(name)) return true;
    if (holds == Holds::environment_files && name == ".gitignore") return true;
    return domain::opencollection::files::has_yml_extension(file.filename());
}

// Works depth first and gathers everything into the one `out`. A foreign entry is noted, the first
// one only, and passed over so that the rest still goes; a failure ends the whole walk, outer
// calls included.
void empty_folder(fs::path const& folder, Holds holds, Emptied& out) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) {
        out.failure =
            fmt::format("{}: {}", folder.string(), domain::opencollection::files::system_error_text(ec));
        return;
    }
    for (; it != end; it.increment(ec)) {
        auto const path = it->path();
        std::error_code kind_ec;
        auto const type = it->symlink_status(kind_ec).type();
        if (kind_ec) continue;
        if (type == fs::file_type::directory) {
            auto inside = Holds::collection_files;
            // `only_velmors` is handed down to everything below. Any other level is judged by the
            // folder's own name, so a plain subfolder of the environments folder goes back to
            // `collection_files`, where a ".gitignore" is foreign.
            if (holds == Holds::only_velmors || root::parse_temporary_file_name(path.filename().native()))
                inside = Holds::only_velmors;
            else if (path.filename() == domain::opencollection::kEnvironmentsFolderName)
                inside = Holds::environment_files;
            empty_folder(path, inside, out);
            if (out.failure) return;
            continue;
        }
        // The type was taken without following links, so a link counts as foreign even under
        // `only_velmors`, and what it points to is not touched.
        if (type != fs::file_type::regular || !written_by_velmor(path, holds)) {
            if (!out.foreign) out.foreign = path;
            continue;
        }
        if (root::injected_fault(root::FileStep::remove, path) != 0 || ::unlink(path.c_str()) != 0) {
            out.failure = fmt::format("{}: {}", path.string(), root::io_error_from_errno(errno).message);
            return;
        }
        ++out.removed;
    }
    // A failed increment turns the iterator into the end one, so the loop stops as if the folder
    // were done; only `ec` tells the two apart.
    if (ec) {
        out.failure =
            fmt::format("{}: {}", folder.string(), domain::opencollection::files::system_error_text(ec));
        return;
    }
    // Holds what Velmor did not write when it does not go.
    (void)::rmdir(folder.c_str());
}

std::string display_name(fs::path const& folder) { return folder.filename().string(); }

}  // namespace

fs::path unfinished_folders_file(fs::path const& data_root) {
    return root::local_dir(data_root) / "unfinished-folders";
}

std::vector<fs::path> folders_to_record(fs::path const& data_root,
                                        std::span<domain::collection::RequestCollection const> list) {
    auto& all = records();
    std::lock_guard lock(all.unfinished_folders_mutex);
    auto const root = data_root.lexically_normal();
    auto& looked = all.looked_at[path_key(root)];
    std::vector<fs::path> out;
    for (auto const& c : list) {
        if (!c.source_folder || c.unreachable) continue;
        auto folder = c.source_folder->lexically_normal();
        // The insert marks the folder as looked at even when it already exists, so each is judged
        // once per root in a process: one that was there at the first look is not answered later,
        // even if it has gone by then.
        if (!is_made_folder(root, folder) || !looked.insert(folder).second) continue;
        std::error_code ec;
        if (fs::symlink_status(folder, ec).type() == fs::file_type::not_found)
            out.push_back(std::move(folder));
    }
    // Each non-empty answer raises the count by one and needs one `record_unfinished_folders` call
    // to lower it; until then the root stays pending. The record file is not read here, that is
    // left to the recording call.
    if (!out.empty()) ++all.by_root[path_key(root)].awaited;
    return out;
}

bool unfinished_folders_pending(fs::path const& data_root) {
    auto& all = records();
    std::lock_guard lock(all.unfinished_folders_mutex);
    auto it = all.by_root.find(path_key(data_root.lexically_normal()));
    if (it == all.by_root.end()) return false;
    auto const& entries = it->second.entries;
    // Inherited entries do not count: `settle_unfinished_folders` never strikes them off, so no
    // save could end the wait for them.
    return it->second.awaited > 0 ||
           std::any_of(entries.begin(), entries.end(), [](Entry const& e) { return !e.inherited; });
}

void record_unfinished_folders(fs::path const& data_root, std::string const& workspace_id,
                               std::vector<fs::path> const& folders) {
    auto& all = records();
    std::lock_guard lock(all.unfinished_folders_mutex);
    auto const root = data_root.lexically_normal();
    auto& record = loaded_record(root);
    // A call that no answer of `folders_to_record` announced leaves the count at 0.
    if (record.awaited > 0) --record.awaited;
    bool added = false;
    for (auto const& folder : folders) {
        auto const normal = folder.lexically_normal();
        auto const there = std::find_if(record.entries.begin(), record.entries.end(),
                                        [&](Entry const& e) { return e.folder == normal; });
        if (there != record.entries.end()) {
            // Made anew by this process: an earlier one's record of it is done.
            if (there->inherited) {
                there->inherited = false;
                there->workspace_id = workspace_id;
                added = true;
            }
            continue;
        }
        record.entries.push_back({normal, workspace_id, false});
        added = true;
    }
    // One write covers all the folders, and a call that repeats only folders this process has
    // already recorded writes nothing.
    if (added) write_record(root, record);
}

void settle_unfinished_folders(fs::path const& data_root) {
    auto& all = records();
    std::lock_guard lock(all.unfinished_folders_mutex);
    auto const root = data_root.lexically_normal();
    auto it = all.by_root.find(path_key(root));
    if (it == all.by_root.end()) return;
    auto& entries = it->second.entries;
    auto const before = entries.size();
    std::erase_if(entries, [&](Entry const& e) {
        // Asks only the workspace recorded with the entry, while the cleanup asks every workspace
        // before it empties a folder.
        return !e.inherited && named_by(root::workspace_dir(root, e.workspace_id), e.folder);
    });
    if (entries.size() != before) write_record(root, it->second);
}

// Decides on inherited entries only; those of this process stay, as their save may still be under
// way. An inherited entry leaves the list whether its folder was gone, named, emptied or found to
// hold foreign files. Only a failure keeps it, for another try.
UnfinishedCleanup clear_unfinished_folders(fs::path const& data_root) {
    auto& all = records();
    std::lock_guard lock(all.unfinished_folders_mutex);
    auto const root = data_root.lexically_normal();
    auto& record = loaded_record(root);
    UnfinishedCleanup out;
    std::vector<std::string> told;
    bool changed = false;
    std::vector<Entry> kept;
    for (auto& e : record.entries) {
        if (!e.inherited) {
            kept.push_back(std::move(e));
            continue;
        }
        changed = true;
        auto const base = e.folder.parent_path();
        // Only a real folder in a real base below the root, and one the save
        // never got to name.
        if (!is_plain_folder(base) || !is_plain_folder(e.folder) || named_by_any_workspace(root, e.folder))
            continue;
        Emptied emptied;
        empty_folder(e.folder, Holds::collection_files, emptied);
        auto const name = display_name(e.folder);
        if (emptied.failure) {
            told.push_back(fmt::format(kRemoveFailed, name, *emptied.failure));
            out.failed = true;
            kept.push_back(std::move(e));
        } else if (emptied.foreign) {
            // A foreign file takes precedence over the count: with three files removed and one
            // foreign left, only the foreign one is told.
            told.push_back(fmt::format(kKeptForeign, name, emptied.foreign->string()));
        } else if (emptied.removed > 0) {
            if (base.filename() == kMadeFolderBases[0])
                told.push_back(fmt::format(kRemovedImport, name, emptied.removed));
            else
                told.push_back(fmt::format(kRemovedFolder, name, emptied.removed));
        }
    }
    record.entries = std::move(kept);
    // `file_differs` matters when there was no inherited entry to decide on: a file whose content
    // could not be taken is then still replaced by the current list, or removed when that is
    // empty.
    if (changed || record.file_differs) write_record(root, record);
    for (auto const& line : told) {
        if (!out.message.empty()) out.message += "; ";
        out.message += line;
    }
    return out;
}

}  // namespace app::storage::coordinator
