/*
 * Compares two values by structure, one pair at a time: the callback judges a pair and hands the
 * contents of arrays and maps back to the walk as further pairs, so nesting depth costs no native
 * recursion.
 */
#include "domain/script/js/deep_equal.h"

#include "domain/script/js/value_access.h"
#include "domain/script/js/walk.h"

namespace domain::script::js {

bool js_deep_equal(rhai::Value const& a, rhai::Value const& b) {
    using rhai::Kind;
    PairWalk walk;
    return walk.run(a, b, [&](rhai::Value const& pa, rhai::Value const& pb) {
        rhai::Value const* x = read_value(pa);
        rhai::Value const* y = read_value(pb);
        bool x_unit = x && x->is_unit();
        bool y_unit = y && y->is_unit();
        // Unit equals only unit; a value that cannot be read equals nothing.
        if (x_unit || y_unit) return x_unit == y_unit;
        if (!x || !y) return false;
        Kind kx = x->kind(), ky = y->kind();
        if (is_number_kind(kx) && is_number_kind(ky)) {
            // Integers are compared as integers because a double cannot tell 9007199254740993 from
            // 9007199254740992.
            if (kx == Kind::Int && ky == Kind::Int) return x->as_int() == y->as_int();
            double dx = number_of(*x), dy = number_of(*y);
            // Only NaN differs from itself, so the second half lets two NaN floats match.
            return dx == dy || (kx == Kind::Float && ky == Kind::Float && dx != dx && dy != dy);
        }
        if (kx != ky) return false;
        switch (kx) {
            case Kind::Bool: return x->as_bool() == y->as_bool();
            case Kind::String: return x->text() == y->text();
            case Kind::Array: return walk.push_elements(*x, *y);
            case Kind::Map: {
                auto const& mx = x->entries();
                auto const& my = y->entries();
                if (mx.size() != my.size()) return false;
                // A pair of maps met before has its entries in the walk already; pushing them
                // again would never end on cyclic maps.
                if (!walk.first_meeting(x->object(), y->object())) return true;
                for (size_t i = mx.items().size(); i-- > 0;) {
                    auto const& [key, vx] = mx.items()[i];
                    rhai::Value const* vy = my.find(key);
                    // With equal sizes, finding each key of one map in the other proves the key
                    // sets equal, so no second pass is needed.
                    if (!vy) return false;
                    walk.push(vx, *vy);
                }
                return true;
            }
            default: return false;
        }
    });
}

}  // namespace domain::script::js
