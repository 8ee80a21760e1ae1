// Decoders of outside text: base64 (strict and lenient), base32, hex, UUIDs.
// Whatever decodes strictly must encode back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/encoding/base32.h"
#include "platform/encoding/base64.h"
#include "platform/encoding/hex.h"
#include "platform/uuid/uuid.h"

using namespace platform::encoding;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view text(reinterpret_cast<char const*>(data), size);
    for (auto alphabet : {Base64Alphabet::standard, Base64Alphabet::url_safe}) {
        for (auto padding : {Base64Padding::padded, Base64Padding::unpadded}) {
            auto decoded = base64_decode(text, alphabet, padding);
            if (decoded && base64_encode(*decoded, alphabet, padding) != text) std::abort();
        }
    }
    (void)base64_decode_lenient(text);
    if (auto decoded = base32_decode(text)) (void)base32_encode(*decoded);
    if (auto decoded = hex_decode(text)) (void)hex_encode(*decoded);
    if (auto id = platform::uuid::parse_uuid(text)) (void)platform::uuid::to_string(*id);
    return 0;
}
