#include "app/storage/coordinator/packed_text.h"

#include <zlib.h>

#include <climits>
#include <memory>

#include "platform/result.h"

namespace app::storage::coordinator {

namespace {

// Raw deflate at the fastest level: the loads pack every file they read on
// their parse threads, and a request file's text is small and repetitive.
constexpr int kLevel = 1;
constexpr int kRawWindow = -15;
// A smaller hash table than zlib's default: the stream clears it for every
// text, and these texts are short.
constexpr int kMemLevel = 6;

// One stream per thread, reset for each text instead of set up again.
struct Deflater {
    z_stream s{};
    bool ready = false;
    Deflater() {
        ready = deflateInit2(&s, kLevel, Z_DEFLATED, kRawWindow, kMemLevel, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater() {
        if (ready) deflateEnd(&s);
    }
    Deflater(Deflater const&) = delete;
    Deflater& operator=(Deflater const&) = delete;
};

struct Inflater {
    z_stream s{};
    bool ready = false;
    Inflater() { ready = inflateInit2(&s, kRawWindow) == Z_OK; }
    ~Inflater() {
        if (ready) inflateEnd(&s);
    }
    Inflater(Inflater const&) = delete;
    Inflater& operator=(Inflater const&) = delete;
};

}  // namespace

TextDigest digest_of(std::string_view text) { return platform::crypto::sha256(text); }

PackedText::PackedText(std::string_view text) {
    size_ = text.size();
    thread_local Deflater deflater;
    // zlib counts in `uInt`; a text that large stays as it is.
    if (deflater.ready && !text.empty() && text.size() < UINT_MAX / 2 && deflateReset(&deflater.s) == Z_OK) {
        auto& s = deflater.s;
        auto const bound = deflateBound(&s, static_cast<uLong>(text.size()));
        auto out = std::make_unique_for_overwrite<char[]>(bound);
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        s.avail_in = static_cast<uInt>(text.size());
        s.next_out = reinterpret_cast<Bytef*>(out.get());
        s.avail_out = static_cast<uInt>(bound);
        if (deflate(&s, Z_FINISH) == Z_STREAM_END && s.total_out < text.size()) {
            bytes_.assign(out.get(), s.total_out);
            return;
        }
    }
    bytes_.assign(text);
}

std::optional<std::string> PackedText::unpack() const {
    if (bytes_.size() == size_) return bytes_;
    thread_local Inflater inflater;
    std::string out(size_, '\0');
    auto& s = inflater.s;
    if (!inflater.ready || inflateReset(&s) != Z_OK) return std::nullopt;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes_.data()));
    s.avail_in = static_cast<uInt>(bytes_.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(size_);
    // What this process deflated itself inflates whole.
    if (inflate(&s, Z_FINISH) != Z_STREAM_END || s.total_out != size_)
        platform::fatal("a kept text did not inflate to its size");
    return out;
}

}  // namespace app::storage::coordinator
