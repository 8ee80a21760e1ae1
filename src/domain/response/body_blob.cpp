#include "domain/response/body_blob.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/compress/deflate.h"
#include "platform/fs/read_file.h"
#include "platform/uuid/uuid.h"

namespace domain::response {

namespace {

constexpr int kFastestLevel = 1;
constexpr std::size_t kBufferBytes = 32 * 1024;

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t const n = ::write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), 1 << 20));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A new file only: an existing name or a link in its place fails.
bool write_spill_file(std::filesystem::path const& path, std::string_view bytes) {
    int const fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = write_all(fd, bytes);
    if (::close(fd) != 0) ok = false;
    if (!ok) ::unlink(path.c_str());
    return ok;
}

}  // namespace

SharedBlob BodyBlob::in_memory(std::string compressed) {
    auto blob = std::shared_ptr<BodyBlob>(new BodyBlob());
    blob->byte_count_ = compressed.size();
    blob->bytes_ = std::make_shared<std::string const>(std::move(compressed));
    return blob;
}

SharedBlob BodyBlob::spilled(std::filesystem::path path, std::uint64_t byte_count) {
    auto blob = std::shared_ptr<BodyBlob>(new BodyBlob());
    blob->path_ = std::move(path);
    blob->byte_count_ = byte_count;
    return blob;
}

BodyBlob::~BodyBlob() {
    if (!bytes_ && !path_.empty()) ::unlink(path_.c_str());
}

std::string deflate_bytes(std::string_view bytes) {
    // Fails only for a bad level or when zlib cannot start.
    auto out = platform::compress::deflate_raw(bytes, kFastestLevel);
    return out ? std::move(*out) : std::string();
}

std::string inflate_bytes(std::string_view compressed) {
    z_stream s{};
    if (inflateInit2(&s, -15) != Z_OK) return {};
    std::string out;
    char buf[kBufferBytes];
    std::string_view rest = compressed;
    for (;;) {
        if (s.avail_in == 0 && !rest.empty()) {
            std::size_t const n = std::min<std::size_t>(rest.size(), UINT_MAX);
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rest.data()));
            s.avail_in = static_cast<uInt>(n);
            rest.remove_prefix(n);
        }
        s.next_out = reinterpret_cast<Bytef*>(buf);
        s.avail_out = kBufferBytes;
        int const ret = inflate(&s, Z_NO_FLUSH);
        out.append(buf, kBufferBytes - s.avail_out);
        if (ret == Z_OK) continue;
        // A buffer error with input left means only that the output was full.
        if (ret == Z_BUF_ERROR && (s.avail_in != 0 || !rest.empty())) continue;
        break;  // the end, damage or data cut short
    }
    inflateEnd(&s);
    return out;
}

SharedBlob store_blob(std::string compressed, std::optional<std::filesystem::path> const& spill_dir) {
    if (!spill_dir) return BodyBlob::in_memory(std::move(compressed));
    auto id = platform::uuid::uuid_v4();
    if (!id) return BodyBlob::in_memory(std::move(compressed));
    std::filesystem::path path = *spill_dir / (platform::uuid::to_string(*id) + ".bin");
    if (!write_spill_file(path, compressed)) return BodyBlob::in_memory(std::move(compressed));
    return BodyBlob::spilled(std::move(path), compressed.size());
}

SharedBytes read_blob_bytes(BodyBlob const& blob) {
    if (!blob.is_spilled()) return blob.bytes();
    auto bytes = platform::fs::read_file(blob.path(), {});
    return std::make_shared<std::string const>(bytes ? std::move(*bytes) : std::string());
}

}  // namespace domain::response
