// Giving back to the system what a thread's allocations left free. mimalloc
// decommits the free pages of a thread only when that thread allocates or
// frees again, and blocks that other threads free (a loaded collection's
// documents, freed on the UI thread) wait for their owner to look; a pool
// thread that parsed 10,000 requests and then waits would keep tens of MB
// resident for good. Does nothing where mimalloc is not the allocator (the
// tests and the sanitizer builds).
#pragma once

namespace platform::memory {

void release_idle_thread_memory();

}  // namespace platform::memory
