// Compact bodies (`CompactBody`): a response body and its raw bytes as shared
// compressed blobs, with a cache (`BodyBlobCache`) through which identical
// runner bodies share one text blob. Used when a tab's response is parked and
// for collection runner results.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "domain/response/body_blob.h"
#include "domain/response/record.h"

namespace domain::response {

struct CompactBody {
    // Both absent for an empty body without raw bytes.
    SharedBlob text;
    SharedBlob raw;
};

class BodyBlobCache {
public:
    // (content hash, text length in bytes)
    using Key = std::pair<std::uint64_t, std::uint64_t>;

    SharedBlob find(Key key) const;
    // Replaces an entry that appeared meanwhile; both blobs stay valid.
    void insert(Key key, SharedBlob blob);
    std::size_t size() const;

private:
    mutable std::mutex blob_cache_lock_;
    std::map<Key, SharedBlob> blobs_;
};

// SipHash-1-3 with both keys zero over the text's bytes and one 0xFF byte.
std::uint64_t body_content_hash(std::string_view text);

// Both blobs in memory.
CompactBody compact_body(std::string_view text, std::optional<std::string_view> raw);

// The record's body through the cache; raw bytes are kept only when they
// differ from the text or the response is an image. Blobs go to `spill_dir`
// (the runner spill folder) when there is one.
CompactBody compact_body_cached(ResponseRecord const& record, BodyBlobCache& cache,
                                std::optional<std::filesystem::path> const& spill_dir);

struct RestoredBody {
    std::string text;
    std::optional<std::string> raw;
};

// Both come back as they were stored: a text that is not valid UTF-8 is
// decoded by `body_text` when a reader needs it.
RestoredBody restore_body(CompactBody const& body);

}  // namespace domain::response
