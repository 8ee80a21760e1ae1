#include "app/storage/coordinator/loaded_files.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <span>
#include <thread>
#include <unordered_map>
#include <utility>

#include "app/storage/coordinator/file_places.h"
#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/coordinator/seen_files.h"
#include "domain/opencollection/folder_files.h"
#include "platform/thread/named_thread.h"

namespace app::storage::coordinator {

namespace fs = std::filesystem;

platform::Result<std::string> LoadedFiles::read(fs::path const& path) {
    LoadedFile file;
    ::clock_gettime(CLOCK_REALTIME, &file.read_at);
    // The status of the file the bytes come from, taken once it is open: a
    // file replaced or changed after it shows another at the save, which
    // then reads it again.
    auto text = domain::opencollection::files::read_text(path, file.before);
    if (text && S_ISREG(file.before.st_mode)) {
        file.path = path.native();
        file.fingerprint = text_fingerprint(*text);
        // Placed at `take`; only a link is marked here, on the reading thread.
        file.place = is_link(path) ? kLeadsNowhere : 0;
        file.unpacked = *text;
        std::lock_guard lock(loaded_files_mutex);
        files_.push_back(std::move(file));
    }
    return text;
}

std::vector<LoadedFile> LoadedFiles::take(fs::path const& from, fs::path const& to) {
    std::vector<LoadedFile> out;
    {
        std::lock_guard lock(loaded_files_mutex);
        out = std::move(files_);
        files_.clear();
    }
    // Few files are read through a link: each folder is looked at once.
    std::unordered_map<std::string, bool> linked_folders;
    for (auto& f : out) {
        fs::path const read_at(f.path);
        auto [folder, added] = linked_folders.try_emplace(read_at.parent_path().native(), false);
        if (added) folder->second = reached_through_link(read_at.parent_path(), from);
        f.place = f.place != 0 || folder->second ? file_place(read_at, from).through_link : 0;
        f.path = (to / read_at.lexically_relative(from)).native();
    }
    return out;
}

namespace {

struct Noted {
    std::mutex noted_loads_mutex;  // guards arriving, by_root, to_pack, packing and packer
    // Loads noted but not filed by path yet, oldest first, by the root's
    // key: the load hands its files over without waiting for the filing.
    struct Arriving {
        fs::path root_key;
        std::vector<LoadedFile> files;
        std::vector<fs::path> gone;
        std::vector<fs::path> read_whole;
    };
    std::deque<Arriving> arriving;
    std::map<fs::path, std::unordered_map<std::string, LoadedFile>> by_root;
    // The files the loads found gone, and the folders they read whole, by
    // the root's key.
    std::map<fs::path, std::set<std::string>> gone_by_root;
    std::map<fs::path, std::set<fs::path>> read_whole_by_root;
    // What was noted unpacked, by the root's key and the file's.
    std::deque<std::pair<fs::path, std::string>> to_pack;
    bool packing = false;
    // The last pack thread; it ends once nothing is left to pack.
    std::thread packer;
};

Noted& noted() {
    static auto* state = new Noted();
    return *state;
}

void pack(LoadedFile& f) {
    if (f.unpacked.empty()) return;
    f.text = PackedText(f.unpacked);
    std::string().swap(f.unpacked);
}

// Under the state's lock; a file loaded again replaces its entry, and one
// a later load found gone, or did not find in a folder it read whole,
// leaves the list.
void file_arrived_loads(Noted& state) {
    while (!state.arriving.empty()) {
        auto [root_key, files, gone, read_whole] = std::move(state.arriving.front());
        state.arriving.pop_front();
        auto& by_path = state.by_root[root_key];
        auto& gone_paths = state.gone_by_root[root_key];
        for (auto& path : gone) {
            by_path.erase(path.native());
            gone_paths.insert(std::move(path).native());
        }
        for (auto& folder : read_whole) {
            auto key = path_key(folder);
            std::erase_if(by_path, [&](auto const& entry) {
                return below_any_folder(entry.first, std::span(&key, 1));
            });
            state.read_whole_by_root[root_key].insert(std::move(key));
        }
        for (auto& f : files) {
            // The key alone keeps the path until the save takes it.
            auto key = std::exchange(f.path, {});
            gone_paths.erase(key);
            if (!f.unpacked.empty()) state.to_pack.emplace_back(root_key, key);
            by_path.insert_or_assign(std::move(key), std::move(f));
        }
        if (gone_paths.empty()) state.gone_by_root.erase(root_key);
    }
}

void pack_noted() {
    auto& state = noted();
    std::unique_lock lock(state.noted_loads_mutex);
    for (file_arrived_loads(state); !state.to_pack.empty(); file_arrived_loads(state)) {
        auto [root, key] = std::move(state.to_pack.front());
        state.to_pack.pop_front();
        if (auto r = state.by_root.find(root); r != state.by_root.end())
            if (auto f = r->second.find(key); f != r->second.end()) pack(f->second);
        // A save taking the files waits for one text at most.
        lock.unlock();
        lock.lock();
    }
    state.packing = false;
}

}  // namespace

void note_loaded_files(fs::path const& root, std::vector<LoadedFile> files, std::vector<fs::path> gone,
                       std::vector<fs::path> read_whole) {
    if (files.empty() && gone.empty() && read_whole.empty()) return;
    auto root_key = path_key(root);
    auto& state = noted();
    std::lock_guard lock(state.noted_loads_mutex);
    state.arriving.push_back({std::move(root_key), std::move(files), std::move(gone), std::move(read_whole)});
    if (state.packing) return;
    // Not packing any more, so the last thread has left its loop.
    if (state.packer.joinable()) state.packer.join();
    auto thread = platform::thread::start_named_thread(kLoadedFilesPackThreadName, pack_noted);
    if (thread) {
        state.packer = std::move(*thread);
        state.packing = true;
        return;
    }
    // No thread: filed and packed here.
    file_arrived_loads(state);
    for (auto& [r, key] : state.to_pack)
        if (auto f = state.by_root[r].find(key); f != state.by_root[r].end()) pack(f->second);
    state.to_pack.clear();
}

std::vector<LoadedFile> take_loaded_files(fs::path const& root, std::vector<fs::path>* gone,
                                          std::vector<fs::path>* read_whole) {
    std::unordered_map<std::string, LoadedFile> taken;
    {
        auto& state = noted();
        std::lock_guard lock(state.noted_loads_mutex);
        file_arrived_loads(state);
        if (auto found = state.gone_by_root.find(path_key(root)); found != state.gone_by_root.end()) {
            if (gone) gone->assign(found->second.begin(), found->second.end());
            state.gone_by_root.erase(found);
        }
        if (auto found = state.read_whole_by_root.find(path_key(root));
            found != state.read_whole_by_root.end()) {
            if (read_whole) read_whole->assign(found->second.begin(), found->second.end());
            state.read_whole_by_root.erase(found);
        }
        auto it = state.by_root.find(path_key(root));
        if (it == state.by_root.end()) return {};
        taken = std::move(it->second);
        state.by_root.erase(it);
    }
    std::vector<LoadedFile> out;
    out.reserve(taken.size());
    while (!taken.empty()) {
        auto node = taken.extract(taken.begin());
        node.mapped().path = std::move(node.key());
        // What the pack thread has not reached yet.
        pack(node.mapped());
        out.push_back(std::move(node.mapped()));
    }
    return out;
}

}  // namespace app::storage::coordinator
