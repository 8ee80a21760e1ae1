// Raw inflate and gzip decoding of outside bytes stay within their output cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/compress/deflate.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    constexpr std::size_t cap = 1 << 20;
    if (auto out = platform::compress::inflate_raw(bytes, cap); out && out->size() > cap) std::abort();
    if (auto out = platform::compress::gunzip(bytes, cap); out && out->size() > cap) std::abort();
    return 0;
}
