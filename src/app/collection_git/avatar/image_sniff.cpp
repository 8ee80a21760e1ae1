/*
 * Matches the leading bytes against each format's signature and then reads width and height at the
 * offsets that format fixes. The byte readers below do no bounds check, so each caller compares
 * the size with the last byte it will read before calling them. JPEG has no fixed offset for its
 * size and is walked segment by segment instead. A header cut short gives none, never a partial
 * size.
 */
#include "app/collection_git/avatar/image_sniff.h"

namespace app::collection_git::avatar {

namespace {

std::uint32_t byte(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
std::uint32_t be16(std::string_view b, std::size_t i) { return byte(b, i) << 8 | byte(b, i + 1); }
std::uint32_t le16(std::string_view b, std::size_t i) { return byte(b, i) | byte(b, i + 1) << 8; }
std::uint32_t le24(std::string_view b, std::size_t i) { return le16(b, i) | byte(b, i + 2) << 16; }
std::uint32_t be32(std::string_view b, std::size_t i) { return be16(b, i) << 16 | be16(b, i + 2); }

std::optional<ImageInfo> jpeg_size(std::string_view b) {
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (byte(b, i) != 0xFF) return std::nullopt;
        auto const marker = byte(b, i + 1);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // Markers without a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            i += 2;
            continue;
        }
        // The length counts its own two bytes, so a value under 2 is malformed. The step below
        // adds 2 more for the marker: a segment at 2 with length 16 puts the next marker at 20.
        auto const length = be16(b, i + 2);
        if (length < 2) return std::nullopt;
        // C4, C8 and CC lie inside the frame range but are not frame headers, so their bytes hold
        // no picture size.
        bool const start_of_frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (start_of_frame) {
            if (i + 9 > b.size()) return std::nullopt;
            // Height is stored before width, after the marker, the length and one precision byte.
            return ImageInfo{ImageFormat::Jpeg, be16(b, i + 7), be16(b, i + 5)};
        }
        i += 2 + length;
    }
    return std::nullopt;
}

std::optional<ImageInfo> webp_size(std::string_view b) {
    if (b.size() < 16) return std::nullopt;
    auto const chunk = b.substr(12, 4);
    if (chunk == "VP8 ") {
        // Frame tag (3), start code 9D 01 2A, then 14-bit width and height.
        if (b.size() < 30 || byte(b, 23) != 0x9D || byte(b, 24) != 0x01 || byte(b, 25) != 0x2A)
            return std::nullopt;
        // The top two bits of each 16-bit field are a scaling hint, not part of the size.
        return ImageInfo{ImageFormat::WebP, le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF};
    }
    if (chunk == "VP8L") {
        if (b.size() < 25 || byte(b, 20) != 0x2F) return std::nullopt;
        // Width and height are packed as 14 bits each, stored less one: 100 by 50 is held as 99 |
        // 49 << 14.
        std::uint32_t const bits = byte(b, 21) | byte(b, 22) << 8 | byte(b, 23) << 16 | byte(b, 24) << 24;
        return ImageInfo{ImageFormat::WebP, (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
    }
    if (chunk == "VP8X") {
        if (b.size() < 30) return std::nullopt;
        return ImageInfo{ImageFormat::WebP, le24(b, 24) + 1, le24(b, 27) + 1};
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageInfo> sniff_image(std::string_view b) {
    if (b.starts_with("\x89PNG\r\n\x1a\n")) {
        if (b.size() < 24) return std::nullopt;
        // The first chunk starts at 8; its length and type take eight bytes, which puts the width
        // at 16.
        return ImageInfo{ImageFormat::Png, be32(b, 16), be32(b, 20)};
    }
    if (b.size() >= 3 && byte(b, 0) == 0xFF && byte(b, 1) == 0xD8 && byte(b, 2) == 0xFF) return jpeg_size(b);
    if (b.starts_with("GIF8")) {
        if (b.size() < 10) return std::nullopt;
        return ImageInfo{ImageFormat::Gif, le16(b, 6), le16(b, 8)};
    }
    if (b.size() >= 13 && b.starts_with("RIFF") && b.substr(8, 4) == "WEBP") return webp_size(b);
    return std::nullopt;
}

}  // namespace app::collection_git::avatar
