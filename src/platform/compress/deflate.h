// Raw DEFLATE (RFC 1951, no zlib or gzip wrapper) compression and capped
// decompression, plus capped gzip (RFC 1952) decoding, through zlib; used for
// response body blobs and compressed response bodies.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform::compress {

inline constexpr int kDefaultDeflateLevel = 6;

inline constexpr std::string_view kBadLevel = "compression level must be between 0 and 9";
inline constexpr std::string_view kOverLimit = "decompressed data exceeds the limit";
inline constexpr std::string_view kCorrupt = "compressed data is corrupt";
inline constexpr std::string_view kTruncated = "compressed data ends early";
inline constexpr std::string_view kTrailing = "compressed data is followed by other bytes";

Result<std::string> deflate_raw(std::string_view data, int level = kDefaultDeflateLevel);

// Decompresses one raw DEFLATE stream that must end exactly at the end of
// `data`. Output of up to `max_output` bytes is fine; one byte more fails,
// and no more than that is ever held in memory.
Result<std::string> inflate_raw(std::string_view data, std::size_t max_output);

// Decodes gzip members back to back (RFC 1952 allows several), checking each
// member's CRC and length; the cap counts the output of all members together.
Result<std::string> gunzip(std::string_view data, std::size_t max_output);

}  // namespace platform::compress
