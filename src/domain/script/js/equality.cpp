/*
 * Builds several notions of equality on one another: strict_pair judges a single pair for ===,
 * js_loose_equals converts its operands until js_strict_equals can decide, and js_deep_equals
 * tries strict equality on each pair before it looks inside containers. chai_values_equal chooses
 * between js_strict_equals and js_deep_equal by what its operands are. Nested pairs go to a
 * PairWalk that lives for one call, so comparisons share no state.
 */
#include "domain/script/js/equality.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "domain/script/chai_runtime/values.h"
#include "domain/script/js/deep_equal.h"
#include "domain/script/js/keys.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js/walk.h"
#include "domain/script/postman/host_object.h"

namespace domain::script::js {

namespace {

bool is_unit(rhai::Value const& v) { return read_kind(v) == rhai::Kind::Unit; }
bool is_nullish(rhai::Value const& v) { return is_unit(v) || is_js_null(v); }

// Word arrays, host objects and the other engine values of the dialects
// are objects too; null is taken before this is asked.
bool is_object_like(rhai::Value const& v) {
    switch (read_kind(v)) {
        case rhai::Kind::Array:
        case rhai::Kind::Blob:
        case rhai::Kind::Map:
        case rhai::Kind::Custom:
        case rhai::Kind::Fn: return true;
        default: return false;
    }
}

// Compares the engine's type names, so an integer and a float count as different types; a value
// that cannot be read has no type in common with anything.
bool same_engine_type(rhai::Value const& a, rhai::Value const& b) {
    rhai::Value const* x = read_value(a);
    rhai::Value const* y = read_value(b);
    if (!x || !y) return false;
    return rhai::type_name(*x) == rhai::type_name(*y);
}

bool is_zero_number(rhai::Value const& v) { return number_of(v) == 0; }
// The sign bit is set for every negative float, so the answer means -0 only once the value is
// known to be zero. An integer 0 is never negative zero.
bool negative_zero(rhai::Value const& v) {
    return v.kind() == rhai::Kind::Float && std::signbit(v.as_float());
}

// Sorting makes the lists of two maps comparable with a plain ==, whatever order the keys were
// added in.
std::vector<std::string> sorted_keys(rhai::Map const& m) {
    auto keys = js_ordered_keys(m);
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

bool is_nan_float(rhai::Value const& value) {
    rhai::Value const* v = read_value(value);
    return v && v->kind() == rhai::Kind::Float && std::isnan(v->as_float());
}

namespace {

// One pair of ===; function pointers leave their curried values to the walk,
// so long chains of curried functions need no native recursion.
bool strict_pair(rhai::Value const& a, rhai::Value const& b, PairWalk& walk) {
    rhai::Value const* x = read_value(a);
    rhai::Value const* y = read_value(b);
    bool x_unit = x && x->is_unit();
    bool y_unit = y && y->is_unit();
    // Unit and null are settled first and apart from each other: undefined === null is false, and
    // neither reaches the comparisons below.
    if (x_unit || y_unit) return x_unit && y_unit;
    bool x_null = is_js_null(a), y_null = is_js_null(b);
    if (x_null || y_null) return x_null && y_null;
    if (!x || !y) return false;
    // NaN stays unequal to itself here, and 0 equals -0; js_deep_equals corrects both for its own
    // purpose.
    if (is_number_kind(x->kind()) && is_number_kind(y->kind())) return number_of(*x) == number_of(*y);
    auto tx = chai_runtime::string_like_text(*x);
    auto ty = chai_runtime::string_like_text(*y);
    if (tx && ty) return *tx == *ty;
    if (x->kind() == rhai::Kind::Bool && y->kind() == rhai::Kind::Bool) return x->as_bool() == y->as_bool();
    if (x->kind() == rhai::Kind::Fn && y->kind() == rhai::Kind::Fn) {
        auto const& fx = x->fn_ptr();
        auto const& fy = y->fn_ptr();
        // Functions are matched by name, and names that start with "anon$" are never equal,
        // whatever they curry.
        if (fx.name != fy.name || fx.name.starts_with("anon$")) return false;
        if (fx.curried.size() != fy.curried.size()) return false;
        // When the two functions were paired before, their curried values are already with the
        // walk, so the pair holds without pushing them again.
        if (walk.first_meeting(x->object(), y->object()))
            for (size_t i = 0; i < fx.curried.size(); ++i) walk.push(fx.curried[i], fy.curried[i]);
        return true;
    }
    auto hx = postman::PmObject::host_of(*x);
    auto hy = postman::PmObject::host_of(*y);
    if (hx && hy) return hx == hy;
    // The same object: two holders of one container that neither has
    // changed since (o === o).
    void const* cx = container_identity(*x);
    // A value without an identity gives null, which must not match another null.
    return cx && cx == container_identity(*y);
}

}  // namespace

bool js_strict_equals(rhai::Value const& a, rhai::Value const& b) {
    PairWalk walk;
    return walk.run(a, b,
                    [&](rhai::Value const& x, rhai::Value const& y) { return strict_pair(x, y, walk); });
}

bool js_loose_equals(rhai::Value const& a, rhai::Value const& b) {
    rhai::Value left = a, right = b;
    // Each pass turns one object-like side into its text; two passes at most.
    for (int pass = 0; pass < 3; ++pass) {
        // Null and undefined equal each other and nothing else. Deciding this before any
        // conversion keeps null == 0 false, although null converts to the number 0.
        if (is_nullish(left)) return is_nullish(right);
        if (is_nullish(right)) return false;
        bool lo = is_object_like(left), ro = is_object_like(right);
        // Two objects are equal only as the same object.
        if (lo && ro) return js_strict_equals(left, right);
        if (lo) {
            // The text takes the object's place and the next pass starts over, so an object
            // against a number is first text against number and then number against number.
            left = rhai::Value::string(to_js_string(left));
            continue;
        }
        if (ro) {
            right = rhai::Value::string(to_js_string(right));
            continue;
        }
        // An integer and a float have different type names, hence the separate test for two
        // numbers; both cases need no conversion.
        if (same_engine_type(left, right) || (is_js_number(left) && is_js_number(right)))
            return js_strict_equals(left, right);
        // Primitives of different types meet as numbers: "5" == 5 and true == 1 hold, while a text
        // that is no number becomes NaN and equals nothing.
        return to_js_number(left) == to_js_number(right);
    }
    return false;
}

bool js_deep_equals(rhai::Value const& a, rhai::Value const& b) {
    using rhai::Kind;
    PairWalk walk;
    return walk.run(a, b, [&](rhai::Value const& pa, rhai::Value const& pb) {
        // A strictly equal pair is final and is not walked into, which also answers for one
        // container held on both sides.
        if (js_strict_equals(pa, pb)) {
            rhai::Value const* x = read_value(pa);
            rhai::Value const* y = read_value(pb);
            // 0 and -0 are strictly equal but not the same number.
            bool numbers = x && y && is_number_kind(x->kind()) && is_number_kind(y->kind());
            // Testing one side for zero is enough, since strict equality has shown the other to be
            // zero too. Integer 0 against float -0.0 gives false, against 0.0 true.
            return !(numbers && is_zero_number(*x) && negative_zero(*x) != negative_zero(*y));
        }
        if (is_nan_float(pa) && is_nan_float(pb)) return true;
        // Primitives have no contents to compare, so those that failed strict equality and are not
        // both NaN differ.
        if (primitive_type_of(pa) != "object" || primitive_type_of(pb) != "object") return false;
        // Null passes the test above because its typeof is "object", so it has to be ruled out
        // here.
        if (is_js_null(pa) || is_js_null(pb)) return false;
        // Labels separate values of the same engine kind: a Map object and a plain object are both
        // maps, yet differ even with the same entries.
        if (type_label(pa) != type_label(pb)) return false;
        rhai::Value const* x = read_value(pa);
        rhai::Value const* y = read_value(pb);
        if (!x || !y || x->kind() != y->kind()) return false;
        switch (x->kind()) {
            case Kind::Array: return walk.push_elements(*x, *y);
            case Kind::Blob: return x->bytes() == y->bytes();
            case Kind::Map: {
                auto keys = sorted_keys(x->entries());
                // Equal key lists also guarantee that both lookups below find an entry, so their
                // results can be dereferenced.
                if (keys != sorted_keys(y->entries())) return false;
                if (walk.first_meeting(x->object(), y->object()))
                    for (size_t i = keys.size(); i-- > 0;)
                        walk.push(*x->entries().find(keys[i]), *y->entries().find(keys[i]));
                return true;
            }
            default: return false;
        }
    });
}

bool chai_values_equal(rhai::Value const& a, rhai::Value const& b, bool deep) {
    auto ha = postman::PmObject::host_of(a);
    auto hb = postman::PmObject::host_of(b);
    bool both_fns = read_kind(a) == rhai::Kind::Fn && read_kind(b) == rhai::Kind::Fn;
    if (!ha && !hb && !both_fns) {
        if (!deep) {
            auto container = [](rhai::Value const& v) {
                rhai::Kind k = read_kind(v);
                return k == rhai::Kind::Array || k == rhai::Kind::Map;
            };
            // Without deep, arrays, maps and NaN are unequal to everything. This must come before
            // js_deep_equal, which would compare the containers' contents and call two NaN equal.
            if (container(a) || container(b) || is_nan_float(a) || is_nan_float(b)) return false;
        }
        return js_deep_equal(a, b);
    }
    if (deep && (!ha != !hb)) {
        rhai::Value const& other = ha ? b : a;
        // With exactly one host object, eql compares its JSON form with the other value. A
        // function on the other side skips this and is compared strictly.
        if (read_kind(other) != rhai::Kind::Fn) return js_deep_equal((ha ? ha : hb)->to_json(), other);
    }
    return js_strict_equals(a, b);
}

}  // namespace domain::script::js
