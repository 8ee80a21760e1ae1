/*
 * Shapes argument lists before control passes from native code into a script function. Parameter
 * lists are looked up through the call context, and fitting applies just where that lookup gives a
 * list. The iteration and Node-style calls skip this step and hand their arguments straight to
 * `call_js_callback`.
 */
#include "domain/script/js/callbacks.h"

#include <algorithm>

#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/null.h"
#include "domain/script/js/value_access.h"

namespace domain::script::js {

namespace {

bool is_rest_parameter(std::string const& name) { return name.size() >= 7 && name.starts_with("__rest_"); }

}  // namespace

rhai::NativeResult call_js_function_with_this(rhai::CallContext& ctx, rhai::Value const& fn,
                                              rhai::Value* this_value, std::vector<rhai::Value> args) {
    rhai::Value const* f = read_value(fn);
    bool script_defined = f && f->kind() == rhai::Kind::Fn && !f->fn_ptr().native;
    std::optional<std::vector<std::string>> params;
    if (script_defined) params = ctx.fn_params(*f);
    // Native functions, and values for which `fn_params` gives no list, leave `params` empty and
    // take the unfitted calls below.
    if (params) {
        size_t n = params->size();
        if (n == 0) {
            args.clear();
        } else if (is_rest_parameter(params->back())) {
            // For two parameters and the arguments a, b, c the callee gets a and [b, c]; with no
            // arguments it gets unit and an empty array. The surplus must be moved out before
            // `resize` destroys it.
            std::vector<rhai::Value> rest;
            if (args.size() > n - 1) {
                rest.assign(std::make_move_iterator(args.begin() + static_cast<long>(n - 1)),
                            std::make_move_iterator(args.end()));
            }
            args.resize(n - 1);
            args.push_back(rhai::Value::array(std::move(rest)));
        } else {
            args.resize(n);
        }
        return ctx.call_fn_ptr(*f, std::move(args), this_value);
    }
    if (this_value) return ctx.call_fn_ptr(fn, std::move(args), this_value);
    return helpers::call_js_callback(ctx, fn, std::move(args));
}

rhai::NativeResult call_js_iteration_callback(rhai::CallContext& ctx, rhai::Value const& fn,
                                              rhai::Value element, int64_t index, rhai::Value collection,
                                              int64_t wanted) {
    std::vector<rhai::Value> args{std::move(element), rhai::Value::integer(index), std::move(collection)};
    // Cutting from the tail keeps the order: 2 leaves element and index, a negative count leaves
    // no arguments.
    args.resize(static_cast<size_t>(std::clamp<int64_t>(wanted, 0, 3)));
    return helpers::call_js_callback(ctx, fn, std::move(args));
}

rhai::NativeResult call_node_callback(rhai::CallContext& ctx, rhai::Value const& fn, rhai::Value value) {
    auto r = helpers::call_js_callback(ctx, fn, {js_null(), value});
    // A failure is passed on, while the callback's own result is dropped.
    if (!r) return r;
    return value;
}

}  // namespace domain::script::js
