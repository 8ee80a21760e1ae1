// A system library opened when it is first needed instead of by the dynamic
// linker at start: a library that only some actions use then costs the
// process nothing (mappings, relocations, initialisers) until one runs.
#pragma once

#include <string>

#include "platform/result.h"

namespace platform::process {

class SharedLibrary {
public:
    // `soname` as the dynamic linker looks it up ("libcurl.so.4"). The
    // library stays loaded for the rest of the process.
    static Result<SharedLibrary> open(std::string const& soname);

    // Points `out` at the function `name` of the library or of one it
    // depends on; false when there is none.
    template <class F>
    bool bind(F*& out, char const* name) const {
        out = reinterpret_cast<F*>(find(name));
        return out != nullptr;
    }

private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* find(char const* name) const;
    void* handle_ = nullptr;
};

}  // namespace platform::process
