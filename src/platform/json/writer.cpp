#include "platform/json/writer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/json/escape_blocks.h"
#include "platform/json/scan.h"
#include "platform/thread/scoped_workers.h"
#include "platform/thread/usable_cores.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::json {

// What the writers need of a view: its document and node.
struct DocumentAccess {
    static Document const& document(View v) { return *v.doc_; }
    static std::uint32_t node(View v) { return v.node_; }
};

namespace {

// 0: copy as is; otherwise the character after the backslash ('u' for \u00xx).
constexpr std::array<char, 256> escape_table = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = 'u';
    t['\b'] = 'b';
    t['\t'] = 't';
    t['\n'] = 'n';
    t['\f'] = 'f';
    t['\r'] = 'r';
    t['"'] = '"';
    t['\\'] = '\\';
    return t;
}();

// Shortest round-trip digits of a finite, non-zero value laid out the way
// the byte-stable JSON output has always had them: `max_plain` is the largest
// decimal exponent written without scientific notation, `min_plain` the
// smallest (exclusive) one written as "0.000ddd". Returns the end of the text.
template <class F>
char* shortest_into(char* out, F value, int max_plain, int min_plain) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    char const* p = buf;
    char const* end = res.ptr;
    if (*p == '-') {
        *out++ = '-';
        ++p;
    }
    // "d[.ddd]e[+-]xx"
    char digits[32];
    int length = 0;
    digits[length++] = *p++;
    if (*p == '.') {
        ++p;
        while (*p != 'e') digits[length++] = *p++;
    }
    ++p;  // 'e'
    int exp10 = 0;
    std::from_chars(*p == '+' ? p + 1 : p, end, exp10);
    int kk = exp10 + 1;  // value = 0.digits * 10^kk
    int k = kk - length;
    auto copy = [&](char const* src, int n) {
        std::memcpy(out, src, static_cast<std::size_t>(n));
        out += n;
    };
    auto zeros = [&](int n) {
        std::memset(out, '0', static_cast<std::size_t>(n));
        out += n;
    };

    if (0 <= k && kk <= max_plain) {
        copy(digits, length);
        zeros(k);
        copy(".0", 2);
    } else if (0 < kk && kk <= max_plain) {
        copy(digits, kk);
        *out++ = '.';
        copy(digits + kk, length - kk);
    } else if (min_plain < kk && kk <= 0) {
        copy("0.", 2);
        zeros(-kk);
        copy(digits, length);
    } else {
        *out++ = digits[0];
        if (length > 1) {
            *out++ = '.';
            copy(digits + 1, length - 1);
        }
        *out++ = 'e';
        out = std::to_chars(out, out + 8, kk - 1).ptr;
    }
    return out;
}

// The number text of any double, 40 bytes at most.
template <class F>
std::size_t floating_text(char* buf, F value, int max_plain, int min_plain) {
    auto put = [&](std::string_view t) {
        std::memcpy(buf, t.data(), t.size());
        return t.size();
    };
    if (std::isnan(value)) return put("NaN");
    if (std::isinf(value)) return put(value < 0 ? "-inf" : "inf");
    if (value == 0) return put(std::signbit(value) ? "-0.0" : "0.0");
    return static_cast<std::size_t>(shortest_into(buf, value, max_plain, min_plain) - buf);
}

// Writes the escape of byte `c` at `dst`; returns the end.
char* escape_byte(char* dst, unsigned char c) {
    static constexpr char hex[] = "0123456789abcdef";
    char e = escape_table[c];
    *dst++ = '\\';
    if (e == 'u') {
        std::memcpy(dst, "u00", 3);
        dst[3] = hex[c >> 4];
        dst[4] = hex[c & 0xf];
        return dst + 5;
    }
    *dst++ = e;
    return dst;
}

// Moves past a block stored whole at `dst` from `p + i`: all `width` bytes
// where `mask` marks none to escape, else up to the first marked one, which
// is written escaped.
[[gnu::always_inline]] inline void past_block(char*& dst, unsigned char const* p, std::size_t& i,
                                              unsigned mask, std::size_t width) {
    if (!mask) {
        i += width;
        dst += width;
        return;
    }
    auto const k = static_cast<std::size_t>(__builtin_ctz(mask));
    dst = escape_byte(dst + k, p[i + k]);
    i += k + 1;
}

// Writes the rest of `p`'s `n` bytes from `i` on, escaped, and the closing
// quote at `dst`, as escape_blocks::quote16 does. Sixteen-byte blocks are
// stored whole while they are scanned: the room always covers the block.
[[gnu::always_inline]] inline char* finish16(char* dst, unsigned char const* p, std::size_t i, std::size_t n,
                                             std::size_t readable) {
#if defined(__SSE2__)
    while (i + 16 <= n) {
        __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
        past_block(dst, p, i, special_bytes16(v), 16);
    }
    // The last bytes as a block where it can be read, with the bytes past
    // the end left out of the scan.
    while (i < n && i + 16 <= readable) {
        __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
        past_block(dst, p, i, special_bytes16(v) & ((1u << (n - i)) - 1), n - i);
    }
#endif
    for (; i < n; ++i) {
        unsigned char c = p[i];
        if (escape_table[c] == 0)
            *dst++ = static_cast<char>(c);
        else
            dst = escape_byte(dst, c);
    }
    *dst++ = '"';
    return dst;
}

}  // namespace

namespace escape_blocks {

char* quote16(char* dst, std::string_view text, std::size_t readable) {
    *dst++ = '"';
    return finish16(dst, reinterpret_cast<unsigned char const*>(text.data()), 0, text.size(), readable);
}

#if defined(VELMOR_JSON_WIDE_BLOCKS)
[[gnu::target("avx2")]] char* quote32(char* dst, std::string_view text, std::size_t readable) {
    *dst++ = '"';
    auto const* p = reinterpret_cast<unsigned char const*>(text.data());
    std::size_t const n = text.size();
    std::size_t i = 0;
    while (i + 32 <= n) {
        __m256i const v = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(p + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), v);
        past_block(dst, p, i, special_bytes32(v), 32);
    }
    // The last bytes as one block where it can be read, rather than in
    // blocks of 16.
    while (i < n && i + 32 <= readable) {
        __m256i const v = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(p + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), v);
        past_block(dst, p, i, special_bytes32(v) & ((1u << (n - i)) - 1), n - i);
    }
    return finish16(dst, p, i, n, readable);
}

bool wide() { return processor_has_wide_blocks(); }
#else
char* quote32(char* dst, std::string_view text, std::size_t readable) { return quote16(dst, text, readable); }

bool wide() { return false; }
#endif

}  // namespace escape_blocks

namespace {

// Chosen once; false, the narrow blocks, until then.
bool const escape_wide = escape_blocks::wide();

// Writes `text` quoted and escaped at `dst`, as escape_blocks::quote16.
char* escape_into(char* dst, std::string_view text, std::size_t readable) {
    return escape_wide ? escape_blocks::quote32(dst, text, readable)
                       : escape_blocks::quote16(dst, text, readable);
}

// The same where nothing past the text can be read; `dst` needs no room
// past 6 bytes per input byte plus 2.
char* escape_into(char* dst, std::string_view text) { return escape_into(dst, text, text.size()); }

// Decimal digits of `u`, from its bit length without a loop.
std::size_t decimal_digits(std::uint64_t u) {
    static constexpr auto powers = [] {
        std::array<std::uint64_t, 20> p{};
        p[0] = 1;
        for (std::size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 10;
        return p;
    }();
    u |= 1;
    auto const bits = static_cast<std::size_t>(64 - std::countl_zero(u));
    std::size_t const d = (bits * 1233) >> 12;
    return d + (u >= powers[d] ? 1 : 0);
}

// "00".."99", for printing two digits at a time.
constexpr std::array<char, 200> digit_pairs = [] {
    std::array<char, 200> t{};
    for (std::size_t k = 0; k < 100; ++k) {
        t[2 * k] = static_cast<char>('0' + k / 10);
        t[2 * k + 1] = static_cast<char>('0' + k % 10);
    }
    return t;
}();

// Writes `u` in decimal at `d`, which has room for 20 bytes; returns the
// end. The length is known first, so the digits go straight to their place
// rather than through the library's search for it.
[[gnu::always_inline]] inline char* decimal_into(char* d, std::uint64_t u) {
    char* const end = d + decimal_digits(u);
    char* p = end;
    while (u >= 100) {
        std::uint64_t const r = u % 100;
        u /= 100;
        p -= 2;
        std::memcpy(p, digit_pairs.data() + 2 * r, 2);
    }
    if (u >= 10)
        std::memcpy(p - 2, digit_pairs.data() + 2 * u, 2);
    else
        p[-1] = static_cast<char>('0' + u);
    return end;
}

// The same for a signed value, 21 bytes at most.
[[gnu::always_inline]] inline char* signed_decimal_into(char* d, std::int64_t v) {
    auto const u = static_cast<std::uint64_t>(v);
    if (v >= 0) return decimal_into(d, u);
    *d = '-';
    return decimal_into(d + 1, 0 - u);
}

// A newline and two spaces per level, copied as one block for the usual
// depths.
constexpr std::size_t indent_block = 64;
constexpr std::array<char, indent_block> indent_text = [] {
    std::array<char, indent_block> t{};
    t[0] = '\n';
    for (std::size_t k = 1; k < indent_block; ++k) t[k] = ' ';
    return t;
}();

// Starts loading the heap block of a value that is written soon: the tree's
// blocks are scattered, and waiting on them is most of the writing time.
void prefetch_payload(Value const& v) {
    switch (v.kind()) {
        case Kind::String: __builtin_prefetch(v.as_string().data()); break;
        case Kind::Array: __builtin_prefetch(v.as_array().data()); break;
        case Kind::Object: {
            auto const& members = v.as_object().members();
            if (members.empty()) break;
            auto const* p = reinterpret_cast<char const*>(members.data());
            __builtin_prefetch(p);
            __builtin_prefetch(p + 64);
            __builtin_prefetch(p + 128);
            break;
        }
        default: break;
    }
}

// Writes straight into the output string through a cursor that the calls
// pass along, so that it stays in a register; `need` makes room ahead.
template <bool Pretty>
struct Writer {
    std::string* s;
    char* limit;
    int indent = 0;
    // Where the writing goes when the room runs out: `s` grows; or, at the
    // end of a region of `s` that other writers share, the rest goes to
    // `tail`, from `split` on.
    enum class Sink { grow, region } sink = Sink::grow;
    std::string* tail = nullptr;
    char* split = nullptr;

    [[gnu::always_inline]] char* need(char* d, std::size_t n) {
        if (static_cast<std::size_t>(limit - d) < n) [[unlikely]]
            return grow(d, n);
        return d;
    }

    [[gnu::noinline]] char* grow(char* d, std::size_t n) {
        if (sink == Sink::region) {
            split = d;
            s = tail;
            sink = Sink::grow;
            d = s->data();
        }
        auto pos = static_cast<std::size_t>(d - s->data());
        std::size_t want = pos + n + (1 << 16);
        if (want > s->capacity()) s->reserve(std::max(want, s->capacity() * 2));
        resize_for_writing(*s, s->capacity());
        limit = s->data() + s->size();
        return s->data() + pos;
    }

    // The room a line break takes (more than it writes: the indent goes as
    // a block).
    std::size_t newline_room() const { return static_cast<std::size_t>(indent) * 2 + indent_block + 1; }

    // Room for the line break and for the short token after it.
    char* newline(char* d) { return newline_into(need(d, newline_room() + 8)); }

    // A line break at `d`, which has its room.
    char* newline_into(char* d) { return line_into(d, 1 + static_cast<std::size_t>(indent) * 2); }

    // A line break and its indent, `n` bytes in all, at `d`, which has room
    // for `n` plus a block.
    static char* line_into(char* d, std::size_t n) {
        // Most lines are less than eight levels deep, nearly all less than
        // sixteen.
        if (n <= indent_block / 4) [[likely]] {
            std::memcpy(d, indent_text.data(), indent_block / 4);
        } else if (n <= indent_block / 2) {
            std::memcpy(d, indent_text.data(), indent_block / 2);
        } else if (n <= indent_block) {
            std::memcpy(d, indent_text.data(), indent_block);
        } else {
            d[0] = '\n';
            std::memset(d + 1, ' ', n - 1);
        }
        return d + n;
    }

    char* string(char* d, std::string_view v) { return escape_into(need(d, v.size() * 6 + 2), v); }

    // A string node of the buffer, whose last bytes can often go as a block.
    char* buffered(char* d, Document const& doc, Node const& n) {
        std::string_view const text = doc.text(n);
        return escape_into(need(d, text.size() * 6 + 34), text, doc.buffer_readable(n));
    }

    // The document's source, held in registers by the walk rather than read
    // through the document after every store.
    struct Source {
        char const* data;
        std::size_t size;
        // Offsets below this have 32 bytes readable from them.
        std::size_t blocks_end;
        explicit Source(Document const& doc)
            : data(doc.source().data()), size(doc.source().size()), blocks_end(size >= 32 ? size - 31 : 0) {}
    };

    // Copies `n` bytes of the source from `at` to `d`, which has room for 32
    // bytes more than that: up to 32 bytes go as two blocks where as many
    // can be read, up to 16 as one.
    static char* copy_source(char* d, Source src, std::size_t at, std::size_t n) {
        char const* const from = src.data + at;
#if defined(__SSE2__)
        if (n <= 32 && at < src.blocks_end) [[likely]] {
            __m128i const a = _mm_loadu_si128(reinterpret_cast<__m128i const*>(from));
            __m128i const b = _mm_loadu_si128(reinterpret_cast<__m128i const*>(from + 16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), b);
            return d + n;
        }
        if (n <= 16 && src.size - at >= 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                             _mm_loadu_si128(reinterpret_cast<__m128i const*>(from)));
            return d + n;
        }
#endif
        std::memcpy(d, from, n);
        return d + n;
    }

    // A Float node's text as written.
    char* written(char* d, Source src, Node const& n) {
        return copy_source(need(d, n.size + 32), src, n.offset, n.size);
    }

    // A string node read without escapes, which has nothing to escape.
    char* quoted(char* d, Source src, Node const& n) { return quoted_into(need(d, n.size + 34), src, n); }

    // The same at `d`, which has room for its size plus 34 bytes: its text in
    // the source with the quotes around it.
    static char* quoted_into(char* d, Source src, Node const& n) {
        return copy_source(d, src, n.offset - 1, std::size_t{n.size} + 2);
    }

    char* null(char* d) {
        d = need(d, 8);
        std::memcpy(d, "null", 4);
        return d + 4;
    }

    char* boolean(char* d, bool b) {
        d = need(d, 8);
        if (b) {
            std::memcpy(d, "true", 4);
            return d + 4;
        }
        std::memcpy(d, "false", 5);
        return d + 5;
    }

    template <class N>
    char* number(char* d, N n) {
        if constexpr (std::is_same_v<N, double>) {
            d = need(d, 64);
            return d + double_text(d, n);
        } else {
            d = need(d, 24);
            return std::to_chars(d, d + 24, n).ptr;
        }
    }

    char* write(char* d, Value const& v) {
        switch (v.kind()) {
            case Kind::Null: return null(d);
            case Kind::Bool: return boolean(d, v.as_bool());
            case Kind::UInt: return number(d, v.as_uint());
            case Kind::Int: return number(d, v.as_int());
            case Kind::Float: return number(d, v.as_float());
            case Kind::String: return string(d, v.as_string());
            case Kind::Array: return write_array(d, v.as_array());
            case Kind::Object: return write_object(d, v.as_object());
        }
        return d;
    }

    // A scalar node. With `Room`, `d` already has room for the short ones
    // (24 bytes), which then make no check of their own.
    template <bool Room>
    [[gnu::always_inline]] char* scalar(char* d, Document const& doc, Source src, Node const& n) {
        if constexpr (!Room) {
            if (n.kind == Kind::Null || n.kind == Kind::Bool || n.kind == Kind::UInt || n.kind == Kind::Int)
                d = need(d, short_scalar_room);
        }
        switch (n.kind) {
            case Kind::Null: return null_into(d);
            case Kind::Bool: return bool_into(d, n);
            case Kind::UInt: return decimal_into(d, doc.uint_of(n));
            case Kind::Int: return signed_decimal_into(d, doc.int_of(n));
            case Kind::Float: return float_into(d, doc, src, n);
            case Kind::String: return string_into(d, doc, src, n);
            case Kind::Array:
            case Kind::Object: break;
        }
        return d;
    }

    // The scalars' texts, at `d`, which has room for the short ones.
    static char* null_into(char* d) {
        std::memcpy(d, "null", 4);
        return d + 4;
    }
    // Without a branch: true and false come in no order a predictor learns.
    static char* bool_into(char* d, Node const& n) {
        static constexpr char texts[] = "false\0\0\0true\0\0\0";
        bool const b = n.offset != 0;
        std::memcpy(d, texts + (b ? 8 : 0), 8);
        return d + (b ? 4 : 5);
    }
    char* float_into(char* d, Document const& doc, Source src, Node const& n) {
        return n.as_written() ? written(d, src, n) : number(d, doc.float_of(n));
    }
    char* string_into(char* d, Document const& doc, Source src, Node const& n) {
        return n.in_buffer() ? buffered(d, doc, n) : quoted(d, src, n);
    }

    // A scalar outside a container (children write their own): out of line,
    // so that this function stays small enough to go into the loop.
    [[gnu::noinline]] char* lone_scalar(char* d, Document const& doc, Node const& n) {
        return scalar<false>(d, doc, Source(doc), n);
    }

    // Room for any integer or literal.
    static constexpr std::size_t short_scalar_room = 24;

    // The value at node `i` of a document, moving `i` past its subtree: the
    // nodes are in document order, so this is one walk along the array.
    char* write(char* d, Document const& doc, std::uint32_t& i) {
        Spot const s = value_at(d, doc, i);
        i = s.node;
        return s.out;
    }

    // Where the writing and the walk along the nodes have got to: passed
    // back as values, so that the node index stays in a register rather
    // than being read again after every byte stored.
    struct Spot {
        char* out;
        std::uint32_t node;
    };

    Spot value_at(char* d, Document const& doc, std::uint32_t i) {
        Node const& n = doc.nodes()[i++];
        if (n.kind != Kind::Array && n.kind != Kind::Object) return {lone_scalar(d, doc, n), i};
        bool const object = n.kind == Kind::Object;
        std::uint32_t const count = doc.count(i - 1);
        d = need(d, 8);
        if (count == 0) {
            std::memcpy(d, object ? "{}" : "[]", 2);
            return {d + 2, i};
        }
        *d++ = object ? '{' : '[';
        ++indent;
        Spot const s = children_at(d, doc, i, 0, count, object);
        i = s.node;
        // Past the extra node that ends a large container.
        if (n.extended()) ++i;
        --indent;
        return {close(s.out, object), i};
    }

    // The line break and the bracket that end a container.
    char* close(char* d, bool object) {
        // The line break's room covers the bracket.
        if constexpr (Pretty)
            d = newline(d);
        else
            d = need(d, 8);
        *d++ = object ? '}' : ']';
        return d;
    }

    // Elements `first` to `first + count` of a container, from its node `i`
    // on, moving `i` past them.
    char* children(char* d, Document const& doc, std::uint32_t& i, std::uint32_t first, std::uint32_t count,
                   bool object) {
        Spot const s = children_at(d, doc, i, first, count, object);
        i = s.node;
        return s.out;
    }

    // A container opened inside the walk below: what is left of the one
    // around it.
    struct Frame {
        std::uint32_t left;
        bool object;
        bool extended;
    };
    // Containers nested deeper than this within one walk go through a call
    // of their own.
    static constexpr std::size_t max_frames = 64;

    // The children's walk: one loop along the nodes, containers inside
    // opened and closed through a stack of frames rather than calls, whose
    // entry and exit cost as much as writing a short container.
    Spot children_at(char* d, Document const& doc, std::uint32_t i, std::uint32_t first, std::uint32_t count,
                     bool object) {
        if (count == 0) return {d, i};
        Frame stack[max_frames];
        std::size_t depth = 0;
        // Kept in registers: the writes through `d` would otherwise have
        // them read again for each child.
        Node const* const nodes = doc.nodes().data();
        Node const* p = nodes + i;
        Source const src(doc);
        // The line break and indent of the current container's children.
        std::size_t line = 1 + static_cast<std::size_t>(indent) * 2;
        std::uint32_t left = count;
        bool obj = object;
        bool ext = false;
        // The byte before each child's line: a comma, or the opening
        // bracket before the first child, which the caller has written
        // already where the walk starts with it (and is written again).
        char sep = ',';
        if (first == 0) sep = *--d;
        // One child of the current container, with the container's kind
        // known, so that it is tested once a child; true where the child
        // opens a container whose children come next.
        auto const child = [&]<bool Obj>() __attribute__((always_inline))->bool {
            // One check makes room for the comma, the line break, the key
            // and a short scalar or an opening bracket.
            std::size_t room = 8 + short_scalar_room;
            if constexpr (Pretty) room += line + indent_block;
            if constexpr (Obj) {
                // Only a string of the buffer can be long.
                std::size_t key_size = p->size;
                if (key_size == Node::long_size) [[unlikely]]
                    key_size = doc.text(*p).size();
                room += key_size * 6 + 36;
            }
            d = need(d, room);
            *d++ = sep;
            sep = ',';
            if constexpr (Pretty) d = line_into(d, line);
            if constexpr (Obj) {
                Node const& key = *p++;
                d = key.in_buffer() ? escape_into(d, doc.text(key), doc.buffer_readable(key))
                                    : quoted_into(d, src, key);
                if constexpr (Pretty) {
                    std::memcpy(d, ": ", 2);
                    d += 2;
                } else {
                    *d++ = ':';
                }
            }
            Node const& v = *p++;
            // Scalars, most of the nodes, are written here rather than
            // through another call, in one switch with the containers.
            switch (v.kind) {
                case Kind::Null: d = null_into(d); break;
                case Kind::Bool: d = bool_into(d, v); break;
                case Kind::UInt: d = decimal_into(d, doc.uint_of(v)); break;
                case Kind::Int: d = signed_decimal_into(d, doc.int_of(v)); break;
                case Kind::Float: d = float_into(d, doc, src, v); break;
                case Kind::String: d = string_into(d, doc, src, v); break;
                case Kind::Array:
                case Kind::Object: {
                    bool const inner = v.kind == Kind::Object;
                    std::uint32_t const c = Document::count_of(v);
                    if (c != 0 && depth < max_frames) {
                        sep = inner ? '{' : '[';
                        stack[depth++] = Frame{left, obj, ext};
                        left = c;
                        obj = inner;
                        ext = v.extended();
                        line += 2;
                        return true;
                    }
                    if (c == 0) {
                        std::memcpy(d, inner ? "{}" : "[]", 2);
                        d += 2;
                    } else {
                        int const outer = indent;
                        indent = static_cast<int>(line / 2);
                        Spot const s = value_at(d, doc, static_cast<std::uint32_t>(&v - nodes));
                        indent = outer;
                        d = s.out;
                        p = nodes + s.node;
                    }
                    break;
                }
            }
            return false;
        };
        for (;;) {
            if (obj ? child.template operator()<true>() : child.template operator()<false>()) continue;
            // The containers this value ends.
            while (--left == 0) {
                if (depth == 0) return {d, static_cast<std::uint32_t>(p - nodes)};
                line -= 2;
                if constexpr (Pretty)
                    d = line_into(need(d, line + indent_block + 8), line);
                else
                    d = need(d, 8);
                *d++ = obj ? '}' : ']';
                // Past the extra node that ends a large container.
                if (ext) ++p;
                Frame const f = stack[--depth];
                left = f.left;
                obj = f.object;
                ext = f.extended;
            }
        }
    }

    char* write_array(char* d, Array const& a) {
        d = need(d, 8);
        if (a.empty()) {
            std::memcpy(d, "[]", 2);
            return d + 2;
        }
        *d++ = '[';
        ++indent;
        bool first = true;
        Value const* const last = a.data() + a.size();
        for (Value const* it = a.data(); it != last; ++it) {
            Value const& e = *it;
            if (last - it > 2) prefetch_payload(it[2]);
            if (!first) {
                d = need(d, 8);
                *d++ = ',';
            }
            first = false;
            if constexpr (Pretty) d = newline(d);
            d = write(d, e);
        }
        --indent;
        if constexpr (Pretty) d = newline(d);
        d = need(d, 8);
        *d++ = ']';
        return d;
    }

    char* write_object(char* d, Object const& o) {
        d = need(d, 8);
        if (o.empty()) {
            std::memcpy(d, "{}", 2);
            return d + 2;
        }
        *d++ = '{';
        ++indent;
        bool first = true;
        auto const& members = o.members();
        Member const* const last = members.data() + members.size();
        for (Member const* it = members.data(); it != last; ++it) {
            Member const& m = *it;
            if (last - it > 1) prefetch_payload(it[1].value);
            if (!first) {
                d = need(d, 8);
                *d++ = ',';
            }
            first = false;
            if constexpr (Pretty) d = newline(d);
            d = need(d, m.key.size() * 6 + 4);
            d = escape_into(d, m.key);
            if constexpr (Pretty) {
                std::memcpy(d, ": ", 2);
                d += 2;
            } else {
                *d++ = ':';
            }
            d = write(d, m.value);
        }
        --indent;
        if constexpr (Pretty) d = newline(d);
        d = need(d, 8);
        *d++ = '}';
        return d;
    }
};

template <bool Pretty>
void write_into(Value const& value, std::string& out) {
    std::size_t const start = out.size();
    Writer<Pretty> w{&out, out.data() + start};
    char* end = w.write(out.data() + start, value);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

// The size of the text Writer<Pretty> writes for a document's nodes, found
// from the nodes alone (and the texts that have escapes): where each run of
// a parallel write goes.
template <bool Pretty>
struct Sizer {
    Document const& doc;

    static std::size_t digits(std::uint64_t u) { return decimal_digits(u); }

    // A text quoted and escaped as escape_into writes it.
    static std::size_t escaped(std::string_view text) {
        auto const* p = reinterpret_cast<unsigned char const*>(text.data());
        std::size_t const n = text.size();
        std::size_t size = n + 2;
        std::size_t i = 0;
#if defined(__SSE2__)
        for (; i + 16 <= n; i += 16) {
            unsigned mask = special_bytes16(_mm_loadu_si128(reinterpret_cast<__m128i const*>(p + i)));
            for (; mask; mask &= mask - 1)
                size += escape_table[p[i + static_cast<unsigned>(__builtin_ctz(mask))]] == 'u' ? 5 : 1;
        }
#endif
        for (; i < n; ++i) {
            char const e = escape_table[p[i]];
            size += e == 0 ? 0 : e == 'u' ? 5 : 1;
        }
        return size;
    }

    std::size_t string(Node const& n) const { return n.in_buffer() ? escaped(doc.text(n)) : n.size + 2; }

    std::size_t scalar(Node const& n) const {
        switch (n.kind) {
            case Kind::Null: return 4;
            case Kind::Bool: return n.offset != 0 ? 4 : 5;
            case Kind::UInt: return digits(doc.uint_of(n));
            case Kind::Int: {
                std::int64_t const v = doc.int_of(n);
                auto const u = static_cast<std::uint64_t>(v);
                return v < 0 ? 1 + digits(0 - u) : digits(u);
            }
            case Kind::Float: {
                if (n.as_written()) return doc.written(n).size();
                char buf[64];
                return double_text(buf, doc.float_of(n));
            }
            case Kind::String: return string(n);
            case Kind::Array:
            case Kind::Object: break;
        }
        return 0;
    }

    // The value at node `i` inside a container whose lines are `indent`
    // levels deep, moving `i` past it.
    std::size_t value(std::uint32_t& i, int indent) const {
        Node const& n = doc.nodes()[i++];
        if (n.kind != Kind::Array && n.kind != Kind::Object) return scalar(n);
        std::uint32_t const count = doc.count(i - 1);
        if (count == 0) return 2;
        // The closing bracket on a line of this value's depth.
        std::size_t const close = Pretty ? 2 + 2 * static_cast<std::size_t>(indent) : 1;
        std::size_t const size = 1 + children(i, 0, count, n.kind == Kind::Object, indent + 1) + close;
        if (n.extended()) ++i;
        return size;
    }

    // As Writer::children.
    std::size_t children(std::uint32_t& i, std::uint32_t first, std::uint32_t count, bool object,
                         int indent) const {
        std::size_t const line = Pretty ? 1 + 2 * static_cast<std::size_t>(indent) : 0;
        std::size_t size = (count + (first ? 1 : 0) - 1) + count * line;
        for (std::uint32_t k = 0; k < count; ++k) {
            if (object) size += string(doc.nodes()[i++]) + (Pretty ? 2 : 1);
            size += value(i, indent);
        }
        return size;
    }
};

// A document of this many nodes or more is written by several threads: the
// writing is a third of a parse and print, and its runs are independent.
constexpr std::uint32_t parallel_nodes = 1u << 18;
constexpr std::size_t max_write_threads = 8;

// Runs of a container's children per thread: more than one, so that a
// thread slowed by others' work leaves some of its share to them.
constexpr std::size_t runs_per_thread = 4;

// Children `first` to `first + count` of a container, from its node `node`.
struct Run {
    std::uint32_t node;
    std::uint32_t first;
    std::uint32_t count;
};

// The runs of a container's children as a walk along them finds them, for
// threads that size each run as soon as it is found.
struct RunWalk {
    // Room for every run the walk can make.
    std::vector<Run> runs;
    // Runs found so far, with `walked` once the walk has ended.
    std::atomic<std::uint32_t> found{0};
    static constexpr std::uint32_t walked = 1u << 31;

    // Waits for run `r`; false where the walk ended with fewer runs.
    bool wait_for(std::uint32_t r) const {
        for (std::uint32_t v = found.load(std::memory_order_acquire);;
             v = found.load(std::memory_order_acquire)) {
            if (r < (v & ~walked)) return true;
            if (v & walked) return false;
            found.wait(v, std::memory_order_acquire);
        }
    }

    // Cuts the children of the container at `root` into runs of about as
    // many nodes each, at most as many as there is room for.
    void walk(Document const& doc, std::uint32_t root) {
        Node const& n = doc.nodes()[root];
        bool const object = n.kind == Kind::Object;
        std::uint64_t const per = n.span / runs.size() + 1;
        std::uint32_t i = root + 1;
        Run run{i, 0, 0};
        std::uint32_t made = 0;
        std::uint32_t const count = doc.count(root);
        for (std::uint32_t k = 0; k < count; ++k) {
            if (run.count && i - (root + 1) >= per * (made + 1) && made + 1 < runs.size()) {
                runs[made] = run;
                found.store(++made, std::memory_order_release);
                found.notify_all();
                run = Run{i, k, 0};
            }
            ++run.count;
            i += object ? 1 + doc.span(i + 1) : doc.span(i);
        }
        runs[made] = run;
        found.store((made + 1) | walked, std::memory_order_release);
        found.notify_all();
    }
};

// Writes a large container at `root` as runs of its children on worker
// threads, each straight into its place in `out`, which the runs' sizes
// give. False, with `out` as it was, where it is not worth it or a worker
// failed.
template <bool Pretty>
bool write_parallel(Document const& doc, std::uint32_t root, std::string& out) {
    Node const& n = doc.nodes()[root];
    if ((n.kind != Kind::Array && n.kind != Kind::Object) || n.span < parallel_nodes || doc.count(root) < 2)
        return false;
    std::size_t const threads = std::min<std::size_t>(thread::usable_cores(), max_write_threads);
    if (threads < 2) return false;
    bool const object = n.kind == Kind::Object;
    // One thread walks the children into runs while the others size the
    // runs it has found, and then it sizes too.
    RunWalk runs_found;
    runs_found.runs.resize(threads * runs_per_thread);
    std::vector<std::size_t> run_sizes(runs_found.runs.size());
    std::atomic<std::uint32_t> next_run{0};
    auto sized = thread::run_scoped_tasks<bool>(
        threads, threads, "json-write", thread::start_worker_thread, [&](std::size_t t) {
            if (t == 0) runs_found.walk(doc, root);
            for (std::uint32_t r = next_run.fetch_add(1); runs_found.wait_for(r); r = next_run.fetch_add(1)) {
                Run const& run = runs_found.runs[r];
                std::uint32_t i = run.node;
                run_sizes[r] = Sizer<Pretty>{doc}.children(i, run.first, run.count, object, 1);
            }
            return true;
        });
    for (auto const& ok : sized)
        if (!ok || !*ok) return false;
    std::size_t const made = runs_found.found.load(std::memory_order_acquire) & ~RunWalk::walked;
    if (made < 2) return false;
    std::vector<Run> const& runs = runs_found.runs;
    std::vector<std::size_t> at;
    std::size_t total = 0;
    for (std::size_t r = 0; r < made; ++r) {
        at.push_back(total);
        total += run_sizes[r];
    }
    std::size_t const start = out.size();
    Writer<Pretty> w{&out, out.data() + start};
    char* d = w.need(out.data() + start, total + 8);
    *d++ = object ? '{' : '[';
    char* const base = d;
    // A run that meets its end early or late fails the whole, which is
    // then written in one go.
    auto written = thread::run_scoped_tasks<bool>(
        made, threads, "json-write", thread::start_worker_thread, [&](std::size_t r) {
            char* const region_end = base + at[r] + run_sizes[r];
            std::string tail;
            Writer<Pretty> rw{&out, region_end};
            rw.sink = Writer<Pretty>::Sink::region;
            rw.tail = &tail;
            rw.indent = 1;
            std::uint32_t i = runs[r].node;
            char* const end = rw.children(base + at[r], doc, i, runs[r].first, runs[r].count, object);
            if (!rw.split) return end == region_end;
            auto const rest = static_cast<std::size_t>(end - tail.data());
            if (rest != static_cast<std::size_t>(region_end - rw.split)) return false;
            std::memcpy(rw.split, tail.data(), rest);
            return true;
        });
    for (auto const& ok : written) {
        if (!ok || !*ok) {
            out.resize(start);
            return false;
        }
    }
    d = w.close(base + total, object);
    out.resize(static_cast<std::size_t>(d - out.data()));
    return true;
}

template <bool Pretty>
void write_into(View value, std::string& out) {
    if (write_parallel<Pretty>(DocumentAccess::document(value), DocumentAccess::node(value), out)) return;
    std::size_t const start = out.size();
    Writer<Pretty> w{&out, out.data() + start};
    std::uint32_t i = DocumentAccess::node(value);
    char* end = w.write(out.data() + start, DocumentAccess::document(value), i);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace

std::size_t double_text(char* buf, double value) {
    if (!std::isfinite(value)) {
        std::memcpy(buf, "null", 4);
        return 4;
    }
    return floating_text(buf, value, 16, -5);
}

void append_escaped(std::string& out, std::string_view text) {
    std::size_t const start = out.size();
    resize_for_writing(out, start + text.size() * 6 + 2);
    char* end = escape_into(out.data() + start, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void append_uint(std::string& out, std::uint64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void append_int(std::string& out, std::int64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void append_double_text(std::string& out, double value) {
    char buf[64];
    out.append(buf, floating_text(buf, value, 16, -5));
}

void append_double(std::string& out, double value) {
    char buf[64];
    out.append(buf, double_text(buf, value));
}

void append_float(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buf[64];
    out.append(buf, floating_text(buf, value, 13, -6));
}

void write_pretty(Value const& value, std::string& out) { write_into<true>(value, out); }

void write_pretty(View value, std::string& out) { write_into<true>(value, out); }

void write_compact(View value, std::string& out) { write_into<false>(value, out); }

void write_compact(Value const& value, std::string& out) { write_into<false>(value, out); }

std::string write_pretty(Value const& value) {
    std::string out;
    write_pretty(value, out);
    return out;
}

std::string write_compact(Value const& value) {
    std::string out;
    write_compact(value, out);
    return out;
}

}  // namespace platform::json
