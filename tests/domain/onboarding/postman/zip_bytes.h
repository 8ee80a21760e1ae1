// ZIP archives built byte by byte for the archive scan's tests: stored or
// deflated entries, the encrypted flag, and sizes that lie.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/onboarding/leveldb_writer.h"

namespace zip_test {

using leveldb_test::fixed;

struct ZipEntry {
    std::string name;
    std::string data;
    bool deflate = false;
    bool encrypted = false;
    // The uncompressed size the headers claim; the real one when none.
    std::optional<std::uint32_t> declared_size = std::nullopt;
};

inline std::string raw_deflate(std::string const& data) {
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::string zip_bytes(std::vector<ZipEntry> const& entries) {
    std::string out, central;
    for (auto const& e : entries) {
        auto body = e.deflate ? raw_deflate(e.data) : e.data;
        auto crc = crc32(0, reinterpret_cast<Bytef const*>(e.data.data()), static_cast<uInt>(e.data.size()));
        auto size = e.declared_size.value_or(static_cast<std::uint32_t>(e.data.size()));
        std::string common = fixed(20, 2) + fixed(e.encrypted ? 1 : 0, 2) + fixed(e.deflate ? 8 : 0, 2) +
                             fixed(0, 2) + fixed(0x21, 2) + fixed(crc, 4) + fixed(body.size(), 4) +
                             fixed(size, 4) + fixed(e.name.size(), 2) + fixed(0, 2);
        auto offset = out.size();
        out += fixed(0x04034b50, 4) + common + e.name + body;
        central += fixed(0x02014b50, 4) + fixed(20, 2) + common + fixed(0, 2) + fixed(0, 2) + fixed(0, 2) +
                   fixed(0, 4) + fixed(offset, 4) + e.name;
    }
    auto cd_offset = out.size();
    out += central;
    out += fixed(0x06054b50, 4) + fixed(0, 2) + fixed(0, 2) + fixed(entries.size(), 2) +
           fixed(entries.size(), 2) + fixed(central.size(), 4) + fixed(cd_offset, 4) + fixed(0, 2);
    return out;
}

}  // namespace zip_test
