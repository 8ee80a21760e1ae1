// Compressed body blobs (`BodyBlob`): immutable raw-DEFLATE bytes held in
// memory or spilled to a file that is deleted when the last holder lets go,
// shared across threads by reference count. Used by parked tab responses and
// collection runner results.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace domain::response {

class BodyBlob;
using SharedBlob = std::shared_ptr<BodyBlob const>;
using SharedBytes = std::shared_ptr<std::string const>;

class BodyBlob {
public:
    static SharedBlob in_memory(std::string compressed);
    // Takes over the file: it is deleted with the blob.
    static SharedBlob spilled(std::filesystem::path path, std::uint64_t byte_count);

    BodyBlob(BodyBlob const&) = delete;
    BodyBlob& operator=(BodyBlob const&) = delete;
    ~BodyBlob();

    bool is_spilled() const { return !bytes_; }
    // In memory only; null for a spilled blob.
    SharedBytes const& bytes() const { return bytes_; }
    // Spilled only; empty for an in-memory blob.
    std::filesystem::path const& path() const { return path_; }
    // The number of compressed bytes, wherever they are.
    std::uint64_t byte_count() const { return byte_count_; }

private:
    BodyBlob() = default;
    SharedBytes bytes_;
    std::filesystem::path path_;
    std::uint64_t byte_count_ = 0;
};

// Raw DEFLATE (RFC 1951) at the fastest level.
std::string deflate_bytes(std::string_view bytes);
// Damaged or cut data yields what was decoded before the damage.
std::string inflate_bytes(std::string_view compressed);

// Writes the bytes to "<uuid>.bin" in `spill_dir` (the runner spill folder)
// and returns the spilled blob; without a folder, or when the write fails,
// the blob stays in memory.
SharedBlob store_blob(std::string compressed, std::optional<std::filesystem::path> const& spill_dir);

// The compressed bytes: shared for an in-memory blob, read from its file for
// a spilled one (empty when the file cannot be read).
SharedBytes read_blob_bytes(BodyBlob const& blob);

}  // namespace domain::response
