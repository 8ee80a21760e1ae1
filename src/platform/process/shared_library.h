// A system library opened when it is first needed instead of by the dynamic
// linker at start: a library that only some actions use then costs the
// process nothing (mappings, relocations, initialisers) until one runs.
#pragma once

#include <span>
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

// A function to look up and the pointer that receives it, of any type.
class Symbol {
public:
    template <class F>
    Symbol(char const* name, F*& slot)
        : name_(name), slot_(&slot), store_([](void* s, SharedLibrary const& lib, char const* n) {
              return lib.bind(*static_cast<F**>(s), n);
          }) {}

private:
    friend Result<void> open_and_bind(std::string const&, std::span<Symbol const>);
    char const* name_;
    void* slot_;
    bool (*store_)(void* slot, SharedLibrary const& lib, char const* name);
};

// Opens `soname` and binds every symbol, for a loader that keeps the
// functions in a table of its own; the error names the library and each
// function it lacks, and then the table is not to be used.
Result<void> open_and_bind(std::string const& soname, std::span<Symbol const> symbols);

// The table `Bind` opens and fills, made by the first caller while any
// other waits; every later call answers the same, a failure included.
template <auto Bind>
Result<typename decltype(Bind())::value_type const*> load_once() {
    static auto const loaded = Bind();
    if (!loaded) return fail(loaded.error().message);
    return &*loaded;
}

}  // namespace platform::process
