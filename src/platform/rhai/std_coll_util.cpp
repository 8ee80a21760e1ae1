/*
 * Turns script positions and ranges into bounded slices, runs package callbacks, compares elements
 * and checks sizes before data grows. The slice functions clamp, so their results can be used on
 * the sequence without another bounds check, as long as its length has not changed since.
 * Callbacks go through call_back, which leaves the choice of arguments to call_raw and then names
 * the package function in any catchable error. The checks report an error or nothing and change no
 * data, so callers run them ahead of the allocation.
 */
#include "platform/rhai/std_coll_util.h"

#include <memory>
#include <string>

#include "platform/rhai/interp.h"

namespace platform::rhai::coll {

// With length 5, start -2 and len 10 give (3, 2): two back from the end, then cut to what is left.
Slice offset_len(size_t length, int64_t start, int64_t len) {
    size_t s = 0;
    if (start < 0) {
        // Adds one before negating, because negating INT64_MIN directly would overflow.
        uint64_t back = static_cast<uint64_t>(-(start + 1)) + 1;
        s = back >= length ? 0 : length - static_cast<size_t>(back);
    } else if (static_cast<uint64_t>(start) >= length) {
        return {length, 0};
    } else {
        s = static_cast<size_t>(start);
    }
    size_t rest = length - s;
    // Compares `len` with the remainder instead of adding it to the start, so INT64_MAX works as
    // "to the end" without overflow.
    size_t l = len <= 0 ? 0 : static_cast<uint64_t>(len) >= rest ? rest : static_cast<size_t>(len);
    return {s, l};
}

Slice range_slice(size_t length, Value const& rv) {
    Value const& r = rv.deref();
    int64_t from = std::max<int64_t>(r.range_bounds().from, 0);
    // Raising `to` to at least `from` keeps the length from going negative.
    int64_t to = std::max(r.range_bounds().to, from);
    int64_t len = to - from;
    // The end of an inclusive range counts too, so 2..=4 has length 3. The guard keeps a range
    // that already spans INT64_MAX from overflowing.
    if (r.kind() == Kind::RangeInclusive && len < INT64_MAX) ++len;
    return offset_len(length, from, len);
}

// For length 3, -1 gives 2 and -3 gives 0, while -4 and 3 give nothing.
std::optional<size_t> index_from_end(size_t length, int64_t index) {
    if (index < 0) {
        uint64_t back = static_cast<uint64_t>(-(index + 1)) + 1;
        if (back <= length) return length - static_cast<size_t>(back);
        return std::nullopt;
    }
    if (static_cast<uint64_t>(index) < length) return static_cast<size_t>(index);
    return std::nullopt;
}

// The wrapper's message is just the function name; the original error survives whole as `inner`.
EvalError wrap_in(EvalError error, std::string_view fn) {
    if (!error.catchable()) return error;
    EvalError w;
    w.kind = ErrorKind::InFunctionCall;
    w.message = std::string(fn);
    w.inner = std::make_shared<EvalError>(std::move(error));
    return w;
}

namespace {

// Recognises the error by its text as well as its kind, so it depends on the exact wording of the
// engine's message.
bool not_found_for(NativeResult const& r, std::string_view name) {
    if (r || r.error().kind != ErrorKind::FunctionNotFound) return false;
    std::string_view text = r.error().message;
    constexpr std::string_view prefix = "Function not found: ";
    if (!text.starts_with(prefix)) return false;
    // The signature follows the name: "Function not found: f (i64)". An
    // error from inside a found `f` naming another function (`fx`) is not this.
    text.remove_prefix(prefix.size());
    return text.starts_with(name) && text.substr(name.size()).starts_with(" (");
}

NativeResult call_raw(CallContext& c, Value const& fnv, Value* this_ptr, std::vector<Value>& args,
                      std::vector<Value> const& extras, std::optional<size_t> move_to) {
    FnObj const& fo = fnv.deref().fn_ptr();
    bool move = move_to && this_ptr;
    // The leading `count` extras after the arguments.
    auto with_extras = [&](std::vector<Value> v, size_t count) {
        v.insert(v.end(), extras.begin(), extras.begin() + static_cast<std::ptrdiff_t>(count));
        return v;
    };
    auto this_in_args = [&](size_t count) {
        std::vector<Value> v = args;
        // The value goes in before the extras are appended, so an index still follows it. A
        // position past the arguments is clamped to their end.
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(std::min(*move_to, v.size())), this_ptr->deref());
        return with_extras(std::move(v), count);
    };
    size_t n = args.size(), e = extras.size();
    // A known parameter count settles the call in one go. Curried values fill the first
    // parameters, so they are taken off. A count that fits none of the forms falls through to the
    // trials below.
    if (fo.def && fo.def->arity() >= fo.curried.size()) {
        size_t arity = fo.def->arity() - fo.curried.size();
        // Must precede the extras test, as both can match. With no arguments, one extra and
        // `move_to` set, one parameter receives the element, two receive element and index, and
        // none leaves the element as `this`.
        if (move && arity >= n + 1 && arity <= n + e + 1)
            return c.call_fn_ptr(fnv, this_in_args(arity - n - 1));
        if (arity == n) return c.call_fn_ptr(fnv, args, this_ptr);
        if (arity > n && arity <= n + e) return c.call_fn_ptr(fnv, with_extras(args, arity - n), this_ptr);
    }
    NativeResult r = c.call_fn_ptr(fnv, args, this_ptr);
    // Any other error may come from a callback that has already run, and trying again could repeat
    // its effects.
    if (!not_found_for(r, fo.name)) return r;
    if (move) {
        // The attempt with all extras is left to the call after the loop, whose result is returned
        // even if it is "not found".
        for (size_t count = 0; count < e; ++count) {
            r = c.call_fn_ptr(fnv, this_in_args(count));
            if (!not_found_for(r, fo.name)) return r;
        }
        return c.call_fn_ptr(fnv, this_in_args(e));
    }
    for (size_t count = 1; count < e; ++count) {
        r = c.call_fn_ptr(fnv, with_extras(args, count), this_ptr);
        if (!not_found_for(r, fo.name)) return r;
    }
    return c.call_fn_ptr(fnv, with_extras(args, e), this_ptr);
}

bool is_num(Kind k) { return k == Kind::Int || k == Kind::Float; }
bool is_text(Kind k) { return k == Kind::String || k == Kind::Char; }

}  // namespace

// A shared result is replaced by the value inside it, so the package functions receive a plain
// one.
NativeResult call_back(CallContext& c, Value const& fn, std::string_view pkg_fn, Value* this_ptr,
                       std::vector<Value> args, std::vector<Value> extras, std::optional<size_t> move_to) {
    NativeResult r = call_raw(c, fn, this_ptr, args, extras, move_to);
    if (!r) return fail(wrap_in(std::move(r.error()), pkg_fn));
    if (r->is_shared()) return Value(r->deref());
    return r;
}

expected<bool, EvalError> elements_equal(CallContext& c, Value const& ra, Value const& rb) {
    Value const& a = ra.deref();
    Value const& b = rb.deref();
    Kind ka = a.kind(), kb = b.kind();
    bool own = ka == Kind::Custom || ka == Kind::Fn || kb == Kind::Custom || kb == Kind::Fn;
    // Kinds that cannot match, such as Int and String, are unequal without running any script
    // code. Int with Float and String with Char go on to equal_by, as do Custom and Fn values.
    if (!own && !(ka == kb || (is_num(ka) && is_num(kb)) || (is_text(ka) && is_text(kb)))) return false;
    return equal_by(a, b, [&c](Value const& x, Value const& y) -> expected<bool, EvalError> {
        auto r = c.call_fn("==", {x, y});
        if (!r) {
            if (not_found_for(r, "==") && type_name(x) != type_name(y)) return false;
            return platform::unexpected(std::move(r.error()));
        }
        return truthy(*r);
    });
}

std::optional<EvalError> size_check(CallContext& c, Value const& v) {
    return size_error(v, c.engine().limits);
}

std::optional<EvalError> grow_check(CallContext& c, int64_t n, size_t item_size) {
    size_t max = c.engine().limits.max_array_size;
    if (n <= 0) return std::nullopt;
    auto count = static_cast<uint64_t>(n);
    // A max_array_size of 0 turns that limit off, but the byte ceiling still holds. Dividing the
    // ceiling avoids overflow and also keeps the product on the next check in range. With a
    // ceiling of 1000 bytes and 16-byte items, 62 items pass and 63 fail.
    if ((max && count > max) || count > c.engine().limits.max_growth_bytes / item_size)
        return make_error(ErrorKind::DataTooLarge, "Size of array/BLOB");
    if (!c.interp().memory_fits(count * item_size)) return c.interp().memory_error({});
    return std::nullopt;
}

std::optional<EvalError> text_check(CallContext& c, size_t bytes) {
    Limits const& lim = c.engine().limits;
    // Follows grow_check: 0 disables the string limit but not the ceiling, and a text exactly at a
    // limit passes.
    if ((lim.max_string_size && bytes > lim.max_string_size) || bytes > lim.max_growth_bytes)
        return make_error(ErrorKind::DataTooLarge, "Length of string");
    if (!c.interp().memory_fits(bytes)) return c.interp().memory_error({});
    return std::nullopt;
}

}  // namespace platform::rhai::coll
