#include "app/storage/coordinator/save_notices.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "app/storage/coordinator/pending_saves.h"

namespace app::storage::coordinator {

namespace {

struct RootNotices {
    // Whether the last save failed, so the next one that succeeds says so.
    bool failing = false;
    std::optional<SaveNotice> unseen;
    std::uint64_t posted = 0;
    std::uint64_t written = 0;
    std::uint64_t finished = 0;
    // The save being written held something back.
    bool partial = false;
};

struct SaveNotices {
    std::mutex save_notices_mutex;  // guards by_root
    std::map<std::filesystem::path, RootNotices> by_root;
};

SaveNotices& notices() {
    static auto* state = new SaveNotices();
    return *state;
}

}  // namespace

void note_save_outcome(std::filesystem::path const& root, std::optional<std::string> error) {
    auto& all = notices();
    std::lock_guard lock(all.save_notices_mutex);
    auto const key = path_key(root);
    if (!error) {
        auto it = all.by_root.find(key);
        if (it == all.by_root.end() || !it->second.failing) return;
        it->second.failing = false;
        it->second.unseen = SaveNotice{std::string(kSavedAgainNotice), false};
        return;
    }
    auto& of_root = all.by_root[key];
    of_root.failing = true;
    of_root.unseen = SaveNotice{std::string(kSaveFailedNotice) + *error + std::string(kSaveFailedKept), true};
}

void note_save_kept(std::filesystem::path const& root, std::string text) {
    auto& all = notices();
    std::lock_guard lock(all.save_notices_mutex);
    auto& of_root = all.by_root[path_key(root)];
    if (of_root.unseen && of_root.unseen->failed) return;
    of_root.unseen = SaveNotice{std::move(text), false};
}

bool last_save_failed(std::filesystem::path const& root) {
    auto& all = notices();
    std::lock_guard lock(all.save_notices_mutex);
    auto it = all.by_root.find(path_key(root));
    return it != all.by_root.end() && it->second.failing;
}

std::optional<SaveNotice> take_save_notice(std::filesystem::path const& root) {
    auto& all = notices();
    std::lock_guard lock(all.save_notices_mutex);
    auto it = all.by_root.find(path_key(root));
    if (it == all.by_root.end()) return std::nullopt;
    return std::exchange(it->second.unseen, std::nullopt);
}

namespace {

template <class F>
std::uint64_t with_notices(std::filesystem::path const& root, F&& f) {
    auto& all = notices();
    std::lock_guard lock(all.save_notices_mutex);
    return f(all.by_root[path_key(root)]);
}

}  // namespace

void note_save_posted(std::filesystem::path const& root, std::uint64_t generation) {
    (void)with_notices(root, [&](RootNotices& n) { return n.posted = std::max(n.posted, generation); });
}

void note_save_partial(std::filesystem::path const& root) {
    (void)with_notices(root, [](RootNotices& n) { return n.partial = true; });
}

void note_save_written(std::filesystem::path const& root, std::uint64_t generation) {
    (void)with_notices(root, [&](RootNotices& n) {
        n.finished = std::max(n.finished, generation);
        if (std::exchange(n.partial, false)) return n.written;
        return n.written = std::max(n.written, generation);
    });
}

std::uint64_t last_posted_save(std::filesystem::path const& root) {
    return with_notices(root, [](RootNotices const& n) { return n.posted; });
}

std::uint64_t last_written_save(std::filesystem::path const& root) {
    return with_notices(root, [](RootNotices const& n) { return n.written; });
}

std::uint64_t last_finished_save(std::filesystem::path const& root) {
    return with_notices(root, [](RootNotices const& n) { return n.finished; });
}

}  // namespace app::storage::coordinator
