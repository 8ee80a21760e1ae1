#include "app/storage/coordinator/loaded_files.h"

#include <map>
#include <unordered_map>
#include <utility>

#include "app/storage/coordinator/pending_saves.h"
#include "domain/opencollection/folder_files.h"

namespace app::storage::coordinator {

namespace fs = std::filesystem;

platform::Result<std::string> LoadedFiles::read(fs::path const& path) {
    LoadedFile file;
    ::clock_gettime(CLOCK_REALTIME, &file.read_at);
    bool const stated = ::lstat(path.c_str(), &file.before) == 0 && S_ISREG(file.before.st_mode);
    auto text = domain::opencollection::files::read_text(path);
    if (text && stated) {
        file.path = path;
        file.text = PackedText(*text);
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
    for (auto& f : out) f.path = to / f.path.lexically_relative(from);
    return out;
}

namespace {

struct Noted {
    std::mutex noted_loads_mutex;  // guards by_root
    std::map<fs::path, std::unordered_map<std::string, LoadedFile>> by_root;
};

Noted& noted() {
    static auto* state = new Noted();
    return *state;
}

}  // namespace

void note_loaded_files(fs::path const& root, std::vector<LoadedFile> files) {
    if (files.empty()) return;
    auto& state = noted();
    std::lock_guard lock(state.noted_loads_mutex);
    auto& by_path = state.by_root[path_key(root)];
    for (auto& f : files) {
        // The key alone keeps the path until the save takes it.
        auto key = std::exchange(f.path, {}).native();
        by_path.insert_or_assign(std::move(key), std::move(f));
    }
}

std::vector<LoadedFile> take_loaded_files(fs::path const& root) {
    std::unordered_map<std::string, LoadedFile> taken;
    {
        auto& state = noted();
        std::lock_guard lock(state.noted_loads_mutex);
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
        out.push_back(std::move(node.mapped()));
    }
    return out;
}

}  // namespace app::storage::coordinator
