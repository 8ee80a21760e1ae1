// Shared pieces of the array, map and BLOB packages: index and range
// clamping, the package callback convention (element as `this` or as an
// argument, optional index), element equality, a stable merge sort that
// tolerates any comparator, and the size-limit checks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/rhai/engine.h"

namespace platform::rhai::coll {

using Args = std::span<Value* const>;
using P = ParamType;

inline NativeResult fail(EvalError e) { return platform::unexpected(std::move(e)); }

// A start and length within a sequence of `length` items.
struct Slice {
    size_t start = 0;
    size_t len = 0;
};

// A negative start counts from the end and clamps to 0; a start at or past
// the end gives (length, 0); len <= 0 gives 0 and is clamped to what is left.
Slice offset_len(size_t length, int64_t start, int64_t len);
// A range argument: bounds below 0 count as 0; an open or large end runs to
// the end of the sequence.
Slice range_slice(size_t length, Value const& range);
// A position counting from the end when negative, without clamping.
std::optional<size_t> index_from_end(size_t length, int64_t index);

// `error` wrapped as raised inside a call to the package function `fn`
// ("...\nin call to function 'fn'"). Errors that must stop the run (limits,
// termination, exit) pass through unchanged.
EvalError wrap_in(EvalError error, std::string_view fn);

// Calls a callback as the packages do: `args` always, then `extras` (the
// element's index, usually) when the callback takes them; with `move_to`,
// `this_ptr`'s value goes into the arguments at that position when the
// callback declares a parameter for it, else it is bound as `this`.
// A callback whose parameter count is unknown (a name) is tried with fewer
// arguments first, moving on only when that call is not found.
NativeResult call_back(CallContext& c, Value const& fn, std::string_view pkg_fn, Value* this_ptr,
                       std::vector<Value> args, std::vector<Value> extras, std::optional<size_t> move_to);

// A callback's result used as a condition: anything but `true` is false.
inline bool truthy(Value const& v) { return v.deref().kind() == Kind::Bool && v.deref().as_bool(); }
// A predicate callback's answer: `truthy`, unless the engine counts
// answers by another language's rule.
inline bool accepted(CallContext& c, Value const& v) {
    auto const rule = c.engine().callback_truthy;
    return rule ? rule(v.deref()) : truthy(v);
}

// `==` between two elements: built-in kinds compare directly; other kinds use
// a registered `==`. Different kinds with no `==` are not equal; the same
// kind with no `==` is an error.
expected<bool, EvalError> elements_equal(CallContext& c, Value const& a, Value const& b);

// Stable merge sort. `cmp(a, b)` gives <0, 0 or >0, or nullopt to stop (the
// caller keeps the reason). Returns false when stopped; `v` is then left as
// it was. Any comparator is safe, consistent or not.
template <class Cmp>
bool merge_sort(std::vector<Value>& v, Cmp&& cmp) {
    size_t n = v.size();
    if (n < 2) return true;
    std::vector<Value> a = v, b(n);
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                std::optional<int> c = cmp(a[i], a[j]);
                if (!c) return false;
                b[k++] = *c <= 0 ? a[i++] : a[j++];
            }
            while (i < mid) b[k++] = a[i++];
            while (j < hi) b[k++] = a[j++];
        }
        a.swap(b);
    }
    v.swap(a);
    return true;
}

// The error the engine's array and map size limits give for `v`, if any.
std::optional<EvalError> size_check(CallContext& c, Value const& v);
// `v` as a function's result, or the size limit's error.
inline NativeResult sized(CallContext& c, Value v) {
    if (auto e = size_check(c, v)) return fail(std::move(*e));
    return v;
}
// Whether a sequence of `item_size`-byte items may grow to `n` items: within
// the array size limit, and within a fixed ceiling of memory either way, so a
// script cannot ask for more memory than the machine has.
std::optional<EvalError> grow_check(CallContext& c, int64_t n, size_t item_size = sizeof(Value));
// The error the engine's string size limit gives for a text of `bytes` bytes.
std::optional<EvalError> text_check(CallContext& c, size_t bytes);

// Reads an integer argument.
inline int64_t int_arg(Args a, size_t i) { return a[i]->deref().as_int(); }

}  // namespace platform::rhai::coll
