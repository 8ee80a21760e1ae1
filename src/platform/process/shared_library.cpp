/*
 * Wraps dlopen and dlsym: `open_and_bind` opens a library by its soname and fills the caller's
 * function pointers through each symbol's typed `store_`, turning failures into error text.
 */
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

Result<void> open_and_bind(std::string const& soname, std::span<Symbol const> symbols) {
    auto lib = TRY(SharedLibrary::open(soname));
    std::string missing;
    // A missing function does not stop the loop, so the error can list several, as in "a, b";
    // pointers already found stay set.
    for (auto const& s : symbols) {
        if (s.store_(s.slot_, lib, s.name_)) continue;
        if (!missing.empty()) missing += ", ";
        missing += s.name_;
    }
    if (!missing.empty()) return fail(soname + " lacks functions this program needs: " + missing);
    return {};
}

}  // namespace platform::process
