#include "domain/persistence/blob.h"

#include <fmt/format.h>

#include <limits>

#include "platform/ascii.h"
#include "platform/compress/deflate.h"
#include "platform/crypto/digest.h"

namespace domain::persistence {

namespace {

using platform::ascii::equals_ignoring_case;

std::string_view trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

bool is_hex(std::string_view s) {
    for (char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// A relative path of plain components joined by "/".
platform::Result<void> check_relative_path(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\' || (path.size() >= 2 && path[1] == ':'))
        return platform::fail(fmt::format("absolute or unsafe path: {}", path));
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        auto part = path.substr(start, end - start);
        if (part == "..") return platform::fail(fmt::format("path escapes its root: {}", path));
        if (part.empty() || part == "." ||
            part.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos)
            return platform::fail(fmt::format("invalid path component: {}", path));
        start = end + 1;
    }
    return {};
}

}  // namespace

std::string blob_path(std::string_view sha256) {
    return fmt::format("blobs/sha256/{}/{}.deflate", sha256.substr(0, 2), sha256);
}

platform::Result<StoredBlob> write_blob(std::string_view body,
                                        std::span<response::HeaderPair const> headers) {
    StoredBlob out;
    if (body.empty()) return out;
    std::string media_type;
    for (auto const& [name, value] : headers) {
        if (!equals_ignoring_case(name, "content-type")) continue;
        media_type = std::string(trim(std::string_view(value).substr(0, value.find(';'))));
        break;
    }
    if (media_type.empty()) media_type = std::string(kDefaultMediaType);
    auto digest = platform::crypto::sha256_hex(body);
    out.bytes = TRY(platform::compress::deflate_raw(body));
    out.reference = response::BlobReference{digest, body.size(), std::move(media_type),
                                            std::string(kBlobEncoding), blob_path(digest)};
    return out;
}

platform::Result<void> check_blob_reference(response::BlobReference const& reference) {
    TRY(check_relative_path(reference.path));
    if (reference.sha256.size() != 64 || !is_hex(reference.sha256) || reference.encoding != kBlobEncoding ||
        reference.path != blob_path(reference.sha256))
        return platform::fail(fmt::format("invalid response blob reference: {}", reference.path));
    return {};
}

platform::Result<std::string> decode_blob(std::string_view bytes, std::uint64_t size_bytes,
                                          std::string_view sha256) {
    // One byte past the recorded size is enough to know it does not match,
    // and a blob that inflates without end is never held whole.
    std::uint64_t const cap =
        size_bytes == std::numeric_limits<std::uint64_t>::max() ? size_bytes : size_bytes + 1;
    auto body = platform::compress::inflate_raw(bytes, static_cast<std::size_t>(cap));
    if (!body) {
        if (body.error().message == platform::compress::kOverLimit)
            return platform::fail(fmt::format("response blob size mismatch: expected {}, got more than {}",
                                              size_bytes, size_bytes));
        return platform::fail(fmt::format("could not decode response blob: {}", body.error().message));
    }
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
