// Response bodies as the response store keeps them: deflated blob files named
// by the body's digest, the reference a stored response holds to one, and the
// decoding of a blob (references are checked by `validate_blob_reference`).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "domain/response/stored.h"
#include "platform/result.h"

namespace domain::persistence {

inline constexpr std::string_view kBlobEncoding = "deflate";
inline constexpr std::string_view kDefaultMediaType = "text/plain";

struct StoredBlob {
    // None, and no bytes, for an empty body.
    std::optional<response::BlobReference> reference;
    std::string bytes;
};

// "blobs/sha256/<first two digits>/<digest>.deflate"
std::string blob_path(std::string_view sha256);

// The blob and its reference for a response body; the media type is the
// first content-type header's value up to ";", trimmed, or "text/plain".
platform::Result<StoredBlob> write_blob(std::string_view body, std::span<response::HeaderPair const> headers);

// The body from a blob file's bytes, checked against the reference's length
// and digest.
platform::Result<std::string> decode_blob(std::string_view bytes, std::uint64_t size_bytes,
                                          std::string_view sha256);

}  // namespace domain::persistence
