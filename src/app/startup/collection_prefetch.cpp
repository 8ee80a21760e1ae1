/*
 * Runs each collection load on a thread of its own and passes its result, or the exception that
 * ended it, through a promise to a shared future held by the prefetch object. The futures are
 * taken before the promises move into the threads, and the destructor joins whichever threads were
 * started.
 */
#include "app/startup/collection_prefetch.h"

#include <chrono>
#include <optional>

#include "platform/thread/named_thread.h"

namespace app::startup {

namespace {

constexpr char kHeadersThreadName[] = "velmor-headers";
constexpr char kFullThreadName[] = "velmor-collect";

using Load = std::shared_ptr<CollectionLoad>;

template <class F>
std::optional<std::thread> start_load(char const* name, std::promise<Load> promise, F load) {
    auto thread = platform::thread::start_named_thread(name, [promise = std::move(promise), load]() mutable {
        try {
            promise.set_value(std::make_shared<CollectionLoad>(load()));
        } catch (...) {
            // An exception leaving the thread's function would end the process, so it goes to the
            // future and is thrown again in whoever calls `get`.
            promise.set_exception(std::current_exception());
        }
    });
    if (!thread) return std::nullopt;
    return std::move(*thread);
}

}  // namespace

std::shared_ptr<CollectionLoad> CollectionPrefetch::headers_if_done() const {
    // A future without shared state must not be waited on, so `valid` is tested first; the zero
    // wait only polls.
    if (!headers_.valid() || headers_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return nullptr;
    try {
        return headers_.get();
    } catch (...) {
        return nullptr;
    }
}

CollectionPrefetch::~CollectionPrefetch() {
    if (headers_thread_.joinable()) headers_thread_.join();
    if (full_thread_.joinable()) full_thread_.join();
}

std::shared_ptr<CollectionPrefetch> start_collection_prefetch(
    std::filesystem::path root, std::string workspace,
    std::shared_ptr<storage::tree_read::OverlayFiles const> overlays) {
    auto p = std::make_shared<CollectionPrefetch>();
    p->workspace_ = workspace;
    std::promise<Load> headers, full;
    p->headers_ = headers.get_future().share();
    p->full_ = full.get_future().share();
    // The captured `overlays` keeps alive the files that the load reads through a plain pointer.
    auto h = start_load(kHeadersThreadName, std::move(headers), [root, workspace, overlays] {
        return load_collection_headers(root, workspace, overlays.get());
    });
    if (!h) return nullptr;
    p->headers_thread_ = std::move(*h);
    auto f = start_load(kFullThreadName, std::move(full), [root, workspace, overlays] {
        return load_collections(root, workspace, overlays.get());
    });
    // The headers' thread is joined with `p`.
    if (!f) return nullptr;
    p->full_thread_ = std::move(*f);
    return p;
}

}  // namespace app::startup
