#include "domain/script/js_ops/vault_and_queries.h"

#include "domain/script/bruno_query/query.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/plain_text.h"
#include "domain/variables/vault.h"

namespace domain::script::js_ops {

namespace {

using js::arg::Args;
using rhai::CallContext;
using rhai::Value;

std::string entry_name(Value const& key) { return variables::vault_variable_name(js::to_plain_string(key)); }

}  // namespace

rhai::NativeResult vault_get(CallContext& ctx, Value const& key) {
    auto has = ctx.call_fn("vars_has", {Value::string(entry_name(key))});
    if (!has) return has;
    Value const& answer = has->deref();
    if (answer.kind() != rhai::Kind::Bool)
        return platform::unexpected(rhai::make_error(
            rhai::ErrorKind::MismatchOutputType,
            "Output type incorrect: " + std::string(rhai::type_name(answer)) + " (expecting bool)",
            ctx.position()));
    if (!answer.as_bool()) return Value();
    return ctx.call_fn("get_var", {Value::string(entry_name(key))});
}

rhai::NativeResult vault_set(CallContext& ctx, Value const& key, Value value) {
    auto r = ctx.call_fn("set_global_var", {Value::string(entry_name(key)), std::move(value)});
    if (!r) return r;
    return Value();
}

rhai::NativeResult vault_unset(CallContext& ctx, Value const& key) {
    auto r = ctx.call_fn("unset_global_var", {Value::string(entry_name(key))});
    if (!r) return r;
    return Value();
}

std::vector<js::Registration> query_and_vault_registrations() {
    using namespace js::param;
    return {
        {"bruno_query",
         {any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return bruno_query::query(js::arg::any(a, 0), js::to_plain_string(js::arg::any(a, 1)), nullptr);
         }},
        {"bruno_query",
         {any(), any(), any()},
         false,
         true,
         [](CallContext& ctx, Args a) -> rhai::NativeResult {
             bruno_query::QueryFilter filter{js::arg::any(a, 2), ctx};
             return bruno_query::query(js::arg::any(a, 0), js::to_plain_string(js::arg::any(a, 1)), &filter);
         }},
        {"vault_get",
         {any()},
         false,
         true,
         [](CallContext& ctx, Args a) -> rhai::NativeResult { return vault_get(ctx, js::arg::any(a, 0)); }},
        {"vault_set",
         {any(), any()},
         false,
         true,
         [](CallContext& ctx, Args a) -> rhai::NativeResult {
             return vault_set(ctx, js::arg::any(a, 0), js::arg::any(a, 1));
         }},
        {"vault_unset",
         {any()},
         false,
         true,
         [](CallContext& ctx, Args a) -> rhai::NativeResult { return vault_unset(ctx, js::arg::any(a, 0)); }},
    };
}

js::Registration then_registration() {
    using namespace js::param;
    return {"then", {any(), function()}, false, true, [](CallContext& ctx, Args a) -> rhai::NativeResult {
                return helpers::call_js_callback(ctx, js::arg::value(a, 1), {js::arg::any(a, 0)});
            }};
}

}  // namespace domain::script::js_ops
