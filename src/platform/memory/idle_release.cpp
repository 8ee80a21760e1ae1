#include "platform/memory/idle_release.h"

#include <dlfcn.h>

namespace platform::memory {

void release_idle_thread_memory() {
    // Looked up rather than linked: the library the tests use has no mimalloc.
    using Collect = void (*)(bool force);
    static Collect const collect = reinterpret_cast<Collect>(::dlsym(RTLD_DEFAULT, "mi_collect"));
    if (collect) collect(true);
}

}  // namespace platform::memory
