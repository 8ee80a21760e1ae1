/*
 * Runs JavaScript's array methods over engine arrays. The functions that change an array reach its
 * elements through writable_array and return a copy of it, or the new length for js_push; the
 * others build their result as a new value. forEach, every and findIndex share one loop, walk, and
 * differ only in the stop test they give it and in how they read the index it returns. An error
 * from a callback ends the method at once and is handed back to the caller.
 */
#include "domain/script/js/array_builtins.h"

#include <algorithm>

#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/array_text.h"
#include "domain/script/js/builtin_args.h"
#include "domain/script/js/callbacks.h"
#include "domain/script/js/error.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js/value_lists.h"
#include "domain/script/objects/generators.h"
#include "domain/script/postman/host_object.h"

namespace domain::script::js {

namespace {

// A null pointer, which is what writable_array gives for a receiver it cannot change, becomes an
// empty array.
rhai::Value copy_of(std::vector<rhai::Value> const* items) {
    return rhai::Value::array(items ? *items : std::vector<rhai::Value>());
}

// Calls the callback per element, stopping where `stop` says so with the
// element's index; -1 when it never does.
platform::expected<int64_t, rhai::EvalError> walk(rhai::CallContext& ctx,
                                                  std::vector<rhai::Value> const& array,
                                                  rhai::Value const& callback, int64_t wanted,
                                                  bool (*stop)(rhai::Value const&)) {
    // One value stands for every call's copy of the array: a callback that
    // changes its copy makes its own (copy on write).
    rhai::Value whole = rhai::Value::array(array);
    for (size_t i = 0; i < array.size(); ++i) {
        // The element comes from `array`, not from `whole`, so a callback that changes the array
        // it was handed does not alter which elements come next.
        auto r = call_js_iteration_callback(ctx, callback, array[i], static_cast<int64_t>(i), whole, wanted);
        if (!r) return platform::unexpected(std::move(r.error()));
        // Without a stop test the answers are dropped and the loop runs to the end. For
        // js_array_every over [2, 0, 5] with a callback that gives back its element, 0 is falsy,
        // so the walk returns 1 and 5 is not visited.
        if (stop && stop(*r)) return static_cast<int64_t>(i);
    }
    return -1;
}

}  // namespace

int64_t js_push(rhai::Value& array, std::vector<rhai::Value> items) {
    std::vector<rhai::Value>* target = writable_array(array);
    // With no writable array nothing is appended and 0 comes back, not an error. Otherwise pushing
    // 3 and 4 onto [1, 2] gives the new length 4.
    if (!target) return 0;
    for (auto& item : items) target->push_back(std::move(item));
    return static_cast<int64_t>(target->size());
}

std::string js_join(std::vector<rhai::Value> const& array, rhai::Value const& separator) {
    // Only undefined selects the comma; null, like any other value, goes through to_plain_string.
    return js_join_values(array, is_undefined(separator) ? std::string(",") : to_plain_string(separator));
}

rhai::Value js_reverse(rhai::Value& array) {
    std::vector<rhai::Value>* target = writable_array(array);
    if (target) std::reverse(target->begin(), target->end());
    return copy_of(target);
}

rhai::Value js_sort(rhai::Value& array) {
    std::vector<rhai::Value>* target = writable_array(array);
    // The elements can be moved out because this sort runs no comparator and reports no error;
    // js_sort_with must leave them in place while it sorts.
    if (target) *target = helpers::merge_sort_values(std::move(*target));
    return copy_of(target);
}

rhai::NativeResult js_sort_with(rhai::CallContext& ctx, rhai::Value& array, rhai::Value const& comparator) {
    if (read_kind(comparator) != rhai::Kind::Fn) return js_sort(array);
    std::vector<rhai::Value>* target = writable_array(array);
    if (!target) return rhai::Value::array();
    // The array keeps its elements until the sort has succeeded.
    auto sorted = helpers::merge_sort_with_comparator(*target, ctx, comparator);
    if (!sorted) return sorted;
    rhai::Value const* s = read_value(*sorted);
    // If the sorted result held no array, the receiver would keep its old order, and the copy
    // below would show that order.
    if (s && s->kind() == rhai::Kind::Array) *target = s->items();
    return copy_of(target);
}

// The sources are tried in order and the first that fits decides: host object, iterator, rest of a
// generator, array, text. A value none of them takes, such as a plain number, gives an empty
// array. The return type has no room for an error, so a failed iteration gives an empty array too,
// where js_array_extend passes the error on.
rhai::Value js_array_from(rhai::CallContext& ctx, rhai::Value const& value) {
    if (auto host = postman::PmObject::host_of(value))
        return rhai::Value::array(host->as_array().value_or(std::vector<rhai::Value>()));
    if (objects::js_has_iterator(value)) {
        auto items = objects::js_iterate_values(ctx, value);
        return rhai::Value::array(items ? std::move(*items) : std::vector<rhai::Value>());
    }
    if (auto rest = objects::js_generator_rest(value)) return rhai::Value::array(std::move(*rest));
    rhai::Value const* v = read_value(value);
    if (v && v->kind() == rhai::Kind::Array) return rhai::Value::array(v->items());
    if (v && v->kind() == rhai::Kind::String) return rhai::Value::array(character_values(v->text()));
    return rhai::Value::array();
}

// The array arrives by value and the longer one is returned: [1] and 2 give a new [1, 2], while
// the caller's array stays as it was, unlike with js_push.
rhai::Value js_array_push(std::vector<rhai::Value> array, rhai::Value value) {
    array.push_back(std::move(value));
    return rhai::Value::array(std::move(array));
}

rhai::NativeResult js_array_extend(rhai::CallContext& ctx, std::vector<rhai::Value> array,
                                   rhai::Value const& value) {
    // The spread values are gathered first and appended at the end, so a failing iterator returns
    // its error before the array has grown. A value that is no iterator, generator, array or text
    // adds nothing.
    std::vector<rhai::Value> more;
    if (objects::js_has_iterator(value)) {
        auto items = objects::js_iterate_values(ctx, value);
        if (!items) return platform::unexpected(std::move(items.error()));
        more = std::move(*items);
    } else if (auto rest = objects::js_generator_rest(value)) {
        more = std::move(*rest);
    } else if (rhai::Value const* v = read_value(value); v && v->kind() == rhai::Kind::Array) {
        more = v->items();
    } else if (v && v->kind() == rhai::Kind::String) {
        more = character_values(v->text());
    }
    for (auto& m : more) array.push_back(std::move(m));
    return rhai::Value::array(std::move(array));
}

rhai::Value js_array_slice(std::vector<rhai::Value> const& array, rhai::Value const& start,
                           rhai::Value const& end) {
    return rhai::Value::array(js_array_slice_values(array, start, end));
}

rhai::NativeResult js_array_for_each(rhai::CallContext& ctx, std::vector<rhai::Value> const& array,
                                     rhai::Value const& callback, int64_t wanted) {
    auto r = walk(ctx, array, callback, wanted, nullptr);
    if (!r) return platform::unexpected(std::move(r.error()));
    return rhai::Value();
}

rhai::NativeResult js_array_every(rhai::CallContext& ctx, std::vector<rhai::Value> const& array,
                                  rhai::Value const& callback, int64_t wanted) {
    auto r =
        walk(ctx, array, callback, wanted, [](rhai::Value const& answer) { return !is_js_truthy(answer); });
    if (!r) return platform::unexpected(std::move(r.error()));
    // A negative index means no falsy answer was met, so an empty array gives true.
    return rhai::Value::boolean(*r < 0);
}

rhai::NativeResult js_array_find_index(rhai::CallContext& ctx, std::vector<rhai::Value> const& array,
                                       rhai::Value const& callback, int64_t wanted) {
    auto r =
        walk(ctx, array, callback, wanted, [](rhai::Value const& answer) { return is_js_truthy(answer); });
    if (!r) return platform::unexpected(std::move(r.error()));
    return rhai::Value::integer(*r);
}

rhai::NativeResult js_array_reduce(rhai::CallContext& ctx, rhai::Value& receiver,
                                   rhai::Value const& callback) {
    rhai::Value const* v = read_value(receiver);
    if (!v || v->kind() != rhai::Kind::Array) return ctx.call_method("reduce", receiver, {callback});
    auto const& array = v->items();
    if (array.empty())
        return platform::unexpected(
            make_js_error("TypeError", "Reduce of empty array with no initial value"));
    rhai::Value whole = rhai::Value::array(array);
    // Summing [1, 2, 3] starts with 1, calls with (1, 2, index 1) for 3, then with (3, 3, index 2)
    // for 6. An array of one element is answered with that element and no call.
    rhai::Value acc = array[0];
    for (size_t i = 1; i < array.size(); ++i) {
        auto r = call_js_function_with_this(
            ctx, callback, nullptr,
            {std::move(acc), array[i], rhai::Value::integer(static_cast<int64_t>(i)), whole});
        if (!r) return r;
        // The old value was moved into the call, so it has to be refilled here before the next
        // round.
        acc = std::move(*r);
    }
    return acc;
}

}  // namespace domain::script::js
