// The grouping, sorting, aggregate and random-choice functions of the
// lodash dispatcher.
#include <algorithm>
#include <numeric>

#include "domain/script/js/deep_equal.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/sources.h"
#include "domain/script/js_ops/operators.h"
#include "domain/script/lodash/families.h"
#include "domain/script/lodash/iteratee.h"

namespace domain::script::lodash {

namespace {

using rhai::Value;
using Values = std::vector<Value>;

rhai::NativeResult apply(Call const& c, Iteratee const& it, Entry const& e) {
    return apply_iteratee(c.ctx, it, e.value, key_value(e.key), c.subject);
}

rhai::NativeResult group(Call const& c) {
    Iteratee it = iteratee_arg(c.args);
    rhai::Map out;
    for (auto const& e : collection_entries(c.subject)) {
        auto r = apply(c, it, e);
        if (!r) return r;
        // A property key: String() of the value (undefined is "undefined").
        std::string key = js::to_js_string(*r);
        Value* slot = out.find(key);
        if (c.name == "keyBy") {
            out.set(key, e.value);
        } else if (c.name == "countBy") {
            if (slot)
                *slot = Value::integer(slot->as_int() + 1);
            else
                out.set(key, Value::integer(1));
        } else if (slot) {
            slot->make_unique();
            slot->items().push_back(e.value);
        } else {
            out.set(key, Value::array({e.value}));
        }
    }
    return Value::map(std::move(out));
}

// V8's sort as it runs for the short arrays scripts sort: one run taken as
// it comes (a strictly descending one reversed), the rest put in by binary
// insertion. With values of mixed types JavaScript's < is no order, and
// what comes out then depends on these steps. Longer arrays are merged
// stably, which agrees wherever the comparison is an order.
template <class Compare>
void v8_sort(std::vector<std::size_t>& a, Compare compare) {
    std::size_t n = a.size();
    if (n < 2) return;
    if (n >= 64) {
        std::stable_sort(a.begin(), a.end(), [&](std::size_t x, std::size_t y) { return compare(x, y) < 0; });
        return;
    }
    std::size_t run = 2;
    bool descending = compare(a[1], a[0]) < 0;
    for (std::size_t i = 2; i < n; ++i, ++run) {
        int order = compare(a[i], a[i - 1]);
        if (descending ? order >= 0 : order < 0) break;
    }
    if (descending) std::reverse(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(run));
    for (std::size_t start = run; start < n; ++start) {
        std::size_t left = 0, right = start;
        std::size_t pivot = a[start];
        while (left < right) {
            std::size_t mid = left + ((right - left) >> 1);
            if (compare(pivot, a[mid]) < 0)
                right = mid;
            else
                left = mid + 1;
        }
        for (std::size_t p = start; p > left; --p) a[p] = a[p - 1];
        a[left] = pivot;
    }
}

rhai::NativeResult sort_by(Call const& c) {
    std::vector<Iteratee> iteratees;
    if (auto list = try_array(c.arg(1)))
        for (auto const& v : *list) iteratees.push_back(make_iteratee(v));
    else
        iteratees.push_back(iteratee_arg(c.args));
    // One order may stand alone, as lodash wraps it in a list.
    std::vector<bool> descending;
    Value const order_arg = c.arg(2);
    Values orders = array_or_empty(order_arg);
    if (Value const* o = js::read_value(order_arg); o && o->kind() == rhai::Kind::String) orders = {*o};
    for (auto const& o : orders) descending.push_back(js::to_plain_string(o) == "desc");

    auto entries = collection_entries(c.subject);
    std::vector<Values> criteria(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (auto const& it : iteratees) {
            auto r = apply(c, it, entries[i]);
            if (!r) return r;
            criteria[i].push_back(std::move(*r));
        }
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    // lodash's compareMultiple: the first criterion that differs, turned
    // round for "desc", then the original position.
    auto compare = [&](std::size_t a, std::size_t b) {
        for (std::size_t k = 0; k < iteratees.size(); ++k) {
            int r = compare_ascending(criteria[a][k], criteria[b][k]);
            if (r == 0) continue;
            return k < descending.size() && descending[k] ? -r : r;
        }
        return a < b ? -1 : a > b ? 1 : 0;
    };
    v8_sort(order, compare);
    Values out;
    for (std::size_t i : order) out.push_back(entries[i].value);
    return Value::array(std::move(out));
}

rhai::NativeResult uniq_by(Call const& c) {
    Iteratee it = iteratee_arg(c.args);
    Values seen, out;
    for (auto const& e : collection_entries(c.subject)) {
        auto r = apply(c, it, e);
        if (!r) return r;
        bool dup =
            std::any_of(seen.begin(), seen.end(), [&](Value const& s) { return js::js_deep_equal(s, *r); });
        if (dup) continue;
        seen.push_back(std::move(*r));
        out.push_back(e.value);
    }
    return Value::array(std::move(out));
}

// lodash's baseSum: the values that are not undefined joined with
// JavaScript's +, so a text among them concatenates; the mean divides that
// by the count of entries.
rhai::NativeResult sum_or_mean(Call const& c) {
    bool by = c.name.ends_with("By");
    Iteratee it = by ? iteratee_arg(c.args) : Iteratee{Identity{}};
    std::optional<Value> total;
    std::size_t count = 0;
    for (auto const& e : collection_entries(c.subject)) {
        ++count;
        auto r = apply(c, it, e);
        if (!r) return r;
        if (is_undefined(*r)) continue;
        total = total ? js_ops::js_add(*total, *r) : *r;
    }
    if (c.name.starts_with("sum")) {
        if (!total) return Value::integer(0);
        if (auto n = as_number(*total)) return number_result(*n);
        return *total;
    }
    if (!total || count == 0) return Value::floating(std::numeric_limits<double>::quiet_NaN());
    return number_result(js::to_js_number(*total) / static_cast<double>(count));
}

rhai::NativeResult extreme(Call const& c) {
    bool by = c.name.ends_with("By");
    Iteratee it = by ? iteratee_arg(c.args) : Iteratee{Identity{}};
    std::optional<Value> best, best_criterion;
    for (auto const& e : collection_entries(c.subject)) {
        auto r = apply(c, it, e);
        if (!r) return r;
        if (is_undefined(*r)) continue;
        if (!best || is_more_extreme(*r, *best_criterion, c.name)) {
            best = e.value;
            best_criterion = std::move(*r);
        }
    }
    return best ? *best : Value();
}

rhai::NativeResult sample(Call const& c) {
    Values values = collection_values(c.subject);
    if (values.empty()) return Value();
    auto draw = js_extras::random_u64();
    if (!draw) return platform::unexpected(draw.error());
    return values[*draw % values.size()];
}

rhai::NativeResult shuffle(Call const& c) {
    Values values = collection_values(c.subject);
    for (std::size_t i = values.size(); i-- > 1;) {
        auto draw = js_extras::random_u64();
        if (!draw) return platform::unexpected(draw.error());
        std::swap(values[i], values[*draw % (i + 1)]);
    }
    return Value::array(std::move(values));
}

}  // namespace

void add_grouping_functions(Table& t) {
    for (auto n : {"groupBy", "countBy", "keyBy"}) t[n] = group;
    for (auto n : {"sortBy", "orderBy"}) t[n] = sort_by;
    t["uniqBy"] = uniq_by;
    for (auto n : {"sum", "sumBy", "mean", "meanBy"}) t[n] = sum_or_mean;
    for (auto n : {"max", "min", "maxBy", "minBy"}) t[n] = extreme;
    t["sample"] = sample;
    t["shuffle"] = shuffle;
}

}  // namespace domain::script::lodash
