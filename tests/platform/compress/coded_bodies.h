// Bodies in each HTTP content coding, made with the encoders of zlib and
// brotli, for the tests of the decoders and of the client that uses them.
#pragma once

#include <brotli/encode.h>
#include <zlib.h>

#include <string>
#include <string_view>

#include "platform/compress/deflate.h"

namespace platform::compress::testing {

// windowBits 15 + 16 writes a gzip member; 15 a zlib stream.
inline std::string zlib_coded(std::string_view data, int window_bits) {
    z_stream s{};
    deflateInit2(&s, 6, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, static_cast<uLong>(data.size())) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

inline std::string gzip_of(std::string_view data) { return zlib_coded(data, 15 + 16); }
inline std::string zlib_of(std::string_view data) { return zlib_coded(data, 15); }
inline std::string raw_deflate_of(std::string_view data) { return *deflate_raw(data); }

inline std::string brotli_of(std::string_view data) {
    std::size_t size = BrotliEncoderMaxCompressedSize(data.size()) + 64;
    std::string out(size, '\0');
    BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                          reinterpret_cast<std::uint8_t const*>(data.data()), &size,
                          reinterpret_cast<std::uint8_t*>(out.data()));
    out.resize(size);
    return out;
}

}  // namespace platform::compress::testing
