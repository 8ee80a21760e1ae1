// Recognising a downloaded author picture by its first bytes (PNG, JPEG,
// GIF, WebP) and reading its size from the header, without decoding it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace app::collection_git::avatar {

enum class ImageFormat : std::uint8_t { Png, Jpeg, Gif, WebP };

struct ImageInfo {
    ImageFormat format = ImageFormat::Png;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(ImageInfo const&, ImageInfo const&) = default;
};

inline constexpr std::uint32_t kMaxAvatarSide = 1024;

// None for an unknown format or a header whose size cannot be read.
std::optional<ImageInfo> sniff_image(std::string_view bytes);

}  // namespace app::collection_git::avatar
