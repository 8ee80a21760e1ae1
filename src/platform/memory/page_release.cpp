/*
 * Trims a block to its whole pages and drops their contents with one madvise call per slice.
 */
#include "platform/memory/page_release.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace platform::memory {

PageSlices::PageSlices(std::uintptr_t block, std::size_t size, std::size_t page, std::size_t slice)
    : slice_(slice) {
    // Start rounds up and end down, sparing pages shared with neighbours: with 4096-byte pages,
    // block 6144 of size 12288 gives 8192 to 16384.
    at_ = (block + page - 1) & ~(std::uintptr_t{page} - 1);
    end_ = (block + size) & ~(std::uintptr_t{page} - 1);
    if (at_ >= end_ || block + size < block) at_ = end_ = 0;
}

std::optional<PageRange> PageSlices::next() {
    if (at_ >= end_) return std::nullopt;
    // The next slice multiple strictly above at_, so an aligned start gets a full slice; with 2
    // MiB slices, 3 MiB goes to 4 MiB.
    auto const boundary = (at_ | (std::uintptr_t{slice_} - 1)) + 1;
    auto const to = std::min(boundary, end_);
    PageRange out{at_, static_cast<std::size_t>(to - at_)};
    at_ = to;
    return out;
}

void release_pages_in_slices(void* block, std::size_t size) {
    static std::size_t const page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    PageSlices slices(reinterpret_cast<std::uintptr_t>(block), size, page, kReleaseSlice);
    // A failure leaves the pages to the allocator's own release.
    while (auto r = slices.next()) (void)madvise(reinterpret_cast<void*>(r->begin), r->size, MADV_DONTNEED);
}

}  // namespace platform::memory
