// The iteration functions of the lodash dispatcher: walks over the entries
// of a collection that call an iteratee per entry.
#include <algorithm>
#include <cmath>
#include <limits>

#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/deep_equal.h"
#include "domain/script/js/equality.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/utf16.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "domain/script/lodash/families.h"
#include "domain/script/lodash/iteratee.h"
#include "platform/rhai/std_string_text.h"

namespace domain::script::lodash {

namespace {

using rhai::Kind;
using rhai::Value;
using Values = std::vector<Value>;

// The entries of the subject with the iteratee of argument 1 applied.
struct Walk {
    // Members are initialized in the order they are declared, and the two below read c, so c has
    // to stay first. It is a reference: the Call must outlive the Walk.
    Call const& c;
    // Collected before the first callback runs, so a callback cannot change how many entries the
    // loop visits.
    std::vector<Entry> entries = collection_entries(c.subject);
    Iteratee iteratee = iteratee_arg(c.args);

    rhai::NativeResult apply(Entry const& e) const {
        return apply_iteratee(c.ctx, iteratee, e.value, key_value(e.key), c.subject);
    }
};

rhai::NativeResult for_each(Call const& c) {
    Walk w{c};
    for (auto const& e : w.entries) {
        auto r = w.apply(e);
        if (!r) return r;
        Value const* v = js::read_value(*r);
        // Only a real false stops the walk. Other falsy results, such as 0 or the undefined of a
        // callback without a return, let it go on.
        if (v && v->kind() == Kind::Bool && !v->as_bool()) break;
    }
    // The collection is the result also after an early stop; what the iteratee returned is
    // dropped.
    return c.subject;
}

rhai::NativeResult map(Call const& c) {
    Walk w{c};
    Values out;
    for (auto const& e : w.entries) {
        auto r = w.apply(e);
        if (!r) return r;
        // flatMap splices an array result in, one level deep: a callback giving [x, [x]] turns [1,
        // 2] into [1, [1], 2, [2]]. A result that is no array is pushed as map does it.
        if (c.name == "flatMap") {
            if (auto items = try_array(*r)) {
                out.insert(out.end(), items->begin(), items->end());
                // Checked here because a single callback result can add many items at once, while
                // the push below adds one per entry.
                if (out.size() > js_extras::max_array_items(c.ctx.engine()))
                    return platform::unexpected(js_extras::array_too_long());
                continue;
            }
        }
        out.push_back(std::move(*r));
    }
    return Value::array(std::move(out));
}

// One pass sorts the entries' own values, not the iteratee's results, into two lists. The name
// then picks the list to return; a name other than filter and reject gets both, the passing values
// first.
rhai::NativeResult select(Call const& c) {
    Walk w{c};
    Values yes, no;
    for (auto const& e : w.entries) {
        auto r = w.apply(e);
        if (!r) return r;
        (js::is_js_truthy(*r) ? yes : no).push_back(e.value);
    }
    if (c.name == "filter") return Value::array(std::move(yes));
    if (c.name == "reject") return Value::array(std::move(no));
    return Value::array({Value::array(std::move(yes)), Value::array(std::move(no))});
}

// lodash's toInteger: NaN 0, the infinities the largest numbers.
double lodash_integer(Value const& v) {
    double d = js::to_js_number(v);
    if (std::isnan(d)) return 0;
    // Truncates towards zero, so 2.7 gives 2 and -2.7 gives -2.
    return std::trunc(std::clamp(d, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max()));
}

// The position to start from: fromIndex counts from the end when negative;
// findLast starts at the last entry and never past it.
rhai::NativeResult find(Call const& c) {
    Walk w{c};
    // The four names differ in two independent choices: the direction of the walk, and whether the
    // key or the value of the hit is returned.
    bool backwards = c.name == "findLast" || c.name == "findLastIndex";
    bool want_key = c.name == "findIndex" || c.name == "findLastIndex";
    auto n = static_cast<double>(w.entries.size());
    Value from = c.arg(2);
    double start;
    if (!backwards) {
        start = js::read_value(from)->is_unit() || js::is_js_null(from) ? 0 : lodash_integer(from);
        // With 5 entries, -2 starts at index 3 and -9 is held at 0.
        if (start < 0) start = std::max(n + start, 0.0);
    } else {
        start = n - 1;
        if (!js::read_value(from)->is_unit()) {
            double i = lodash_integer(from);
            start = js::to_js_number(from) < 0 ? std::max(n + i, 0.0) : std::min(i, n - 1);
        }
    }
    // The counter is a double so that a backward walk can step below 0 and end; an unsigned index
    // would wrap round. A forward start at or past n runs no round at all.
    for (double k = start; backwards ? k >= 0 : k < n; k += backwards ? -1 : 1) {
        Entry const& e = w.entries[static_cast<std::size_t>(k)];
        auto r = w.apply(e);
        if (!r) return r;
        if (js::is_js_truthy(*r)) return want_key ? key_value(e.key) : e.value;
    }
    // Without a hit the index searches give -1 and the value searches give undefined.
    return want_key ? Value::integer(-1) : Value();
}

rhai::NativeResult some_or_every(Call const& c) {
    Walk w{c};
    bool some = c.name == "some";
    for (auto const& e : w.entries) {
        auto r = w.apply(e);
        if (!r) return r;
        bool truthy = js::is_js_truthy(*r);
        if (some && truthy) return Value::boolean(true);
        if (!some && !truthy) return Value::boolean(false);
    }
    // Reached when no entry decided the answer, so an empty collection gives false for some and
    // true for every.
    return Value::boolean(!some);
}

rhai::NativeResult reduce(Call const& c) {
    Iteratee it = iteratee_arg(c.args);
    auto const* f = std::get_if<ScriptFunction>(&it);
    // Only a script function can take an accumulator; the shorthand forms give undefined before
    // the entries are read.
    if (!f) return Value();
    auto entries = collection_entries(c.subject);
    std::size_t start = 0;
    Value acc;
    // The number of arguments decides, not their value: an explicit undefined as third argument is
    // used as the starting value. Without one the first value is the start, so summing [1, 2, 3]
    // calls the function twice, with (1, 2) and (3, 3), and gives 6.
    if (c.args.size() > 2) {
        acc = c.args[2];
    } else {
        if (entries.empty()) return Value();
        acc = entries[0].value;
        start = 1;
    }
    for (std::size_t i = start; i < entries.size(); ++i) {
        auto r = helpers::call_js_callback(c.ctx, f->fn,
                                           {acc, entries[i].value, key_value(entries[i].key), c.subject});
        if (!r) return r;
        acc = std::move(*r);
    }
    return acc;
}

// SameValueZero from fromIndex (counted from the end when negative); a text
// is searched with indexOf, in UTF-16 units.
rhai::NativeResult includes(Call const& c) {
    Value target = c.arg(1);
    Value from = c.arg(2);
    // A falsy fromIndex, such as undefined, null or NaN, means 0 and is not converted.
    double start = js::is_js_truthy(from) ? lodash_integer(from) : 0;
    if (Value const* v = js::read_value(c.subject); v && v->kind() == Kind::String) {
        std::u16string text = js::to_utf16(v->text());
        std::u16string needle = js::to_utf16(js::to_js_string(target));
        auto length = static_cast<double>(text.size());
        // For "hello" and -3 the search starts at 2, so "l" is found and "e" is not.
        if (start < 0) start = std::max(length + start, 0.0);
        // Runs before the cast to size_t, which a huge start would not fit. A start equal to the
        // length passes, so an empty needle is still found at the very end.
        if (start > length) return Value::boolean(false);
        return Value::boolean(text.find(needle, static_cast<std::size_t>(start)) != std::u16string::npos);
    }
    Values values = collection_values(c.subject);
    auto length = static_cast<double>(values.size());
    if (start < 0) start = std::max(length + start, 0.0);
    for (double i = start; i < length; ++i) {
        Value const& v = values[static_cast<std::size_t>(i)];
        // Strict equality says NaN differs from itself, so a pair of NaNs needs its own test to
        // count as equal.
        if (js::js_strict_equals(v, target) || (js::is_nan_float(v) && js::is_nan_float(target)))
            return Value::boolean(true);
    }
    return Value::boolean(false);
}

rhai::NativeResult times(Call const& c) {
    std::int64_t count = to_integer_or(c.subject, 0);
    // Compared before the first call, so an oversized count fails without running the callback.
    // Testing count > 0 first keeps a negative one from turning huge in the unsigned cast; it then
    // simply yields an empty array.
    if (count > 0 && static_cast<std::uint64_t>(count) > js_extras::max_array_items(c.ctx.engine()))
        return platform::unexpected(js_extras::array_too_long());
    Iteratee it = iteratee_arg(c.args);
    Values out;
    for (std::int64_t i = 0; i < count; ++i) {
        // The index is passed as the item; there is no key or collection, so those two arguments
        // are undefined.
        auto r = apply_iteratee(c.ctx, it, Value::integer(i), Value(), Value());
        if (!r) return r;
        out.push_back(std::move(*r));
    }
    return Value::array(std::move(out));
}

// Gives [key, value] arrays with the key as text: {a: 1} becomes [["a", 1]].
rhai::NativeResult to_pairs(Call const& c) {
    Values out;
    for (auto const& e : collection_entries(c.subject))
        out.push_back(Value::array({Value::string(key_text(e.key)), e.value}));
    return Value::array(std::move(out));
}

}  // namespace

// Names in one list share a handler that tells them apart by c.name. A name added to a list
// without a matching test in its handler takes that handler's default, for example a forward
// search for the value in find.
void add_iteration_functions(Table& t) {
    for (auto n : {"forEach", "each"}) t[n] = for_each;
    for (auto n : {"map", "flatMap"}) t[n] = map;
    for (auto n : {"filter", "reject", "partition"}) t[n] = select;
    for (auto n : {"find", "findLast", "findIndex", "findLastIndex"}) t[n] = find;
    for (auto n : {"some", "every"}) t[n] = some_or_every;
    t["reduce"] = reduce;
    t["includes"] = includes;
    t["times"] = times;
    for (auto n : {"toPairs", "entries"}) t[n] = to_pairs;
}

}  // namespace domain::script::lodash
