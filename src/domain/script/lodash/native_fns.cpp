/*
 * Registers native functions that scripts call by name, on top of a few local helpers for JSON
 * lookup, list search, flattening and ranges. The lambdas take their arguments as const references
 * or plain values and build new results, and they keep no state between calls. Array limits come
 * from the engine of the current call, and register_native_fns passes array_too_long along with
 * every registration. Unlike the dispatcher's handlers, which work on a Call, these functions
 * receive their arguments already split into typed parameters.
 */
#include "domain/script/lodash/native_fns.h"

#include <cmath>
#include <limits>
#include <unordered_set>

#include "domain/script/helpers/header_lists.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/deep_equal.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "platform/rhai/typed.h"

namespace domain::script::lodash {

namespace {

namespace rhai = platform::rhai;
using rhai::Kind;
using rhai::Value;
using Values = std::vector<Value>;

// Converts the whole object to JSON for each lookup. Leading "$" signs are stripped first and
// leading dots after them, so "$.a.b" and "a.b" reach the same place, while ".$a" keeps its "$".
std::optional<platform::json::Value> json_at(Value const& object, std::string_view path) {
    while (path.starts_with('$')) path.remove_prefix(1);
    while (path.starts_with('.')) path.remove_prefix(1);
    return helpers::json_value_at_path(js::js_value_to_json(object), path);
}

// A linear scan by deep equality, so two separate maps {a: 1} count as the same value. Callers
// that use it per element take time in proportion to the product of both lengths.
bool list_contains_equal(Values const& list, Value const& v) {
    for (auto const& x : list)
        if (js::js_deep_equal(x, v)) return true;
    return false;
}

// Arrays among the values give their elements, one level deep.
Values flatten_one_level(Values const& values) {
    // [1, [2, [3]]] becomes [1, 2, [3]].
    Values out;
    for (auto const& v : values) {
        Value const* p = js::read_value(v);
        if (p && p->kind() == Kind::Array)
            out.insert(out.end(), p->items().begin(), p->items().end());
        else
            out.push_back(v);
    }
    return out;
}

// Anything but an array counts as an empty list, which lets the callers skip a kind test of their
// own. The items are returned as a copy.
Values plain_items(Value const& v) {
    Value const* p = js::read_value(v);
    return p && p->kind() == Kind::Array ? p->items() : Values{};
}

rhai::Map pick_or_omit(rhai::Map const& object, Values const& keys, bool pick) {
    // Keys are compared as text, since the keys of a map are texts.
    std::unordered_set<std::string> wanted;
    for (auto const& k : keys) wanted.insert(js::to_plain_string(k));
    rhai::Map out;
    // One comparison serves both modes: pick keeps a key that is wanted, omit one that is not. The
    // loop runs over the object, so wanted keys it does not have are ignored and its own order is
    // followed.
    for (auto const& [key, value] : object.items())
        if (wanted.contains(key) == pick) out.set(key, value);
    return out;
}

// Works out the number of elements before building any, so the limit can be applied before memory
// is reserved.
rhai::NativeResult range_values(rhai::CallContext& ctx, std::int64_t start, std::int64_t end,
                                std::int64_t step) {
    // A zero step would divide by zero in the count below.
    if (step == 0) step = 1;
    // The difference of two 64-bit numbers can need 65 bits, so it is taken in 128.
    __int128 span = static_cast<__int128>(end) - start;
    __int128 count = 0;
    // A step pointing away from the end leaves the count at 0: from 5 to 1 by 1 is an empty array.
    if ((step > 0 && span > 0) || (step < 0 && span < 0)) {
        __int128 s = step;
        // Division rounded up, for either sign of the step. From 0 to 10 by 3 it is (10 + 3 - 1) /
        // 3 = 4, for 0, 3, 6, 9; from 10 to 0 by -5 it is (-10 - 5 + 1) / -5 = 2, for 10, 5.
        count = (span + s - (s > 0 ? 1 : -1)) / s;
    }
    if (count > static_cast<__int128>(js_extras::max_array_items(ctx.engine())))
        return platform::unexpected(js_extras::array_too_long());
    Values out;
    out.reserve(static_cast<std::size_t>(count));
    std::int64_t v = start;
    for (__int128 i = 0; i < count; ++i) {
        out.push_back(Value::integer(v));
        // After the last element one more value is computed that is not pushed, and it may lie
        // outside 64 bits, so a plain addition could overflow here.
        std::int64_t next = js_extras::saturating_add(v, step);
        // Held at the end of the range, the sequence stops instead of wrapping.
        if (next == v) break;
        v = next;
    }
    return Value::array(std::move(out));
}

// NaN items are skipped: "min" over 3, NaN, 1 gives 1. A mode other than min and minBy looks for
// the largest. When nothing was a number the result is 0 and any is false, so the caller has to
// check any before using it.
double extreme_of(std::string_view mode, Values const& values, bool& any) {
    bool smallest = mode == "min" || mode == "minBy";
    double best = 0;
    any = false;
    for (auto const& v : values) {
        double x = helpers::value_to_number(v);
        if (std::isnan(x)) continue;
        // The first number is taken without a comparison. Otherwise the initial 0 would win as the
        // largest of -3 and -1.
        if (!any || (smallest ? x < best : x > best)) best = x;
        any = true;
    }
    return best;
}

}  // namespace

void register_native_fns(rhai::Engine& engine) {
    // The Engine parameter is unnamed and unused; the captured engine is the one registered into.
    // The parameter types of each lambda are what its script arguments are checked against.
    auto register_typed = [&engine](rhai::Engine&, std::string name, auto f) {
        js_extras::register_guarded(engine, std::move(name), std::move(f), js_extras::array_too_long);
    };
    register_typed(engine, "get",
                   [](Value const& object, std::string const& path, Value const& fallback) -> Value {
                       auto found = json_at(object, path);
                       // The fallback is used only when the lookup finds nothing. A hit is rebuilt
                       // from JSON, so it is a new value and not the one held by the object.
                       return found ? js::json_to_script_value(std::move(*found)) : fallback;
                   });
    register_typed(engine, "has", [](Value const& object, std::string const& path) {
        return json_at(object, path).has_value();
    });
    // Numbers, booleans and functions are not empty here, whereas the dispatcher's isEmpty in
    // type_test answers true for them.
    register_typed(engine, "is_empty", [](Value const& value) {
        Value const* v = js::read_value(value);
        if (!v) return false;
        switch (v->kind()) {
            case Kind::Unit: return true;
            case Kind::String: return v->text().empty();
            case Kind::Array: return v->items().empty();
            case Kind::Map: return v->entries().empty();
            default: return false;
        }
    });
    register_typed(engine, "pick", [](rhai::Map const& object, Values const& keys) {
        return pick_or_omit(object, keys, true);
    });
    register_typed(engine, "omit", [](rhai::Map const& object, Values const& keys) {
        return pick_or_omit(object, keys, false);
    });
    // Keeps the first of equal values, in the order of the array. Each value is held against the
    // ones kept so far, with values_equal and not the deep equality used by difference and
    // intersection.
    register_typed(engine, "uniq", [](Values const& array) {
        Values out;
        for (auto const& v : array) {
            bool seen = false;
            for (auto const& kept : out) seen = seen || helpers::values_equal(kept, v);
            if (!seen) out.push_back(v);
        }
        return out;
    });
    register_typed(engine, "flatten", [](Values const& array) { return flatten_one_level(array); });
    register_typed(engine, "chunk", [](Values const& array, std::int64_t size) {
        // Sizes below 2, negative ones included, become 1. A step of 0 would keep the loop below
        // from advancing. Five items in chunks of 2 give lengths 2, 2 and 1, the last cut off by
        // the min.
        std::size_t n = size < 2 ? 1 : static_cast<std::size_t>(size);
        Values out;
        for (std::size_t i = 0; i < array.size(); i += n)
            out.push_back(Value::array(
                Values(array.begin() + static_cast<std::ptrdiff_t>(i),
                       array.begin() + static_cast<std::ptrdiff_t>(std::min(array.size(), i + n)))));
        return out;
    });
    register_typed(engine, "merge", [](rhai::Map const& target, rhai::Map const& source) {
        rhai::Map out = target;
        for (auto const& [key, value] : source.items()) out.set(key, value);
        return out;
    });
    register_typed(engine, "clone_deep", [](Value const& value) { return value; });
    register_typed(engine, "range", [](rhai::CallContext& ctx, std::int64_t start, std::int64_t end) {
        // The direction follows from the two ends, so 3 to 0 gives 3, 2, 1 and only equal ends
        // give an empty array.
        return range_values(ctx, start, end, start <= end ? 1 : -1);
    });
    register_typed(engine, "range_step",
                   [](rhai::CallContext& ctx, std::int64_t start, std::int64_t end, std::int64_t step) {
                       // The step is taken with its sign, so 0 to 3 by -1 is empty and does not
                       // turn round.
                       return range_values(ctx, start, end, step);
                   });
    register_typed(engine, "is_equal",
                   [](Value const& a, Value const& b) { return js::js_deep_equal(a, b); });
    // Fills keys that are missing or undefined, and the first source to offer a value wins, as
    // later ones then find the key taken. {a: undefined, b: 1} with the sources {a: 2, b: 3} and
    // {a: 4} gives a as 2 and b as 1.
    register_typed(engine, "object_defaults", [](rhai::Map const& object, Values const& sources) {
        rhai::Map out = object;
        for (auto const& source : sources) {
            Value const* s = js::read_value(source);
            // Sources that are not maps are passed over without an error.
            if (!s || s->kind() != Kind::Map) continue;
            for (auto const& [key, value] : s->entries().items()) {
                Value* existing = out.find(key);
                if (!existing)
                    out.set(key, value);
                else if (Value const* e = js::read_value(*existing); e && e->is_unit())
                    *existing = value;
            }
        }
        return out;
    });
    register_typed(engine, "flatten_deep",
                   [](rhai::CallContext& ctx, Values const& array) -> rhai::NativeResult {
                       Values out;
                       // On false the partly filled list is dropped and the script gets the length
                       // error.
                       if (!helpers::flatten_deep_into(array, out, js_extras::max_array_items(ctx.engine())))
                           return platform::unexpected(js_extras::array_too_long());
                       return Value::array(std::move(out));
                   });
    register_typed(engine, "compact", [](Values const& array) {
        Values out;
        for (auto const& v : array)
            if (js::is_js_truthy(v)) out.push_back(v);
        return out;
    });
    register_typed(engine, "difference", [](Values const& array, Values const& excluded) {
        // Excluded values may come singly or grouped in arrays: [1, 2, 3] without [[2], 3] leaves
        // [1]. Duplicates in the first array that are not excluded stay.
        Values flat = flatten_one_level(excluded);
        Values out;
        for (auto const& v : array)
            if (!list_contains_equal(flat, v)) out.push_back(v);
        return out;
    });
    register_typed(engine, "intersection", [](Values const& arrays) {
        Values out;
        if (arrays.empty() || js::read_kind(arrays[0]) != Kind::Array) return out;
        std::vector<Values> others;
        for (std::size_t i = 1; i < arrays.size(); ++i) {
            // One argument that is not an array makes the whole intersection empty, before a
            // single element is compared.
            if (js::read_kind(arrays[i]) != Kind::Array) return out;
            others.push_back(plain_items(arrays[i]));
        }
        for (auto const& x : plain_items(arrays[0])) {
            bool everywhere = true;
            for (auto const& o : others) everywhere = everywhere && list_contains_equal(o, x);
            // Checking out as well drops repeats: [2, 1, 2] and [2, 3] give a single 2. The order
            // is that of the first array, and a lone array comes back with its repeats removed.
            if (everywhere && !list_contains_equal(out, x)) out.push_back(x);
        }
        return out;
    });
    // With a text key, elements are compared by the property of that name; with any other key, by
    // themselves.
    register_typed(engine, "uniq_by", [](Values const& array, Value const& key) {
        Value const* k = js::read_value(key);
        bool by_key = k && k->kind() == Kind::String;
        // Both lists grow together, so a criterion has the same position as the element it was
        // taken from.
        Values kept_criteria, out;
        for (auto const& element : array) {
            Value criterion = element;
            if (by_key) {
                // Stays undefined when the element lacks the property, so all such elements count
                // as equal and only the first is kept. By "a", the list {a: 1}, {b: 2}, {c: 3}
                // keeps the first two.
                criterion = Value();
                platform::json::Value json = js::js_value_to_json(element);
                if (auto const* entry = json.find(k->text())) criterion = js::json_to_script_value(*entry);
            }
            if (list_contains_equal(kept_criteria, criterion)) continue;
            kept_criteria.push_back(std::move(criterion));
            out.push_back(element);
        }
        return out;
    });
    register_typed(engine, "lodash_sum", [](Value const& values, Value const&) {
        // Negative zero is the neutral start for floating-point addition: -0.0 + -0.0 stays -0.0,
        // while 0.0 + -0.0 would lose the sign. An empty list, or a value that is no array,
        // therefore gives -0.0.
        double total = -0.0;
        for (auto const& v : plain_items(values)) total += helpers::value_to_number(v);
        return total;
    });
    register_typed(engine, "lodash_extreme", [](std::string const& mode, Value const& values, Value const&) {
        bool any = false;
        double best = extreme_of(mode, plain_items(values), any);
        // A list without a single number gives undefined. Otherwise the result is a floating
        // value, even when the items were integers.
        return any ? Value::floating(best) : Value();
    });
    register_typed(engine, "lodash_clamp", [](Value const& value, Value const& lower, Value const& upper) {
        double x = helpers::value_to_number(value);
        double l = helpers::value_to_number(lower), u = helpers::value_to_number(upper);
        if (std::isnan(l)) l = u;
        if (std::isnan(u)) u = l;
        // After the two lines above, l can be NaN only if both bounds were, so testing l covers u
        // as well.
        if (std::isnan(x) || std::isnan(l)) return std::numeric_limits<double>::quiet_NaN();
        // Bounds given in the wrong order are swapped: 5 between 10 and 1 stays 5, and 12 becomes
        // 10.
        double lo = std::min(l, u), hi = std::max(l, u);
        return std::min(std::max(x, lo), hi);
    });
    register_typed(engine, "js_join", [](Value const& values, Value const& separator) {
        std::string sep = js::to_plain_string(separator);
        std::string out;
        Value const* v = js::read_value(values);
        if (!v || v->kind() != Kind::Array) return out;
        bool first = true;
        for (auto const& item : v->items()) {
            if (!first) out += sep;
            // Cleared before the skip below, so an empty first item still gets a separator after
            // it.
            first = false;
            Value const* i = js::read_value(item);
            // Null and undefined add no text but keep their place: 1, null, 2 joined with "-" is
            // "1--2".
            if (i && (i->is_unit() || js::is_js_null(*i))) continue;
            out += js::to_js_string(item);
        }
        return out;
    });
}

}  // namespace domain::script::lodash
