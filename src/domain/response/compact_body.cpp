/*
 * Packs a response body and its raw bytes into deflated blobs and inflates them again. The cached
 * path looks the text up by hash and length, and on a miss deflates, stores and inserts it for
 * later records to share. The mutex covers single cache calls, not the gap between lookup and
 * insert, so two threads may both compress the same text.
 */
#include "domain/response/compact_body.h"

#include "platform/crypto/siphash.h"

namespace domain::response {

SharedBlob BodyBlobCache::find(Key key) const {
    std::lock_guard lock(blob_cache_lock_);
    auto it = blobs_.find(key);
    return it == blobs_.end() ? nullptr : it->second;
}

void BodyBlobCache::insert(Key key, SharedBlob blob) {
    std::lock_guard lock(blob_cache_lock_);
    blobs_.insert_or_assign(key, std::move(blob));
}

std::size_t BodyBlobCache::size() const {
    std::lock_guard lock(blob_cache_lock_);
    return blobs_.size();
}

std::uint64_t body_content_hash(std::string_view text) {
    platform::crypto::SipHasher hasher(0, 0, 1, 3);
    hasher.update(text);
    hasher.update("\xFF");
    return hasher.finish();
}

CompactBody compact_body(std::string_view text, std::optional<std::string_view> raw) {
    CompactBody body;
    // Raw bytes that are present but empty still get a blob, so restoring tells them from none.
    if (text.empty() && !raw) return body;
    body.text = BodyBlob::in_memory(deflate_bytes(text));
    if (raw) body.raw = BodyBlob::in_memory(deflate_bytes(*raw));
    return body;
}

CompactBody compact_body_cached(ResponseRecord const& record, BodyBlobCache& cache,
                                std::optional<std::filesystem::path> const& spill_dir) {
    std::string const& text = record.view.body;
    auto const raw = record.view.raw_bytes();
    // The is_body() test comes first to spare comparing the text with itself.
    bool const raw_needed =
        raw && (is_image_content_type(record.headers) || (!record.view.raw.is_body() && *raw != text));
    CompactBody body;
    if (!raw_needed && text.empty()) return body;

    BodyBlobCache::Key const key{body_content_hash(text), text.size()};
    body.text = cache.find(key);
    if (!body.text) {
        // Compression and the file write happen outside the lock.
        body.text = store_blob(deflate_bytes(text), spill_dir);
        cache.insert(key, body.text);
    }
    // Raw blobs bypass the cache: each record that needs one stores its own.
    if (raw_needed) body.raw = store_blob(deflate_bytes(*raw), spill_dir);
    return body;
}

RestoredBody restore_body(CompactBody const& body) {
    RestoredBody out;
    // Bytes that are not valid UTF-8 stay so: decoding them here could triple
    // them, and `body_text` does it for the readers that need text.
    if (body.text) out.text = inflate_bytes(*read_blob_bytes(*body.text));
    // Raw bytes left out as equal to the text come back as none, not as a copy.
    if (body.raw) out.raw = inflate_bytes(*read_blob_bytes(*body.raw));
    return out;
}

}  // namespace domain::response
