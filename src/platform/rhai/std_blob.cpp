// The standard package for BLOBs: byte vectors with the array functions
// (bytes stored masked to 0..255, 0 where an array would give ()), text
// conversion, and little/big-endian reads and writes of numbers and text.
#include <cstring>
#include <string>

#include "platform/rhai/engine.h"
#include "platform/rhai/packages.h"
#include "platform/rhai/std_coll_util.h"
#include "platform/rhai/std_register.h"

namespace platform::rhai {

namespace {

using namespace coll;
using Bytes = std::vector<uint8_t>;

// Reads through deref() without detaching anything, so functions that only look at the bytes use
// this, and mutating ones use own_bytes once they know they will write.
Bytes const& bytes_of(Args a) { return a[0]->deref().bytes(); }

// Calls make_unique() before handing out the mutable reference, so a write made through it goes to
// this value's own bytes. Callers run their size checks first, so that a refused call leaves the
// blob as it was.
Bytes& own_bytes(Args a) {
    Value& v = a[0]->deref_mut();
    v.make_unique();
    return v.bytes();
}

// Keeps the low eight bits of the script integer: 256 becomes 0, 511 becomes 255 and -1 becomes
// 255. No value is rejected.
uint8_t byte_arg(Args a, size_t i) { return static_cast<uint8_t>(int_arg(a, i) & 0xFF); }

// Iterator to position `i`. `i` may equal the size, which gives end(); the slice helpers rely on
// that when a slice runs to the end.
auto at(Bytes const& b, size_t i) { return b.begin() + static_cast<std::ptrdiff_t>(i); }
auto at(Bytes& b, size_t i) { return b.begin() + static_cast<std::ptrdiff_t>(i); }

Value copy_slice(Bytes const& b, Slice s) {
    return Value::blob(Bytes(at(b, s.start), at(b, s.start + s.len)));
}

// Removes the slice from `b` and returns it. The copy has to be taken before the erase, which
// overwrites or drops those bytes. With 1,2,3,4,5 and slice (1, 2) it returns 2,3 and leaves
// 1,4,5.
Value drain_bytes(Bytes& b, Slice s) {
    Value out = copy_slice(b, s);
    b.erase(at(b, s.start), at(b, s.start + s.len));
    return out;
}

// The opposite of drain_bytes: `b` keeps just the slice, and the bytes on either side of it are
// joined and returned. With 1,2,3,4,5 and slice (1, 2) it returns 1,4,5 and leaves 2,3.
Value retain_bytes(Bytes& b, Slice s) {
    Bytes out(b.begin(), at(b, s.start));
    out.insert(out.end(), at(b, s.start + s.len), b.end());
    // The tail goes first: erasing the front would shift the slice and make s.start + s.len point
    // at the wrong byte.
    b.erase(at(b, s.start + s.len), b.end());
    b.erase(b.begin(), at(b, s.start));
    return Value::blob(std::move(out));
}

// Swaps the slice for `with`, whose length may differ. With 1,2,3,4, slice (1, 2) and a single 9
// the result is 1,9,4. A slice with len 0 erases nothing, so the call becomes a plain insertion at
// s.start.
void splice_bytes(Bytes& b, Slice s, Bytes const& with) {
    if (b.empty()) {
        b = with;
        return;
    }
    // offset_len reports a start at or past the end as (length, 0), which lands here and appends.
    if (s.start >= b.size()) {
        b.insert(b.end(), with.begin(), with.end());
        return;
    }
    b.erase(at(b, s.start), at(b, s.start + s.len));
    b.insert(at(b, s.start), with.begin(), with.end());
}

// Checks whether the blob may gain `extra` bytes, without changing it. A success carries an empty
// Value that callers ignore; they test the result and return it only when it is an error.
NativeResult grown(CallContext& c, Args a, size_t extra) {
    if (auto e = grow_check(c, static_cast<int64_t>(bytes_of(a).size() + extra), 1))
        return fail(std::move(*e));
    return Value();
}

// Replaces the slice, if the result stays within the size limit.
NativeResult splice_checked(CallContext& c, Args a, Slice s, Value const& with) {
    // Cannot wrap below zero, because offset_len never gives a len beyond the sequence. The check
    // is on the final size, not on the inserted size: replacing 4 of 10 bytes with 6 asks for 12.
    size_t kept = bytes_of(a).size() - s.len;
    if (auto e = grow_check(c, static_cast<int64_t>(kept + with.bytes().size()), 1))
        return fail(std::move(*e));
    splice_bytes(own_bytes(a), s, with.bytes());
    return Value();
}

// Up to eight bytes of `s` as an integer. Fewer bytes fill the low end of
// the buffer, so a short big-endian read gives the high bytes of the number.
uint64_t read_bytes(Bytes const& b, Slice s, bool little) {
    uint8_t buf[8] = {};
    // Bytes of the slice past the eighth are ignored, and the zeros already in `buf` stand in for
    // the ones a short slice lacks.
    size_t n = std::min<size_t>(s.len, 8);
    std::memcpy(buf, b.data() + s.start, n);
    uint64_t v = 0;
    // `i` counts from the least significant byte, so the shifts do not depend on the host's byte
    // order. For the two bytes 01 02, little-endian gives 0x0201 and big-endian gives
    // 0x0102000000000000.
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(buf[little ? i : 7 - i]) << (8 * i);
    return v;
}

// Mirrors read_bytes: the number is laid out as eight bytes and the first s.len of them are
// stored. A two-byte little-endian slice therefore takes the low two bytes of the number, a
// big-endian one the high two. In a slice longer than eight, the bytes after the eighth keep their
// old values.
void write_bytes(Bytes& b, Slice s, uint64_t v, bool little) {
    uint8_t buf[8];
    for (int i = 0; i < 8; ++i) buf[little ? i : 7 - i] = static_cast<uint8_t>(v >> (8 * i));
    std::memcpy(b.data() + s.start, buf, std::min<size_t>(s.len, 8));
}

// The slice a (start, len) pair gives, or nothing to do.
std::optional<Slice> span_args(Bytes const& b, int64_t start, int64_t len) {
    if (b.empty() || len <= 0) return std::nullopt;
    Slice s = offset_len(b.size(), start, len);
    if (s.len == 0) return std::nullopt;
    return s;
}

// The range counterpart of span_args, with the same promise about the slice it returns.
std::optional<Slice> span_range(Bytes const& b, Value const& range) {
    if (b.empty()) return std::nullopt;
    Slice s = range_slice(b.size(), range);
    if (s.len == 0) return std::nullopt;
    return s;
}

// Copies the bit pattern through memcpy, since reading a double through an integer pointer would
// break the aliasing rules. bits_float is its inverse.
uint64_t float_bits(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

double bits_float(uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// Overwrites bytes inside the slice and never resizes the blob; what the text does not reach keeps
// its old value. Without `ascii`, the copy stops at the shorter of the two byte lengths.
void write_text(Bytes& b, Slice s, std::string const& text, bool ascii) {
    if (text.empty()) return;
    if (!ascii) {
        std::memcpy(b.data() + s.start, text.data(), std::min(s.len, text.size()));
        return;
    }
    size_t w = 0;
    // utf8_next moves `i` on, which is why the loop header has no step of its own.
    for (size_t i = 0; i < text.size() && w < s.len;) {
        char32_t ch = utf8_next(text, i);
        // `w` advances only for characters that are stored, so skipped ones leave no gap: "aéb"
        // written into two bytes gives "ab". NUL is skipped as well.
        if (ch >= 1 && ch <= 127) b[s.start + w++] = static_cast<uint8_t>(ch);
    }
}

// Registers a function taking either (start, len) or a range before its
// other arguments; `body` gets the slice, or nothing when there is none.
template <class Body>
void with_span(Engine& e, char const* name, std::vector<P> rest, bool in_place, Body body) {
    P blob = P::of(Kind::Blob), i64 = P::of(Kind::Int);
    std::vector<P> ps = {blob, i64, i64};
    ps.insert(ps.end(), rest.begin(), rest.end());
    e.register_fn(
        name, ps,
        [body](CallContext& c, Args a) -> NativeResult {
            return body(c, a, span_args(bytes_of(a), int_arg(a, 1), int_arg(a, 2)), a.subspan(3));
        },
        in_place, !in_place);
    for (Kind rk : {Kind::Range, Kind::RangeInclusive}) {
        std::vector<P> rps = {blob, P::of(rk)};
        rps.insert(rps.end(), rest.begin(), rest.end());
        e.register_fn(
            name, rps,
            [body](CallContext& c, Args a) -> NativeResult {
                return body(c, a, span_range(bytes_of(a), *a[1]), a.subspan(2));
            },
            in_place, !in_place);
    }
}

}  // namespace

// Registers each function under its script name, with overloads told apart by parameter kinds.
// Functions that can grow the blob check the new size before they call own_bytes.
void register_blob_package(Engine& e) {
    P blob = P::of(Kind::Blob), i64 = P::of(Kind::Int), any = P::any_value(), str = P::of(Kind::String);
    reg::Reg r{e};
    (void)any;

    // Shared by the sized constructors. A negative count gives an empty blob, and the limit is
    // checked before the vector is allocated.
    auto make = [](CallContext& c, int64_t n, uint8_t v) -> NativeResult {
        if (n < 0) n = 0;
        if (auto err = grow_check(c, n, 1)) return fail(std::move(*err));
        return Value::blob(Bytes(static_cast<size_t>(n), v));
    };
    r.fn("blob", {}, [](CallContext&, Args) -> NativeResult { return Value::blob(); });
    r.fn("blob", {i64}, [make](CallContext& c, Args a) { return make(c, int_arg(a, 0), 0); });
    r.fn("blob", {i64, i64},
         [make](CallContext& c, Args a) { return make(c, int_arg(a, 0), byte_arg(a, 1)); });

    for (char const* name : {"is_empty", "get$is_empty"})
        r.fn(name, {blob},
             [](CallContext&, Args a) -> NativeResult { return Value::boolean(bytes_of(a).empty()); });
    r.fn("to_array", {blob}, [](CallContext& c, Args a) -> NativeResult {
        // Uses the default item size, sizeof(Value), because each byte turns into a whole Value
        // and the array needs far more memory than the blob.
        if (auto err = grow_check(c, static_cast<int64_t>(bytes_of(a).size()))) return fail(std::move(*err));
        std::vector<Value> out;
        out.reserve(bytes_of(a).size());
        for (uint8_t b : bytes_of(a)) out.push_back(Value::integer(b));
        Value result = Value::array(std::move(out));
        if (auto err = size_check(c, result)) return fail(std::move(*err));
        return result;
    });
    // Invalid UTF-8 reads as U+FFFD.
    r.fn("as_string", {blob}, [](CallContext& c, Args a) -> NativeResult {
        std::string text = utf8_lossy(bytes_of(a));
        // Measures the converted text, not the blob: a replacement character takes three bytes in
        // UTF-8, so the text can be longer than its source.
        if (auto err = text_check(c, text.size())) return fail(std::move(*err));
        return Value::string(std::move(text));
    });
    r.fn("contains", {blob, i64}, [](CallContext&, Args a) -> NativeResult {
        // The searched value is not masked here, so 256 or -1 is never found, although storing
        // either would succeed.
        int64_t v = int_arg(a, 1);
        for (uint8_t b : bytes_of(a))
            if (b == v) return Value::boolean(true);
        return Value::boolean(false);
    });
    r.fn("get", {blob, i64}, [](CallContext&, Args a) -> NativeResult {
        Bytes const& b = bytes_of(a);
        // A negative index beyond the front clamps to the first byte: on three bytes, -10 reads
        // index 0. An index at or past the end gives 0.
        Slice s = offset_len(b.size(), int_arg(a, 1), 0);
        return Value::integer(s.start < b.size() ? b[s.start] : 0);
    });
    r.mut("set", {blob, i64, i64}, [](CallContext&, Args a) -> NativeResult {
        Slice s = offset_len(bytes_of(a).size(), int_arg(a, 1), 0);
        // The bounds test comes before own_bytes, so an index past the end changes nothing and
        // detaches nothing.
        if (s.start < bytes_of(a).size()) own_bytes(a)[s.start] = byte_arg(a, 2);
        return Value();
    });
    for (char const* name : {"push", "append"}) {
        r.mut(name, {blob, i64}, [](CallContext& c, Args a) -> NativeResult {
            if (auto r = grown(c, a, 1); !r) return r;
            own_bytes(a).push_back(byte_arg(a, 1));
            return Value();
        });
    }
    r.mut("append", {blob, blob}, [](CallContext& c, Args a) -> NativeResult {
        // Holds the operand in a local Value before own_bytes runs, so that appending a blob to
        // itself does not insert a vector's own range into it, which std::vector::insert forbids.
        Value other = a[1]->deref();
        if (auto r = grown(c, a, other.bytes().size()); !r) return r;
        Bytes& b = own_bytes(a);
        b.insert(b.end(), other.bytes().begin(), other.bytes().end());
        return Value();
    });
    r.mut("append", {blob, str}, [](CallContext& c, Args a) -> NativeResult {
        Value text = a[1]->deref();
        if (auto r = grown(c, a, text.text().size()); !r) return r;
        Bytes& b = own_bytes(a);
        b.insert(b.end(), text.text().begin(), text.text().end());
        return Value();
    });
    r.mut("append", {blob, P::of(Kind::Char)}, [](CallContext& c, Args a) -> NativeResult {
        std::string text;
        utf8_append(text, a[1]->deref().as_char());
        if (auto r = grown(c, a, text.size()); !r) return r;
        Bytes& b = own_bytes(a);
        b.insert(b.end(), text.begin(), text.end());
        return Value();
    });
    r.mut("insert", {blob, i64, i64}, [](CallContext& c, Args a) -> NativeResult {
        if (auto r = grown(c, a, 1); !r) return r;
        Bytes& b = own_bytes(a);
        // An index past the end appends. A negative one counts from the end before the insertion,
        // so -1 on three bytes inserts before the last byte.
        Slice s = offset_len(b.size(), int_arg(a, 1), 0);
        b.insert(at(b, s.start), byte_arg(a, 2));
        return Value();
    });
    r.mut("pad", {blob, i64, i64}, [](CallContext& c, Args a) -> NativeResult {
        int64_t n = int_arg(a, 1);
        // Only ever grows: a target at or below the current size leaves the blob unchanged.
        // Testing n <= 0 first keeps the unsigned cast from turning a negative count into a huge
        // one.
        if (n <= 0 || static_cast<uint64_t>(n) <= bytes_of(a).size()) return Value();
        if (auto err = grow_check(c, n, 1)) return fail(std::move(*err));
        own_bytes(a).resize(static_cast<size_t>(n), byte_arg(a, 2));
        return Value();
    });
    r.mut("pop", {blob}, [](CallContext&, Args a) -> NativeResult {
        Bytes& b = own_bytes(a);
        if (b.empty()) return Value::integer(0);
        uint8_t v = b.back();
        b.pop_back();
        return Value::integer(v);
    });
    r.mut("shift", {blob}, [](CallContext&, Args a) -> NativeResult {
        Bytes& b = own_bytes(a);
        if (b.empty()) return Value::integer(0);
        uint8_t v = b.front();
        b.erase(b.begin());
        return Value::integer(v);
    });
    r.mut("remove", {blob, i64}, [](CallContext&, Args a) -> NativeResult {
        Bytes& b = own_bytes(a);
        // Unlike get and insert this does not clamp: on three bytes, -4 removes nothing and
        // returns 0.
        auto i = index_from_end(b.size(), int_arg(a, 1));
        if (!i) return Value::integer(0);
        uint8_t v = b[*i];
        b.erase(at(b, *i));
        return Value::integer(v);
    });
    r.mut("clear", {blob}, [](CallContext&, Args a) -> NativeResult {
        own_bytes(a).clear();
        return Value();
    });
    // Keeps the first `n` bytes, where chop keeps the last `n`. In both, zero or less empties the
    // blob and a count at or above the size changes nothing.
    r.mut("truncate", {blob, i64}, [](CallContext&, Args a) -> NativeResult {
        int64_t n = int_arg(a, 1);
        Bytes& b = own_bytes(a);
        if (n <= 0)
            b.clear();
        else if (static_cast<uint64_t>(n) < b.size())
            b.resize(static_cast<size_t>(n));
        return Value();
    });
    r.mut("chop", {blob, i64}, [](CallContext&, Args a) -> NativeResult {
        int64_t n = int_arg(a, 1);
        Bytes& b = own_bytes(a);
        if (n <= 0)
            b.clear();
        else if (static_cast<uint64_t>(n) < b.size())
            b.erase(b.begin(), b.end() - n);
        return Value();
    });
    r.mut("reverse", {blob}, [](CallContext&, Args a) -> NativeResult {
        Bytes& b = own_bytes(a);
        std::reverse(b.begin(), b.end());
        return Value();
    });

    // ---- slices ----
    r.fn("extract", {blob, i64}, [](CallContext&, Args a) -> NativeResult {
        // INT64_MAX as the length means "to the end", since offset_len trims it to what is left.
        auto s = span_args(bytes_of(a), int_arg(a, 1), INT64_MAX);
        return s ? copy_slice(bytes_of(a), *s) : Value::blob();
    });
    with_span(e, "extract", {}, false,
              [](CallContext&, Args a, std::optional<Slice> s, Args) -> NativeResult {
                  return s ? copy_slice(bytes_of(a), *s) : Value::blob();
              });
    r.mut("split", {blob, i64}, [](CallContext&, Args a) -> NativeResult {
        if (bytes_of(a).empty()) return Value::blob();
        Bytes& b = own_bytes(a);
        // Cuts at the position and returns the tail: 1,2,3,4,5 split at 2 returns 3,4,5 and leaves
        // 1,2. A position past the end returns an empty blob.
        return drain_bytes(b, offset_len(b.size(), int_arg(a, 1), INT64_MAX));
    });
    with_span(e, "drain", {}, true, [](CallContext&, Args a, std::optional<Slice> s, Args) -> NativeResult {
        return s ? drain_bytes(own_bytes(a), *s) : Value::blob();
    });
    with_span(e, "retain", {}, true, [](CallContext&, Args a, std::optional<Slice> s, Args) -> NativeResult {
        // With no slice nothing is removed: the blob stays whole and the result is empty.
        return s ? retain_bytes(own_bytes(a), *s) : Value::blob();
    });
    // Splicing also applies to an empty slice: it inserts there.
    e.register_fn(
        "splice", {blob, i64, i64, blob},
        [](CallContext& c, Args a) -> NativeResult {
            // Held in a local before the blob is made writable, for the case where a script
            // splices a blob into itself.
            Value with = a[3]->deref();
            return splice_checked(c, a, offset_len(bytes_of(a).size(), int_arg(a, 1), int_arg(a, 2)), with);
        },
        true, false);
    for (Kind rk : {Kind::Range, Kind::RangeInclusive}) {
        e.register_fn(
            "splice", {blob, P::of(rk), blob},
            [](CallContext& c, Args a) -> NativeResult {
                Value with = a[2]->deref();
                return splice_checked(c, a, range_slice(bytes_of(a).size(), *a[1]), with);
            },
            true, false);
    }

    // ---- binary access ----
    for (bool little : {true, false}) {
        with_span(e, little ? "parse_le_int" : "parse_be_int", {}, false,
                  [little](CallContext&, Args a, std::optional<Slice> s, Args) -> NativeResult {
                      if (!s) return Value::integer(0);
                      // There is no sign extension: four FF bytes read little-endian give
                      // 4294967295, and it takes eight to give -1.
                      return Value::integer(static_cast<int64_t>(read_bytes(bytes_of(a), *s, little)));
                  });
        with_span(e, little ? "parse_le_float" : "parse_be_float", {}, false,
                  [little](CallContext&, Args a, std::optional<Slice> s, Args) -> NativeResult {
                      if (!s) return Value::floating(0.0);
                      return Value::floating(bits_float(read_bytes(bytes_of(a), *s, little)));
                  });
        char const* write = little ? "write_le" : "write_be";
        with_span(e, write, {i64}, true,
                  [little](CallContext&, Args a, std::optional<Slice> s, Args rest) -> NativeResult {
                      if (s) write_bytes(own_bytes(a), *s, static_cast<uint64_t>(int_arg(rest, 0)), little);
                      return Value();
                  });
        // Shares its name with the integer form; the argument's kind picks between them, so 1 and
        // 1.0 store different bytes.
        with_span(e, write, {P::of(Kind::Float)}, true,
                  [little](CallContext&, Args a, std::optional<Slice> s, Args rest) -> NativeResult {
                      if (s) write_bytes(own_bytes(a), *s, float_bits(rest[0]->deref().as_float()), little);
                      return Value();
                  });
    }
    for (bool ascii : {false, true}) {
        with_span(e, ascii ? "write_ascii" : "write_utf8", {str}, true,
                  [ascii](CallContext&, Args a, std::optional<Slice> s, Args rest) -> NativeResult {
                      if (s) write_text(own_bytes(a), *s, rest[0]->deref().text(), ascii);
                      return Value();
                  });
    }
}

}  // namespace platform::rhai
