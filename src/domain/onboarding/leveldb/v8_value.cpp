#include "domain/onboarding/leveldb/v8_value.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "domain/onboarding/decimal.h"
#include "domain/onboarding/leveldb/varint.h"
#include "platform/json/scan.h"
#include "platform/json/writer.h"

namespace domain::onboarding::leveldb {

namespace {

using platform::json::Array;
using platform::json::Object;
using platform::json::Value;

constexpr char kObjectEnd = '{';
constexpr char kDenseEnd = '$';
constexpr char kSparseEnd = '@';

std::optional<std::uint64_t> varint(ValueCursor& c) { return read_varint(c.bytes, c.pos); }

std::optional<double> read_double(ValueCursor& c) {
    if (c.bytes.size() - c.pos < 8) return std::nullopt;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(c.bytes[c.pos + i])) << (8 * i);
    c.pos += 8;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The byte count, checked against what is left.
std::optional<std::string_view> counted_bytes(ValueCursor& c) {
    auto count = varint(c);
    if (!count || *count > c.bytes.size() - c.pos) return std::nullopt;
    auto out = c.bytes.substr(c.pos, static_cast<std::size_t>(*count));
    c.pos += static_cast<std::size_t>(*count);
    return out;
}

std::string latin1_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        // ASCII runs, most of every text, go over whole.
        std::size_t run = i;
        while (run < bytes.size() && static_cast<std::uint8_t>(bytes[run]) < 0x80) ++run;
        out.append(bytes.data() + i, run - i);
        if (run == bytes.size()) break;
        auto b = static_cast<std::uint8_t>(bytes[run]);
        out.push_back(static_cast<char>(0xC0 | (b >> 6)));
        out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        i = run + 1;
    }
    return out;
}

std::string utf16_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t const units = bytes.size() / 2;
    auto unit = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[2 * i])) |
               (static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[2 * i + 1])) << 8);
    };
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            std::uint32_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                platform::json::push_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
        platform::json::push_utf8(out, u);
    }
    return out;
}

std::int64_t date_millis(double d) {
    if (std::isnan(d)) return 0;
    constexpr double kMax = 9223372036854775807.0;
    if (d >= kMax) return std::numeric_limits<std::int64_t>::max();
    if (d <= -kMax) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

bool at(ValueCursor const& c, char byte) { return c.pos < c.bytes.size() && c.bytes[c.pos] == byte; }

// Steps over a byte already seen.
void skip(ValueCursor& c) { ++c.pos; }

// Key and value pairs up to `end`, each handed to `take`; false on a failed
// pair or when the input ends first.
template <class Take>
bool read_pairs(ValueCursor& c, char end, Take take) {
    while (!at(c, end)) {
        if (c.pos >= c.bytes.size()) return false;
        auto key = read_v8_key(c);
        if (!key) return false;
        auto value = read_v8_value(c);
        if (!value) return false;
        take(std::move(*key), std::move(*value));
    }
    skip(c);
    return true;
}

// A decimal index below `length`, with at most one leading "+".
std::optional<std::uint64_t> sparse_index(std::string_view key, std::uint64_t length) {
    auto v = parse_plus_decimal(key);
    if (!v || *v >= length) return std::nullopt;
    return v;
}

std::optional<Value> read_object(ValueCursor& c) {
    ++c.depth;
    Object object;
    if (!read_pairs(c, kObjectEnd,
                    [&](std::string key, Value value) { object.set(std::move(key), std::move(value)); }))
        return std::nullopt;
    if (!varint(c)) return std::nullopt;
    --c.depth;
    return Value(std::move(object));
}

std::optional<Value> read_dense_array(ValueCursor& c) {
    ++c.depth;
    auto n = varint(c);
    if (!n || *n > kMaxArrayLength) return std::nullopt;
    Array items;
    items.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*n, kMaxReservedSlots)));
    for (std::uint64_t i = 0; i < *n; ++i) {
        auto item = read_v8_value(c);
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
    }
    if (!read_pairs(c, kDenseEnd, [](std::string, Value) {})) return std::nullopt;
    if (!varint(c) || !varint(c)) return std::nullopt;
    --c.depth;
    return Value(std::move(items));
}

std::optional<Value> read_sparse_array(ValueCursor& c) {
    ++c.depth;
    auto n = varint(c);
    if (!n || *n > kMaxArrayLength) return std::nullopt;
    // The nulls come only once the whole array has read, so a corrupt
    // length with nothing behind it allocates nothing.
    std::vector<std::pair<std::uint64_t, Value>> set;
    if (!read_pairs(c, kSparseEnd, [&](std::string const& key, Value value) {
            if (auto index = sparse_index(key, *n)) set.emplace_back(*index, std::move(value));
        }))
        return std::nullopt;
    if (!varint(c) || !varint(c) || *n > c.sparse_budget) return std::nullopt;
    c.sparse_budget -= *n;
    --c.depth;
    Array items(static_cast<std::size_t>(*n));
    for (auto& [index, value] : set) items[static_cast<std::size_t>(index)] = std::move(value);
    return Value(std::move(items));
}

}  // namespace

std::optional<Value> read_v8_value(ValueCursor& c) {
    if (c.depth > kMaxDepth) return std::nullopt;
    while (at(c, '\0')) skip(c);
    if (c.pos >= c.bytes.size()) return std::nullopt;
    char const tag = c.bytes[c.pos++];
    switch (tag) {
        case '"': {
            auto bytes = counted_bytes(c);
            if (!bytes) return std::nullopt;
            return Value(latin1_to_utf8(*bytes));
        }
        case 'c': {
            auto bytes = counted_bytes(c);
            if (!bytes) return std::nullopt;
            return Value(utf16_to_utf8(*bytes));
        }
        case '-':
        case '0':
        case '_': return Value();
        case '^':
            if (!varint(c)) return std::nullopt;
            return Value();
        case 'T': return Value(true);
        case 'F': return Value(false);
        case 'I': {
            auto v = varint(c);
            if (!v) return std::nullopt;
            if (*v & 1) return Value(static_cast<std::int64_t>(~(*v >> 1)));
            return Value(static_cast<std::uint64_t>(*v >> 1));
        }
        case 'U': {
            auto v = varint(c);
            if (!v) return std::nullopt;
            return Value(*v);
        }
        case 'N': {
            auto d = read_double(c);
            if (!d) return std::nullopt;
            return std::isfinite(*d) ? Value(*d) : Value();
        }
        case 'D': {
            auto d = read_double(c);
            if (!d) return std::nullopt;
            return Value(date_millis(*d));
        }
        case 'o': return read_object(c);
        case 'A': return read_dense_array(c);
        case 'a': return read_sparse_array(c);
        default: return std::nullopt;
    }
}

std::optional<std::string> read_v8_key(ValueCursor& c) {
    auto value = read_v8_value(c);
    if (!value) return std::nullopt;
    std::string out;
    switch (value->kind()) {
        case platform::json::Kind::String: return std::move(value->as_string());
        case platform::json::Kind::UInt: platform::json::append_uint(out, value->as_uint()); return out;
        case platform::json::Kind::Int: platform::json::append_int(out, value->as_int()); return out;
        case platform::json::Kind::Float: platform::json::append_double(out, value->as_float()); return out;
        default: return std::nullopt;
    }
}

}  // namespace domain::onboarding::leveldb
