// The positional array functions and list combinations of the lodash
// dispatcher.
#include <algorithm>

#include "domain/script/js/deep_equal.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "domain/script/lodash/families.h"

namespace domain::script::lodash {

namespace {

using rhai::Kind;
using rhai::Value;
using Values = std::vector<Value>;

rhai::NativeResult array_result(Values v) { return Value::array(std::move(v)); }

bool contains_equal(Values const& list, Value const& v) {
    return std::any_of(list.begin(), list.end(), [&](Value const& x) { return js::js_deep_equal(x, v); });
}

std::int64_t len_of(Values const& a) { return static_cast<std::int64_t>(a.size()); }

rhai::NativeResult head(Call const& c) { return c.subject_array.empty() ? Value() : c.subject_array.front(); }
rhai::NativeResult last(Call const& c) { return c.subject_array.empty() ? Value() : c.subject_array.back(); }

rhai::NativeResult tail_or_initial(Call const& c) {
    Values const& a = c.subject_array;
    if (a.empty()) return array_result({});
    return c.name == "tail" ? array_result(Values(a.begin() + 1, a.end()))
                            : array_result(Values(a.begin(), a.end() - 1));
}

rhai::NativeResult nth(Call const& c) {
    std::int64_t len = len_of(c.subject_array);
    std::int64_t i = to_integer_or(c.arg(1), 0);
    if (i < 0) i = i < -len ? -1 : i + len;
    if (i < 0 || i >= len) return Value();
    return c.subject_array[static_cast<std::size_t>(i)];
}

rhai::NativeResult slices(Call const& c) {
    Values const& a = c.subject_array;
    std::int64_t len = len_of(a);
    std::int64_t n = std::clamp<std::int64_t>(to_integer_or(c.arg(1), 1), 0, len);
    auto b = a.begin();
    if (c.name == "take") return array_result(Values(b, b + n));
    if (c.name == "drop") return array_result(Values(b + n, a.end()));
    if (c.name == "takeRight") return array_result(Values(a.end() - n, a.end()));
    return array_result(Values(b, b + (len - n)));
}

rhai::NativeResult fill(Call const& c) {
    Values a = c.subject_array;
    std::int64_t len = len_of(a);
    std::int64_t start = std::max<std::int64_t>(to_integer_or(c.arg(2), 0), 0);
    std::int64_t end = std::clamp<std::int64_t>(to_integer_or(c.arg(3), len), 0, len);
    Value value = c.arg(1);
    for (std::int64_t i = start; i < end; ++i) a[static_cast<std::size_t>(i)] = value;
    return array_result(std::move(a));
}

rhai::NativeResult reverse(Call const& c) {
    return array_result(Values(c.subject_array.rbegin(), c.subject_array.rend()));
}

rhai::NativeResult without(Call const& c) {
    Values excluded(c.args.size() > 1 ? c.args.begin() + 1 : c.args.end(), c.args.end());
    Values out;
    for (auto const& v : c.subject_array)
        if (!contains_equal(excluded, v)) out.push_back(v);
    return array_result(std::move(out));
}

rhai::NativeResult index_of(Call const& c) {
    Values const& a = c.subject_array;
    Value target = c.arg(1);
    if (c.name == "lastIndexOf") {
        for (std::size_t i = a.size(); i-- > 0;)
            if (js::js_deep_equal(a[i], target)) return Value::integer(static_cast<std::int64_t>(i));
        return Value::integer(-1);
    }
    std::int64_t from = std::max<std::int64_t>(to_integer_or(c.arg(2), 0), 0);
    for (std::int64_t i = from; i < len_of(a); ++i)
        if (js::js_deep_equal(a[static_cast<std::size_t>(i)], target)) return Value::integer(i);
    return Value::integer(-1);
}

rhai::NativeResult sorted_index(Call const& c) {
    Values const& a = c.subject_array;
    Value target = c.arg(1);
    for (std::size_t i = 0; i < a.size(); ++i)
        if (compare_values(a[i], target) != Order::Less) return Value::integer(static_cast<std::int64_t>(i));
    return Value::integer(len_of(a));
}

rhai::NativeResult sorted_uniq(Call const& c) {
    Values out;
    for (auto const& v : c.subject_array)
        if (out.empty() || !js::js_deep_equal(out.back(), v)) out.push_back(v);
    return array_result(std::move(out));
}

rhai::NativeResult regroup(Call const& c, Values const& lists) {
    std::vector<Values> arrays;
    std::size_t m = 0;
    for (auto const& l : lists) {
        arrays.push_back(array_or_empty(l));
        m = std::max(m, arrays.back().size());
    }
    std::size_t total = 0;
    if (__builtin_mul_overflow(m, arrays.size(), &total) ||
        total > js_extras::max_array_items(c.ctx.engine()))
        return platform::unexpected(js_extras::array_too_long());
    Values out;
    out.reserve(m);
    for (std::size_t i = 0; i < m; ++i) {
        Values row;
        for (auto const& a : arrays) row.push_back(i < a.size() ? a[i] : Value());
        out.push_back(Value::array(std::move(row)));
    }
    return array_result(std::move(out));
}

rhai::NativeResult zip(Call const& c) { return regroup(c, c.args); }
rhai::NativeResult unzip(Call const& c) { return regroup(c, c.subject_array); }

rhai::NativeResult zip_object(Call const& c) {
    Values values = array_or_empty(c.arg(1));
    rhai::Map out;
    for (std::size_t i = 0; i < c.subject_array.size(); ++i)
        out.set(js::to_plain_string(c.subject_array[i]), i < values.size() ? values[i] : Value());
    return Value::map(std::move(out));
}

rhai::NativeResult from_pairs(Call const& c) {
    rhai::Map out;
    for (auto const& pair : c.subject_array) {
        auto items = try_array(pair);
        if (!items) continue;
        std::string key = items->empty() ? std::string() : js::to_plain_string((*items)[0]);
        out.set(key, items->size() > 1 ? (*items)[1] : Value());
    }
    return Value::map(std::move(out));
}

rhai::NativeResult cast_array(Call const& c) {
    if (c.args.empty()) return array_result({});
    if (auto items = try_array(c.subject)) return array_result(std::move(*items));
    return array_result({c.subject});
}

Values as_list(Value const& v) {
    if (auto items = try_array(v)) return std::move(*items);
    return {v};
}

rhai::NativeResult combination(Call const& c) {
    std::vector<Values> lists;
    for (auto const& a : c.args) lists.push_back(as_list(a));
    Values out;
    if (c.name == "concat") {
        std::size_t total = 0;
        for (auto const& l : lists) total += l.size();
        if (total > js_extras::max_array_items(c.ctx.engine()))
            return platform::unexpected(js_extras::array_too_long());
        for (auto const& l : lists) out.insert(out.end(), l.begin(), l.end());
    } else if (c.name == "union") {
        for (auto const& l : lists)
            for (auto const& v : l)
                if (!contains_equal(out, v)) out.push_back(v);
    } else if (c.name == "xor") {
        for (std::size_t i = 0; i < lists.size(); ++i)
            for (auto const& v : lists[i]) {
                bool elsewhere = false;
                for (std::size_t j = 0; j < lists.size() && !elsewhere; ++j)
                    elsewhere = j != i && contains_equal(lists[j], v);
                if (!elsewhere && !contains_equal(out, v)) out.push_back(v);
            }
    } else if (c.name == "difference") {
        for (auto const& v : c.subject_array) {
            bool excluded = false;
            for (std::size_t j = 1; j < lists.size() && !excluded; ++j)
                excluded = contains_equal(lists[j], v);
            if (!excluded) out.push_back(v);
        }
    } else if (!lists.empty()) {
        for (auto const& v : lists[0]) {
            bool everywhere = true;
            for (std::size_t j = 1; j < lists.size() && everywhere; ++j)
                everywhere = contains_equal(lists[j], v);
            if (everywhere && !contains_equal(out, v)) out.push_back(v);
        }
    }
    return array_result(std::move(out));
}

}  // namespace

void add_array_functions(Table& t) {
    for (auto n : {"head", "first"}) t[n] = head;
    t["last"] = last;
    for (auto n : {"tail", "initial"}) t[n] = tail_or_initial;
    t["nth"] = nth;
    for (auto n : {"take", "drop", "takeRight", "dropRight"}) t[n] = slices;
    t["fill"] = fill;
    t["reverse"] = reverse;
    t["without"] = without;
    for (auto n : {"indexOf", "lastIndexOf"}) t[n] = index_of;
    t["sortedIndex"] = sorted_index;
    t["sortedUniq"] = sorted_uniq;
    t["zip"] = zip;
    t["unzip"] = unzip;
    t["zipObject"] = zip_object;
    t["fromPairs"] = from_pairs;
    t["castArray"] = cast_array;
    for (auto n : {"concat", "union", "xor", "difference", "intersection"}) t[n] = combination;
}

}  // namespace domain::script::lodash
