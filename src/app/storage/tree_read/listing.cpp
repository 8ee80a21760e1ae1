/*
 * Runs one directory loop that hands each entry's path to a visitor, and compares files by age.
 * Both listings ask stat what an entry is and sort at the end, because directory iteration has no
 * promised order. The deep walk recurses through the same loop, and all its levels share one
 * output list and one set of visited folders.
 */
#include "app/storage/tree_read/listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <system_error>
#include <utility>

#include "app/storage/root/atomic_write.h"

namespace app::storage::tree_read {

namespace {

// Naming a file, or a path that runs through one, where a folder is expected counts as missing,
// not as a failure.
bool is_not_found(std::error_code const& ec) {
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

// The entries of one folder; a missing folder is silent, other failures are
// recorded against the folder.
template <class Visit>
void each_entry(std::filesystem::path const& folder, LoadErrors& errors, Visit&& visit) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        if (!is_not_found(ec)) record_io_error(errors, folder, ec.message());
        return;
    }
    for (std::filesystem::directory_iterator end; it != end;) {
        visit(it->path());
        // A failed step keeps the entries already visited, so a caller can get a partial list
        // together with the recorded error.
        it.increment(ec);
        if (ec) {
            // The iterator cannot be trusted after a failed step.
            record_io_error(errors, folder, ec.message());
            return;
        }
    }
}

using FolderKey = std::pair<dev_t, ino_t>;

std::optional<FolderKey> folder_key(std::filesystem::path const& path) {
    struct stat st {};
    // A dangling link fails stat and so is no folder; the deep walk then judges it by its name.
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return FolderKey{st.st_dev, st.st_ino};
}

bool is_yml(std::filesystem::path const& path) { return path.extension() == ".yml"; }

void walk_yml(std::filesystem::path const& folder, LoadErrors& errors, std::set<FolderKey>& visited,
              std::vector<std::filesystem::path>& out) {
    each_entry(folder, errors, [&](std::filesystem::path const& entry) {
        if (auto key = folder_key(entry)) {
            // A folder a save is still making whole is not there yet.
            if (root::parse_temporary_file_name(entry.filename().native())) return;
            // The key goes in before the descent, so a link back to a folder still being walked is
            // already known and is skipped.
            if (visited.insert(*key).second) walk_yml(entry, errors, visited, out);
            return;
        }
        if (is_yml(entry)) out.push_back(entry);
    });
}

}  // namespace

std::vector<std::filesystem::path> list_subfolders(std::filesystem::path const& folder, LoadErrors& errors) {
    std::vector<std::filesystem::path> out;
    each_entry(folder, errors, [&](std::filesystem::path const& entry) {
        if (folder_key(entry)) out.push_back(entry);
    });
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::filesystem::path> list_yml_files(std::filesystem::path const& folder, LoadErrors& errors) {
    std::vector<std::filesystem::path> out;
    std::set<FolderKey> visited;
    // The starting folder is entered by hand because the walk marks only the folders it meets as
    // entries.
    if (auto key = folder_key(folder)) visited.insert(*key);
    walk_yml(folder, errors, visited, out);
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<std::int64_t> file_modified_ns(std::filesystem::path const& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // 2 s and 5 ns give 2000000005; the multiplication is done in 64 bits.
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

bool newer_copy(std::filesystem::path const& a, std::filesystem::path const& b,
                root::RemovalJournal const* journal) {
    if (journal && !journal->copies.empty()) {
        auto const ra = root::newest_held_copy(*journal, a);
        auto const rb = root::newest_held_copy(*journal, b);
        // Times can tie or go back; what the journal records cannot.
        if (ra || rb) return ra > rb;
    }
    // An unreadable time counts as 0, and a tie gives false whichever file comes first.
    return file_modified_ns(a).value_or(0) > file_modified_ns(b).value_or(0);
}

}  // namespace app::storage::tree_read
