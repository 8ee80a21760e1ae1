// A file's text held deflated while only a later save may need it, and the
// digest that tells whether other bytes are the same text. A request file
// of a few hundred bytes shrinks by about a third; a save inflates only what
// it merges into.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/digest.h"

namespace app::storage::coordinator {

class PackedText {
public:
    PackedText() = default;
    explicit PackedText(std::string_view text);

    // The text again; nothing only when inflating could not start (out of
    // memory), and the caller reads the file instead.
    std::optional<std::string> unpack() const;
    std::size_t size() const { return size_; }
    // What it holds on the heap.
    std::size_t held() const { return bytes_.size(); }

private:
    // As long as the text itself when it did not shrink and is kept as it is.
    std::string bytes_;
    std::size_t size_ = 0;
};

using TextDigest = platform::crypto::Sha256Digest;

// SHA-256: the saves take the digest of every file they compare.
TextDigest digest_of(std::string_view text);

}  // namespace app::storage::coordinator
