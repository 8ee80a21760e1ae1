// A test-only writer of the files an IndexedDB LevelDB folder holds: V8
// serialised values (built by hand or from JSON), write-ahead log files cut
// into 32 KiB blocks with fragmented records, table files with stored or
// Snappy-compressed data blocks, and a small greedy Snappy compressor. The
// benchmark of the stored history uses it too.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/value.h"

namespace leveldb_test {

inline std::string varint(std::uint64_t v) {
    std::string out;
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
    return out;
}

inline std::string fixed(std::uint64_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// V8 values, each the encoded bytes of one value.
namespace v8 {

inline std::string latin1(std::string_view bytes) { return "\"" + varint(bytes.size()) + std::string(bytes); }
inline std::string two_byte(std::u16string_view units) {
    std::string out = "c" + varint(units.size() * 2);
    for (char16_t u : units) out += fixed(u, 2);
    return out;
}
inline std::string integer(std::int64_t v) {
    auto zigzag = (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
    return "I" + varint(zigzag);
}
inline std::string number(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return "N" + fixed(bits, 8);
}
inline std::string date(double ms) { return "D" + number(ms).substr(1); }
inline std::string object(std::vector<std::pair<std::string, std::string>> const& pairs) {
    std::string out = "o";
    for (auto const& [k, v] : pairs) out += k + v;
    return out + "{" + varint(pairs.size());
}
inline std::string dense(std::vector<std::string> const& items) {
    std::string out = "A" + varint(items.size());
    for (auto const& i : items) out += i;
    return out + "$" + varint(0) + varint(items.size());
}
inline std::string sparse(std::uint64_t length,
                          std::vector<std::pair<std::string, std::string>> const& pairs) {
    std::string out = "a" + varint(length);
    for (auto const& [k, v] : pairs) out += k + v;
    return out + "@" + varint(pairs.size()) + varint(length);
}
// The header that starts a serialised value in a record.
inline std::string serialized(std::string const& value, std::uint8_t version = 15) {
    return std::string("\xFF") + static_cast<char>(version) + value;
}

// A JSON value as V8 writes the same JavaScript value: small integers as
// Smis, other numbers as doubles, strings as Latin-1 when they fit.
inline std::string from_json(platform::json::Value const& v) {
    using K = platform::json::Kind;
    switch (v.kind()) {
        case K::Null: return "0";
        case K::Bool: return v.as_bool() ? "T" : "F";
        case K::UInt:
            return v.as_uint() <= 0x3FFFFFFF ? integer(static_cast<std::int64_t>(v.as_uint()))
                                             : number(static_cast<double>(v.as_uint()));
        case K::Int:
            return v.as_int() >= -0x40000000 ? integer(v.as_int()) : number(static_cast<double>(v.as_int()));
        case K::Float: return number(v.as_float());
        case K::String: {
            auto const& s = v.as_string();
            bool ascii = true;
            for (unsigned char c : s) ascii = ascii && c < 0x80;
            if (ascii) return latin1(s);
            std::u16string units;
            for (std::size_t i = 0; i < s.size();) {
                auto c = static_cast<unsigned char>(s[i]);
                std::uint32_t cp = c;
                int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                if (n > 1) cp = c & (0x3F >> (n - 1));
                for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
                i += n;
                if (cp >= 0x10000) {
                    cp -= 0x10000;
                    units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
                    units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
                } else {
                    units.push_back(static_cast<char16_t>(cp));
                }
            }
            return two_byte(units);
        }
        case K::Array: {
            std::vector<std::string> items;
            for (auto const& i : v.as_array()) items.push_back(from_json(i));
            return dense(items);
        }
        case K::Object: {
            std::vector<std::pair<std::string, std::string>> pairs;
            for (auto const& m : v.as_object()) pairs.emplace_back(latin1(m.key), from_json(m.value));
            return object(pairs);
        }
    }
    return "0";
}

}  // namespace v8

// Log records as LevelDB writes them: fragments never cross a 32 KiB block,
// and a block tail too short for a header is zero-filled.
inline std::string log_file(std::vector<std::string> const& records) {
    constexpr std::size_t kBlock = 32'768, kHeader = 7;
    std::string out;
    for (auto const& record : records) {
        std::string_view rest = record;
        bool first = true;
        do {
            auto left = kBlock - out.size() % kBlock;
            if (left < kHeader) {
                out.append(left, '\0');
                left = kBlock;
            }
            auto n = std::min(rest.size(), left - kHeader);
            bool last = n == rest.size();
            char type = first && last ? 1 : first ? 2 : last ? 4 : 3;
            out += fixed(0, 4) + fixed(n, 2) + type;
            out.append(rest.substr(0, n));
            rest.remove_prefix(n);
            first = false;
        } while (!rest.empty());
    }
    return out;
}

// The raw Snappy format, greedy: four-byte matches found through a hash of
// the last position, copies of at most 64 bytes.
inline std::string snappy_compress(std::string_view in) {
    std::string out = varint(in.size());
    auto literal = [&](std::size_t from, std::size_t to) {
        while (from < to) {
            std::size_t n = std::min<std::size_t>(to - from, 65536);
            if (n <= 60) {
                out.push_back(static_cast<char>((n - 1) << 2));
            } else if (n <= 256) {
                out.push_back(static_cast<char>(60 << 2));
                out.push_back(static_cast<char>(n - 1));
            } else {
                out.push_back(static_cast<char>(61 << 2));
                out += fixed(n - 1, 2);
            }
            out.append(in.substr(from, n));
            from += n;
        }
    };
    std::vector<std::uint32_t> table(1 << 14, 0xFFFFFFFF);
    auto hash = [&](std::size_t i) {
        std::uint32_t v;
        std::memcpy(&v, in.data() + i, 4);
        return (v * 0x1e35a7bdu) >> 18;
    };
    std::size_t pending = 0, i = 0;
    while (i + 4 <= in.size()) {
        auto h = hash(i);
        auto candidate = table[h];
        table[h] = static_cast<std::uint32_t>(i);
        if (candidate != 0xFFFFFFFF && i - candidate < 65536 &&
            std::memcmp(in.data() + candidate, in.data() + i, 4) == 0) {
            literal(pending, i);
            std::size_t len = 4;
            while (i + len < in.size() && len < 64 && in[candidate + len] == in[i + len]) ++len;
            out.push_back(static_cast<char>(((len - 1) << 2) | 2));
            out += fixed(i - candidate, 2);
            i += len;
            pending = i;
            continue;
        }
        ++i;
    }
    literal(pending, in.size());
    return out;
}

// A table file of block bodies already in their stored form (`type` 0 for
// plain, 1 for Snappy), each with its trailer, then an index block of one
// entry per block, an empty meta-index block and the footer.
inline std::string assemble_table(std::vector<std::string> const& bodies, char type) {
    std::string out, index;
    auto add_block = [&](std::string_view body, char block_type) {
        auto offset = out.size();
        out.append(body);
        out.push_back(block_type);
        out += fixed(0, 4);
        return std::pair{offset, body.size()};
    };
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        auto [offset, size] = add_block(bodies[i], type);
        std::string key = "k" + std::to_string(i);
        std::string handle = varint(offset) + varint(size);
        index += varint(0) + varint(key.size()) + varint(handle.size()) + key + handle;
    }
    index += fixed(0, 4) + fixed(1, 4);
    auto [meta_offset, meta_size] = add_block(fixed(0, 4) + fixed(1, 4), 0);
    auto [index_offset, index_size] = add_block(index, 0);
    std::string footer = varint(meta_offset) + varint(meta_size) + varint(index_offset) + varint(index_size);
    footer.resize(40, '\0');
    return out + footer + fixed(0xdb4775248b80fb57ull, 8);
}

inline std::string table_file(std::vector<std::string> const& blocks, bool compressed) {
    if (!compressed) return assemble_table(blocks, 0);
    std::vector<std::string> packed;
    for (auto const& b : blocks) packed.push_back(snappy_compress(b));
    return assemble_table(packed, 1);
}

}  // namespace leveldb_test
