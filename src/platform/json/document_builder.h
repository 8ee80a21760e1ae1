// Builds a document's nodes: from well-formed text, for the sequential parse
// and for the ranges of a parse split over threads, or from a Value tree.
// Internal to the document's own files.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/json/document.h"
#include "platform/json/page_mapper.h"
#include "platform/json/parse.h"
#include "platform/json/scan.h"
#include "platform/json/well_formed.h"
#include "platform/json/writer.h"

namespace platform::json {

namespace builder {

// Hash of a member name for the large-object indexes.
inline std::uint64_t key_hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

inline bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

inline bool same_key(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           (a.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
}

// The length and the first and last four bytes of a key (of a shorter key,
// all its bytes): two loads, no loop.
inline std::uint64_t key_head(std::string_view key) {
    if (key.size() >= 4) [[likely]] {
        std::uint32_t head, tail;
        std::memcpy(&head, key.data(), 4);
        std::memcpy(&tail, key.data() + key.size() - 4, 4);
        return (std::uint64_t{head} << 32 | tail) ^ key.size();
    }
    if (key.empty()) return 0;
    auto const last = std::uint64_t{static_cast<unsigned char>(key.back())};
    if (key.size() == 1) return 1 | last << 32;
    std::uint16_t two;
    std::memcpy(&two, key.data(), 2);
    return key.size() | std::uint64_t{two} << 32 | last << 48;
}

inline bool is_container(Kind k) { return k == Kind::Array || k == Kind::Object; }

#if defined(__SSE2__)
// A block of a string's plain run: copied to the buffer as it is scanned,
// giving one bit for each byte a string cannot hold as is.
struct Blocks16 {
    static constexpr std::size_t width = 16;
    [[gnu::always_inline]] static unsigned copy(unsigned char const* from, char* to) {
        __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
        return special_bytes16(v);
    }
};
#endif

#if defined(VELMOR_JSON_WIDE_BLOCKS)
// Blocks16 with AVX2, for code built for it.
struct Blocks32 {
    static constexpr std::size_t width = 32;
    [[gnu::target("avx2")]] static unsigned copy(unsigned char const* from, char* to) {
        __m256i const v = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(from));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), v);
        return special_bytes32(v);
    }
};
#endif

// The one-letter escapes of well_formed::simple_escape as a table: one
// load in place of the switch's compares.
inline constexpr struct EscapeTable {
    char byte[256];
    constexpr EscapeTable() : byte{} {
        constexpr char pairs[] = "\"\"\\\\//b\bf\fn\nr\rt\t";
        for (std::size_t k = 0; k + 1 < sizeof pairs; k += 2)
            byte[static_cast<unsigned char>(pairs[k])] = pairs[k + 1];
    }
} escapes;

// Most documents have a node every ten bytes or so; reserving for more costs
// only address space, while growing copies the nodes and faults in new pages.
inline constexpr std::size_t bytes_per_node_guess = 6;

}  // namespace builder

// Appends nodes to a document: from well-formed text with no error
// bookkeeping (giving up on anything else, so that the reader can report the
// exact error), or from a Value tree.
struct DocumentBuilder {
    Document& doc;
    std::string_view text;
    std::size_t i = 0;
    int depth = 0;
    int max_depth = 128;
    bool check_utf8 = false;
    // Key nodes of the objects being indexed or merged, innermost last.
    std::vector<std::uint32_t> keys;
    // The string buffer's cursor while a parse writes it, and the end of the
    // room ready at it.
    char* out = nullptr;
    char* out_limit = nullptr;
    // Maps the pages of new storage ahead of a large parse, when it runs.
    PageMapper* mapper = nullptr;
    // The text of the string read last, for the object loop's key checks
    // without going back through its node.
    std::string_view last_string;
    // Strings are scanned thirty-two bytes at a time.
    bool wide = wide_blocks();

    ~DocumentBuilder() { detach(); }

    // Has `m` map the pages of the nodes and the buffer from now on.
    void attach(PageMapper& m) {
        mapper = &m;
        doc.nodes_.mapper_ = &m;
    }

    void detach() {
        if (!mapper) return;
        mapper->stop();
        mapper = nullptr;
        doc.nodes_.mapper_ = nullptr;
    }

    NodeArray& nodes() { return doc.nodes_; }
    std::string& buffer() { return doc.buffer_; }
    std::vector<std::uint32_t>& slots() { return doc.slots_; }
    std::vector<std::uint64_t>& numbers() { return doc.numbers_; }
    static constexpr std::uint32_t max_index_base = Document::max_index_base;
    static constexpr std::uint32_t max_inline_count = Document::max_inline_count;
    // Sets the node count to `n`, for nodes written in place, whose pages
    // are mapped.
    void resize_nodes(std::size_t n) {
        doc.nodes_.reserve(n);
        doc.nodes_.size_ = n;
        doc.nodes_.ready_ = n;
    }
    // Has the document's nodes written to [at, at + capacity) of another
    // array's block, which must outlive it.
    void borrow_nodes(Node* at, std::size_t capacity) {
        NodeArray& a = doc.nodes_;
        a.data_ = at;
        a.size_ = 0;
        a.ready_ = 0;
        a.capacity_ = capacity;
        a.borrowed_ = true;
    }
    // Back to no nodes, strings or indexes, keeping the buffer open.
    void restart() {
        doc.nodes_.truncate(0);
        doc.slots_.clear();
        doc.numbers_.clear();
        keys.clear();
        out = doc.buffer_.data();
    }
    // Plain strings are read from the text in place.
    void source() { doc.source_ = text; }

    [[gnu::always_inline]] std::uint32_t push(Kind kind) {
        auto at = static_cast<std::uint32_t>(doc.nodes_.size());
        doc.nodes_.push(kind);
        return at;
    }

    // Most values follow their comma or colon with no space or one: those
    // are read here, longer runs by the loop.
    [[gnu::always_inline]] void skip_space() {
        std::size_t const n = text.size();
        if (i == n || static_cast<unsigned char>(text[i]) > ' ') return;
        if (text[i] == ' ' && i + 1 < n && static_cast<unsigned char>(text[i + 1]) > ' ') {
            ++i;
            return;
        }
        skip_space_run();
    }

    // Moves past `sep` with the space before and after it, to the next byte,
    // which is there; false when `sep` is not next, with the cursor past the
    // space before it. The usual forms, no space before and at most one
    // after, are read without the space loops.
    [[gnu::always_inline]] bool past(char sep) {
        std::size_t const n = text.size();
        if (n - i > 2 && text[i] == sep) {
            auto const next = static_cast<unsigned char>(text[i + 1]);
            if (next > ' ') {
                ++i;
                return true;
            }
            if (next == ' ' && static_cast<unsigned char>(text[i + 2]) > ' ') {
                i += 2;
                return true;
            }
        }
        skip_space();
        if (i == n || text[i] != sep) return false;
        ++i;
        skip_space();
        return i != n;
    }

    // Newlines with their indentation, sixteen bytes at a time.
    [[gnu::noinline]] void skip_space_run() {
#if defined(__SSE2__)
        while (text.size() - i >= 16) {
            __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(text.data() + i));
            __m128i const space =
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
            __m128i const other =
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
            auto const spaces = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(space, other)));
            if (spaces != 0xffff) {
                i += static_cast<std::size_t>(__builtin_ctz(~spaces));
                return;
            }
            i += 16;
        }
#endif
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ' && builder::is_space(text[i]))
            ++i;
    }

    // From just past the opening quote into the string node `at`: plain
    // strings stay in the text, escaped ones are decoded into the buffer.
    // A key (`key` true) also leaves its text in last_string.
    template <bool key = false>
    [[gnu::always_inline]] bool string() {
        std::size_t start = i;
        i = plain_end(i);
        if (i == text.size()) return false;
        if (text[i] == '"') {
            std::size_t const size = i - start;
            if (size < Node::long_size) [[likely]]
                doc.nodes_.push(Node(Kind::String, false, static_cast<std::uint32_t>(size),
                                     static_cast<std::uint32_t>(start)));
            else
                long_plain(start, size);
            if (key) last_string = {text.data() + start, size};
            ++i;
            return !check_utf8 || valid_utf8(text.substr(start, size));
        }
#if defined(VELMOR_JSON_WIDE_BLOCKS)
        if (wide) return escaped_wide(start);
#endif
        return escaped(start);
    }

    // A plain string too long for its node's size field, copied to the
    // buffer: strings outside it are never long.
    [[gnu::noinline]] void long_plain(std::size_t start, std::size_t size) {
        char* const d = make_room(out, size);
        std::memcpy(d, text.data() + start, size);
        out = d + size;
        last_string = {d, size};
        Node& n = doc.nodes_.push(Kind::String);
        n.flag = true;
        place_long(n, static_cast<std::size_t>(d - doc.buffer_.data()), size);
    }

    // A string too long for its node's size field: its place goes to the
    // numbers.
    [[gnu::noinline]] void place_long(Node& n, std::size_t offset, std::size_t size) {
        n.size = Node::long_size;
        n.offset = static_cast<std::uint32_t>(doc.numbers_.size());
        doc.numbers_.push_back(offset);
        doc.numbers_.push_back(size);
    }

    // Numbers that do not fit their nodes go to the document's numbers.
    void box(std::uint32_t at, std::uint64_t bits) {
        Node& n = doc.nodes_[at];
        n.flag = true;
        n.offset = static_cast<std::uint32_t>(doc.numbers_.size());
        doc.numbers_.push_back(bits);
    }

    static void set_payload(Node& n, std::uint64_t bits) { n = payload_node(n.kind, bits); }

    static Node payload_node(Kind kind, std::uint64_t bits) {
        return Node(kind, false, static_cast<std::uint32_t>(bits & ((1u << 28) - 1)),
                    static_cast<std::uint32_t>(bits >> 28));
    }

    void set_uint(std::uint32_t at, std::uint64_t u) {
        if (u >> Node::payload_bits == 0)
            set_payload(doc.nodes_[at], u);
        else
            box(at, u);
    }

    void set_int(std::uint32_t at, std::int64_t v) {
        constexpr std::int64_t half = std::int64_t{1} << (Node::payload_bits - 1);
        if (v >= -half && v < half)
            set_payload(doc.nodes_[at],
                        static_cast<std::uint64_t>(v) & ((std::uint64_t{1} << Node::payload_bits) - 1));
        else
            box(at, static_cast<std::uint64_t>(v));
    }

    // A double is always held in the numbers (as_written stays clear).
    void set_float(std::uint32_t at, double f) {
        box(at, std::bit_cast<std::uint64_t>(f));
        doc.nodes_[at].flag = false;
    }

    // Decodes the string from `start` whose first byte that is not plain is
    // at the cursor into the buffer. The buffer is held at its capacity while
    // the parse writes it through `out` (its pages mapped ahead a chunk at a
    // time, as the nodes' are), and plain runs are stored sixteen bytes at a
    // time as they are scanned. The cursor and its limit stay in locals,
    // which the byte stores would otherwise make the compiler load again.
    [[gnu::noinline]] bool escaped(std::size_t start) {
#if defined(__SSE2__)
        return escaped_in<builder::Blocks16>(start);
#else
        return escaped_in<void>(start);
#endif
    }

#if defined(VELMOR_JSON_WIDE_BLOCKS)
    [[gnu::noinline, gnu::target("avx2")]] bool escaped_wide(std::size_t start) {
        return escaped_in<builder::Blocks32>(start);
    }
#endif

    template <class Blocks>
    [[gnu::always_inline]] bool escaped_in(std::size_t start) {
        // The text and the cursor in locals too: the byte stores could
        // change the members as far as the compiler knows.
        std::string_view const t = text;
        auto const* p = reinterpret_cast<unsigned char const*>(t.data());
        std::size_t const size = t.size();
        std::size_t j = i;
        char* d = out;
        char* limit = out_limit;
        auto room = [&](std::size_t k) {
            if (static_cast<std::size_t>(limit - d) < k) [[unlikely]] {
                d = make_room(d, k);
                limit = out_limit;
            }
        };
        // Room for an escape's bytes (four at most) and the block after.
#if defined(__SSE2__)
        constexpr std::size_t escape_room = Blocks::width + 4;
#else
        constexpr std::size_t escape_room = 16;
#endif
        room(j - start + 16);
        auto const first = static_cast<std::size_t>(d - doc.buffer_.data());
        copy_run(d, start, j - start);
        d += j - start;
        // A failure abandons the parse, which clears the buffer.
        for (;;) {
            if (p[j] != '\\' || j + 1 == size) return false;
            ++j;
            room(escape_room);
            if (char const c = builder::escapes.byte[p[j]]) {
                *d++ = c;
                ++j;
            } else {
                if (t[j] != 'u') return false;
                int const cp = hex4_at(t, j + 1);
                if (cp < 0 || (cp >= 0xdc00 && cp <= 0xdfff)) return false;
                if (cp < 0xd800 || cp > 0xdbff) {
                    d = put_utf8(d, static_cast<std::uint32_t>(cp));
                    j += 5;
                } else {
                    // A surrogate pair: "\\uD8xx\\uDCxx".
                    if (size - j < 11 || t[j + 5] != '\\' || t[j + 6] != 'u') return false;
                    int const low = hex4_at(t, j + 7);
                    if (low < 0xdc00 || low > 0xdfff) return false;
                    auto const high = static_cast<std::uint32_t>(cp - 0xd800);
                    d = put_utf8(d, ((high << 10) | static_cast<std::uint32_t>(low - 0xdc00)) + 0x10000u);
                    j += 11;
                }
            }
#if defined(__SSE2__)
            for (;;) {
                if (j + Blocks::width > size) {
                    std::size_t const end = scan_plain(t, j);
                    room(end - j);
                    std::memcpy(d, p + j, end - j);
                    d += end - j;
                    j = end;
                    break;
                }
                if (unsigned const mask = Blocks::copy(p + j, d)) {
                    auto const k = static_cast<std::size_t>(__builtin_ctz(mask));
                    j += k;
                    d += k;
                    break;
                }
                j += Blocks::width;
                d += Blocks::width;
                room(Blocks::width);
            }
#else
            std::size_t const end = scan_plain(t, j);
            room(end - j);
            std::memcpy(d, p + j, end - j);
            d += end - j;
            j = end;
#endif
            if (j == size) return false;
            if (t[j] == '"') break;
        }
        i = j + 1;
        out = d;
        auto const decoded = static_cast<std::size_t>(d - doc.buffer_.data()) - first;
        last_string = {doc.buffer_.data() + first, decoded};
        if (decoded < Node::long_size) [[likely]] {
            doc.nodes_.push(Node(Kind::String, true, static_cast<std::uint32_t>(decoded),
                                 static_cast<std::uint32_t>(first)));
        } else {
            Node& n = doc.nodes_.push(Kind::String);
            n.flag = true;
            place_long(n, first, decoded);
        }
        return !check_utf8 || valid_utf8(std::string_view(doc.buffer_.data() + first, decoded));
    }

    // Copies the `len` bytes of text from `from` to `d`, which has room for
    // sixteen more: in whole blocks of sixteen where the text has them, as
    // the runs are mostly short.
    void copy_run(char* d, std::size_t from, std::size_t len) const {
#if defined(__SSE2__)
        if (text.size() - from >= len + 15) {
            for (std::size_t c = 0; c < len; c += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + c),
                                 _mm_loadu_si128(reinterpret_cast<__m128i const*>(text.data() + from + c)));
            return;
        }
#endif
        std::memcpy(d, text.data() + from, len);
    }

    // Holds the buffer at its capacity for the parse to write (at least
    // `reserve` bytes).
    void open_buffer(std::size_t reserve) {
        std::string& b = doc.buffer_;
        b.clear();
        b.reserve(reserve);
        resize_for_writing(b, b.capacity());
        out = b.data();
        // Small buffers are not worth a call.
        out_limit = b.size() < map_ahead_bytes ? b.data() + b.size() : b.data();
    }

    // Cuts the buffer to what the parse wrote.
    void close_buffer() { doc.buffer_.resize(static_cast<std::size_t>(out - doc.buffer_.data())); }

    // Room for `k` bytes at `d`: maps the next chunk of the buffer, or grows
    // it. Returns the cursor, which moves when the buffer does.
    [[gnu::noinline]] char* make_room(char* d, std::size_t k) {
        std::string& b = doc.buffer_;
        auto pos = static_cast<std::size_t>(d - b.data());
        if (b.size() - pos < k) {
            if (mapper) mapper->stop();
            b.resize(pos);
            b.reserve(std::max(pos + k + 4096, b.capacity() * 2));
            resize_for_writing(b, b.capacity());
            out_limit = b.data() + pos;
        }
        char* const end = b.data() + b.size();
        while (static_cast<std::size_t>(out_limit - (b.data() + pos)) < k) {
            char* const next = end - out_limit > static_cast<std::ptrdiff_t>(map_ahead_bytes)
                                   ? out_limit + map_ahead_bytes
                                   : end;
            char* const ahead = end - out_limit > static_cast<std::ptrdiff_t>(4 * map_ahead_bytes)
                                    ? out_limit + 4 * map_ahead_bytes
                                    : end;
            if (!mapper || !mapper->want(PageMapper::strings, out_limit, ahead)) map_pages(out_limit, next);
            out_limit = next;
        }
        return b.data() + pos;
    }

    // Moves past the four bytes `w` at the cursor (one load, no call); false
    // when they are not there.
    [[gnu::always_inline]] bool word4(char const* w) {
        if (text.size() - i < 4) return false;
        std::uint32_t have, want;
        std::memcpy(&have, text.data() + i, 4);
        std::memcpy(&want, w, 4);
        if (have != want) return false;
        i += 4;
        return true;
    }

    // scan_plain, with the first thirty-two bytes read here: most strings
    // end within them, and then cost no call.
    [[gnu::always_inline]] std::size_t plain_end(std::size_t k) const {
#if defined(__SSE2__)
        if (text.size() - k >= 16) {
            __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(text.data() + k));
            if (unsigned const mask = special_bytes16(v))
                return k + static_cast<std::size_t>(__builtin_ctz(mask));
            k += 16;
            if (text.size() - k >= 16) {
                __m128i const w = _mm_loadu_si128(reinterpret_cast<__m128i const*>(text.data() + k));
                if (unsigned const mask = special_bytes16(w))
                    return k + static_cast<std::size_t>(__builtin_ctz(mask));
                k += 16;
            }
        }
#endif
        return wide ? scan_plain_wide(text, k) : scan_plain(text, k);
    }

    // Eight bytes from `k` as one word, when they are there: the first word
    // of a number is read here, longer ones by digits_end.
    [[gnu::always_inline]] std::size_t short_digits_end(std::size_t k) const {
        if (text.size() - k >= 8) {
            std::uint64_t v;
            std::memcpy(&v, text.data() + k, 8);
            if (std::uint64_t const other = non_digits(v))
                return k + static_cast<std::size_t>(std::countr_zero(other) / 8);
            k += 8;
        }
        return digits_end(k);
    }

    // The high bit of each byte of `v` that is not a digit.
    static std::uint64_t non_digits(std::uint64_t v) {
        // A byte is a digit when its high half is 3 and its low half plus 6
        // does not carry: no byte carries into the next.
        return ((v ^ 0x3030303030303030ull) & 0xf0f0f0f0f0f0f0f0ull) |
               (((v & 0x0f0f0f0f0f0f0f0full) + 0x0606060606060606ull) & 0x1010101010101010ull);
    }

    // The end of the run of digits from `k`, eight bytes at a time.
    [[gnu::noinline]] std::size_t digits_end(std::size_t k) const {
        auto const* p = text.data();
        while (k + 8 <= text.size()) {
            std::uint64_t v;
            std::memcpy(&v, p + k, 8);
            if (std::uint64_t const other = non_digits(v))
                return k + static_cast<std::size_t>(std::countr_zero(other) / 8);
            k += 8;
        }
        while (k < text.size() && builder::is_digit(text[k])) ++k;
        return k;
    }

    // The value of the `count` digits (1 to 17) at `k`.
    [[gnu::always_inline]] std::uint64_t digits_value(std::size_t k, std::size_t count) const {
        if (count <= 8 && text.size() - k >= 8) {
            std::uint64_t v;
            std::memcpy(&v, text.data() + k, 8);
            // Bytes past the digits may borrow, but only into later bytes,
            // which the shift drops; it leaves leading zeros in their place.
            v = (v - 0x3030303030303030ull) << (8 * (8 - count));
            v = v * 10 + (v >> 8);
            return (((v & 0x000000ff000000ffull) * (100 + (1000000ull << 32))) +
                    (((v >> 16) & 0x000000ff000000ffull) * (1 + (10000ull << 32)))) >>
                   32;
        }
        std::uint64_t sig = 0;
        for (std::size_t e = k + count; k < e; ++k) sig = sig * 10 + static_cast<unsigned>(text[k] - '0');
        return sig;
    }

    // Integers that fit are read here in one pass, and floats that print as
    // written keep their text: the writer copies it, and neither side runs
    // the digit conversions. Anything else (minus zero, a long integer, a
    // float printed otherwise) goes through scan_number. Inlined with the
    // other scalars: a call costs as much as reading a short number.
    [[gnu::always_inline]] bool number() {
        std::size_t const start = i;
        std::size_t const size = text.size();
        std::size_t const digits = i + (text[i] == '-');
        std::size_t k = short_digits_end(digits);
        std::size_t const count = k - digits;
        if (count == 0 || (count > 1 && text[digits] == '0')) return false;
        char const next = k < size ? text[k] : 0;
        if (next != '.' && next != 'e' && next != 'E') {
            // Seventeen digits always fit, in either sign.
            if (count > 17) return scanned_number();
            std::uint64_t const sig = digits_value(digits, count);
            // Below 2^57: held in the node.
            if (digits == start) {
                doc.nodes_.push(payload_node(Kind::UInt, sig));
            } else {
                if (sig == 0) return scanned_number();
                doc.nodes_.push(
                    payload_node(Kind::Int, (0 - sig) & ((std::uint64_t{1} << Node::payload_bits) - 1)));
            }
            i = k;
            return true;
        }
        std::size_t const whole_end = k;
        if (next == '.') {
            std::size_t const fraction = k + 1;
            k = short_digits_end(fraction);
            if (k == fraction) return false;
        }
        std::size_t const fraction_end = k;
        std::size_t exponent = k;
        if (k < size && (text[k] == 'e' || text[k] == 'E')) {
            if (++k < size && (text[k] == '-' || text[k] == '+')) ++k;
            exponent = k;
            k = short_digits_end(k);
            // Long exponents are left to the reader's range rules.
            if (k == exponent || k - exponent > 9) return false;
        }
        std::size_t printed = 0;
        // The usual float, "ddd.ddd" with no exponent, no trailing zero and
        // at most fifteen digits (not "0.ddd", which has a rule for its
        // leading zeros), prints as written.
        if (fraction_end == k && next == '.' && text[fraction_end - 1] != '0' &&
            (count > 1 || text[digits] != '0') && count + (fraction_end - whole_end - 1) <= 15)
            printed = k - start;
        else if (fraction_end != k && plain_exponent(digits, count, whole_end, fraction_end, exponent, k))
            printed = k - start;
        else
            printed = well_formed::printed_size(text.substr(start, k - start), whole_end - start,
                                                fraction_end - start);
        if (!printed || printed >= Node::long_size) return scanned_number();
        doc.nodes_.push(
            Node(Kind::Float, true, static_cast<std::uint32_t>(printed), static_cast<std::uint32_t>(start)));
        i = k;
        return true;
    }

    // True for "d[.ddd]e[-]x" that prints as written: one leading digit not
    // 0, at most fourteen fraction digits with no trailing zero, and an
    // exponent of -300 to -6 or 16 to 300 with no leading zero, as the
    // writer lays exponents out. Anything else is left to printed_size.
    [[gnu::always_inline]] bool plain_exponent(std::size_t digits, std::size_t count, std::size_t whole_end,
                                               std::size_t fraction_end, std::size_t exponent,
                                               std::size_t end) const {
        if (count != 1 || text[digits] == '0' || text[fraction_end] != 'e') return false;
        if (fraction_end != whole_end && (text[fraction_end - 1] == '0' || fraction_end - whole_end > 15))
            return false;
        std::size_t const width = end - exponent;
        bool const negative = text[exponent - 1] == '-';
        if (width > 3 || text[exponent] == '0' || (!negative && exponent - fraction_end != 1)) return false;
        int e = 0;
        for (std::size_t k = exponent; k < end; ++k) e = e * 10 + (text[k] - '0');
        return negative ? e >= 6 && e <= 300 : e >= 16 && e <= 300;
    }

    bool scanned_number() {
        Number n;
        std::size_t const start = i;
        if (!well_formed::scan_number(text, i, n, false)) return false;
        std::uint32_t const at = push(n.kind);
        switch (n.kind) {
            case Kind::UInt: set_uint(at, n.u); break;
            case Kind::Int: set_int(at, n.i); break;
            default: {
                double f = 0;
                if (!well_formed::float_value(text.substr(start, i - start), f)) return false;
                set_float(at, f);
                break;
            }
        }
        return true;
    }

    // At the first byte of a value. Inlined into the containers' loops, so
    // that a scalar, most of the values, costs no call.
    [[gnu::always_inline]] bool value() {
        // Strings, the most common values, before the jump table.
        char const c = text[i];
        if (c == '"') {
            ++i;
            return string();
        }
        switch (c) {
            case '[': return empty(']', Kind::Array) || array();
            case '{': return empty('}', Kind::Object) || object();
            case 'n': push(Kind::Null); return word4("null");
            case 't': doc.nodes_.push(Node(Kind::Bool, false, 0, 1)); return word4("true");
            case 'f':
                push(Kind::Bool);
                ++i;
                return word4("alse");
            default: return number();
        }
    }

    // An empty container written with no space inside, read without the
    // container loop's call; false for anything else, which the loop reads.
    [[gnu::always_inline]] bool empty(char close, Kind kind) {
        if (text.size() - i < 2 || text[i + 1] != close || depth >= max_depth) return false;
        doc.nodes_.push(Node(kind, false, 0, 1));
        i += 2;
        return true;
    }

    // Ends the container at `at` of `count` elements; large objects, and
    // containers of more elements than a node holds, end with an extra node
    // of their count and their index (`index`, as index() gives it).
    [[gnu::always_inline]] void close(std::uint32_t at, Kind kind, std::uint32_t count,
                                      std::uint32_t index = 0) {
        bool const extended = count > Document::max_inline_count ||
                              (kind == Kind::Object && count >= Document::index_threshold);
        if (extended) [[unlikely]]
            close_extended(at, kind, count, index);
        else
            doc.nodes_[at] = Node(kind, false, count, static_cast<std::uint32_t>(doc.nodes_.size() - at));
    }

    [[gnu::noinline]] void close_extended(std::uint32_t at, Kind kind, std::uint32_t count,
                                          std::uint32_t index) {
        Node& e = doc.nodes_.push(Kind::Null);
        e.size = index;
        e.offset = count;
        doc.nodes_[at] = Node(kind, true, 0, static_cast<std::uint32_t>(doc.nodes_.size() - at));
    }

    [[gnu::noinline]] bool array() {
        if (depth >= max_depth) return false;
        ++depth;
        ++i;
        skip_space();
        if (i == text.size()) return false;
        std::uint32_t const at = push(Kind::Array);
        std::uint32_t count = 0;
        if (text[i] != ']') {
            // past() leaves the cursor at the first byte after the space
            // when no comma follows, which must then close the container.
            for (;;) {
                if (!value()) return false;
                ++count;
                if (!past(',')) {
                    if (i == text.size() || text[i] != ']') return false;
                    break;
                }
                if (text[i] == ']') return false;
            }
        }
        ++i;
        --depth;
        close(at, Kind::Array, count);
        return true;
    }

    [[gnu::noinline]] bool object() {
        if (depth >= max_depth) return false;
        ++depth;
        ++i;
        skip_space();
        if (i == text.size()) return false;
        std::uint32_t const at = push(Kind::Object);
        std::uint32_t count = 0;
        bool repeated = false;
        // Two bits per key head seen in this object, one in each mask
        // (key_head: keys of one object differ there): a key with either
        // bit clear is new without a search. With one mask, two of nine keys
        // share a bit in almost half the shapes, and such an object is then
        // searched every time it appears.
        std::uint64_t seen = 0;
        std::uint64_t seen_too = 0;
        if (text[i] != '}') {
            for (;;) {
                if (text[i] != '"') return false;
                ++i;
                auto const k = static_cast<std::uint32_t>(doc.nodes_.size());
                if (!string<true>()) return false;
                // Small objects are searched as they grow; large ones when
                // their index is built.
                if (!repeated && count < Document::index_threshold) {
                    std::string_view const key = last_string;
                    std::uint64_t const mixed = builder::key_head(key) * 0x9e3779b97f4a7c15ull;
                    std::uint64_t const bit = std::uint64_t{1} << (mixed >> 58);
                    std::uint64_t const bit_too = std::uint64_t{1} << ((mixed >> 52) & 63);
                    if ((seen & bit) && (seen_too & bit_too)) repeated = earlier_key(at, k, key);
                    seen |= bit;
                    seen_too |= bit_too;
                }
                ++count;
                if (!past(':') || !value()) return false;
                if (!past(',')) {
                    if (i == text.size() || text[i] != '}') return false;
                    break;
                }
            }
        }
        ++i;
        --depth;
        if (repeated || count >= Document::index_threshold) [[unlikely]]
            finish_object(at, count, repeated);
        else
            close(at, Kind::Object, count);
        return true;
    }

    // True when a member of the object at `at` before the key node `k` has
    // the same key.
    [[gnu::noinline]] bool earlier_key(std::uint32_t at, std::uint32_t k, std::string_view key) {
        for (std::uint32_t j = at + 1; j < k; j += 1 + doc.span(j + 1))
            if (builder::same_key(doc.text(doc.nodes_[j]), key)) return true;
        return false;
    }

    // Closes the object at `at` of `count` members. Large objects get an
    // index, and repeated keys are merged; both work on the key nodes,
    // gathered on `keys` meanwhile.
    void finish_object(std::uint32_t at, std::uint32_t count, bool repeated) {
        if (!repeated && count < Document::index_threshold) {
            close(at, Kind::Object, count);
            return;
        }
        std::size_t const mark = keys.size();
        for (std::uint32_t j = at + 1, m = 0; m < count; ++m, j += 1 + doc.span(j + 1)) keys.push_back(j);
        std::uint32_t ref = 0;
        if (repeated || !index(at, mark, ref)) {
            merge_repeated(at, mark);
            count = static_cast<std::uint32_t>(keys.size() - mark);
            if (count >= Document::index_threshold) index(at, mark, ref);
        }
        close(at, Kind::Object, count, ref);
        keys.resize(mark);
    }

    // Builds the index of the object at `at`, setting `ref` to where it
    // starts plus one (0 where that is beyond reach: lookups then search the
    // members); false, leaving none, when a key is repeated.
    bool index(std::uint32_t at, std::size_t mark, std::uint32_t& ref) {
        auto const count = static_cast<std::uint32_t>(keys.size() - mark);
        std::uint32_t const cap = Document::index_capacity(count);
        auto& slots = doc.slots_;
        auto const base = static_cast<std::uint32_t>(slots.size());
        slots.resize(base + cap, 0);
        for (std::size_t j = mark; j < keys.size(); ++j) {
            std::string_view key = doc.text(doc.nodes_[keys[j]]);
            auto h = static_cast<std::uint32_t>(builder::key_hash(key)) & (cap - 1);
            while (slots[base + h] != 0) {
                if (builder::same_key(doc.text(doc.nodes_[at + slots[base + h]]), key)) {
                    slots.resize(base);
                    return false;
                }
                h = (h + 1) & (cap - 1);
            }
            slots[base + h] = keys[j] - at;
        }
        if (base < Document::max_index_base)
            ref = base + 1;
        else
            slots.resize(base);
        return true;
    }

    // A repeated key keeps its first place and takes the last value: the
    // members are laid out again in that order.
    void merge_repeated(std::uint32_t at, std::size_t mark) {
        auto& nodes = doc.nodes_;
        struct Slot {
            std::uint32_t key;    // node of the first occurrence
            std::uint32_t value;  // node of the last value
        };
        std::vector<Slot> order;
        std::unordered_map<std::string_view, std::size_t> seen;
        for (std::size_t j = mark; j < keys.size(); ++j) {
            auto [it, fresh] = seen.emplace(doc.text(nodes[keys[j]]), order.size());
            if (fresh)
                order.push_back({keys[j], keys[j] + 1});
            else
                order[it->second].value = keys[j] + 1;
        }
        std::vector<Node> old(nodes.begin() + at + 1, nodes.end());
        nodes.truncate(at + 1);
        keys.resize(mark);
        for (Slot const& s : order) {
            keys.push_back(static_cast<std::uint32_t>(nodes.size()));
            nodes.append(&old[s.key - at - 1], &old[s.key - at]);
            Node const& v = old[s.value - at - 1];
            std::uint32_t const span = builder::is_container(v.kind) ? v.span : 1;
            nodes.append(&v, &v + span);
        }
    }

    void add(Value const& v) {
        std::uint32_t const at = push(v.kind());
        switch (v.kind()) {
            case Kind::Null: break;
            case Kind::Bool: doc.nodes_[at].offset = v.as_bool() ? 1 : 0; break;
            case Kind::UInt: set_uint(at, v.as_uint()); break;
            case Kind::Int: set_int(at, v.as_int()); break;
            case Kind::Float: set_float(at, v.as_float()); break;
            case Kind::String: add_string(at, v.as_string()); break;
            case Kind::Array:
                for (Value const& e : v.as_array()) add(e);
                close(at, Kind::Array, static_cast<std::uint32_t>(v.as_array().size()));
                break;
            case Kind::Object: {
                for (Member const& m : v.as_object()) {
                    add_string(push(Kind::String), m.key);
                    add(m.value);
                }
                // Keys of a tree are unique.
                finish_object(at, static_cast<std::uint32_t>(v.as_object().size()), false);
                break;
            }
        }
    }

    void add_string(std::uint32_t at, std::string_view s) {
        // Nodes hold offsets and sizes in 32 bits, as parsed text is below
        // 4 GB; a tree's strings past that do not fit either.
        if (s.size() > UINT32_MAX - doc.buffer_.size()) throw std::bad_alloc();
        Node& n = doc.nodes_[at];
        n.flag = true;
        if (s.size() < Node::long_size) {
            n.offset = static_cast<std::uint32_t>(doc.buffer_.size());
            n.size = static_cast<std::uint32_t>(s.size());
        } else {
            place_long(n, doc.buffer_.size(), s.size());
        }
        doc.buffer_.append(s);
    }
};

}  // namespace platform::json
