/*
 * Keeps, for each data root, a queue of the folder lists its unfinished saves may write to, in one
 * process-wide table under one mutex. A save enters at the back and leaves from the front when
 * finished, or from the back when withdrawn, so each begin needs just one of the two. The queries
 * read the same table, and roots are looked up by `path_key`, so spellings that differ only
 * lexically share a queue.
 */
#include "app/storage/coordinator/pending_saves.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>

namespace app::storage::coordinator {

namespace {

namespace fs = std::filesystem;

using Folders = std::optional<std::vector<fs::path>>;

struct PendingSaves {
    std::mutex pending_saves_mutex;  // guards queued
    // Oldest first, as the writer finishes them.
    std::map<fs::path, std::deque<Folders>> queued;
};

// Never destroyed: the writer thread may still finish a save while the
// process exits.
PendingSaves& pending_saves() {
    static auto* state = new PendingSaves();
    return *state;
}

}  // namespace

std::filesystem::path path_key(std::filesystem::path const& path) {
    auto key = path.lexically_normal();
    // "a/b/" has no filename, so its parent "a/b" is the key; "/" has no relative part and stays
    // whole.
    if (!key.has_filename() && key.has_relative_path()) key = key.parent_path();
    return key;
}

namespace {

// The folder as the file system resolves it, so that two spellings of one
// folder (a link, "..") compare alike.
fs::path resolved(fs::path const& folder) {
    std::error_code ec;
    // Resolves the part of the path that exists, so a folder not made yet still compares; on an
    // error the spelling given is used.
    auto out = fs::weakly_canonical(folder, ec);
    return path_key(ec ? folder : out);
}

// One folder is the other or holds it.
bool overlap(fs::path const& a, fs::path const& b) {
    auto ai = a.begin(), bi = b.begin();
    // Compared part by part, not as text: "/a/b" overlaps "/a/b/c" but not "/a/bc".
    for (; ai != a.end() && bi != b.end(); ++ai, ++bi)
        if (*ai != *bi) return false;
    return true;
}

}  // namespace

void begin_pending_save(fs::path const& root, Folders linked_folders) {
    auto& state = pending_saves();
    std::lock_guard lock(state.pending_saves_mutex);
    state.queued[path_key(root)].push_back(std::move(linked_folders));
}

void finish_pending_save(fs::path const& root) {
    auto& state = pending_saves();
    std::lock_guard lock(state.pending_saves_mutex);
    auto it = state.queued.find(path_key(root));
    if (it == state.queued.end()) return;
    it->second.pop_front();
    // No empty queue stays in the map, so an entry found always has a save to pop.
    if (it->second.empty()) state.queued.erase(it);
}

void withdraw_pending_save(fs::path const& root) {
    auto& state = pending_saves();
    std::lock_guard lock(state.pending_saves_mutex);
    auto it = state.queued.find(path_key(root));
    if (it == state.queued.end()) return;
    it->second.pop_back();
    if (it->second.empty()) state.queued.erase(it);
}

bool save_may_write(fs::path const& root, fs::path const& folder) {
    std::vector<Folders> queued;
    {
        auto& state = pending_saves();
        std::lock_guard lock(state.pending_saves_mutex);
        auto it = state.queued.find(path_key(root));
        if (it == state.queued.end()) return false;
        queued.assign(it->second.begin(), it->second.end());
    }
    // Resolved outside the lock: it asks the file system.
    auto const target = resolved(folder);
    return std::any_of(queued.begin(), queued.end(), [&](Folders const& folders) {
        // A save without a list matches every folder, one with an empty list matches none.
        return !folders || std::any_of(folders->begin(), folders->end(),
                                       [&](fs::path const& f) { return overlap(resolved(f), target); });
    });
}

bool save_pending(std::filesystem::path const& root) { return pending_save_count(root) > 0; }

std::size_t pending_save_count(std::filesystem::path const& root) {
    auto& state = pending_saves();
    std::lock_guard lock(state.pending_saves_mutex);
    auto it = state.queued.find(path_key(root));
    return it == state.queued.end() ? 0 : it->second.size();
}

bool below_any_folder(std::string_view path, std::span<std::filesystem::path const> folders) {
    for (auto const& folder : folders) {
        std::string_view f = folder.native();
        while (f.size() > 1 && f.back() == '/') f.remove_suffix(1);
        // The character after the prefix must be a separator: "/a/bc" is not below "/a/b", nor is
        // "/a/b" itself. For "/" the prefix already ends in one.
        if (path.size() > f.size() && path.starts_with(f) && (path[f.size()] == '/' || f == "/")) return true;
    }
    return false;
}

}  // namespace app::storage::coordinator
