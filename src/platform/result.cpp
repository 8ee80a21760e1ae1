/*
 * Ends the process on a fatal error: fatal runs the current hook, held in an atomic shared by all
 * threads, then aborts even if the hook returns.
 */
#include "platform/result.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
std::atomic<FatalHook> g_fatal_hook{&default_fatal_hook};
}

void default_fatal_hook(std::string_view message, SourceLocation where) {
    std::fprintf(stderr, "velmor: fatal: %.*s (%s:%u)\n", static_cast<int>(message.size()), message.data(),
                 where.file_name(), static_cast<unsigned>(where.line()));
    std::fflush(stderr);
}

// Null restores the default, so fatal has a hook to call.
FatalHook set_fatal_hook(FatalHook hook) { return g_fatal_hook.exchange(hook ? hook : &default_fatal_hook); }

void fatal(std::string_view message, SourceLocation where) {
    g_fatal_hook.load()(message, where);
    std::abort();
}

}  // namespace platform
