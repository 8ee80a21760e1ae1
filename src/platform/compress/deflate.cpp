/*
 * Compresses and decompresses whole buffers in memory with zlib, for raw deflate and gzip. Both
 * directions run the same loop: refill the input, let zlib fill a fixed stack buffer, append that
 * to the result. Decompression is bounded by the caller's `max_output` and demands that the input
 * ends exactly where the stream does.
 */
#include "platform/compress/deflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace platform::compress {
namespace {

constexpr std::size_t kChunk = 32 * 1024;
constexpr int kRawWindow = -15;       // negative: no zlib header or trailer
constexpr int kGzipWindow = 15 + 16;  // +16: gzip header and trailer only

// zlib counts input in `uInt`; larger inputs are handed over in pieces.
void refill(z_stream& s, std::string_view& rest) {
    // Waits until zlib has used the previous piece; setting `next_in` earlier would lose its
    // unread bytes.
    if (s.avail_in != 0 || rest.empty()) return;
    std::size_t n = std::min<std::size_t>(rest.size(), UINT_MAX);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rest.data()));
    s.avail_in = static_cast<uInt>(n);
    rest.remove_prefix(n);
}

// Ends the zlib stream on every way out of `inflate_with`. Copying is deleted because two copies
// would both release the same state.
struct Inflater {
    z_stream s{};
    bool ready = false;
    explicit Inflater(int window) { ready = inflateInit2(&s, window) == Z_OK; }
    ~Inflater() {
        if (ready) inflateEnd(&s);
    }
    Inflater(Inflater const&) = delete;
    Inflater& operator=(Inflater const&) = delete;
};

Result<std::string> inflate_with(std::string_view data, std::size_t max_output, int window, bool members) {
    Inflater inf(window);
    if (!inf.ready) return fail("decompressor could not start");
    z_stream& s = inf.s;
    std::string_view rest = data;
    std::string out;
    char buf[kChunk];
    while (true) {
        refill(s, rest);
        s.next_out = reinterpret_cast<Bytef*>(buf);
        s.avail_out = kChunk;
        int ret = inflate(&s, Z_NO_FLUSH);
        std::size_t produced = kChunk - s.avail_out;
        // The inner `min` keeps the subtraction from wrapping. With a limit of 40000 and 32768
        // bytes already out, 7232 remain, so a round that yields 10000 fails before anything is
        // appended.
        if (produced > max_output - std::min(max_output, out.size())) return fail(std::string(kOverLimit));
        out.append(buf, produced);
        switch (ret) {
            case Z_OK: continue;
            // Leaves only the switch, to reach the end-of-stream checks below; the `continue`
            // cases go straight to the next round. Empty input never gets here and is reported as
            // truncated.
            case Z_STREAM_END: break;
            case Z_BUF_ERROR:
                // No progress was possible: with all input used, the stream
                // stopped before its final block.
                if (s.avail_in == 0 && rest.empty()) return fail(std::string(kTruncated));
                continue;
            case Z_MEM_ERROR: return fail("out of memory while decompressing");
            default: return fail(std::string(kCorrupt));  // Z_DATA_ERROR, Z_NEED_DICT
        }
        if (s.avail_in == 0 && rest.empty()) return out;
        if (!members) return fail(std::string(kTrailing));
        // Starts the next gzip member with the same settings. `out` carries over, so the limit
        // covers all members together.
        if (inflateReset(&s) != Z_OK) return fail(std::string(kCorrupt));
    }
}

}  // namespace

Result<std::string> deflate_raw(std::string_view data, int level) {
    // Refuses zlib's -1 for its default level too; callers must pick from 0 to 9.
    if (level < 0 || level > 9) return fail(std::string(kBadLevel));
    z_stream s{};
    if (deflateInit2(&s, level, Z_DEFLATED, kRawWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return fail("compressor could not start");
    std::string_view rest = data;
    std::string out;
    char buf[kChunk];
    int ret = Z_OK;
    do {
        refill(s, rest);
        // Z_FINISH is given once no input is left, and repeated until zlib reports the end. Empty
        // data gets it in the first round and still yields a valid stream.
        int flush = (s.avail_in == 0 && rest.empty()) ? Z_FINISH : Z_NO_FLUSH;
        s.next_out = reinterpret_cast<Bytef*>(buf);
        s.avail_out = kChunk;
        ret = deflate(&s, flush);
        if (ret == Z_STREAM_ERROR) break;
        out.append(buf, kChunk - s.avail_out);
    } while (ret != Z_STREAM_END);
    // Runs before the result is checked, so the compressor is released on failure too.
    deflateEnd(&s);
    if (ret != Z_STREAM_END) return fail("compression failed");
    return out;
}

Result<std::string> inflate_raw(std::string_view data, std::size_t max_output) {
    return inflate_with(data, max_output, kRawWindow, false);
}

Result<std::string> gunzip(std::string_view data, std::size_t max_output) {
    return inflate_with(data, max_output, kGzipWindow, true);
}

}  // namespace platform::compress
