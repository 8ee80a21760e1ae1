// The standard package for ranges and stepped ranges, bit fields and their
// iterators, and the methods of function pointers.
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/rhai/engine.h"
#include "platform/rhai/packages.h"
#include "platform/rhai/std_coll_util.h"

namespace platform::rhai {

namespace {

using coll::Args;
using coll::P;

// Gives scripts ranges, stepped iteration, access to the 64 bits of an integer and two queries on
// function pointers. The iterable types hold fixed bounds, and their start() returns a closure
// with its own position, so two walks over one iterator do not disturb each other. Bit functions
// work in two stages: the script's start and length are first turned into a checked span or an
// error, then the reading or writing helper passes the error on or applies the span. That first
// stage keeps later shifts within 0 to 63.
constexpr int64_t kBits = 64;

// Wraps an error as the inner cause of a failure in the named function, so both the function and
// the reason reach the caller.
NativeResult fail_in(std::string_view fn, EvalError inner) {
    EvalError w = make_error(ErrorKind::InFunctionCall, std::string(fn));
    w.inner = std::make_shared<EvalError>(std::move(inner));
    return platform::unexpected(std::move(w));
}

EvalError bit_bounds(int64_t i) {
    return make_error(ErrorKind::BitFieldBounds,
                      "Bit-field index " + std::to_string(i) + " out of bounds: only 64 bits in bit-field");
}

// A bit index; negative counts from the most significant bit.
expected<int64_t, EvalError> bit_index(int64_t i) {
    // Maps -1 to 63 and -64 to 0. An index of -65 becomes -1 and fails the next test, as 64 does;
    // the error quotes the index as the script gave it.
    int64_t p = i < 0 ? i + kBits : i;
    if (p < 0 || p >= kBits) return platform::unexpected(bit_bounds(i));
    return p;
}

// Integers from `from` by `step`, up to (or down to) `to`.
struct IntSteps final : Iterable {
    int64_t from, to, step;
    bool inclusive;
    IntSteps(int64_t f, int64_t t, int64_t s, bool incl) : from(f), to(t), step(s), inclusive(incl) {}
    Cursor start() const override {
        // The closure copies the bounds, so it does not depend on this object staying alive. It is
        // mutable because i and done change from call to call.
        return [i = from, to = to, step = step, incl = inclusive, done = false](Value& out) mutable {
            if (done) return false;
            // The sign of the step picks the comparison. From 10 to 0 by -5 gives 10 and 5, plus 0
            // when inclusive; a step that points away from the end gives nothing.
            bool in = step > 0 ? (incl ? i <= to : i < to) : (incl ? i >= to : i > to);
            if (!in) return false;
            out = Value::integer(i);
            // The value is handed out before advancing. If the next position does not fit in 64
            // bits, done ends the walk, so the wrapped i is not used: from INT64_MAX - 1 by 5
            // yields one value.
            if (__builtin_add_overflow(i, step, &i)) done = true;
            return true;
        };
    }
};

// The float counterpart, with an exclusive end. The position is a running sum, so rounding carries
// over: 0.0 to 0.3 by 0.1 gives 0.0, 0.1 and 0.2, then stops at 0.30000000000000004.
struct FloatSteps final : Iterable {
    double from, to, step;
    FloatSteps(double f, double t, double s) : from(f), to(t), step(s) {}
    Cursor start() const override {
        return [i = from, to = to, step = step](Value& out) mutable {
            // A NaN bound makes either comparison false, so the walk ends without a value.
            if (!(step > 0 ? i < to : i > to)) return false;
            out = Value::floating(i);
            i += step;
            return true;
        };
    }
};

// Yields bits as booleans from the lowest up: value 6 from 0 with length 3 gives false, true,
// true. It works on a copy of the integer, so later changes to the variable are not seen. The
// caller must keep from + len at 64 or less, or the shift would leave its defined range.
struct Bits final : Iterable {
    uint64_t value;
    int64_t from, len;
    Bits(uint64_t v, int64_t f, int64_t l) : value(v), from(f), len(l) {}
    Cursor start() const override {
        return [v = value, i = from, end = from + len](Value& out) mutable {
            if (i >= end) return false;
            out = Value::boolean((v >> i) & 1);
            ++i;
            return true;
        };
    }
};

NativeResult step_range(int64_t from, int64_t to, int64_t step, bool inclusive) {
    // A zero step would make no progress, and IntSteps would treat it as counting down, so it is
    // refused before an iterator exists.
    if (step == 0) return fail_in("range", make_error(ErrorKind::Arithmetic, "step value cannot be zero"));
    return Value::iterator("range", std::make_shared<IntSteps>(from, to, step, inclusive));
}

// The start and length of a bit span from a start and a count (a count
// past the top is cut there; a negative one is empty).
expected<std::pair<int64_t, int64_t>, EvalError> bit_span(int64_t start, int64_t len) {
    // The start is checked before the length, so a bad start is an error even when the count is
    // zero or negative.
    auto from = bit_index(start);
    if (!from) return platform::unexpected(std::move(from.error()));
    if (len < 0) len = 0;
    // With start 60 and count 10 the length becomes 4. The limit is at least 1, because the
    // checked start is at most 63.
    if (len > kBits - *from) len = kBits - *from;
    return std::pair{*from, len};
}

expected<std::pair<int64_t, int64_t>, EvalError> range_span(Value const& r) {
    auto const& b = r.range_bounds();
    int64_t end = b.to;
    // Turns an inclusive end into an exclusive one: 4..=7 gets end 8 and so length 4. The guard
    // avoids overflow at INT64_MAX, where the length is cut to the top bit anyway.
    if (r.kind() == Kind::RangeInclusive && end < INT64_MAX) ++end;
    // The start is normalized here so that the end can be compared with it. The end itself does
    // not count from the top: with start -4, which is bit 60, an end of 10 gives an empty span.
    auto from = bit_index(b.from);
    if (!from) return platform::unexpected(std::move(from.error()));
    // An end below the start is an empty span (and must not overflow).
    return bit_span(b.from, end <= *from ? 0 : end - *from);
}

// Shifting a 64-bit value by 64 is undefined, so the full width has its own case. Length 3 gives 7
// and length 0 gives 0.
uint64_t span_mask(int64_t len) { return len >= kBits ? ~uint64_t{0} : ((uint64_t{1} << len) - 1); }

NativeResult bits_of(int64_t value, expected<std::pair<int64_t, int64_t>, EvalError> span) {
    if (!span) return platform::unexpected(std::move(span.error()));
    return Value::iterator("range",
                           std::make_shared<Bits>(static_cast<uint64_t>(value), span->first, span->second));
}

// Shifts the span down to bit 0 and masks the rest: 52 from bit 2 with length 3 is 13 & 7 = 5. The
// unsigned shift fills with zeros, so a negative integer does not spread its sign bit.
NativeResult get_bits(int64_t value, expected<std::pair<int64_t, int64_t>, EvalError> span) {
    if (!span) return platform::unexpected(std::move(span.error()));
    if (span->second == 0) return Value::integer(0);
    return Value::integer(
        static_cast<int64_t>((static_cast<uint64_t>(value) >> span->first) & span_mask(span->second)));
}

NativeResult set_bits(Value& target, expected<std::pair<int64_t, int64_t>, EvalError> span, int64_t bits) {
    if (!span) return platform::unexpected(std::move(span.error()));
    // An empty span leaves the target as it is.
    if (span->second == 0) return Value();
    uint64_t mask = span_mask(span->second) << span->first;
    uint64_t v = static_cast<uint64_t>(target.as_int());
    // Clears the span, then puts in the new bits; the outer mask drops those that do not fit. For
    // 255, start 4, length 2 and bits 1 the mask is 48, and 207 | 16 gives 223. Bits 5 would give
    // the same, since just its low two bits count.
    v = (v & ~mask) | ((static_cast<uint64_t>(bits) << span->first) & mask);
    target = Value::integer(static_cast<int64_t>(v));
    return Value();
}

int64_t int_arg(Args a, size_t i) { return a[i]->deref().as_int(); }

void register_ranges(Engine& e) {
    // Without a step the result is a range value with an exclusive end, not an iterator.
    e.register_fn("range", {P::of(Kind::Int), P::of(Kind::Int)}, [](CallContext&, Args a) -> NativeResult {
        return Value::range(int_arg(a, 0), int_arg(a, 1), false);
    });
    e.register_fn("range", {P::of(Kind::Int), P::of(Kind::Int), P::of(Kind::Int)},
                  [](CallContext&, Args a) -> NativeResult {
                      return step_range(int_arg(a, 0), int_arg(a, 1), int_arg(a, 2), false);
                  });
    for (Kind k : {Kind::Range, Kind::RangeInclusive}) {
        e.register_fn("range", {P::of(k), P::of(Kind::Int)}, [](CallContext&, Args a) -> NativeResult {
            Value const& r = a[0]->deref();
            return step_range(r.range_bounds().from, r.range_bounds().to, int_arg(a, 1),
                              r.kind() == Kind::RangeInclusive);
        });
    }
    e.register_fn("range", {P::of(Kind::Float), P::of(Kind::Float), P::of(Kind::Float)},
                  [](CallContext&, Args a) -> NativeResult {
                      double from = a[0]->deref().as_float(), to = a[1]->deref().as_float();
                      double step = a[2]->deref().as_float();
                      // NaN has to be refused beside zero: it fails the step > 0 test in
                      // FloatSteps and would be taken as counting down.
                      if (step == 0 || std::isnan(step))
                          return fail_in("range",
                                         make_error(ErrorKind::Arithmetic, "step value cannot be zero"));
                      return Value::iterator("range", std::make_shared<FloatSteps>(from, to, step));
                  });

    for (Kind k : {Kind::Range, Kind::RangeInclusive}) {
        bool incl = k == Kind::RangeInclusive;
        // Registers one function under its plain name and again with the "get$" prefix, so both
        // spellings run the same code.
        auto reg = [&](char const* name, NativeFn fn) {
            e.register_fn(name, {P::of(k)}, fn);
            e.register_fn(std::string("get$") + name, {P::of(k)}, fn);
        };
        reg("start", [](CallContext&, Args a) -> NativeResult {
            return Value::integer(a[0]->deref().range_bounds().from);
        });
        // Gives the stored bound even for an inclusive range: the end of both 1..5 and 1..=5 is 5.
        reg("end", [](CallContext&, Args a) -> NativeResult {
            return Value::integer(a[0]->deref().range_bounds().to);
        });
        // incl is captured by value because the registered function is called after this loop
        // variable is gone.
        reg("is_inclusive", [incl](CallContext&, Args) -> NativeResult { return Value::boolean(incl); });
        reg("is_exclusive", [incl](CallContext&, Args) -> NativeResult { return Value::boolean(!incl); });
        reg("is_empty", [incl](CallContext&, Args a) -> NativeResult {
            auto const& b = a[0]->deref().range_bounds();
            // With equal bounds the two kinds differ: 5..5 is empty, while 5..=5 holds one value.
            return Value::boolean(incl ? b.from > b.to : b.from >= b.to);
        });
        e.register_fn("contains", {P::of(k), P::of(Kind::Int)}, [incl](CallContext&, Args a) -> NativeResult {
            auto const& b = a[0]->deref().range_bounds();
            int64_t x = int_arg(a, 1);
            return Value::boolean(x >= b.from && (incl ? x <= b.to : x < b.to));
        });
    }
}

void register_bit_fields(Engine& e) {
    P const I = P::of(Kind::Int);
    for (char const* name : {"bits", "get$bits"})
        e.register_fn(name, {I}, [](CallContext&, Args a) -> NativeResult {
            return bits_of(int_arg(a, 0), bit_span(0, kBits));
        });
    e.register_fn("bits", {I, I}, [](CallContext&, Args a) -> NativeResult {
        // Asks for 64 bits and relies on bit_span to cut the count at the top: start 60 yields 4
        // bits, start -8 yields bits 56 to 63.
        return bits_of(int_arg(a, 0), bit_span(int_arg(a, 1), kBits));
    });
    e.register_fn("bits", {I, I, I}, [](CallContext&, Args a) -> NativeResult {
        return bits_of(int_arg(a, 0), bit_span(int_arg(a, 1), int_arg(a, 2)));
    });
    for (Kind k : {Kind::Range, Kind::RangeInclusive}) {
        e.register_fn("bits", {I, P::of(k)}, [](CallContext&, Args a) -> NativeResult {
            return bits_of(int_arg(a, 0), range_span(a[1]->deref()));
        });
        e.register_fn("get_bits", {I, P::of(k)}, [](CallContext&, Args a) -> NativeResult {
            return get_bits(int_arg(a, 0), range_span(a[1]->deref()));
        });
        e.register_fn(
            "set_bits", {I, P::of(k), I},
            [](CallContext&, Args a) -> NativeResult {
                // The first argument is changed in place. set_bits tests the span before it
                // writes, so a range with a bad start leaves the integer unchanged.
                return set_bits(a[0]->deref_mut(), range_span(a[1]->deref()), int_arg(a, 2));
            },
            true, false);
    }
    e.register_fn("get_bit", {I, I}, [](CallContext&, Args a) -> NativeResult {
        auto i = bit_index(int_arg(a, 1));
        if (!i) return platform::unexpected(std::move(i.error()));
        return Value::boolean((static_cast<uint64_t>(int_arg(a, 0)) >> *i) & 1);
    });
    e.register_fn(
        "set_bit", {I, I, P::of(Kind::Bool)},
        [](CallContext&, Args a) -> NativeResult {
            auto i = bit_index(int_arg(a, 1));
            if (!i) return platform::unexpected(std::move(i.error()));
            Value& t = a[0]->deref_mut();
            uint64_t v = static_cast<uint64_t>(t.as_int());
            // The index is already within 0 to 63, and the unsigned one makes bit 63 reachable:
            // setting bit -1 of 0 gives INT64_MIN.
            uint64_t bit = uint64_t{1} << *i;
            v = a[2]->deref().as_bool() ? (v | bit) : (v & ~bit);
            t = Value::integer(static_cast<int64_t>(v));
            return Value();
        },
        true, false);
    e.register_fn("get_bits", {I, I, I}, [](CallContext&, Args a) -> NativeResult {
        return get_bits(int_arg(a, 0), bit_span(int_arg(a, 1), int_arg(a, 2)));
    });
    e.register_fn(
        "set_bits", {I, I, I, I},
        [](CallContext&, Args a) -> NativeResult {
            return set_bits(a[0]->deref_mut(), bit_span(int_arg(a, 1), int_arg(a, 2)), int_arg(a, 3));
        },
        true, false);
}

void register_fn_methods(Engine& e) {
    P const F = P::of(Kind::Fn);
    for (char const* name : {"name", "get$name"})
        e.register_fn(name, {F}, [](CallContext&, Args a) -> NativeResult {
            return Value::string(a[0]->deref().fn_ptr().name);
        });
    for (char const* name : {"is_anonymous", "get$is_anonymous"})
        e.register_fn(name, {F}, [](CallContext&, Args a) -> NativeResult {
            // The pointer is judged by its name prefix alone, whereas the function metadata reads
            // a flag on the definition.
            return Value::boolean(a[0]->deref().fn_ptr().name.starts_with("anon$"));
        });
}

}  // namespace

void register_iter_package(Engine& e) {
    register_ranges(e);
    register_bit_fields(e);
    register_fn_methods(e);
}

}  // namespace platform::rhai
