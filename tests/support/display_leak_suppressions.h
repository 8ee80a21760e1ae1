// The display stack (D-Bus inside SDL, Mesa's software driver and its LLVM
// JIT, Xlib, ICU's caches) keeps allocations to the end of the process that
// the leak checker would report. The GL libraries are kept loaded so that such
// stacks name their library, and those libraries are left out of the leak
// report. Included by exactly one file of each test program that opens real
// windows.
#pragma once

#include <dlfcn.h>

#include <initializer_list>

namespace {

struct KeepLoaded {
    KeepLoaded() {
        for (char const* lib : {"libGL.so.1", "libGLX_mesa.so.0", "libEGL_mesa.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            (void)dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
} keep_loaded;

}  // namespace

extern "C" char const* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGL.so\n"
           "leak:libX11.so\n"
           "leak:libxcb\n"
           "leak:libfontconfig.so\n"
           "leak:libSDL2\n"
           "leak:libicuuc.so\n";
}
