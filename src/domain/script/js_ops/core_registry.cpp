#include "domain/script/js_ops/core_registry.h"

#include "domain/script/bruno_objects/bruno_objects.h"
#include "domain/script/chai_runtime/chai.h"
#include "domain/script/cookie_api.h"
#include "domain/script/crypto_js/register.h"
#include "domain/script/js/builtin_registry.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/error.h"
#include "domain/script/js_ops/caught_errors.h"
#include "domain/script/js_ops/chai_helpers.h"
#include "domain/script/js_ops/header_functions.h"
#include "domain/script/js_ops/json_functions.h"
#include "domain/script/js_ops/operators.h"
#include "domain/script/js_ops/sugar.h"
#include "domain/script/js_ops/text_functions.h"
#include "domain/script/js_ops/type_functions.h"
#include "domain/script/js_ops/url_functions.h"
#include "domain/script/js_ops/vault_and_queries.h"
#include "domain/script/lodash/lodash.h"
#include "domain/script/moment/moment.h"
#include "domain/script/node_modules/registrations.h"
#include "domain/script/objects/object_model_registry.h"
#include "domain/script/postman/validator_errors.h"
#include "domain/script/schema/error_objects.h"

namespace domain::script::js_ops {

namespace {

using js::arg::Args;
using rhai::CallContext;
using rhai::Value;

// Moves the rows over in their given order. The source is taken by value, so a freshly returned
// list can be passed straight in.
void append(std::vector<js::Registration>& to, std::vector<js::Registration> rows) {
    for (auto& r : rows) to.push_back(std::move(r));
}

// The JSON schema validators; their error readers belong to the Postman
// sandbox's validator objects.
std::vector<js::Registration> schema_registrations() {
    using namespace js::param;
    rhai::NativeFn schema_valid = [](CallContext&, Args a) -> rhai::NativeResult {
        return Value::boolean(schema::json_schema_valid(js::arg::any(a, 0), js::arg::any(a, 1)));
    };
    return {
        {"json_schema_valid", {any(), any()}, false, false, schema_valid},
        {"ajv_validate",
         {any(), any(), boolean()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(
                 schema::ajv_validate(js::arg::any(a, 0), js::arg::any(a, 1), js::arg::boolean(a, 2)));
         }},
        {"ajv_validate",
         {any(), any(), boolean(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             auto r = schema::ajv_validate_with(js::arg::any(a, 0), js::arg::any(a, 1),
                                                js::arg::boolean(a, 2), js::arg::any(a, 3));
             // Two outcomes are kept apart: data that does not fit the schema returns false, while
             // a validation that could not be carried out is thrown as a JavaScript Error with its
             // text.
             if (!r) return platform::unexpected(js::make_js_error("Error", r.error()));
             return Value::boolean(*r);
         }},
        // [valid, the data as ajv's coerceTypes leaves it] for a call that
        // writes the data back to the caller's variable.
        {"ajv_validate_coerced",
         {any(), any(), boolean(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             auto r = schema::ajv_validate_coercing(js::arg::any(a, 0), js::arg::any(a, 1),
                                                    js::arg::boolean(a, 2), js::arg::any(a, 3));
             if (!r) return platform::unexpected(js::make_js_error("Error", r.error()));
             // When coercion hands back no data, the caller's own value takes its place. The
             // second element can therefore always be written back without losing the variable's
             // content.
             Value data = r->data ? js::json_to_script_value(std::move(*r->data)) : js::arg::any(a, 1);
             return Value::array({Value::boolean(r->valid), std::move(data)});
         }},
        {"ajv_compile",
         {any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // Success is the absence of a problem text and returns unit; a problem is thrown.
             // Both arguments are converted to JSON before the check.
             auto problem = schema::ajv_compile_problem(js::js_value_to_json(js::arg::any(a, 0)),
                                                        js::js_value_to_json(js::arg::any(a, 1)));
             if (problem) return platform::unexpected(js::make_js_error("Error", *problem));
             return Value();
         }},
        {"ajv_errors_text",
         {any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::string(postman::ajv_errors_text(js::arg::any(a, 0)));
         }},
        {"ajv_errors",
         {},
         false,
         false,
         [](CallContext&, Args) -> rhai::NativeResult { return postman::ajv_errors(); }},
        {"ajv_errors_text",
         {},
         false,
         false,
         [](CallContext&, Args) -> rhai::NativeResult { return Value::string(postman::ajv_errors_text()); }},
        {"tv4_validate",
         {any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(schema::tv4_valid(js::arg::any(a, 0), js::arg::any(a, 1)));
         }},
        {"tv4_error",
         {},
         false,
         false,
         [](CallContext&, Args) -> rhai::NativeResult { return postman::tv4_error(); }},

        {"tv4_validate_result",
         {any(), any(), boolean()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return schema::tv4_validate_result(js::arg::any(a, 0), js::arg::any(a, 1),
                                                js::arg::boolean(a, 2));
         }},
    };
}

// One native function serves many operations: the first argument names the operation and the
// second carries its arguments as an array. The call context is passed along to lodash::call.
js::Registration lodash_call_registration() {
    using namespace js::param;
    return {
        "lodash_call", {text(), array()}, false, true, [](CallContext& ctx, Args a) -> rhai::NativeResult {
            return lodash::call(ctx, js::arg::text(a, 0), js::arg::list(a, 1));
        }};
}

// A step holds either rows or a call. Leaving the call empty is what makes register_core_steps
// register the rows.
RegistryStep functions(std::vector<js::Registration> rows) { return {std::move(rows), {}, {}}; }
// The name only labels the step; the function stored beside it does the work.
RegistryStep registrar(std::string name, std::function<void(rhai::Engine&)> call) {
    return {{}, std::move(name), std::move(call)};
}

}  // namespace

// The position of a step is part of the result, since functions registered later rank above
// earlier ones. Moving a group can change which function answers when two accept the same call.
// The resolver and the cookie registrar are moved into their steps, so each may be used only once
// in here.
std::vector<RegistryStep> core_registry_steps(ScriptSyntax syntax,
                                              std::shared_ptr<Interpolator const> resolver,
                                              std::function<void(rhai::Engine&)> cookie_registrar) {
    bool bruno = syntax == ScriptSyntax::bruno;
    std::vector<RegistryStep> steps;

    std::vector<js::Registration> first = operator_registrations();
    append(first, to_fixed_and_caught_registrations(syntax));
    steps.push_back(functions(std::move(first)));

    // The only step whose presence depends on the syntax; the others are always in the list,
    // though some build their rows or their call from it.
    if (syntax == ScriptSyntax::postman) steps.push_back(functions(sugar_registrations()));

    steps.push_back(registrar("register_cookie_api", std::move(cookie_registrar)));
    steps.push_back(functions(query_and_vault_registrations()));
    steps.push_back(registrar("register_js_object_model_fns", objects::register_js_object_model_fns));

    std::vector<js::Registration> middle{then_registration()};
    append(middle, header_registrations());
    append(middle, url_registrations());
    append(middle, json_registrations(syntax));
    append(middle, schema_registrations());
    append(middle, regex_registrations());
    append(middle, object_registrations());
    append(middle, chai_predicate_registrations(syntax));
    steps.push_back(functions(std::move(middle)));

    // The flag is copied into the call because the step runs after this function has returned.
    steps.push_back(registrar(bruno ? "register_chai(bruno)" : "register_chai",
                              [bruno](rhai::Engine& e) { chai_runtime::register_chai(e, bruno); }));
    steps.push_back(registrar("register_bruno_objects", bruno_objects::register_bruno_objects));

    std::vector<js::Registration> later = type_registrations();
    // The resolver ends up behind `dynamic`. It may be null, as it is when the shared table is
    // built.
    append(later, random_registrations(std::move(resolver)));
    append(later, assert_registrations());
    append(later, hash_registrations());
    steps.push_back(functions(std::move(later)));

    steps.push_back(registrar("crypto_js::register_fns", crypto_js::register_fns));
    steps.push_back(registrar("moment::register_fns", moment::register_fns));
    steps.push_back(registrar("lodash::register_fns", lodash::register_fns));

    std::vector<js::Registration> last = node_modules::url_and_query_registrations();
    last.push_back(assert_that_registration());
    append(last, node_modules::xml_and_csv_registrations());
    last.push_back(lodash_call_registration());
    steps.push_back(functions(std::move(last)));

    steps.push_back(registrar("register_js_builtin_fns", js::register_js_builtin_fns));
    return steps;
}

namespace {

// Everything of the core but what serves one run (the cookie jar and the
// interpolator behind `dynamic`) captures nothing of a run: it is built once
// per process and syntax and shared by every engine of that syntax.
std::shared_ptr<rhai::NativeTable const> build_core_table(ScriptSyntax syntax) {
    // The cookie step stays in the list but registers nothing, so no cookie jar can get into a
    // table that outlives the run. Whatever is added to the steps must likewise hold nothing of a
    // run, or it would be shared by every later engine of that syntax.
    return rhai::Engine::build_shared_natives([syntax](rhai::Engine& engine) {
        register_core_steps(engine, core_registry_steps(syntax, nullptr, [](rhai::Engine&) {}));
    });
}

// Each syntax has its own static, so a table is built when that syntax is first used and not
// before. The language guarantees that this happens once even if several threads arrive together,
// and the returned reference stays valid because the static lives on.
std::shared_ptr<rhai::NativeTable const> const& core_table(ScriptSyntax syntax) {
    switch (syntax) {
        case ScriptSyntax::postman: {
            static auto const table = build_core_table(ScriptSyntax::postman);
            return table;
        }
        case ScriptSyntax::bruno: {
            static auto const table = build_core_table(ScriptSyntax::bruno);
            return table;
        }
        // Leaves the switch for the table below it, which gives the function a return on every
        // path.
        case ScriptSyntax::rhai: break;
    }
    static auto const table = build_core_table(ScriptSyntax::rhai);
    return table;
}

// The run's interpolator, which `dynamic` reads back.
struct DynamicRun {
    // Shared ownership keeps the interpolator alive for as long as this record exists. It may be
    // null.
    std::shared_ptr<Interpolator const> resolver;
};

// `dynamic` over the run's interpolator, ranking above the core's own, which
// has none.
std::shared_ptr<rhai::NativeTable const> const& dynamic_table() {
    // A single table is enough for all syntaxes because the function captures nothing: it looks up
    // the run's record in the calling engine each time it is called.
    static auto const table = rhai::Engine::build_shared_natives([](rhai::Engine& engine) {
        engine.register_fn("dynamic", {js::param::text()},
                           [](CallContext& ctx, Args a) -> rhai::NativeResult {
                               auto const* run = ctx.engine().run_data<DynamicRun const>();
                               // Without a record, or with one whose interpolator is null,
                               // dynamic_value receives a null pointer instead of the call failing
                               // here.
                               return dynamic_value(run ? run->resolver.get() : nullptr, js::arg::text(a, 0));
                           });
    });
    return table;
}

}  // namespace

// Attaches the shared core first, then adds the parts of this run. The engine must be given its
// own cookie functions and interpolator here, since the shared table holds neither.
void register_core_fns(rhai::Engine& engine, ScriptRunState const& run) {
    schema::clear_last_errors();
    // A shared table ranks below the engine's own functions, as the core
    // ranked below the functions registered after it.
    engine.share_natives(core_table(run.syntax));
    // Type names do not depend on the syntax, so one set is built on first use and serves every
    // engine.
    static auto const type_names = rhai::Engine::build_shared_type_names([](rhai::Engine& e) {
        chai_runtime::register_chai_type_names(e);
        bruno_objects::register_bruno_type_names(e);
        crypto_js::register_type_names(e);
    });
    engine.share_type_names(type_names);
    // Registered in the engine itself, which puts these functions above the shared table, where
    // the cookie step was left empty.
    register_cookie_api(engine, run);
    // The type given here must be the one `dynamic` asks for, DynamicRun const, for the lookup to
    // find the record.
    engine.set_run_data<DynamicRun const>(std::make_shared<DynamicRun const>(DynamicRun{run.interpolator}));
    // The core table already has a `dynamic` without an interpolator. Sharing this table ahead
    // lets the run's version answer instead.
    engine.share_natives_ahead(dynamic_table());
}

void register_core_steps(rhai::Engine& engine, std::vector<RegistryStep> const& steps) {
    // Building a shared table also passes through here, so the first run of a syntax clears the
    // errors twice, which changes nothing.
    schema::clear_last_errors();
    for (auto const& step : steps) {
        // A step with a call has its rows ignored. A registrar step whose function is empty falls
        // to the other branch and registers its empty list, so passing no cookie registrar simply
        // adds nothing.
        if (step.call)
            step.call(engine);
        else
            js::register_all(engine, step.functions);
    }
}

}  // namespace domain::script::js_ops
