// A file compiled into the program's read-only data (see `velmor_embed` in
// CMakeLists.txt): its asset path and its bytes, valid for the whole run.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

struct EmbeddedFile {
    std::string_view path;
    char const* begin;
    char const* end;

    std::string_view bytes() const { return {begin, static_cast<std::size_t>(end - begin)}; }
};

}  // namespace platform
