#include "domain/script/objects/object_model_registry.h"

#include "domain/script/js/error.h"
#include "domain/script/js/params_builtins.h"
#include "domain/script/objects/classes.h"
#include "domain/script/objects/generators.h"
#include "domain/script/objects/integrity.h"
#include "domain/script/objects/properties.h"

namespace domain::script::objects {

namespace {

using js::arg::Args;
using rhai::CallContext;
using rhai::Value;

}  // namespace

rhai::NativeResult chai_assert_check(bool passed, std::string const& message) {
    if (passed) return Value::boolean(true);
    return platform::unexpected(js::make_js_error("AssertionError", message));
}

std::vector<js::Registration> js_object_model_registrations() {
    using namespace js::param;
    return {
        {"js_class",
         {map()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::map(js_class(js::arg::value(a, 0).entries()));
         }},
        {"js_new",
         {js::param::any(), array()},
         false,
         true,
         [](CallContext& c, Args a) { return js_new(c, js::arg::any(a, 0), js::arg::list(a, 1)); }},
        {"js_call",
         {js::param::any(), array()},
         false,
         true,
         [](CallContext& c, Args a) { return js_call(c, js::arg::any(a, 0), js::arg::list(a, 1)); }},
        {"js_call_with_this",
         {js::param::any(), js::param::any(), array()},
         true,
         true,
         [](CallContext& c, Args a) {
             return js_call_with_this(c, *a[0], js::arg::any(a, 1), js::arg::list(a, 2));
         }},
        {"js_super_init",
         {js::param::any(), js::param::any(), array()},
         true,
         true,
         [](CallContext& c, Args a) {
             return js_super_init(c, *a[0], js::arg::any(a, 1), js::arg::list(a, 2));
         }},
        {"js_super_call",
         {js::param::any(), js::param::any(), text(), array()},
         true,
         true,
         [](CallContext& c, Args a) {
             return js_super_call(c, *a[0], js::arg::any(a, 1), js::arg::text(a, 2), js::arg::list(a, 3));
         }},
        {"js_get",
         {js::param::any(), text()},
         false,
         true,
         [](CallContext& c, Args a) { return js_property_get(c, js::arg::any(a, 0), js::arg::text(a, 1)); }},
        {"js_set",
         {js::param::any(), text(), js::param::any()},
         true,
         true,
         [](CallContext& c, Args a) { return js_set(c, *a[0], js::arg::text(a, 1), js::arg::any(a, 2)); }},
        {"js_object_integrity",
         {js::param::any(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return js_object_integrity(js::arg::any(a, 0), js::arg::text(a, 1));
         }},
        {"js_object_is",
         {js::param::any(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(js_object_integrity_of(js::arg::any(a, 0), js::arg::text(a, 1)));
         }},
        {"js_object_keys",
         {js::param::any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return js_object_keys(js::arg::any(a, 0)); }},
        {"js_object_create",
         {js::param::any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return js_object_create(js::arg::any(a, 0)); }},
        {"js_generator",
         {function(), function()},
         false,
         true,
         [](CallContext& c, Args a) { return js_generator(c, js::arg::value(a, 0), js::arg::value(a, 1)); }},
        {"js_generator_yielded",
         {integer()},
         false,
         false,
         [](CallContext&, Args a) { return js_generator_yielded(js::arg::value(a, 0).as_int()); }},
        {"js_generator_next",
         {map()},
         true,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return js_generator_step(*a[0]); }},
        {"js_generator_next",
         {map(), js::param::any()},
         true,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return js_generator_step(*a[0]); }},
        {"js_generator_return",
         {map(), js::param::any()},
         true,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return js_generator_return(*a[0], js::arg::any(a, 1));
         }},
        {"js_static_call",
         {js::param::any(), text(), array()},
         false,
         true,
         [](CallContext& c, Args a) {
             return js_static_call(c, js::arg::any(a, 0), js::arg::text(a, 1), js::arg::list(a, 2));
         }},
        {"js_iter",
         {js::param::any()},
         false,
         true,
         [](CallContext& c, Args a) { return js_iter(c, js::arg::any(a, 0)); }},
        {"chai_assert_check",
         {boolean(), text()},
         false,
         false,
         [](CallContext&, Args a) {
             return chai_assert_check(js::arg::value(a, 0).as_bool(), js::arg::text(a, 1));
         }},
        {"js_index",
         {js::param::any(), js::param::any()},
         false,
         true,
         [](CallContext& c, Args a) { return js_index(c, js::arg::any(a, 0), js::arg::any(a, 1)); }},
        {"js_key",
         {js::param::any(), js::param::any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return js_key(js::arg::any(a, 0), js::arg::any(a, 1));
         }},
        {"js_object_with",
         {map(), js::param::any(), js::param::any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::map(
                 js::url_params_set(js::arg::value(a, 0).entries(), js::arg::any(a, 1), js::arg::any(a, 2)));
         }},
        {"js_map_from",
         {js::param::any()},
         false,
         true,
         [](CallContext& c, Args a) { return js_map_from(c, js::arg::any(a, 0)); }},
        {"js_set_from",
         {js::param::any()},
         false,
         true,
         [](CallContext& c, Args a) { return js_set_from(c, js::arg::any(a, 0)); }},
    };
}

void register_js_object_model_fns(rhai::Engine& engine) {
    js::register_all(engine, js_object_model_registrations());
}

}  // namespace domain::script::objects
