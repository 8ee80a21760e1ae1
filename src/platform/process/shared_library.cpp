#include "platform/process/shared_library.h"

#include <dlfcn.h>

namespace platform::process {

Result<SharedLibrary> SharedLibrary::open(std::string const& soname) {
    // Local: its symbols never stand in for another library's.
    void* handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        char const* why = ::dlerror();
        return fail(soname + " could not be loaded: " + (why ? why : "unknown error"));
    }
    return SharedLibrary(handle);
}

void* SharedLibrary::find(char const* name) const { return ::dlsym(handle_, name); }

}  // namespace platform::process
