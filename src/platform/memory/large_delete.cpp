// The programs' sized delete, linked with mimalloc (not into the library
// the tests and sanitizer builds use): a large block's pages go back in
// slices first, so freeing a large body on a background thread does not
// hold up the UI thread's own memory calls for the whole release. mimalloc
// gives a block this large back to the system at free or a few tens of
// milliseconds after anyway; only the pace changes.
#include <mimalloc.h>

#include <cstddef>
#include <new>

#include "platform/memory/page_release.h"

namespace {

void free_sized(void* p, std::size_t n) noexcept {
    if (p && n >= platform::memory::kSlicedReleaseFrom) platform::memory::release_pages_in_slices(p, n);
    mi_free(p);
}

}  // namespace

void operator delete(void* p, std::size_t n) noexcept { free_sized(p, n); }
void operator delete[](void* p, std::size_t n) noexcept { free_sized(p, n); }
// Unsized deletes go to the same allocator as the sized ones.
void operator delete(void* p) noexcept { mi_free(p); }
void operator delete[](void* p) noexcept { mi_free(p); }
