// Encoded images decoded and resized off the UI thread before the frame that
// draws them (`ImagePreparation`, `prepared_image`). Decoding a large image
// and shrinking it with the gamma-correct filter takes milliseconds; for an
// image the first frame is known to show at a known size, a worker does it
// while the display starts, and the renderer takes the finished pixels.
// They are the same `decode` and `resize` the renderer would run, so what is
// drawn does not change.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ui/image/image.h"

namespace platform::ui::image {

using EncodedImage = std::shared_ptr<std::vector<std::uint8_t> const>;

struct PixelSize {
    int width = 0, height = 0;
};

// A form of the decoded image made by the caller's own filter (the window
// icon's) from the full-size decode, kept under `name`.
struct PreparedForm {
    std::string name;
    std::function<RgbaImage(RgbaImage const&)> make;
};

// Decodes `bytes` once and keeps them resized to each of `sizes` and made into
// each of `forms`, in place of what was prepared for them before. Lookups for
// these bytes made meanwhile on other threads wait for it. Any thread.
void prepare_image(EncodedImage const& bytes, std::vector<PixelSize> const& sizes,
                   std::vector<PreparedForm> const& forms = {});

// `prepare_image` on a thread of its own, started now. The bytes count as
// being prepared from this call on, so a lookup never misses them.
class ImagePreparation {
public:
    static std::unique_ptr<ImagePreparation> start(EncodedImage bytes, std::vector<PixelSize> sizes,
                                                   std::vector<PreparedForm> forms = {});
    // Joins the thread.
    ~ImagePreparation();

    ImagePreparation(ImagePreparation const&) = delete;
    ImagePreparation& operator=(ImagePreparation const&) = delete;

private:
    ImagePreparation() = default;
    std::thread thread_;
};

// None when `bytes` were never given to be prepared; else whether they
// decode. Waits while they are being prepared.
std::optional<bool> prepared_decodable(void const* bytes);

// The pixels of `bytes` resized to `width` by `height` (straight alpha), when
// that size was prepared. Waits while they are being prepared.
std::optional<RgbaImage> prepared_image(void const* bytes, int width, int height);

// The form `name` of `bytes`, when it was prepared; empty pixels when the
// bytes do not decode. Waits while they are being prepared.
std::optional<RgbaImage> prepared_form(void const* bytes, std::string_view name);

}  // namespace platform::ui::image
