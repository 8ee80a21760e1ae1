// The standard package for arrays: element access with index clamping,
// in-place editing, slices, searching, callbacks (filter, map, reduce...) and
// sorting.
#include <string>

#include "platform/rhai/engine.h"
#include "platform/rhai/packages.h"
#include "platform/rhai/std_coll_util.h"
#include "platform/rhai/std_register.h"

namespace platform::rhai {

namespace {

using namespace coll;

// Implements the array functions that scripts call, as helpers over a vector of Value that
// `register_array_package` binds to names and parameter kinds. Natives receive pointers to their
// arguments, with the receiver in `a[0]`: readers go through `items_of`, while `own_items`
// unshares the array before a change. `each_element` and `reduce` walk a held copy, whereas
// `drain_where` and `for_each` edit the receiver and unshare it again after a callback has run.
// Sorting orders a separate vector and stores or returns it only on success. Changes that can add
// data end in `checked`, which reports an array that fails the size check.
std::vector<Value> const& items_of(Args a) { return a[0]->deref().items(); }

// The receiver of an in-place function, unshared so the change stays local.
std::vector<Value>& own_items(Args a) {
    Value& v = a[0]->deref_mut();
    v.make_unique();
    return v.items();
}

// Runs after the change has been made, so a failed check returns the error but does not roll the
// array back. Callers with nothing to return leave `result` at its default.
NativeResult checked(CallContext& c, Args a, Value result = {}) {
    if (auto e = size_check(c, a[0]->deref())) return fail(std::move(*e));
    return result;
}

// The slice must already fit the vector: start plus len may equal the size but not pass it. The
// iterators are built without a check, so script numbers have to go through `offset_len` or
// `range_slice` first.
Value slice_copy(std::vector<Value> const& v, Slice s) {
    return Value::array(std::vector<Value>(v.begin() + static_cast<std::ptrdiff_t>(s.start),
                                           v.begin() + static_cast<std::ptrdiff_t>(s.start + s.len)));
}

// Moves the slice out, then erases the moved-from gap. With [a, b, c, d], start 1 and len 2, it
// returns [b, c] and leaves [a, d]. The slice must lie inside the vector, as for `slice_copy`.
Value drain_slice(std::vector<Value>& v, Slice s) {
    auto from = v.begin() + static_cast<std::ptrdiff_t>(s.start);
    std::vector<Value> out(std::make_move_iterator(from),
                           std::make_move_iterator(from + static_cast<std::ptrdiff_t>(s.len)));
    v.erase(from, from + static_cast<std::ptrdiff_t>(s.len));
    return Value::array(std::move(out));
}

// Keeps the slice and returns everything around it.
Value retain_slice(std::vector<Value>& v, Slice s) {
    // With six elements, start 2 and len 3, elements 0, 1 and 5 go to the result and 2, 3, 4 stay.
    // The length must not exceed the size, or the subtraction in `reserve` would wrap around.
    std::vector<Value> out;
    out.reserve(v.size() - s.len);
    for (size_t i = 0; i < v.size(); ++i)
        if (i < s.start || i >= s.start + s.len) out.push_back(std::move(v[i]));
    // The tail is cut before the head because both positions are counted in the original layout;
    // erasing the head first would shift the end of the slice.
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(s.start + s.len), v.end());
    v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(s.start));
    return Value::array(std::move(out));
}

// Replaces the slice with the given elements: [1, 2, 3, 4] with start 1, len 2 and [9] becomes [1,
// 9, 4]. An empty array simply takes over the new elements, and a start at or past the end
// appends. `with` must not refer to `v` itself, because `v` is erased from before `with` is read;
// callers pass a copy.
void splice_at(std::vector<Value>& v, Slice s, std::vector<Value> const& with) {
    if (v.empty()) {
        v = with;
        return;
    }
    if (s.start >= v.size()) {
        v.insert(v.end(), with.begin(), with.end());
        return;
    }
    auto from = v.begin() + static_cast<std::ptrdiff_t>(s.start);
    v.erase(from, from + static_cast<std::ptrdiff_t>(s.len));
    // The position is computed afresh, since the erase above invalidated `from`.
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(s.start), with.begin(), with.end());
}

// Removes (drain) or keeps (retain) the elements the predicate accepts; the
// predicate sees each element by reference and its original index. On an
// error the array keeps every element not removed so far.
NativeResult drain_where(CallContext& c, Args a, bool remove_matches, char const* name) {
    Value& arr = a[0]->deref_mut();
    arr.make_unique();
    Value fn = a[1]->deref();
    std::vector<Value> removed;
    // `w` is where the next kept element goes and `x` the one being tested, with w never above x.
    // Draining the even numbers from [1, 2, 3, 4] ends with w = 2, the array [1, 3] and the result
    // [2, 4].
    size_t w = 0, x = 0;
    for (; x < arr.items().size(); ++x) {
        // The element is moved out for the call and handed over by pointer, so what the predicate
        // writes to it is kept, whether it ends up in the array or in `removed`.
        Value elem = std::move(arr.items()[x]);
        NativeResult r =
            call_back(c, fn, name, &elem, {}, {Value::integer(static_cast<int64_t>(x))}, size_t{0});
        // The callback may have made another holder share the array or changed its length, so it
        // is unshared again and its items and size are looked up anew.
        arr.make_unique();
        auto& v = arr.items();
        if (x >= v.size()) break;
        if (!r) {
            v[x] = std::move(elem);
            // Closes the gap between the kept elements and the one just put back. With five
            // elements, w = 1 and x = 3, positions 1 and 2 are erased, leaving the kept element,
            // the failing one and the untested last one.
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(w), v.begin() + static_cast<std::ptrdiff_t>(x));
            return r;
        }
        // One test serves both functions: drain passes true and removes what is accepted, retain
        // passes false and removes what is rejected. Both return the removed elements.
        if (truthy(*r) == remove_matches)
            removed.push_back(std::move(elem));
        else
            v[w++] = std::move(elem);
    }
    arr.items().resize(w);
    return checked(c, a, Value::array(std::move(removed)));
}

// The arguments a callback may take after the element: its index, and the
// whole array where the engine passes it too.
std::vector<Value> element_extras(CallContext& c, size_t i, Value const& array) {
    std::vector<Value> extras{Value::integer(static_cast<int64_t>(i))};
    if (c.engine().callbacks_take_the_array) extras.push_back(array);
    return extras;
}

// Calls `fn` on each element as the filter-style functions do: element as
// `this` or first argument, index as the optional second. `step` gets the
// index, the element as it was before the call, and the result, and says
// whether to go on.
template <class Step>
NativeResult each_element(CallContext& c, Value const& arr, Value const& fn, char const* name, size_t from,
                          Step&& step) {
    Value keep = arr.deref();  // a copy, so the loop is not disturbed by writes
    auto const& v = keep.items();
    for (size_t i = from; i < v.size(); ++i) {
        // The callback works on its own copy, so its writes reach neither the array nor `step`,
        // which is given `v[i]`.
        Value elem = v[i];
        NativeResult r = call_back(c, fn, name, &elem, {}, element_extras(c, i, keep), size_t{0});
        if (!r) return r;
        // Stopping early is still a success. The return value carries nothing; callers take their
        // answer from the variables that `step` captures, and check the result only for an error.
        if (!step(i, v[i], *r)) break;
    }
    return Value();
}

// Turns a script index into a position to search from. Only the start is used, hence the length of
// 0. It may equal the array size, in which case the search loops run no pass.
size_t start_arg(Args a, size_t i) {
    auto const& v = items_of(a);
    return offset_len(v.size(), int_arg(a, i), 0).start;
}

// The -1 stays in place when nothing is accepted or `from` is at the end, so scripts see it as
// "not found". The reported index counts from the start of the array, not from `from`.
NativeResult index_of_fn(CallContext& c, Args a, size_t from) {
    int64_t found = -1;
    auto r = each_element(c, *a[0], a[1]->deref(), "index_of", from,
                          [&](size_t i, Value const&, Value const& res) {
                              if (!accepted(c, res)) return true;
                              found = static_cast<int64_t>(i);
                              return false;
                          });
    if (!r) return r;
    return Value::integer(found);
}

// Gives back the element as it was before the call, so changes the callback makes to it do not
// show. Without a match the result is a default Value, not an error.
NativeResult find_fn(CallContext& c, Args a, size_t from) {
    Value found;
    auto r =
        each_element(c, *a[0], a[1]->deref(), "find", from, [&](size_t, Value const& elem, Value const& res) {
            if (!accepted(c, res)) return true;
            found = elem;
            return false;
        });
    if (!r) return r;
    return found;
}

NativeResult find_map_fn(CallContext& c, Args a, size_t from) {
    Value found;
    auto r =
        each_element(c, *a[0], a[1]->deref(), "find_map", from, [&](size_t, Value const&, Value const& res) {
            // Only unit means "keep looking". A result of `false` therefore counts as found,
            // unlike in `find`, and what is returned is the callback's result rather than the
            // element.
            if (res.is_unit()) return true;
            found = res;
            return false;
        });
    if (!r) return r;
    return found;
}

NativeResult index_of_value(CallContext& c, Args a, size_t from) {
    Value keep = a[0]->deref();
    auto const& v = keep.items();
    for (size_t i = from; i < v.size(); ++i) {
        auto eq = elements_equal(c, v[i], *a[1]);
        // A comparison that fails ends the search with its error instead of counting as unequal;
        // `dedup` treats the same failure as a difference.
        if (!eq) return fail(std::move(eq.error()));
        if (*eq) return Value::integer(static_cast<int64_t>(i));
    }
    return Value::integer(-1);
}

// Threads `acc` through the calls: it is moved into each one and replaced by the result, so adding
// up [1, 2, 3] from 0 gives 1, 3, 6. Without an initial value the first call gets a default Value,
// not the first element. An empty array returns `acc` as it came in.
NativeResult reduce(CallContext& c, Args a, Value acc, bool reverse) {
    Value keep = a[0]->deref();
    auto const& v = keep.items();
    Value fn = a[1]->deref();
    char const* name = reverse ? "reduce_rev" : "reduce";
    for (size_t k = 0; k < v.size(); ++k) {
        // Reverse order changes only the walk, and the callback still gets the original index: for
        // three elements k = 0, 1, 2 visits i = 2, 1, 0.
        size_t i = reverse ? v.size() - 1 - k : k;
        Value elem = v[i];
        NativeResult r =
            call_back(c, fn, name, &elem, {std::move(acc)}, element_extras(c, i, keep), size_t{1});
        if (!r) return r;
        acc = std::move(*r);
    }
    return acc;
}

// ---- sorting ----

int cmp3(auto x, auto y) { return x < y ? -1 : y < x ? 1 : 0; }

// Order of two elements of one built-in kind; floats that do not compare
// (NaN) count as equal.
int builtin_cmp(Value const& ra, Value const& rb) {
    Value const& a = ra.deref();
    Value const& b = rb.deref();
    // Only the kind of `a` is looked at, so both must be of one kind; `sort_builtin` checks that
    // first. Unit values land in the default case and all compare equal.
    switch (a.kind()) {
        case Kind::Int: return cmp3(a.as_int(), b.as_int());
        case Kind::Char: return cmp3(a.as_char(), b.as_char());
        case Kind::Float: return cmp3(a.as_float(), b.as_float());
        case Kind::String: {
            int r = a.text().compare(b.text());
            return r < 0 ? -1 : r > 0 ? 1 : 0;
        }
        case Kind::Bool: return cmp3(a.as_bool(), b.as_bool());
        default: return 0;
    }
}

// All kinds are checked against the first element before anything moves, so an error leaves the
// vector in its old order. Int and float do not mix: [1, 2.0] is refused. Fewer than two elements
// succeed whatever their kind, as there is nothing to compare.
std::optional<EvalError> sort_builtin(std::vector<Value>& v, bool descending) {
    if (v.size() < 2) return std::nullopt;
    Kind k = v[0].deref().kind();
    for (auto const& x : v)
        if (x.deref().kind() != k)
            return make_error(ErrorKind::FunctionNotFound,
                              "Function not found: elements of different types cannot be sorted");
    if (k != Kind::Int && k != Kind::Char && k != Kind::Float && k != Kind::String && k != Kind::Bool &&
        k != Kind::Unit)
        return make_error(
            ErrorKind::FunctionNotFound,
            "Function not found: elements of " + std::string(type_name(v[0])) + " cannot be sorted");
    merge_sort(v, [&](Value const& x, Value const& y) -> std::optional<int> {
        // Descending order swaps the operands, so equal elements still give 0. For 1 and 3 it
        // compares 3 with 1, gets 1, and so places the 1 after the 3.
        return descending ? builtin_cmp(y, x) : builtin_cmp(x, y);
    });
    return std::nullopt;
}

// A comparator returns an integer (its sign) or a bool (true: first goes
// first); anything else, or a failing call, orders by kind. Errors that must
// stop the run stop the sort.
std::optional<EvalError> sort_with(CallContext& c, std::vector<Value>& v, Value const& fn) {
    std::optional<EvalError> stop;
    merge_sort(v, [&](Value const& x, Value const& y) -> std::optional<int> {
        NativeResult r = c.call_fn_ptr(fn, {x, y});
        if (r) {
            Value const& res = r->deref();
            // Only the sign counts, so 7 becomes 1 and -3 becomes -1. A bool cannot say "equal":
            // false always means that the second goes first.
            if (res.kind() == Kind::Int) return cmp3(res.as_int(), int64_t{0});
            if (res.kind() == Kind::Bool) return res.as_bool() ? -1 : 1;
        } else if (!r.error().catchable()) {
            // The comparator can only return an order or nothing, so the error travels out through
            // `stop` while the empty result ends the sort. The vector may be partly ordered by
            // then, which is why callers pass a copy.
            stop = std::move(r.error());
            return std::nullopt;
        }
        return cmp3(static_cast<int>(x.deref().kind()), static_cast<int>(y.deref().kind()));
    });
    return stop;
}

// ---- registration ----

NativeFn by_name(size_t idx, NativeFn f) {
    // Wraps `f` so that a string at `idx` arrives as a function pointer made from its text. Only
    // the local list of pointers is altered; the others still point at the caller's values, so
    // in-place functions change the real array. `fn` lives on this frame and is valid only until
    // `f` returns.
    return [idx, f = std::move(f)](CallContext& c, Args a) -> NativeResult {
        std::vector<Value*> v(a.begin(), a.end());
        Value fn = Value::fn(a[idx]->deref().text());
        v[idx] = &fn;
        return f(c, v);
    };
}

// Extends the shared registration helper with callback functions; `register_array_package` makes
// all its registrations through it.
struct Reg : reg::Reg {
    // A function taking a callback at `idx`, also callable with the
    // callback's name as a string.
    void cb(char const* name, std::vector<P> ps, size_t idx, NativeFn f, bool in_place = false) {
        // Two overloads are registered from one signature, differing only in the kind at `idx`.
        // `ps` and `f` are copied for the string form first, because the second registration moves
        // them away.
        auto named = ps;
        named[idx] = P::of(Kind::String);
        e.register_fn(name, std::move(named), by_name(idx, f), in_place, !in_place);
        e.register_fn(name, std::move(ps), std::move(f), in_place, !in_place);
    }
};

// The slice functions are registered once per range kind with the same bodies; `range_slice` is
// handed the range value itself.
constexpr Kind kRanges[] = {Kind::Range, Kind::RangeInclusive};

}  // namespace

// Binds the functions by name and parameter kinds, so one name can have several overloads. `r.fn`
// is used for functions that leave the receiver alone, `r.mut` for those that change it, and
// `r.cb` adds the form that takes the callback's name. Parameter positions in the lists match the
// indexes into `a`, so the two must be changed together.
void register_array_package(Engine& e) {
    Reg r{e};
    P arr = P::of(Kind::Array), i64 = P::of(Kind::Int), any = P::any_value(), fnp = P::of(Kind::Fn);

    for (char const* name : {"is_empty", "get$is_empty"})
        r.fn(name, {arr},
             [](CallContext&, Args a) -> NativeResult { return Value::boolean(items_of(a).empty()); });
    r.fn("get", {arr, i64}, [](CallContext&, Args a) -> NativeResult {
        auto const& v = items_of(a);
        Slice s = offset_len(v.size(), int_arg(a, 1), 0);
        // A start at the end of the array, which includes any index into an empty one, yields a
        // default Value instead of an error.
        return s.start < v.size() ? v[s.start] : Value();
    });
    r.mut("set", {arr, i64, any}, [](CallContext& c, Args a) -> NativeResult {
        auto& v = own_items(a);
        Slice s = offset_len(v.size(), int_arg(a, 1), 0);
        // A position at the end is silently ignored: `set` never makes the array longer.
        if (s.start >= v.size()) return Value();
        v[s.start] = a[2]->deref();
        return checked(c, a);
    });
    r.mut("append", {arr, arr}, [](CallContext& c, Args a) -> NativeResult {
        // The other array is copied before the receiver is unshared and extended, so appending an
        // array to itself works: [1, 2] becomes [1, 2, 1, 2].
        Value other = a[1]->deref();
        auto& v = own_items(a);
        // The new element count is checked before any memory is taken; `checked` then looks at the
        // finished array.
        if (auto err = grow_check(c, static_cast<int64_t>(v.size() + other.items().size())))
            return fail(std::move(*err));
        v.insert(v.end(), other.items().begin(), other.items().end());
        return checked(c, a);
    });
    r.mut("insert", {arr, i64, any}, [](CallContext& c, Args a) -> NativeResult {
        auto& v = own_items(a);
        Slice s = offset_len(v.size(), int_arg(a, 1), 0);
        // Unlike in `set`, a start equal to the size is valid here and adds the value at the end.
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(s.start), a[2]->deref());
        return checked(c, a);
    });
    r.mut("pad", {arr, i64, any}, [](CallContext& c, Args a) -> NativeResult {
        int64_t n = int_arg(a, 1);
        // The sign is tested before the cast, since a negative number would turn into a huge
        // unsigned one. An array that is long enough already returns here without being unshared;
        // one of size 3 padded to 5 gains two elements.
        if (n <= 0 || static_cast<uint64_t>(n) <= items_of(a).size()) return Value();
        if (auto err = grow_check(c, n)) return fail(std::move(*err));
        own_items(a).resize(static_cast<size_t>(n), a[2]->deref());
        return checked(c, a);
    });
    r.mut("pop", {arr}, [](CallContext&, Args a) -> NativeResult {
        auto& v = own_items(a);
        if (v.empty()) return Value();
        Value out = std::move(v.back());
        v.pop_back();
        return out;
    });
    r.mut("shift", {arr}, [](CallContext&, Args a) -> NativeResult {
        auto& v = own_items(a);
        if (v.empty()) return Value();
        Value out = std::move(v.front());
        v.erase(v.begin());
        return out;
    });
    r.mut("remove", {arr, i64}, [](CallContext&, Args a) -> NativeResult {
        auto& v = own_items(a);
        auto i = index_from_end(v.size(), int_arg(a, 1));
        // Without a usable index nothing is removed and the script gets a default Value.
        if (!i) return Value();
        Value out = std::move(v[*i]);
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(*i));
        return out;
    });
    r.mut("clear", {arr}, [](CallContext&, Args a) -> NativeResult {
        own_items(a).clear();
        return Value();
    });
    r.mut("truncate", {arr, i64}, [](CallContext&, Args a) -> NativeResult {
        int64_t n = int_arg(a, 1);
        auto& v = own_items(a);
        // Zero or less empties the array and a length at or above the size changes nothing.
        // Otherwise the first n stay: [1, 2, 3, 4] truncated to 2 is [1, 2].
        if (n <= 0)
            v.clear();
        else if (static_cast<uint64_t>(n) < v.size())
            v.resize(static_cast<size_t>(n));
        return Value();
    });
    r.mut("chop", {arr, i64}, [](CallContext&, Args a) -> NativeResult {
        int64_t n = int_arg(a, 1);
        auto& v = own_items(a);
        // The mirror of `truncate`, keeping the last n: [1, 2, 3, 4] chopped to 2 is [3, 4].
        if (n <= 0)
            v.clear();
        else if (static_cast<uint64_t>(n) < v.size())
            v.erase(v.begin(), v.end() - n);
        return Value();
    });
    r.mut("reverse", {arr}, [](CallContext&, Args a) -> NativeResult {
        auto& v = own_items(a);
        std::reverse(v.begin(), v.end());
        return Value();
    });

    // ---- slices ----
    auto extract = [](Args a, int64_t start, int64_t len) -> NativeResult {
        auto const& v = items_of(a);
        if (v.empty() || len <= 0) return Value::array();
        return slice_copy(v, offset_len(v.size(), start, len));
    };
    // The two-argument form asks for the largest possible length, meaning "to the end", and relies
    // on `offset_len` to cut it to what is left after the start.
    r.fn("extract", {arr, i64},
         [extract](CallContext&, Args a) { return extract(a, int_arg(a, 1), INT64_MAX); });
    r.fn("extract", {arr, i64, i64},
         [extract](CallContext&, Args a) { return extract(a, int_arg(a, 1), int_arg(a, 2)); });
    r.mut("split", {arr, i64}, [](CallContext&, Args a) -> NativeResult {
        if (items_of(a).empty()) return Value::array();
        auto& v = own_items(a);
        // Takes everything from the index on and leaves the front in place: splitting [1, 2, 3, 4]
        // at 1 returns [2, 3, 4] and leaves [1].
        Slice s = offset_len(v.size(), int_arg(a, 1), INT64_MAX);
        return drain_slice(v, s);
    });
    r.mut("splice", {arr, i64, i64, arr}, [](CallContext& c, Args a) -> NativeResult {
        // Held separately because the inserted array may be the receiver itself, which `splice_at`
        // does not allow.
        Value with = a[3]->deref();
        auto& v = own_items(a);
        splice_at(v, offset_len(v.size(), int_arg(a, 1), int_arg(a, 2)), with.items());
        return checked(c, a);
    });
    r.mut("drain", {arr, i64, i64}, [](CallContext&, Args a) -> NativeResult {
        int64_t len = int_arg(a, 2);
        if (items_of(a).empty() || len <= 0) return Value::array();
        auto& v = own_items(a);
        return drain_slice(v, offset_len(v.size(), int_arg(a, 1), len));
    });
    r.mut("retain", {arr, i64, i64}, [](CallContext&, Args a) -> NativeResult {
        int64_t len = int_arg(a, 2);
        // A length of zero or less keeps the whole array and returns an empty one; it does not
        // mean "retain nothing". The test for an empty slice below gives the same result when the
        // start is at the end.
        if (items_of(a).empty() || len <= 0) return Value::array();
        auto& v = own_items(a);
        Slice s = offset_len(v.size(), int_arg(a, 1), len);
        if (s.len == 0) return Value::array();
        return retain_slice(v, s);
    });
    for (Kind rk : kRanges) {
        P rng = P::of(rk);
        r.fn("extract", {arr, rng}, [](CallContext&, Args a) -> NativeResult {
            auto const& v = items_of(a);
            if (v.empty()) return Value::array();
            return slice_copy(v, range_slice(v.size(), *a[1]));
        });
        r.mut("splice", {arr, rng, arr}, [](CallContext& c, Args a) -> NativeResult {
            Value with = a[2]->deref();
            auto& v = own_items(a);
            splice_at(v, range_slice(v.size(), *a[1]), with.items());
            return checked(c, a);
        });
        r.mut("drain", {arr, rng}, [](CallContext&, Args a) -> NativeResult {
            if (items_of(a).empty()) return Value::array();
            auto& v = own_items(a);
            return drain_slice(v, range_slice(v.size(), *a[1]));
        });
        r.mut("retain", {arr, rng}, [](CallContext&, Args a) -> NativeResult {
            if (items_of(a).empty()) return Value::array();
            auto& v = own_items(a);
            Slice s = range_slice(v.size(), *a[1]);
            if (s.len == 0) return Value::array();
            return retain_slice(v, s);
        });
    }

    // ---- callbacks ----
    r.cb(
        "drain", {arr, fnp}, 1, [](CallContext& c, Args a) { return drain_where(c, a, true, "drain"); },
        true);
    r.cb(
        "retain", {arr, fnp}, 1, [](CallContext& c, Args a) { return drain_where(c, a, false, "retain"); },
        true);
    r.cb("filter", {arr, fnp}, 1, [](CallContext& c, Args a) -> NativeResult {
        std::vector<Value> out;
        auto res = each_element(c, *a[0], a[1]->deref(), "filter", 0,
                                [&](size_t, Value const& elem, Value const& ok) {
                                    // Collects the element as it was before the call, so a
                                    // predicate that writes to its element does not alter the
                                    // result.
                                    if (accepted(c, ok)) out.push_back(elem);
                                    return true;
                                });
        if (!res) return res;
        return Value::array(std::move(out));
    });
    r.cb("map", {arr, fnp}, 1, [](CallContext& c, Args a) -> NativeResult {
        std::vector<Value> out;
        auto res = each_element(c, *a[0], a[1]->deref(), "map", 0, [&](size_t, Value const&, Value const& v) {
            out.push_back(v);
            return true;
        });
        if (!res) return res;
        // Callback results can be larger than the elements they replace, so the new array goes
        // through `sized` before it is returned.
        return sized(c, Value::array(std::move(out)));
    });
    r.mut("for_each", {arr, fnp}, [](CallContext& c, Args a) -> NativeResult {
        Value& arr = a[0]->deref_mut();
        Value fn = a[1]->deref();
        // The size is read again on each pass, because the callback may shorten or extend the
        // array while the loop runs.
        for (size_t i = 0; i < arr.items().size(); ++i) {
            arr.make_unique();
            // The element is moved out, passed by pointer and put back, which is how changes made
            // by the callback reach the array. It is restored before the error test, so a failing
            // call does not lose it, and dropped only if its slot no longer exists.
            Value elem = std::move(arr.items()[i]);
            NativeResult res = call_back(c, fn, "for_each", &elem, {},
                                         {Value::integer(static_cast<int64_t>(i))}, std::nullopt);
            arr.make_unique();
            if (i < arr.items().size()) arr.items()[i] = std::move(elem);
            if (!res) return res;
        }
        return checked(c, a);
    });
    r.cb("some", {arr, fnp}, 1, [](CallContext& c, Args a) -> NativeResult {
        bool found = false;
        auto res =
            each_element(c, *a[0], a[1]->deref(), "some", 0, [&](size_t, Value const&, Value const& v) {
                // Holds the verdict of the latest call; as the loop stops at the first acceptance,
                // that is also the final answer. An empty array gives false here and true in
                // `all`.
                found = accepted(c, v);
                return !found;
            });
        if (!res) return res;
        return Value::boolean(found);
    });
    r.cb("all", {arr, fnp}, 1, [](CallContext& c, Args a) -> NativeResult {
        bool every = true;
        auto res = each_element(c, *a[0], a[1]->deref(), "all", 0, [&](size_t, Value const&, Value const& v) {
            every = accepted(c, v);
            return every;
        });
        if (!res) return res;
        return Value::boolean(every);
    });
    // Only a function pointer is a callback here: `index_of("x")` looks for
    // the text, as the reference engine does.
    r.fn("index_of", {arr, fnp}, [](CallContext& c, Args a) { return index_of_fn(c, a, 0); });
    r.fn("index_of", {arr, fnp, i64}, [](CallContext& c, Args a) -> NativeResult {
        // An empty array is answered before `start_arg` works out a position in it.
        if (items_of(a).empty()) return Value::integer(-1);
        return index_of_fn(c, a, start_arg(a, 2));
    });
    r.fn("find", {arr, fnp}, [](CallContext& c, Args a) { return find_fn(c, a, 0); });
    r.fn("find", {arr, fnp, i64}, [](CallContext& c, Args a) { return find_fn(c, a, start_arg(a, 2)); });
    r.fn("find_map", {arr, fnp}, [](CallContext& c, Args a) { return find_map_fn(c, a, 0); });
    r.fn("find_map", {arr, fnp, i64},
         [](CallContext& c, Args a) { return find_map_fn(c, a, start_arg(a, 2)); });
    r.cb("reduce", {arr, fnp}, 1, [](CallContext& c, Args a) { return reduce(c, a, Value(), false); });
    r.cb("reduce", {arr, fnp, any}, 1,
         [](CallContext& c, Args a) { return reduce(c, a, a[2]->deref(), false); });
    r.cb("reduce_rev", {arr, fnp}, 1, [](CallContext& c, Args a) { return reduce(c, a, Value(), true); });
    r.cb("reduce_rev", {arr, fnp, any}, 1,
         [](CallContext& c, Args a) { return reduce(c, a, a[2]->deref(), true); });
    r.fn("zip", {arr, arr, fnp}, [](CallContext& c, Args a) -> NativeResult {
        Value x = a[0]->deref(), y = a[1]->deref(), fn = a[2]->deref();
        // Pairs are formed up to the shorter array, so sizes 3 and 5 give three calls. Both
        // elements are passed as plain arguments, and no element is bound for the call.
        size_t n = std::min(x.items().size(), y.items().size());
        std::vector<Value> out;
        for (size_t i = 0; i < n; ++i) {
            NativeResult res = call_back(c, fn, "zip", nullptr, {x.items()[i], y.items()[i]},
                                         {Value::integer(static_cast<int64_t>(i))}, std::nullopt);
            if (!res) return res;
            out.push_back(std::move(*res));
        }
        return sized(c, Value::array(std::move(out)));
    });

    // ---- searching ----
    r.fn("contains", {arr, any}, [](CallContext& c, Args a) -> NativeResult {
        auto r = index_of_value(c, a, 0);
        if (!r) return r;
        return Value::boolean(r->as_int() >= 0);
    });
    r.fn("index_of", {arr, any}, [](CallContext& c, Args a) { return index_of_value(c, a, 0); });
    r.fn("index_of", {arr, any, i64}, [](CallContext& c, Args a) -> NativeResult {
        if (items_of(a).empty()) return Value::integer(-1);
        return index_of_value(c, a, start_arg(a, 2));
    });

    // ---- duplicates and order ----
    r.mut("dedup", {arr}, [](CallContext& c, Args a) -> NativeResult {
        auto& v = own_items(a);
        std::vector<Value> out;
        // Compares with the last element kept, so only neighbouring repeats collapse: [1, 1, 2, 1]
        // becomes [1, 2, 1]. A comparison that fails counts as different and keeps the element.
        for (auto& x : v) {
            if (!out.empty()) {
                auto eq = elements_equal(c, out.back(), x);
                if (eq && *eq) continue;
            }
            out.push_back(std::move(x));
        }
        v = std::move(out);
        return Value();
    });
    r.cb(
        "dedup", {arr, fnp}, 1,
        [](CallContext& c, Args a) -> NativeResult {
            Value fn = a[1]->deref();
            auto& v = own_items(a);
            // The elements leave the receiver while the callback runs, so nothing a script does to
            // the array can disturb the loop. The receiver has to be refilled on both ways out,
            // through a fresh `own_items`, and that overwrites whatever the callback stored there.
            std::vector<Value> in = std::move(v), out;
            for (size_t i = 0; i < in.size(); ++i) {
                if (!out.empty()) {
                    NativeResult same = c.call_fn_ptr(fn, {out.back(), in[i]});
                    if (!same && !same.error().catchable()) {
                        // An error that must stop the run still puts the current and the remaining
                        // elements back, so only those already found to be repeats are gone. A
                        // catchable error just counts as "not the same".
                        for (size_t k = i; k < in.size(); ++k) out.push_back(std::move(in[k]));
                        own_items(a) = std::move(out);
                        return same;
                    }
                    if (same && truthy(*same)) continue;
                }
                out.push_back(std::move(in[i]));
            }
            own_items(a) = std::move(out);
            return Value();
        },
        true);
    for (auto [name, desc] : {std::pair{"sort", false}, std::pair{"sort_desc", true}}) {
        // The init capture gives the lambda its own copy of the flag, since the loop variable is
        // gone by the time a script calls it.
        r.mut(name, {arr}, [desc = desc](CallContext&, Args a) -> NativeResult {
            if (items_of(a).size() < 2) return Value();
            // Sorts a copy and stores it only on success, so a refused sort leaves the receiver as
            // it was.
            std::vector<Value> v = items_of(a);
            if (auto err = sort_builtin(v, desc)) return fail(std::move(*err));
            own_items(a) = std::move(v);
            return Value();
        });
    }
    for (auto [name, desc] : {std::pair{"order", false}, std::pair{"order_desc", true}}) {
        r.fn(name, {arr}, [desc = desc](CallContext&, Args a) -> NativeResult {
            // The variants named `order` leave the receiver alone and return the sorted copy.
            std::vector<Value> v = items_of(a);
            if (auto err = sort_builtin(v, desc)) return fail(std::move(*err));
            return Value::array(std::move(v));
        });
    }
    for (char const* name : {"sort", "sort_by"}) {
        r.cb(
            name, {arr, fnp}, 1,
            [](CallContext& c, Args a) -> NativeResult {
                // With fewer than two elements the comparator is never called, so even one that
                // would fail has no effect.
                if (items_of(a).size() < 2) return Value();
                std::vector<Value> v = items_of(a);
                if (auto err = sort_with(c, v, a[1]->deref())) return fail(std::move(*err));
                // The receiver is written only now, so a comparator that reads the array during
                // the sort does not see it half ordered, and an error that stops the sort leaves
                // the elements in place.
                own_items(a) = std::move(v);
                return Value();
            },
            true);
    }
    for (char const* name : {"order", "order_by"}) {
        r.cb(name, {arr, fnp}, 1, [](CallContext& c, Args a) -> NativeResult {
            std::vector<Value> v = items_of(a);
            if (auto err = sort_with(c, v, a[1]->deref())) return fail(std::move(*err));
            return Value::array(std::move(v));
        });
    }
}

}  // namespace platform::rhai
