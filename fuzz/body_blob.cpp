// Compressed body blobs over arbitrary bytes: inflating damaged or foreign
// data gives what a strict inflate gives when that succeeds and never crashes;
// a body always comes back whole from its own blob, and a blob cut short
// gives a prefix of the body.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "domain/response/body_blob.h"
#include "domain/response/compact_body.h"
#include "platform/compress/deflate.h"
#include "platform/url/percent.h"

namespace resp = domain::response;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view const bytes(reinterpret_cast<char const*>(data), size);

    std::string const inflated = resp::inflate_bytes(bytes);
    if (auto strict = platform::compress::inflate_raw(bytes, std::size_t{64} << 20);
        strict && *strict != inflated)
        std::abort();

    std::string const packed = resp::deflate_bytes(bytes);
    if (resp::inflate_bytes(packed) != bytes) std::abort();
    std::size_t const cut = size ? data[0] * packed.size() / 256 : 0;
    std::string const prefix = resp::inflate_bytes(std::string_view(packed).substr(0, cut));
    if (bytes.substr(0, prefix.size()) != prefix) std::abort();

    auto const body = resp::compact_body(bytes, bytes);
    auto const restored = resp::restore_body(body);
    if (!restored.raw || *restored.raw != bytes) std::abort();
    if (restored.text != platform::url::utf8_decode_lossy(bytes)) std::abort();
    return 0;
}
