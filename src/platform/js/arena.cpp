/*
 * Holds the arena's slow path, taken when the current block lacks room, and the copying of text
 * into it.
 */
#include "platform/js/arena.h"

#include <algorithm>
#include <cstring>

namespace platform::js {

namespace {
constexpr std::size_t block_size = 64 * 1024;
}

void* Arena::allocate_in_new_block(std::size_t size, std::size_t align) {
    // The extra `align` bytes cover the largest possible padding, so a request above 64 KiB still
    // fits its block.
    auto want = std::max(block_size, size + align);
    blocks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[want]));
    // Earlier blocks stay owned by blocks_, so pointers into them remain valid.
    next_ = blocks_.back().get();
    left_ = want;
    auto pad = static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(next_)) & (align - 1);
    auto* out = next_ + pad;
    next_ = out + size;
    left_ -= pad + size;
    used_ += size;
    return out;
}

std::string_view Arena::copy_text(std::string_view text) {
    if (text.empty()) return {};
    auto* out = static_cast<char*>(allocate(text.size(), 1));
    std::memcpy(out, text.data(), text.size());
    return {out, text.size()};
}

}  // namespace platform::js
