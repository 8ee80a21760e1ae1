// Giving a large block's memory back to the system a few pages at a time.
// One release of a whole 100 MB block holds the process's address-space
// lock for about 10 ms, and every other thread's mmap or mprotect (the
// allocator committing memory on the UI thread) waits for all of it; in
// slices it waits for one slice at most.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::memory {

// Blocks from this size up are released in slices before they are freed.
inline constexpr std::size_t kSlicedReleaseFrom = std::size_t{8} << 20;
inline constexpr std::size_t kReleaseSlice = std::size_t{2} << 20;

struct PageRange {
    std::uintptr_t begin = 0;
    std::size_t size = 0;
    bool operator==(PageRange const&) const = default;
};

// The whole pages inside a block, in ranges that end at multiples of
// `slice` in the address space (so a huge page is not split), the last one
// at the block's last whole page. `page` and `slice` are powers of two and
// `slice` a multiple of `page`.
class PageSlices {
public:
    PageSlices(std::uintptr_t block, std::size_t size, std::size_t page, std::size_t slice);
    // The next range; none once every whole page was given.
    std::optional<PageRange> next();

private:
    std::uintptr_t at_ = 0, end_ = 0;
    std::size_t slice_ = 0;
};

// Drops the contents of the whole pages inside [block, block + size), a
// slice at a time: they read as zeros after, and the memory is the
// system's again. Only for a block of private anonymous memory (the heap's)
// that nothing reads any more: the allocator's delete calls it just before
// freeing a large block.
void release_pages_in_slices(void* block, std::size_t size);

}  // namespace platform::memory
