// A texture atlas: rectangles packed in shelves into one GL texture (one byte
// per pixel for glyphs and icon masks, RGBA for images); when full the owner
// grows it, up to its largest size, or clears it, and uploads again. It
// starts small: a software GL driver keeps the whole texture in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace platform::ui::gl {

struct AtlasRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class Atlas {
public:
    // `channels` is 1 or 4; `size` is at most `max_size`, both powers of
    // two; needs a current GL context.
    Atlas(int size, int max_size, int channels);
    ~Atlas();
    Atlas(Atlas const&) = delete;
    Atlas& operator=(Atlas const&) = delete;

    // Places and uploads `pixels` (`width` x `height`, tightly packed); none
    // when there is no room left.
    std::optional<AtlasRect> insert(int width, int height, std::span<std::uint8_t const> pixels);
    // Whether a rectangle of this size fits into an empty atlas of the
    // largest size.
    bool fits(int width, int height) const;
    // Whether the next insert of this size would land within the first
    // `rows` rows (with all of them, whether it succeeds).
    bool room_within(int width, int height, int rows) const;
    void clear();
    // Twice the size (at most the largest), empty; false when already at
    // the largest.
    bool grow();
    unsigned texture() const { return texture_; }
    int size() const { return size_; }

private:
    void allocate();

    int size_, max_size_, channels_;
    unsigned texture_ = 0;
    int shelf_y_ = 0, shelf_h_ = 0, cursor_x_ = 0;
};

}  // namespace platform::ui::gl
