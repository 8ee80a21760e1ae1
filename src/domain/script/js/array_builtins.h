// JavaScript's array methods on engine arrays, and the steps that build array
// literals (appending one value, spreading an iterable). push, reverse and
// sort change the array the script named (their receiver is passed by
// reference, directly or in a shared cell) and give back a copy of it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/rhai/engine.h"

namespace domain::script::js {

namespace rhai = platform::rhai;

int64_t js_push(rhai::Value& array, std::vector<rhai::Value> items);
std::string js_join(std::vector<rhai::Value> const& array, rhai::Value const& separator);
rhai::Value js_reverse(rhai::Value& array);
// The default order: stable, undefined last, others by their texts as
// UTF-16 code units.
rhai::Value js_sort(rhai::Value& array);
// With a comparator function (else the default order); a comparator error
// leaves the array as it was.
rhai::NativeResult js_sort_with(rhai::CallContext& ctx, rhai::Value& array, rhai::Value const& comparator);
rhai::Value js_array_from(rhai::CallContext& ctx, rhai::Value const& value);
rhai::Value js_array_push(std::vector<rhai::Value> array, rhai::Value value);
rhai::NativeResult js_array_extend(rhai::CallContext& ctx, std::vector<rhai::Value> array,
                                   rhai::Value const& value);
rhai::Value js_array_slice(std::vector<rhai::Value> const& array, rhai::Value const& start,
                           rhai::Value const& end);
// forEach, every and findIndex: the callback gets the first `wanted` of
// (element, index, array) and walks the array as it was at the call.
rhai::NativeResult js_array_for_each(rhai::CallContext& ctx, std::vector<rhai::Value> const& array,
                                     rhai::Value const& callback, int64_t wanted);
rhai::NativeResult js_array_every(rhai::CallContext& ctx, std::vector<rhai::Value> const& array,
                                  rhai::Value const& callback, int64_t wanted);
// reduce without a first value: the first element is the first value and
// the callback starts at the second (an empty array fails, as JavaScript's
// TypeError); anything but an array reduces by its own method.
rhai::NativeResult js_array_reduce(rhai::CallContext& ctx, rhai::Value& receiver,
                                   rhai::Value const& callback);
rhai::NativeResult js_array_find_index(rhai::CallContext& ctx, std::vector<rhai::Value> const& array,
                                       rhai::Value const& callback, int64_t wanted);

}  // namespace domain::script::js
