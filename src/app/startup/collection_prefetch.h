// The active workspace's two collection loads (`load_collection_headers`,
// `load_collections`) started by the loader's thread as soon as the profile
// is read (`start_collection_prefetch`), while the display and the GL driver
// still start, instead of once the window is built. Each load runs on a
// named thread of its own; `take_headers` and `take_full` wait for theirs,
// `headers_if_done` does not. Joined when dropped.
#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "app/startup/collection_load.h"

namespace app::startup {

class CollectionPrefetch {
public:
    CollectionPrefetch() = default;
    CollectionPrefetch(CollectionPrefetch const&) = delete;
    CollectionPrefetch& operator=(CollectionPrefetch const&) = delete;
    ~CollectionPrefetch();

    std::string const& workspace() const { return workspace_; }
    std::shared_ptr<CollectionLoad> take_headers() { return headers_.get(); }
    std::shared_ptr<CollectionLoad> take_full() { return full_.get(); }
    // The headers when their load has ended, else nothing (also when it
    // failed: `take_headers` then tells it as before).
    std::shared_ptr<CollectionLoad> headers_if_done() const;

private:
    friend std::shared_ptr<CollectionPrefetch> start_collection_prefetch(
        std::filesystem::path root, std::string workspace,
        std::shared_ptr<storage::tree_read::OverlayFiles const> overlays);
    std::string workspace_;
    std::shared_future<std::shared_ptr<CollectionLoad>> headers_, full_;
    std::thread headers_thread_, full_thread_;
};

// Nothing when either thread cannot be made; the loads then start as before.
// `overlays` as the loads take them.
std::shared_ptr<CollectionPrefetch> start_collection_prefetch(
    std::filesystem::path root, std::string workspace,
    std::shared_ptr<storage::tree_read::OverlayFiles const> overlays = nullptr);

}  // namespace app::startup
