// Reads arbitrary bytes as the cookie jar file; whatever reads is written
// and must read back equal.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/cookies/jar_file.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    auto cookies = app::cookies::read_cookie_jar(bytes, 0);
    if (!cookies) return 0;
    auto text = app::cookies::serialize_cookie_jar(*cookies);
    // What was read came from UTF-8, so it can always be written.
    if (!text) std::abort();
    auto back = app::cookies::read_cookie_jar(*text, 0);
    if (!back || *back != *cookies) std::abort();
    return 0;
}
