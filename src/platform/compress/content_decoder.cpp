/*
 * Decodes a compressed HTTP body piece by piece, keeping the decoder's position in `State` between
 * calls. zlib serves gzip and deflate through `inflate_some`, and brotli has its own stream
 * decoder. Each call consumes input from the front of the caller's view and stops when the output
 * is full or the input gives no more. Once a stream has ended, `next_member` decides whether
 * further bytes start another gzip member or are dropped.
 */
#include "platform/compress/content_decoder.h"

#include <brotli/decode.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/ascii.h"
#include "platform/compress/deflate.h"

namespace platform::compress {

namespace {

// zlib reads the format from the window argument: 15 is the largest window, 32 KiB, with a zlib
// wrapper, adding 16 asks for a gzip wrapper instead, and a negative value means no wrapper at
// all.
constexpr int kGzipInflateWindow = 15 + 16;
constexpr int kZlibWindow = 15;
constexpr int kRawInflateWindow = -15;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// RFC 1950's two header bytes: method 8 and a check that makes them a
// multiple of 31. Servers that send "deflate" as a bare RFC 1951 stream fail
// this test, so both forms decode.
bool looks_like_zlib(unsigned char cmf, unsigned char flg) {
    // The common header 0x78 0x9C passes: the low four bits are 8, the high four are 7, and 0x789C
    // is 30876, which is 31 times 996.
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
}

}  // namespace

std::optional<ContentCoding> decodable_coding(std::string_view content_encoding) {
    // The whole trimmed value has to be one name, so "gzip, br" matches none of them and yields no
    // coding.
    std::string_view const v = trim(content_encoding);
    if (ascii::equals_ignoring_case(v, "gzip") || ascii::equals_ignoring_case(v, "x-gzip"))
        return ContentCoding::gzip;
    if (ascii::equals_ignoring_case(v, "deflate")) return ContentCoding::deflate;
    if (ascii::equals_ignoring_case(v, "br")) return ContentCoding::brotli;
    return std::nullopt;
}

std::string_view coding_name(ContentCoding coding) {
    switch (coding) {
        case ContentCoding::gzip: return "gzip";
        case ContentCoding::deflate: return "deflate";
        case ContentCoding::brotli: return "br";
    }
    return "";
}

// Lives on the heap and is never moved, because zlib's inflate state points back to its
// `z_stream`. `z_ready` and `brotli` record what was started, so the destructor releases exactly
// that.
struct ContentDecoder::State {
    ContentCoding coding;
    z_stream z{};
    bool z_ready = false;
    BrotliDecoderState* brotli = nullptr;
    bool finished = false;
    bool trailing = false;  // bytes came after the end
    // The first bytes of a deflate body, until two tell its form.
    std::string probe;

    // Deflate starts no decoder here; its window argument depends on the first two body bytes,
    // which only `decode` sees.
    explicit State(ContentCoding c) : coding(c) {
        if (coding == ContentCoding::gzip) start_zlib(kGzipInflateWindow);
        if (coding == ContentCoding::brotli) {
            brotli = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
            if (!brotli) fatal("brotli decoder allocation");
        }
    }
    ~State() {
        if (z_ready) inflateEnd(&z);
        if (brotli) BrotliDecoderDestroyInstance(brotli);
    }

    void start_zlib(int window) {
        if (inflateInit2(&z, window) != Z_OK) fatal("zlib decoder allocation");
        z_ready = true;
    }

    Result<std::size_t> inflate_some(std::string_view& in, std::span<char> out) {
        std::size_t written = 0;
        while (written < out.size() && !finished) {
            // zlib counts in `uInt`, so larger views are fed in portions. The pointers are set
            // anew in each round, and the unused count tells how far to move `in`.
            std::size_t const fed = std::min<std::size_t>(in.size(), UINT_MAX);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
            z.avail_in = static_cast<uInt>(fed);
            std::size_t const room = std::min<std::size_t>(out.size() - written, UINT_MAX);
            z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
            z.avail_out = static_cast<uInt>(room);
            int const ret = inflate(&z, Z_NO_FLUSH);
            in.remove_prefix(fed - z.avail_in);
            std::size_t const produced = room - z.avail_out;
            written += produced;
            if (ret == Z_STREAM_END) {
                finished = true;
                // With another member the loop goes on filling the same output, so one call can
                // span several members.
                if (next_member(in)) continue;
                break;
            }
            // Lack of input or room is not an error: the caller gets what was written and calls
            // again. When a round did produce bytes, the loop runs once more even with empty
            // input, since zlib may still hold output.
            if (ret == Z_BUF_ERROR || (ret == Z_OK && produced == 0 && in.empty())) break;
            if (ret == Z_MEM_ERROR) return fail("out of memory while decompressing");
            // Z_NEED_DICT ends here as well, as no preset dictionary is ever supplied.
            if (ret != Z_OK) return fail(std::string(kCorrupt));
        }
        return written;
    }

    // RFC 1952 allows gzip members back to back; other bytes after the end
    // are dropped. The next member may start in a later piece of input.
    bool next_member(std::string_view& in) {
        // 0x1F is the first byte of the gzip magic number. Once other bytes were seen, `trailing`
        // stays set, so a later piece that happens to begin with 0x1F is not mistaken for a
        // member.
        if (coding == ContentCoding::gzip && !trailing && !in.empty() &&
            static_cast<unsigned char>(in[0]) == 0x1F) {
            inflateReset(&z);
            // `finished` can thus go from true back to false when a later piece brings another
            // member.
            finished = false;
            return true;
        }
        if (!in.empty()) trailing = true;
        in = {};
        return false;
    }

    Result<std::size_t> decode(std::string_view& in, std::span<char> out) {
        // With no input yet, this returns 0 and keeps `finished` set, and the question is asked
        // again on the next call.
        if (finished && !next_member(in)) return std::size_t{0};
        switch (coding) {
            case ContentCoding::gzip: return inflate_some(in, out);
            case ContentCoding::deflate: {
                if (!z_ready) {
                    while (probe.size() < 2 && !in.empty()) {
                        probe.push_back(in.front());
                        in.remove_prefix(1);
                    }
                    // A first piece of one byte is kept in `probe` and used up, which tells the
                    // caller to bring more.
                    if (probe.size() < 2) return std::size_t{0};
                    start_zlib(looks_like_zlib(static_cast<unsigned char>(probe[0]),
                                               static_cast<unsigned char>(probe[1]))
                                   ? kZlibWindow
                                   : kRawInflateWindow);
                }
                std::size_t written = 0;
                if (!probe.empty()) {
                    // The two bytes that told the form go in before the rest.
                    std::string_view head = probe;
                    written = TRY(inflate_some(head, out));
                    // Only the bytes zlib took are erased. With an empty `out` it takes none, and
                    // both wait in `probe` for the next call.
                    probe.erase(0, probe.size() - head.size());
                    // The rest of `in` must not overtake probe bytes still waiting. The stream may
                    // also end within the two bytes: 0x03 0x00 is a complete raw stream with no
                    // content.
                    if (!probe.empty() || finished) return written;
                }
                return written + TRY(inflate_some(in, out.subspan(written)));
            }
            case ContentCoding::brotli: {
                std::size_t avail_in = in.size();
                auto const* next_in = reinterpret_cast<std::uint8_t const*>(in.data());
                std::size_t avail_out = out.size();
                auto* next_out = reinterpret_cast<std::uint8_t*>(out.data());
                auto const ret = BrotliDecoderDecompressStream(brotli, &avail_in, &next_in, &avail_out,
                                                               &next_out, nullptr);
                // `avail_in` now counts the unread bytes, so the difference is what brotli
                // consumed. Wanting more input or more room needs no case of its own; the returned
                // count covers both.
                in.remove_prefix(in.size() - avail_in);
                if (ret == BROTLI_DECODER_RESULT_ERROR) return fail(std::string(kCorrupt));
                if (ret == BROTLI_DECODER_RESULT_SUCCESS) {
                    finished = true;
                    // For brotli this can only drop the leftover input, since further members are
                    // accepted for gzip alone.
                    next_member(in);
                }
                return out.size() - avail_out;
            }
        }
        return std::size_t{0};
    }
};

ContentDecoder::ContentDecoder(ContentCoding coding) : state_(std::make_unique<State>(coding)) {}
// The moves and the destructor are defined here because `unique_ptr` needs the complete `State` to
// delete it. A moved-from decoder holds no state and may only be assigned to or destroyed.
ContentDecoder::ContentDecoder(ContentDecoder&&) noexcept = default;
ContentDecoder& ContentDecoder::operator=(ContentDecoder&&) noexcept = default;
ContentDecoder::~ContentDecoder() = default;

Result<std::size_t> ContentDecoder::decode(std::string_view& in, std::span<char> out) {
    return state_->decode(in, out);
}
bool ContentDecoder::finished() const { return state_->finished; }
ContentCoding ContentDecoder::coding() const { return state_->coding; }

}  // namespace platform::compress
