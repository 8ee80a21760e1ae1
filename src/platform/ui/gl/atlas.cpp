/*
 * Packs rectangles left to right on shelves of a square GL texture and uploads each as it is
 * placed. The current shelf's top, its height and the next free column are the whole packing
 * state. No rectangle is freed singly: clearing or growing resets that state, and positions handed
 * out earlier must then be dropped.
 */
#include "platform/ui/gl/atlas.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace platform::ui::gl {

namespace {
constexpr int kPad = 1;  // keeps neighbours out of linear filtering
}

Atlas::Atlas(int size, int max_size, int channels)
    : size_(std::min(size, max_size)), max_size_(max_size), channels_(channels) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    allocate();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

Atlas::~Atlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

// Replaces the storage of whichever texture is bound, so the atlas's own must be bound first; its
// old pixels are lost.
void Atlas::allocate() {
    GLenum internal = channels_ == 1 ? GL_R8 : GL_RGBA8;
    GLenum format = channels_ == 1 ? GL_RED : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), size_, size_, 0, format, GL_UNSIGNED_BYTE,
                 nullptr);
}

void Atlas::clear() { shelf_y_ = shelf_h_ = cursor_x_ = 0; }

bool Atlas::grow() {
    if (size_ >= max_size_) return false;
    size_ = std::min(size_ * 2, max_size_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    allocate();
    clear();
    return true;
}

bool Atlas::fits(int width, int height) const {
    return width > 0 && height > 0 && width + kPad <= max_size_ && height + kPad <= max_size_;
}

// Takes the same wrap as an insert but moves nothing: at size 512 with the cursor at 500, width 20
// would end at 521, so the next shelf's top counts.
bool Atlas::room_within(int width, int height, int rows) const {
    int const y = cursor_x_ + width + kPad > size_ ? shelf_y_ + shelf_h_ : shelf_y_;
    return y + height + kPad <= std::min(rows, size_);
}

std::optional<AtlasRect> Atlas::insert(int width, int height, std::span<std::uint8_t const> pixels) {
    if (!fits(width, height) ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels_)
        return std::nullopt;
    if (cursor_x_ + width + kPad > size_) {
        shelf_y_ += shelf_h_;
        shelf_h_ = 0;
        cursor_x_ = 0;
    }
    // Wider than the atlas is now: no shelf holds it until the atlas grows.
    if (width + kPad > size_ || shelf_y_ + height + kPad > size_) return std::nullopt;
    AtlasRect r{cursor_x_, shelf_y_, width, height};
    cursor_x_ += width + kPad;
    shelf_h_ = std::max(shelf_h_, height + kPad);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are tightly packed; under GL's default alignment of 4, a one-channel row 5 wide would
    // be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, width, height, channels_ == 1 ? GL_RED : GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels.data());
    return r;
}

}  // namespace platform::ui::gl
