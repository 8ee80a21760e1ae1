// The standard package for timestamps: the current instant, elapsed
// seconds, differences and adding or subtracting seconds (`+=` and `-=`
// go through `+` and `-`).
#include <chrono>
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

// The steady clock does not jump when the wall clock is set, but its zero point is arbitrary, so
// only differences between timestamps mean anything.
int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

NativeResult arithmetic(std::string text) {
    return platform::unexpected(make_error(ErrorKind::Arithmetic, std::move(text)));
}

// Both ways of shifting end here with nanoseconds. `amount` is only the seconds as text for the
// error message.
NativeResult shift_ns(int64_t ts, int64_t ns, bool adding, std::string const& amount) {
    int64_t out;
    bool overflow = adding ? __builtin_add_overflow(ts, ns, &out) : __builtin_sub_overflow(ts, ns, &out);
    if (overflow)
        return arithmetic(std::string("Timestamp overflow when ") + (adding ? "adding " : "subtracting ") +
                          amount + " second(s)");
    return Value::timestamp(out);
}

// Whole seconds; a negative count goes the other way.
NativeResult shift_secs(int64_t ts, int64_t secs, bool adding) {
    // Adding -5 becomes subtracting 5, and an error message then speaks of subtracting 5.
    // INT64_MIN cannot be negated, so it falls through to the error below.
    if (secs < 0 && secs != INT64_MIN) return shift_secs(ts, -secs, !adding);
    int64_t ns;
    // The largest whole count that fits in nanoseconds is 9223372036 seconds, roughly 292 years.
    if (secs == INT64_MIN || __builtin_mul_overflow(secs, int64_t{1000000000}, &ns))
        return arithmetic(std::string("Timestamp overflow when ") + (adding ? "adding " : "subtracting ") +
                          std::to_string(secs) + " second(s)");
    return shift_ns(ts, ns, adding, std::to_string(secs));
}

// Seconds as a float, cut to whole milliseconds.
NativeResult shift_float(int64_t ts, double secs, bool adding) {
    if (secs < 0) return shift_float(ts, -secs, !adding);
    // NaN fails every comparison, so it needs its own test. Negative infinity has been flipped to
    // positive by now and is caught by the bound.
    if (std::isnan(secs) || secs > 9223372036854775807.0)
        return arithmetic(std::string("Integer overflow for timestamp ") + (adding ? "add" : "subtract") +
                          ": " + float_display(secs));
    // 1.2345 seconds becomes 1234 ms and then 1234000000 ns.
    double ms = std::trunc(secs * 1000.0);
    // Below this bound the milliseconds times 1000000 fit in int64_t, so neither the cast nor the
    // multiplication further down can overflow.
    if (ms >= 9223372036854775807.0 / 1000000.0)
        return arithmetic(std::string("Timestamp overflow when ") + (adding ? "adding " : "subtracting ") +
                          float_display(secs) + " second(s)");
    return shift_ns(ts, static_cast<int64_t>(ms) * 1000000, adding, float_display(secs));
}

// A timestamp's nanoseconds are read through the integer accessor, after looking through a shared
// cell.
int64_t ts_arg(Args a, size_t i) { return a[i]->deref().as_int(); }

}  // namespace

void register_time_package(Engine& e) {
    P const T = P::of(Kind::Timestamp);
    e.register_fn("timestamp", {},
                  [](CallContext&, Args) -> NativeResult { return Value::timestamp(now_ns()); });
    for (char const* name : {"elapsed", "get$elapsed"})
        e.register_fn(name, {T}, [](CallContext&, Args a) -> NativeResult {
            int64_t then = ts_arg(a, 0), now = now_ns();
            // A script can get a later timestamp by adding seconds to one; it gets an error
            // instead of a negative elapsed time.
            if (then > now) return arithmetic("Time-stamp is later than now");
            return Value::floating(static_cast<double>(now - then) / 1e9);
        });
    e.register_fn("-", {T, T}, [](CallContext&, Args a) -> NativeResult {
        int64_t x = ts_arg(a, 0), y = ts_arg(a, 1);
        // Converting before subtracting avoids integer overflow for timestamps far apart. The
        // result is negative when the left one is earlier: 1500000000 minus 2000000000 ns gives
        // -0.5.
        double d = static_cast<double>(x) - static_cast<double>(y);
        return Value::floating(d / 1e9);
    });
    for (bool adding : {true, false}) {
        char const* op = adding ? "+" : "-";
        // `adding` is captured by value because the function outlives this pass of the loop.
        NativeFn by_int = [adding](CallContext&, Args a) -> NativeResult {
            return shift_secs(ts_arg(a, 0), a[1]->deref().as_int(), adding);
        };
        NativeFn by_float = [adding](CallContext&, Args a) -> NativeResult {
            return shift_float(ts_arg(a, 0), a[1]->deref().as_float(), adding);
        };
        e.register_fn(op, {T, P::of(Kind::Int)}, by_int);
        e.register_fn(op, {T, P::of(Kind::Float)}, by_float);
    }
}

}  // namespace platform::rhai
