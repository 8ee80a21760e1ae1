/*
 * Turns a response body into a raw deflate blob with a reference, and a blob back into its body.
 * `write_blob` records the digest and length of the body before compression, and `decode_blob`
 * holds the inflated bytes against both. Neither touches the disk: the path is only text in the
 * reference.
 */
#include "domain/persistence/blob.h"

#include <fmt/format.h>

#include <limits>

#include "platform/compress/deflate.h"
#include "platform/crypto/digest.h"
#include "platform/text/white_space.h"

namespace domain::persistence {

// The path depends on the digest alone, so equal bodies share one path. A digest starting "ab12"
// goes into the directory "blobs/sha256/ab".
std::string blob_path(std::string_view sha256) {
    return fmt::format("blobs/sha256/{}/{}.deflate", sha256.substr(0, 2), sha256);
}

platform::Result<StoredBlob> write_blob(std::string_view body,
                                        std::span<response::HeaderPair const> headers) {
    StoredBlob out;
    if (body.empty()) return out;
    std::string media_type;
    if (auto const* header = response::find_header(headers, "content-type")) {
        std::string_view value = header->second;
        // Without a ";" `find` gives `npos` and the whole value is kept; "text/html;
        // charset=utf-8" gives "text/html".
        media_type = std::string(platform::text::trim(value.substr(0, value.find(';'))));
    }
    if (media_type.empty()) media_type = std::string(kDefaultMediaType);
    auto digest = platform::crypto::sha256_hex(body);
    out.bytes = TRY(platform::compress::deflate_raw(body));
    // The digest is copied, not moved, because `blob_path` reads it later in the same list.
    out.reference = response::BlobReference{digest, body.size(), std::move(media_type),
                                            std::string(kBlobEncoding), blob_path(digest)};
    return out;
}

platform::Result<std::string> decode_blob(std::string_view bytes, std::uint64_t size_bytes,
                                          std::string_view sha256) {
    // One byte past the recorded size is enough to know it does not match,
    // and a blob that inflates without end is never held whole.
    std::uint64_t const cap =
        size_bytes == std::numeric_limits<std::uint64_t>::max() ? size_bytes : size_bytes + 1;
    // With a recorded size of 10 the limit is 11 bytes.
    auto body = platform::compress::inflate_raw(bytes, static_cast<std::size_t>(cap));
    if (!body) {
        // The limit error is known by its message. The true length was never found out, hence
        // "more than".
        if (body.error().message == platform::compress::kOverLimit)
            return platform::fail(fmt::format("response blob size mismatch: expected {}, got more than {}",
                                              size_bytes, size_bytes));
        return platform::fail(fmt::format("could not decode response blob: {}", body.error().message));
    }
    // The length is compared first, which spares hashing a body that can't match.
    if (body->size() != size_bytes)
        return platform::fail(
            fmt::format("response blob size mismatch: expected {}, got {}", size_bytes, body->size()));
    auto digest = platform::crypto::sha256_hex(*body);
    if (digest != sha256)
        return platform::fail(
            fmt::format("response blob hash mismatch: expected {}, got {}", sha256, digest));
    return std::move(*body);
}

}  // namespace domain::persistence
