#include "platform/memory/page_release.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <vector>

namespace platform::memory {
namespace {

constexpr std::size_t kPage = 0x1000, kSlice = 0x4000;

std::vector<PageRange> all(std::uintptr_t block, std::size_t size) {
    std::vector<PageRange> out;
    PageSlices slices(block, size, kPage, kSlice);
    while (auto r = slices.next()) out.push_back(*r);
    return out;
}

// Only whole pages inside the block, cut where the address is a multiple of
// the slice, so the partial pages at either end (another block's) are never
// touched.
TEST(PageSlices, CoverTheWholePagesInsideInSliceAlignedRanges) {
    struct Case {
        char const* what;
        std::uintptr_t block;
        std::size_t size;
        std::vector<PageRange> want;
    };
    std::vector<Case> const cases = {
        {"aligned, one slice", 0x10000, kSlice, {{0x10000, kSlice}}},
        {"aligned, slices and a short last one",
         0x10000,
         2 * kSlice + kPage,
         {{0x10000, kSlice}, {0x14000, kSlice}, {0x18000, kPage}}},
        {"starts mid-page: the first whole page up to the next boundary",
         0x10010,
         kSlice + kPage,
         {{0x11000, 0x3000}, {0x14000, kPage}}},
        {"ends mid-page: the last partial page stays", 0x10000, kPage + 0x800, {{0x10000, kPage}}},
        {"within one page", 0x10010, 0x100, {}},
        {"across a page boundary but no whole page", 0x10800, kPage, {}},
        {"empty", 0x10000, 0, {}},
    };
    for (auto const& c : cases) EXPECT_EQ(all(c.block, c.size), c.want) << c.what;
}

// The pages read as zeros after and the bytes either side of them are kept.
TEST(PageSlices, ReleasedPagesReadAsZerosAndTheEdgesStay) {
    std::size_t const size = 3 * kSlicedReleaseFrom;
    void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    auto* bytes = static_cast<unsigned char*>(map);
    std::memset(bytes, 0xab, size);
    // A block that starts and ends mid-page.
    release_pages_in_slices(bytes + 100, size - 200);
    EXPECT_EQ(bytes[99], 0xab);
    EXPECT_EQ(bytes[100], 0xab);
    EXPECT_EQ(bytes[size - 101], 0xab);
    EXPECT_EQ(bytes[size - 100], 0xab);
    EXPECT_EQ(bytes[size / 2], 0);
    EXPECT_EQ(bytes[kReleaseSlice + 1], 0);
    munmap(map, size);
}

}  // namespace
}  // namespace platform::memory
