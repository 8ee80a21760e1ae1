#include "domain/script/js/deep_equal.h"

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "domain/script/js/value_access.h"
#include "domain/script/js/walk.h"

namespace domain::script::js {

namespace {

struct PairHash {
    size_t operator()(std::pair<void const*, void const*> p) const {
        return std::hash<void const*>{}(p.first) * 31 + std::hash<void const*>{}(p.second);
    }
};

}  // namespace

bool js_deep_equal(rhai::Value const& a, rhai::Value const& b) {
    using rhai::Kind;
    std::vector<std::pair<rhai::Value const*, rhai::Value const*>> todo{{&a, &b}};
    // A pair of containers met before is either being compared or compared
    // equal already (any difference ends the whole comparison): skipping it
    // ends cycles through shared cells and repeated work on shared parts.
    std::unordered_set<std::pair<void const*, void const*>, PairHash> seen;
    while (!todo.empty()) {
        auto [pa, pb] = todo.back();
        todo.pop_back();
        rhai::Value const* x = read_value(*pa);
        rhai::Value const* y = read_value(*pb);
        bool x_unit = x && x->is_unit();
        bool y_unit = y && y->is_unit();
        if (x_unit || y_unit) {
            if (x_unit != y_unit) return false;
            continue;
        }
        if (!x || !y) return false;
        Kind kx = x->kind(), ky = y->kind();
        if (is_number_kind(kx) && is_number_kind(ky)) {
            if (kx == Kind::Int && ky == Kind::Int) {
                if (x->as_int() != y->as_int()) return false;
                continue;
            }
            double dx = number_of(*x), dy = number_of(*y);
            if (!(dx == dy || (kx == Kind::Float && ky == Kind::Float && dx != dx && dy != dy))) return false;
            continue;
        }
        if (kx != ky) return false;
        switch (kx) {
            case Kind::Bool:
                if (x->as_bool() != y->as_bool()) return false;
                continue;
            case Kind::String:
                if (x->text() != y->text()) return false;
                continue;
            case Kind::Array: {
                auto const& ix = x->items();
                auto const& iy = y->items();
                if (ix.size() != iy.size()) return false;
                if (!seen.insert({x->object(), y->object()}).second) continue;
                for (size_t i = ix.size(); i-- > 0;) todo.push_back({&ix[i], &iy[i]});
                continue;
            }
            case Kind::Map: {
                auto const& mx = x->entries();
                auto const& my = y->entries();
                if (mx.size() != my.size()) return false;
                if (!seen.insert({x->object(), y->object()}).second) continue;
                for (size_t i = mx.items().size(); i-- > 0;) {
                    auto const& [key, vx] = mx.items()[i];
                    rhai::Value const* vy = my.find(key);
                    if (!vy) return false;
                    todo.push_back({&vx, vy});
                }
                continue;
            }
            default: return false;
        }
    }
    return true;
}

}  // namespace domain::script::js
