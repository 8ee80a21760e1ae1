#include "app/storage/coordinator/save_notices.h"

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
        it->second = {false, SaveNotice{std::string(kSavedAgainNotice), false}};
        return;
    }
    all.by_root[key] = {
        true, SaveNotice{std::string(kSaveFailedNotice) + *error + std::string(kSaveFailedKept), true}};
}

std::optional<SaveNotice> take_save_notice(std::filesystem::path const& root) {
    auto& all = notices();
    std::lock_guard lock(all.save_notices_mutex);
    auto it = all.by_root.find(path_key(root));
    if (it == all.by_root.end()) return std::nullopt;
    return std::exchange(it->second.unseen, std::nullopt);
}

}  // namespace app::storage::coordinator
