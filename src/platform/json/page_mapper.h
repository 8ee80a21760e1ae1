// Mapping the pages of a large block before a parse writes them: in one call
// per chunk rather than one fault per page, and for large parses into new
// storage on a thread of its own a few chunks ahead of the parse, so that the
// parse does not wait on the kernel clearing them (about a third of such a
// parse's time otherwise).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace platform::json {

// Large blocks have their pages mapped this much at a time.
inline constexpr std::size_t map_ahead_bytes = std::size_t{2} << 20;

// Maps the pages of [first, last) for writing in one call where the system
// can; where it cannot, they are mapped on first touch as usual.
void map_pages(void* first, void* last);

class PageMapper {
public:
    enum Block { nodes = 0, strings = 1 };

    PageMapper() = default;
    PageMapper(PageMapper const&) = delete;
    PageMapper& operator=(PageMapper const&) = delete;
    ~PageMapper() { stop(); }

    // Starts the thread; false when the system gives none.
    bool start();
    // Asks the thread for the pages of [first, last) of `block`, which the
    // parse fills front to back; false when no thread runs, and the caller
    // maps its pages itself.
    bool want(Block block, void* first, void* last);
    // Stops the thread and waits for it: before a block moves or goes.
    void stop();

private:
    void run();

    struct Range {
        char* done = nullptr;
        char* wanted = nullptr;
    };
    std::mutex page_mapper_mutex_;  // guards ranges_ and stopping_
    std::condition_variable wake_;
    Range ranges_[2];
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform::json
